// The user's locale settings that the formatter and the log use: the thousands separator of %n
// and the long time format of the log's time stamps. They are read from the environment's
// locale on first use; tests set them for the length of a ScopedFormatSettings.
//
// The settings are one process-wide value, used on the GUI thread only. The reference that
// FormatSettings() returns stays valid until the next SetFormatSettings or reload.
#pragma once

#include <optional>
#include <string>

namespace quibrel {

struct TFormatSettings {
  std::string ThousandSeparator;  // empty when the locale has none
  std::string LongTimeFormat;     // a strftime pattern, for example "%H:%M:%S"
};

const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);  // for tests
void ReloadFormatSettingsFromLocale();

// Puts `settings` in force for its lifetime and, when it ends however the test ends, restores
// what it found (settings not yet read stay unread, to be read from the locale on first use).
// Scopes nest; SetFormatSettings may change the settings inside one.
class ScopedFormatSettings {
 public:
  // By value, so that the settings in force may be passed.
  explicit ScopedFormatSettings(TFormatSettings settings);
  ~ScopedFormatSettings();
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

 private:
  std::optional<TFormatSettings> previous_;
};

}  // namespace quibrel
