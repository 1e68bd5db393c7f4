/*
 * Runs xmllint on one file and returns its exit status with its printed text. The child writes
 * both output streams into one pipe, which the parent drains against a deadline before it reaps
 * the child. Draining comes first because a child blocked on a full pipe would never exit.
 */
#include "common/xmltv_lint.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

extern char** environ;

namespace quibrel::testing {
namespace {

constexpr auto kLimit = std::chrono::seconds(60);

}  // namespace

LintResult LintXmltv(const std::string& file) {
  LintResult result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);

  std::vector<std::string> args = {"xmllint", "--noout", "--dtdvalid", kXmltvDtd, file};
  // argv only points into these strings, so args must stay unchanged until the spawn is done.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "xmllint", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go, or read would never report end of file after the child exits.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    result.output = "xmllint could not be started";
    return result;
  }

  // Read until xmllint closes its output or the limit passes; then it is stopped and reaped.
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  char chunk[4096];
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      timedOut = true;
      result.output += "\n(xmllint did not finish in time)";
      break;
    }
    pollfd readable{pipeFds[0], POLLIN, 0};
    // A time-out or an interrupted poll goes back to the top, where the deadline decides.
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
    if (got <= 0) break;
    result.output.append(chunk, static_cast<size_t>(got));
  }
  close(pipeFds[0]);

  int raw = 0;
  if (waitpid(pid, &raw, 0) == pid && WIFEXITED(raw) && !timedOut) {
    result.status = WEXITSTATUS(raw);
  }
  return result;
}

}  // namespace quibrel::testing
