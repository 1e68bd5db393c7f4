// The program's entry: names the application, reads the two switches, creates the windows that
// the run mode needs and drives them until the main window has closed. The exit status is 0 in
// every run mode; what a grab found or failed to do is in its log, not in the status. The one
// exception is a desktop run with no display to show its window on: it says so and fails at
// once, before anything is read or written.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontend/UConfig.h"
#include "frontend/UMain.h"
#include "frontend/application_title.h"
#include "frontend/handler_guard.h"
#include "frontend/qt_platform.h"
#include "frontend/run_modes.h"
#include "frontend/uabout.h"
#include "frontend/update.h"
#include "frontend/window_registry.h"
#include "platform/broken_pipe.h"
#include "platform/program_path.h"

namespace {

using namespace quibrel;

// The parameters as the process received them, before Qt takes out any options of its own.
std::vector<std::string> Parameters(int argc, char** argv) {
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  return parameters;
}

// One line on standard error for a desktop run without a display.
constexpr const char* kNoDisplayNotice =
    "quibrel: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); to "
    "grab without a display, run: quibrel /Grab /Silent\n";

void SilentRunWindows() {
  // No owner and never shown here: the window appears only for a fatal error. No configuration
  // or about window exists in this run.
  auto window = std::make_unique<TFmain>();
  Fmain = window.get();
  RunSilentLoop(*window);
}

void DesktopRunWindows() {
  auto window = std::make_unique<TFmain>();
  Fmain = window.get();
  if (window->FClosed) return;  // no engine: the program ends
  // Created after the main window, whose engine has made the program's directory current: the
  // about box loads its pictures from there. A window whose creation fails is reported and
  // stays missing; its menu item then does nothing.
  std::unique_ptr<TFConfig> config;
  std::unique_ptr<TFAbout> about;
  ReportExceptions([&] { config = std::make_unique<TFConfig>(window.get()); });
  FConfig = config.get();
  ReportExceptions([&] { about = std::make_unique<TFAbout>(window.get()); });
  FAbout = about.get();

  WindowHooks& hooks = ActiveWindowHooks();
  if (FConfig != nullptr) hooks.ShowConfig = [] { FConfig->exec(); };
  if (FAbout != nullptr) hooks.ShowAbout = [] { FAbout->exec(); };
  hooks.CheckForUpdates = CheckForUpdates;

  RunApplicationLoop(*window);

  hooks = WindowHooks{};
  about.reset();
  FAbout = nullptr;
  config.reset();
  FConfig = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // An output file on a pipe whose reader has gone is a failed write, not the end of the run.
  IgnoreBrokenPipes();
  SetProgramPath(StartedProgramPath(argc > 0 && argv[0] != nullptr ? argv[0] : ""));
  const RunSwitches switches = ReadRunSwitches(Parameters(argc, argv));
  if (!switches.GrabMode && !DisplayOrPlatformChosen()) {
    // The window would be seen by no one, and the run would wait until killed.
    std::fputs(kNoDisplayNotice, stderr);
    return EXIT_FAILURE;
  }
  // Without a desktop (cron) Qt draws nowhere instead of refusing to start.
  SelectQtPlatform();
  QuietenSessionNotices();
  QApplication application(argc, argv);
  SetApplicationTitle(QStringLiteral("Quibrel"));

  GrabMode = switches.GrabMode;
  SilentMode = switches.SilentMode;

  ReportExceptions([] {
    if (SilentRun()) {
      SilentRunWindows();
    } else {
      DesktopRunWindows();
    }
  });
  // The windows are gone here (the main window last), before the application object.
  Fmain = nullptr;
  return 0;
}
