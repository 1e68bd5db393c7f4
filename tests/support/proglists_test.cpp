// The listing model's comparisons and its four lists.
#include "support/proglists.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/system_time.h"

namespace quibrel {
namespace {

using testing::SystemTimeOf;

TProgram* Programme(int channel, int startHour, int stopHour, const char* title = "") {
  auto* programme = new TProgram;
  programme->ChannelNumber = channel;
  programme->Start = SystemTimeOf(2005, 6, 1, startHour, 0);
  programme->Stop = SystemTimeOf(2005, 6, 1, stopHour, 0);
  programme->Title = title;
  return programme;
}

TChannel* Channel(int number, const char* name = "") {
  auto* channel = new TChannel;
  channel->Number = number;
  channel->Name = name;
  return channel;
}

void* AsItem(TObject* record) {
  return record;
}

std::vector<int> Numbers(const TChanList& list) {
  std::vector<int> numbers;
  for (void* item : list.Items())
    numbers.push_back(static_cast<TChannel*>(static_cast<TObject*>(item))->Number);
  return numbers;
}

std::string Titles(const TProgList& list) {
  std::string titles;
  for (void* item : list.Items())
    titles += static_cast<TProgram*>(static_cast<TObject*>(item))->Title;
  return titles;
}

TEST(CompareSystemTimeTest, ComparesDateAndTimeButNotMillisecondsOrWeekday) {
  TSystemTime a = SystemTimeOf(2005, 3, 27, 1, 59);
  TSystemTime b = a;
  b.Milliseconds = 999;
  b.DayOfWeek = 3;
  EXPECT_EQ(CompareSystemTime(a, b), crEqual);
  EXPECT_EQ(CompareSystemTime(SystemTimeOf(2005, 1, 1, 0, 0), SystemTimeOf(2004, 12, 31, 23, 59)),
            crGreater);
  b.Second = 1;
  EXPECT_EQ(CompareSystemTime(a, b), crLess);
  EXPECT_EQ(CompareSystemTime(SystemTimeOf(2005, 2, 1, 0, 0), SystemTimeOf(2005, 1, 31, 23, 59)),
            crGreater);
}

TEST(CompareProgrammesTest, LettersPickTheKeysInTurn) {
  TChanList channels(false);
  for (int number : {30, 10, 20}) channels.Add(Channel(number));  // positions 1, 2, 3
  SortChannels = &channels;
  struct Case {
    const char* order;
    int channelA, startA, stopA;
    int channelB, startB, stopB;
    TCompareResult expected;
  };
  const Case cases[] = {
      {"CAO", 10, 9, 10, 20, 8, 9, crLess},      // channel position 2 before 3
      {"CAO", 10, 9, 10, 30, 8, 9, crGreater},   // 30 is first in the list
      {"CAO", 10, 8, 10, 10, 8, 9, crGreater},   // same channel, same start: stop decides
      {"OAC", 30, 8, 10, 10, 9, 10, crLess},     // same stop: start decides
      {"OAC", 20, 8, 10, 30, 8, 10, crGreater},  // then the channel
      {"CA", 10, 9, 10, 20, 8, 9, crEqual},      // two letters compare nothing
      {"CAOX", 10, 9, 10, 20, 8, 9, crEqual},    // nor do four
      {"cao", 10, 9, 10, 20, 8, 9, crEqual},     // lower case compares nothing
      {"CxO", 10, 9, 10, 10, 8, 9, crGreater},   // channel, then stop
      {"xxx", 10, 9, 10, 20, 8, 9, crEqual},
      {"CAO", 99, 9, 10, 20, 8, 9, crGreater},  // 99 is not listed: the last position, 3 ...
      {"CAO", 99, 8, 10, 20, 9, 10, crLess},    // ... equal to 20's, so start decides
      {"CAO", 98, 9, 10, 99, 9, 10, crEqual},   // two unlisted channels
      {"CAO", 99, 9, 10, 99, 8, 9, crGreater},  // the same unlisted channel
  };
  for (const Case& c : cases) {
    SortOrder = c.order;
    TProgram a;
    a.ChannelNumber = c.channelA;
    a.Start = SystemTimeOf(2005, 6, 1, c.startA, 0);
    a.Stop = SystemTimeOf(2005, 6, 1, c.stopA, 0);
    TProgram b;
    b.ChannelNumber = c.channelB;
    b.Start = SystemTimeOf(2005, 6, 1, c.startB, 0);
    b.Stop = SystemTimeOf(2005, 6, 1, c.stopB, 0);
    EXPECT_EQ(CompareProgrammes(AsItem(&a), AsItem(&b)), c.expected)
        << c.order << " " << c.channelA << "/" << c.channelB;
  }
  // A channel comparison searches the list and leaves it on the second programme's channel.
  SortOrder = "CAO";
  TProgram a;
  a.ChannelNumber = 30;
  TProgram b;
  b.ChannelNumber = 10;
  CompareProgrammes(AsItem(&a), AsItem(&b));
  EXPECT_EQ(channels.CurrentIndex(), 2);
  SortChannels = nullptr;
}

TEST(ProgListTest, SortsByChannelPositionThenTimesInEitherDirection) {
  TChanList channels(false);
  for (int number : {7, 3}) channels.Add(Channel(number));
  TProgList programmes;
  programmes.Add(Programme(3, 9, 10, "a"));
  programmes.Add(Programme(7, 10, 11, "b"));
  programmes.Add(Programme(5, 8, 9, "c"));  // not listed: with the last channel, 3
  programmes.Add(Programme(7, 9, 10, "d"));
  programmes.Add(Programme(3, 7, 8, "e"));

  programmes.Sort("CAO", false, &channels);
  EXPECT_EQ(Titles(programmes), "dbeca");
  EXPECT_TRUE(programmes.Sorted());
  EXPECT_EQ(programmes.First()->Title, "d");
  programmes.Sort("CAO", true, &channels);
  EXPECT_EQ(Titles(programmes), "acebd");
  programmes.Sort("AOC", false, &channels);
  EXPECT_EQ(Titles(programmes), "ecdab");
  // Every pair equal: the quicksort's pivots alternate between the two ends.
  programmes.Sort("cao", false, &channels);
  EXPECT_EQ(Titles(programmes), "ebcad");

  programmes.Add(Programme(3, 1, 2, "f"));
  EXPECT_FALSE(programmes.Sorted());
  EXPECT_EQ(SortOrder, "cao");
}

TEST(ProgListTest, AProgrammeOwnsItsCast) {
  TProgList programmes;
  TProgram* programme = Programme(1, 1, 2);
  programme->Cast = std::make_unique<TCastList>();
  for (const char* name : {"Ann", "Bob"}) {
    auto* member = new TCastMember;
    member->Name = name;
    programme->Cast->Add(member);
  }
  programmes.Add(programme);
  EXPECT_EQ(programmes.First()->Cast->First()->Name, "Ann");
  EXPECT_EQ(programmes.Current()->Cast->Next()->Name, "Bob");
  // The list destroys the programme and the programme its cast; the leak check sees to it.
}

TEST(ChanListTest, FindByNumberBisectsASortedList) {
  TChanList channels(true);
  EXPECT_TRUE(channels.Sorted());
  EXPECT_EQ(channels.FindByNumber(5), crLess);  // empty
  for (int number : {9, 1, 5}) channels.InsertSorted(Channel(number));
  EXPECT_EQ(Numbers(channels), (std::vector<int>{1, 5, 9}));
  EXPECT_EQ(channels.FindByNumber(5), crEqual);
  EXPECT_EQ(channels.Current()->Number, 5);
  EXPECT_EQ(channels.FindByNumber(4), crGreater);
  EXPECT_EQ(channels.Current()->Number, 1);
  EXPECT_EQ(channels.FindByNumber(10), crGreater);
  EXPECT_EQ(channels.Current()->Number, 9);

  TChanList unsorted(false);
  unsorted.Add(Channel(4));
  try {
    unsorted.FindByNumber(4);
    ADD_FAILURE() << "no exception";
  } catch (const EListError& error) {
    EXPECT_EQ(error.Message(), "Cannot Binary Search Unsorted List");
  }
}

// The adopting forms take the record over once it is in the list; a record the list refused is
// freed on the way out (the leak checker would report it otherwise).
TEST(ChanListTest, AdoptingFormsOwnWhatTheyAddAndFreeWhatTheListRefuses) {
  TChanList sorted(true);
  for (int number : {9, 1}) sorted.InsertSorted(std::unique_ptr<TChannel>(Channel(number)));
  sorted.Add(std::unique_ptr<TChannel>(Channel(3)));
  EXPECT_EQ(Numbers(sorted), (std::vector<int>{1, 9, 3}));

  TChanList refusing(false);
  refusing.Sort(nullptr, false);  // sorted without an order: a sorted insertion raises
  refusing.InsertSorted(std::unique_ptr<TChannel>(Channel(4)));  // no comparison when empty
  try {
    refusing.InsertSorted(std::unique_ptr<TChannel>(Channel(5)));
    ADD_FAILURE() << "no exception";
  } catch (const EListError& error) {
    EXPECT_EQ(error.Message(), "List is unsorted");
  }
  EXPECT_EQ(Numbers(refusing), (std::vector<int>{4}));
}

TEST(ChanListTest, LinearSearchesFindTheFirstMatchInListOrder) {
  TChanList channels(false);
  EXPECT_EQ(channels.NumberOfName("BBC1"), -1);
  EXPECT_FALSE(channels.LocateByNumber(1));
  channels.Add(Channel(8, "bbc1"));
  channels.Add(Channel(4, "BBC1"));
  channels.Add(Channel(6, "BBC1"));
  channels.Add(Channel(4, "ITV"));
  EXPECT_EQ(channels.NumberOfName("BBC1"), 4);
  EXPECT_EQ(channels.CurrentIndex(), 2);
  EXPECT_EQ(channels.NumberOfName("bbc1"), 8);
  EXPECT_EQ(channels.NumberOfName("Bbc1"), -1);
  EXPECT_EQ(channels.CurrentIndex(), 4);
  EXPECT_TRUE(channels.LocateByNumber(4));
  EXPECT_EQ(channels.Current()->Name, "BBC1");
  EXPECT_FALSE(channels.LocateByNumber(5));
  EXPECT_EQ(channels.CurrentIndex(), 4);
}

TEST(ChanListTest, TakeCurrentFromMovesTheChannelWithoutDestroyingIt) {
  TChanList all(true);
  for (int number : {1, 4, 7}) all.InsertSorted(Channel(number, "x"));
  TChanList selected(false);

  // Into an unsorted list: appended, in the order of moving.
  for (int number : {7, 1}) {
    ASSERT_EQ(all.FindByNumber(number), crEqual);
    TChannel* moved = all.Current();
    selected.TakeCurrentFrom(&all);
    EXPECT_EQ(selected.Current(), moved);
    EXPECT_EQ(selected.CurrentIndex(), selected.Count());
  }
  EXPECT_EQ(Numbers(selected), (std::vector<int>{7, 1}));
  EXPECT_EQ(Numbers(all), (std::vector<int>{4}));
  EXPECT_FALSE(selected.Sorted());

  // Into a sorted list: at its place, in front of a channel of the same number.
  TChannel* twin = Channel(4, "twin");
  selected.Add(twin);
  selected.Last();
  all.TakeCurrentFrom(&selected);
  EXPECT_EQ(all.Current(), twin);
  EXPECT_EQ(all.Items().front(), AsItem(twin));
  all.TakeCurrentFrom(&selected);  // selected's cursor moved back to channel 1
  EXPECT_EQ(Numbers(all), (std::vector<int>{1, 4, 4}));
  EXPECT_EQ(all.Items()[1], AsItem(twin));
  EXPECT_EQ(Numbers(selected), (std::vector<int>{7}));
  EXPECT_TRUE(all.Sorted());

  // A source without a cursor channel hands nothing over.
  TChanList empty(false);
  all.TakeCurrentFrom(&empty);
  EXPECT_EQ(all.Count(), 3);
}

TEST(ChanListTest, OverriddenOperationsBehaveAsTheListsOwn) {
  TChanList channels(false);
  for (int number : {1, 2, 3}) channels.Add(Channel(number));
  TLinkList& base = channels;
  base.Exchange(3, 1);
  EXPECT_EQ(Numbers(channels), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(channels.CurrentIndex(), 1);
  base.DeleteCurrent();
  EXPECT_EQ(Numbers(channels), (std::vector<int>{2, 1}));
  EXPECT_EQ(channels.CurrentIndex(), 1);
}

TEST(CatListTest, TranslateMatchesNamesRegardlessOfAsciiCase) {
  TCatList categories;
  EXPECT_EQ(categories.Translate("Film"), "Film");  // empty
  categories.AddMapping("News", "News / Current affairs");
  categories.AddMapping("film", "Movie");
  categories.AddMapping("Caf\xe9", "Cafe");
  categories.AddMapping("Sport", "Sports");
  categories.AddMapping("Sports", "Sports event");
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"FILM", "Movie"},   {"news", "News / Current affairs"},
      {"Sport", "Sports"}, {"SPORTS", "Sports event"},
      {"CAF\xe9", "Cafe"}, {"Caf\xc9", "Caf\xc9"},  // other bytes only match themselves
      {"Drama", "Drama"},  {"Spor", "Spor"},
  };
  for (const Case& c : cases) EXPECT_EQ(categories.Translate(c.name), c.expected) << c.name;
}

TEST(CatListTest, CategoryNamesCompareCaseInsensitivelyWithThePrefixFirst) {
  struct Case {
    const char* a;
    const char* b;
    TCompareResult expected;
  };
  const Case cases[] =
      {
          {"abc", "ABC", crEqual}, {"ab", "abc", crLess}, {"abc", "AB", crGreater},
          {"", "", crEqual},       {"Z", "\xe9", crLess}, {"a_", "AZ", crGreater},
          {"[", "a", crGreater},  // '[' follows 'Z', so it follows every letter
      };
  for (const Case& c : cases) {
    TCategory a;
    a.Name = c.a;
    TCategory b;
    b.Name = c.b;
    EXPECT_EQ(CompareCategoryNames(AsItem(&a), AsItem(&b)), c.expected) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace quibrel
