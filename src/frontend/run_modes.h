// run_modes: the command line's two switches and the two ways the program's windows are driven.
//
// ReadRunSwitches reads "/Grab" (parameter 1) and "/Silent" (parameter 2) from the parameters as
// the process received them; positions matter and every other parameter ("-ns" among them) is
// ignored. RunApplicationLoop drives the desktop and automatic runs with Qt's application loop
// until the main window has closed; RunSilentLoop is the silent run's own loop, which dispatches
// one event at a time until the hidden main window has closed. Both report an exception that
// escapes an event with the standard report and go on. GUI thread only; neither may be
// re-entered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quibrel {

class TFmain;

struct RunSwitches {
  bool GrabMode = false;
  bool SilentMode = false;
  bool operator==(const RunSwitches&) const = default;
};

// True when both texts are equal once the ASCII letters a-z are taken as A-Z.
bool SameTextAscii(std::string_view a, std::string_view b);

// `parameters` are the command line's parameters without the program's own path (argv[1]...).
RunSwitches ReadRunSwitches(const std::vector<std::string>& parameters);

// Shows the window and runs QApplication's loop until the window has closed.
void RunApplicationLoop(TFmain& window);

// Dispatches events (waiting for each) until window.FClosed is set, testing it after each
// event; a window already closed (its engine could not be created) ends the loop at once.
void RunSilentLoop(TFmain& window);

}  // namespace quibrel
