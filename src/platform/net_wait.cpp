#include "platform/net_wait.h"

#include <poll.h>

#include <algorithm>

#include "platform/antifreeze.h"
#include "platform/clock.h"

namespace quibrel {

SteadyTime DeadlineAfter(int64_t limitMs) {
  return limitMs > 0 ? SteadyNow() + std::chrono::milliseconds(limitMs) : SteadyTime::max();
}

WaitEnd NetWait::ForSocket(int socket, short events, SteadyTime deadline) {
  return Wait(
      [&](int ms) {
        pollfd entry{socket, events, 0};
        // An interrupted poll counts as ready too: the caller's next read finds out, at no cost.
        return poll(&entry, 1, ms) != 0;
      },
      deadline);
}

WaitEnd NetWait::ForCurl(CURLM* multi, SteadyTime deadline) {
  return Wait(
      [&](int ms) {
        long timerMs = -1;
        const bool timerDue =
            curl_multi_timeout(multi, &timerMs) == CURLM_OK && timerMs >= 0 && timerMs <= ms;
        int active = 0;
        const CURLMcode code =
            curl_multi_poll(multi, nullptr, 0, timerDue ? static_cast<int>(timerMs) : ms, &active);
        return code != CURLM_OK || active > 0 || timerDue;
      },
      deadline);
}

WaitEnd NetWait::Wait(const std::function<bool(int)>& pollOnce, SteadyTime deadline) {
  while (true) {
    const SteadyTime now = SteadyNow();
    if (now >= deadline) return WaitEnd::kDeadline;
    const SteadyTime due = lastHook_ ? std::max(*lastHook_ + kAntiFreezeInterval, now) : now;
    const SteadyTime sliceEnd = std::min({now + kNetPollSlice, deadline, due});
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(sliceEnd - now).count();
    const bool ready = pollOnce(static_cast<int>(ms));
    // A slice that was cut to end when the hook comes due, and found nothing, has reached that
    // moment whatever the rounding of the two clocks.
    if (!lastHook_ || (!ready && sliceEnd == due) || SteadyNow() >= due) {
      AntiFreeze();
      lastHook_ = SteadyNow();
    }
    if (ready) return WaitEnd::kReady;
  }
}

}  // namespace quibrel
