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
  CURLcode code = CURLE_OK;     // curl's result, when curl ended the attempt
  int64_t timedOutAfterMs = 0;  // the client's own connect limit when that ended it; else 0
  std::string curlText;         // curl's description of the failure
  std::string host;             // the server's name as given
  std::string server;           // "host:port", as every message names the server
};

// Raises EIdConnectTimeout, EOutOfMemory or EIdSocketError, with a message that names the
// server.
[[noreturn]] void ThrowSmtpFailure(const SmtpFailure& failure);

}  // namespace quibrel
