#include "frontend/runutils.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "frontend/shwmsg.h"

extern char** environ;

namespace quibrel {

namespace {

std::function<void(const std::string&)>& Recorder() {
  static std::function<void(const std::string&)> recorder;
  return recorder;
}

// Starts `arguments[0]`, searched on PATH, and waits for it to end. False when it could not be
// started at all (not found, not executable); how it ended does not matter.
bool RunAndWait(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
  return true;
}

}  // namespace

void OpenURL(std::string_view link) {
  const std::string text(link);
  if (auto recorder = Recorder()) {
    recorder(text);
    return;
  }
  if (RunAndWait({"kfmclient", "exec", text})) return;
  // Desktops without KDE's launcher have the freedesktop one.
  if (RunAndWait({"xdg-open", text})) return;
  ShowMsgFmt("Failed to execute '%s'", {text});
}

void SetOpenURLRecorderForTesting(std::function<void(const std::string&)> recorder) {
  Recorder() = std::move(recorder);
}

}  // namespace quibrel
