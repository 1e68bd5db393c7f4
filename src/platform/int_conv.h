// Whole-number conversions of the run-time library.
//
// Accepted: leading blanks (byte 32), then one optional "+" or "-", then either decimal digits or
// one of "$", "x", "X", "0x", "0X" followed by hexadecimal digits of either case, and nothing after
// them. An empty text, any other character, a decimal value outside the signed 32-bit range or a
// hexadecimal value of more than 32 bits does not convert; a hexadecimal value from 2^31 to
// 2^32 - 1 reads as that value minus 2^32. The functions keep no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quibrel {

std::optional<int32_t> TryStrToInt(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);
// Raises EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(std::string_view text);
std::string IntToStr(int64_t value);

}  // namespace quibrel
