// The program's entry: names the application, reads the two switches, creates the windows that
// the run mode needs and drives them until the main window has closed. The exit status is 0 in
// every run mode; what a grab found or failed to do is in its log, not in the status.
#include <QApplication>
#include <QGuiApplication>

#include <memory>
#include <string>
#include <vector>

#include "frontend/UMain.h"
#include "frontend/handler_guard.h"
#include "frontend/qt_platform.h"
#include "frontend/run_modes.h"
#include "frontend/window_registry.h"
#include "platform/program_path.h"

namespace {

using namespace quibrel;

// The parameters as the process received them, before Qt takes out any options of its own.
std::vector<std::string> Parameters(int argc, char** argv) {
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  return parameters;
}

void SilentRunWindows() {
  // No owner and never shown here: the window appears only for a fatal error.
  auto window = std::make_unique<TFmain>();
  Fmain = window.get();
  RunSilentLoop(*window);
  window.reset();
  Fmain = nullptr;
}

void DesktopRunWindows() {
  auto window = std::make_unique<TFmain>();
  Fmain = window.get();
  if (!window->FClosed) RunApplicationLoop(*window);
  WindowHooks() = TWindowHooks{};
  window.reset();
  Fmain = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  SetProgramPath(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  const std::vector<std::string> parameters = Parameters(argc, argv);
  // Without a desktop (cron) Qt draws nowhere instead of refusing to start.
  SelectQtPlatform();
  QApplication application(argc, argv);
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Quibrel"));

  const TRunSwitches switches = ReadRunSwitches(parameters);
  GrabMode = switches.GrabMode;
  SilentMode = switches.SilentMode;

  ReportExceptions([] {
    if (SilentRun()) {
      SilentRunWindows();
    } else {
      DesktopRunWindows();
    }
  });
  return 0;
}
