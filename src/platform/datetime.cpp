/*
 * Turns calendar dates into day numbers and back with integer arithmetic, so no time zone takes
 * part in it. Both directions pass through days since 1970, and kUnixEpochOffset shifts these to
 * the day count of TDateTime, whose fraction is the time of day. LongTimeText chains the decoding,
 * ToStructTm and strftime.
 */
#include "platform/datetime.h"

#include <cmath>
#include <ctime>

#include "platform/format_settings.h"

namespace quibrel {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;
// Days from 1 January 1970 to 30 December 1899, the run-time library's day 0.
constexpr int64_t kUnixEpochOffset = 25569;

// Days since 1 January 1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so the leap day comes last and does not shift the months before
  // it.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The term with 153 gives the days before the month, March being 0: April gives (153 * 1 + 2) /
  // 5 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing; the last term keeps day 146096, the end of the
  // 400-year cycle, in year 399 instead of 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
  return static_cast<TDateTime>(DaysFromCivil(year, month, day) + kUnixEpochOffset);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
  int64_t ms = ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
  return EncodeDate(year, month, day) + static_cast<double>(ms) / kMsPerDay;
}

DateTimeParts DecodeDateTime(TDateTime value) {
  // Whole milliseconds, rounded, so sums of minutes do not drift below a boundary.
  int64_t total = std::llround(value * static_cast<double>(kMsPerDay));
  // Rounds down, not towards zero, so that ms is never negative: -0.25 gives day -1 and 64,800,000
  // ms, which is 18:00 on 29 December 1899.
  int64_t days = total >= 0 ? total / kMsPerDay : -((-total + kMsPerDay - 1) / kMsPerDay);
  int64_t ms = total - days * kMsPerDay;
  DateTimeParts parts;
  CivilFromDays(days - kUnixEpochOffset, parts.Year, parts.Month, parts.Day);
  parts.Hour = static_cast<int>(ms / 3'600'000);
  parts.Minute = static_cast<int>(ms / 60'000 % 60);
  parts.Second = static_cast<int>(ms / 1000 % 60);
  parts.Millisecond = static_cast<int>(ms % 1000);
  // Day 0 (30 December 1899) was a Saturday.
  parts.DayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7);
  return parts;
}

std::tm ToStructTm(const DateTimeParts& parts) {
  std::tm time{};
  time.tm_year = parts.Year - 1900;
  time.tm_mon = parts.Month - 1;
  time.tm_mday = parts.Day;
  time.tm_hour = parts.Hour;
  time.tm_min = parts.Minute;
  time.tm_sec = parts.Second;
  time.tm_wday = parts.DayOfWeek;
  return time;
}

std::string LongTimeText(TDateTime value) {
  const std::tm time = ToStructTm(DecodeDateTime(value));
  char buffer[128];
  // strftime returns 0 when the text does not fit the buffer, and the result is then empty.
  size_t length = strftime(buffer, sizeof buffer, FormatSettings().LongTimeFormat.c_str(), &time);
  return std::string(buffer, length);
}

}  // namespace quibrel
