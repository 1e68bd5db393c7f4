// Byte-count and duration texts.
#include "support/QNUtils.h"

#include <gtest/gtest.h>

#include "platform/format_settings.h"

namespace quibrel {
namespace {

// The member settings_ holds the settings in force when the fixture is built, and gtest builds a
// new fixture for each test, so a separator set in one test does not reach the next.
class QNUtilsTest : public ::testing::Test {
 protected:
  // Inside the fixture's scope; the scope restores the settings.
  static void UseSeparator(const char* separator) {
    // The time format is carried over, so the separator is the one setting that changes.
    SetFormatSettings({separator, FormatSettings().LongTimeFormat});
  }

 private:
  const ScopedFormatSettings settings_{FormatSettings()};
};

TEST_F(QNUtilsTest, ByteCountsTakeTheUnitTheirSizeSelects) {
  UseSeparator(",");
  struct Case {
    int64_t bytes;
    const char* automatic;
    const char* precisionOne;
  };
  // The unit moves up once the truncated quotient exceeds 1024: 1049599 / 1024 gives 1024 and
  // stays in K, while 1049600 / 1024 gives 1025 and becomes 1 M. Precision one stops a unit lower
  // where there is one.
  const Case cases[] = {
      {0, "0 ", "0 "},
      {500, "500 ", "500 "},
      {1024, "1,024 ", "1,024 "},
      {1025, "1 K", "1,025 "},
      {2047, "1 K", "2,047 "},
      {1048576, "1,024 K", "1,048,576 "},
      {1049599, "1,024 K", "1,049,599 "},
      {1049600, "1 M", "1,025 K"},
      {1500000, "1 M", "1,464 K"},
      {5000000000, "4 G", "4,768 M"},
      {INT64_MAX, "7 E", "8,191 P"},
      {-1, "ERROR", "ERROR"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatBytesAuto(c.bytes), c.automatic) << c.bytes;
    EXPECT_EQ(FormatBytes(1, c.bytes), c.precisionOne) << c.bytes;
  }
  // Automatically this is 4 G; precision 2 goes down two units to K, and 5 goes no further than
  // bytes.
  EXPECT_EQ(FormatBytes(5, 5000000000), "5,000,000,000 ");
  EXPECT_EQ(FormatBytes(2, 5000000000), "4,882,812 K");
  EXPECT_EQ(FormatBytes(9, -5), "ERROR");
}

TEST_F(QNUtilsTest, WithoutASeparatorTheDigitsStandTogether) {
  UseSeparator("");
  EXPECT_EQ(FormatBytes(1, 1048576), "1048576 ");
  EXPECT_EQ(FormatBytesAuto(1048576), "1024 K");
}

TEST_F(QNUtilsTest, DurationsShowAtLeastTwoDigitsEach) {
  struct Case {
    int32_t seconds;
    const char* text;
  };
  // Hours are not carried into days and may outgrow two digits: 360000 / 3600 is 100.
  const Case cases[] = {{0, "00:00:00"},     {59, "00:00:59"},    {3661, "01:01:01"},
                        {86399, "23:59:59"}, {86400, "24:00:00"}, {360000, "100:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace quibrel
