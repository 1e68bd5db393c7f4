#include "support/chain_sort.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <utility>

namespace quibrel {

namespace {

// The smallest and the largest value of any range of a fixed array, in O(log n) per question.
class RangeMinMax {
 public:
  explicit RangeMinMax(const std::vector<int32_t>& values)
      : n_(values.size()), min_(2 * n_), max_(2 * n_) {
    for (size_t i = 0; i < n_; ++i) min_[n_ + i] = max_[n_ + i] = values[i];
    for (size_t i = n_ - 1; i > 0; --i) {
      min_[i] = std::min(min_[2 * i], min_[2 * i + 1]);
      max_[i] = std::max(max_[2 * i], max_[2 * i + 1]);
    }
  }

  // Both answer for the non-empty range [first, last).
  int32_t Min(int32_t first, int32_t last) const {
    return Fold(min_, first, last, INT32_MAX, [](int32_t a, int32_t b) { return std::min(a, b); });
  }
  int32_t Max(int32_t first, int32_t last) const {
    return Fold(max_, first, last, INT32_MIN, [](int32_t a, int32_t b) { return std::max(a, b); });
  }

 private:
  // Combines `result` with the values of [first, last) that the tree's nodes cover, bottom up.
  template <typename Pick>
  int32_t Fold(const std::vector<int32_t>& tree, int32_t first, int32_t last, int32_t result,
               Pick pick) const {
    for (size_t l = first + n_, r = last + n_; l < r; l >>= 1, r >>= 1) {
      if (l & 1) result = pick(result, tree[l++]);
      if (r & 1) result = pick(result, tree[--r]);
    }
    return result;
  }

  size_t n_;
  std::vector<int32_t> min_;
  std::vector<int32_t> max_;
};

}  // namespace

ChainSortPlan::ChainSortPlan(std::vector<void*> items, TListCompare compare, bool descending,
                             bool recordPartitions)
    : items_(std::move(items)) {
  const auto listCompare = [compare, descending](void* x, void* y) {
    const TCompareResult result = compare(x, y);
    if (!descending || result == crEqual) return result;
    return result == crLess ? crGreater : crLess;
  };
  const int32_t n = static_cast<int32_t>(items_.size());
  sortedIdx_.resize(n);
  std::iota(sortedIdx_.begin(), sortedIdx_.end(), 0);
  // Stable, so that within a rank the positions stay in list order, which the replay needs.
  std::stable_sort(sortedIdx_.begin(), sortedIdx_.end(), [&](int32_t x, int32_t y) {
    return listCompare(items_[x], items_[y]) == crLess;
  });
  rank_.assign(n, 0);
  bool ties = false;
  for (int32_t p = 1; p < n; ++p) {
    if (listCompare(items_[sortedIdx_[p - 1]], items_[sortedIdx_[p]]) == crEqual) {
      rank_[p] = rank_[p - 1];
      ties = true;
    } else {
      rank_[p] = rank_[p - 1] + 1;
    }
  }
  if (!ties && !recordPartitions) {
    // Without equal items every correct sort gives the same order.
    order_.reserve(n);
    for (int32_t index : sortedIdx_) order_.push_back(items_[index]);
    return;
  }
  Replay(recordPartitions);
}

void ChainSortPlan::Replay(bool recordPartitions) {
  const int32_t n = static_cast<int32_t>(items_.size());
  order_.assign(n, nullptr);
  if (n == 0) return;
  std::vector<int32_t> sortedPosOf(n);
  for (int32_t p = 0; p < n; ++p) sortedPosOf[sortedIdx_[p]] = p;
  const int32_t rankCount = rank_.back() + 1;
  std::vector<int32_t> runStart(rankCount);
  std::vector<int32_t> runEnd(rankCount);
  for (int32_t p = 0; p < n; ++p) {
    if (p == 0 || rank_[p] != rank_[p - 1]) runStart[rank_[p]] = p;
    runEnd[rank_[p]] = p + 1;
  }
  const RangeMinMax listPositions(sortedIdx_);

  // A chain still to sort: the set A[a, b) + A[c, j) of sorted positions, the first output
  // position it fills and whether the chain runs against list order.
  struct Frame {
    int32_t a, b, c, j, out;
    bool reversed;
  };
  std::vector<Frame> pending{{0, 0, 0, n, 0, false}};
  while (!pending.empty()) {
    const Frame f = pending.back();
    pending.pop_back();
    const int32_t size = (f.b - f.a) + (f.j - f.c);
    if (size == 0) continue;
    if (size == 1) {
      order_[f.out] = items_[sortedIdx_[f.a < f.b ? f.a : f.c]];
      continue;
    }
    // The pivot heads the chain: the set's earliest list position, or its latest when the chain
    // is reversed. The first part is one rank, so it is in list order.
    int32_t pivotIndex;
    if (!f.reversed) {
      pivotIndex = f.a < f.b ? sortedIdx_[f.a] : INT32_MAX;
      if (f.c < f.j) pivotIndex = std::min(pivotIndex, listPositions.Min(f.c, f.j));
    } else {
      pivotIndex = f.a < f.b ? sortedIdx_[f.b - 1] : INT32_MIN;
      if (f.c < f.j) pivotIndex = std::max(pivotIndex, listPositions.Max(f.c, f.j));
    }
    const int32_t pivotPos = sortedPosOf[pivotIndex];
    if (recordPartitions) partitions_.push_back({f.a, f.b, f.c, f.j, pivotPos, f.reversed});

    if (pivotPos >= f.a && pivotPos < f.b) {
      // The pivot has the set's lowest rank: nothing sorts before it.
      order_[f.out] = items_[pivotIndex];
      Frame after = f;
      if (f.reversed) {
        --after.b;
      } else {
        ++after.a;
      }
      ++after.out;
      after.reversed = !f.reversed;
      pending.push_back(after);
      continue;
    }
    // Before: the first part and the lower ranks of the second. After: the rest of the pivot's
    // rank, which the pivot leaves from its chain-order end, then the higher ranks.
    const int32_t pivotRank = rank_[pivotPos];
    const int32_t s = std::max(f.c, runStart[pivotRank]);
    const int32_t e = std::min(f.j, runEnd[pivotRank]);
    const Frame before{f.a, f.b, f.c, s, f.out, !f.reversed};
    const int32_t pivotOut = f.out + (f.b - f.a) + (s - f.c);
    order_[pivotOut] = items_[pivotIndex];
    const Frame after{
        f.reversed ? s : s + 1, f.reversed ? e - 1 : e, e, f.j, pivotOut + 1, !f.reversed};
    // The before chain is sorted first; keeping that order records partitions in the order
    // in which the quicksort makes them.
    pending.push_back(after);
    pending.push_back(before);
  }
}

std::optional<ChainSortPlan::Comparison> ChainSortPlan::LastComparison(
    TListCompare coarse, int64_t (*key)(void*)) const {
  if (partitions_.empty()) return std::nullopt;
  const int32_t n = static_cast<int32_t>(items_.size());
  // Items equal under coarse are contiguous in sorted order, since the sort order refines it.
  std::vector<int32_t> classStart(n);
  std::vector<int32_t> classEnd(n);
  for (int32_t p = 0; p < n; ++p) {
    const bool newClass =
        p == 0 || coarse(items_[sortedIdx_[p - 1]], items_[sortedIdx_[p]]) != crEqual;
    classStart[p] = newClass ? p : classStart[p - 1];
  }
  for (int32_t p = n - 1; p >= 0; --p) {
    classEnd[p] = (p == n - 1 || classStart[p + 1] != classStart[p]) ? p + 1 : classEnd[p + 1];
  }
  std::vector<int64_t> keys(n);
  for (int32_t p = 0; p < n; ++p) keys[p] = key(items_[sortedIdx_[p]]);
  // nextOther[p]: the first position after p whose key differs from p's.
  std::vector<int32_t> nextOther(n);
  for (int32_t p = n - 1; p >= 0; --p) {
    nextOther[p] = p == n - 1 ? n : (keys[p + 1] != keys[p] ? p + 1 : nextOther[p + 1]);
  }
  const auto anyOther = [&](int32_t first, int32_t last, int64_t value) {
    return first < last && (keys[first] != value || nextOther[first] < last);
  };

  for (auto it = partitions_.rbegin(); it != partitions_.rend(); ++it) {
    const Partition& part = *it;
    const int32_t lo = classStart[part.pivotPos];
    const int32_t hi = classEnd[part.pivotPos];
    const int64_t value = keys[part.pivotPos];
    const std::pair<int32_t, int32_t> ranges[2] = {
        {std::max(part.a, lo), std::min(part.b, hi)},
        {std::max(part.c, lo), std::min(part.j, hi)},
    };
    if (!anyOther(ranges[0].first, ranges[0].second, value) &&
        !anyOther(ranges[1].first, ranges[1].second, value)) {
      continue;
    }
    // The partition's last comparison of that kind is with the matching item nearest the
    // chain's end.
    int32_t best = -1;
    for (const auto& [first, last] : ranges) {
      for (int32_t p = first; p < last; ++p) {
        if (keys[p] == value) continue;
        if (best < 0 ||
            (part.reversed ? sortedIdx_[p] < sortedIdx_[best] : sortedIdx_[p] > sortedIdx_[best])) {
          best = p;
        }
      }
    }
    return Comparison{items_[sortedIdx_[part.pivotPos]], items_[sortedIdx_[best]]};
  }
  return std::nullopt;
}

}  // namespace quibrel
