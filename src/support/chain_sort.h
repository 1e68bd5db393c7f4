// ChainSortPlan: the order in which TLinkList's chain quicksort leaves a list, found in
// O(n log n) time, with no recursion and without the quicksort's quadratic cost on input that is
// in order, reversed or made of runs of equal items.
//
// The quicksort takes a chain's first node as pivot and moves every other node, in chain order,
// to the front of a "before" chain (it sorts before the pivot) or an "after" chain (all others,
// equal items included), sorts both and joins before, pivot, after. Because moving to the front
// reverses, every chain it ever sorts holds the items of some set in list order at even depths
// and in reverse list order at odd ones; so its pivot is the set's item that came first (or last)
// in the list. And every such set is a run of the items sorted by key (plus what is left of the
// run's lowest key). The plan therefore sorts once with a stable merge sort, ranks the items and
// replays the partitions on ranks, answering "which item of this run came first / last" with a
// range-minimum tree. The compare function is called only by the merge sort and the ranking.
//
// The compare function must be a consistent order (a total preorder whose crLess and crGreater
// mirror each other); for such an order the result is exactly the quicksort's, equal items
// included. The plan owns copies of the item pointers, never the items. Not re-entrant into the
// list being sorted.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/linklists.h"

namespace quibrel {

class ChainSortPlan {
 public:
  // Items in list order. With recordPartitions the partitions are kept for LastComparison.
  ChainSortPlan(std::vector<void*> items, TListCompare compare, bool descending,
                bool recordPartitions);

  // The items in sorted order.
  const std::vector<void*>& Order() const { return order_; }

  struct Comparison {
    void* pivot;  // first operand of the compare function
    void* item;   // second operand
  };
  // The last call compare(pivot, item) that the quicksort makes between two items that compare
  // equal under coarse and differ in key; none when it makes no such call. The sort order must
  // refine coarse (items equal under the sort order are equal under coarse). Needs
  // recordPartitions.
  std::optional<Comparison> LastComparison(TListCompare coarse, int64_t (*key)(void*)) const;

 private:
  // One partition: the set A[a, b) + A[c, j) of sortedIdx_ positions (the first part all of one
  // rank, the second part of higher ranks), its pivot's position and the chain's direction.
  struct Partition {
    int32_t a, b, c, j;
    int32_t pivotPos;
    bool reversed;
  };

  void Replay(bool recordPartitions);

  std::vector<void*> items_;
  std::vector<int32_t> sortedIdx_;  // list positions (0-based) in stable sorted order
  std::vector<int32_t> rank_;       // rank of each position of sortedIdx_
  std::vector<void*> order_;
  std::vector<Partition> partitions_;  // in the quicksort's order of work
};

}  // namespace quibrel
