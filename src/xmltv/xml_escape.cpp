#include "xmltv/xml_escape.h"

#include <array>

namespace quibrel {

namespace {

// What becomes of one byte: kept as it is, or replaced by text (empty to drop the byte).
struct TByteRule {
  bool keep = true;
  std::string_view text;
};

using TRuleTable = std::array<TByteRule, 256>;

constexpr bool IsForbidden(unsigned char byte) {
  return byte <= 0x08 || byte == 0x0B || byte == 0x0C || (byte >= 0x0E && byte <= 0x1F);
}

constexpr TRuleTable MakeRules(bool forAttribute) {
  TRuleTable rules{};
  for (int byte = 0; byte < 256; ++byte) {
    if (IsForbidden(static_cast<unsigned char>(byte))) rules[byte] = {false, ""};
  }
  rules['&'] = {false, "&amp;"};
  rules['<'] = {false, "&lt;"};
  rules['>'] = {false, "&gt;"};
  if (forAttribute) rules['"'] = {false, "&quot;"};
  return rules;
}

constexpr TRuleTable kTextRules = MakeRules(false);
constexpr TRuleTable kAttributeRules = MakeRules(true);

void Escape(std::string_view text, const TRuleTable& rules, const TXmlPieceSink& out) {
  size_t runStart = 0;
  for (size_t index = 0; index < text.size(); ++index) {
    const TByteRule& rule = rules[static_cast<unsigned char>(text[index])];
    if (rule.keep) continue;
    if (index > runStart) out(text.substr(runStart, index - runStart));
    if (!rule.text.empty()) out(rule.text);
    runStart = index + 1;
  }
  if (runStart < text.size()) out(text.substr(runStart));
}

std::string Collect(std::string_view text, const TRuleTable& rules) {
  std::string result;
  result.reserve(text.size());
  Escape(text, rules, [&result](std::string_view piece) { result.append(piece); });
  return result;
}

}  // namespace

bool IsXmlForbiddenByte(unsigned char byte) {
  return IsForbidden(byte);
}

std::string EscapeXmlText(std::string_view text) {
  return Collect(text, kTextRules);
}

void EscapeXmlText(std::string_view text, const TXmlPieceSink& out) {
  Escape(text, kTextRules, out);
}

std::string EscapeXmlAttribute(std::string_view value) {
  return Collect(value, kAttributeRules);
}

}  // namespace quibrel
