#include "platform/http_reply.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace quibrel {

namespace {

std::string_view TrimLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
  });
}

// The code in "HTTP/1.1 404 Not Found": the three digits after the first blank; 0 when there
// are none. A sign is not a digit: curl passes on some lines it cannot read, such as
// "HTTP/x.1 -20", and a signed number there is no code.
int CodeOfStatusLine(std::string_view line) {
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos || line.size() - blank - 1 < 3) return 0;
  int code = 0;
  for (const char c : line.substr(blank + 1, 3)) {
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

}  // namespace

void HttpReply::Attach(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpReply::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpReply::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &HttpReply::OnConnected);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
}

void HttpReply::HeaderLine(std::string_view line) {
  line = TrimLineEnd(line);
  const bool headStart = atHeadStart_;
  // The empty line ends a response's head; the next line curl passes begins another.
  atHeadStart_ = line.empty();
  if (headStart && line.starts_with("HTTP/")) {
    // A new response begins: whatever the previous one (a redirect, an interim reply) brought
    // is not part of the reply. Only a head's first line is a status line; a header line that
    // merely looks like one is a header.
    statusLine_.assign(line);
    statusCode_ = CodeOfStatusLine(line);
    announcedSize_ = 0;
    body_.clear();
    return;
  }
  constexpr std::string_view kLength = "Content-Length:";
  if (StartsWithIgnoringCase(line, kLength)) {
    std::string_view value = TrimBlanks(line.substr(kLength.size()));
    int64_t size = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    announcedSize_ =
        error == std::errc() && end == value.data() + value.size() && size > 0 ? size : 0;
    // A body announced over the cap would only be cut off there: give up now.
    if (announcedSize_ > kMaxReplyBytes) tooLarge_ = true;
  }
}

bool HttpReply::Arrived(size_t count) {
  lastActivity_ = Clock::now();
  received_ += static_cast<int64_t>(count);
  if (received_ > kMaxReplyBytes) tooLarge_ = true;
  return !tooLarge_;
}

size_t HttpReply::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* reply = static_cast<HttpReply*>(self);
  try {
    if (!reply->Arrived(size * count)) return 0;
    reply->HeaderLine(std::string_view(data, size * count));
    return reply->tooLarge_ ? 0 : size * count;
  } catch (...) {
    reply->failure_ = std::current_exception();
    return 0;  // any other count aborts the transfer
  }
}

size_t HttpReply::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* reply = static_cast<HttpReply*>(self);
  try {
    if (!reply->Arrived(size * count)) return 0;
    if (reply->body_.empty() && reply->announcedSize_ > 0) {
      reply->body_.reserve(static_cast<size_t>(reply->announcedSize_));
    }
    reply->body_.append(data, size * count);
    return size * count;
  } catch (...) {
    reply->failure_ = std::current_exception();
    return 0;
  }
}

int HttpReply::OnConnected(void* self, char*, char*, int, int) {
  auto* reply = static_cast<HttpReply*>(self);
  reply->connected_ = true;
  reply->lastActivity_ = Clock::now();
  return CURL_PREREQFUNC_OK;
}

}  // namespace quibrel
