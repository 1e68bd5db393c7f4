#include "platform/smtp_failure.h"

#include "platform/exceptions.h"

namespace quibrel {

void ThrowSmtpFailure(const SmtpFailure& failure) {
  const std::string server = failure.host + ":" + std::to_string(failure.port);
  switch (failure.watchdog) {
    case SmtpFailure::kConnectTimeout:
      throw EIdConnectTimeout("Connecting to " + server + " timed out after " +
                              std::to_string(failure.limitMs) + " ms");
    case SmtpFailure::kReadTimeout:
      throw EIdReadTimeout("No reply from " + server + " for " + std::to_string(failure.limitMs) +
                           " ms");
    case SmtpFailure::kNone:
      break;
  }

  const std::string detail = failure.curlText + " (" + server + ")";
  if (failure.code == CURLE_OPERATION_TIMEDOUT) {
    if (failure.connected) throw EIdReadTimeout(detail);
    throw EIdConnectTimeout(detail);
  }
  // Curl reports a refusal by the server under several codes (the same one as a broken
  // connection, among them), so the reply itself decides: 4xx and 5xx are refusals.
  if (failure.replyCode >= 400 && !failure.reply.empty()) {
    throw EIdSMTPReplyError(failure.curlText + " (server reply: " + failure.reply + ")");
  }
  switch (failure.code) {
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
