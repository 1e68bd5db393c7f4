#include "support/timezones.h"

#include "platform/datetime.h"
#include "platform/format.h"

namespace quibrel {

TSystemTime BSTStart;
TSystemTime BSTEnd;

namespace {

// At least `width` decimal digits, zeros in front: what "%.4d" and "%.2d" make of a value that
// cannot be negative.
void AppendDigits(std::string& out, uint16_t value, int width) {
  char digits[5];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value != 0);
  for (int i = count; i < width; ++i) out += '0';
  while (count > 0) out += digits[--count];
}

const int32_t MonthKey[13] = {0, 0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};  // by month 1 to 12

int32_t DaysInMonth(int32_t month, int32_t year) {
  static const int32_t kDays[13] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  // A month outside 1 to 12 is not a date; it borrows a long month rather than reading past
  // the table.
  return month >= 1 && month <= 12 ? kDays[month] : 31;
}

// The last Sunday of the month whose 31st is given, at 02:00:00.
TSystemTime LastSundayAtTwo(int32_t year, uint16_t month) {
  TSystemTime date;
  date.Year = static_cast<uint16_t>(year);
  date.Month = month;
  date.Day = 31;
  date.Day = static_cast<uint16_t>(date.Day - DayOfWeekOf(date));
  date.Hour = 2;
  return date;
}

}  // namespace

void DateTimeToSystemTime(TDateTime DateTime, TSystemTime& SystemTime) {
  const DateTimeParts parts = DecodeDateTime(DateTime);
  SystemTime.Year = static_cast<uint16_t>(parts.Year);
  SystemTime.Month = static_cast<uint16_t>(parts.Month);
  SystemTime.DayOfWeek = static_cast<uint16_t>(parts.DayOfWeek);
  SystemTime.Day = static_cast<uint16_t>(parts.Day);
  SystemTime.Hour = static_cast<uint16_t>(parts.Hour);
  SystemTime.Minute = static_cast<uint16_t>(parts.Minute);
  SystemTime.Second = static_cast<uint16_t>(parts.Second);
  SystemTime.Milliseconds = static_cast<uint16_t>(parts.Millisecond);
}

bool IsLeapYear(int32_t Year) {
  return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int32_t DayOfWeekOf(const TSystemTime& Date) {
  const int32_t y = Date.Year % 100;
  const int32_t c = (Date.Year / 100) % 4;
  const int32_t month = Date.Month >= 1 && Date.Month <= 12 ? Date.Month : 0;
  int32_t v = y + y / 4 + MonthKey[month] + Date.Day - 2 * c;
  if (IsLeapYear(Date.Year) && (Date.Month == 1 || Date.Month == 2)) --v;
  // Kept in 1 to 7 even for a negative v, which the 31st of March and October never give.
  int32_t r = ((v % 7) + 7) % 7;
  if (r == 0) r = 7;
  return r - 1;
}

void InitBSTDates() {
  const DateTimeParts today = DecodeDateTime(Date());
  const bool summerHalf = today.Month >= 4 && today.Month <= 10;
  BSTStart = LastSundayAtTwo(summerHalf ? today.Year + 1 : today.Year, 3);
  BSTEnd = LastSundayAtTwo(summerHalf ? today.Year : today.Year + 1, 10);
}

bool IsBST(const TSystemTime& Time) {
  switch (Time.Month) {
    case 3:
      if (Time.Day != BSTStart.Day) return Time.Day > BSTStart.Day;
      return Time.Hour >= BSTStart.Hour;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      return true;
    case 10:
      if (Time.Day != BSTEnd.Day) return Time.Day < BSTEnd.Day;
      return Time.Hour < BSTEnd.Hour;
    default:
      return false;
  }
}

std::string FormatDate(const TSystemTime& Time) {
  return Format("%.4d%.2d%.2d", {Time.Year, Time.Month, Time.Day});
}

std::string XMLTVTime(const TSystemTime& Time, bool WithSeconds, bool ForceBST, bool ForceGMT) {
  const char* zone;
  if (ForceGMT) {
    zone = " +0000";
  } else if (ForceBST) {
    zone = " +0100";
  } else {
    zone = IsBST(Time) ? " +0100" : " +0000";
  }
  // The record's own seconds are never shown: programme times are whole minutes.
  // Written digit by digit: a grab writes two of these per programme. The same text as the
  // format "%.4d%.2d%.2d%.2d%.2d%s%s" gives.
  std::string text;
  text.reserve(20);
  AppendDigits(text, Time.Year, 4);
  AppendDigits(text, Time.Month, 2);
  AppendDigits(text, Time.Day, 2);
  AppendDigits(text, Time.Hour, 2);
  AppendDigits(text, Time.Minute, 2);
  if (WithSeconds) text += "00";
  text += zone;
  return text;
}

void SystemTimeDiff(const TSystemTime& A, const TSystemTime& B, TSystemTime& D) {
  int32_t years = B.Year - A.Year;
  int32_t months = B.Month - A.Month;
  int32_t days = 0;
  int32_t hours = 0;
  // Each borrow takes one unit from the next larger component and may make it borrow in turn.
  const auto monthBorrow = [&] {
    if (months < 0) {
      months += 12;
      --years;
    }
  };
  const auto dayBorrow = [&] {
    if (days < 0) {
      days += DaysInMonth(A.Month, A.Year);
      --months;
      monthBorrow();
    }
  };
  const auto hourBorrow = [&] {
    if (hours < 0) {
      hours += 24;
      --days;
      dayBorrow();
    }
  };
  monthBorrow();
  days = B.Day - A.Day;
  dayBorrow();
  hours = B.Hour - A.Hour;
  hourBorrow();
  int32_t minutes = B.Minute - A.Minute;
  if (minutes < 0) {
    minutes += 60;
    --hours;
    hourBorrow();
  }
  D.Year = static_cast<uint16_t>(years);
  D.Month = static_cast<uint16_t>(months);
  D.Day = static_cast<uint16_t>(days);
  D.Hour = static_cast<uint16_t>(hours);
  D.Minute = static_cast<uint16_t>(minutes);
}

}  // namespace quibrel
