/*
 * Runs the platform choice against a table of environments and compares the variable that Qt reads
 * before and after SelectQtPlatform. Each row sets its three variables through ScopedEnv objects,
 * which put the old values back at the end of the iteration, so no row sees another's. The last
 * test asks the running application instead of the environment.
 */
#include "frontend/qt_platform.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frontend/scoped_env.h"

namespace quibrel {
namespace {

using testing::ScopedEnv;

TEST(QtPlatformTest, OffscreenIsChosenOnlyWithoutADisplayAndWithoutAUserChoice) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* chosen;    // QT_QPA_PLATFORM before
    const char* expected;  // and after; null for unset
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "offscreen"},
      {"", "", nullptr, "offscreen"},  // empty names no display
      {nullptr, nullptr, "vnc", "vnc"},
      {":0", nullptr, nullptr, nullptr},
      {nullptr, "wayland-0", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    ScopedEnv platform("QT_QPA_PLATFORM", c.chosen);
    // A null `expected` marks the rows with a display. The "vnc" row has none, so only the second
    // predicate is true there.
    EXPECT_EQ(DisplayConfigured(), c.expected == nullptr);
    EXPECT_EQ(DisplayOrPlatformChosen(), c.expected == nullptr || c.chosen != nullptr);
    SelectQtPlatform();
    const char* after = std::getenv("QT_QPA_PLATFORM");
    EXPECT_EQ(after ? std::string(after) : "<unset>", c.expected ? c.expected : "<unset>")
        << "DISPLAY=" << (c.display ? c.display : "<unset>")
        << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "<unset>");
  }
}

// The platform is fixed once the application exists, so setting DISPLAY here changes the
// environment but not the answer.
TEST(QtPlatformTest, OffscreenApplicationIsHeadlessEvenWithADisplayConfigured) {
  if (QGuiApplication::platformName() != "offscreen") GTEST_SKIP() << "needs offscreen";
  ScopedEnv display("DISPLAY", ":0");
  EXPECT_TRUE(HeadlessGui());
}

}  // namespace
}  // namespace quibrel
