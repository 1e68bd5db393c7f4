// TFConfig's life: creation, the show handler, the placement over the main window, the OK
// button, the closing rules and the channel regeneration with its caption cycle.
#include "frontend/UConfig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <exception>

#include "engine/UQBL.h"
#include "frontend/UMain.h"
#include "frontend/handler_guard.h"
#include "frontend/latin1_text.h"
#include "frontend/shwmsg.h"
#include "frontend/window_placement.h"
#include "platform/exceptions.h"

namespace quibrel {

TFConfig* FConfig = nullptr;

namespace {

const char* const kRegenerateCaption = "Regenerate Channels";
const char* const kGeneratingCaption = "Generating IDs ";

}  // namespace

TFConfig::TFConfig(QWidget* parent) : QDialog(parent) {
  BuildControls();
  ConnectHandlers();
  placer_ = new WindowPlacer(this);
  FormCreate();
}

TFConfig::~TFConfig() {
  if (FConfig == this) FConfig = nullptr;
}

TQBLGrabber* TFConfig::Grabber() {
  return Fmain != nullptr ? Fmain->FGrabber.get() : nullptr;
}

void TFConfig::ConnectHandlers() {
  // What a handler does not report itself gets the program's standard report.
  for (const FlagBinding& binding : flagBindings_) {
    connect(binding.box, &QCheckBox::toggled, this, [field = binding.field](bool checked) {
      if (TQBLGrabber* grabber = Grabber()) grabber->*field = checked;
    });
  }
  for (const TextBinding& binding : textBindings_) {
    connect(binding.edit, &QLineEdit::textChanged, this,
            Reporting([edit = binding.edit, field = binding.field] {
              if (TQBLGrabber* grabber = Grabber()) field(*grabber) = ToLatin1Line(edit->text());
            }));
  }
  connect(ERetries, &QLineEdit::textChanged, this, Reporting([this] { ERetriesChange(); }));
  connect(ERetDelay, &QLineEdit::textChanged, this, Reporting([this] { ERetDelayChange(); }));
  connect(EProxPort, &QLineEdit::textChanged, this, Reporting([this] { EProxPortChange(); }));
  connect(EActor, &QLineEdit::textChanged, this, Reporting([this] { EActorChange(); }));
  connect(EColons, &QLineEdit::textChanged, this, Reporting([this] { EColonsChange(); }));
  connect(Button3, &QPushButton::clicked, this, Reporting([this] { Button3Click(); }));
  connect(Button2, &QPushButton::clicked, this, Reporting([this] { Button2Click(); }));
  connect(OrUp, &QPushButton::clicked, this, Reporting([this] { OrUpClick(); }));
  connect(OrDn, &QPushButton::clicked, this, Reporting([this] { OrDnClick(); }));
  connect(add, &QPushButton::clicked, this, Reporting([this] { addClick(); }));
  connect(rem, &QPushButton::clicked, this, Reporting([this] { remClick(); }));
  connect(up, &QPushButton::clicked, this, Reporting([this] { upClick(); }));
  connect(down, &QPushButton::clicked, this, Reporting([this] { downClick(); }));
  connect(Button4, &QPushButton::clicked, this, Reporting([this] { Button4Click(); }));
  connect(Timer1, &QTimer::timeout, this, Reporting([this] { Timer1Timer(); }));
  connect(Button1, &QPushButton::clicked, this, Reporting([this] { Button1Click(); }));
}

void TFConfig::FormCreate() {
  FGenerating = false;
}

void TFConfig::FormShow() {
  FillChannelBoxes();  // reports its own failures
  FillSettings();
}

void TFConfig::showEvent(QShowEvent* event) {
  // A window the window system merely restores (from minimised) is not being shown anew.
  if (!event->spontaneous()) placer_->Place(Fmain);
  QDialog::showEvent(event);
  if (!event->spontaneous()) ReportExceptions([this] { FormShow(); });
}

void TFConfig::Reported(const char* failureText, const std::function<void(TQBLGrabber&)>& body) {
  TQBLGrabber* grabber = Grabber();
  if (grabber == nullptr) return;
  try {
    body(*grabber);
  } catch (const std::exception& e) {
    ShowMsg(failureText);
    grabber->LogError(e, llError);  // logs the class name of the program's own exceptions too
  }
}

void TFConfig::SetListButtonsEnabled(bool enabled) {
  add->setEnabled(enabled);
  rem->setEnabled(enabled);
  up->setEnabled(enabled);
  down->setEnabled(enabled);
}

void TFConfig::Button1Click() {
  if (FGenerating) {
    ShowMsg("Please wait for channel generation to complete");
    return;
  }
  accept();
}

void TFConfig::reject() {
  if (FGenerating) {
    // Closing now would free the main window while the engine is still inside the download.
    rejectAfterRegeneration_ = true;
    return;
  }
  QDialog::reject();
}

void TFConfig::Timer1Timer() {
  int dots = Button4->property("Tag").toInt();
  Button4->setText(QLatin1String(kGeneratingCaption) + QString(dots + 1, QLatin1Char('.')));
  ++dots;
  if (dots == 3) dots = 0;
  Button4->setProperty("Tag", dots);
}

void TFConfig::Button4Click() {
  TQBLGrabber* grabber = Grabber();
  // A regeneration started inside another would replace the lists the first one works on.
  if (grabber == nullptr || FGenerating) return;
  try {
    FGenerating = true;
    SetListButtonsEnabled(false);
    Timer1Timer();
    Timer1->start();
    grabber->RegenerateChannels();
    FormShow();
    Timer1->stop();
  } catch (const std::exception& e) {
    ShowMsgFmt("Error downloading channel ids \"%s\"", {ExceptionMessage(e)});
    grabber->LogError(e, llError);
    Timer1->stop();
  }
  FGenerating = false;
  Button4->setText(QLatin1String(kRegenerateCaption));
  SetListButtonsEnabled(true);
  if (rejectAfterRegeneration_) {
    rejectAfterRegeneration_ = false;
    reject();
  }
}

}  // namespace quibrel
