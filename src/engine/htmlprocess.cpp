// The listing text cleaner: markup tags dropped, character references decoded to one character,
// every run of white space made one blank, and the bytes from 0x7F up passed through the
// high-byte table, with a log line for each byte whose mapping is not certain.
//
// CleanText builds a new text and never fails. Its only side effect is the log line, which names
// the channel under the cursor of the engine's selected channels (the grab keeps that cursor on
// the channel whose listing is being parsed).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/UQBL.h"
#include "engine/high_bytes.h"
#include "platform/int_conv.h"

namespace quibrel {
namespace {

// The longest name that a character reference may have between its "&" and its ";".
constexpr size_t kMaxReferenceName = 11;

constexpr bool IsWhiteSpace(uint8_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20;
}

// The bytes that stand for themselves: no white space, no "<" or "&", nothing from the high
// bytes. Runs of them are copied in one piece.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0; c < kFirstHighByte; ++c) {
    plain[c] = !IsWhiteSpace(static_cast<uint8_t>(c)) && c != '<' && c != '&';
  }
  return plain;
}();

// Whether the byte at `at` is copied unchanged: a plain byte, or a lone blank, which is a run of
// white space that becomes itself. Taking lone blanks into a run copies whole phrases at once.
bool StandsForItself(std::string_view text, size_t at) {
  const auto c = static_cast<uint8_t>(text[at]);
  if (kPlainBytes[c]) return true;
  return c == ' ' && (at + 1 == text.size() || !IsWhiteSpace(static_cast<uint8_t>(text[at + 1])));
}

void LogUnknownCharacter(TQBLGrabber* grabber, uint8_t input, uint8_t output) {
  if (grabber == nullptr) return;
  // Outside a grab there may be no channel under the cursor; the line then names none rather
  // than failing.
  const TChannel* channel = grabber->FUserChannels ? grabber->FUserChannels->Current() : nullptr;
  const std::string channelName = channel != nullptr ? channel->Name : std::string();
  grabber->LogFmt(
      "unknown character %s (%d) replaced with %s (%d) in %s",
      {std::string(1, static_cast<char>(input)), static_cast<int>(input),
       std::string(1, static_cast<char>(output)), static_cast<int>(output), channelName},
      llInfo);
}

void AppendHighByte(uint8_t c, std::string& result, TQBLGrabber* grabber) {
  const HighByteRule& rule = HighByteRuleOf(c);
  switch (rule.treatment) {
    case HighByteTreatment::kReplaced:
      result += static_cast<char>(rule.replacement);
      break;
    case HighByteTreatment::kDropped:
      break;
    case HighByteTreatment::kReplacedLogged:
    case HighByteTreatment::kKeptLogged:
      result += static_cast<char>(rule.replacement);
      LogUnknownCharacter(grabber, c, rule.replacement);
      break;
  }
}

}  // namespace

std::string CleanText(std::string_view S, bool StripTags, TQBLGrabber* Grabber) {
  // With the setting off the text is stored as the provider sent it.
  if (!StripTags) return std::string(S);

  std::string result;
  result.reserve(S.size());
  const size_t length = S.size();
  // Once a "<" has no ">" after it, no later "<" has one either; remembering that keeps a text
  // full of unclosed "<" linear.
  bool noTagEndAhead = false;
  size_t i = 0;
  while (i < length) {
    const auto c = static_cast<uint8_t>(S[i]);
    if (IsWhiteSpace(c)) {
      while (i < length && IsWhiteSpace(static_cast<uint8_t>(S[i]))) ++i;
      result += ' ';
    } else if (c == '<') {
      const size_t close = noTagEndAhead ? std::string_view::npos : S.find('>', i);
      if (close != std::string_view::npos) {
        i = close + 1;
      } else {
        // An unclosed "<" is an ordinary character, and the text after it is cleaned as usual.
        noTagEndAhead = true;
        result += '<';
        ++i;
      }
    } else if (c == '&') {
      // Only the first ";" after the "&" counts, so looking no further than the longest name
      // finds the same one.
      const size_t nameLength = S.substr(i + 1, kMaxReferenceName + 1).find(';');
      if (nameLength != std::string_view::npos) {
        result += DecodeEntity(S.substr(i + 1, nameLength));
        i += nameLength + 2;
      } else {
        result += '&';
        ++i;
      }
    } else if (c < kFirstHighByte) {
      size_t end = i + 1;
      while (end < length && StandsForItself(S, end)) ++end;
      result.append(S, i, end - i);
      i = end;
    } else {
      AppendHighByte(c, result, Grabber);
      ++i;
    }
  }
  return result;
}

std::string DecodeEntity(std::string_view Name) {
  // "amp" wins over whatever its number reading gives, and that reading has no side effects.
  if (Name == "amp") return std::string(1, '&');
  // The first character ("#" in a numeric reference) is skipped unread, whatever it is.
  const std::string_view digits = Name.size() > 1 ? Name.substr(1) : std::string_view();
  const int32_t n = StrToIntDef(digits, -1);
  if (n >= 0 && n <= 255) return std::string(1, static_cast<char>(n));
  // Everything that is no byte (an unreadable number included) is a blank, except the em dash.
  return std::string(1, n == 8212 ? '-' : ' ');
}

}  // namespace quibrel
