#include "frontend/window_registry.h"

#include <utility>

namespace quibrel {

TWindowHooks& WindowHooks() {
  static TWindowHooks hooks;
  return hooks;
}

ScopedWindowHooks::ScopedWindowHooks(TWindowHooks hooks)
    : previous_(std::exchange(WindowHooks(), std::move(hooks))) {}

ScopedWindowHooks::~ScopedWindowHooks() {
  WindowHooks() = std::move(previous_);
}

}  // namespace quibrel
