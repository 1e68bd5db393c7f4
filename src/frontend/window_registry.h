// window_registry: how the main window reaches the windows it opens from its menu.
//
// The main window does not know the configuration window, the about box or the update check;
// the program's entry, which creates those windows, fills these hooks, and tests fill them with
// stand-ins inside a ScopedWindowHooks. An empty hook means that window does not exist in this run:
// the menu item then does nothing. The engine factory lets a test make the engine's creation fail;
// empty, the main window creates a plain TQBLGrabber. All of it is used on the GUI thread only; the
// hooks may run nested event loops (modal windows) and so re-enter the main window.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quibrel {

class TIdHTTP;
class TQBLGrabber;

struct WindowHooks {
  // Shows FConfig modally; the result is ignored.
  std::function<void()> ShowConfig;
  // Shows FAbout modally; a failure raises and is reported by the main window.
  std::function<void()> ShowAbout;
  // The update check with its name, the engine's HTTP client and the engine's version.
  std::function<void(const std::string& Name, TIdHTTP* HTTP, const std::string& Version)>
      CheckForUpdates;
  // Creates the main window's engine.
  std::function<std::unique_ptr<TQBLGrabber>()> CreateEngine;
};

WindowHooks& ActiveWindowHooks();

// Puts `hooks` in force for its lifetime (none at all by default; a test may then fill or change
// single hooks of ActiveWindowHooks()) and restores the hooks it found when it ends, however the
// test ends. Scopes nest.
class ScopedWindowHooks {
 public:
  explicit ScopedWindowHooks(WindowHooks hooks = {});
  ~ScopedWindowHooks();
  ScopedWindowHooks(const ScopedWindowHooks&) = delete;
  ScopedWindowHooks& operator=(const ScopedWindowHooks&) = delete;

 private:
  WindowHooks previous_;
};

}  // namespace quibrel
