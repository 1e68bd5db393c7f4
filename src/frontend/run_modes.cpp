#include "frontend/run_modes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include "frontend/UMain.h"
#include "frontend/handler_guard.h"

namespace quibrel {

namespace {

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

RunSwitches ReadRunSwitches(const std::vector<std::string>& parameters) {
  RunSwitches switches;
  switches.GrabMode = !parameters.empty() && SameTextAscii(parameters[0], "/Grab");
  switches.SilentMode = parameters.size() >= 2 && SameTextAscii(parameters[1], "/Silent");
  return switches;
}

void RunApplicationLoop(TFmain& window) {
  if (window.FClosed) return;
  // The hidden configuration and about windows must not keep the program alive, and a message
  // box closed before the loop runs must not end it: only the main window's close does.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&window, &TFmain::Closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  window.show();
  while (!window.FClosed) {
    ReportExceptions([] { QApplication::exec(); });
  }
}

void RunSilentLoop(TFmain& window) {
  if (window.FClosed) return;
  do {
    ReportExceptions([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
  } while (!window.FClosed);
}

}  // namespace quibrel
