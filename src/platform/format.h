// Format: the run-time library's text formatter, as the system uses it.
//
// Supported: %s (text), %d (decimal integer), %u, %x, %n (number with the locale's thousands
// separator), each with the optional parts of "%" [index ":"] ["-"] [width] ["." precision];
// %% is a per cent sign. For %d a precision is the minimum number of digits (zero-padded), for %s
// the maximum number of characters, for %n the number of decimals. A template that its arguments
// do not fit (a missing argument, a text where a number is wanted, an unknown type letter)
// raises EConvertError: templates can come from user settings and must fail cleanly.
//
// Format keeps no state of its own; %n reads the thousands separator of the format settings
// (format_settings.h). The arguments are copied into FormatArg values, so the caller keeps
// ownership of nothing it passed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quibrel {

class FormatArg {
 public:
  FormatArg(int v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(long long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned long long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(std::string v) : value_(std::move(v)) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}
  FormatArg(const char* v) : value_(std::string(v)) {}

  bool IsInteger() const { return std::holds_alternative<int64_t>(value_); }
  int64_t Integer() const { return std::get<int64_t>(value_); }
  const std::string& Text() const { return std::get<std::string>(value_); }

 private:
  std::variant<int64_t, std::string> value_;
};

std::string Format(std::string_view fmt, const std::vector<FormatArg>& args);
inline std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
  return Format(fmt, std::vector<FormatArg>(args));
}

}  // namespace quibrel
