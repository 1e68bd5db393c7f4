// The main window driven with the real engine: its start, its states through a grab, Stop and
// exit during a grab, the automatic and silent runs, a failed engine and the menu items.
#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "common/sample_service.h"
#include "frontend/main_window_fixture.h"
#include "frontend/run_modes.h"
#include "platform/http_client.h"

namespace quibrel::testing {
namespace {

const std::string kExitQuestion = "Listings are downloading\rAre you sure you want to exit?";
const std::string kCancelQuestion = "Listings are downloading\rAre you sure you want to Cancel?";

struct WindowState {
  std::string button;
  bool configure = false;
  bool updates = false;
  bool grabbing = false;
  bool exitPending = false;
  bool closed = false;
  bool operator==(const WindowState&) const = default;
};

void PrintTo(const WindowState& s, std::ostream* out) {
  *out << "{" << s.button << ", configure " << s.configure << ", updates " << s.updates
       << ", grabbing " << s.grabbing << ", exit pending " << s.exitPending << ", closed "
       << s.closed << "}";
}

WindowState StateOf(const TFmain& w) {
  return {w.BGrab->text().toStdString(),
          w.Configure1->isEnabled(),
          w.CheckforUpdates1->isEnabled(),
          w.FGrabber != nullptr && w.FGrabber->FGrabbing,
          w.FCloseAfterGrab,
          w.FClosed};
}

const WindowState kIdle{"Grab Listings", true, true, false, false, false};
const WindowState kGrabbing{"Stop", false, false, true, false, false};
const WindowState kExitPending{"Stop", false, false, true, true, false};

TEST_F(MainWindowTest, DesktopStartNamesTheWindowWritesTheScriptsAndLogsOnlyItsOwnLines) {
  // A settings file the engine cannot read fully would log during construction: nothing of
  // that may reach the view.
  dir.Write("userchannels.txt", "5\n");
  TFmain& w = Create();

  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Quibrel 2.17L");
  EXPECT_EQ(w.windowTitle(), "Quibrel 2.17L");
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"Generating shell scripts", "Shell scripts generated"}));
  for (const char* script : {"run.sh", "grab.sh", "silent.sh"}) EXPECT_TRUE(dir.Exists(script));
  EXPECT_EQ(StateOf(w), kIdle);
  EXPECT_TRUE(w.About1->isEnabled());
  EXPECT_FALSE(w.Timer1->isActive());
  EXPECT_EQ(w.focusWidget(), w.log);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(MainWindowTest, ControlsKeepTheirDesignedNamesCaptionsAndPlaces) {
  TFmain& w = Create();
  w.show();
  QCoreApplication::processEvents();

  struct Place {
    const char* name;
    QRect rect;
  };
  for (const Place& place : {Place{"pb", {0, 16, 393, 17}}, Place{"pb2", {0, 40, 393, 17}},
                             Place{"log", {96, 80, 377, 289}}, Place{"BGrab", {0, 80, 89, 25}},
                             Place{"Label1", {0, 380, 465, 52}}}) {
    auto* widget = w.findChild<QWidget*>(place.name);
    ASSERT_NE(widget, nullptr) << place.name;
    EXPECT_EQ(widget->geometry(), place.rect) << place.name;
  }
  EXPECT_EQ(w.findChild<QLabel*>("LStatus")->pos(), QPoint(0, 0));
  EXPECT_EQ(w.findChild<QLabel*>("LTotalPercent")->pos(), QPoint(400, 16));
  EXPECT_EQ(w.findChild<QLabel*>("LFilePercent")->pos(), QPoint(400, 40));
  EXPECT_EQ(w.findChild<QLabel*>("Label3")->pos(), QPoint(96, 56));
  EXPECT_EQ(w.Label3->text(), "Log:");
  EXPECT_TRUE(w.Label1->wordWrap());
  EXPECT_TRUE(w.Label1->text().contains("Radio Times web site (http://www.radiotimes.com/)"));
  EXPECT_TRUE(w.log->isReadOnly());

  std::vector<std::pair<std::string, std::string>> menu;
  for (QAction* item : w.MainMenu1->actions()) {
    menu.emplace_back(item->objectName().toStdString(), item->text().toStdString());
  }
  EXPECT_EQ(menu, (std::vector<std::pair<std::string, std::string>>{
                      {"exit1", "E&xit"},
                      {"Configure1", "&Configure"},
                      {"CheckforUpdates1", "Check for &Updates"},
                      {"About1", "&About"}}));

  auto* statbar = w.findChild<QStatusBar*>("statbar");
  ASSERT_NE(statbar, nullptr);
  EXPECT_FALSE(statbar->isSizeGripEnabled());
  EXPECT_EQ(statbar->height(), 19);
  EXPECT_EQ(statbar->geometry().bottom(), w.height() - 1);
  // Panel 0 holds a four-digit speed, panel 1 keeps its width, the last runs to the bar's end.
  const char* texts[3] = {"Download Speed: 0B/s", "0B Downloaded", "00:00:00 Remaining"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.statbarPanels[i]->text(), texts[i]);
  QLabel* const* panels = w.statbarPanels;
  EXPECT_GE(panels[0]->width(), 140);
  EXPECT_LE(panels[0]->fontMetrics().horizontalAdvance("Download Speed: 9,999 KB/s"),
            panels[0]->contentsRect().width());
  EXPECT_EQ(panels[1]->width(), 180);
  EXPECT_GE(panels[2]->width(), 110);
  EXPECT_GE(panels[2]->geometry().right(), statbar->width() - 8);
  EXPECT_LT(panels[0]->geometry().right(), panels[1]->x());
  EXPECT_LT(panels[1]->geometry().right(), panels[2]->x());
  EXPECT_EQ(w.Timer1->interval(), 10);
  EXPECT_EQ(w.frameGeometry().size(), QSize(478, 479));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainWindowTest, WalksFromIdleThroughGrabbingAndExitPendingToClosed) {
  SelectPlaceholderChannels(3);
  TFmain& w = Create();
  w.FGrabber->FSaveLog = true;
  std::vector<WindowState> seen;
  seen.push_back(StateOf(w));

  OnChannel("Channel 2", [&] {
    seen.push_back(StateOf(w));
    boxes.SetNextAnswers({MsgAnswer::kOk, MsgAnswer::kCancel});
    w.close();  // confirmed: exit pending
    seen.push_back(StateOf(w));
    w.close();  // asked again, refused: nothing changes, the engine stays
    seen.push_back(StateOf(w));
    EXPECT_NE(w.FGrabber, nullptr);
  });
  w.BGrab->click();

  seen.push_back(StateOf(w));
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
  EXPECT_EQ(ProgrammesOf(document, "-3"), 0);
  const std::vector<std::string> saved = SplitLogText(dir.Read("log.txt"));
  EXPECT_NE(std::find(saved.begin(), saved.end(), "XML Written"), saved.end());
}

TEST_F(MainWindowTest, StopAsksAndOnlyOkCancelsBeforeTheNextChannel) {
  SelectPlaceholderChannels(3);
  for (const MsgAnswer answer : {MsgAnswer::kCancel, MsgAnswer::kOk}) {
    SCOPED_TRACE(answer == MsgAnswer::kOk ? "OK" : "Cancel");
    TFmain& w = Create();
    boxes.Clear();
    std::string buttonAfterAnswer;
    OnChannel("Channel 1", [&] {
      boxes.SetNextAnswers({answer});
      w.BGrab->click();
      buttonAfterAnswer = w.BGrab->text().toStdString();
    });
    w.BGrab->click();

    EXPECT_EQ(boxes.Shown(), (std::vector<ShownMsg>{{MsgKind::kOkCancel, kCancelQuestion}}));
    EXPECT_EQ(buttonAfterAnswer, "Stop");
    EXPECT_EQ(StateOf(w), kIdle);
    const std::string document = dir.Read("data.xml");
    EXPECT_GT(ProgrammesOf(document, "-1"), 0);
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
  dir.Write("QUIBREL.ini",
            "[Proxy]\nServer=127.0.0.1\nPort=" + std::to_string(service.Port()) + "\n");
  TFmain& w = Create();
  // Fires while the first reply is held back: only the event pumping of the blocked request can
  // deliver it.
  std::size_t requestsWhenAsked = 0;
  qint64 askedAfterMs = -1;
  QElapsedTimer clock;
  boxes.SetOnShow([&](const ShownMsg&) {
    if (askedAfterMs >= 0) return;
    askedAfterMs = clock.elapsed();
    requestsWhenAsked = service.RequestLog().size();
  });
  boxes.SetNextAnswers({MsgAnswer::kOk});
  QTimer::singleShot(400, w.BGrab, [&] { w.BGrab->click(); });
  clock.start();
  w.BGrab->click();

  // The question, then the fatal line of a grab that found no programmes.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0], (ShownMsg{MsgKind::kOkCancel, kCancelQuestion}));
  EXPECT_NE(boxes.Shown()[1].text.find(" - Error: No programs found"), std::string::npos);
  EXPECT_EQ(requestsWhenAsked, 1u);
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
    closedSignals = 0;
    TFmain& w = Create(/*grabMode=*/true, /*silentMode=*/true);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Configure1->isEnabled());
    EXPECT_FALSE(w.About1->isEnabled());
    bool everShown = false;
    auto original = w.FGrabber->FOnLog;
    w.FGrabber->FOnLog = [&, original](const std::string& text, TLogLevel level) {
      original(text, level);
      everShown = everShown || w.isVisible();
    };

    RunSilentLoop(w);

    EXPECT_TRUE(w.FClosed);
    EXPECT_EQ(closedSignals, 1);
    EXPECT_EQ(everShown, c.shown);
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

TEST_F(MainWindowTest, EngineThatCannotBeCreatedEndsTheProgram) {
  WindowHooks().CreateEngine = []() -> std::unique_ptr<TQBLGrabber> {
    throw EOutOfMemory("Out of memory");
  };
  QGuiApplication::setApplicationDisplayName("Quibrel");
  TFmain& w = Create(/*grabMode=*/true, /*silentMode=*/true);

  EXPECT_EQ(boxes.Shown(),
            (std::vector<ShownMsg>{{MsgKind::kMessage, "Error Creating geabber object"}}));
  EXPECT_TRUE(w.FClosed);
  EXPECT_EQ(w.windowTitle(), "Quibrel");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Quibrel");
  EXPECT_FALSE(w.Timer1->isActive());
  RunSilentLoop(w);  // returns at once
  w.BGrab->click();  // no engine: nothing happens
  w.CheckforUpdates1->trigger();
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(MainWindowTest, StartScriptThatCannotBeWrittenIsLoggedAndTheRestAreSkipped) {
  ASSERT_EQ(::mkdir(dir.File("grab.sh").c_str(), 0755), 0);  // a directory cannot be replaced
  TFmain& w = Create();

  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Generating shell scripts");
  EXPECT_EQ(lines[1].rfind("Error EWriteError: ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "");
  EXPECT_TRUE(dir.Exists("run.sh"));
  EXPECT_FALSE(dir.Exists("silent.sh"));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(StateOf(w), kIdle);
}

TEST_F(MainWindowTest, MenuItemsReachTheirWindowsAndReportFailures) {
  int configureShown = 0;
  std::vector<std::string> updateCalls;
  TIdHTTP* updateHTTP = nullptr;
  WindowHooks().ShowConfig = [&] { ++configureShown; };
  WindowHooks().CheckForUpdates = [&](const std::string& name, TIdHTTP* http,
                                      const std::string& version) {
    updateCalls = {name, version};
    updateHTTP = http;
  };
  WindowHooks().ShowAbout = [] { throw Exception("no pictures"); };
  TFmain& w = Create();
  w.Progress(pkMax, 90, 1);
  w.Progress(pkPosition, 60, 1);
  w.FGrabber->FProgressBase = 60;

  w.Configure1->trigger();
  w.CheckforUpdates1->trigger();
  w.About1->trigger();

  EXPECT_EQ(configureShown, 1);
  EXPECT_EQ(updateCalls, (std::vector<std::string>{"XMLTV", "2.17L"}));
  EXPECT_EQ(updateHTTP, w.FGrabber->FHTTP.get());
  EXPECT_EQ(w.pb->value(), 0);
  EXPECT_EQ(w.pb->maximum(), 30);
  EXPECT_EQ(w.FGrabber->FProgress[1].Position, 0);
  EXPECT_EQ(w.FGrabber->FProgress[1].Max, 30);
  EXPECT_EQ(w.FGrabber->FProgressBase, 0);
  EXPECT_EQ(w.LTotalPercent->text(), "66%");  // the label is left as it was
  EXPECT_EQ(boxes.Shown(),
            (std::vector<ShownMsg>{{MsgKind::kMessage, "Error showing about screen"}}));
  const std::vector<std::string> lines = LogLines();
  EXPECT_EQ(lines[lines.size() - 2], "Error Exception: no pictures");

  // Any other failure in a handler is shown with its message; the window stays as it was.
  WindowHooks().ShowConfig = [] { throw std::runtime_error("broken dialog"); };
  w.Configure1->trigger();
  EXPECT_EQ(boxes.Shown().back(), (ShownMsg{MsgKind::kMessage, "broken dialog"}));
  EXPECT_EQ(StateOf(w), kIdle);
}

}  // namespace
}  // namespace quibrel::testing
