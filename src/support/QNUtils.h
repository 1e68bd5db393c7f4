// Byte-count and duration texts of the engine's log and transfer reports.
//
// Plain functions that keep no state; the byte counts use the thousands separator of the format
// settings (format_settings.h).
#pragma once

#include <cstdint>
#include <string>

namespace quibrel {

// A byte count in a power of 1024 chosen by its size, Precision units below it; "ERROR" when
// negative. Plain bytes end in one blank, for the caller's "B".
std::string FormatBytes(uint8_t Precision, int64_t Bytes);
std::string FormatBytesAuto(int64_t Bytes);
// "%.2d:%.2d:%.2d" of hours, minutes and seconds.
std::string FormatDuration(int32_t Seconds);

}  // namespace quibrel
