/*
 * Holds one optional settings value that the functions below share. It starts empty, and the first
 * FormatSettings call fills it from the environment's locale unless a setter, a reload or a scope
 * has already done so. Scopes swap the whole optional out and back, so the empty state survives
 * them too.
 */
#include "platform/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <optional>
#include <utility>

namespace quibrel {
namespace {

std::optional<TFormatSettings>& Current() {
  static std::optional<TFormatSettings> settings;
  return settings;
}

// Our texts are 8-bit ISO-8859-1; a locale's separator may be UTF-8. A code point up to U+00FF
// becomes its byte, the narrow no-break space becomes a no-break space, anything else a blank.
std::string ToLatin1(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    unsigned codePoint = 0;
    size_t length = 1;
    if ((c & 0xE0) == 0xC0) {
      codePoint = c & 0x1F;
      length = 2;
    } else if ((c & 0xF0) == 0xE0) {
      codePoint = c & 0x0F;
      length = 3;
    } else if ((c & 0xF8) == 0xF0) {
      codePoint = c & 0x07;
      length = 4;
    }
    // For U+202F, bytes E2 80 AF, the value grows from 0x02 to 0x80 to 0x202F. The size check
    // stops a sequence cut off at the end of the text.
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    if (codePoint <= 0xFF) {
      out += static_cast<char>(codePoint);
    } else if (codePoint == 0x202F) {
      out += '\xA0';
    } else {
      out += ' ';
    }
  }
  return out;
}

TFormatSettings FromLocale() {
  TFormatSettings settings{"", "%H:%M:%S"};
  // The empty name selects the environment's locale in a separate object, leaving the process's
  // global locale unchanged.
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", nullptr);
  if (locale == nullptr) return settings;
  const char* grouping = nl_langinfo_l(GROUPING, locale);
  const char* separator = nl_langinfo_l(THOUSEP, locale);
  // An empty grouping string begins with its zero terminator, so such a locale gets no separator.
  if (grouping != nullptr && grouping[0] > 0 && separator != nullptr) {
    settings.ThousandSeparator = ToLatin1(separator);
  }
  const char* timeFormat = nl_langinfo_l(T_FMT, locale);
  if (timeFormat != nullptr && timeFormat[0] != '\0') settings.LongTimeFormat = timeFormat;
  // The langinfo strings belong to the locale, so it is freed only after they are copied.
  freelocale(locale);
  return settings;
}

}  // namespace

const TFormatSettings& FormatSettings() {
  if (!Current()) Current() = FromLocale();
  return *Current();
}

void SetFormatSettings(const TFormatSettings& settings) {
  Current() = settings;
}

void ReloadFormatSettingsFromLocale() {
  Current() = FromLocale();
}

ScopedFormatSettings::ScopedFormatSettings(TFormatSettings settings)
    : previous_(std::exchange(Current(), std::move(settings))) {}

// Nested scopes must end in reverse order, or an outer value would be overwritten by an inner one.
ScopedFormatSettings::~ScopedFormatSettings() {
  Current() = std::move(previous_);
}

}  // namespace quibrel
