#include "platform/clock.h"

#include <sys/time.h>
#include <time.h>

#include <cmath>
#include <utility>

#include "platform/datetime.h"

namespace quibrel {
namespace {

ClockHooks& Hooks() {
  static ClockHooks hooks;
  return hooks;
}

uint64_t RealMicroseconds() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000u + static_cast<uint64_t>(now.tv_usec);
}

TDateTime RealNow() {
  timeval now{};
  gettimeofday(&now, nullptr);
  tm local{};
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000));
}

void RealSleep(int32_t ms) {
  timespec pause{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000L};
  // An interrupted nanosleep writes the time left into pause, so the next round sleeps only the
  // remainder.
  while (nanosleep(&pause, &pause) != 0) {
  }
}

}  // namespace

TDateTime Now() {
  return Hooks().now ? Hooks().now() : RealNow();
}

TDateTime Date() {
  return std::floor(Now());
}

uint32_t GetTickMs() {
  uint64_t micro = Hooks().microseconds ? Hooks().microseconds() : RealMicroseconds();
  uint64_t seconds = micro / 1'000'000u;
  uint64_t rest = micro % 1'000'000u;
  // 1,234,567,890 microseconds give 1234 * 1000 + 567 = 1,234,567; the cast keeps the low 32 bits.
  return static_cast<uint32_t>(seconds * 1000u + rest / 1000u);
}

void SleepMs(int32_t ms) {
  if (ms <= 0) return;
  if (Hooks().sleep) {
    Hooks().sleep(ms);
  } else {
    RealSleep(ms);
  }
}

std::chrono::steady_clock::time_point SteadyNow() {
  return Hooks().steady ? Hooks().steady() : std::chrono::steady_clock::now();
}

ScopedClock::ScopedClock(ClockHooks hooks) : previous_(Hooks()) {
  if (hooks.now) Hooks().now = std::move(hooks.now);
  if (hooks.microseconds) Hooks().microseconds = std::move(hooks.microseconds);
  if (hooks.sleep) Hooks().sleep = std::move(hooks.sleep);
  if (hooks.steady) Hooks().steady = std::move(hooks.steady);
}

ScopedClock::~ScopedClock() {
  Hooks() = std::move(previous_);
}

}  // namespace quibrel
