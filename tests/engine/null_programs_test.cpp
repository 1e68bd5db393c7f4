// Placeholder programmes for a channel without listings, on a fake today that is a clock-change
// day (so any use of real elapsed time would show).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/UQBL.h"
#include "listing_fixture.h"
#include "platform/clock.h"
#include "platform/datetime.h"

namespace quibrel::testing {
namespace {

class NullProgramsTest : public ListingTest {
 protected:
  NullProgramsTest() {
    channel_->Number = -3;
    channel_->Name = "Radio &amp; More";
    // Bookkeeping would move both: the first date lies after the fortnight, the last before it.
    engine_->FFirstDate.Year = 2100;
    engine_->FLastDate.Year = 2000;
  }

  // Minutes from today's midnight to T.
  static int64_t MinutesFromToday(const TSystemTime& t) {
    const double days = EncodeDate(t.Year, t.Month, t.Day) - EncodeDate(2005, 3, 27);
    return std::llround(days) * 1440 + t.Hour * 60 + t.Minute;
  }

  // Sunday 27 March 2005, the first day of summer time, in the afternoon; restored however the
  // test ends.
  const ScopedClock clock_{{.now = [] { return EncodeDateTime(2005, 3, 27, 15, 42, 7, 500); }}};
};

TEST_F(NullProgramsTest, AFortnightOfHalfHoursFromMidnight) {
  Parse("");
  const std::vector<TProgram*> progs = Programs();
  ASSERT_EQ(progs.size(), 672u);

  const TSystemTime& first = progs.front()->Start;
  EXPECT_EQ(first.Year, 2005);
  EXPECT_EQ(first.Month, 3);
  EXPECT_EQ(first.Day, 27);
  EXPECT_EQ(first.DayOfWeek, 0);
  EXPECT_EQ(first.Hour + first.Minute + first.Second + first.Milliseconds, 0);
  const TSystemTime& last = progs.back()->Stop;
  EXPECT_EQ(last.Month, 4);
  EXPECT_EQ(last.Day, 10);
  EXPECT_EQ(last.DayOfWeek, 0);
  EXPECT_EQ(last.Hour + last.Minute + last.Second + last.Milliseconds, 0);

  for (const TProgram* p : progs) {
    EXPECT_EQ(p->ChannelNumber, -3);
    EXPECT_EQ(p->Title, "Radio &amp; More");  // the channel's name as it is
    EXPECT_EQ(p->Flags.Bits, 0);
    EXPECT_FALSE(p->Cast);
    EXPECT_EQ(p->Length, 0);
  }
  // The grab's range is left to the real listings.
  EXPECT_EQ(engine_->FFirstDate.Year, 2100);
  EXPECT_EQ(engine_->FFirstDate.Month, 0);
  EXPECT_EQ(engine_->FLastDate.Year, 2000);
  EXPECT_EQ(engine_->FLastDate.Month, 0);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(NullProgramsTest, EveryStartIsAWholeNumberOfStepsFromMidnight) {
  struct Case {
    int duration;
    size_t count;
    int64_t lastStop;
  };
  const std::vector<Case> cases = {
      {7, 2880, 20160}, {25, 807, 20175},  {0, 672, 20160},
      {-5, 672, 20160}, {20160, 1, 20160}, {28800, 1, 28800},
  };
  for (const Case& c : cases) {
    progs_.Clear();
    engine_->FNullDuration = c.duration;
    Parse("");
    const std::vector<TProgram*> progs = Programs();
    ASSERT_EQ(progs.size(), c.count) << c.duration;
    const int64_t step = c.duration > 0 ? c.duration : 30;
    for (size_t k = 0; k < progs.size(); ++k) {
      ASSERT_EQ(MinutesFromToday(progs[k]->Start), static_cast<int64_t>(k) * step)
          << c.duration << " #" << k;
      ASSERT_EQ(progs[k]->Start.Second + progs[k]->Start.Milliseconds, 0) << c.duration;
      ASSERT_EQ(MinutesFromToday(progs[k]->Stop), static_cast<int64_t>(k + 1) * step)
          << c.duration << " #" << k;
    }
    EXPECT_EQ(MinutesFromToday(progs.back()->Stop), c.lastStop) << c.duration;
  }
}

}  // namespace
}  // namespace quibrel::testing
