// UK summer time and the XMLTV date and time texts.
//
// Programme times are UK local clock times in TSystemTime, without a zone. InitBSTDates computes
// the start and end of British Summer Time once, from today's date; IsBST then decides a time's
// zone by month, day and hour alone.
//
// BSTStart and BSTEnd are process-wide values, set by InitBSTDates when the engine starts (and by
// tests); everything else keeps no state. One thread: the GUI thread that runs the engine.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace quibrel {

struct TSystemTime {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t DayOfWeek = 0;  // 0 = Sunday
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint16_t Milliseconds = 0;
};

extern TSystemTime BSTStart;  // last Sunday of March, 02:00:00
extern TSystemTime BSTEnd;    // last Sunday of October, 02:00:00

void DateTimeToSystemTime(TDateTime DateTime, TSystemTime& SystemTime);
bool IsLeapYear(int32_t Year);
int32_t DayOfWeekOf(const TSystemTime& Date);
void InitBSTDates();
bool IsBST(const TSystemTime& Time);
std::string FormatDate(const TSystemTime& Time);
std::string XMLTVTime(const TSystemTime& Time, bool WithSeconds, bool ForceBST, bool ForceGMT);
// D := B - A in years, months, days, hours and minutes, with cascading borrows.
void SystemTimeDiff(const TSystemTime& A, const TSystemTime& B, TSystemTime& D);

}  // namespace quibrel
