// The escapers that keep an XMLTV document well-formed whatever bytes the listings hold.
//
// Each function applies one rule, named in its comment. Bytes are taken as ISO-8859-1, the
// document's declared encoding: no character set is converted, and every byte that no rule
// names (0x7F to 0xFF included) stands as it is. The functions keep no state and may be called
// from anywhere.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quibrel {

// Receives an escaped text in pieces; the pieces in order make up the whole.
using XmlPieceSink = std::function<void(std::string_view piece)>;

// The control bytes that XML 1.0 allows nowhere in a document: 0x00-0x08, 0x0B, 0x0C and
// 0x0E-0x1F. Tab, line feed and carriage return are allowed.
bool IsXmlForbiddenByte(unsigned char byte);

// Element text: "&" becomes "&amp;", "<" "&lt;" and ">" "&gt;"; both quote characters stay; the
// forbidden control bytes are dropped. A text that already holds "&amp;" is escaped once more.
std::string EscapeXmlText(std::string_view text);

// The same rule, handing the result to out piece by piece without collecting it: each run of
// bytes that stands as it is goes out as a view into text, each replacement as a piece of its own.
void EscapeXmlText(std::string_view text, const XmlPieceSink& out);

// Attribute values between double quotes: the element text rule, and also '"' becomes "&quot;".
// The apostrophe stays, since the writer never delimits a value with it.
std::string EscapeXmlAttribute(std::string_view value);

// An attribute text from a fixed template such as "start=\"%s\" stop=\"%s\"": each "%s" in turn
// is replaced by the next value, escaped by the attribute value rule; a "%s" left without a
// value becomes empty. Nothing else in the template is special.
std::string FillAttributeTemplate(std::string_view attrTemplate,
                                  std::initializer_list<std::string_view> values);

}  // namespace quibrel
