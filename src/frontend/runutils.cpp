#include "frontend/runutils.h"

#include <signal.h>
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

// Spawn attributes that give the child the default action of SIGPIPE, which the program itself
// ignores (IgnoreBrokenPipes): the launcher and the browser it starts expect the default.
class DefaultBrokenPipes {
 public:
  DefaultBrokenPipes() {
    ready_ = posix_spawnattr_init(&attributes_) == 0;
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    ready_ = ready_ && posix_spawnattr_setsigdefault(&attributes_, &signals) == 0 &&
             posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF) == 0;
  }
  ~DefaultBrokenPipes() { posix_spawnattr_destroy(&attributes_); }
  DefaultBrokenPipes(const DefaultBrokenPipes&) = delete;
  DefaultBrokenPipes& operator=(const DefaultBrokenPipes&) = delete;

  // Null when they could not be set up: the child then starts as the program stands.
  const posix_spawnattr_t* Get() const { return ready_ ? &attributes_ : nullptr; }

 private:
  posix_spawnattr_t attributes_{};
  bool ready_ = false;
};

// Starts `arguments[0]`, searched on PATH, and waits for it to end. False when it could not be
// started at all (not found, not executable); how it ended does not matter.
bool RunAndWait(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const DefaultBrokenPipes attributes;
  if (posix_spawnp(&pid, argv[0], nullptr, attributes.Get(), argv.data(), environ) != 0) {
    return false;
  }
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
