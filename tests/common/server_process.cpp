/*
 * Starts a Python script as a child process, polls for the port it writes, and ends it again.
 * Start polls for two outcomes, a readable port or an ended child, until the deadline passes. pid_
 * is the only state: above 0 it names a child still to be reaped, so a second Start needs a Stop
 * or an early end before it.
 */
#include "common/server_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace quibrel::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStopLimit = std::chrono::seconds(5);
constexpr auto kPollStep = std::chrono::milliseconds(10);

pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  // The pointers lead into args, which has to stay unchanged until execv.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Taken before fork so that the child can compare it with its parent later.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + args[1]);
  if (pid == 0) {
    // The server dies with the test binary, even when the binary crashes; a parent that died
    // before this line was reached is caught by the check after it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

}  // namespace

ServerEndedEarly::ServerEndedEarly(const std::string& script, int exitStatus)
    : std::runtime_error(script + " ended before it listened"), status(exitStatus) {}

int ServerProcess::Start(const std::string& script, const std::vector<std::string>& arguments,
                         const std::string& portFile, std::chrono::seconds limit) {
  std::vector<std::string> args = {"/usr/bin/python3", script};
  args.insert(args.end(), arguments.begin(), arguments.end());
  pid_ = Spawn(std::move(args));
  const auto deadline = Clock::now() + limit;
  for (;;) {
    int port = 0;
    // An absent or empty file fails to parse and polling goes on. A file left by an earlier run
    // would be accepted at once.
    if (std::ifstream(portFile) >> port) return port;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      // The child is reaped, so its number may be reused and Stop must not signal it.
      pid_ = -1;
      throw ServerEndedEarly(script, WIFEXITED(raw) ? WEXITSTATUS(raw) : -1);
    }
    if (Clock::now() > deadline) {
      Stop();
      throw std::runtime_error(script + " did not listen in time");
    }
    std::this_thread::sleep_for(kPollStep);
  }
}

void ServerProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + kStopLimit;
  // 0 means that the child still runs.
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  pid_ = -1;
}

}  // namespace quibrel::testing
