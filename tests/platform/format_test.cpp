#include "platform/format.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/exceptions.h"
#include "platform/format_settings.h"

namespace quibrel {
namespace {

class FormatTest : public ::testing::Test {
 protected:
  // Inside this scope a test may change the settings; the scope restores them.
  const ScopedFormatSettings settings_{{",", "%H:%M:%S"}};
};

struct FormatCase {
  const char* fmt;
  std::vector<FormatArg> args;
  const char* expected;
};

TEST_F(FormatTest, TemplatesTheSystemUses) {
  const FormatCase cases[] = {
      {"%s - %s", {"21:05:09", "Writing XML"}, "21:05:09 - Writing XML"},
      {"Grabbing 14 days of programs for %d channels",
       {5},
       "Grabbing 14 days of programs for 5 channels"},
      {"%.2d:%.2d:%.2d", {1, 1, 1}, "01:01:01"},
      {"%.2d:%.2d:%.2d", {100, 0, 5}, "100:00:05"},
      {"%.4d%.2d%.2d", {2005, 3, 5}, "20050305"},
      {"%s (%.4d)", {"Night Train", 962}, "Night Train (0962)"},
      {"%.2d", {-5}, "-05"},
      {"%0:s - %1:s", {"Holmes", "A. Actor"}, "Holmes - A. Actor"},
      {"%1:s as %0:s", {"Holmes", "A. Actor"}, "A. Actor as Holmes"},
      {"%%0:s", {}, "%0:s"},
      {"%d%%", {50}, "50%"},
      {"%.0n %s", {1048576, ""}, "1,048,576 "},
      {"%.0n %s", {999, "K"}, "999 K"},
      {"%.0n", {-1234}, "-1,234"},
      {".%d/%d.", {-1, 6}, ".-1/6."},
      {"%5d|%-5d|", {42, 42}, "   42|42   |"},
      {"%.3s", {"abcdef"}, "abc"},
      {"%x", {255}, "FF"},
      {"no arguments", {}, "no arguments"},
      {"%1:s %s", {"a", "b", "c"}, "b c"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
  }
}

TEST_F(FormatTest, ThousandsSeparatorFollowsTheLocaleSettings) {
  SetFormatSettings({"", "%H:%M:%S"});
  EXPECT_EQ(Format("%.0n", {1048576}), "1048576");
  SetFormatSettings({".", "%H:%M:%S"});
  EXPECT_EQ(Format("%.0n", {1048576}), "1.048.576");
}

TEST_F(FormatTest, TemplatesThatDoNotFitRaiseConvertError) {
  const FormatCase cases[] = {
      {"%s", {}, ""}, {"%d", {"text"}, ""}, {"%s", {5}, ""}, {"%2:s", {"a"}, ""},
      {"%", {}, ""},  {"%q", {1}, ""},      {"%f", {1}, ""}, {"%0:s %1:s %s", {"a", "b"}, ""},
  };
  for (const FormatCase& c : cases) {
    EXPECT_THROW(Format(c.fmt, c.args), EConvertError) << c.fmt;
  }
  try {
    Format("%s", {});
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Format '%s' invalid or incompatible with argument");
    EXPECT_STREQ(e.ClassName(), "EConvertError");
  }
}

// A scope that a failure leaves restores the settings it found: those of the scope around it, and
// at the end the locale's.
TEST(ScopedFormatSettingsTest, RestoresWhatItFoundHoweverItEnds) {
  ReloadFormatSettingsFromLocale();
  const TFormatSettings fromLocale = FormatSettings();
  {
    const ScopedFormatSettings outer({"'", "%H.%M"});
    EXPECT_THROW(
        {
          const ScopedFormatSettings inner({".", "%H:%M:%S"});
          SetFormatSettings({"_", "%H"});
          throw std::runtime_error("assertion failed");
        },
        std::runtime_error);
    EXPECT_EQ(FormatSettings().ThousandSeparator, "'");
    EXPECT_EQ(FormatSettings().LongTimeFormat, "%H.%M");
  }
  EXPECT_EQ(FormatSettings().ThousandSeparator, fromLocale.ThousandSeparator);
  EXPECT_EQ(FormatSettings().LongTimeFormat, fromLocale.LongTimeFormat);
}

}  // namespace
}  // namespace quibrel
