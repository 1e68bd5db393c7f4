// Download: one file from the listings provider, with retries after time-outs.
//
// A read or connect time-out uses up one attempt, is logged with the number of attempts still to
// come and is followed by the configured pause; every other failure of the client (an HTTP
// status error among them) reaches the caller at once and unchanged. Data is only written when a
// request succeeds. Runs on the GUI thread; GUI events are processed while the client waits, but
// not during the pause.
#include <cstdint>
#include <string>

#include "engine/UQBL.h"
#include "platform/clock.h"

namespace quibrel {

void TQBLGrabber::Download(const std::string& URL, std::string& Data) {
  constexpr int32_t kSucceeded = -1;
  const int32_t attempts = static_cast<int32_t>(FMaxRetries) + 1;
  int32_t attempt = 0;
  while (attempt != kSucceeded && attempt < attempts) {
    const char* timeoutLine = nullptr;
    try {
      std::string body = FHTTP->Get(URL);
      Data = std::move(body);
      // The counter wraps like the 32-bit integer it is rather than overflowing.
      FBytesDownloaded = static_cast<int32_t>(static_cast<uint32_t>(FBytesDownloaded) +
                                              static_cast<uint32_t>(Data.size()));
      FPagesRequested += 1;
      attempt = kSucceeded;
    } catch (const EIdReadTimeout&) {
      timeoutLine = "Read timed out retrying %d more times in %d ms";
    } catch (const EIdConnectTimeout&) {
      timeoutLine = "Connect timed out retrying %d more times in %d ms";
    }
    if (timeoutLine != nullptr) {
      attempt += 1;
      LogFmt(timeoutLine, {static_cast<int32_t>(FMaxRetries) - attempt + 1, FRetryDelay}, llError);
      SleepMs(FRetryDelay);  // no pause for 0 or a negative delay
    }
  }
  if (attempt != kSucceeded) {
    throw Exception(Format("Connection to \"%s\" failed after %d retries", {URL, attempt - 1}));
  }
  if (Data.empty()) LogFmt("%s returned a zero sized reply", {URL}, llError);
}

}  // namespace quibrel
