#include "platform/smtp_transfer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cctype>
#include <utility>

#include "platform/exceptions.h"
#include "platform/mail_header.h"

namespace quibrel {
namespace {

// More than any real reply; a server that sends more without ending it is broken or hostile.
constexpr size_t kMaxSmtpReplyBytes = size_t{64} * 1024;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

SmtpWire::SmtpWire(CURL* easy, curl_socket_t socket, std::string server, int64_t limitMs,
                   NetWait& wait)
    : easy_(easy), socket_(socket), server_(std::move(server)), limitMs_(limitMs), wait_(wait) {}

bool SmtpWire::WaitFor(short events, SteadyTime deadline) {
  try {
    return wait_.ForSocket(socket_, events, deadline) == WaitEnd::kReady;
  } catch (...) {
    // Only the hook throws in a wait.
    hookFailed_ = true;
    throw;
  }
}

// Parses from the start of received_ on each call and erases nothing until the last line is there,
// so a false return loses no bytes. For "250-a" and "250 b" the code is 250 and the text "250-a
// 250 b".
bool SmtpWire::TakeReply(SmtpReply& reply) {
  std::string text;
  size_t start = 0;
  while (true) {
    const size_t end = received_.find('\n', start);
    if (end == std::string::npos) return false;
    std::string_view line(received_.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]) ||
        (line.size() > 3 && line[3] != ' ' && line[3] != '-')) {
      throw EIdSocketError("Not an SMTP reply from " + server_ + ": \"" + MailHeaderText(line) +
                           "\"");
    }
    if (!text.empty()) text += ' ';
    text += MailHeaderText(line);
    start = end + 1;
    // "250-..." continues a reply; "250 ..." or a bare code ends it.
    if (line.size() == 3 || line[3] == ' ') {
      reply.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
      reply.text = std::move(text);
      received_.erase(0, start);
      return true;
    }
  }
}

SmtpReply SmtpWire::ReadReply() {
  const auto deadline = DeadlineAfter(limitMs_);
  SmtpReply reply;
  char buffer[4096];
  while (!TakeReply(reply)) {
    if (received_.size() > kMaxSmtpReplyBytes) {
      throw EIdSocketError("The reply from " + server_ + " does not end");
    }
    size_t count = 0;
    const CURLcode code = curl_easy_recv(easy_, buffer, sizeof buffer, &count);
    if (code == CURLE_OK && count == 0) {
      throw EIdConnClosedGracefully("Connection closed by " + server_);
    }
    if (code == CURLE_OK) {
      received_.append(buffer, count);
      continue;
    }
    if (code != CURLE_AGAIN) {
      throw EIdSocketError(std::string(curl_easy_strerror(code)) + " (" + server_ + ")");
    }
    if (!WaitFor(POLLIN, deadline)) {
      throw EIdReadTimeout("No reply from " + server_ + " for " + std::to_string(limitMs_) + " ms");
    }
  }
  return reply;
}

void SmtpWire::SendAll(std::string_view data) {
  size_t sent = 0;
  auto deadline = DeadlineAfter(limitMs_);
  while (sent < data.size()) {
    size_t count = 0;
    const CURLcode code = curl_easy_send(easy_, data.data() + sent, data.size() - sent, &count);
    if (code == CURLE_OK) {
      sent += count;
      deadline = DeadlineAfter(limitMs_);
      continue;
    }
    if (code != CURLE_AGAIN) {
      throw EIdSocketError(std::string(curl_easy_strerror(code)) + " (" + server_ + ")");
    }
    if (!WaitFor(POLLOUT, deadline)) {
      throw EIdReadTimeout(server_ + " took nothing for " + std::to_string(limitMs_) + " ms");
    }
  }
}

std::string SmtpWire::LocalAddressLiteral() const {
  // Large enough for either address family; the family getsockname fills in decides which cast is
  // valid.
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  char text[INET6_ADDRSTRLEN] = "";
  if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    if (address.ss_family == AF_INET6) {
      const auto& ip6 = reinterpret_cast<const sockaddr_in6&>(address);
      if (inet_ntop(AF_INET6, &ip6.sin6_addr, text, sizeof text) != nullptr) {
        return std::string("[IPv6:") + text + "]";
      }
    } else if (address.ss_family == AF_INET) {
      const auto& ip4 = reinterpret_cast<const sockaddr_in&>(address);
      if (inet_ntop(AF_INET, &ip4.sin_addr, text, sizeof text) != nullptr) {
        return std::string("[") + text + "]";
      }
    }
  }
  return "localhost";  // no address to name: the plain word servers accept
}

}  // namespace quibrel
