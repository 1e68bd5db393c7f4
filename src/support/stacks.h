// TStack: a TLinkList used as a last-in, first-out stack whose top is the list's last item.
//
// It holds raw memory blocks (OwnsObjects stays false): items still on the stack when it is
// destroyed are released with free(); a popped item belongs to the caller. Like every list it
// is used from one thread and calls nothing that could re-enter it.
#pragma once

#include "support/linklists.h"

namespace quibrel {

class TStack : public TLinkList {
 public:
  virtual void Push(void* Item);
  virtual void* Pop();   // the top item, unfreed; none on an empty stack
  virtual void* Peek();  // the top item; none on an empty stack
  bool IsEmpty() const { return Count() == 0; }
};

}  // namespace quibrel
