// SystemTimeOf: a TSystemTime of the listing model built from its calendar parts, for tests that
// state programme times and expected boundaries as literals.
//
// Only the parts given are set; the day of week and the milliseconds stay 0, as the parser
// leaves them. Header-only and free of state, for the support and engine tests alike.
#pragma once

#include <cstdint>

#include "support/timezones.h"

namespace quibrel::testing {

inline TSystemTime SystemTimeOf(int year, int month, int day, int hour, int minute,
                                int second = 0) {
  TSystemTime time;
  time.Year = static_cast<uint16_t>(year);
  time.Month = static_cast<uint16_t>(month);
  time.Day = static_cast<uint16_t>(day);
  time.Hour = static_cast<uint16_t>(hour);
  time.Minute = static_cast<uint16_t>(minute);
  time.Second = static_cast<uint16_t>(second);
  return time;
}

}  // namespace quibrel::testing
