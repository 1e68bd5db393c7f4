/*
 * Pushes tags onto a TTagStack and checks what it answers at each depth. Top and Parent only look,
 * while Pop removes the tag it answers. When there is no tag to give, the answer is ttNone and not
 * an exception, so callers can ask without testing IsEmpty first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "xmltv/UXMLTV.h"

namespace quibrel {
namespace {

TEST(TagStackTest, PopsInReverseOrderAndAnswersNoneWhenEmpty) {
  TTagStack stack;
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(stack.Top(), ttNone);
  EXPECT_EQ(stack.Pop(), ttNone);

  for (TXMLTVTag tag : {ttTV, ttProgramme, ttRating, ttValue}) stack.Push(tag);
  EXPECT_EQ(stack.Count(), 4);
  EXPECT_EQ(stack.Top(), ttValue);
  // The count is taken again because Top must not have removed anything.
  EXPECT_EQ(stack.Count(), 4);
  EXPECT_EQ(stack.Pop(), ttValue);
  EXPECT_EQ(stack.Pop(), ttRating);
  EXPECT_EQ(stack.Top(), ttProgramme);
  EXPECT_EQ(stack.Pop(), ttProgramme);
  EXPECT_EQ(stack.Pop(), ttTV);
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(stack.Pop(), ttNone);
}

// Parent is the tag below the top only from three tags upwards.
TEST(TagStackTest, ParentTable) {
  struct Case {
    std::vector<TXMLTVTag> pushed;
    TXMLTVTag parent;
  };
  const Case cases[] = {
      {{}, ttNone},
      {{ttTV}, ttNone},
      {{ttTV, ttProgramme}, ttNone},
      {{ttTV, ttProgramme, ttTitle}, ttProgramme},
      {{ttTV, ttChannel, ttDisplayName}, ttChannel},
      {{ttTV, ttProgramme, ttCredits, ttActor}, ttCredits},
  };
  for (const Case& c : cases) {
    // The trace shows the number of tags pushed, which tells the rows apart except for the two
    // with three tags.
    SCOPED_TRACE(c.pushed.size());
    TTagStack stack;
    for (TXMLTVTag tag : c.pushed) stack.Push(tag);
    EXPECT_EQ(stack.Parent(), c.parent);
    // Parent has to look below the top, so count and top are checked afterwards to show that the
    // stack is unchanged.
    EXPECT_EQ(stack.Count(), static_cast<int32_t>(c.pushed.size()));
    EXPECT_EQ(stack.Top(), c.pushed.empty() ? ttNone : c.pushed.back());
  }
}

// Tags left on the stack are released with it (the leak checker watches this).
TEST(TagStackTest, ReleasesTagsStillOnTheStack) {
  TTagStack stack;
  stack.Push(ttTV);
  stack.Push(ttChannel);
  EXPECT_EQ(stack.Count(), 2);
}

}  // namespace
}  // namespace quibrel
