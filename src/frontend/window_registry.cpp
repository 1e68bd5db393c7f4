/*
 * Holds one set of hooks, created on first use, which a scope swaps out and later moves back.
 */
#include "frontend/window_registry.h"

#include <utility>

namespace quibrel {

WindowHooks& ActiveWindowHooks() {
  static WindowHooks hooks;
  return hooks;
}

ScopedWindowHooks::ScopedWindowHooks(WindowHooks hooks)
    : previous_(std::exchange(ActiveWindowHooks(), std::move(hooks))) {}

ScopedWindowHooks::~ScopedWindowHooks() {
  ActiveWindowHooks() = std::move(previous_);
}

}  // namespace quibrel
