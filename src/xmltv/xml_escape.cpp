/*
 * Escapes text for XML in one pass over its bytes, driven by a 256-entry table that gives the fate
 * of each byte. The two tables are built at compile time, so a caller picks the text or attribute
 * rule by passing a table and the loop has no branch for it. Escape hands its pieces to a
 * callable, which lets the string-returning functions append them and the sink overload forward
 * them.
 */
#include "xmltv/xml_escape.h"

#include <array>

namespace quibrel {

namespace {

// What becomes of one byte: an index into kReplacements, or kKeep for a byte that stands.
enum ByteClass : unsigned char { kKeep, kDrop, kAmp, kLess, kGreater, kQuote };

// Indexed by ByteClass, so the order must follow the enumerators.
constexpr std::string_view kReplacements[] = {"", "", "&amp;", "&lt;", "&gt;", "&quot;"};

using ClassTable = std::array<ByteClass, 256>;

constexpr bool IsForbidden(unsigned char byte) {
  return byte <= 0x08 || byte == 0x0B || byte == 0x0C || (byte >= 0x0E && byte <= 0x1F);
}

constexpr ClassTable MakeClasses(bool forAttribute) {
  ClassTable classes{};
  for (int byte = 0; byte < 256; ++byte) {
    classes[byte] = IsForbidden(static_cast<unsigned char>(byte)) ? kDrop : kKeep;
  }
  classes['&'] = kAmp;
  classes['<'] = kLess;
  classes['>'] = kGreater;
  if (forAttribute) classes['"'] = kQuote;
  return classes;
}

constexpr ClassTable kTextClasses = MakeClasses(false);
constexpr ClassTable kAttributeClasses = MakeClasses(true);

// Hands out each run of kept bytes as a view into text, and each replacement on its own.
template <typename Sink>
void Escape(std::string_view text, const ClassTable& classes, Sink&& out) {
  const size_t size = text.size();
  size_t runStart = 0;
  for (size_t index = 0; index < size; ++index) {
    // Where char is signed, byte 0xE9 would be a negative index without this cast.
    const ByteClass byteClass = classes[static_cast<unsigned char>(text[index])];
    if (byteClass == kKeep) continue;
    // "a&b" goes out as "a", "&amp;", "b"; the test keeps an empty piece from going out between
    // adjacent special bytes.
    if (index > runStart) out(text.substr(runStart, index - runStart));
    if (byteClass != kDrop) out(kReplacements[byteClass]);
    runStart = index + 1;
  }
  if (runStart < size) out(text.substr(runStart));
}

void AppendEscaped(std::string& result, std::string_view text, const ClassTable& classes) {
  Escape(text, classes, [&result](std::string_view piece) { result.append(piece); });
}

}  // namespace

bool IsXmlForbiddenByte(unsigned char byte) {
  return IsForbidden(byte);
}

std::string EscapeXmlText(std::string_view text) {
  std::string result;
  AppendEscaped(result, text, kTextClasses);
  return result;
}

void EscapeXmlText(std::string_view text, const XmlPieceSink& out) {
  Escape(text, kTextClasses, out);
}

std::string EscapeXmlAttribute(std::string_view value) {
  std::string result;
  AppendEscaped(result, value, kAttributeClasses);
  return result;
}

std::string FillAttributeTemplate(std::string_view attrTemplate,
                                  std::initializer_list<std::string_view> values) {
  std::string result;
  result.reserve(attrTemplate.size() + 64);
  auto value = values.begin();
  for (size_t pos = 0; pos < attrTemplate.size();) {
    const size_t mark = attrTemplate.find("%s", pos);
    // Without a mark, npos - pos exceeds what is left, and substr clamps it to the tail.
    result.append(attrTemplate.substr(pos, mark - pos));
    if (mark == std::string_view::npos) break;
    if (value != values.end()) AppendEscaped(result, *value++, kAttributeClasses);
    // The search goes on in the template alone, so a "%s" inside a value is not filled.
    pos = mark + 2;
  }
  return result;
}

}  // namespace quibrel
