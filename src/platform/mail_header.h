// Escapers for the values that go into the header lines of an e-mail.
//
// A header line ends at the first CR or LF, so a value that carries one could start a header of
// its own ("Subject: x\r\nBcc: victim@example.com"). Each function here makes one kind of value
// safe for its place in a header line; every header value of a composed message passes through
// exactly one of them. Plain functions without state.
#pragma once

#include <string>
#include <string_view>

namespace quibrel {

// A control character that has no place in a header line or an address: C0 except tab (CR and
// LF among them), and DEL.
inline bool IsMailControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

// Unstructured text (Subject, a server's reply quoted in a message): every run of CR and LF
// becomes one blank, and every other control character (C0 except tab, and DEL) becomes a blank.
// Other bytes stay as they are.
std::string MailHeaderText(std::string_view value);

// A quoted-string for a display name or a parameter value: the text made safe as by
// MailHeaderText, then '"' and '\' escaped with a backslash, and the whole in double quotes.
std::string MailQuotedString(std::string_view value);

// An address for use between angle brackets, in a header or in the envelope: what
// MailHeaderText would turn into blanks is dropped, as are blanks and the angle brackets
// themselves, so the address cannot end the bracket early or add a second command.
std::string MailAddressText(std::string_view value);

// The address as the envelope and the From header carry it: MailAddressText between angle
// brackets.
std::string MailAngleAddress(std::string_view value);

}  // namespace quibrel
