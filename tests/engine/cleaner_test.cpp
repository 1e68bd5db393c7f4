// The listing text cleaner: white space, tags, character references and the high-byte table with
// its log lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/UQBL.h"
#include "listing_fixture.h"

namespace quibrel::testing {
namespace {

class CleanerTest : public ListingTest {
 protected:
  std::string Clean(const std::string& text) { return CleanText(text, true, engine_.get()); }
};

struct CleanCase {
  const char* name;
  std::string input;
  std::string expected;
};

// White space is merged and tags are removed in the source text only, so a blank or "<" that comes
// from a reference is neither merged nor taken as the start of a tag. A reference may have at most
// eleven characters between "&" and ";". In "Tom & Jerry; later" the text " Jerry" fits that limit
// and becomes one blank, which gives three blanks in a row.
TEST_F(CleanerTest, CleansWithoutLogging) {
  const std::vector<CleanCase> cases = {
      {"empty", "", ""},
      {"white space runs", "  a\t\r\nb ", " a b "},
      {"lone blanks stay, a blank before other white space does not",
       "one two \tthree  four\n five", "one two three four five"},
      {"lone blank before a tag, a reference and the end", "a <i>b &amp; c ", "a b & c "},
      {"vertical tab and form feed are ordinary",
       "a\x0B\x0C"
       "b",
       "a\x0B\x0C"
       "b"},
      {"tag between letters", "a<b>c", "ac"},
      {"white space around a tag", "a <i> c", "a  c"},
      {"lone closing bracket", "a>b", "a>b"},
      {"unclosed bracket is kept", "a<b &amp; c", "a<b & c"},
      {"tag runs to the first closing bracket", "a<b<c>d>e", "ad>e"},
      {"amp", "&amp;", "&"},
      {"AMP is no amp", "&AMP;", " "},
      {"named references", "&lt;&nbsp;", "  "},
      {"empty reference", "&;", " "},
      {"decimal reference", "&#233;", "\xE9"},
      {"hexadecimal reference", "&#xE9;", "\xE9"},
      {"em dash", "&#8212;", "-"},
      {"en dash", "&#8211;", " "},
      {"above a byte", "&#300;", " "},
      {"apostrophe", "&#39;", "'"},
      {"first character skipped unread", "&x41;", ")"},
      {"hex with its marker", "&#x41;", "A"},
      {"minus one", "&#-1;", " "},
      {"below minus one", "&#-5;", " "},
      {"byte zero", "&#0;", std::string(1, '\0')},
      {"eleven characters is a reference", "&#1234567890;x", " x"},
      {"twelve characters is text", "&#12345678901;x", "&#12345678901;x"},
      {"no semicolon at all", "&#65", "&#65"},
      {"semicolon within reach swallows text", "Tom & Jerry; later", "Tom   later"},
      {"reference bytes skip the table", "&#161;&#233;", "\xA1\xE9"},
      {"a referenced < stays", "&#60;b>", "<b>"},
      {"referenced blanks are not merged", "a &#32; b", "a   b"},
      {"silent table bytes",
       "\x7F\xE1\xA1"
       "x",
       "\xF3 x"},
  };
  for (const CleanCase& c : cases) {
    EXPECT_EQ(Clean(c.input), c.expected) << c.name;
  }
  // Holds for the whole set: bytes that come from references and the silent table entries must not
  // log either.
  EXPECT_TRUE(log_.lines.empty());
}

// With the flag off even the high bytes pass through unmapped and unlogged, so the flag governs
// the whole cleaning and not just the tags.
TEST_F(CleanerTest, WithoutStripTagsTheTextIsUnchanged) {
  const std::string raw = "  <b>&amp;\xE9\xB0</b>";
  EXPECT_EQ(CleanText(raw, false, engine_.get()), raw);
  EXPECT_TRUE(log_.lines.empty());
}

// The first character is skipped whatever it is, so "x41" is read as decimal 41, which is ")",
// while "#x41" is hexadecimal 41, which is "A". Results from 0 to 255 become that byte, 8212
// becomes "-", and other numbers, trailing letters and values too large for 32 signed bits give a
// blank.
TEST(DecodeEntityTest, ReadsTheNumberAfterTheFirstCharacter) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"amp", "&"},  {"#65", "A"},   {"#x41", "A"},       {"#$41", "A"},       {"#0x41", "A"},
      {"# 65", "A"}, {"#+65", "A"},  {"#255", "\xFF"},    {"#256", " "},       {"#-1", " "},
      {"#-2", " "},  {"#8212", "-"}, {"#xFFFFFFFF", " "}, {"#x80000000", " "}, {"#2147483648", " "},
      {"#65a", " "}, {"", " "},      {"#", " "},          {"x41", ")"},        {"lt", " "},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(DecodeEntity(name), expected) << name;
  }
}

// Five table bytes yield only three log lines: 0xE1 turns into a blank silently and 0xA1 vanishes.
// The literals are split after \xB0 because a hexadecimal escape would otherwise take in the
// letter a that follows.
TEST_F(CleanerTest, LogsEachUnknownCharacterInOrderWithTheCurrentChannel) {
  // One byte of each treatment: replaced and logged, kept and logged, replaced silently, dropped.
  EXPECT_EQ(Clean("\xB0"
                  "a\x81\xE1\xA1\xE9"),
            "\xF8"
            "a\x81 \x82");
  const std::vector<LogLine> expected = {
      {"unknown character \xB0 (176) replaced with \xF8 (248) in BBC One", llInfo},
      {"unknown character \x81 (129) replaced with \x81 (129) in BBC One", llInfo},
      {"unknown character \xE9 (233) replaced with \x82 (130) in BBC One", llInfo},
  };
  EXPECT_EQ(log_.lines, expected);
}

// With the list cleared there is no current channel, so the message ends right after "in " with
// the blank still in place. The replacement itself does not depend on a channel.
TEST_F(CleanerTest, UnknownCharacterWithoutAChannelUnderTheCursorNamesNone) {
  engine_->FUserChannels->Clear();
  EXPECT_EQ(Clean("\xA3"), "\x9C");
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].text, "unknown character \xA3 (163) replaced with \x9C (156) in ");
}

// The high-byte table as the design gives it, one row per high digit from 8 to F (0x7F, the
// only byte of row 7, becomes 0xF3 silently). A cell is the output byte in hexadecimal, with "L"
// when the byte is logged; "=L" keeps the byte and logs it; "drop" leaves it out.
const char* const kTableRows[] = {
    "E0 =L E2 9FL E4 E5 =L E7 E8 E9 EA EB =L ED EE EF",
    "=L =L FC FB FA =L =L B0 =L =L =L =L =L DE =L F4",
    "B9 drop BDL 9CL CFL BEL DDL F5L F9L B8L A6L AEL AAL F0L A9L EEL",
    "F8L F1 FD FCL EFL E6L F4L FAL F7L B8 =L AFL ACL ABL F3L A8L",
    "B7L B5L B6L C7L 8EL 8FL 92 80L D4L 90L D2L D3L DEL D6L D7L D8L",
    "D1L A5L E3L E0L E2L E5L 99L CA 9DL EBL E9L D8 9AL EDL E8L E1",
    "85 20 83L C6L 84L 86L 91 87L 8AL 82L 88L 89L 8DL A1L 8CL 8BL",
    "D0L A4L 95L A2L 93 E4L 94 F6 9BL 97 A3 96 81L ECL E7L 98L",
};

// What one input byte should turn into. An empty output means that the byte is dropped, and logged
// tells whether a line is expected.
struct ExpectedByte {
  std::string output;
  bool logged = false;
};

// Expands the rows into a table indexed by byte value. Entries below 0x7F stay empty and are not
// looked at. Row 0, column 3 is byte 0x83, whose cell "9FL" means output 0x9F with a log line.
std::vector<ExpectedByte> ExpectedTable() {
  std::vector<ExpectedByte> table(256);
  table[0x7F] = {"\xF3", false};
  for (int row = 0; row < 8; ++row) {
    std::istringstream cells(kTableRows[row]);
    std::string cell;
    for (int column = 0; column < 16; ++column) {
      cells >> cell;
      const int byte = 0x80 + row * 16 + column;
      // The two word-like cells are handled first, because std::stoi would throw on them.
      if (cell == "drop") {
        table[byte] = {"", false};
      } else if (cell == "=L") {
        table[byte] = {std::string(1, static_cast<char>(byte)), true};
      } else {
        const bool logged = cell.back() == 'L';
        const int value = std::stoi(cell.substr(0, 2), nullptr, 16);
        table[byte] = {std::string(1, static_cast<char>(value)), logged};
      }
    }
  }
  return table;
}

TEST_F(CleanerTest, EveryHighByteGetsItsTreatment) {
  const std::vector<ExpectedByte> table = ExpectedTable();
  int silent = 0, dropped = 0, replacedLogged = 0, keptLogged = 0;
  for (int byte = 0x7F; byte <= 0xFF; ++byte) {
    const ExpectedByte& want = table[byte];
    // Cleared for each byte, so the size check further down counts the lines of this byte alone.
    log_.lines.clear();
    const std::string input(1, static_cast<char>(byte));
    EXPECT_EQ(Clean(input), want.output) << "byte " << byte;
    // Silent bytes are told apart only by their output: an empty one counts as dropped, any other
    // as silently replaced.
    if (!want.logged) {
      EXPECT_TRUE(log_.lines.empty()) << "byte " << byte;
      (want.output.empty() ? dropped : silent) += 1;
      continue;
    }
    (want.output == input ? keptLogged : replacedLogged) += 1;
    // The numbers in the message are unsigned. The cast to uint8_t is needed where char is signed,
    // since 0x9C would otherwise be printed as -100 instead of 156.
    const std::string line = "unknown character " + input + " (" + std::to_string(byte) +
                             ") replaced with " + want.output + " (" +
                             std::to_string(static_cast<uint8_t>(want.output[0])) + ") in BBC One";
    ASSERT_EQ(log_.lines.size(), 1u) << "byte " << byte;
    EXPECT_EQ(log_.lines[0], (LogLine{line, llInfo})) << "byte " << byte;
  }
  // The counts check the test's own table.
  EXPECT_EQ(silent, 36);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(replacedLogged, 78);
  EXPECT_EQ(keptLogged, 14);
}

}  // namespace
}  // namespace quibrel::testing
