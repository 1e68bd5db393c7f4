// TFmain's life and its handlers: creation of the engine, the grab button and its timer, the
// close request and the close, and the menu items. The layout is in UMain_layout.cpp,
// the engine's callbacks in UMain_reports.cpp.
#include "frontend/UMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

#include "frontend/application_title.h"
#include "frontend/handler_guard.h"
#include "frontend/latin1_text.h"
#include "frontend/qt_platform.h"
#include "frontend/shwmsg.h"
#include "frontend/start_scripts.h"
#include "frontend/window_registry.h"
#include "platform/antifreeze.h"
#include "platform/http_client.h"
#include "platform/program_path.h"

namespace quibrel {

TFmain* Fmain = nullptr;
bool GrabMode = false;
bool SilentMode = false;

namespace {

const char* const kCancelQuestion = "Listings are downloading\rAre you sure you want to Cancel?";
const char* const kExitQuestion = "Listings are downloading\rAre you sure you want to exit?";

}  // namespace

bool SilentRun() {
  return GrabMode && SilentMode;
}

TFmain::TFmain(QWidget* parent) : QMainWindow(parent) {
  BuildControls();
  ConnectHandlers();
  // Blocking network calls let the window's events run, as every progress report does.
  SetAntiFreezeHook([this] { PumpEvents(); });
  ReportExceptions([this] { FormCreate(); });
}

TFmain::~TFmain() {
  SetAntiFreezeHook(nullptr);
  // A window freed without being closed still frees its engine; the callbacks that the engine's
  // destructor calls find it already gone.
  closing_ = true;
  FGrabber.reset();
  if (Fmain == this) Fmain = nullptr;
}

void TFmain::ConnectHandlers() {
  logShowTimer_ = new QTimer(this);
  logShowTimer_->setSingleShot(true);
  logShowTimer_->setInterval(0);
  connect(logShowTimer_, &QTimer::timeout, this, [this] { ShowPendingLog(); });
  connect(BGrab, &QPushButton::clicked, this, Reporting([this] { BGrabClick(); }));
  connect(Timer1, &QTimer::timeout, this, Reporting([this] { BGrabClick(); }));
  connect(exit1, &QAction::triggered, this, Reporting([this] { exit1Click(); }));
  connect(Configure1, &QAction::triggered, this, Reporting([this] { Configure1Click(); }));
  connect(CheckforUpdates1, &QAction::triggered, this,
          Reporting([this] { CheckforUpdates1Click(); }));
  connect(About1, &QAction::triggered, this, Reporting([this] { About1Click(); }));
  if (SilentRun()) {
    // Neither window exists in the silent run.
    Configure1->setEnabled(false);
    About1->setEnabled(false);
  }
}

std::string TFmain::Version() const {
  return FGrabber != nullptr ? FGrabber->FVersion : version_;
}

void TFmain::SetIdleMenus(bool idle) {
  Configure1->setEnabled(idle && !SilentRun());
  CheckforUpdates1->setEnabled(idle);
}

void TFmain::FormCreate() {
  try {
    const auto& create = ActiveWindowHooks().CreateEngine;
    FGrabber = create ? create() : std::make_unique<TQBLGrabber>();
    FGrabber->FGrabMode = GrabMode;
    FGrabber->FOnLog = [this](const std::string& Text, TLogLevel Level) { Logger(Text, Level); };
    FGrabber->FOnStatus = [this](const std::string& Text) { Status(Text); };
    FGrabber->FOnProgress = [this](TProgressKind Kind, int32_t Value, int32_t Bar) {
      Progress(Kind, Value, Bar);
    };
    FGrabber->FOnDLSpeed = [this](const std::string& Speed, const std::string& Remaining,
                                  const std::string& Downloaded) {
      DLSpeed(Speed, Remaining, Downloaded);
    };
    FGrabber->FOnGetLog = [this](std::string& Text) { GetLog(Text); };
    // The first grab logs what the engine could not report while it was made; without a
    // display nobody watches that log, so it goes where a cron job's output is collected too.
    if (HeadlessGui()) {
      for (const std::string& line : FGrabber->HeldChannelReport()) WriteLineToStandardError(line);
    }
    FClosed = false;
    version_ = FGrabber->FVersion;
    const QString title = QLatin1String("Quibrel ") + ToQString(version_);
    SetApplicationTitle(title);
    setWindowTitle(title);
  } catch (const std::exception& e) {
    ShowMsg("Error Creating geabber object");
    if (FGrabber) FGrabber->LogError(e, llFatal);
  }

  FCloseAfterGrab = false;

  if (!FGrabber) {
    // Every handler of this window needs the engine: without one the program ends here.
    close();
    return;
  }
  if (!FGrabber->SettingsReadFailure().empty()) {
    // Going on with settings the user did not choose could send the grab past their proxy or
    // rewrite their document in another shape; the program ends instead, and the engine leaves
    // the file as it is. The fatal line shows the box (standard error without a display).
    FGrabber->Log("QUIBREL.ini cannot be read, so Quibrel ends and leaves it as it is: \"" +
                      FGrabber->SettingsReadFailure() + "\"",
                  llFatal);
    close();
    return;
  }

  if (!GrabMode) {
    try {
      FGrabber->Log("Generating shell scripts", llInfo);
      WriteStartScripts(ProgramPath());
      FGrabber->Log("Shell scripts generated", llInfo);
    } catch (const std::exception& e) {
      FGrabber->LogError(e, llError);
    }
  } else {
    Timer1->start();  // its first tick starts the grab
  }
}

bool TFmain::FormCloseQuery() {
  bool CanClose = true;
  if (FGrabber && FGrabber->FGrabbing) {
    // Only the grab clears FGrabbing, so every further request during it asks again.
    if (AskOkCancel(kExitQuestion)) {
      FCloseAfterGrab = true;
      FGrabber->FCancel = true;
    }
    CanClose = false;
  } else if (ClientBusy()) {
    // A window opened from the menu (the update check, the configuration window's regeneration)
    // is inside a request of the engine's client; freeing the engine now would free the client
    // under it. The close waits until that window has returned.
    closeHeld_ = true;
    CanClose = false;
  }
  return CanClose;
}

void TFmain::RunLendingClient(const std::function<void()>& window) {
  try {
    window();
  } catch (...) {
    CloseIfHeld();
    throw;
  }
  CloseIfHeld();
}

bool TFmain::ClientBusy() const {
  return FGrabber && FGrabber->FHTTP && FGrabber->FHTTP->Busy();
}

void TFmain::CloseIfHeld() {
  if (!closeHeld_ || FClosed) return;
  if (ClientBusy()) return;  // still held further out
  closeHeld_ = false;
  close();
}

void TFmain::FormClose() {
  // The engine's destructor saves its files and reads the log back, so the log view must still
  // exist; FGrabber is already empty while it runs.
  FGrabber.reset();
  ShowPendingLog();  // the lines of the shutdown's own reports
  FClosed = true;
}

void TFmain::closeEvent(QCloseEvent* event) {
  if (FClosed) {
    event->accept();
    return;
  }
  if (closing_) {  // the first close is still freeing the engine
    event->ignore();
    return;
  }
  bool CanClose = false;
  ReportExceptions([&] { CanClose = FormCloseQuery(); });
  if (!CanClose) {
    event->ignore();
    return;
  }
  closing_ = true;
  ReportExceptions([this] { FormClose(); });
  FClosed = true;
  closing_ = false;
  event->accept();
  emit Closed();
}

void TFmain::BGrabClick() {
  Timer1->stop();  // the timer starts one grab at most
  if (!FGrabber) return;
  if (FGrabber->FGrabbing) {
    if (AskOkCancel(kCancelQuestion)) FGrabber->FCancel = true;
    return;
  }
  BGrab->setText(QStringLiteral("Stop"));
  SetIdleMenus(false);

  FGrabber->Grab();
  ShowPendingLog();  // the run's last lines, before anything else happens

  if (GrabMode) close();
  SetIdleMenus(true);
  BGrab->setText(QStringLiteral("Grab Listings"));
  if (FCloseAfterGrab && !FClosed) close();
}

void TFmain::exit1Click() {
  close();
}

void TFmain::Configure1Click() {
  if (const auto& show = ActiveWindowHooks().ShowConfig) RunLendingClient(show);
}

void TFmain::CheckforUpdates1Click() {
  if (!FGrabber) return;
  FGrabber->ResetOverallProgress();
  pb->setValue(std::max(0, pb->minimum()));
  pb->setMaximum(kStepUnits);
  if (const auto& check = ActiveWindowHooks().CheckForUpdates) {
    RunLendingClient([&] { check("XMLTV", FGrabber->FHTTP.get(), FGrabber->FVersion); });
  }
}

void TFmain::About1Click() {
  const auto& show = ActiveWindowHooks().ShowAbout;
  if (!show) return;
  try {
    show();
  } catch (const std::exception& e) {
    ShowMsg("Error showing about screen");
    if (FGrabber) FGrabber->LogError(e, llError);
  }
}

}  // namespace quibrel
