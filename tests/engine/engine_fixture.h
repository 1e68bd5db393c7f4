// Shared pieces of the engine tests: a program directory of the test's own and a recorder of the
// engine's log lines.
//
// ProgramDir makes a fresh temporary directory the program's directory (the engine makes it the
// current directory) and restores the previous current directory and program path at the end.
// Create it before the engine and destroy the engine first.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/temp_dir.h"
#include "engine/UQBL.h"
#include "platform/program_path.h"

namespace quibrel::testing {

class ProgramDir {
 public:
  ProgramDir() : previousPath_(ProgramPath()), keep_(dir.Path()) {
    SetProgramPath(dir.File("quibrel"));
  }
  ~ProgramDir() { SetProgramPath(previousPath_); }

  TempDir dir;

 private:
  std::string previousPath_;
  ScopedCurrentDir keep_;
};

struct LogLine {
  std::string text;
  TLogLevel level;
  bool operator==(const LogLine&) const = default;
};

// Records log lines with the time stamp cut off ("12:00:00 - text" becomes "text").
class LogRecorder {
 public:
  void Attach(TQBLGrabber& grabber) {
    grabber.FOnLog = [this](const std::string& text, TLogLevel level) {
      const size_t dash = text.find(" - ");
      lines.push_back({dash == std::string::npos ? text : text.substr(dash + 3), level});
    };
  }
  std::vector<LogLine> lines;
};

}  // namespace quibrel::testing
