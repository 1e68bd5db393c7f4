// The anti-freeze hook: the one way GUI events reach the engine's thread of control.
//
// The network clients call AntiFreeze() at least every 50 ms while a blocking call waits, so the
// front end can process pending GUI events. The front end installs the hook; without one it does
// nothing. Whatever the hook runs may re-enter the engine (a Stop, a close request). A call of
// AntiFreeze() made while the hook itself runs returns at once, so the hook is never nested
// inside itself. An exception thrown by the hook passes to the caller of AntiFreeze().
#pragma once

#include <functional>

namespace quibrel {

void SetAntiFreezeHook(std::function<void()> hook);
void AntiFreeze();

// Installs `hook` (none when empty) for its lifetime and restores the hook it found when it
// ends, however the test ends. Scopes nest.
class ScopedAntiFreezeHook {
 public:
  explicit ScopedAntiFreezeHook(std::function<void()> hook);
  ~ScopedAntiFreezeHook();
  ScopedAntiFreezeHook(const ScopedAntiFreezeHook&) = delete;
  ScopedAntiFreezeHook& operator=(const ScopedAntiFreezeHook&) = delete;

 private:
  std::function<void()> previous_;
};

}  // namespace quibrel
