#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "platform/datetime.h"
#include "platform/format_settings.h"

namespace quibrel {
namespace {

TEST(DateTimeTest, EncodeAndDecodeRoundTrip) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(2005, 1, 31), 38383.0);
  // The last millisecond of a leap day: rounding up anywhere in the decoding would show as 1
  // March.
  DateTimeParts parts = DecodeDateTime(EncodeDateTime(2008, 2, 29, 23, 59, 58, 999));
  EXPECT_EQ(parts.Year, 2008);
  EXPECT_EQ(parts.Month, 2);
  EXPECT_EQ(parts.Day, 29);
  EXPECT_EQ(parts.Hour, 23);
  EXPECT_EQ(parts.Minute, 59);
  EXPECT_EQ(parts.Second, 58);
  EXPECT_EQ(parts.Millisecond, 999);
  // Weekdays run from 0 on Sunday to 6 on Saturday, so these two neighbouring dates cover both
  // ends.
  EXPECT_EQ(DecodeDateTime(EncodeDate(2005, 3, 27)).DayOfWeek, 0);  // a Sunday
  EXPECT_EQ(DecodeDateTime(EncodeDate(2005, 3, 26)).DayOfWeek, 6);  // a Saturday
}

TEST(DateTimeTest, SumsOfMinutesDoNotDrift) {
  TDateTime t = EncodeDate(2026, 12, 21);
  // 672 half hours are 14 days, from 21 December to 4 January. A step of 1/48 day has no exact
  // binary form, so the sum carries rounding errors that decoding must absorb to give 00:00.
  for (int i = 0; i < 672; ++i) t += 30.0 / 1440.0;
  DateTimeParts parts = DecodeDateTime(t);
  EXPECT_EQ(parts.Day, 4);
  EXPECT_EQ(parts.Month, 1);
  EXPECT_EQ(parts.Hour, 0);
  EXPECT_EQ(parts.Minute, 0);
}

TEST(ClockTest, TickIsMillisecondsModuloTwoToThe32) {
  // The microseconds amount to 2^32 ms, which wraps to 0, plus 5678.901 ms, whose fraction is
  // dropped.
  const ScopedClock clock(
      {.microseconds = [] { return uint64_t{4294967296ull * 1000ull + 5'678'901ull}; }});
  EXPECT_EQ(GetTickMs(), 5678u);
}

TEST(ClockTest, HooksReplaceNowSleepAndTheSteadyClock) {
  int slept = 0;
  const auto steady = std::chrono::steady_clock::time_point(std::chrono::hours(5));
  const ScopedClock clock({.now = [] { return EncodeDateTime(2005, 6, 15, 12, 0, 0, 0); },
                           .sleep = [&](int32_t ms) { slept += ms; },
                           .steady = [&] { return steady; }});
  EXPECT_EQ(Date(), EncodeDate(2005, 6, 15));
  EXPECT_EQ(SteadyNow(), steady);
  SleepMs(250);
  SleepMs(0);
  SleepMs(-5);
  EXPECT_EQ(slept, 250);
}

// A scope that a failure leaves still restores what it found: the hooks of the scope around it,
// and at the end the real clock.
TEST(ClockTest, ScopedClockRestoresTheHooksItFoundHoweverItEnds) {
  int slept = 0;
  {
    const ScopedClock outer({.now = [] { return EncodeDateTime(2005, 6, 15, 12, 0, 0, 0); },
                             .sleep = [&](int32_t ms) { slept += ms; }});
    EXPECT_THROW(
        {
          const ScopedClock inner({.now = [] { return EncodeDateTime(2010, 1, 1, 0, 0, 0, 0); }});
          EXPECT_EQ(Date(), EncodeDate(2010, 1, 1));
          SleepMs(5);  // the outer scope's pause is still in force
          throw std::runtime_error("assertion failed");
        },
        std::runtime_error);
    EXPECT_EQ(Date(), EncodeDate(2005, 6, 15));
    SleepMs(7);
    EXPECT_EQ(slept, 12);
  }
  // Neither hooked year, 2005 or 2010, could pass this, so the real clock must be back.
  EXPECT_GT(Date(), EncodeDate(2020, 1, 1));
  SleepMs(1);
  EXPECT_EQ(slept, 12);
}

TEST(DateTimeTest, LongTimeTextUsesTheLocaleFormat) {
  // Fixing the format here keeps the result independent of the host's locale.
  const ScopedFormatSettings settings({",", "%H:%M:%S"});
  EXPECT_EQ(LongTimeText(EncodeDateTime(2005, 1, 1, 21, 5, 9, 0)), "21:05:09");
}

}  // namespace
}  // namespace quibrel
