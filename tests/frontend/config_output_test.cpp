// The configuration window's sort-key list and its two save dialogs: the rows and the order they
// spell, the moves, and the file names the dialogs set and remember.
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/config_window_fixture.h"
#include "frontend/save_dialog.h"

namespace quibrel {
namespace {

using testing::ConfigWindowTest;
using Texts = std::vector<std::string>;

// The rows come from the order string: C gives "Channel", A "Start Time" and O "Stop Time", in the
// order of the letters. Any length but three falls back to the default rows. In a three-letter
// string an unknown letter is skipped, so "CXA" gives two rows, and "cao" gives none because case
// matters.
TEST_F(ConfigWindowTest, SortKeyRowsFollowTheOutputOrder) {
  Create();
  const Texts defaults = {"Channel", "Start Time", "Stop Time"};
  const std::pair<const char*, Texts> cases[] = {
      {"CAO", defaults},
      {"OCA", {"Stop Time", "Channel", "Start Time"}},
      {"CA", defaults},  // not three letters: the default rows, the order itself unchanged
      {"", defaults},
      {"CAOC", defaults},
      {"CCA", {"Channel", "Channel", "Start Time"}},
      {"CXA", {"Channel", "Start Time"}},
      {"cao", {}},
  };
  for (const auto& [order, rows] : cases) {
    Engine().FOutputOrder = order;
    Reshow();
    EXPECT_EQ(Rows(config->ComOrd), rows) << order;
    // Showing must not write back: "CA" keeps its text even while the default rows stand in for
    // it.
    EXPECT_EQ(Engine().FOutputOrder, order);
  }
}

// A press moves the marked rows one place as a block, then the order is spelled anew from all
// rows. With "CA" the default rows are on show, so moving "Stop Time" up gives Channel, Stop Time,
// Start Time, and the order becomes the three letters "COA".
TEST_F(ConfigWindowTest, SortKeyMovesReorderTheRowsAndRebuildTheOrder) {
  Create();
  struct Case {
    const char* order;
    std::vector<int> selected;
    const char* presses;  // '^' or 'v' for each press
    const char* result;
    Texts selectedAfter;
  };
  const Case cases[] = {
      {"CAO", {2}, "^^", "OCA", {"Stop Time"}},
      {"CAO", {0}, "^", "CAO", {"Channel"}},  // the first row cannot go up
      {"CAO", {2}, "v", "CAO", {"Stop Time"}},
      {"CAO", {0}, "v", "ACO", {"Channel"}},
      {"CAO", {1, 2}, "^", "AOC", {"Start Time", "Stop Time"}},
      {"CAO", {0, 1}, "v", "OCA", {"Channel", "Start Time"}},
      {"CAO", {0, 2}, "^", "CAO", {"Channel", "Stop Time"}},
      {"CA", {0}, "^", "CA", {"Channel"}},  // nothing moved: the short order stays
      {"CA", {}, "v", "CA", {}},
      {"CA", {2}, "^", "COA", {"Stop Time"}},
      {"CCA", {1}, "^", "CCA", {"Channel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + " " + c.presses);
    Engine().FOutputOrder = c.order;
    Reshow();
    Select(config->ComOrd, c.selected);
    // Several presses share one selection, so the marks must travel with the rows. Two presses up
    // on the last row of "CAO" give "COA", then "OCA"; marks left on row 2 would swap the same
    // pair back to "CAO".
    for (const char* press = c.presses; *press != '\0'; ++press) {
      (*press == '^' ? config->OrUp : config->OrDn)->click();
    }
    EXPECT_EQ(Engine().FOutputOrder, c.result);
    EXPECT_EQ(SelectedRows(config->ComOrd), c.selectedAfter);
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigWindowTest, SaveDialogsSetTheFileNamesAndRememberTheirLastChoice) {
  Create();
  Show();
  struct Seen {
    std::string name, title, filter, suffix;
    QStringList filters, files;
    bool save;
  };
  std::vector<Seen> seen;
  std::optional<QString> answer;
  // The chooser answers in place of the user. It notes the dialog's state first, then returns
  // whatever `answer` holds at that moment, so `answer` must be set before each click.
  ScopedSaveFileChooser chooser([&](QFileDialog& dialog) {
    seen.push_back({dialog.objectName().toStdString(), dialog.windowTitle().toStdString(),
                    dialog.selectedNameFilter().toStdString(), dialog.defaultSuffix().toStdString(),
                    dialog.nameFilters(), dialog.selectedFiles(),
                    dialog.acceptMode() == QFileDialog::AcceptSave});
    return answer;
  });
  // Copied before the first click overwrites the field; the check on seen[0] below needs the old
  // name.
  const std::string before = Engine().FOutputFile;

  answer = QString::fromStdString(dir.File("listings.xml"));
  config->Button3->click();
  EXPECT_EQ(Engine().FOutputFile, dir.File("listings.xml"));
  answer = std::nullopt;  // cancelled: nothing changes
  config->Button3->click();
  EXPECT_EQ(Engine().FOutputFile, dir.File("listings.xml"));

  answer = QStringLiteral("relative.txt");  // a full name, in the current (program) directory
  config->Button2->click();
  EXPECT_EQ(Engine().FLogFile, dir.File("relative.txt"));

  // The cancelled showing counts too: the XML dialog twice, then the log dialog. The assertion
  // ends the test before the indexing below could run past the end.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].name, "DLXML");
  EXPECT_EQ(seen[0].title, "Select Location to save listings");
  EXPECT_EQ(seen[0].filters, QStringList({"XML Files (*.xml)", "All Files (*)"}));
  EXPECT_EQ(seen[0].filter, "XML Files (*.xml)");
  EXPECT_EQ(seen[0].suffix, "xml");
  EXPECT_TRUE(seen[0].save);
  // Not preset from the engine's setting; the second showing offers the name chosen before.
  EXPECT_FALSE(seen[0].files.contains(QString::fromStdString(before)));
  EXPECT_TRUE(seen[1].files.contains(QString::fromStdString(dir.File("listings.xml"))));
  EXPECT_EQ(seen[2].name, "DLLog");
  EXPECT_EQ(seen[2].title, "Select Log File");
  EXPECT_EQ(seen[2].filters, QStringList({"Log Files (*.txt)", "All Files (*)"}));
  EXPECT_EQ(seen[2].filter, "Log Files (*.txt)");
  EXPECT_EQ(seen[2].suffix, "txt");
}

}  // namespace
}  // namespace quibrel
