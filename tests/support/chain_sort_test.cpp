// The list's sort order, equal items included, checked against a plain chain quicksort; and its
// cost on input that is in order, reversed or made of equal runs.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/linklists.h"
#include "support/proglists.h"

namespace quibrel {
namespace {

// The quicksort that defines the order: the first node is the pivot; every other node, in chain
// order, goes to the front of "before" (it sorts before the pivot) or of "after" (all others);
// "before" is sorted, then "after", and the result is before, pivot, after. Its comparisons come
// in the same order as the definition's, so side effects of the compare function match too.
std::vector<void*> ReferenceSort(const std::vector<void*>& chain, TListCompare compare,
                                 bool descending) {
  if (chain.size() < 2) return chain;
  void* pivot = chain[0];
  std::deque<void*> before;
  std::deque<void*> after;
  for (size_t i = 1; i < chain.size(); ++i) {
    const TCompareResult r = compare(pivot, chain[i]);
    const bool goesBefore = descending ? r == crLess : r == crGreater;
    (goesBefore ? before : after).push_front(chain[i]);
  }
  std::vector<void*> result = ReferenceSort({before.begin(), before.end()}, compare, descending);
  result.push_back(pivot);
  const std::vector<void*> rest = ReferenceSort({after.begin(), after.end()}, compare, descending);
  result.insert(result.end(), rest.begin(), rest.end());
  return result;
}

struct Keyed : TObject {
  Keyed(int k, char t) : key(k), tag(t) {}
  int key;
  char tag;
};

Keyed* KeyedOf(void* item) {
  return static_cast<Keyed*>(static_cast<TObject*>(item));
}

int64_t gComparisons = 0;
TCompareResult CompareKeys(void* a, void* b) {
  ++gComparisons;
  return CompareInt(KeyedOf(a)->key, KeyedOf(b)->key);
}

// An owning list of items with the given keys, in this order.
std::unique_ptr<TLinkList> ListOf(const std::vector<int>& keys) {
  auto list = std::make_unique<TLinkList>();
  list->SetOwnsObjects(true);
  for (size_t i = 0; i < keys.size(); ++i) {
    list->Add(static_cast<TObject*>(new Keyed(keys[i], static_cast<char>('a' + i % 26))));
  }
  return list;
}

// Sorts a list of the keys with the list's sort and with the reference; both orders must be the
// same item for item.
void ExpectSameOrderAsReference(const std::vector<int>& keys, bool descending) {
  auto list = ListOf(keys);
  const std::vector<void*> expected = ReferenceSort(list->Items(), CompareKeys, descending);
  list->Sort(CompareKeys, descending);
  ASSERT_EQ(list->Items(), expected) << keys.size() << " keys, descending " << descending;
}

TEST(ChainSortTest, EqualKeysComeOutInTheQuicksortsOrder) {
  struct Case {
    std::string input;  // key digit and tag letter per item
    bool descending;
    std::string expected;
  };
  const Case cases[] = {
      {"2a 1b 2c 3d 2e", false, "1b 2a 2e 2c 3d"},
      {"2a 1b 2c 3d 2e", true, "3d 2a 2e 2c 1b"},
      {"1a 1b 1c", false, "1a 1c 1b"},
      {"1a 1b 1c", true, "1a 1c 1b"},
      {"1a 1b 1c 1d", false, "1a 1d 1b 1c"},
      {"3a 1b 2c", false, "1b 2c 3a"},
      {"5a", true, "5a"},
  };
  for (const Case& c : cases) {
    TLinkList list;
    list.SetOwnsObjects(true);
    for (size_t i = 0; i < c.input.size(); i += 3) {
      list.Add(static_cast<TObject*>(new Keyed(c.input[i] - '0', c.input[i + 1])));
    }
    list.Last();
    list.Sort(CompareKeys, c.descending);
    std::string order;
    for (void* item : list.Items()) {
      if (!order.empty()) order += ' ';
      order += std::to_string(KeyedOf(item)->key) + KeyedOf(item)->tag;
    }
    EXPECT_EQ(order, c.expected) << c.input << (c.descending ? " descending" : "");
    EXPECT_EQ(list.CurrentIndex(), 1);
    EXPECT_EQ(list.Current(), list.Items().front());
    EXPECT_TRUE(list.Sorted());
  }
}

TEST(ChainSortTest, MatchesTheChainQuicksortOnRandomInput) {
  std::mt19937 random(20050327);
  for (int size : {2, 3, 4, 5, 8, 13, 40, 200, 1000}) {
    for (int keyRange : {1, 2, 3, 10, size * 4}) {
      for (int round = 0; round < (size < 200 ? 12 : 3); ++round) {
        std::vector<int> keys(size);
        for (int& key : keys) key = static_cast<int>(random() % keyRange);
        ExpectSameOrderAsReference(keys, false);
        ExpectSameOrderAsReference(keys, true);
      }
    }
  }
}

TEST(ChainSortTest, MatchesTheChainQuicksortOnOrderedAndRunInput) {
  const int n = 1200;
  std::vector<std::vector<int>> inputs(6, std::vector<int>(n));
  for (int i = 0; i < n; ++i) {
    inputs[0][i] = i;                      // in order
    inputs[1][i] = n - i;                  // reversed
    inputs[2][i] = 7;                      // all equal
    inputs[3][i] = i / 50;                 // long runs of equal keys, in order
    inputs[4][i] = (n - i) / 3;            // short runs, reversed
    inputs[5][i] = i < n / 2 ? i : n - i;  // up, then down, with ties between the halves
  }
  for (const auto& keys : inputs) {
    ExpectSameOrderAsReference(keys, false);
    ExpectSameOrderAsReference(keys, true);
  }
}

TEST(ChainSortTest, LargeInputCostsAboutNLogNComparisons) {
  const int n = 50000;
  const double bound = 2.0 * n * std::log2(n);
  std::vector<std::vector<int>> inputs(5, std::vector<int>(n));
  for (int i = 0; i < n; ++i) {
    inputs[0][i] = i;
    inputs[1][i] = n - i;
    inputs[2][i] = 0;
    inputs[3][i] = i / 1000;
    inputs[4][i] = (i * 7919) % 1000;
  }
  for (size_t which = 0; which < inputs.size(); ++which) {
    for (bool descending : {false, true}) {
      auto list = ListOf(inputs[which]);
      const std::vector<void*> before = list->Items();
      gComparisons = 0;
      list->Sort(CompareKeys, descending);
      EXPECT_LT(gComparisons, bound) << "input " << which;
      const std::vector<void*> after = list->Items();
      for (size_t i = 1; i < after.size(); ++i) {
        const TCompareResult r = CompareKeys(after[i - 1], after[i]);
        ASSERT_NE(r, descending ? crLess : crGreater) << "input " << which << " at " << i;
      }
      if (which == 2) {
        // All equal: the pivots alternate between the chain's two ends.
        for (int i = 0; i < n; ++i) {
          const int from = i % 2 == 0 ? i / 2 : n - 1 - i / 2;
          ASSERT_EQ(after[i], before[from]) << "position " << i;
        }
      }
    }
  }
}

TEST(ChainSortTest, AFailingComparisonLeavesTheListAsItWas) {
  static int callsLeft;
  const TListCompare failing = [](void* a, void* b) {
    if (--callsLeft == 0) throw std::runtime_error("compare failed");
    return CompareKeys(a, b);
  };
  auto list = ListOf({5, 3, 9, 1, 7, 3});
  list->GotoItem(4);
  const std::vector<void*> before = list->Items();
  callsLeft = 6;
  EXPECT_THROW(list->Sort(failing, false), std::runtime_error);
  EXPECT_EQ(list->Items(), before);
  EXPECT_FALSE(list->Sorted());
  EXPECT_EQ(list->CurrentIndex(), 4);
}

// Programmes sorted by their order letters, with the channel list's cursor left where the last
// channel comparison of the quicksort leaves it.
TEST(ChainSortTest, ProgrammeSortMatchesTheQuicksortAndItsChannelCursor) {
  std::mt19937 random(20051030);
  const std::string orders[] = {"CAO", "ACO", "OAC", "AOC", "OCA",  "CxO", "COC",
                                "xCx", "AAC", "cao", "CA",  "CAOX", "xxC", "COA"};
  const std::vector<std::vector<int>> channelLists = {{3, 1, 4, 2}, {3, 1, 3, 2}, {}, {1}};
  for (int size : {2, 3, 6, 30, 150}) {
    for (const std::string& order : orders) {
      for (const auto& numbers : channelLists) {
        for (bool descending : {false, true}) {
          TChanList channels(false);
          for (int number : numbers) {
            auto* channel = new TChannel;
            channel->Number = number;
            channels.Add(channel);
          }
          TProgList programmes;
          for (int i = 0; i < size; ++i) {
            auto* programme = new TProgram;
            programme->ChannelNumber = static_cast<int>(random() % 6);  // 0 and 5: not listed
            programme->Start.Hour = static_cast<uint16_t>(random() % 3);
            programme->Stop.Hour = static_cast<uint16_t>(random() % 3);
            programme->Stop.Minute = static_cast<uint16_t>(random() % 2);
            programmes.Add(programme);
          }
          const auto placeCursor = [&] {
            if (channels.Count() == 0) {
              channels.Clear();
            } else {
              channels.GotoItem(channels.Count() > 1 ? 2 : 1);
            }
          };
          placeCursor();
          SortOrder = order;
          SortChannels = &channels;
          const std::vector<void*> expected =
              ReferenceSort(programmes.Items(), CompareProgrammes, descending);
          const int32_t expectedCursor = channels.CurrentIndex();
          placeCursor();

          programmes.Sort(order, descending, &channels);
          ASSERT_EQ(programmes.Items(), expected)
              << order << " descending " << descending << " size " << size;
          ASSERT_EQ(channels.CurrentIndex(), expectedCursor)
              << order << " descending " << descending << " size " << size;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quibrel
