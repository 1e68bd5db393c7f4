/*
 * Runs the XML escaping functions over one shared table and over every single byte value. Input is
 * handled byte by byte without decoding, so bytes from 0x7F up pass unchanged, while control bytes
 * other than tab, line feed and carriage return vanish. Text and attribute results differ only in
 * the double quote. The returned string and the pieces handed to a callback are held to the same
 * expected text, and the template test builds on the attribute form.
 */
#include "xmltv/xml_escape.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace quibrel {
namespace {

using namespace std::string_literals;

struct EscapeCase {
  std::string input;
  std::string asText;
  std::string asAttribute;
};

const std::vector<EscapeCase>& NastyInputs() {
  // The table is built on the first call and lives until the program ends, so the returned
  // reference stays valid. Input that already looks escaped is escaped again: the & of &amp;
  // becomes &amp; and gives &amp;amp;. The s suffix keeps the zero byte, where a plain literal
  // would end the string after the a.
  static const std::vector<EscapeCase> cases = {
      {"", "", ""},
      {"Plain words 123", "Plain words 123", "Plain words 123"},
      {"Fish & Chips", "Fish &amp; Chips", "Fish &amp; Chips"},
      {"&amp;", "&amp;amp;", "&amp;amp;"},
      {"&#38;&lt;", "&amp;#38;&amp;lt;", "&amp;#38;&amp;lt;"},
      {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;", "&lt;b&gt;bold&lt;/b&gt;"},
      {"]]>", "]]&gt;", "]]&gt;"},
      {"\"Hi\" it's", "\"Hi\" it's", "&quot;Hi&quot; it's"},
      {"&&<<>>\"\"", "&amp;&amp;&lt;&lt;&gt;&gt;\"\"", "&amp;&amp;&lt;&lt;&gt;&gt;&quot;&quot;"},
      {"a\0b"s, "ab", "ab"},
      {"\x01\x02\x08\x0B\x0C\x0E\x1F", "", ""},
      {"x\x1Fy\x0B&", "xy&amp;", "xy&amp;"},
      {"tab\tlf\ncr\r", "tab\tlf\ncr\r", "tab\tlf\ncr\r"},
      {"\x7F\x80\x9F\xA0\xA3\xE9\xFF", "\x7F\x80\x9F\xA0\xA3\xE9\xFF",
       "\x7F\x80\x9F\xA0\xA3\xE9\xFF"},
      {"\x80&\xFF", "\x80&amp;\xFF", "\x80&amp;\xFF"},
  };
  return cases;
}

std::string Printable(const std::string& text) {
  std::string result;
  // The unsigned type matters where char is signed: 0xE9 would be negative there, count as below
  // 0x20 and print with leading FF digits.
  for (unsigned char byte : text) {
    if (byte >= 0x20 && byte < 0x7F) {
      result += static_cast<char>(byte);
    } else {
      // The longest result is a backslash, an x, two digits and the closing zero, five bytes in
      // all.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      result += hex;
    }
  }
  return result;
}

TEST(XmlEscapeTest, NastyInputsTable) {
  for (const EscapeCase& c : NastyInputs()) {
    SCOPED_TRACE(Printable(c.input));
    EXPECT_EQ(EscapeXmlText(c.input), c.asText);
    EXPECT_EQ(EscapeXmlAttribute(c.input), c.asAttribute);
  }
}

TEST(XmlEscapeTest, PiecesMakeUpTheTextAndKeptRunsAreNotCopied) {
  for (const EscapeCase& c : NastyInputs()) {
    SCOPED_TRACE(Printable(c.input));
    std::string joined;
    int emptyPieces = 0;
    EscapeXmlText(c.input, [&](std::string_view piece) {
      if (piece.empty()) ++emptyPieces;
      // A piece that is not a replacement is a view into the input itself.
      if (piece.front() != '&') {
        // Every & of the input is replaced, so a piece that starts with & must be a replacement.
        // Any other piece has to lie between the input's first byte and its end; a run copied to a
        // buffer would fail here.
        EXPECT_GE(piece.data(), c.input.data());
        EXPECT_LE(piece.data() + piece.size(), c.input.data() + c.input.size());
      }
      joined.append(piece);
    });
    EXPECT_EQ(joined, c.asText);
    EXPECT_EQ(emptyPieces, 0);
  }
}

// Every byte of 0 to 255 alone: only the named bytes change, the forbidden ones disappear.
TEST(XmlEscapeTest, EveryByteFollowsItsRule) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const auto byte = static_cast<unsigned char>(value);
    // Built by count, so that the value 0 gives a string of one zero byte and not an empty one.
    const std::string input(1, static_cast<char>(byte));
    const bool forbidden = value < 0x20 && value != 0x09 && value != 0x0A && value != 0x0D;
    EXPECT_EQ(IsXmlForbiddenByte(byte), forbidden);
    std::string text = forbidden ? "" : input;
    if (byte == '&') text = "&amp;";
    if (byte == '<') text = "&lt;";
    if (byte == '>') text = "&gt;";
    EXPECT_EQ(EscapeXmlText(input), text);
    // The single quote is left as it is in both forms, so the double quote is the one exception.
    EXPECT_EQ(EscapeXmlAttribute(input), byte == '"' ? "&quot;" : text);
  }
}

TEST(XmlEscapeTest, AttributeTemplatesTakeEscapedValuesInTurn) {
  struct Case {
    const char* attrTemplate;
    std::initializer_list<std::string_view> values;
    std::string expected;
  };
  // Values are used in order. A placeholder without a value becomes empty, and a surplus value is
  // ignored. In the last row the two control bytes are dropped, while 0xE9 and the single quote
  // stay.
  const Case cases[] = {
      {"id=\"%s\"", {"a\"b"}, "id=\"a&quot;b\""},
      {"start=\"%s\" stop=\"%s\"", {"<1>", "&2"}, "start=\"&lt;1&gt;\" stop=\"&amp;2\""},
      // A value that looks like a placeholder is not filled again.
      {"a=\"%s\" b=\"%s\"", {"%s", "x"}, "a=\"%s\" b=\"x\""},
      {"a=\"%s\" b=\"%s\"", {"only"}, "a=\"only\" b=\"\""},
      {"type=\"%s\"", {""}, "type=\"\""},
      {"plain", {"unused"}, "plain"},
      {"x=\"%s\"", {"\x01\xE9\x0B'"}, "x=\"\xE9'\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrTemplate);
    EXPECT_EQ(FillAttributeTemplate(c.attrTemplate, c.values), c.expected);
  }
}

}  // namespace
}  // namespace quibrel
