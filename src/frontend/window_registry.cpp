#include "frontend/window_registry.h"

namespace quibrel {

TWindowHooks& WindowHooks() {
  static TWindowHooks hooks;
  return hooks;
}

}  // namespace quibrel
