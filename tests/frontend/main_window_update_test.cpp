// The update check and the channel regeneration opened from the real main window, against a
// loopback server that holds its reply back: while such a request runs, neither the update
// window nor the main window can close, and a close asked for meanwhile is carried out once the
// window that made the request has gone.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/sample_service.h"
#include "frontend/UConfig.h"
#include "frontend/main_window_fixture.h"
#include "frontend/update.h"

namespace quibrel::testing {
namespace {

const std::string kFreshList = "http://fresh.example;";

// A window opened from the main window's menu that makes a request with the engine's client:
// how to find it while it is the modal window, start its request, tell that the request is
// over, and close it.
struct LendingWindow {
  const char* name;
  QAction* TFmain::*menuItem;
  const char* heldPath;  // the request whose reply the silent server holds back
  std::function<QPushButton*(QWidget*)> start;  // null when the widget is not this window
  std::function<bool(QWidget*)> over;
  std::function<QPushButton*(QWidget*)> ok;
};

const LendingWindow kUpdateCheck{
    "update check",
    &TFmain::CheckforUpdates1,
    "/update/XMLTV.txt",
    [](QWidget* w) {
      auto* u = dynamic_cast<TFUpdate*>(w);
      return u ? u->BCheck : nullptr;
    },
    [](QWidget* w) { return static_cast<TFUpdate*>(w)->BCheck->isEnabled(); },
    [](QWidget* w) { return static_cast<TFUpdate*>(w)->BOK; }};
const LendingWindow kRegeneration{
    "channel regeneration",
    &TFmain::Configure1,
    "/xmltv/channels.dat",
    [](QWidget* w) {
      auto* c = dynamic_cast<TFConfig*>(w);
      return c ? c->Button4 : nullptr;
    },
    [](QWidget* w) { return !static_cast<TFConfig*>(w)->FGenerating; },
    [](QWidget* w) { return static_cast<TFConfig*>(w)->Button1; }};

// The real main window with the real update check and configuration window, the engine's
// client reaching the loopback server (directly, and through the proxy setting for the
// provider's channel list), whose two first replies are held back for 1.5 s.
class MainWindowUpdateTest : public MainWindowTest {
 protected:
  void SetUp() override {
    service.WriteFile("update/XMLTV.txt", "XMLTV;http://info.example/;notes;2.17L;http://d/;");
    service.WriteFile("update/servers.txt", kFreshList);
    service.WriteFile("xmltv/channels.dat", "1|Alpha\n");
    service.SetFaults("/update/XMLTV.txt silence 1500\n/xmltv/channels.dat silence 1500\n");
    dir.Write("update servers.txt", service.Url("") + ";");
    dir.Write("QUIBREL.ini",
              "[Proxy]\nServer=127.0.0.1\nPort=" + std::to_string(service.Port()) + "\n");
    ActiveWindowHooks().CheckForUpdates = CheckForUpdates;
    ActiveWindowHooks().ShowConfig = [this] { config->exec(); };
  }
  void TearDown() override {
    config.reset();
    FConfig = nullptr;
  }

  TFmain& CreateWindows(bool grabMode) {
    TFmain& w = Create(grabMode);
    config = std::make_unique<TFConfig>(&w);
    FConfig = config.get();
    return w;
  }

  bool Requested(const std::string& path) const {
    for (const LoggedRequest& request : service.RequestLog()) {
      if (request.path == path) return true;
    }
    return false;
  }

  // Opens `lender` from the menu of `w` and starts its request. `inFlight` runs once, while
  // that request waits for the silent server, given the window; once the request is over the
  // window's OK is pressed. Returns when the menu item's handler has returned. Bounded: a
  // window still open after 30 s fails the test and is closed.
  void RunWithServerSilent(TFmain& w, const LendingWindow& lender,
                           const std::function<void(QWidget&)>& inFlight) {
    bool pressed = false;
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* shown = QApplication::activeModalWidget();
      QPushButton* start = shown != nullptr ? lender.start(shown) : nullptr;
      if (start == nullptr) return;
      if (!pressed) {
        pressed = true;
        // Deferred, so this poll ends and keeps running while the request blocks.
        QTimer::singleShot(0, start, &QPushButton::click);
      } else if (!acted && Requested(lender.heldPath)) {
        acted = true;
        inFlight(*shown);
      } else if (acted && lender.over(shown)) {
        poll.stop();
        lender.ok(shown)->click();
      }
    });
    poll.start(10);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      ADD_FAILURE() << "the window did not close";
      if (QWidget* shown = QApplication::activeModalWidget()) shown->hide();
    });
    watchdog.start(30000);
    (w.*lender.menuItem)->trigger();
    EXPECT_TRUE(acted) << "the request never reached the server";
  }

  SampleService service;
  std::unique_ptr<TFConfig> config;
};

TEST_F(MainWindowUpdateTest, DuringARequestNeitherWindowClosesAndExitWaitsForTheCheck) {
  TFmain& w = CreateWindows(/*grabMode=*/false);
  std::vector<std::string> stillOpen;
  bool engineKept = false;
  bool mainWindowBlocked = false;
  RunWithServerSilent(w, kUpdateCheck, [&](QWidget& shown) {
    auto& update = static_cast<TFUpdate&>(shown);
    const std::vector<std::pair<std::string, std::function<void()>>> closes = {
        {"OK", [&] { update.BOK->click(); }},
        {"Escape",
         [&] {
           QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
           QCoreApplication::sendEvent(&update, &escape);
         }},
        {"close box", [&] { update.close(); }},
    };
    for (const auto& [name, close] : closes) {
      close();
      if (update.isVisible()) stillOpen.push_back(name);
    }
    w.exit1->trigger();
    engineKept = !w.FClosed && w.FGrabber != nullptr;
    mainWindowBlocked = QApplication::activeModalWidget() == &update;
  });

  EXPECT_EQ(stillOpen, (std::vector<std::string>{"OK", "Escape", "close box"}));
  EXPECT_TRUE(engineKept);
  EXPECT_TRUE(mainWindowBlocked) << "the main window's Grab Listings was usable";
  // The check ran to its end, then the Exit asked for during it closed the main window.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No updates available"});
  EXPECT_EQ(dir.Read("update servers.txt"), kFreshList);
  EXPECT_TRUE(w.FClosed);
  EXPECT_EQ(w.FGrabber, nullptr);
  EXPECT_EQ(closedSignals, 1);
}

// In the automatic run the grab's timer may fire inside a window that waits for a request; the
// grab needs no network (a placeholder channel) and runs, and the close that ends the run waits
// for that window.
TEST_F(MainWindowUpdateTest, AutomaticRunsCloseAfterAGrabInsideALendingWindowWaitsForIt) {
  for (const LendingWindow* lender : {&kUpdateCheck, &kRegeneration}) {
    SCOPED_TRACE(lender->name);
    SelectPlaceholderChannels(1);
    service.ClearLog();
    closedSignals = 0;
    config.reset();
    TFmain& w = CreateWindows(/*grabMode=*/true);
    w.Timer1->stop();
    bool grabbed = false;
    bool engineKept = false;
    RunWithServerSilent(w, *lender, [&](QWidget&) {
      w.BGrab->click();  // as the timer's tick would
      grabbed = ProgrammesOf(dir.Read("data.xml"), "-1") > 0;
      engineKept = !w.FClosed && w.FGrabber != nullptr;
    });

    EXPECT_TRUE(grabbed);
    EXPECT_TRUE(engineKept);
    EXPECT_TRUE(w.FClosed);
    EXPECT_EQ(w.FGrabber, nullptr);
    EXPECT_EQ(closedSignals, 1);
  }
}

}  // namespace
}  // namespace quibrel::testing
