#include "platform/antifreeze.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quibrel {
namespace {

class AntiFreezeTest : public ::testing::Test {
 protected:
  void TearDown() override { SetAntiFreezeHook(nullptr); }
};

TEST_F(AntiFreezeTest, DoesNothingWithoutAHook) {
  SetAntiFreezeHook(nullptr);
  AntiFreeze();
}

TEST_F(AntiFreezeTest, RunsTheHookButNeverInsideItself) {
  int calls = 0;
  SetAntiFreezeHook([&] {
    ++calls;
    AntiFreeze();  // a blocking call started from a GUI handler
  });
  AntiFreeze();
  AntiFreeze();
  EXPECT_EQ(calls, 2);
}

TEST_F(AntiFreezeTest, HookMayRemoveItselfAndMayThrow) {
  int calls = 0;
  SetAntiFreezeHook([&] {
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

}  // namespace
}  // namespace quibrel
