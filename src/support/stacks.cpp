#include "support/stacks.h"

namespace quibrel {

void TStack::Push(void* Item) {
  Add(Item);
}

void* TStack::Pop() {
  void* top = Last();
  // On an empty stack Last leaves CurPos at 0, which GotoItem answers at once: nothing is
  // deleted and nothing raised.
  DeleteItem(true, CurrentIndex());
  return top;
}

void* TStack::Peek() {
  return Last();
}

}  // namespace quibrel
