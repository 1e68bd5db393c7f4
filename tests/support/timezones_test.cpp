// UK summer-time boundaries, the XMLTV time texts and the field-by-field difference.
#include "support/timezones.h"

#include <gtest/gtest.h>

#include "common/system_time.h"
#include "platform/clock.h"
#include "platform/datetime.h"

namespace quibrel {
namespace {

using testing::SystemTimeOf;

// The boundaries as InitBSTDates computes them on the given day.
void InitOn(int year, int month, int day) {
  // The clock override lives only until this function returns. What stays behind for the tests is
  // the pair BSTStart and BSTEnd, so each test that depends on them calls this first.
  const TDateTime today = EncodeDateTime(year, month, day, 15, 30, 0, 0);
  const ScopedClock clock({[today] { return today; }, nullptr, nullptr});
  InitBSTDates();
}

// Numbers are joined without padding, which is why the expected texts read 2:0:0. Weekday and
// milliseconds are included so that one comparison covers them too.
std::string Text(const TSystemTime& time) {
  return std::to_string(time.Year) + "-" + std::to_string(time.Month) + "-" +
         std::to_string(time.Day) + " " + std::to_string(time.Hour) + ":" +
         std::to_string(time.Minute) + ":" + std::to_string(time.Second) + " dow " +
         std::to_string(time.DayOfWeek) + " ms " + std::to_string(time.Milliseconds);
}

TEST(TimezonesTest, BoundariesAreTheNextStartAndEndSeenFromToday) {
  struct Case {
    int year, month, day;
    const char* start;
    const char* end;
  };
  // The month of today selects the years. From April to October the start belongs to the following
  // year and the end to the current one; in the other months listed it is the reverse. The day
  // within the month plays no part: 31 March 2005 still gives 27 March 2005, and 31 October 2005
  // still gives 30 October 2005.
  const Case cases[] = {
      {2005, 6, 15, "2006-3-26 2:0:0 dow 0 ms 0", "2005-10-30 2:0:0 dow 0 ms 0"},
      {2005, 1, 15, "2005-3-27 2:0:0 dow 0 ms 0", "2006-10-29 2:0:0 dow 0 ms 0"},
      {2005, 11, 15, "2005-3-27 2:0:0 dow 0 ms 0", "2006-10-29 2:0:0 dow 0 ms 0"},
      {2005, 4, 1, "2006-3-26 2:0:0 dow 0 ms 0", "2005-10-30 2:0:0 dow 0 ms 0"},
      {2005, 10, 31, "2006-3-26 2:0:0 dow 0 ms 0", "2005-10-30 2:0:0 dow 0 ms 0"},
      {2005, 3, 31, "2005-3-27 2:0:0 dow 0 ms 0", "2006-10-29 2:0:0 dow 0 ms 0"},
      {2015, 7, 1, "2016-3-27 2:0:0 dow 0 ms 0", "2015-10-25 2:0:0 dow 0 ms 0"},
      {2099, 12, 1, "2099-3-29 2:0:0 dow 0 ms 0", "2100-10-31 2:0:0 dow 0 ms 0"},
  };
  for (const Case& c : cases) {
    InitOn(c.year, c.month, c.day);
    EXPECT_EQ(Text(BSTStart), c.start) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(Text(BSTEnd), c.end) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(TimezonesTest, IsBSTDecidesByMonthDayAndHourAlone) {
  InitOn(2005, 1, 15);  // 27 March 2005 and 29 October 2006
  // IsBST reads this shared variable, so the change takes effect at once. With the computed day
  // 29, the row for 29 October 23:00 would already lie past the end.
  BSTEnd.Day = 30;      // as for 2005, so both boundaries of 2005 are in force
  struct Case {
    TSystemTime time;
    bool bst;
  };
  // The start hour belongs to summer time and the end hour does not: 2:00 on 27 March is true,
  // 2:00 on 30 October is false. Later days of March and earlier days of October are decided by
  // the day before the hour matters.
  const Case cases[] = {
      {SystemTimeOf(2005, 3, 27, 1, 59), false},  {SystemTimeOf(2005, 3, 27, 2, 0), true},
      {SystemTimeOf(2005, 3, 26, 23, 59), false}, {SystemTimeOf(2005, 3, 28, 0, 0), true},
      {SystemTimeOf(2005, 10, 30, 1, 59), true},  {SystemTimeOf(2005, 10, 30, 2, 0), false},
      {SystemTimeOf(2005, 10, 29, 23, 0), true},  {SystemTimeOf(2005, 10, 31, 0, 0), false},
      {SystemTimeOf(2005, 4, 1, 0, 0), true},     {SystemTimeOf(2005, 9, 30, 23, 59), true},
      {SystemTimeOf(2005, 12, 31, 12, 0), false}, {SystemTimeOf(2005, 1, 1, 0, 0), false},
      {SystemTimeOf(2005, 2, 28, 12, 0), false},  {SystemTimeOf(2005, 11, 1, 12, 0), false},
      {SystemTimeOf(2006, 3, 26, 10, 0), false},  // the year is not consulted
  };
  for (const Case& c : cases) EXPECT_EQ(IsBST(c.time), c.bst) << Text(c.time);
}

TEST(TimezonesTest, XMLTVTimeAndFormatDate) {
  // The boundaries must be set first, because without the other flags the offset follows from
  // them: January gives +0000 and July +0100.
  InitOn(2005, 1, 15);
  EXPECT_EQ(XMLTVTime(SystemTimeOf(2005, 1, 31, 19, 30), false, false, false),
            "200501311930 +0000");
  // The first flag appends seconds, but as a fixed 00: the 45 passed in does not appear. The hour
  // stays 06, so the offset is added as text and the time is not shifted.
  EXPECT_EQ(XMLTVTime(SystemTimeOf(2005, 7, 1, 6, 5, 45), true, false, false),
            "20050701060500 +0100");
  EXPECT_EQ(XMLTVTime(SystemTimeOf(2005, 7, 1, 6, 5), false, false, true), "200507010605 +0000");
  // The second flag forces +0100 even in January. The third forces +0000 even in July, and it wins
  // when both are set.
  EXPECT_EQ(XMLTVTime(SystemTimeOf(2005, 1, 1, 6, 5), false, true, false), "200501010605 +0100");
  EXPECT_EQ(XMLTVTime(SystemTimeOf(2005, 1, 1, 6, 5), false, true, true), "200501010605 +0000");
  // Short values get their leading zeros, long ones keep every digit.
  EXPECT_EQ(XMLTVTime(SystemTimeOf(7, 0, 0, 0, 0), false, false, true), "000700000000 +0000");
  // The digits are 65535, 100, 65535, 123 and 60, followed by the 00 of the first flag. Nothing is
  // cut to its usual width or checked against the calendar.
  EXPECT_EQ(XMLTVTime(SystemTimeOf(65535, 100, 65535, 123, 60), true, true, false),
            "655351006553512360"
            "00 +0100");
  EXPECT_EQ(FormatDate(SystemTimeOf(2005, 3, 5, 10, 0)), "20050305");
  EXPECT_EQ(FormatDate(SystemTimeOf(999, 12, 25, 0, 0)), "09991225");
}

TEST(TimezonesTest, SystemTimeDiffBorrowsUpwardsInTurn) {
  struct Case {
    TSystemTime a, b;
    int years, months, days, hours, minutes;
  };
  // Each negative field borrows from the next larger one, and days borrow the length of the month
  // of A. First row: minutes 0 - 30 become 30, hours 6 - 19 - 1 become 10, days 14 - 31 - 1 become
  // -18 + 31 = 13, months 2 - 1 - 1 are 0. In the last row the year has nothing to borrow from,
  // and -1 wraps to 65535 in its unsigned 16-bit field.
  const Case cases[] = {
      {SystemTimeOf(2005, 1, 31, 19, 30), SystemTimeOf(2005, 2, 14, 6, 0), 0, 0, 13, 10, 30},
      {SystemTimeOf(2008, 2, 20, 10, 0), SystemTimeOf(2008, 3, 5, 9, 0), 0, 0, 13, 23,
       0},  // 29 days
      {SystemTimeOf(2005, 2, 20, 10, 0), SystemTimeOf(2005, 3, 5, 9, 0), 0, 0, 12, 23, 0},
      {SystemTimeOf(2004, 12, 31, 23, 30), SystemTimeOf(2005, 1, 1, 0, 15), 0, 0, 0, 0, 45},
      {SystemTimeOf(2004, 12, 15, 10, 30), SystemTimeOf(2005, 12, 15, 10, 0), 0, 11, 30, 23, 30},
      {SystemTimeOf(2005, 6, 1, 0, 0), SystemTimeOf(2005, 6, 15, 23, 59), 0, 0, 14, 23, 59},
      {SystemTimeOf(2005, 6, 2, 0, 0), SystemTimeOf(2005, 6, 1, 0, 0), 65535, 11, 29, 0,
       0},  // B before A
  };
  for (const Case& c : cases) {
    TSystemTime d;
    // These three fields get recognisable values beforehand, to show that the difference leaves
    // them untouched.
    d.DayOfWeek = 4;
    d.Second = 7;
    d.Milliseconds = 9;
    SystemTimeDiff(c.a, c.b, d);
    const std::string label = Text(c.a) + " to " + Text(c.b);
    EXPECT_EQ(d.Year, c.years) << label;
    EXPECT_EQ(d.Month, c.months) << label;
    EXPECT_EQ(d.Day, c.days) << label;
    EXPECT_EQ(d.Hour, c.hours) << label;
    EXPECT_EQ(d.Minute, c.minutes) << label;
    EXPECT_EQ(d.DayOfWeek, 4);
    EXPECT_EQ(d.Second, 7);
    EXPECT_EQ(d.Milliseconds, 9);
  }
}

TEST(TimezonesTest, DateTimeToSystemTimeFillsEveryField) {
  TSystemTime time;
  // Weekdays count from Sunday as 0 to Saturday as 6, and the two dates here cover both ends of
  // that range.
  DateTimeToSystemTime(EncodeDateTime(2005, 3, 27, 1, 59, 58, 250), time);
  EXPECT_EQ(Text(time), "2005-3-27 1:59:58 dow 0 ms 250");  // a Sunday
  DateTimeToSystemTime(EncodeDateTime(2005, 10, 29, 23, 0, 0, 0), time);
  EXPECT_EQ(time.DayOfWeek, 6);  // a Saturday
}

TEST(TimezonesTest, DayOfWeekOfAndLeapYears) {
  EXPECT_EQ(DayOfWeekOf(SystemTimeOf(2005, 3, 31, 0, 0)), 4);
  EXPECT_EQ(DayOfWeekOf(SystemTimeOf(2006, 10, 31, 0, 0)), 2);
  EXPECT_EQ(DayOfWeekOf(SystemTimeOf(2000, 2, 29, 0, 0)), 2);
  EXPECT_EQ(DayOfWeekOf(SystemTimeOf(1999, 12, 31, 0, 0)), 5);
  // The century years separate the rules: 2000 is divisible by 400 and is a leap year, 1900 is
  // divisible by 100 only and is not.
  EXPECT_TRUE(IsLeapYear(2008));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2005));
}

}  // namespace
}  // namespace quibrel
