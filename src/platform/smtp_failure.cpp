/*
 * Turns a filled-in connection failure into one exception; each path throws, as the noreturn
 * declaration requires.
 */
#include "platform/smtp_failure.h"

#include "platform/exceptions.h"

namespace quibrel {

void ThrowSmtpFailure(const SmtpFailure& failure) {
  // Tested before the code, which is still CURLE_OK when the client's own limit ended the attempt
  // and would otherwise fall to the default case.
  if (failure.timedOutAfterMs > 0) {
    throw EIdConnectTimeout("Connecting to " + failure.server + " timed out after " +
                            std::to_string(failure.timedOutAfterMs) + " ms");
  }
  const std::string detail = failure.curlText + " (" + failure.server + ")";
  switch (failure.code) {
    case CURLE_OPERATION_TIMEDOUT:
      throw EIdConnectTimeout(detail);
    case CURLE_OUT_OF_MEMORY:
      throw EOutOfMemory(detail);
    case CURLE_COULDNT_RESOLVE_HOST:
      throw EIdSocketError("Cannot resolve the mail server name \"" + failure.host +
                           "\": " + failure.curlText);
    default:
      throw EIdSocketError(detail);
  }
}

}  // namespace quibrel
