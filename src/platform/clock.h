// The clock seam: today's date and time, the millisecond tick, the pause between retries and the
// monotonic clock that network waits measure their deadlines by.
//
// Production code asks these functions; tests replace them for the length of a ScopedClock so
// that "today" can be a summer-time boundary and a retry pause takes no time. Not thread-safe:
// the whole system runs on one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace quibrel {

// A date-time of the run-time library: days since 30 December 1899, the time of day as the
// fraction. Local time.
using TDateTime = double;

struct ClockHooks {
  std::function<TDateTime()> now = nullptr;  // local date and time
  std::function<uint64_t()> microseconds =
      nullptr;                                   // time of day of the system clock in microseconds
  std::function<void(int32_t)> sleep = nullptr;  // pause for a number of milliseconds
  std::function<std::chrono::steady_clock::time_point()> steady = nullptr;  // monotonic time
};

TDateTime Now();
TDateTime Date();  // today at 00:00
// Seconds times 1000 plus microseconds div 1000, modulo 2^32.
uint32_t GetTickMs();
// Pauses for ms milliseconds; 0 or less returns at once.
void SleepMs(int32_t ms);
// The monotonic clock: never set back, unlike the time of day.
std::chrono::steady_clock::time_point SteadyNow();

// Puts the set hooks of `hooks` in force for its lifetime (an empty one keeps the hook in force)
// and restores the hooks it found when it ends, however the test ends. Scopes nest.
class ScopedClock {
 public:
  explicit ScopedClock(ClockHooks hooks);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  ClockHooks previous_;
};

}  // namespace quibrel
