// The main window's side of the engine's callbacks: progress arithmetic and the application
// title, the status-bar panels, the log view with its fatal lines in each run mode, and the log
// read-back that the engine saves at the close.
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

#include "frontend/application_title.h"
#include "frontend/main_window_fixture.h"

namespace quibrel::testing {
namespace {

// Calls the main window's callback methods directly, in place of the engine, and compares what the
// widgets then show. Progress feeds a bar and its percent label, DLSpeed and Status fill the
// texts, and Logger adds lines that GetLog returns and the close saves. Tests that create the
// window in grab mode stop Timer1 before sending lines, so that no automatic grab mixes in its
// own. Table tests build a fresh window for each case, because bars, log and closed flag keep
// their state.
struct BarState {
  int min;
  int max;
  int position;
  std::string percent;
  bool operator==(const BarState&) const = default;
};

// GoogleTest finds this through the argument's namespace and prints readable values when a
// comparison fails.
void PrintTo(const BarState& s, std::ostream* out) {
  *out << "{" << s.min << ".." << s.max << " at " << s.position << ", \"" << s.percent << "\"}";
}

BarState StateOf(const QProgressBar* bar, const QLabel* label) {
  return {bar->minimum(), bar->maximum(), bar->value(), label->text().toStdString()};
}

// kind is a plain int so that a table row can hold 7, which is no known progress kind; the loop
// casts it.
struct Report {
  int kind;
  int32_t value;
};

TEST_F(MainWindowTest, ProgressSetsTheBarAndItsPercentByTheDesignedArithmetic) {
  struct Case {
    const char* what;
    std::vector<Report> reports;
    BarState expected;
  };
  // The percent is position * 100 / (max - min), truncated: 89 of 90 gives 98, and position 100 in
  // 50..150 gives 100 because the minimum is not taken off the position. A new minimum resets the
  // position to itself, so 20 in 20..100 gives 25. An empty range would divide by zero, so the
  // label keeps its text. 50000000 * 100 exceeds 32 bits and needs wider arithmetic.
  const std::vector<Case> cases = {
      {"half of 30", {{pkMin, 0}, {pkMax, 30}, {pkPosition, 15}}, {0, 30, 15, "50%"}},
      {"truncates", {{pkMax, 90}, {pkPosition, 89}}, {0, 90, 89, "98%"}},
      {"min equal to max keeps the label",
       {{pkMax, 30}, {pkPosition, 15}, {pkMax, 0}},
       {0, 0, 0, "50%"}},
      {"new minimum moves the position",
       {{pkMax, 100}, {pkPosition, 70}, {pkMin, 20}},
       {20, 100, 20, "25%"}},
      {"minimum not subtracted",
       {{pkMin, 50}, {pkMax, 150}, {pkPosition, 100}},
       {50, 150, 100, "100%"}},
      {"unknown kind changes nothing",
       {{pkMax, 40}, {pkPosition, 10}, {7, 35}},
       {0, 40, 10, "25%"}},
      {"byte counts beyond 32-bit percent",
       {{pkMax, 100000000}, {pkPosition, 50000000}},
       {0, 100000000, 50000000, "50%"}},
      {"more than announced stays at the end",
       {{pkMax, 1000}, {pkPosition, 1500}},
       {0, 1000, 1000, "100%"}},
      {"maximum below the position",
       {{pkMax, 100}, {pkPosition, 80}, {pkMax, 40}},
       {0, 40, 40, "100%"}},
  };
  for (const int bar : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", bar " + std::to_string(bar));
      TFmain& w = Create();
      for (const Report& r : c.reports)
        w.Progress(static_cast<TProgressKind>(r.kind), r.value, bar);
      // Bar 1 is the total and bar 2 the current file; both must follow the same arithmetic.
      EXPECT_EQ(bar == 1 ? StateOf(w.pb, w.LTotalPercent) : StateOf(w.pb2, w.LFilePercent),
                c.expected);
      window.reset();
    }
  }
}

TEST_F(MainWindowTest, OnlyBarOneDrivesTheApplicationTitleAndOtherBarsMeanBarTwo) {
  TFmain& w = Create();
  for (const int32_t other : {2, 3, 0, -1}) {
    w.Progress(pkMax, 10, other);
    w.Progress(pkPosition, 5, other);
    EXPECT_EQ(w.pb2->value(), 5) << other;
    EXPECT_EQ(w.LFilePercent->text(), "50%");
    EXPECT_EQ(w.pb->value(), 0);
    EXPECT_EQ(ApplicationTitle(), "Quibrel 2.17L");
    // Back to 0, so that the 5 expected in the next round can only come from that round's own
    // report.
    w.Progress(pkPosition, 0, other);
  }
  // A new maximum alone already recomputes the percent: 0 of 30 puts "0% " before the title.
  w.Progress(pkMax, 30, 1);
  EXPECT_EQ(ApplicationTitle(), "0% Quibrel 2.17L");
  w.Progress(pkPosition, 15, 1);
  EXPECT_EQ(ApplicationTitle(), "50% Quibrel 2.17L");
  EXPECT_EQ(w.windowTitle(), "Quibrel 2.17L");  // the caption stays
}

TEST_F(MainWindowTest, TransferTextsFillTheirPanelsAndEmptyTextsLeaveThem) {
  TFmain& w = Create();
  auto panels = [&] {
    return std::vector<std::string>{w.statbarPanels[0]->text().toStdString(),
                                    w.statbarPanels[1]->text().toStdString(),
                                    w.statbarPanels[2]->text().toStdString()};
  };
  const std::vector<std::string> initial = panels();
  // Three empty texts must change nothing, whatever the panels hold at the start.
  w.DLSpeed("", "", "");
  EXPECT_EQ(panels(), initial);
  // The arguments come as speed, time remaining, amount; the panels show speed, amount, time
  // remaining. Trailing spaces are kept.
  w.DLSpeed("Download Speed: 122 KB/s", "00:01:10 remaining", "1,464 KB Downloaded           ");
  EXPECT_EQ(panels(),
            (std::vector<std::string>{"Download Speed: 122 KB/s", "1,464 KB Downloaded           ",
                                      "00:01:10 remaining"}));
  w.DLSpeed("", "", "1,466 KB Downloaded");
  EXPECT_EQ(panels(), (std::vector<std::string>{"Download Speed: 122 KB/s", "1,466 KB Downloaded",
                                                "00:01:10 remaining"}));
  w.Status("Getting listings for BBC One");
  EXPECT_EQ(w.LStatus->text(), "Getting listings for BBC One");
  // The label has to grow with its text, or a long channel name would be cut off.
  EXPECT_GE(w.LStatus->width(), w.LStatus->sizeHint().width());
}

TEST_F(MainWindowTest, FatalLineShowsItsBoxOrClosesTheWindowByRunModeAndNoErrors) {
  struct Case {
    const char* what;
    bool grabMode;
    bool silentMode;
    bool noErrors;
    bool closes;
  };
  // The window closes only where silentMode and noErrors are both true; grabMode makes no
  // difference, as the two rows that close show.
  const Case cases[] = {
      {"desktop run, No Errors on", false, false, true, false},
      {"automatic run, No Errors on", true, false, true, false},
      {"desktop run with /Silent second, No Errors off", false, true, false, false},
      {"desktop run with /Silent second, No Errors on", false, true, true, true},
      {"silent run, No Errors off", true, true, false, false},
      {"silent run, No Errors on", true, true, true, true},
  };
  const std::string line = "10:00:00 - Error writing XML";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Clear();
    TFmain& w = Create(c.grabMode, c.silentMode);
    w.Timer1->stop();  // the line arrives outside a grab here
    // Has to be set before the fatal line arrives, since the window decides on the box while
    // handling that line.
    w.FGrabber->FNoErrors = c.noErrors;
    w.Logger(line, llFatal);

    EXPECT_EQ(w.FClosed, c.closes);
    if (c.closes) {
      EXPECT_TRUE(boxes.Shown().empty());
    } else {
      EXPECT_EQ(boxes.Shown(),
                (std::vector<ShownMsg>{{MsgKind::kMessage, "Fatal Error: " + line}}));
      EXPECT_TRUE(w.isVisible());  // also the silent run's hidden window
    }
    window.reset();
  }
}

TEST_F(MainWindowTest, LogReadBackReturnsEveryLineByteForByteAndIsWhatTheCloseSaves) {
  TFmain& w = Create(/*grabMode=*/true);  // nothing is logged at an automatic start
  w.Timer1->stop();
  w.FGrabber->FSaveLog = true;
  w.FGrabber->FLogFile = "saved log.txt";

  w.Logger("", llInfo);  // an empty first line is a line too
  // These bytes are Latin-1 and not valid UTF-8. \xA0 is a non-breaking space, which Qt's
  // toPlainText() turns into a plain one, so a read-back through it would not match.
  w.Logger("10:00:00 - Caf\xE9 \xA0kept\xA0 \xFF", llInfo);
  w.Logger("10:00:01 - Channel: \"BBC One\", ID: 92 doesn't exist,\nplease regenerate", llError);
  // Lines are joined by newlines with none added at the end: the last newline in expected only
  // separates this empty line from the one before, just as the first one follows the empty first
  // line.
  w.Logger("", llInfo);
  const std::string expected =
      "\n10:00:00 - Caf\xE9 \xA0kept\xA0 \xFF\n"
      "10:00:01 - Channel: \"BBC One\", ID: 92 doesn't exist,\nplease regenerate\n";
  std::string text;
  w.GetLog(text);
  EXPECT_EQ(text, expected);

  // The close writes the log under the name set in FLogFile, so that field and FSaveLog must be
  // set before it.
  w.close();
  EXPECT_TRUE(w.FClosed);
  EXPECT_EQ(dir.Read("saved log.txt"), expected);
}

}  // namespace
}  // namespace quibrel::testing
