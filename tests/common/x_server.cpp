#include "common/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace quibrel::testing {

namespace {

using namespace std::chrono_literals;

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// The value after `key` on the first line of `text` that holds it.
std::optional<int> NumberAfter(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return std::nullopt;
  return std::atoi(text.c_str() + at + key.size());
}

}  // namespace

bool XServer::ToolsInstalled(Manager manager) {
  std::string probe = "command -v Xvfb && command -v xwininfo && command -v xprop";
  if (manager == Manager::kOpenbox) probe += " && command -v openbox";
  return std::system(("{ " + probe + "; } > /dev/null 2>&1").c_str()) == 0;
}

pid_t SpawnOnDisplay(const std::vector<std::string>& args, const std::string& display, int keepFd) {
  // Everything the child needs is made before the fork: after it, a process with threads may
  // call only what is safe there.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string displayEntry = "DISPLAY=" + display;
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (!text.starts_with("DISPLAY=") && !text.starts_with("QT_QPA_PLATFORM=")) {
      envp.push_back(*entry);
    }
  }
  if (!display.empty()) envp.push_back(const_cast<char*>(displayEntry.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keepFd) close(fd);
  }
  if (chdir("/") != 0) _exit(126);
  execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

XServer::XServer(Manager manager) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // -noreset: the test's own clients come and go; a server that reset whenever the last one
  // left could refuse the next connection meanwhile.
  serverPid_ = SpawnOnDisplay({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                               "-noreset", "-screen", "0", "1024x768x24"},
                              "", fds[1]);
  close(fds[1]);
  // The server writes its display number, then a line feed in a write of its own, once it
  // accepts clients; it gives up when the line feed finds the pipe closed.
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  char c = 0;
  while (number.size() < 8 && poll(&ready, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 &&
         c != '\n') {
    number += c;
  }
  if (c == '\n' && !number.empty()) display_ = ":" + number;
  close(fds[0]);
  // Ready once it answers a client; a server that ended meanwhile is no server.
  const auto answers = [this](const std::string& command) {
    return std::system((command + " -display " + display_ + " > /dev/null 2>&1").c_str()) == 0;
  };
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!display_.empty() && !answers("xwininfo -root")) {
    if (std::chrono::steady_clock::now() > deadline) display_.clear();
    std::this_thread::sleep_for(50ms);
  }
  if (display_.empty() || manager == Manager::kNone) return;

  managerPid_ = SpawnOnDisplay({"openbox", "--sm-disable"}, display_, -1);
  // The window manager announces itself with its check window on the root window.
  deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id #") != std::string::npos) {
      managed_ = true;
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
}

XServer::~XServer() {
  End(managerPid_);
  End(serverPid_);
}

std::string XServer::Run(const std::string& command) const {
  std::string output;
  if (display_.empty()) return output;
  const std::string line = command + " -display " + display_ + " 2>/dev/null";
  FILE* out = popen(line.c_str(), "r");
  if (out == nullptr) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) output.append(buffer, got);
  pclose(out);
  return output;
}

std::vector<std::string> XServer::WindowNames() const {
  std::vector<std::string> names;
  std::istringstream lines(Run("xwininfo -root -tree"));
  for (std::string text; std::getline(lines, text);) {
    // A named window reads: 0x200006 "Quibrel 2.17L": ("quibrel" "quibrel")  478x479+...
    const std::size_t open = text.find(" \"");
    const std::size_t close = text.find("\": ", open == std::string::npos ? 0 : open);
    if (open != std::string::npos && close != std::string::npos) {
      names.push_back(text.substr(open + 2, close - open - 2));
    }
  }
  return names;
}

std::vector<unsigned long> XServer::WindowsNamed(const std::string& name) const {
  std::vector<unsigned long> ids;
  std::istringstream lines(Run("xwininfo -root -tree"));
  const std::string quoted = " \"" + name + "\": ";
  for (std::string text; std::getline(lines, text);) {
    if (text.find(quoted) != std::string::npos) ids.push_back(std::stoul(text, nullptr, 16));
  }
  return ids;
}

std::string XServer::Property(unsigned long id, const std::string& name) const {
  return Run("xprop " + (id == 0 ? std::string("-root") : "-id " + std::to_string(id)) + " " +
             name);
}

std::optional<XWindowGeometry> XServer::Geometry(unsigned long id) const {
  const std::string window = " -id " + std::to_string(id);
  const std::string info = Run("xwininfo" + window);
  const std::string extents = Run("xprop" + window + " _NET_FRAME_EXTENTS");
  const auto x = NumberAfter(info, "Absolute upper-left X:");
  const auto y = NumberAfter(info, "Absolute upper-left Y:");
  const auto width = NumberAfter(info, "Width:");
  const auto height = NumberAfter(info, "Height:");
  const std::size_t equals = extents.find(" = ");
  if (!x || !y || !width || !height || equals == std::string::npos) return std::nullopt;
  XWindowGeometry geometry{*x, *y, *width, *height};
  // Left, right, top and bottom, separated by commas.
  if (std::sscanf(extents.c_str() + equals + 3, "%d, %d, %d, %d", &geometry.left, &geometry.right,
                  &geometry.top, &geometry.bottom) != 4) {
    return std::nullopt;
  }
  return geometry;
}

}  // namespace quibrel::testing
