// NetWait: the one loop by which the network clients wait for a socket, or for curl's multi
// handle, while the window stays alive.
//
// A client keeps one NetWait for a transfer or a session and makes every wait through it. A wait
// polls in slices of at most kNetPollSlice and returns as soon as the socket (or curl) is ready,
// or once its deadline has passed. The anti-freeze hook runs at a fixed cadence over the
// NetWait's life: after the first slice, and then whenever kAntiFreezeInterval has passed since
// it last ran; a slice is cut short to end when the hook comes due, so while nothing is ready
// the hook runs once per slice, every 20 ms. AntiFreeze() keeps the hook from running inside
// itself: a wait made from within the hook polls, but runs no hook. An exception of the hook
// passes to the caller of the wait, and nothing else of a wait throws. Deadlines and the
// cadence are measured by SteadyNow() (platform/clock.h). One thread; not re-entrant per
// object, and a wait made from within the hook uses a NetWait of its own.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace quibrel {

using SteadyTime = std::chrono::steady_clock::time_point;

// The longest single poll, and how often the hook runs while a wait goes on.
inline constexpr std::chrono::milliseconds kNetPollSlice{20};
inline constexpr std::chrono::milliseconds kAntiFreezeInterval{20};

// The moment limitMs from now; a limit of 0 or less is never reached.
SteadyTime DeadlineAfter(int64_t limitMs);

enum class WaitEnd { kReady, kDeadline };

class NetWait {
 public:
  // Until the socket has one of events (POLLIN, POLLOUT); an error or hang-up on it is ready
  // too, for the next read or write to report.
  WaitEnd ForSocket(int socket, short events, SteadyTime deadline);
  // Until curl has something to do: activity on one of its sockets, or one of its timers due.
  // A failing poll counts as ready, so that the caller's next curl_multi_perform reports it.
  WaitEnd ForCurl(CURLM* multi, SteadyTime deadline);

 private:
  // pollOnce waits at most the given milliseconds and tells whether what is waited for is ready.
  WaitEnd Wait(const std::function<bool(int)>& pollOnce, SteadyTime deadline);

  std::optional<SteadyTime> lastHook_;  // when the hook last ran through this NetWait
};

}  // namespace quibrel
