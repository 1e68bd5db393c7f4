// The update check opened from the real main window, against a loopback update server that holds
// its reply back: while the check's request runs, neither the update window nor the main window
// can close, and a close asked for meanwhile is carried out once the check's window has gone.
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/sample_service.h"
#include "frontend/main_window_fixture.h"
#include "frontend/update.h"

namespace quibrel::testing {
namespace {

const std::string kFreshList = "http://fresh.example;";

class MainWindowUpdateTest : public MainWindowTest {
 protected:
  void SetUp() override {
    service.WriteFile("update/XMLTV.txt", "XMLTV;http://info.example/;notes;2.17L;http://d/;");
    service.WriteFile("update/servers.txt", kFreshList);
    service.SetFaults("/update/XMLTV.txt silence 1500\n");
    dir.Write("update servers.txt", service.Url("") + ";");
    WindowHooks().CheckForUpdates = CheckForUpdates;
  }

  static TFUpdate* UpdateWindow() {
    return dynamic_cast<TFUpdate*>(QApplication::activeModalWidget());
  }
  bool VersionRequested() const {
    for (const LoggedRequest& request : service.RequestLog()) {
      if (request.path == "/update/XMLTV.txt") return true;
    }
    return false;
  }

  // Opens the update check from the menu of `w` and presses its button. `inFlight` runs once,
  // while the version record's request waits for the silent server; once the check is over
  // the window's OK is pressed. Returns when the menu item's handler has returned. Bounded: a
  // window still open after 30 s fails the test and is closed.
  void CheckWithServerSilent(TFmain& w, const std::function<void(TFUpdate&)>& inFlight) {
    bool pressed = false;
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      TFUpdate* update = UpdateWindow();
      if (update == nullptr) return;
      if (!pressed) {
        pressed = true;
        // Deferred, so this poll ends and keeps running while the check blocks.
        QTimer::singleShot(0, update->BCheck, &QPushButton::click);
      } else if (!acted && VersionRequested()) {
        acted = true;
        inFlight(*update);
      } else if (acted && update->BCheck->isEnabled()) {
        poll.stop();
        update->BOK->click();
      }
    });
    poll.start(10);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      ADD_FAILURE() << "the update window did not close";
      if (TFUpdate* update = UpdateWindow()) update->hide();
    });
    watchdog.start(30000);
    w.CheckforUpdates1->trigger();
    EXPECT_TRUE(acted) << "the request never reached the server";
  }

  SampleService service;
};

TEST_F(MainWindowUpdateTest, DuringARequestNeitherWindowClosesAndExitWaitsForTheCheck) {
  TFmain& w = Create();
  std::vector<std::string> stillOpen;
  bool engineKept = false;
  bool mainWindowBlocked = false;
  CheckWithServerSilent(w, [&](TFUpdate& update) {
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

// In the automatic run the grab's timer may fire inside a check; the grab needs no network
// (placeholder channels) and runs, and the close that ends the run waits for the check.
TEST_F(MainWindowUpdateTest, AutomaticRunsCloseAfterAGrabInsideACheckWaitsForTheCheck) {
  SelectPlaceholderChannels(1);
  TFmain& w = Create(/*grabMode=*/true);
  w.Timer1->stop();
  bool grabbed = false;
  bool engineKept = false;
  CheckWithServerSilent(w, [&](TFUpdate&) {
    w.BGrab->click();  // as the timer's tick would
    grabbed = ProgrammesOf(dir.Read("data.xml"), "-1") > 0;
    engineKept = !w.FClosed && w.FGrabber != nullptr;
  });

  EXPECT_TRUE(grabbed);
  EXPECT_TRUE(engineKept);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No updates available"});
  EXPECT_TRUE(w.FClosed);
  EXPECT_EQ(closedSignals, 1);
}

}  // namespace
}  // namespace quibrel::testing
