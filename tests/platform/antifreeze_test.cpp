#include "platform/antifreeze.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quibrel {
namespace {

// Without a hook the call returns and runs nothing, not even the hook that the scope without one
// stands in front of.
TEST(AntiFreezeTest, DoesNothingWithoutAHook) {
  int calls = 0;
  const ScopedAntiFreezeHook outer([&] { ++calls; });
  {
    const ScopedAntiFreezeHook none(nullptr);
    EXPECT_NO_THROW(AntiFreeze());
    EXPECT_EQ(calls, 0);
  }
  AntiFreeze();
  EXPECT_EQ(calls, 1);
}

TEST(AntiFreezeTest, RunsTheHookButNeverInsideItself) {
  int calls = 0;
  const ScopedAntiFreezeHook hook([&] {
    ++calls;
    AntiFreeze();  // a blocking call started from a GUI handler
  });
  AntiFreeze();
  AntiFreeze();
  EXPECT_EQ(calls, 2);
}

TEST(AntiFreezeTest, HookMayRemoveItselfAndMayThrow) {
  int calls = 0;
  const ScopedAntiFreezeHook hook([&] {
    ++calls;
    SetAntiFreezeHook(nullptr);
  });
  AntiFreeze();
  AntiFreeze();
  EXPECT_EQ(calls, 1);

  SetAntiFreezeHook([&] {
    ++calls;
    throw std::runtime_error("handler failed");
  });
  EXPECT_THROW(AntiFreeze(), std::runtime_error);
  // The guard was released by the exception, so the next call runs the hook again.
  EXPECT_THROW(AntiFreeze(), std::runtime_error);
  EXPECT_EQ(calls, 3);
}

// A scope that a failure leaves restores the hook it found: the hook of the scope around it, and
// at the end none.
TEST(AntiFreezeTest, ScopedHookRestoresTheHookItFoundHoweverItEnds) {
  std::string calls;
  {
    const ScopedAntiFreezeHook outer([&] { calls += 'o'; });
    EXPECT_THROW(
        {
          const ScopedAntiFreezeHook inner([&] { calls += 'i'; });
          AntiFreeze();
          throw std::runtime_error("assertion failed");
        },
        std::runtime_error);
    AntiFreeze();
  }
  AntiFreeze();
  EXPECT_EQ(calls, "io");
}

}  // namespace
}  // namespace quibrel
