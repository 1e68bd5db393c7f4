#include "common/bounded_child.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <fstream>
#include <string_view>

namespace quibrel::testing {
namespace {

// The child's present address space, so that its limit leaves it room only for `memory` more
// (a sanitizer build reserves terabytes of shadow memory up front).
void LimitAddressSpace(size_t memory) {
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  if (!(statm >> pages)) return;
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max =
      static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + memory;
  setrlimit(RLIMIT_AS, &limit);
}

void WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

std::string Ending(int status) {
  if (WIFSIGNALED(status))
    return "the child was ended by signal " + std::to_string(WTERMSIG(status));
  return "the child exited with status " + std::to_string(WEXITSTATUS(status)) +
         " before the body returned";
}

}  // namespace

BoundedOutcome RunBounded(const std::function<std::string()>& body, std::chrono::milliseconds limit,
                          size_t memory) {
  int fds[2];
  if (pipe(fds) != 0) return {false, "no pipe for the child"};
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return {false, "the child could not be started"};
  }
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    close(fds[0]);
    LimitAddressSpace(memory);
    // The first byte tells whether the body returned ('+') or raised ('-').
    char mark = '+';
    std::string text;
    try {
      text = body();
    } catch (const std::exception& e) {
      mark = '-';
      text = std::string("the body raised: ").append(e.what());
    } catch (...) {
      mark = '-';
      text = "the body raised something that is no exception";
    }
    WriteAll(fds[1], std::string_view(&mark, 1));
    WriteAll(fds[1], text);
    _exit(0);  // no exit handlers: the parent's leak check is the parent's
  }
  close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string text;
  bool ended = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fds[0], POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) {
      ended = true;
      break;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!ended) return {false, "the child did not end within the time limit"};
  const bool normal = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!normal || text.empty()) return {false, Ending(status)};
  if (text.front() == '-') return {false, text.substr(1)};
  return {true, text.substr(1)};
}

}  // namespace quibrel::testing
