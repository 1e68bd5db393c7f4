/*
 * Keeps each tag in its own heap block: Push allocates it, Pop copies the tag out and frees it,
 * and Top and Parent only read, moving the list's cursor.
 */
#include <cstdlib>

#include "xmltv/UXMLTV.h"

namespace quibrel {

void TTagStack::Push(TXMLTVTag Tag) {
  // A raw block, because the stack releases whatever it still holds with free().
  auto* cell = static_cast<TXMLTVTag*>(std::malloc(sizeof(TXMLTVTag)));
  if (cell == nullptr) throw EOutOfMemory("Out of memory");
  *cell = Tag;
  try {
    cells_.Push(cell);
  } catch (...) {
    // The stack did not take the block, so nothing else would free it.
    std::free(cell);
    throw;
  }
}

TXMLTVTag TTagStack::Pop() {
  auto* cell = static_cast<TXMLTVTag*>(cells_.Pop());
  if (cell == nullptr) return ttNone;
  const TXMLTVTag tag = *cell;
  std::free(cell);
  return tag;
}

TXMLTVTag TTagStack::Top() {
  auto* cell = static_cast<TXMLTVTag*>(cells_.Peek());
  return cell == nullptr ? ttNone : *cell;
}

TXMLTVTag TTagStack::Parent() {
  // With tv, programme and title, Prev steps from title to programme; with only tv and programme
  // the answer is ttNone, not tv.
  if (cells_.Count() <= 2) return ttNone;
  cells_.Last();
  return *static_cast<TXMLTVTag*>(cells_.Prev());
}

}  // namespace quibrel
