// The main window driven with the real engine: its start and controls, a failed engine, a start
// script that cannot be written, and the menu items.
#include <QAction>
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

#include <filesystem>
#include <stdexcept>

#include "frontend/application_title.h"
#include "frontend/main_window_fixture.h"
#include "frontend/run_modes.h"
#include "platform/http_client.h"

namespace quibrel::testing {
namespace {

// Each test drives a real TFmain made by the fixture's Create and then reads the outcome from its
// widgets, the log lines and the recorded message boxes. Faults are planted before Create, either
// as something in the program's directory or as a replaced window hook, because the start has
// already succeeded or failed when Create returns. After that the tests click buttons and trigger
// menu items directly, and look at the log, the boxes and the engine's progress fields to see how
// each handler ended.
TEST_F(MainWindowTest, DesktopStartNamesTheWindowWritesTheScriptsAndLogsOnlyItsOwnLines) {
  // A settings file the engine cannot read fully would log during construction: nothing of
  // that may reach the view.
  dir.Write("userchannels.txt", "5\n");
  TFmain& w = Create();

  EXPECT_EQ(ApplicationTitle(), "Quibrel 2.17L");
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
                             // The notice no taller than its two lines, so that it lies wholly
                             // in the client area under a title bar.
                             Place{"Label1", {0, 380, 465, w.Label1->heightForWidth(465)}}}) {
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
  // Each panel keeps its own width, the designed one or wider (what its widest text needs in
  // the font in use); the last one does not run on to the bar's end.
  const char* texts[3] = {"Download Speed: 0B/s", "0B Downloaded", "00:00:00 Remaining"};
  const int widths[3] = {140, 180, 110};
  QLabel* const* panels = w.statbarPanels;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(panels[i]->text(), texts[i]);
    EXPECT_GE(panels[i]->width(), widths[i]) << i;
    EXPECT_EQ(panels[i]->minimumWidth(), panels[i]->maximumWidth()) << i;
  }
  EXPECT_LE(w.Label1->height(), 52);
  EXPECT_LT(panels[2]->geometry().right(), statbar->width() - 8);
  EXPECT_LT(panels[0]->geometry().right(), panels[1]->x());
  EXPECT_LT(panels[1]->geometry().right(), panels[2]->x());
  EXPECT_EQ(w.Timer1->interval(), 10);
  EXPECT_EQ(w.frameGeometry().size(), QSize(478, 479));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainWindowTest, EngineThatCannotBeCreatedEndsTheProgram) {
  // The return type is written out because a lambda that only throws would otherwise be deduced to
  // return void.
  ActiveWindowHooks().CreateEngine = []() -> std::unique_ptr<TQBLGrabber> {
    throw EOutOfMemory("Out of memory");
  };
  // A title without the version, set before the start, shows below that a failed engine leaves
  // both titles untouched.
  SetApplicationTitle("Quibrel");
  TFmain& w = Create(/*grabMode=*/true, /*silentMode=*/true);

  EXPECT_EQ(boxes.Shown(),
            (std::vector<ShownMsg>{{MsgKind::kMessage, "Error Creating geabber object"}}));
  EXPECT_TRUE(w.FClosed);
  EXPECT_EQ(w.windowTitle(), "Quibrel");
  EXPECT_EQ(ApplicationTitle(), "Quibrel");
  EXPECT_FALSE(w.Timer1->isActive());
  RunSilentLoop(w);  // returns at once
  w.BGrab->click();  // no engine: nothing happens
  w.CheckforUpdates1->trigger();
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

// A settings file that cannot be read (here a directory in its place) is reported in a box and
// in the log, and the program ends at once: no scripts, no grab, and the file as it was.
TEST_F(MainWindowTest, SettingsFileThatCannotBeReadIsReportedAndTheProgramEnds) {
  // A directory cannot be read as a file even by root, who would pass a permission check, so the
  // fault works for whichever user runs the tests.
  ASSERT_EQ(::mkdir(dir.File("QUIBREL.ini").c_str(), 0755), 0);
  for (const bool grabMode : {false, true}) {
    SCOPED_TRACE(grabMode);
    // The recorder outlives both rounds; without this the second would also count the first one's
    // box.
    boxes.Clear();
    TFmain& w = Create(grabMode);
    const std::string line =
        "QUIBREL.ini cannot be read, so Quibrel ends and leaves it as it is: \"Cannot read file "
        "\"QUIBREL.ini\". Is a directory\"";
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string& box = boxes.Shown()[0].text;
    EXPECT_EQ(box.rfind("Fatal Error: ", 0), 0u) << box;
    // The box puts a prefix and the time before the logged line. With "Fatal Error: " (13
    // characters) and a time of 8, the separator is at 21 and the message starts at 24.
    EXPECT_EQ(box.substr(box.find(" - ") + 3), line);
    EXPECT_EQ(LogLines(), std::vector<std::string>{line});
    EXPECT_TRUE(w.FClosed);
    EXPECT_FALSE(w.Timer1->isActive());
    // This matters most in the desktop round, since a desktop start that succeeds writes this
    // script.
    EXPECT_FALSE(dir.Exists("run.sh"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("QUIBREL.ini")));
  }
}

TEST_F(MainWindowTest, StartScriptThatCannotBeWrittenIsLoggedAndTheRestAreSkipped) {
  // The blocked script is the middle one of the three, so the test sees both that the one before
  // it is kept and that the one after it is not begun.
  ASSERT_EQ(::mkdir(dir.File("grab.sh").c_str(), 0755), 0);  // a directory cannot be replaced
  TFmain& w = Create();

  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Generating shell scripts");
  // Only the start is compared, as rfind from position 0 matches nowhere else. The error entry
  // ends with an empty line, which is the third line counted above.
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
  ActiveWindowHooks().ShowConfig = [&] { ++configureShown; };
  ActiveWindowHooks().CheckForUpdates = [&](const std::string& name, TIdHTTP* http,
                                            const std::string& version) {
    updateCalls = {name, version};
    updateHTTP = http;
  };
  ActiveWindowHooks().ShowAbout = [] { throw Exception("no pictures"); };
  TFmain& w = Create();
  // Sets up 60 of 90, which the label shows as 66%, with the fraction dropped. With a base of 60,
  // the menu items must leave a maximum of 90 - 60 = 30, a position of 0 and a base of 0, in the
  // bar and in the engine alike.
  w.Progress(pkMax, 90, 1);
  w.Progress(pkPosition, 60, 1);
  w.FGrabber->FProgressBase = 60;

  w.Configure1->trigger();
  w.CheckforUpdates1->trigger();
  w.About1->trigger();

  EXPECT_EQ(configureShown, 1);
  EXPECT_EQ(updateCalls, (std::vector<std::string>{"XMLTV", "2.17L"}));
  // Compares addresses: the update check must be handed the engine's own client, which the engine
  // goes on owning.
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
  // The error is the last line but one because an empty line follows it. The log carries the
  // exception's text, while the box above has only a fixed sentence.
  EXPECT_EQ(lines[lines.size() - 2], "Error Exception: no pictures");

  // Any other failure in a handler is shown with its message; the window stays as it was.
  ActiveWindowHooks().ShowConfig = [] { throw std::runtime_error("broken dialog"); };
  // The hook is looked up when the item is triggered, so one replaced after Create still takes
  // effect.
  w.Configure1->trigger();
  EXPECT_EQ(boxes.Shown().back(), (ShownMsg{MsgKind::kMessage, "broken dialog"}));
  EXPECT_EQ(StateOf(w), kIdle);
}

}  // namespace
}  // namespace quibrel::testing
