#include "common/smtp_sink.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace quibrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr int kBindFailedStatus = 2;  // the sink's exit status when it cannot listen

const char* ModeName(SmtpSinkMode mode) {
  switch (mode) {
    case SmtpSinkMode::kNormal:
      return "normal";
    case SmtpSinkMode::kNoEhlo:
      return "no-ehlo";
    case SmtpSinkMode::kRejectRecipient:
      return "reject-rcpt";
    case SmtpSinkMode::kSilent:
      return "silent";
    case SmtpSinkMode::kStallData:
      return "stall-data";
    case SmtpSinkMode::kRejectData:
      return "reject-data";
    case SmtpSinkMode::kStallQuit:
      return "stall-quit";
    case SmtpSinkMode::kGarbageGreeting:
      return "garbage-greeting";
    case SmtpSinkMode::kEndlessGreeting:
      return "endless-greeting";
  }
  return "normal";
}

// A file that cannot be opened reads as an empty string, with no error raised.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadWhole(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A loopback address of the whole 127/8 block that no other test of this run is likely to use.
std::string RandomLoopbackHost() {
  static std::mt19937 random{std::random_device{}()};
  // 1 to 254 keeps 0 and 255 out of the last three octets.
  std::uniform_int_distribution<int> octet(1, 254);
  return "127." + std::to_string(octet(random)) + "." + std::to_string(octet(random)) + "." +
         std::to_string(octet(random));
}

// The directories of `parent` whose names start with `prefix`, ordered by the number after it.
std::vector<fs::path> NumberedDirs(const fs::path& parent, const std::string& prefix) {
  std::vector<std::pair<int, fs::path>> found;
  // With the error code a missing parent gives an empty list instead of an exception.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(parent, ignored)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory() || name.rfind(prefix, 0) != 0) continue;
    const std::string number = name.substr(prefix.size());
    // Keeps names such as "session-" or "session-x" away from std::stoi, which would throw on
    // them.
    if (number.empty() || !std::all_of(number.begin(), number.end(), ::isdigit)) continue;
    found.emplace_back(std::stoi(number), entry.path());
  }
  // Pairs compare by number first, so session-2 comes before session-10, which an order by name
  // would reverse.
  std::sort(found.begin(), found.end());
  std::vector<fs::path> paths;
  for (auto& [number, path] : found) paths.push_back(std::move(path));
  return paths;
}

}  // namespace

std::string DecodeBase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const size_t value = alphabet.find(c);
    if (value == std::string::npos) continue;
    // Six bits come in per character and a byte goes out once eight are pending. "TWFu" gives 19,
    // 22, 5, 46: after 12 bits the top eight are 0x4D, "M", and the rest follow as "an". Old bits
    // above count are masked off. In "TWE=" the "=" is skipped and the two bits left over are
    // dropped, which gives "Ma".
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return bytes;
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // After a last line without CR LF this passes the size and ends the loop. "a\r\n" gives the
    // one line "a", with no empty line after it.
    start = end + 2;
  }
  return lines;
}

MailParts::MailParts(const std::string& data) {
  const size_t blank = data.find("\r\n\r\n");
  if (blank == std::string::npos) {
    header = SplitCrLf(data);
    return;
  }
  // For "Subject: x\r\n\r\nHi" blank is 10: the header part is the first 12 bytes, its own CR LF
  // included, and the body starts at 14.
  header = SplitCrLf(data.substr(0, blank + 2));
  body = data.substr(blank + 4);
}

std::string MailParts::Header(const std::string& name) const {
  for (const std::string& line : header) {
    // The match must begin the line and include ": ", so "To" does not find "Topic: x". Of a
    // folded header only the first line is returned.
    if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
  }
  return "";
}

SmtpSink::SmtpSink(SmtpSinkMode mode, int port) {
  const std::string script = std::string(QUIBREL_SOURCE_DIR) + "/tools/smtp_sink.py";
  const std::string ready = dir_.File("ready");
  for (int attempt = 0; attempt < 5; ++attempt) {
    host_ = RandomLoopbackHost();
    try {
      port_ = process_.Start(script,
                             {"--host", host_, "--port", std::to_string(port), "--mode",
                              ModeName(mode), "--dir", dir_.Path(), "--ready", ready},
                             ready, kStartLimit);
      return;
    } catch (const ServerEndedEarly& ended) {
      // Someone else holds this address and port: try another address.
      if (ended.status != kBindFailedStatus) throw;
    }
  }
  throw std::runtime_error("smtp_sink could not listen on any loopback address");
}

std::vector<SmtpSession> SmtpSink::Sessions() const {
  std::vector<SmtpSession> sessions;
  for (const auto& sessionDir : NumberedDirs(dir_.Path(), "session-")) {
    SmtpSession session;
    session.commands = ReadLines(sessionDir / "commands");
    for (const auto& messageDir : NumberedDirs(sessionDir, "message-")) {
      SmtpReceivedMessage message;
      message.mailFrom = ReadWhole(messageDir / "mail_from");
      message.rcptTo = ReadLines(messageDir / "rcpt_to");
      message.data = ReadWhole(messageDir / "data");
      session.messages.push_back(std::move(message));
    }
    sessions.push_back(std::move(session));
  }
  return sessions;
}

std::vector<SmtpReceivedMessage> SmtpSink::Messages() const {
  std::vector<SmtpReceivedMessage> messages;
  for (auto& session : Sessions()) {
    // Sessions returned a fresh copy, so its messages can be moved out.
    for (auto& message : session.messages) messages.push_back(std::move(message));
  }
  return messages;
}

}  // namespace quibrel::testing
