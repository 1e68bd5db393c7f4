#include "support/linklists.h"

#include <cstdlib>
#include <string>

#include "support/chain_sort.h"

namespace quibrel {

TLinkList::TLinkList() = default;

TLinkList::~TLinkList() {
  // By now a derived list is gone, so this is the list's own Clear; no list overrides it.
  Clear(false);
}

void TLinkList::RaiseIndexError(int32_t Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TLinkList::FreeItem(void* Item) const {
  if (Item == nullptr) return;
  if (FOwnsObjects) {
    delete static_cast<TObject*>(Item);
  } else {
    std::free(Item);
  }
}

void TLinkList::InsertNode(void* Item, InsertPlace Place) {
  auto* node = new TListNode{nullptr, nullptr, Item};
  if (CurrentNode == nullptr) {
    // An empty list: the new node is the whole chain.
    FirstNode = LastNode = CurrentNode = node;
    FCount = 1;
    CurPos = 1;
  } else if (Place == InsertPlace::kAfter) {
    node->Prev = CurrentNode;
    node->Next = CurrentNode->Next;
    if (CurrentNode->Next != nullptr) {
      CurrentNode->Next->Prev = node;
    } else {
      LastNode = node;
    }
    CurrentNode->Next = node;
    CurrentNode = node;
    ++FCount;
    ++CurPos;
  } else {
    // The new node takes the cursor node's position, so CurPos stays.
    node->Next = CurrentNode;
    node->Prev = CurrentNode->Prev;
    if (CurrentNode->Prev != nullptr) {
      CurrentNode->Prev->Next = node;
    } else {
      FirstNode = node;
    }
    CurrentNode->Prev = node;
    CurrentNode = node;
    ++FCount;
  }
  FSorted = false;
}

void TLinkList::Add(void* Item) {
  Last();
  InsertNode(Item, InsertPlace::kAfter);
}

void TLinkList::InsertFirst(void* Item) {
  First();
  InsertNode(Item, InsertPlace::kBefore);
}

void* TLinkList::Current() const {
  return CurrentNode != nullptr ? CurrentNode->Data : nullptr;
}

void* TLinkList::First() {
  CurrentNode = FirstNode;
  CurPos = 1;
  return Current();
}

void* TLinkList::Last() {
  CurrentNode = LastNode;
  CurPos = FCount;
  return Current();
}

void* TLinkList::StepNext() {
  CurrentNode = CurrentNode->Next;
  ++CurPos;
  return CurrentNode->Data;
}

void* TLinkList::StepPrev() {
  CurrentNode = CurrentNode->Prev;
  --CurPos;
  return CurrentNode->Data;
}

void* TLinkList::Next() {
  if (CurrentNode == nullptr || CurrentNode->Next == nullptr) RaiseIndexError(FCount);
  return StepNext();
}

void* TLinkList::Prev() {
  if (CurrentNode == nullptr || CurrentNode->Prev == nullptr) RaiseIndexError(0);
  return StepPrev();
}

void* TLinkList::GotoItem(int32_t Index) {
  // An index equal to the cursor's answers at once, even on an empty list; the stack's pop of
  // an empty stack relies on this.
  if (Index == CurPos) return Current();
  if (Index < 1 || Index > FCount) RaiseIndexError(Index);
  // Walk from whichever of the first item, the last item and the cursor is nearest; ties go to
  // the cursor.
  const int32_t distance = Index > CurPos ? Index - CurPos : CurPos - Index;
  if (Index <= distance) {
    CurrentNode = FirstNode;
    CurPos = 1;
  } else if (distance > FCount - Index) {
    CurrentNode = LastNode;
    CurPos = FCount;
  }
  while (CurPos < Index) StepNext();
  while (CurPos > Index) StepPrev();
  return CurrentNode->Data;
}

void TLinkList::DeleteItem(bool KeepData, int32_t Index) {
  GotoItem(Index);
  TListNode* node = CurrentNode;
  if (node == nullptr) return;
  if (node->Prev != nullptr) {
    node->Prev->Next = node->Next;
  } else {
    FirstNode = node->Next;
  }
  if (node->Next != nullptr) {
    node->Next->Prev = node->Prev;
  } else {
    LastNode = node->Prev;
  }
  --FCount;
  if (node->Prev == nullptr) {
    // The first node went: the cursor moves to the new first node (none when the list is now
    // empty) and CurPos stays 1.
    CurrentNode = node->Next;
  } else {
    CurrentNode = node->Prev;
    --CurPos;
  }
  void* item = node->Data;
  delete node;
  if (!KeepData) FreeItem(item);
}

void TLinkList::Delete(int32_t Index) {
  DeleteItem(false, Index);
}

void TLinkList::DeleteCurrent() {
  DeleteItem(false, CurrentIndex());
}

void TLinkList::Clear(bool KeepData) {
  TListNode* node = FirstNode;
  FirstNode = LastNode = CurrentNode = nullptr;
  FCount = 0;
  CurPos = 0;
  while (node != nullptr) {
    TListNode* next = node->Next;
    if (!KeepData) FreeItem(node->Data);
    delete node;
    node = next;
  }
}

void TLinkList::Exchange(int32_t Index1, int32_t Index2) {
  // Without nodes there is nothing to swap, whatever the cursor's position says.
  if (FCount == 0) RaiseIndexError(Index1);
  GotoItem(Index1);
  TListNode* first = CurrentNode;
  GotoItem(Index2);
  void* item = first->Data;
  first->Data = CurrentNode->Data;
  CurrentNode->Data = item;
}

TCompareResult TLinkList::CompareItems(void* Key, void* Item) const {
  if (Compare == nullptr) throw EListError("List is unsorted");
  const TCompareResult result = Compare(Key, Item);
  if (!Descending || result == crEqual) return result;
  return result == crLess ? crGreater : crLess;
}

void TLinkList::Sort(TListCompare CompareFunc, bool IsDescending) {
  SortChain(CompareFunc, IsDescending, nullptr);
}

void TLinkList::SortChain(TListCompare CompareFunc, bool IsDescending,
                          const std::function<void(const ChainSortPlan&)>& Inspect) {
  if (FCount > 0) {
    // The plan calls the compare function; until it is finished the list is untouched, so a
    // failing comparison leaves it as it was.
    const ChainSortPlan plan(Items(), CompareFunc, IsDescending, static_cast<bool>(Inspect));
    const std::vector<void*>& order = plan.Order();
    TListNode* node = FirstNode;
    for (void* item : order) {
      node->Data = item;
      node = node->Next;
    }
    CurrentNode = FirstNode;
    CurPos = 1;
    FSorted = true;
    Compare = CompareFunc;
    Descending = IsDescending;
    if (Inspect) Inspect(plan);
    return;
  }
  FSorted = true;
  Compare = CompareFunc;
  Descending = IsDescending;
}

TCompareResult TLinkList::Find(void* Key) {
  if (!FSorted) throw EListError("Cannot Binary Search Unsorted List");
  if (FCount == 0) return crLess;
  GotoItem(1);
  const TCompareResult atFirst = CompareItems(Key, CurrentNode->Data);
  if (atFirst == crEqual) return crEqual;
  GotoItem(FCount);
  const TCompareResult atLast = CompareItems(Key, CurrentNode->Data);
  if (atLast == crEqual) return crEqual;
  if (atFirst == crLess) {
    GotoItem(1);
    return crLess;
  }
  if (atLast == crGreater) return crGreater;
  TCompareResult result = atLast;
  int32_t lo = 1;
  int32_t hi = FCount;
  while (result != crEqual && lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    GotoItem(mid);
    result = CompareItems(Key, CurrentNode->Data);
    if (result == crLess) {
      hi = mid - 1;
    } else if (result == crGreater) {
      lo = mid + 1;
    }
  }
  return result;
}

void TLinkList::InsertSorted(void* Item) {
  const bool wasSorted = FSorted;
  if (FCount == 0) {
    InsertFirst(Item);
  } else if (wasSorted) {
    const TCompareResult place = Find(Item);
    InsertNode(Item, place == crGreater ? InsertPlace::kAfter : InsertPlace::kBefore);
  } else {
    InsertNode(Item, InsertPlace::kBefore);
  }
  FSorted = wasSorted;
}

bool TLinkList::Locate(void* Key, TListCompare Match) {
  First();
  if (CurrentNode == nullptr) return false;
  while (true) {
    if (Match(Key, CurrentNode->Data) == crEqual) return true;
    if (CurrentNode->Next == nullptr) return false;
    StepNext();
  }
}

std::vector<void*> TLinkList::Items() const {
  std::vector<void*> items;
  items.reserve(static_cast<size_t>(FCount));
  for (TListNode* node = FirstNode; node != nullptr; node = node->Next) items.push_back(node->Data);
  return items;
}

}  // namespace quibrel
