#include "platform/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/exceptions.h"

namespace quibrel {
namespace {

using NumberAndRest = std::pair<int32_t, std::string>;

// The loop of the channel files: until the end, a number and the rest of its line.
std::vector<NumberAndRest> ReadNumberedLines(const std::string& text) {
  TextReader reader(text);
  std::vector<NumberAndRest> lines;
  while (!reader.Eof()) {
    // The number is read in a statement of its own because the evaluation order of function
    // arguments is unspecified. For "12\n7\n " the last space keeps Eof false, so a third pass
    // adds {0, ""}.
    const int32_t number = reader.ReadInteger();
    lines.emplace_back(number, reader.ReadLine());
  }
  return lines;
}

TEST(TextReaderTest, NumberThenRestOfLine) {
  struct Case {
    const char* text;
    std::vector<NumberAndRest> expected;
  };
  const Case cases[] = {
      {"5 Film4\n", {{5, " Film4"}}},
      {"5  Film4\n", {{5, "  Film4"}}},
      {"5\tFilm4\n", {{5, "\tFilm4"}}},
      {"-3 x\n", {{-3, " x"}}},
      {"12\n7\n", {{12, ""}, {7, ""}}},
      {"12\r\n7\r\n", {{12, ""}, {7, ""}}},
      {"12 a\r\n7 b", {{12, " a"}, {7, " b"}}},
      {"\n\n  \t 3 three\n", {{3, " three"}}},
      {"1\n\n 2\n", {{1, ""}, {2, ""}}},
      {"12\n7\n ", {{12, ""}, {7, ""}, {0, ""}}},
      {"4 a\rb\n", {{4, " a\rb"}}},
      {"45\r", {{45, "\r"}}},
      {"2147483647\n-2147483648\n", {{2147483647, ""}, {-2147483648, ""}}},
      {"", {}},
      {"\xEF\xBB\xBF"
       "12\n7\n",
       {{12, ""}, {7, ""}}},                           // a byte-order mark is passed over
      {"1 \xEF\xBB\xBFx\n", {{1, " \xEF\xBB\xBFx"}}},  // only at the very start
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadNumberedLines(c.text), c.expected) << "text: \"" << c.text << "\"";
  }
}

TEST(TextReaderTest, EndOfTextBeforeANumberGivesZero) {
  TextReader reader(" \r\n\t");
  EXPECT_EQ(reader.ReadInteger(), 0);
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(reader.ReadRestOfLine(), "");
  EXPECT_EQ(reader.ReadInteger(), 0);
}

TEST(TextReaderTest, ANonNumberRaisesAnInputError) {
  // Digits that run straight into a letter are refused as a whole, so "5x" does not give 5. The
  // last two texts lie one outside the int32_t range.
  for (const char* text :
       {"abc\n", "5x 1\n", "+5\n", "-\n", "$10\n", "1.5\n", "2147483648\n", "\n -2147483649"}) {
    TextReader reader(text);
    try {
      reader.ReadInteger();
      ADD_FAILURE() << "read a number from \"" << text << "\"";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), "Invalid numeric input");
    }
  }
}

TEST(TextReaderTest, ARefusedNumberNamesItsLineAndTheLineText) {
  struct Case {
    const char* text;
    size_t line;
    const char* lineText;
  };
  const Case cases[] = {
      {"5 a\n105x BBC TWO\n26 b\n", 2, "105x BBC TWO"},
      {"5\n\n  x y\r\n7\n", 3, "  x y"},
      {"abc", 1, "abc"},
      {"1\n2\n2147483648", 3, "2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextReader reader(c.text);
    EXPECT_THROW(
        while (!reader.Eof()) {
          reader.ReadInteger();
          reader.SkipLine();
        },
        EInOutError);
    EXPECT_EQ(reader.LineNumber(), c.line);
    EXPECT_EQ(reader.CurrentLine(), c.lineText);
  }
  TextReader fresh("first\nsecond");
  EXPECT_EQ(fresh.LineNumber(), 1u);
  EXPECT_EQ(fresh.CurrentLine(), "first");
}

TEST(TextReaderTest, WholeLinesEndAtLineFeedOrCarriageReturnLineFeed) {
  TextReader reader("#header\r\nFilm:Movies\n\nlast");
  reader.SkipLine();
  EXPECT_EQ(reader.ReadLine(), "Film:Movies");
  EXPECT_EQ(reader.ReadRestOfLine(), "");
  EXPECT_EQ(reader.ReadRestOfLine(), "");  // does not pass the line end
  reader.SkipLine();
  EXPECT_FALSE(reader.Eof());
  EXPECT_EQ(reader.ReadLine(), "last");
  EXPECT_TRUE(reader.Eof());
  reader.SkipLine();
  EXPECT_EQ(reader.ReadLine(), "");
}

}  // namespace
}  // namespace quibrel
