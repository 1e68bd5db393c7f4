// The "Settings" page's handlers and the option half of the show handler: each control writes
// its engine field the moment it changes, and the show handler sets every control from its field.
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

#include "engine/UQBL.h"
#include "frontend/UConfig.h"
#include "frontend/actor_format.h"
#include "frontend/latin1_text.h"
#include "frontend/save_dialog.h"
#include "frontend/shwmsg.h"
#include "frontend/sort_keys.h"
#include "platform/int_conv.h"

namespace quibrel {

void TFConfig::FillSettings() {
  TQBLGrabber* grabber = Grabber();
  if (grabber == nullptr) return;
  TQBLGrabber& g = *grabber;
  // Setting a control fires its change handler, which writes back the value just shown.
  for (const FlagBinding& binding : flagBindings_) {
    if (binding.box != CRevOrd) binding.box->setChecked(g.*binding.field);
  }
  EActor->setText(ToQString(GetActFormat()));
  EColons->setText(ToQString(std::string(1, g.FChannelColon)));
  for (const TextBinding& binding : textBindings_) {
    binding.edit->setText(ToQString(binding.field(g)));
  }
  EProxPort->setText(QString::number(g.FHTTP->ProxyParams.ProxyPort));
  {
    // The engine may hold a value these edits would refuse (a settings file written by hand);
    // showing it is no reason for a message, and it stays until the user types.
    const QSignalBlocker retries(ERetries);
    const QSignalBlocker delay(ERetDelay);
    ERetries->setText(QString::number(g.FMaxRetries));
    ERetDelay->setText(QString::number(g.FRetryDelay));
  }
  ComOrd->clear();
  for (const std::string& row : SortKeyRows(g.FOutputOrder)) ComOrd->addItem(ToQString(row));
  CRevOrd->setChecked(g.FReverseOrder);
}

void TFConfig::ERetriesChange() {
  TQBLGrabber* grabber = Grabber();
  if (grabber == nullptr) return;
  const std::string text = ToLatin1(ERetries->text());
  const std::optional<int32_t> value = TryStrToInt(text);
  if (value && *value >= 0 && *value <= 254) {
    grabber->FMaxRetries = static_cast<uint8_t>(*value);
  } else if (!text.empty()) {
    ShowMsg("Please enter a number between 0 and 254");
  }
}

void TFConfig::ERetDelayChange() {
  TQBLGrabber* grabber = Grabber();
  if (grabber == nullptr) return;
  const std::string text = ToLatin1(ERetDelay->text());
  const std::optional<int32_t> value = TryStrToInt(text);
  if (value && *value >= 0) {
    grabber->FRetryDelay = *value;
  } else if (!text.empty()) {
    ShowMsg("Please enter a positive number");
  }
}

void TFConfig::EProxPortChange() {
  if (TQBLGrabber* grabber = Grabber()) {
    grabber->FHTTP->ProxyParams.ProxyPort = StrToIntDef(ToLatin1(EProxPort->text()), 0);
  }
}

void TFConfig::EColonsChange() {
  TQBLGrabber* grabber = Grabber();
  if (grabber == nullptr) return;
  const QString text = EColons->text();
  const char first = text.isEmpty() ? ' ' : static_cast<char>(text.at(0).unicode() & 0xFF);
  grabber->FChannelColon = first == '\r' || first == '\n' ? ' ' : first;
}

void TFConfig::EActorChange() {
  SetActFormat(ToLatin1Line(EActor->text()));
}

std::string TFConfig::GetActFormat() const {
  TQBLGrabber* grabber = Grabber();
  return grabber != nullptr ? UserActorFormat(grabber->FActorFormat) : std::string();
}

void TFConfig::SetActFormat(const std::string& text) {
  if (TQBLGrabber* grabber = Grabber()) grabber->FActorFormat = EngineActorFormat(text);
}

std::string TFConfig::ChooseFile(QFileDialog*& dialog, const char* name, const char* title,
                                 const char* filter, const char* suffix, QString& lastChosen) {
  if (dialog == nullptr) {
    dialog = new QFileDialog(this);
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(QString::fromLatin1(title));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters(QString::fromLatin1(filter).split(QStringLiteral(";;")));
    dialog->selectNameFilter(dialog->nameFilters().constFirst());
    dialog->setDefaultSuffix(QString::fromLatin1(suffix));
  }
  // The dialog offers the name last chosen in it, not the engine's current setting.
  if (!lastChosen.isEmpty()) dialog->selectFile(lastChosen);
  const std::optional<QString> chosen = ChooseSaveFile(*dialog);
  if (!chosen || chosen->isEmpty()) return std::string();
  lastChosen = *chosen;
  // The engine opens the name as the bytes the file system knows it by; a line break in it,
  // which could not stand in the settings file, becomes a blank as in the one-line edits.
  const QByteArray path = QFile::encodeName(QFileInfo(*chosen).absoluteFilePath());
  return WithoutLineBreaks(std::string(path.constData(), static_cast<std::size_t>(path.size())));
}

void TFConfig::Button3Click() {
  const std::string file = ChooseFile(DLXML, "DLXML", "Select Location to save listings",
                                      "XML Files (*.xml);;All Files (*)", "xml", lastXmlFile_);
  TQBLGrabber* grabber = Grabber();
  if (!file.empty() && grabber != nullptr) grabber->FOutputFile = file;
}

void TFConfig::Button2Click() {
  const std::string file = ChooseFile(DLLog, "DLLog", "Select Log File",
                                      "Log Files (*.txt);;All Files (*)", "txt", lastLogFile_);
  TQBLGrabber* grabber = Grabber();
  if (!file.empty() && grabber != nullptr) grabber->FLogFile = file;
}

void TFConfig::OrUpClick() {
  Reported("Error changing order", [this](TQBLGrabber&) {
    if (ComOrd->count() == 0 || ComOrd->item(0)->isSelected()) return;
    bool moved = false;
    for (int i = 1; i < ComOrd->count(); ++i) {
      if (ComOrd->item(i)->isSelected()) {
        MoveRow(ComOrd, i, i - 1);
        moved = true;
      }
    }
    if (moved) UpdateOutOrder();
  });
}

void TFConfig::OrDnClick() {
  Reported("Error changing order", [this](TQBLGrabber&) {
    const int last = ComOrd->count() - 1;
    if (last < 0 || ComOrd->item(last)->isSelected()) return;
    bool moved = false;
    for (int i = last - 1; i >= 0; --i) {
      if (ComOrd->item(i)->isSelected()) {
        MoveRow(ComOrd, i, i + 1);
        moved = true;
      }
    }
    if (moved) UpdateOutOrder();
  });
}

void TFConfig::UpdateOutOrder() {
  TQBLGrabber* grabber = Grabber();
  if (grabber == nullptr) return;
  std::vector<std::string> rows;
  for (int i = 0; i < ComOrd->count(); ++i) rows.push_back(ToLatin1(ComOrd->item(i)->text()));
  grabber->FOutputOrder = OrderOfSortKeyRows(rows);
}

}  // namespace quibrel
