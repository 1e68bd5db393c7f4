// Fuzz target: the escapers of e-mail header values and the composition of the log e-mail, its
// header, its text body and its attached files.
//
// Input: the sender's address and name, the recipient list and the subject (each a length byte
// and that many bytes), a byte with the number of attached files (0 to 3) and each file's name
// and content (a length byte and bytes, two length bytes little-endian and bytes), three bytes
// of the date, eight bytes of the MIME boundary's number, and then the body lines (each two
// length bytes and that many bytes) to the end.
//
// Every value through every escaper must come out safe for its place: no line break or other
// control character in a header text, a quoted string that unquotes to that text, an address
// without blanks or angle brackets. The composed message must have CR LF line ends and no bare
// CR or LF nor any NUL, exactly the header lines of its kind (so no value added one), the body
// lines as given but without NUL bytes and broken at line breaks and at 998 bytes, and, with
// files, each part between the boundary lines with its headers and its file read back whole
// from the base64.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/mail_header.h"
#include "platform/smtp_client.h"

using namespace quibrel;

namespace {

// True when `entry` is one address as the sender's and the recipients' fields take it.
bool IsAddress(const std::string& entry) {
  try {
    ParseMailAddress(entry);
    return true;
  } catch (const EIdException&) {
    return false;
  }
}

constexpr size_t kMaxLineLength = 998;
constexpr size_t kBase64LineLength = 76;

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

std::string Without(std::string_view text, bool (*drop)(char)) {
  std::string kept;
  for (char c : text) {
    if (!drop(c)) kept += c;
  }
  return kept;
}

void CheckEscapers(const std::string& value) {
  const std::string text = MailHeaderText(value);
  for (char c : text) FUZZ_CHECK(!IsControl(c), "a control character in a header text");
  // Only the control characters turn into blanks; everything else stays, in order.
  FUZZ_CHECK(Without(text, [](char c) { return c == ' '; }) ==
                 Without(value, [](char c) { return c == ' ' || IsControl(c); }),
             "a header text lost or changed a character");

  const std::string quoted = MailQuotedString(value);
  FUZZ_CHECK(quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"',
             "a quoted string without its quotes");
  std::string unquoted;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    FUZZ_CHECK(quoted[i] != '"', "a quote inside a quoted string left bare");
    if (quoted[i] == '\\') {
      FUZZ_CHECK(i + 2 < quoted.size(), "a quoted string that ends in its escape character");
      ++i;
    }
    unquoted += quoted[i];
  }
  FUZZ_CHECK(unquoted == text, "a quoted string that does not unquote to the header text");

  const std::string address = MailAddressText(value);
  for (char c : address) {
    FUZZ_CHECK(!IsControl(c) && c != ' ' && c != '\t' && c != '<' && c != '>',
               "an address with a character that could end it");
  }
  FUZZ_CHECK(MailAngleAddress(value) == "<" + address + ">", "the angle address");
}

// The message split at its CR LF pairs; no other CR or LF may stand in it, nor any NUL.
std::vector<std::string> WireLines(const std::string& message) {
  FUZZ_CHECK(message.size() >= 2 && message.compare(message.size() - 2, 2, "\r\n") == 0,
             "a message that does not end its last line");
  FUZZ_CHECK(message.find('\0') == std::string::npos, "a NUL byte in the message");
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < message.size()) {
    const size_t end = message.find("\r\n", start);
    std::string line = message.substr(start, end - start);
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos, "a bare CR or LF in the message");
    lines.push_back(std::move(line));
    start = end + 2;
  }
  return lines;
}

// The body lines as the message must carry them: each given line without its NUL bytes, broken
// at every line break (CR LF, CR or LF) and then into pieces of at most 998 bytes; an empty
// piece is an empty line.
std::vector<std::string> ExpectedBodyLines(const std::vector<std::string>& body) {
  std::vector<std::string> lines;
  for (const std::string& given : body) {
    const std::string line = Without(given, [](char c) { return c == '\0'; });
    size_t start = 0;
    while (true) {
      size_t end = line.find_first_of("\r\n", start);
      const bool last = end == std::string::npos;
      if (last) end = line.size();
      const std::string piece = line.substr(start, end - start);
      size_t offset = 0;
      do {
        lines.push_back(piece.substr(offset, kMaxLineLength));
        offset += kMaxLineLength;
      } while (offset < piece.size());
      if (last) break;
      start = end + (line.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
  }
  return lines;
}

// Reads header lines from lines[pos] to the empty line that ends them; returns their names.
std::vector<std::string> HeaderNames(const std::vector<std::string>& lines, size_t& pos,
                                     std::vector<std::string>* values = nullptr) {
  std::vector<std::string> names;
  for (; pos < lines.size() && !lines[pos].empty(); ++pos) {
    const size_t colon = lines[pos].find(": ");
    FUZZ_CHECK(colon != std::string::npos && colon > 0, "a header line without a name");
    names.push_back(lines[pos].substr(0, colon));
    if (values) values->push_back(lines[pos].substr(colon + 2));
  }
  FUZZ_CHECK(pos < lines.size(), "headers without the empty line that ends them");
  ++pos;
  return names;
}

bool IsRfcDate(const std::string& date) {
  // "Tue, 04 Mar 2025 14:05:09 +0000"
  char day[4], month[4], sign;
  int dd, yyyy, hh, mm, ss, zone, consumed = 0;
  const int fields = std::sscanf(date.c_str(), "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d %c%4d%n",
                                 day, &dd, month, &yyyy, &hh, &mm, &ss, &sign, &zone, &consumed);
  return fields == 9 && static_cast<size_t>(consumed) == date.size() && date.size() == 31 &&
         (sign == '+' || sign == '-');
}

std::string DecodeBase64(const std::vector<std::string>& lines) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string data;
  uint32_t group = 0;
  int bits = 0;
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.size() <= kBase64LineLength && line.size() % 4 == 0,
               "a base64 line of the wrong length");
    for (char c : line) {
      if (c == '=') continue;
      const size_t value = kAlphabet.find(c);
      FUZZ_CHECK(value != std::string::npos, "a byte outside base64");
      group = (group << 6) | static_cast<uint32_t>(value);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        data += static_cast<char>((group >> bits) & 0xff);
      }
    }
  }
  return data;
}

struct Attachment {
  std::string name;
  std::string content;
};

// The part of a file: its three headers, naming it as its file name reads in a header, and its
// content in base64 up to the next boundary line.
void CheckAttachmentPart(const std::vector<std::string>& lines, size_t& pos,
                         const std::string& delimiter, const Attachment& file) {
  std::vector<std::string> values;
  const std::vector<std::string> names = HeaderNames(lines, pos, &values);
  FUZZ_CHECK((names == std::vector<std::string>{"Content-Type", "Content-Transfer-Encoding",
                                                "Content-Disposition"}),
             "an attachment's headers");
  const std::string quoted = MailQuotedString(file.name);
  FUZZ_CHECK(values[0] == "application/octet-stream; name=" + quoted, "an attachment's type");
  FUZZ_CHECK(values[1] == "base64", "an attachment's encoding");
  FUZZ_CHECK(values[2] == "attachment; filename=" + quoted, "an attachment's disposition");
  std::vector<std::string> encoded;
  while (pos < lines.size() && lines[pos] != "" && !lines[pos].starts_with(delimiter)) {
    encoded.push_back(lines[pos++]);
  }
  FUZZ_CHECK(DecodeBase64(encoded) == file.content, "an attachment reads back changed");
}

void CheckMessage(const std::string& message, const TIdMessage& mail,
                  const std::vector<Attachment>& files, const std::string& boundary) {
  const std::vector<std::string> lines = WireLines(message);
  size_t pos = 0;
  std::vector<std::string> values;
  const std::vector<std::string> names = HeaderNames(lines, pos, &values);
  const std::vector<std::string> plain = {
      "From", "To", "Subject", "Date", "MIME-Version", "Content-Type", "Content-Transfer-Encoding"};
  const std::vector<std::string> mixed = {"From", "To",           "Subject",
                                          "Date", "MIME-Version", "Content-Type"};
  FUZZ_CHECK(names == (files.empty() ? plain : mixed), "the message's header lines");
  const std::string angle = MailAngleAddress(ParseMailAddress(mail.From.Address).Address);
  FUZZ_CHECK(values[0] ==
                 (mail.From.Name.empty() ? angle : MailQuotedString(mail.From.Name) + " " + angle),
             "the From header");
  FUZZ_CHECK(values[2] == MailHeaderText(mail.Subject), "the Subject header");
  FUZZ_CHECK(IsRfcDate(values[3]), "the Date header: " + values[3]);

  const std::vector<std::string> bodyLines = ExpectedBodyLines(mail.Body);
  auto checkBody = [&](size_t end) {
    FUZZ_CHECK(end >= pos && end - pos == bodyLines.size(), "not the body's number of lines");
    for (const std::string& line : bodyLines) {
      FUZZ_CHECK(lines[pos++] == line, "a body line changed");
    }
  };
  if (files.empty()) {
    checkBody(lines.size());
    return;
  }

  const std::string delimiter = "--" + boundary;
  FUZZ_CHECK(values[5] == "multipart/mixed; boundary=\"" + boundary + "\"", "the boundary");
  FUZZ_CHECK(lines.back() == delimiter + "--", "the closing boundary line");
  // Each part begins after a boundary line; the empty line before a boundary line belongs to it.
  std::vector<size_t> boundaries;
  for (size_t i = pos; i < lines.size(); ++i) {
    if (lines[i] == delimiter || lines[i] == delimiter + "--") boundaries.push_back(i);
  }
  FUZZ_CHECK(boundaries.size() == files.size() + 2, "not one boundary line per part");
  pos = boundaries[0] + 1;
  FUZZ_CHECK((HeaderNames(lines, pos) ==
              std::vector<std::string>{"Content-Type", "Content-Transfer-Encoding"}),
             "the text part's headers");
  checkBody(boundaries[1] - 1);
  FUZZ_CHECK(lines[boundaries[1] - 1].empty(), "no empty line between the text and a boundary");
  for (size_t i = 0; i < files.size(); ++i) {
    pos = boundaries[i + 1] + 1;
    CheckAttachmentPart(lines, pos, delimiter, files[i]);
    FUZZ_CHECK(pos + 1 == boundaries[i + 2] && lines[pos].empty(),
               "an attachment part that does not end at the next boundary");
  }
}

// A name that the file system takes: no slash or NUL, not empty, not a directory's own name.
std::string FileNameOf(std::string name, size_t index) {
  for (char& c : name) {
    if (c == '/' || c == '\0') c = '_';
  }
  return std::to_string(index) + name.substr(0, 200);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputSplitter input(data, size);
  TIdMessage mail;
  mail.From.Address = input.Counted(1);
  mail.From.Name = input.Counted(1);
  mail.Recipients = input.Counted(1);
  mail.Subject = input.Counted(1);
  std::vector<Attachment> files(input.Byte() & 0x03);
  static const std::string dir = fuzz::ScratchFile("attachments");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directory(dir);
  for (size_t i = 0; i < files.size(); ++i) {
    files[i].name = FileNameOf(input.Counted(1), i);
    files[i].content = input.Counted(2);
    const std::string path = dir + "/" + files[i].name;
    fuzz::WriteWholeFile(path, files[i].content);
    mail.Attachments.push_back(path);
  }
  const int days = input.Byte() | (input.Byte() << 8) | ((input.Byte() & 0x3f) << 16);
  const TDateTime date = static_cast<double>(days % 2958466) + input.Byte() / 256.0;
  uint64_t number = 0;
  for (int i = 0; i < 8; ++i) number = (number << 8) | input.Byte();
  char boundary[40];
  std::snprintf(boundary, sizeof boundary, "=_Quibrel_%016llx",
                static_cast<unsigned long long>(number));
  while (!input.AtEnd()) mail.Body.push_back(input.Counted(2));

  for (const std::string* value :
       {&mail.From.Address, &mail.From.Name, &mail.Recipients, &mail.Subject}) {
    CheckEscapers(*value);
  }
  for (const Attachment& file : files) CheckEscapers(file.name);

  // The sender picks a boundary that no body line holds.
  for (const std::string& line : mail.Body) {
    if (line.find(boundary) != std::string::npos) return 0;
  }
  std::string message;
  try {
    message = ComposeMessage(mail, date, boundary);
  } catch (const EIdException&) {
    // Refused only for an entry that is not an address: the sender or one of the recipients.
    FUZZ_CHECK(!IsAddress(mail.From.Address) ||
                   !std::ranges::all_of(SplitAddressList(mail.Recipients), IsAddress),
               "a message refused although every address parses");
    return 0;
  }
  CheckMessage(message, mail, files, boundary);
  return 0;
}
