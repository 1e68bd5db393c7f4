// The configuration window's "Channels" page: the boxes kept in step with the engine's lists.
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/config_window_fixture.h"

namespace quibrel {
namespace {

using testing::ConfigWindowTest;
using testing::kChannelsHeader;
using Texts = std::vector<std::string>;
using Numbers = std::vector<int32_t>;

class ChannelsPageTest : public ConfigWindowTest {
 protected:
  // Known channels whose order by number differs from their order by name.
  void CreateWith(const std::string& selection,
                  const std::string& channels = "1 Zeta\n2 alpha\n3 Mike\n4 Bravo\n5 Echo\n") {
    dir.Write("channels.txt", kChannelsHeader + channels);
    dir.Write("userchannels.txt", selection);
    Create();
    Show();
  }
  Numbers Known() { return NumbersOf(Engine().FAllChannels.get()); }
  Numbers Chosen() { return NumbersOf(Engine().FUserChannels.get()); }
};

TEST_F(ChannelsPageTest, BoxesShowTheListsTheAvailableOneInTheBoxTextOrder) {
  CreateWith("3\n1\n");
  // Qt's list sort compares the texts case-sensitively: capitals first.
  EXPECT_EQ(Rows(config->AllChans), (Texts{"Bravo", "Echo", "alpha"}));
  EXPECT_EQ(Rows(config->SelChans), (Texts{"Mike", "Zeta"}));
  EXPECT_EQ(Known(), (Numbers{2, 4, 5}));
  EXPECT_EQ(Chosen(), (Numbers{3, 1}));
}

TEST_F(ChannelsPageTest, AddAppendsTheMarkedChannelsInBoxOrderAndRemovePutsThemBack) {
  CreateWith("");
  ASSERT_EQ(Rows(config->AllChans), (Texts{"Bravo", "Echo", "Mike", "Zeta", "alpha"}));
  Select(config->AllChans, {0, 2, 3});
  config->add->click();
  EXPECT_EQ(Rows(config->SelChans), (Texts{"Bravo", "Mike", "Zeta"}));
  EXPECT_EQ(Chosen(), (Numbers{4, 3, 1}));
  EXPECT_EQ(Rows(config->AllChans), (Texts{"Echo", "alpha"}));
  EXPECT_EQ(Known(), (Numbers{2, 5}));

  // Back to its place by number in the list and by text in the box.
  Select(config->SelChans, {1});
  config->rem->click();
  EXPECT_EQ(Rows(config->SelChans), (Texts{"Bravo", "Zeta"}));
  EXPECT_EQ(Chosen(), (Numbers{4, 1}));
  EXPECT_EQ(Rows(config->AllChans), (Texts{"Echo", "Mike", "alpha"}));
  EXPECT_EQ(Known(), (Numbers{2, 3, 5}));

  // Nothing marked: nothing moves.
  config->AllChans->clearSelection();
  config->add->click();
  EXPECT_EQ(Chosen(), (Numbers{4, 1}));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ChannelsPageTest, UpAndDownMoveTheMarkedChannelsAsABlock) {
  struct Case {
    std::vector<int> marked;
    char button;
    Numbers order;
    Texts markedAfter;
  };
  // Selection A (3, "Mike"), B (4, "Bravo"), C (5, "Echo").
  const Case cases[] = {
      {{1, 2}, '^', {4, 5, 3}, {"Bravo", "Echo"}},
      {{0}, '^', {3, 4, 5}, {"Mike"}},  // the first row marked: nothing moves
      {{2}, 'v', {3, 4, 5}, {"Echo"}},  // the last row marked: nothing moves
      {{0, 1}, 'v', {5, 3, 4}, {"Mike", "Bravo"}},
      {{0, 2}, 'v', {3, 4, 5}, {"Mike", "Echo"}},
      {{1}, 'v', {3, 5, 4}, {"Bravo"}},
      {{}, '^', {3, 4, 5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.marked) + c.button);
    config.reset();
    window.reset();
    CreateWith("3\n4\n5\n");
    Select(config->SelChans, c.marked);
    (c.button == '^' ? config->up : config->down)->click();
    EXPECT_EQ(Chosen(), c.order);
    // Box row i is list position i + 1.
    Texts names;
    for (const int32_t number : c.order) {
      names.push_back(number == 3 ? "Mike" : number == 4 ? "Bravo" : "Echo");
    }
    EXPECT_EQ(Rows(config->SelChans), names);
    EXPECT_EQ(SelectedRows(config->SelChans), c.markedAfter);
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ChannelsPageTest, UpAndDownOnAnEmptySelectionDoNothing) {
  CreateWith("");
  config->up->click();
  config->down->click();
  EXPECT_EQ(config->SelChans->count(), 0);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ChannelsPageTest, TwoChannelsOfOneNameMoveTheFirstOfThatNameInListOrder) {
  CreateWith("", "10 Same\n20 Same\n30 Other\n");
  ASSERT_EQ(Rows(config->AllChans), (Texts{"Other", "Same", "Same"}));
  Select(config->AllChans, {1, 2});
  config->add->click();
  EXPECT_EQ(Chosen(), (Numbers{10, 20}));

  // From a selection of Same (10), Other (30), Same (20), removing the last row moves 10, so box
  // and list differ in order until the window is shown again.
  config.reset();
  window.reset();
  CreateWith("10\n30\n20\n", "10 Same\n20 Same\n30 Other\n");
  Select(config->SelChans, {2});
  config->rem->click();
  EXPECT_EQ(Rows(config->SelChans), (Texts{"Same", "Other"}));
  EXPECT_EQ(Chosen(), (Numbers{30, 20}));
  EXPECT_EQ(Known(), (Numbers{10}));
  Reshow();
  EXPECT_EQ(Rows(config->SelChans), (Texts{"Other", "Same"}));
}

TEST_F(ChannelsPageTest, AFailedMoveIsReportedAndLoggedAndMovesNoOtherChannel) {
  CreateWith("3\n4\n");
  // The lists change behind the window, so a box row names a channel the list lacks.
  Engine().FAllChannels->First()->Name = "Renamed";  // was "Zeta" (1)
  ASSERT_EQ(Rows(config->AllChans), (Texts{"Echo", "Zeta", "alpha"}));
  Select(config->AllChans, {1});
  config->add->click();
  EXPECT_EQ(BoxTexts(), Texts{"Error adding channel"});
  EXPECT_EQ(Known(), (Numbers{1, 2, 5}));
  EXPECT_EQ(Chosen(), (Numbers{3, 4}));
  EXPECT_NE(LogText().find("Error EListError: "), std::string::npos) << LogText();

  boxes.Clear();
  Engine().FUserChannels->First();
  Engine().FUserChannels->DeleteCurrent();  // the box still shows two rows
  Select(config->SelChans, {1});
  config->up->click();
  EXPECT_EQ(BoxTexts(), Texts{"Error moving channel"});
  EXPECT_NE(LogText().find("Error EListError: List index out of bounds"), std::string::npos)
      << LogText();

  boxes.Clear();
  ASSERT_EQ(Rows(config->SelChans), (Texts{"Bravo", "Mike"}));
  Select(config->SelChans, {1});  // "Mike" has left the list
  config->rem->click();
  EXPECT_EQ(BoxTexts(), Texts{"Error deleting channel"});
}

TEST_F(ChannelsPageTest, MovedChannelsAreTheSelectionSavedWhenTheEngineIsFreed) {
  CreateWith("5\n");
  Select(config->AllChans, {2});  // "Zeta" (1)
  config->add->click();
  Select(config->SelChans, {1});
  config->up->click();
  FreeEngine();
  EXPECT_EQ(dir.Read("userchannels.txt"), "1\n5\n");
}

}  // namespace
}  // namespace quibrel
