// The stack: last in, first out, on the list's last item.
#include "support/stacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace quibrel {
namespace {

void* Block(char value) {
  auto* block = static_cast<char*>(std::malloc(1));
  *block = value;
  return block;
}
char ValueOf(void* block) {
  return block == nullptr ? '-' : *static_cast<char*>(block);
}

TEST(StackTest, PopsInReverseOrderAndHandsTheItemsOver) {
  TStack stack;
  EXPECT_TRUE(stack.IsEmpty());
  for (char value : {'a', 'b', 'c'}) stack.Push(Block(value));
  EXPECT_EQ(ValueOf(stack.Peek()), 'c');
  EXPECT_EQ(stack.Count(), 3);
  EXPECT_EQ(stack.CurrentIndex(), 3);

  std::string popped;
  for (int i = 0; i < 4; ++i) {
    void* item = stack.Pop();  // unfreed: the caller's now
    popped += ValueOf(item);
    std::free(item);
    if (i == 1) {
      EXPECT_EQ(ValueOf(stack.Current()), 'a');  // the new top
      EXPECT_EQ(stack.CurrentIndex(), 1);
    }
  }
  EXPECT_EQ(popped, "cba-");
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(stack.Peek(), nullptr);
  EXPECT_EQ(stack.Pop(), nullptr);
}

TEST(StackTest, PoppingTheOnlyItemLeavesPositionOneForTheNextPush) {
  TStack stack;
  stack.Push(Block('a'));
  std::free(stack.Pop());
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_EQ(stack.Current(), nullptr);
  EXPECT_EQ(stack.CurrentIndex(), 1);
  stack.Push(Block('b'));
  EXPECT_EQ(stack.CurrentIndex(), 1);
  // Items still on the stack are released with free() when it goes; the sanitizer checks it.
  stack.Push(Block('c'));
}

}  // namespace
}  // namespace quibrel
