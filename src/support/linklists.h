// TLinkList: a doubly linked list of untyped item pointers with a built-in cursor and 1-based
// positions. Base of every list of the listing model and of TStack.
//
// Almost every operation moves the cursor, and callers rely on where it ends: after a search
// they read Current() or CurrentIndex(); they walk with First() and Next() while CurrentIndex()
// is below Count(), because Next() raises at the end.
//
// Ownership: the list frees its items when they leave it (Delete, DeleteItem and Clear without
// KeepData, DeleteCurrent, the destructor): as objects through TObject's virtual destructor when
// OwnsObjects() is set, otherwise as raw memory blocks with free(). A null item is never freed.
// Items that are objects must be stored as TObject* converted to void*.
//
// Sort gives exactly the order of a quicksort on the chain that takes each chain's first node as
// pivot (so the order of equal items is fixed), but computes it in O(n log n) time without deep
// recursion (chain_sort.h). Its compare function must be a consistent order, as every compare
// function of the listing model is.
//
// Failures raise EListError. Not thread-safe; used from the GUI thread only; no operation calls
// back into code that could re-enter the list, apart from the compare and match functions.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/exceptions.h"
#include "platform/object.h"

namespace quibrel {

class ChainSortPlan;

enum TCompareResult : uint8_t { crLess = 0, crEqual = 1, crGreater = 2 };

// The order of Sort, Find and InsertSorted (A against B), and the match test of Locate.
using TListCompare = TCompareResult (*)(void* A, void* B);

class TLinkList : public TObject {
 public:
  TLinkList();
  ~TLinkList() override;
  TLinkList(const TLinkList&) = delete;
  TLinkList& operator=(const TLinkList&) = delete;

  void Add(void* Item);
  void InsertFirst(void* Item);
  void* Current() const;
  int32_t CurrentIndex() const { return CurPos; }
  void* First();
  void* Last();
  void* Next();
  void* Prev();
  void Sort(TListCompare CompareFunc, bool IsDescending);
  bool Locate(void* Key, TListCompare Match);

  virtual void Clear(bool KeepData = false);
  virtual void Delete(int32_t Index);
  virtual void DeleteItem(bool KeepData, int32_t Index);
  virtual void DeleteCurrent();
  virtual void* GotoItem(int32_t Index);
  virtual TCompareResult Find(void* Key);
  virtual void InsertSorted(void* Item);
  virtual void Exchange(int32_t Index1, int32_t Index2);

  int32_t Count() const { return FCount; }
  bool Sorted() const { return FSorted; }
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
  // The items from first to last; the cursor does not move.
  std::vector<void*> Items() const;

 protected:
  TCompareResult CompareItems(void* Key, void* Item) const;
  // Sort, handing the finished plan to Inspect (when set) after the list has taken its order,
  // for derived lists that must reproduce a side effect of the quicksort's comparisons.
  void SortChain(TListCompare CompareFunc, bool IsDescending,
                 const std::function<void(const ChainSortPlan&)>& Inspect);

 private:
  struct TListNode {
    TListNode* Prev;
    TListNode* Next;
    void* Data;
  };
  enum class InsertPlace { kBefore, kAfter };

  void InsertNode(void* Item, InsertPlace Place);
  void FreeItem(void* Item) const;
  void* StepNext();
  void* StepPrev();
  [[noreturn]] static void RaiseIndexError(int32_t Index);

  TListNode* FirstNode = nullptr;
  TListNode* LastNode = nullptr;
  TListNode* CurrentNode = nullptr;
  int32_t FCount = 0;
  int32_t CurPos = 0;
  bool FSorted = false;
  TListCompare Compare = nullptr;
  bool Descending = false;
  bool FOwnsObjects = false;
};

// The typed face of a list of objects of one record class, which it owns (OwnsObjects is set).
// It keeps the list's names (Add, InsertSorted, First, Next, Current) with the record type in
// place of void*, converting through TObject* as the untyped list requires. The adopting forms
// take a record that the caller owns: once it is in the list the list owns it, and when the list
// raises before that (a sorted insertion into a list sorted without an order) the record is
// freed on the way out.
template <std::derived_from<TObject> Item>
class TypedLinkList : public TLinkList {
 public:
  TypedLinkList() { SetOwnsObjects(true); }

  void Add(Item* Record) { TLinkList::Add(ToItem(Record)); }
  void Add(std::unique_ptr<Item> Record) {
    Add(Record.get());
    static_cast<void>(Record.release());  // the list owns it now
  }
  void InsertSorted(Item* Record) { TLinkList::InsertSorted(ToItem(Record)); }
  void InsertSorted(std::unique_ptr<Item> Record) {
    InsertSorted(Record.get());
    static_cast<void>(Record.release());  // the list owns it now
  }
  Item* First() { return FromItem(TLinkList::First()); }
  Item* Next() { return FromItem(TLinkList::Next()); }
  Item* Current() const { return FromItem(TLinkList::Current()); }

 protected:
  static void* ToItem(TObject* Record) { return static_cast<void*>(Record); }
  static Item* FromItem(void* Stored) { return static_cast<Item*>(static_cast<TObject*>(Stored)); }
};

}  // namespace quibrel
