#include "platform/smtp_failure.h"

#include "platform/exceptions.h"

namespace quibrel {

void ThrowSmtpFailure(const SmtpFailure& failure) {
  const std::string server = failure.host + ":" + std::to_string(failure.port);
  if (failure.watchdog == SmtpFailure::kConnectTimeout) {
    throw EIdConnectTimeout("Connecting to " + server + " timed out after " +
                            std::to_string(failure.limitMs) + " ms");
  }
  const std::string detail = failure.curlText + " (" + server + ")";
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
