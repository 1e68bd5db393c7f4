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
  TWindowHooks configOnly;
  configOnly.ShowConfig = [&] { shown += 'o'; };
  {
    const ScopedWindowHooks outer(configOnly);
    EXPECT_THROW(
        {
          const ScopedWindowHooks inner;
          EXPECT_FALSE(WindowHooks().ShowConfig);
          WindowHooks().ShowAbout = [&] { shown += 'a'; };
          WindowHooks().ShowAbout();
          throw std::runtime_error("assertion failed");
        },
        std::runtime_error);
    ASSERT_TRUE(WindowHooks().ShowConfig);
    WindowHooks().ShowConfig();
    EXPECT_FALSE(WindowHooks().ShowAbout);
  }
  EXPECT_FALSE(WindowHooks().ShowConfig);
  EXPECT_EQ(shown, "ao");
}

}  // namespace
}  // namespace quibrel
