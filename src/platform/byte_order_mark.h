// The UTF-8 byte-order mark (EF BB BF) that editors commonly put at the start of a text file.
//
// The settings and channel files are read without it, so that it never spoils their first
// line; nothing the system writes begins with one.
#pragma once

#include <string_view>

namespace quibrel {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text without a byte-order mark at its very start; any other text as it is.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  return text;
}

}  // namespace quibrel
