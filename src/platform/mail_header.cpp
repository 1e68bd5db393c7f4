/*
 * Cleans values for mail header lines in two ways: free text gets a blank where a control
 * character stood, addresses lose it altogether. The quoting and bracketing functions run these
 * cleaners first and add their own delimiters afterwards.
 */
#include "platform/mail_header.h"

namespace quibrel {
namespace {

bool IsLineBreak(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

std::string MailHeaderText(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    // Tested before IsMailControl, which also matches CR and LF and would turn one CR LF into two
    // blanks.
    if (IsLineBreak(value[i])) {
      while (i + 1 < value.size() && IsLineBreak(value[i + 1])) ++i;
      text += ' ';
    } else if (IsMailControl(value[i])) {
      text += ' ';
    } else {
      text += value[i];
    }
  }
  return text;
}

std::string MailQuotedString(std::string_view value) {
  std::string quoted = "\"";
  for (char c : MailHeaderText(value)) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string MailAddressText(std::string_view value) {
  std::string address;
  address.reserve(value.size());
  for (char c : value) {
    // Tab needs its own test because IsMailControl lets it through.
    if (IsMailControl(c) || c == ' ' || c == '\t' || c == '<' || c == '>') continue;
    address += c;
  }
  return address;
}

std::string MailAngleAddress(std::string_view value) {
  std::string address = "<";
  address.append(MailAddressText(value)).append(1, '>');
  return address;
}

}  // namespace quibrel
