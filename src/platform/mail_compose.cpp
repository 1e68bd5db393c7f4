// Composing the log e-mail: the RFC 5322 message with its header, the text body and, when files
// are attached, the MIME multipart/mixed layout. Declared in smtp_client.h.
#include <cstdio>
#include <ctime>
#include <string_view>

#include "platform/datetime.h"
#include "platform/file_stream.h"
#include "platform/mail_header.h"
#include "platform/program_path.h"
#include "platform/smtp_client.h"

namespace quibrel {
namespace {

constexpr std::string_view kCrLf = "\r\n";
// The longest line SMTP must carry, without its CR LF.
constexpr size_t kMaxLineLength = 998;
constexpr size_t kBase64LineLength = 76;

// The date as RFC 5322 writes it, "Tue, 04 Mar 2025 14:05:09 +0000", with the offset of the local
// time zone at that moment; "-0000" (offset unknown) when the system cannot tell it.
std::string RfcDate(TDateTime date) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const DateTimeParts parts = DecodeDateTime(date);
  std::tm local = ToStructTm(parts);
  local.tm_isdst = -1;  // mktime finds out whether summer time applies
  std::string zone = "-0000";
  if (mktime(&local) != static_cast<time_t>(-1)) {
    const long offset = local.tm_gmtoff / 60;
    const long magnitude = offset < 0 ? -offset : offset;
    char text[8];
    snprintf(text, sizeof text, "%c%02ld%02ld", offset < 0 ? '-' : '+', magnitude / 60 % 100,
             magnitude % 60);
    zone = text;
  }
  char text[64];
  snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %s", kDays[parts.DayOfWeek % 7],
           parts.Day, kMonths[(parts.Month + 11) % 12], parts.Year, parts.Hour, parts.Minute,
           parts.Second, zone.c_str());
  return text;
}

void AppendHeader(std::string& out, std::string_view name, std::string_view value) {
  out.append(name).append(": ").append(value).append(kCrLf);
}

// The line without its NUL bytes: SMTP may not carry them, nor may an 8bit text part. A log line
// can hold some when the provider's text did.
std::string WithoutNuls(const std::string& line) {
  std::string kept;
  kept.reserve(line.size());
  for (char c : line) {
    if (c != '\0') kept += c;
  }
  return kept;
}

// The body lines with CR LF ends. NUL bytes are dropped first, so the line breaks, the length
// limit and the transport's dot-stuffing all see the text as it goes out. A CR or LF inside a
// line ends it, so no bare line break reaches the wire, and a line longer than SMTP carries is
// split.
void AppendBody(std::string& out, const std::vector<std::string>& lines) {
  std::string kept;  // a line that held NUL bytes, without them
  for (const std::string& given : lines) {
    const bool hasNul = given.find('\0') != std::string::npos;
    if (hasNul) kept = WithoutNuls(given);
    const std::string& line = hasNul ? kept : given;
    size_t start = 0;
    while (true) {
      size_t end = start;
      while (end < line.size() && end - start < kMaxLineLength && line[end] != '\r' &&
             line[end] != '\n') {
        ++end;
      }
      out.append(line, start, end - start).append(kCrLf);
      if (end == line.size()) break;
      if (line[end] == '\r' || line[end] == '\n') {
        if (line[end] == '\r' && end + 1 < line.size() && line[end + 1] == '\n') ++end;
        ++end;
      }
      start = end;
    }
  }
}

void AppendBase64(std::string& out, std::string_view data) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t lineLength = 0;
  for (size_t i = 0; i < data.size(); i += 3) {
    const size_t count = data.size() - i < 3 ? data.size() - i : 3;
    uint32_t group = static_cast<unsigned char>(data[i]) << 16;
    if (count > 1) group |= static_cast<unsigned char>(data[i + 1]) << 8;
    if (count > 2) group |= static_cast<unsigned char>(data[i + 2]);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += count > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += count > 2 ? kAlphabet[group & 63] : '=';
    lineLength += 4;
    if (lineLength == kBase64LineLength) {
      out.append(kCrLf);
      lineLength = 0;
    }
  }
  if (lineLength > 0) out.append(kCrLf);
}

void AppendTextPartHeaders(std::string& out) {
  AppendHeader(out, "Content-Type", "text/plain; charset=ISO-8859-1");
  AppendHeader(out, "Content-Transfer-Encoding", "8bit");
}

void AppendAttachment(std::string& out, const std::string& path) {
  // Read now: the caller checked that the file exists, but it may have gone since; then the
  // stream raises EFOpenError and nothing is sent.
  const std::string content = TFileStream(path, TFileMode::fmOpenRead).ReadAll();
  const std::string name = MailQuotedString(ExtractFileName(path));
  AppendHeader(out, "Content-Type", "application/octet-stream; name=" + name);
  AppendHeader(out, "Content-Transfer-Encoding", "base64");
  AppendHeader(out, "Content-Disposition", "attachment; filename=" + name);
  out.append(kCrLf);
  AppendBase64(out, content);
}

std::string FromHeader(const TIdEMailAddressItem& from) {
  const std::string address = MailAngleAddress(ParseMailAddress(from.Address).Address);
  if (from.Name.empty()) return address;
  return MailQuotedString(from.Name) + " " + address;
}

// Each recipient as its entry gave it: the display name quoted, or the bare address.
std::string ToHeader(const std::string& recipients) {
  std::string list;
  for (const std::string& entry : SplitAddressList(recipients)) {
    const TIdEMailAddressItem item = ParseMailAddress(entry);
    if (!list.empty()) list += ", ";
    if (item.Name.empty()) {
      list += MailAddressText(item.Address);
    } else {
      list += MailQuotedString(item.Name) + " " + MailAngleAddress(item.Address);
    }
  }
  return list;
}

}  // namespace

std::string ComposeMessage(const TIdMessage& message, TDateTime date, const std::string& boundary) {
  std::string out;
  AppendHeader(out, "From", FromHeader(message.From));
  AppendHeader(out, "To", ToHeader(message.Recipients));
  AppendHeader(out, "Subject", MailHeaderText(message.Subject));
  AppendHeader(out, "Date", RfcDate(date));
  AppendHeader(out, "MIME-Version", "1.0");
  if (message.Attachments.empty()) {
    AppendTextPartHeaders(out);
    out.append(kCrLf);
    AppendBody(out, message.Body);
    return out;
  }

  const std::string delimiter = "--" + MailHeaderText(boundary);
  AppendHeader(out, "Content-Type",
               "multipart/mixed; boundary=\"" + MailHeaderText(boundary) + "\"");
  out.append(kCrLf).append("This is a multi-part message in MIME format.").append(kCrLf);
  out.append(kCrLf).append(delimiter).append(kCrLf);
  AppendTextPartHeaders(out);
  out.append(kCrLf);
  AppendBody(out, message.Body);
  for (const std::string& path : message.Attachments) {
    out.append(kCrLf).append(delimiter).append(kCrLf);
    AppendAttachment(out, path);
  }
  out.append(kCrLf).append(delimiter).append("--").append(kCrLf);
  return out;
}

}  // namespace quibrel
