#include "frontend/update.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QString>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontend/UMain.h"
#include "frontend/control_places.h"
#include "frontend/handler_guard.h"
#include "frontend/latin1_text.h"
#include "frontend/runutils.h"
#include "frontend/shwmsg.h"
#include "frontend/update_records.h"
#include "frontend/window_placement.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http_client.h"
#include "platform/program_path.h"

namespace quibrel {

namespace {

// Labels size themselves to their text, never smaller than their place, and keep their corner.
void FitLabel(QLabel* label) {
  const QSize hint = label->sizeHint();
  label->resize(std::max(label->width(), hint.width()), std::max(label->height(), hint.height()));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                  int height) {
  QLabel* label = Placed(new QLabel(QLatin1String(text), parent), name, {left, top, width, height});
  FitLabel(label);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int left, int top,
                        int width, int height) {
  return Placed(new QPushButton(QLatin1String(text), parent), name, {left, top, width, height});
}

// A read-only edit drawn in the colour of a button face.
QLineEdit* MakeLinkEdit(QWidget* parent, const char* name, int left, int top) {
  QLineEdit* edit = Placed(new QLineEdit(parent), name, {left, top, 273, 24});
  edit->setReadOnly(true);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  edit->setPalette(palette);
  return edit;
}

void SetLabelText(QLabel* label, const std::string& text) {
  label->setText(ToQString(text));
  FitLabel(label);
}

// Marks a check as under way for its whole length, whichever way it ends: the flag that keeps
// the window open is set, and the buttons that would start a second check or close the window
// are off.
class CheckUnderWay {
 public:
  CheckUnderWay(bool& flag, std::initializer_list<QWidget*> controls)
      : flag_(flag), controls_(controls) {
    flag_ = true;
    for (QWidget* control : controls_) control->setEnabled(false);
  }
  ~CheckUnderWay() {
    for (QWidget* control : controls_) control->setEnabled(true);
    flag_ = false;
  }
  CheckUnderWay(const CheckUnderWay&) = delete;
  CheckUnderWay& operator=(const CheckUnderWay&) = delete;

 private:
  bool& flag_;
  std::vector<QWidget*> controls_;
};

}  // namespace

std::string UpdateServersPath() {
  // A relative start path no longer fits once the engine has entered the program's directory,
  // and a bare program name has no directory at all; the running program's own path has both.
  std::string dir = ProgramDirectory();
  if (dir.empty() || dir.front() != '/') dir = ExtractFilePath(RunningProgramFullPath());
  return dir + "update servers.txt";
}

TFUpdate::TFUpdate(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FUpdate"));
  placer_ = new WindowPlacer(this, QSize(475, 215));

  LCurVer = MakeLabel(this, "LCurVer", "Current version:", 16, 8, 97, 16);
  LLatVer = MakeLabel(this, "LLatVer", "Latest Version:", 176, 8, 87, 16);
  Label3 = MakeLabel(this, "Label3", "Update Server:", 16, 24, 88, 16);
  CServer = Placed(new QComboBox(this), "CServer", {16, 40, 289, 24});
  CServer->setEditable(true);
  CServer->setInsertPolicy(QComboBox::NoInsert);
  BCheck = MakeButton(this, "BCheck", "Check for Updates", 16, 64, 121, 25);
  Label1 = MakeLabel(this, "Label1", "Latest version information:", 16, 96, 161, 16);
  EInfo = MakeLinkEdit(this, "EInfo", 16, 112);
  BCopyInfo = MakeButton(this, "BCopyInfo", "Copy Link", 304, 110, 75, 25);
  BOpenInfo = MakeButton(this, "BOpenInfo", "Open Link", 392, 110, 75, 25);
  Label2 = MakeLabel(this, "Label2", "Latest version download:", 16, 136, 150, 16);
  EDown = MakeLinkEdit(this, "EDown", 16, 152);
  BCopyDown = MakeButton(this, "BCopyDown", "Copy Link", 304, 150, 75, 25);
  BOpenDown = MakeButton(this, "BOpenDown", "Open Link", 392, 150, 75, 25);
  // OK stands at the end of the check's row, under the Open Link buttons: below the links the
  // fixed outer size leaves no room for a row of its own under a title bar.
  BOK = MakeButton(this, "BOK", "OK", 392, 64, 75, 25);

  for (QPushButton* button : {BCheck, BCopyInfo, BOpenInfo, BCopyDown, BOpenDown, BOK}) {
    button->setAutoDefault(false);
  }
  connect(BCheck, &QPushButton::clicked, this, Reporting([this] { BCheckClick(); }));
  connect(BCopyInfo, &QPushButton::clicked, this, Reporting([this] { BCopyInfoClick(); }));
  connect(BOpenInfo, &QPushButton::clicked, this, Reporting([this] { BOpenInfoClick(); }));
  connect(BCopyDown, &QPushButton::clicked, this, Reporting([this] { BCopyDownClick(); }));
  connect(BOpenDown, &QPushButton::clicked, this, Reporting([this] { BOpenDownClick(); }));
  connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
}

int TFUpdate::Execute(const std::string& Name, const std::string& Version) {
  Prepare(Name, Version);
  return exec();
}

void TFUpdate::Prepare(const std::string& Name, const std::string& Version) {
  setWindowTitle(ToQString(Format("Check for updates for %s", {Name})));
  FProgName = Name;
  FCurVersion = Version;
  ReportExceptions([this] { FormShow(); });
  CServer->setFocus();
}

void TFUpdate::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) placer_->Place(Fmain);
}

void TFUpdate::FormShow() {
  const std::string S = ReadFileToString(UpdateServersPath());
  CServer->clear();
  // Each entry ends with ";"; one further character after the last is ignored.
  SplitServerList(S, [this](const std::string& entry) { CServer->addItem(ToQString(entry)); });
  CServer->setCurrentIndex(0);
  SetLabelText(LCurVer, Format("Current version %s", {FCurVersion}));
}

void TFUpdate::done(int result) {
  // OK, Escape and the close box all end here. Closed during a request, the window would hand
  // the main window back while the HTTP client is still inside it.
  if (checking_) return;
  QDialog::done(result);
}

void TFUpdate::BCheckClick() {
  const CheckUnderWay running(checking_, {BCheck, BOK});
  const int index = CServer->currentIndex();
  if (index < 0 || index >= CServer->count()) {
    throw EListError(Format("List index out of bounds (%d)", {index}));
  }
  const std::string Base = ToLatin1(CServer->itemText(index));

  const std::string R = FHTTP->Get(Base + "/update/" + FProgName + ".txt");
  // Five fields, each ended by ";": 2 the information link, 4 the latest version, 5 the
  // download link. The edits take their fields as soon as they are cut, so a short record
  // leaves what it had up to the missing ";".
  std::string field[6];
  SplitVersionRecord(R, [&](int k, const std::string& text) {
    field[k] = text;
    if (k == 2) EInfo->setText(ToQString(field[2]));
    if (k == 3 || k == 5) EDown->setText(ToQString(field[k]));
  });

  ShowMsg(field[4] != FCurVersion ? "Update available!" : "No updates available");
  SetLabelText(LLatVer, Format("Latest version %s", {field[4]}));

  const std::string L = FHTTP->Get(Base + "/update/servers.txt");
  WriteFileAtomic(UpdateServersPath(), L);
}

void TFUpdate::BCopyInfoClick() {
  EInfo->selectAll();
  EInfo->copy();
}

void TFUpdate::BOpenInfoClick() {
  OpenURL(ToLatin1(EInfo->text()));
}

void TFUpdate::BCopyDownClick() {
  EDown->selectAll();
  EDown->copy();
}

void TFUpdate::BOpenDownClick() {
  OpenURL(ToLatin1(EDown->text()));
}

void CheckForUpdates(const std::string& Name, TIdHTTP* HTTP, const std::string& Version) {
  TFUpdate window;
  window.FHTTP = HTTP;
  window.Execute(Name, Version);
}

}  // namespace quibrel
