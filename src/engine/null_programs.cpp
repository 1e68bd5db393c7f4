#include "engine/null_programs.h"

#include <memory>

#include "platform/clock.h"
#include "support/timezones.h"

namespace quibrel {
namespace {

constexpr int64_t kMinutesPerDay = int64_t{24} * 60;
constexpr int64_t kSpanMinutes = 14 * kMinutesPerDay;

// Midnight of Today plus Minutes, with every part set (the day of week included).
TSystemTime MinutesAfter(TDateTime Today, int64_t Minutes) {
  TSystemTime time;
  // A whole number of days is exact in a TDateTime, so the date part never rounds.
  const int64_t days = Minutes / kMinutesPerDay;
  DateTimeToSystemTime(Today + static_cast<double>(days), time);
  const int64_t minuteOfDay = Minutes % kMinutesPerDay;
  time.Hour = static_cast<uint16_t>(minuteOfDay / 60);
  time.Minute = static_cast<uint16_t>(minuteOfDay % 60);
  time.Second = 0;
  time.Milliseconds = 0;
  return time;
}

}  // namespace

void FillNullPrograms(TProgList& Progs, const TChannel& Chan, int32_t NullDuration) {
  // A step of no length would never reach the end of the fortnight.
  const int64_t step = NullDuration > 0 ? NullDuration : kDefaultNullDuration;
  const TDateTime today = Date();
  for (int64_t start = 0; start < kSpanMinutes; start += step) {
    auto prog = std::make_unique<TProgram>();
    prog->ChannelNumber = Chan.Number;
    prog->Title = Chan.Name;
    prog->Start = MinutesAfter(today, start);
    prog->Stop = MinutesAfter(today, start + step);
    Progs.Add(prog.get());
    static_cast<void>(prog.release());  // the list owns it now
  }
}

}  // namespace quibrel
