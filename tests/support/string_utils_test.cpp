// String search from a 1-based position and range copy.
#include "support/StringUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/exceptions.h"

namespace quibrel {
namespace {

TEST(StringUtilsTest, PosFromFindsTheFirstWholeOccurrenceAtOrAfterStart) {
  struct Case {
    const char* text;
    const char* pattern;
    int32_t start;
    int32_t expected;
  };
  // Positions count bytes from 1. In catcat a start of 3 skips the match at 2 and finds the one at
  // 5, while 6 leaves too little text. For aaab the attempt at 1 fails on its third byte, and the
  // search must resume at 2, not after the bytes already compared.
  const Case cases[] = {
      {"cat", "t", 1, 3},       {"catcat", "at", 3, 5}, {"catcat", "at", 6, -1},
      {"catcat", "at", 2, 2},   {"ca", "at", 1, -1},    {"cat", "c", 4, -1},
      {"", "c", 1, -1},         {"CAT", "a", 1, -1},    {"aaab", "aab", 1, 2},
      {"a\xe9z", "\xe9", 1, 2}, {"abc", "abcd", 1, -1}, {"abc", "abc", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PosFrom(c.text, c.pattern, c.start), c.expected)
        << c.text << " / " << c.pattern << " from " << c.start;
  }
  EXPECT_EQ(PosFirst("cat", "t"), 3);
  EXPECT_EQ(PosFirst("CAT", "a"), -1);
}

TEST(StringUtilsTest, PosFromRaisesForAStartBelowOne) {
  for (int32_t start : {0, -1}) {
    // The start is checked even for an empty text, which with a valid start would answer -1.
    for (const char* text : {"", "cat"}) {
      try {
        PosFrom(text, "c", start);
        ADD_FAILURE() << "no exception for " << start;
      } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Cannot start string search from " + std::to_string(start));
        // The handler would also take a derived class, so the name pins the exact one.
        EXPECT_STREQ(error.ClassName(), "Exception");
      }
    }
  }
}

TEST(StringUtilsTest, CopyRangeTakesBothEnds) {
  EXPECT_EQ(CopyRange("parrot", 2, 4), "arr");
  EXPECT_EQ(CopyRange("cat", 2, 2), "a");
  EXPECT_EQ(CopyRange("cat", 1, 3), "cat");
  // An end before the start gives an empty text, not an error.
  EXPECT_EQ(CopyRange("cat", 3, 2), "");
  EXPECT_EQ(CopyRange("", 2, 0), "");
}

}  // namespace
}  // namespace quibrel
