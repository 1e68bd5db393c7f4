// The window hooks' scoped guard.
#include "frontend/window_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quibrel {
namespace {

// A scope that a failure leaves restores the hooks it found: those of the scope around it, and
// at the end none.
TEST(ScopedWindowHooksTest, RestoresTheHooksItFoundHoweverItEnds) {
  std::string shown;
  WindowHooks configOnly;
  configOnly.ShowConfig = [&] { shown += 'o'; };
  {
    const ScopedWindowHooks outer(configOnly);
    EXPECT_THROW(
        {
          const ScopedWindowHooks inner;
          EXPECT_FALSE(ActiveWindowHooks().ShowConfig);
          ActiveWindowHooks().ShowAbout = [&] { shown += 'a'; };
          ActiveWindowHooks().ShowAbout();
          throw std::runtime_error("assertion failed");
        },
        std::runtime_error);
    ASSERT_TRUE(ActiveWindowHooks().ShowConfig);
    ActiveWindowHooks().ShowConfig();
    EXPECT_FALSE(ActiveWindowHooks().ShowAbout);
  }
  EXPECT_FALSE(ActiveWindowHooks().ShowConfig);
  EXPECT_EQ(shown, "ao");
}

}  // namespace
}  // namespace quibrel
