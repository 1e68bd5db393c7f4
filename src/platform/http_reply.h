// HttpReply: what one HTTP GET receives, gathered by libcurl's callbacks while it runs.
//
// The HTTP client makes one HttpReply per request and attaches it to its easy handle; curl then
// calls the static callbacks below, which only record: the status line and announced length of
// the latest response (a redirect or an interim reply is replaced by the next one), its body
// bytes, how many bytes arrived in all, and when the connection was made and a byte last arrived
// (for the read time-out and the speed floor). No user code runs inside them and nothing is
// thrown through curl's C frames: a failure there (out of memory) is kept, the transfer is
// aborted, and the client rethrows it afterwards. A request whose replies, headers and bodies
// together, come to more than kMaxReplyBytes (or announce a body that large) is aborted the same
// way and marked TooLarge, so no hostile server can make the client hold more. One thread.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace quibrel {

// Far above any real listing file (about 150 KB), far below what would exhaust the memory.
inline constexpr int64_t kMaxReplyBytes = int64_t{64} * 1024 * 1024;

class HttpReply {
 public:
  using Clock = std::chrono::steady_clock;

  HttpReply() = default;
  HttpReply(const HttpReply&) = delete;
  HttpReply& operator=(const HttpReply&) = delete;

  // Points the header, body and connection callbacks of easy at this reply.
  void Attach(CURL* easy);

  // The status line of the latest response as received, without its CR LF.
  const std::string& StatusLine() const { return statusLine_; }
  // The code of that status line; 0 before any arrived or when it cannot be read.
  int StatusCode() const { return statusCode_; }
  bool IsSuccess() const { return statusCode_ >= 200 && statusCode_ <= 299; }
  // The Content-Length of the latest response; 0 when it announced none.
  int64_t AnnouncedSize() const { return announcedSize_; }

  std::string& Body() { return body_; }

  // Header and body bytes of every response to the request so far.
  int64_t Received() const { return received_; }
  // Whether the request was aborted for going over kMaxReplyBytes.
  bool TooLarge() const { return tooLarge_; }

  // True once a connection has been made for the request (a reused one counts).
  bool Connected() const { return connected_; }
  // Whether nothing arrived for at least limit since the connection was made or the last byte.
  bool IdleFor(std::chrono::milliseconds limit, Clock::time_point now) const {
    return connected_ && now - lastActivity_ >= limit;
  }

  // What a callback caught, to be rethrown once the transfer has been cleaned up.
  std::exception_ptr Failure() const { return failure_; }

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnConnected(void* self, char* remoteIp, char* localIp, int remotePort, int localPort);

  void HeaderLine(std::string_view line);
  // Counts bytes that arrived; false when they take the request over the cap.
  bool Arrived(size_t count);

  bool atHeadStart_ = true;  // the next header line is the first of a response's head
  std::string statusLine_;
  int statusCode_ = 0;
  int64_t announcedSize_ = 0;
  std::string body_;
  int64_t received_ = 0;
  bool tooLarge_ = false;
  bool connected_ = false;
  Clock::time_point lastActivity_{};
  std::exception_ptr failure_;
};

}  // namespace quibrel
