// How a failed connection to the mail server becomes an exception: the one place where the SMTP
// client turns curl's result codes and its own connect limit into the exception classes of
// exceptions.h. Failures later in the session are raised by the wire (smtp_transfer.h) and by
// the client's conversation. Used only by the SMTP client; plain data and one function.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>

namespace quibrel {

struct SmtpFailure {
  enum Watchdog { kNone, kConnectTimeout };

  CURLcode code = CURLE_OK;   // curl's result, when curl ended the attempt
  Watchdog watchdog = kNone;  // the client's own limit that ended it, if any
  int64_t limitMs = 0;        // that limit
  std::string curlText;       // curl's description of the failure
  std::string host;
  int32_t port = 0;
};

// Raises EIdConnectTimeout, EOutOfMemory or EIdSocketError, with a message that names the
// server.
[[noreturn]] void ThrowSmtpFailure(const SmtpFailure& failure);

}  // namespace quibrel
