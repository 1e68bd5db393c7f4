#include "support/QNUtils.h"

#include "platform/format.h"

namespace quibrel {

namespace {

// Index k stands for 1024 to the power k.
const char* const Suffixes[7] = {"", "K", "M", "G", "T", "P", "E"};

// Whole units of 1024^UnitIndex, the remainder dropped, with the locale's thousands separator.
std::string FormatBytesIn(uint8_t UnitIndex, int64_t Bytes) {
  if (Bytes < 0) return "ERROR";
  const int64_t units = Bytes >> (10 * UnitIndex);
  return Format("%.0n %s", {units, Suffixes[UnitIndex]});
}

}  // namespace

std::string FormatBytes(uint8_t Precision, int64_t Bytes) {
  if (Bytes < 0) return "ERROR";
  // A value of exactly 1024 in a unit stays in that unit. A signed 64-bit count never goes
  // beyond unit 6, where at most 7 units remain.
  int unit = 0;
  while ((Bytes >> (10 * unit)) > 1024) ++unit;
  const int shown = unit - Precision;
  return FormatBytesIn(static_cast<uint8_t>(shown < 0 ? 0 : shown), Bytes);
}

std::string FormatBytesAuto(int64_t Bytes) {
  return FormatBytes(0, Bytes);
}

std::string FormatDuration(int32_t Seconds) {
  const int32_t hours = Seconds / 3600;
  const int32_t minutes = (Seconds % 3600) / 60;
  const int32_t seconds = Seconds % 60;
  return Format("%.2d:%.2d:%.2d", {hours, minutes, seconds});
}

}  // namespace quibrel
