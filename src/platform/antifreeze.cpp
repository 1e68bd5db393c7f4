#include "platform/antifreeze.h"

#include <utility>

namespace quibrel {

namespace {

std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}

// True while the hook runs. A blocking call made from inside the hook (a handler that starts
// another transfer) calls AntiFreeze again; that call returns at once instead of pumping events
// from within the event pump.
bool insideHook = false;

class HookGuard {
 public:
  HookGuard() { insideHook = true; }
  ~HookGuard() { insideHook = false; }
  HookGuard(const HookGuard&) = delete;
  HookGuard& operator=(const HookGuard&) = delete;
};

}  // namespace

void SetAntiFreezeHook(std::function<void()> hook) {
  Hook() = std::move(hook);
}

ScopedAntiFreezeHook::ScopedAntiFreezeHook(std::function<void()> hook)
    : previous_(std::exchange(Hook(), std::move(hook))) {}

ScopedAntiFreezeHook::~ScopedAntiFreezeHook() {
  Hook() = std::move(previous_);
}

void AntiFreeze() {
  if (insideHook || !Hook()) return;
  HookGuard guard;
  // A copy, so that the hook may replace or remove itself while it runs.
  const std::function<void()> hook = Hook();
  hook();
}

}  // namespace quibrel
