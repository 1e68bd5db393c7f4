/*
 * Checks the conversions between text and integers: TryStrToInt reports a bad text as an empty
 * optional, StrToInt raises for it and StrToIntDef returns a fallback. The table fixes the
 * accepted syntax, and the later tests check how the other functions report a failure and how
 * numbers are written.
 */
#include "platform/int_conv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/exceptions.h"

namespace quibrel {
namespace {

// An expected value of nullopt means that the text must be refused.
struct ConversionCase {
  const char* text;
  std::optional<int32_t> expected;
};

TEST(IntConvTest, TryStrToIntFollowsTheIntegerRule) {
  // Leading spaces are allowed, but not a tab or anything after the digits. A hexadecimal number
  // may fill all 32 bits and is then taken as a signed pattern, so $FFFFFFFF is -1, while
  // $100000000 needs a 33rd bit and is refused. Leading zeros do not count towards that limit.
  const ConversionCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"   7", 7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$10", 16},
      {"x1f", 31},
      {"X1F", 31},
      {"0x10", 16},
      {"0XaB", 171},
      {"-$10", -16},
      {"+0x10", 16},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", std::numeric_limits<int32_t>::min()},
      {"$FFFFFFFF", -1},
      {"$000000001", 1},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"- 1", std::nullopt},
      {"\t1", std::nullopt},
      {"1 ", std::nullopt},
      {"45\r", std::nullopt},
      {"12a", std::nullopt},
      {"$1G", std::nullopt},
      {"0x-1", std::nullopt},
      {"1.5", std::nullopt},
      {"true", std::nullopt},
  };
  for (const ConversionCase& c : cases) {
    EXPECT_EQ(TryStrToInt(c.text), c.expected) << "text: \"" << c.text << "\"";
  }
}

TEST(IntConvTest, StrToIntRaisesAndStrToIntDefFallsBack) {
  EXPECT_EQ(StrToInt("0x10"), 16);
  EXPECT_EQ(StrToIntDef("12", 5), 12);
  EXPECT_EQ(StrToIntDef("12 ", 5), 5);
  try {
    StrToInt("4x2");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    // The message quotes the refused text.
    EXPECT_STREQ(e.what(), "'4x2' is not a valid integer value");
    EXPECT_STREQ(e.ClassName(), "EConvertError");
  }
}

TEST(IntConvTest, IntToStrWritesPlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-3), "-3");
  // The smallest 64-bit value has no positive counterpart, so negating it before writing the
  // digits would overflow.
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

}  // namespace
}  // namespace quibrel
