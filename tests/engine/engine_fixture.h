// Shared pieces of the engine tests: a program directory of the test's own and a recorder of the
// engine's log lines.
//
// ProgramDir makes a fresh temporary directory the program's directory (the engine makes it the
// current directory) and restores the previous current directory and program path at the end.
// Create it before the engine and destroy the engine first. LogRecorder keeps every line the
// engine logs, without its time stamp, for as long as the engine it is attached to lives.
#pragma once

#include <ostream>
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

// How a failed comparison shows a line: its level and its text.
inline void PrintTo(const LogLine& line, std::ostream* out) {
  *out << static_cast<int>(line.level) << " \"" << line.text << "\"";
}

// A log line as the engine hands it over, with its time stamp cut off: "12:00:00 - text" becomes
// "text". A line without a stamp (the empty separator line) stays as it is.
inline std::string WithoutTimeStamp(const std::string& line) {
  const size_t dash = line.find(" - ");
  return dash == std::string::npos ? line : line.substr(dash + 3);
}

// The recorded lines as text, for failure messages.
inline std::string Describe(const std::vector<LogLine>& lines) {
  std::string text;
  for (const auto& line : lines) text += std::to_string(line.level) + " \"" + line.text + "\"\n";
  return text;
}

class LogRecorder {
 public:
  void Attach(TQBLGrabber& grabber) {
    grabber.FOnLog = [this](const std::string& text, TLogLevel level) {
      lines.push_back({WithoutTimeStamp(text), level});
    };
  }
  std::vector<LogLine> lines;
};

}  // namespace quibrel::testing
