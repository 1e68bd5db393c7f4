// Conversions between TDateTime and its calendar parts, and the local time texts of the log.
//
// The calendar is the proleptic Gregorian one, with days counted from 30 December 1899 as the
// run-time library counts them; a value is decoded to whole milliseconds, rounded. The
// functions keep no state; LongTimeText reads the format settings (format_settings.h), which
// only the GUI thread changes.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace quibrel {

struct DateTimeParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  int DayOfWeek = 0;  // 0 = Sunday
};

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond);
DateTimeParts DecodeDateTime(TDateTime value);
// The parts as the C library's broken-down time (years from 1900, months from 0, the weekday
// set, no summer-time flag), for strftime and mktime.
std::tm ToStructTm(const DateTimeParts& parts);
// The time of day in the locale's long time format (FormatSettings().LongTimeFormat).
std::string LongTimeText(TDateTime value);

}  // namespace quibrel
