#include "frontend/start_scripts.h"

#include "platform/files.h"

namespace quibrel {

namespace {

struct StartScript {
  const char* fileName;
  const char* switches;
};

// The "-ns" after the switches is the GUI platform's own; the program ignores it.
constexpr StartScript kStartScripts[] = {
    {"run.sh", " -ns"},
    {"grab.sh", " /Grab -ns"},
    {"silent.sh", " /Grab /Silent -ns"},
};

constexpr unsigned kNewScriptMode = 0644;

}  // namespace

std::string ShellSingleQuote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string StartScriptLine(std::string_view programPath, std::string_view switches) {
  std::string line = ShellSingleQuote(programPath);
  line += switches;
  line += '\n';
  return line;
}

void WriteStartScripts(const std::string& programPath) {
  for (const StartScript& script : kStartScripts) {
    // A user who made a script executable keeps that across the rewrite at every start.
    WriteFileAtomic(script.fileName, StartScriptLine(programPath, script.switches), kNewScriptMode,
                    ModeRule::kKeepReplaced);
  }
}

}  // namespace quibrel
