// The linked list's cursor rules, failures, ownership and searches.
#include "support/linklists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace quibrel {
namespace {

struct Item : TObject {
  // The counter belongs to the test and is written in the destructor, so it must outlive the item.
  Item(int k, int* destroyedCount) : key(k), destroyed(destroyedCount) {}
  ~Item() override { ++*destroyed; }
  int key;
  int* destroyed;
};

// A void* may only be cast back to the pointer type it was made from, so the way in and the way
// out both go through TObject*.
void* AsItem(Item* item) {
  return static_cast<TObject*>(item);
}
Item* ItemOf(void* item) {
  return static_cast<Item*>(static_cast<TObject*>(item));
}
// Null gives 0, which lets a test write "no item" as a key; items whose key is checked this way
// need a key other than 0.
int KeyOf(void* item) {
  return item == nullptr ? 0 : ItemOf(item)->key;
}

TCompareResult CompareKeys(void* a, void* b) {
  const int x = ItemOf(a)->key;
  const int y = ItemOf(b)->key;
  return x < y ? crLess : (x == y ? crEqual : crGreater);
}

// Catches EListError alone. An exception of another type passes through and fails the test.
std::string ListErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EListError& error) {
    return error.Message();
  }
  return "no error";
}

class LinkListTest : public ::testing::Test {
 protected:
  // With ownership on, the list destroys items as TObject, which runs ~Item and makes the counter
  // move.
  LinkListTest() { list.SetOwnsObjects(true); }

  // Each Add moves the cursor to the new item, so after Fill the cursor is on the last key given.
  void Fill(std::initializer_list<int> keys) {
    for (int key : keys) list.Add(New(key));
  }
  // The caller must hand the new item to the list or delete it.
  void* New(int key) { return AsItem(new Item(key, &destroyed)); }
  std::vector<int> Keys() const {
    std::vector<int> keys;
    for (void* item : list.Items()) keys.push_back(KeyOf(item));
    return keys;
  }

  int destroyed = 0;  // declared before the list, so it outlives the list's items
  TLinkList list;
};

TEST_F(LinkListTest, WalkVisitsEachItemOnceAndStepsRaiseAtTheEnds) {
  Fill({1, 2, 3});
  // First sets the index to 1, and the loop stops once the index equals the count, because Next on
  // the last item raises.
  std::vector<int> visited{KeyOf(list.First())};
  while (list.CurrentIndex() < list.Count()) visited.push_back(KeyOf(list.Next()));
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
  // The index in the message differs by direction: Next on item 3 names 3, where it stands, while
  // Prev on item 1 names 0, where it would go. Neither failed step moves the cursor.
  EXPECT_EQ(ListErrorOf([&] { list.Next(); }), "List index out of bounds (3)");
  EXPECT_EQ(list.CurrentIndex(), 3);
  EXPECT_EQ(KeyOf(list.Prev()), 2);
  list.First();
  EXPECT_EQ(ListErrorOf([&] { list.Prev(); }), "List index out of bounds (0)");
  EXPECT_EQ(list.CurrentIndex(), 1);
  EXPECT_EQ(KeyOf(list.Current()), 1);
}

TEST_F(LinkListTest, EmptyListAnswersOnlyTheCursorsOwnIndex) {
  EXPECT_EQ(list.CurrentIndex(), 0);
  EXPECT_EQ(list.Current(), nullptr);
  // An index equal to the cursor's is accepted without a range check, even with no item there.
  // Exchange has no such exception and refuses 0.
  EXPECT_EQ(list.GotoItem(0), nullptr);
  EXPECT_EQ(ListErrorOf([&] { list.GotoItem(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ListErrorOf([&] { list.Delete(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ListErrorOf([&] { list.Exchange(0, 0); }), "List index out of bounds (0)");
  // With both indexes out of range, the first one is reported.
  EXPECT_EQ(ListErrorOf([&] { list.Exchange(2, 3); }), "List index out of bounds (2)");
  EXPECT_EQ(ListErrorOf([&] { list.Next(); }), "List index out of bounds (0)");
  EXPECT_EQ(ListErrorOf([&] { list.Prev(); }), "List index out of bounds (0)");

  // First sets the index to 1 even without an item, so from here on 1 is the accepted index and 0
  // raises. Last sets the index to the count, which brings it back to 0.
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.CurrentIndex(), 1);
  EXPECT_EQ(list.GotoItem(1), nullptr);
  EXPECT_EQ(ListErrorOf([&] { list.GotoItem(0); }), "List index out of bounds (0)");
  list.DeleteCurrent();  // the index equals the cursor's: nothing to delete, nothing raised
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(list.CurrentIndex(), 0);
}

TEST_F(LinkListTest, GotoItemReachesEveryIndexAndABadOneLeavesTheCursor) {
  // Each key equals its position, so the key returned proves that the walk ended on the right
  // node.
  Fill({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Jumps in all directions, so each of the three starting points is taken.
  for (int index : {7, 8, 2, 1, 10, 9, 3, 6, 5, 4, 1, 10}) {
    EXPECT_EQ(KeyOf(list.GotoItem(index)), index);
    EXPECT_EQ(list.CurrentIndex(), index);
  }
  for (int bad : {11, 0, -1}) {
    EXPECT_EQ(ListErrorOf([&] { list.GotoItem(bad); }),
              "List index out of bounds (" + std::to_string(bad) + ")");
    EXPECT_EQ(list.CurrentIndex(), 10);
  }
}

TEST_F(LinkListTest, InsertionsPlaceTheCursorOnTheNewItem) {
  list.Add(New(2));
  EXPECT_EQ(list.CurrentIndex(), 1);
  list.Add(New(3));
  EXPECT_EQ(list.CurrentIndex(), 2);
  list.InsertFirst(New(1));
  EXPECT_EQ(list.CurrentIndex(), 1);
  EXPECT_EQ(KeyOf(list.Current()), 1);
  EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(KeyOf(list.Last()), 3);
  EXPECT_EQ(KeyOf(list.Prev()), 2);  // the back links were kept too

  // The sort sets the flag that the next insertion must clear. Putting 0 in front of 1, 2, 3 keeps
  // the keys in order, yet Sorted turns false: plain insertions drop the flag without comparing.
  list.Sort(CompareKeys, false);
  list.InsertFirst(New(0));
  EXPECT_FALSE(list.Sorted());
  list.Sort(CompareKeys, false);
  list.Add(New(9));
  EXPECT_FALSE(list.Sorted());
  EXPECT_EQ(ListErrorOf([&] { list.Find(list.Current()); }), "Cannot Binary Search Unsorted List");
}

TEST_F(LinkListTest, DeletionMovesTheCursorBackOrToTheNewFirstItem) {
  struct Case {
    int index;
    std::vector<int> left;
    int currentKey;  // 0: no cursor item
    int currentIndex;
  };
  // Deleting index 2 or 3 moves the cursor to the item before it. Index 1 has none before it, so
  // the cursor takes the new first item, key 2, and stays at index 1.
  const Case cases[] = {
      {1, {2, 3}, 2, 1},
      {2, {1, 3}, 1, 1},
      {3, {1, 2}, 2, 2},
  };
  for (const Case& c : cases) {
    list.Clear();
    Fill({1, 2, 3});
    // Clear has just destroyed the items of the previous round, so the count restarts here.
    destroyed = 0;
    list.Delete(c.index);
    EXPECT_EQ(Keys(), c.left) << "index " << c.index;
    EXPECT_EQ(KeyOf(list.Current()), c.currentKey) << "index " << c.index;
    EXPECT_EQ(list.CurrentIndex(), c.currentIndex) << "index " << c.index;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(KeyOf(list.Last()), c.left.back());  // the last node was kept right
    EXPECT_EQ(KeyOf(list.First()), c.left.front());
  }

  list.Clear();
  Fill({1});
  list.DeleteCurrent();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Current(), nullptr);
  // Removing the only item leaves index 1 with no item, the same state that First gives on an
  // empty list. The next Add must still arrive at index 1, not 2.
  EXPECT_EQ(list.CurrentIndex(), 1);
  list.Add(New(5));
  EXPECT_EQ(list.CurrentIndex(), 1);
  EXPECT_EQ(Keys(), (std::vector<int>{5}));

  EXPECT_EQ(ListErrorOf([&] { list.Delete(2); }), "List index out of bounds (2)");
  EXPECT_EQ(Keys(), (std::vector<int>{5}));
}

TEST_F(LinkListTest, OwnershipDecidesWhatLeavingTheListDoes) {
  Fill({1, 2, 3, 4});
  list.Add(nullptr);  // a null item is never freed
  void* kept = list.GotoItem(2);
  // The flag true takes the item out without destroying it, so it passes to the caller, who
  // deletes it below. The cursor moves back to item 1.
  list.DeleteItem(true, 2);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(KeyOf(kept), 2);
  delete static_cast<TObject*>(kept);
  EXPECT_EQ(destroyed, 1);

  list.DeleteCurrent();  // on 1
  EXPECT_EQ(destroyed, 2);
  // Copied before Clear(true), since the list then forgets the items without freeing them. The
  // copy holds 3, 4 and the null item; once they are added again, Clear destroys two objects and
  // the count goes from 2 to 4.
  std::vector<void*> rest = list.Items();
  list.Clear(true);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.CurrentIndex(), 0);
  for (void* item : rest) list.Add(item);
  list.Clear();
  EXPECT_EQ(destroyed, 4);

  // A list that does not own objects releases raw blocks with free(); the sanitizer checks the
  // pairing with malloc.
  TLinkList blocks;
  for (int i = 0; i < 3; ++i) blocks.Add(std::malloc(1));
  // Frees the middle block; the other two are released when the list goes out of scope.
  blocks.Delete(2);
}

TEST_F(LinkListTest, ExchangeSwapsItemsAndEndsOnTheSecondIndex) {
  Fill({1, 2, 3});
  list.Sort(CompareKeys, false);
  list.Exchange(2, 1);
  EXPECT_EQ(Keys(), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(KeyOf(list.Current()), 2);
  EXPECT_EQ(list.CurrentIndex(), 1);
  // The flag tells that an order was installed, not that the items still follow it: it stays true
  // with 2, 1, 3 in the list.
  EXPECT_TRUE(list.Sorted());

  list.Exchange(3, 3);
  EXPECT_EQ(Keys(), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(list.CurrentIndex(), 3);

  // The cursor goes to the first index before the second is checked, so the failure leaves it on
  // 2. In the next call the first index already fails, and the cursor does not move.
  EXPECT_EQ(ListErrorOf([&] { list.Exchange(2, 5); }), "List index out of bounds (5)");
  EXPECT_EQ(list.CurrentIndex(), 2);
  EXPECT_EQ(ListErrorOf([&] { list.Exchange(0, 1); }), "List index out of bounds (0)");
  EXPECT_EQ(list.CurrentIndex(), 2);
  EXPECT_EQ(Keys(), (std::vector<int>{2, 1, 3}));
}

TEST_F(LinkListTest, SortingTheEmptyListInstallsTheOrderAndClearKeepsIt) {
  list.Sort(CompareKeys, false);
  EXPECT_TRUE(list.Sorted());
  EXPECT_EQ(list.CurrentIndex(), 0);
  for (int key : {30, 10, 20}) list.InsertSorted(New(key));
  EXPECT_EQ(Keys(), (std::vector<int>{10, 20, 30}));
  EXPECT_TRUE(list.Sorted());

  // Clear keeps the compare function as well as the flag, so sorted insertion works again without
  // another Sort.
  list.Clear();
  EXPECT_TRUE(list.Sorted());
  for (int key : {2, 3, 1}) list.InsertSorted(New(key));
  EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3}));
}

TEST_F(LinkListTest, FindBisectsAndLeavesTheCursorOnTheLastItemCompared) {
  struct Case {
    int key;
    TCompareResult result;
    int index;
  };
  Fill({10, 20, 30, 40});
  list.Sort(CompareKeys, false);
  // The result compares the key with the item under the cursor: 25 is less than 30 at index 3, and
  // 15 is greater than 10 at index 1.
  const Case ascending[] = {{10, crEqual, 1}, {40, crEqual, 4}, {20, crEqual, 2},
                            {30, crEqual, 3}, {5, crLess, 1},   {45, crGreater, 4},
                            {25, crLess, 3},  {35, crLess, 4},  {15, crGreater, 1}};
  for (const Case& c : ascending) {
    Item key(c.key, &destroyed);
    EXPECT_EQ(list.Find(AsItem(&key)), c.result) << c.key;
    EXPECT_EQ(list.CurrentIndex(), c.index) << c.key;
  }
  list.Sort(CompareKeys, true);
  // In a descending list the result follows list order, not key size: crLess means that the key
  // belongs in front of the cursor item. So 25 gives crLess at index 3, which holds 20.
  const Case descending[] = {{25, crLess, 3}, {45, crLess, 1}, {5, crGreater, 4}, {40, crEqual, 1}};
  for (const Case& c : descending) {
    Item key(c.key, &destroyed);
    EXPECT_EQ(list.Find(AsItem(&key)), c.result) << c.key;
    EXPECT_EQ(list.CurrentIndex(), c.index) << c.key;
  }
  destroyed = 0;  // the stack keys

  TLinkList empty;
  Item key(1, &destroyed);
  EXPECT_EQ(ListErrorOf([&] { empty.Find(AsItem(&key)); }), "Cannot Binary Search Unsorted List");
  // Sorting the empty list is enough to allow Find, which then answers crLess without comparing
  // and leaves the index at 0.
  empty.Sort(CompareKeys, false);
  EXPECT_EQ(empty.Find(AsItem(&key)), crLess);
  EXPECT_EQ(empty.CurrentIndex(), 0);
}

TEST_F(LinkListTest, InsertSortedPutsAnEqualItemInFrontOfTheOneFindSettledOn) {
  struct Case {
    std::vector<int> keys;
    bool descending;
    int inserted;
    int expectedIndex;  // where the new item lands
  };
  // Compared by thousands, so that keys such as 5001 and 5002 are equal but can be told apart.
  const Case cases[] = {
      {{1000, 2000, 4000, 5000}, false, 3000, 3},
      {{5000, 4000, 2000, 1000}, true, 3000, 3},
      {{5001, 5002, 5003}, false, 5009, 1},                    // the first item is equal
      {{1000, 5001, 5002}, false, 5009, 3},                    // the last item is equal
      {{1000, 5001, 5002, 9000}, false, 5009, 2},              // the bisection meets 5001
      {{1000, 5001, 5002, 5003, 5004, 9000}, false, 5009, 3},  // ... and here 5002
      {{1000}, false, 500, 1},
      {{1000}, false, 2500, 2},
  };
  // Integer division drops the last three digits, so 5001 and 5009 both compare as 5.
  const TListCompare byThousands = [](void* a, void* b) {
    const int x = ItemOf(a)->key / 1000;
    const int y = ItemOf(b)->key / 1000;
    return x < y ? crLess : (x == y ? crEqual : crGreater);
  };
  for (const Case& c : cases) {
    list.Clear();
    // Clear keeps the order of the previous case, so this case's direction must be installed
    // before the first insertion.
    list.Sort(byThousands, c.descending);
    // Equal keys end up in another order among themselves, which Find cannot tell apart.
    for (int key : c.keys) list.InsertSorted(New(key));
    // On crLess or crEqual the new item goes in front of the item Find stopped on, on crGreater
    // behind it. With 1000 alone in the list, 500 compares as 0 against 1 and lands at index 1,
    // while 2500 compares as 2 and lands at index 2.
    list.InsertSorted(New(c.inserted));
    EXPECT_EQ(list.CurrentIndex(), c.expectedIndex) << c.inserted;
    EXPECT_EQ(KeyOf(list.Current()), c.inserted);
    EXPECT_EQ(Keys()[c.expectedIndex - 1], c.inserted);
    EXPECT_TRUE(list.Sorted());
  }

  // Unsorted: in front of the cursor item, wherever the cursor is.
  list.Clear();
  // Fill uses Add, which clears the sorted flag that Clear had kept; without that the insertion
  // below would search for its place.
  Fill({1, 2, 3});
  list.GotoItem(2);
  list.InsertSorted(New(9));
  EXPECT_EQ(Keys(), (std::vector<int>{1, 9, 2, 3}));
  EXPECT_EQ(list.CurrentIndex(), 2);
  EXPECT_FALSE(list.Sorted());
}

TEST_F(LinkListTest, SortedWithoutACompareFunctionRaisesListIsUnsorted) {
  list.Sort(nullptr, false);
  list.InsertSorted(New(1));  // no comparison on an empty list
  // The key lives on the stack, so the refused insertion must not leave it in the list, which
  // would delete it later.
  Item key(2, &destroyed);
  EXPECT_EQ(ListErrorOf([&] { list.InsertSorted(AsItem(&key)); }), "List is unsorted");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.CurrentIndex(), 1);
}

TEST_F(LinkListTest, LocateTestsEachItemOnceFromTheFront) {
  // Static, so that the lambda can count without capturing anything. It is set to 0 before each
  // count that is checked.
  static int calls;
  const TListCompare match = [](void* key, void* item) {
    ++calls;
    return CompareKeys(key, item);
  };
  Item key(0, &destroyed);
  calls = 0;
  // With no items the match function is not called, and the index ends at 1, as after First.
  EXPECT_FALSE(list.Locate(AsItem(&key), match));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(list.CurrentIndex(), 1);

  // Key 2 occurs at indexes 2 and 4, and the search stops at the first. The search for 7 then
  // makes four calls although the cursor was on 2, so it starts again from the front; failing, it
  // stays on the last item.
  Fill({1, 2, 3, 2});
  key.key = 2;
  EXPECT_TRUE(list.Locate(AsItem(&key), match));
  EXPECT_EQ(list.CurrentIndex(), 2);
  calls = 0;
  key.key = 7;
  EXPECT_FALSE(list.Locate(AsItem(&key), match));
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(list.CurrentIndex(), 4);
  EXPECT_EQ(KeyOf(list.Current()), 2);
  destroyed = 0;
}

}  // namespace
}  // namespace quibrel
