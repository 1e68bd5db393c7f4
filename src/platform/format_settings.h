// The user's locale settings that the formatter and the log use: the thousands separator of %n
// and the long time format of the log's time stamps. They are read from the environment's
// locale on first use; tests set them explicitly.
//
// The settings are one process-wide value, used on the GUI thread only. The reference that
// FormatSettings() returns stays valid until the next SetFormatSettings or reload.
#pragma once

#include <string>

namespace quibrel {

struct TFormatSettings {
  std::string ThousandSeparator;  // empty when the locale has none
  std::string LongTimeFormat;     // a strftime pattern, for example "%H:%M:%S"
};

const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);  // for tests
void ReloadFormatSettingsFromLocale();

}  // namespace quibrel
