#include "engine/null_programs.h"

#include <memory>
#include <utility>

#include "platform/clock.h"
#include "support/timezones.h"

namespace quibrel {
namespace {

constexpr int64_t kMinutesPerDay = int64_t{24} * 60;
constexpr int64_t kSpanMinutes = 14 * kMinutesPerDay;

// Midnight of `today` plus `minutes`, with every part set (the day of week included).
TSystemTime MinutesAfter(TDateTime today, int64_t minutes) {
  TSystemTime time;
  // A whole number of days is exact in a TDateTime, so the date part never rounds.
  const int64_t days = minutes / kMinutesPerDay;
  DateTimeToSystemTime(today + static_cast<double>(days), time);
  const int64_t minuteOfDay = minutes % kMinutesPerDay;
  time.Hour = static_cast<uint16_t>(minuteOfDay / 60);
  time.Minute = static_cast<uint16_t>(minuteOfDay % 60);
  time.Second = 0;
  time.Milliseconds = 0;
  return time;
}

}  // namespace

void FillNullPrograms(TProgList& progs, const TChannel& chan, int32_t nullDuration) {
  // A step of no length would never reach the end of the fortnight.
  const int64_t step = nullDuration > 0 ? nullDuration : kDefaultNullDuration;
  const TDateTime today = Date();
  for (int64_t start = 0; start < kSpanMinutes; start += step) {
    auto prog = std::make_unique<TProgram>();
    prog->ChannelNumber = chan.Number;
    prog->Title = chan.Name;
    prog->Start = MinutesAfter(today, start);
    prog->Stop = MinutesAfter(today, start + step);
    progs.Add(std::move(prog));
  }
}

}  // namespace quibrel
