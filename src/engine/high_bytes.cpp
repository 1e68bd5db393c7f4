// The 129 rules of the high-byte table, one row per high hexadecimal digit of the input byte.
//
// The logged replacements are the code page 850 codes of the characters that the bytes stand for
// in ISO-8859-1 (0x83 in Windows-1252). 0xBA has a code page 850 character but is kept and
// reported all the same.
#include "engine/high_bytes.h"

#include <array>
#include <cstddef>

namespace quibrel {
namespace {

constexpr HighByteRule R(uint8_t to) {
  return {to, HighByteTreatment::kReplaced};
}
constexpr HighByteRule L(uint8_t to) {
  return {to, HighByteTreatment::kReplacedLogged};
}
constexpr HighByteRule K(uint8_t self) {
  return {self, HighByteTreatment::kKeptLogged};
}
constexpr HighByteRule kDrop{0, HighByteTreatment::kDropped};

// clang-format off
constexpr std::array<HighByteRule, 129> kRules = {{
  /* 7F */ R(0xF3),
  /* 80 */ R(0xE0), K(0x81), R(0xE2), L(0x9F), R(0xE4), R(0xE5), K(0x86), R(0xE7),
  /* 88 */ R(0xE8), R(0xE9), R(0xEA), R(0xEB), K(0x8C), R(0xED), R(0xEE), R(0xEF),
  /* 90 */ K(0x90), K(0x91), R(0xFC), R(0xFB), R(0xFA), K(0x95), K(0x96), R(0xB0),
  /* 98 */ K(0x98), K(0x99), K(0x9A), K(0x9B), K(0x9C), R(0xDE), K(0x9E), R(0xF4),
  /* A0 */ R(0xB9), kDrop,   L(0xBD), L(0x9C), L(0xCF), L(0xBE), L(0xDD), L(0xF5),
  /* A8 */ L(0xF9), L(0xB8), L(0xA6), L(0xAE), L(0xAA), L(0xF0), L(0xA9), L(0xEE),
  /* B0 */ L(0xF8), R(0xF1), R(0xFD), L(0xFC), L(0xEF), L(0xE6), L(0xF4), L(0xFA),
  /* B8 */ L(0xF7), R(0xB8), K(0xBA), L(0xAF), L(0xAC), L(0xAB), L(0xF3), L(0xA8),
  /* C0 */ L(0xB7), L(0xB5), L(0xB6), L(0xC7), L(0x8E), L(0x8F), R(0x92), L(0x80),
  /* C8 */ L(0xD4), L(0x90), L(0xD2), L(0xD3), L(0xDE), L(0xD6), L(0xD7), L(0xD8),
  /* D0 */ L(0xD1), L(0xA5), L(0xE3), L(0xE0), L(0xE2), L(0xE5), L(0x99), R(0xCA),
  /* D8 */ L(0x9D), L(0xEB), L(0xE9), R(0xD8), L(0x9A), L(0xED), L(0xE8), R(0xE1),
  /* E0 */ R(0x85), R(0x20), L(0x83), L(0xC6), L(0x84), L(0x86), R(0x91), L(0x87),
  /* E8 */ L(0x8A), L(0x82), L(0x88), L(0x89), L(0x8D), L(0xA1), L(0x8C), L(0x8B),
  /* F0 */ L(0xD0), L(0xA4), L(0x95), L(0xA2), R(0x93), L(0xE4), R(0x94), R(0xF6),
  /* F8 */ L(0x9B), R(0x97), R(0xA3), R(0x96), L(0x81), L(0xEC), L(0xE7), L(0x98),
}};
// clang-format on

constexpr bool KeptBytesAreThemselves() {
  for (std::size_t i = 0; i < kRules.size(); ++i) {
    if (kRules[i].treatment == HighByteTreatment::kKeptLogged &&
        kRules[i].replacement != kFirstHighByte + i) {
      return false;
    }
  }
  return true;
}
static_assert(KeptBytesAreThemselves(), "a kept byte must name itself");

}  // namespace

const HighByteRule& HighByteRuleOf(uint8_t byte) {
  return kRules[byte - kFirstHighByte];
}

}  // namespace quibrel
