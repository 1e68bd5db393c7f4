// The high-byte table of the listing text cleaner: what becomes of each byte from 0x7F to 0xFF.
//
// The provider writes its texts in ISO-8859-1 with the odd Windows-1252 byte, while the output
// keeps the code page 850 bytes that the program has always written. Most accented letters are
// mapped without comment; the bytes whose mapping is a guess (or that have none) are reported so
// that a user can tell us about them. The table is constant data: safe to read from anywhere.
#pragma once

#include <cstdint>

namespace quibrel {

enum class HighByteTreatment : uint8_t {
  kReplaced,        // replaced by `replacement`, silently
  kDropped,         // left out of the text, silently
  kReplacedLogged,  // replaced by `replacement` and reported
  kKeptLogged,      // kept as it is (`replacement` is the byte itself) and reported
};

struct HighByteRule {
  uint8_t replacement;
  HighByteTreatment treatment;
};

inline constexpr uint8_t kFirstHighByte = 0x7F;

// The rule for a byte from kFirstHighByte to 0xFF; nothing below kFirstHighByte has one.
const HighByteRule& HighByteRuleOf(uint8_t byte);

}  // namespace quibrel
