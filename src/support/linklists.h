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
// Failures raise EListError. Not thread-safe; used from the GUI thread only.
#pragma once

#include <cstdint>

#include "platform/exceptions.h"
#include "platform/object.h"

namespace quibrel {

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

 protected:
  TCompareResult CompareItems(void* Key, void* Item) const;

 private:
  struct TListNode {
    TListNode* Prev;
    TListNode* Next;
    void* Data;
  };
  enum class TInsertPlace { Before, After };

  void InsertNode(void* Item, TInsertPlace Place);
  void FreeItem(void* Item) const;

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

}  // namespace quibrel
