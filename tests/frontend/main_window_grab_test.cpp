// The main window through a grab: its states, Stop and exit during a grab, a window that stays
// live while the engine works, and the automatic and silent runs.
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include "common/sample_service.h"
#include "frontend/main_window_fixture.h"
#include "frontend/run_modes.h"

namespace quibrel::testing {
namespace {

// Runs real grabs and watches the main window from inside them. BGrab->click() returns only when
// the grab is over, so a test acts during it through OnChannel's status hook, a timer or a message
// box callback, with the answers to questions queued beforehand. Channel and settings files must
// be written before Create(), because the engine reads them as it is created, and hooks go in
// after it, because they need the engine. The last two tests use the automatic and silent loops
// instead of a click.
const std::string kExitQuestion = "Listings are downloading\rAre you sure you want to exit?";
const std::string kCancelQuestion = "Listings are downloading\rAre you sure you want to Cancel?";

// During a grab both menu items are disabled and the busy flag is set; a confirmed exit changes
// just the exitPending field.
const WindowState kGrabbing{"Stop", false, false, true, false, false};
const WindowState kExitPending{"Stop", false, false, true, true, false};

TEST_F(MainWindowTest, WalksFromIdleThroughGrabbingAndExitPendingToClosed) {
  SelectPlaceholderChannels(3);
  TFmain& w = Create();
  w.FGrabber->FSaveLog = true;
  std::vector<WindowState> seen;
  seen.push_back(StateOf(w));

  // This runs within the click below, on the engine's own call stack. The captured locals outlive
  // it because the click returns before the test does.
  OnChannel("Channel 2", [&] {
    seen.push_back(StateOf(w));
    // Taken in order: OK goes to the first close and Cancel to the second.
    boxes.SetNextAnswers({MsgAnswer::kOk, MsgAnswer::kCancel});
    w.close();  // confirmed: exit pending
    seen.push_back(StateOf(w));
    w.close();  // asked again, refused: nothing changes, the engine stays
    seen.push_back(StateOf(w));
    EXPECT_NE(w.FGrabber, nullptr);
  });
  w.BGrab->click();

  seen.push_back(StateOf(w));
  // In the last state grabbing is false because StateOf counts a freed engine as not grabbing,
  // while exitPending stays set after the close.
  EXPECT_EQ(seen, (std::vector<WindowState>{kIdle,
                                            kGrabbing,
                                            kExitPending,
                                            kExitPending,
                                            {"Grab Listings", true, true, false, true, true}}));
  EXPECT_EQ(boxes.Shown(), (std::vector<ShownMsg>{{MsgKind::kOkCancel, kExitQuestion},
                                                  {MsgKind::kOkCancel, kExitQuestion}}));
  EXPECT_EQ(w.FGrabber, nullptr);
  EXPECT_EQ(closedSignals, 1);
  // Stopped before channel 3; what was fetched is written, and the log was saved at the close.
  const std::string document = dir.Read("data.xml");
  EXPECT_GT(ProgrammesOf(document, "-2"), 0);
  // The exit was confirmed during channel 2, which still completes; the grab ends at the step to
  // channel 3.
  EXPECT_EQ(ProgrammesOf(document, "-3"), 0);
  const std::vector<std::string> saved = SplitLogText(dir.Read("log.txt"));
  EXPECT_NE(std::find(saved.begin(), saved.end(), "XML Written"), saved.end());
}

TEST_F(MainWindowTest, StopAsksAndOnlyOkCancelsBeforeTheNextChannel) {
  SelectPlaceholderChannels(3);
  // Both rounds write the same data.xml. The Cancel round leaves channel 3 in it, so the OK round
  // passes only if its own grab replaces the file.
  for (const MsgAnswer answer : {MsgAnswer::kCancel, MsgAnswer::kOk}) {
    SCOPED_TRACE(answer == MsgAnswer::kOk ? "OK" : "Cancel");
    TFmain& w = Create();
    boxes.Clear();
    std::string buttonAfterAnswer;
    OnChannel("Channel 1", [&] {
      boxes.SetNextAnswers({answer});
      // The same button asks to stop while a grab runs, so this click is nested in the one that
      // started the grab.
      w.BGrab->click();
      buttonAfterAnswer = w.BGrab->text().toStdString();
    });
    w.BGrab->click();

    EXPECT_EQ(boxes.Shown(), (std::vector<ShownMsg>{{MsgKind::kOkCancel, kCancelQuestion}}));
    // Even after OK the caption remains Stop, since the grab goes on until the next channel is
    // due.
    EXPECT_EQ(buttonAfterAnswer, "Stop");
    EXPECT_EQ(StateOf(w), kIdle);
    const std::string document = dir.Read("data.xml");
    EXPECT_GT(ProgrammesOf(document, "-1"), 0);
    // Compares two booleans: with Cancel channel 3 must have programmes, with OK it must have
    // none.
    EXPECT_EQ(ProgrammesOf(document, "-3") > 0, answer == MsgAnswer::kCancel);
    window.reset();
  }
}

TEST_F(MainWindowTest, ExitRefusedDuringAGrabLeavesItRunningAndTheWindowOpen) {
  SelectPlaceholderChannels(2);
  TFmain& w = Create();
  OnChannel("Channel 1", [&] {
    boxes.SetNextAnswers({MsgAnswer::kCancel});
    w.exit1->trigger();
  });
  w.BGrab->click();

  EXPECT_EQ(boxes.Shown(), (std::vector<ShownMsg>{{MsgKind::kOkCancel, kExitQuestion}}));
  EXPECT_EQ(StateOf(w), kIdle);
  // A refused exit must leave neither a pending exit, which kIdle covers, nor a cancel request in
  // the engine.
  EXPECT_FALSE(w.FGrabber->FCancel);
  EXPECT_GT(ProgrammesOf(dir.Read("data.xml"), "-2"), 0);
  w.exit1->trigger();  // idle: closes without a question
  EXPECT_TRUE(w.FClosed);
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(MainWindowTest, ProgressReportsLetPendingEventsRunInsideTheGrab) {
  SelectPlaceholderChannels(2);  // no network: only the progress reports pump events
  TFmain& w = Create();
  bool ranDuringGrab = false;
  // A zero timer fires only when events are processed, and no event loop runs here besides the
  // pumping inside the click. Storing FGrabbing, not just true, proves that the callback ran while
  // the engine was busy.
  QTimer::singleShot(0, w.BGrab, [&] { ranDuringGrab = w.FGrabber->FGrabbing; });
  w.BGrab->click();
  EXPECT_TRUE(ranDuringGrab);
}

TEST_F(MainWindowTest, WindowStaysLiveWhileADownloadBlocks) {
  SampleService service;
  service.WriteFile("xmltv/92.dat", "");
  service.WriteFile("xmltv/105.dat", "");
  service.SetFaults("/xmltv/92.dat silence 1500\n");
  dir.Write("channels.txt", std::string(kChannelsHeader) + "92 BBC One\n105 BBC Two\n");
  dir.Write("userchannels.txt", "92\n105\n");
  // The proxy setting leads the engine's requests to the local service.
  dir.Write("QUIBREL.ini",
            "[Proxy]\nServer=127.0.0.1\nPort=" + std::to_string(service.Port()) + "\n");
  TFmain& w = Create();
  std::size_t requestsWhenAsked = 0;
  qint64 askedAfterMs = -1;
  QElapsedTimer clock;
  boxes.SetOnShow([&](const ShownMsg&) {
    // Keeps the values of the first box; the fatal box that follows would otherwise overwrite
    // them.
    if (askedAfterMs >= 0) return;
    askedAfterMs = clock.elapsed();
    requestsWhenAsked = service.RequestLog().size();
  });
  boxes.SetNextAnswers({MsgAnswer::kOk});
  // Stop is clicked once the first request has reached the service, whose reply is then held
  // back: only the event pumping of the blocked request can deliver the click.
  QTimer stopOnceRequested;
  QObject::connect(&stopOnceRequested, &QTimer::timeout, [&] {
    if (service.RequestLog().empty()) return;
    // Stopped before the click, or a later tick during the blocked request would press Stop again.
    stopOnceRequested.stop();
    w.BGrab->click();
  });
  stopOnceRequested.start(10);
  clock.start();
  w.BGrab->click();

  // The question, then the fatal line of a grab that found no programmes.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0], (ShownMsg{MsgKind::kOkCancel, kCancelQuestion}));
  EXPECT_NE(boxes.Shown()[1].text.find(" - Error: No programs found"), std::string::npos);
  EXPECT_EQ(requestsWhenAsked, 1u);
  // The limit lies below the 1500 ms for which the first reply is held back, so a question that
  // had to wait for that reply would fail.
  EXPECT_LT(askedAfterMs, 1200) << "asked only once the reply had come";
  std::vector<std::string> fetched;
  for (const LoggedRequest& request : service.RequestLog()) fetched.push_back(request.path);
  EXPECT_EQ(fetched, std::vector<std::string>{"/xmltv/92.dat"});  // stopped before channel 2
  EXPECT_EQ(StateOf(w), kIdle);
}

TEST_F(MainWindowTest, AutomaticRunShowsTheWindowGrabsOnTheTimerAndClosesAfterwards) {
  SelectPlaceholderChannels(2);
  TFmain& w = Create(/*grabMode=*/true);
  EXPECT_TRUE(w.Timer1->isActive());
  EXPECT_FALSE(dir.Exists("run.sh"));
  bool visibleDuringGrab = false;
  OnChannel("Channel 1", [&] { visibleDuringGrab = w.isVisible(); });
  // Without this limit a run that fails to end would hang the test. After 60 seconds it records
  // the failure, then requests cancel and close so that the loop can finish.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    ADD_FAILURE() << "the automatic run did not end";
    w.FCloseAfterGrab = true;
    w.FGrabber->FCancel = true;
  });
  watchdog.start(60000);

  RunApplicationLoop(w);

  EXPECT_TRUE(visibleDuringGrab);
  EXPECT_TRUE(w.FClosed);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(closedSignals, 1);
  EXPECT_GT(ProgrammesOf(dir.Read("data.xml"), "-2"), 0);
  EXPECT_TRUE(w.FGrabber == nullptr);
  EXPECT_FALSE(dir.Exists("run.sh"));
  EXPECT_TRUE(boxes.Shown().empty());
}

// A grab without selected channels logs a fatal line from inside the grab.
TEST_F(MainWindowTest, SilentRunReportsAFatalLineByItsNoErrorsSettingAndEndsAfterTheGrab) {
  struct Case {
    bool noErrors;
    bool shown;
    MsgKind box;
  };
  for (const Case c :
       {Case{false, true, MsgKind::kMessage}, Case{true, false, MsgKind::kOkCancel}}) {
    SCOPED_TRACE(c.noErrors ? "No Errors on" : "No Errors off");
    dir.Write("QUIBREL.ini",
              std::string("[Options]\nNo Errors=") + (c.noErrors ? "1" : "0") + "\n");
    boxes.Clear();
    // The counter belongs to the fixture and would carry over from the first round.
    closedSignals = 0;
    TFmain& w = Create(/*grabMode=*/true, /*silentMode=*/true);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Configure1->isEnabled());
    EXPECT_FALSE(w.About1->isEnabled());
    bool everShown = false;
    auto original = w.FGrabber->FOnLog;
    // The original handler runs first, so isVisible() already reflects how the window reacted to
    // this line. One visible moment is enough to keep everShown true.
    w.FGrabber->FOnLog = [&, original](const std::string& text, TLogLevel level) {
      original(text, level);
      everShown = everShown || w.isVisible();
    };

    RunSilentLoop(w);

    EXPECT_TRUE(w.FClosed);
    EXPECT_EQ(closedSignals, 1);
    EXPECT_EQ(everShown, c.shown);
    // Both settings lead to exactly one box. With No Errors off it is the fatal message; with it
    // on the window closes itself, and as the grab is still running, that close asks the exit
    // question.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].kind, c.box);
    if (c.box == MsgKind::kMessage) {
      EXPECT_NE(boxes.Shown()[0].text.find("Fatal Error: "), std::string::npos);
      EXPECT_NE(boxes.Shown()[0].text.find(" - No Channels selected"), std::string::npos);
    } else {
      EXPECT_EQ(boxes.Shown()[0].text, kExitQuestion);
    }
    EXPECT_FALSE(dir.Exists("run.sh"));
    window.reset();
  }
}

}  // namespace
}  // namespace quibrel::testing
