// How a failed mail transfer becomes an exception: the one place where the SMTP client turns
// curl's result codes, the server's refusals and its own time-outs into the exception classes
// of exceptions.h. Used only by the SMTP client; plain data and one function, no state.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>

namespace quibrel {

struct SmtpFailure {
  enum Watchdog { kNone, kConnectTimeout, kReadTimeout };

  CURLcode code = CURLE_OK;   // curl's result, when curl ended the transfer
  Watchdog watchdog = kNone;  // the client's own limit that ended it, if any
  int64_t limitMs = 0;        // that limit
  bool connected = false;     // the TCP connection to the server had been made
  long replyCode = 0;         // the server's last reply code, 0 when none came
  std::string reply;          // the server's last reply, as one line
  std::string curlText;       // curl's description of the failure
  std::string host;
  int32_t port = 0;
};

// Raises EIdConnectTimeout, EIdReadTimeout, EIdSMTPReplyError (the server refused a command),
// EOutOfMemory or EIdSocketError, with a message that names the server and, where there is one,
// quotes its reply.
[[noreturn]] void ThrowSmtpFailure(const SmtpFailure& failure);

}  // namespace quibrel
