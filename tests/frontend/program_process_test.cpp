// The built program as a process: a silent grab against the loopback sample service without a
// display, and the run mode that each command line selects. Every run is bounded: a program
// that does not end in time is killed and the test fails.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/sample_service.h"
#include "common/temp_dir.h"
#include "frontend/start_scripts.h"

extern char** environ;

namespace quibrel::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = QUIBREL_BINARY_DIR "/quibrel/quibrel";
constexpr auto kRunLimit = 120s;  // a sanitizer build starts slowly

// The program started from a program directory of its own: a symbolic link to the built binary
// in `dir`, so the program's directory is `dir`. Its environment has no display, no chosen Qt
// platform and no session runtime directory, as under cron, unless `extraEnv` adds them;
// standard error goes to dir/stderr.txt.
class ProgramRun {
 public:
  ProgramRun(const TempDir& dir, std::vector<std::string> parameters,
             std::vector<std::string> extraEnv = {})
      : dir_(dir) {
    std::filesystem::create_symlink(kProgram, dir.File("quibrel"));
    std::vector<std::string> args = {dir.File("quibrel")};
    args.insert(args.end(), parameters.begin(), parameters.end());
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
          entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0) {
        continue;
      }
      env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string errPath = dir.File("stderr.txt");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, 2);
      const int null = open("/dev/null", O_RDONLY);
      if (null >= 0) dup2(null, 0);
      if (chdir("/") != 0) _exit(126);  // started by its full path from elsewhere
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  ~ProgramRun() { Kill(); }

  // True once the program has ended within `limit`; its exit status is then in Status().
  bool WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  // True once `name` exists in the program directory within `limit`, the program still running.
  bool WaitForFile(const std::string& name, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (dir_.Exists(name)) return true;
      if (WaitForExit(0ms)) return false;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
  }
  bool ExitedWithZero() const { return WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }
  std::string Stderr() const { return dir_.Read("stderr.txt"); }

 private:
  const TempDir& dir_;
  pid_t pid_ = -1;
  int status_ = -1;
};

TEST(ProgramProcessTest,
     SilentGrabWithoutADisplayFetchesThroughTheProxyWritesTheDocumentAndExitsZero) {
  ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram;
  SampleService service;
  const std::string generate = "/usr/bin/python3 " QUIBREL_SOURCE_DIR
                               "/tools/generate_sample_data.py --seed 3 --channels 2 --root " +
                               ShellSingleQuote(service.Root()) + " > /dev/null";
  ASSERT_EQ(std::system(generate.c_str()), 0);
  TempDir dir;
  dir.Write("channels.txt", "#Radiotimes channel id - channel name\n92 BBC One\n105 BBC Two\n");
  dir.Write("userchannels.txt", "92\n105\n");
  dir.Write("QUIBREL.ini", "[Log]\nSave Log=1\n\n[Proxy]\nServer=127.0.0.1\nPort=" +
                               std::to_string(service.Port()) + "\n");

  ProgramRun run(dir, {"/Grab", "/Silent"});
  ASSERT_TRUE(run.WaitForExit(kRunLimit)) << "the silent grab did not end";

  EXPECT_TRUE(run.ExitedWithZero());
  const std::string document = dir.Read("data.xml");
  EXPECT_NE(document.find("channel=\"92\">"), std::string::npos);
  EXPECT_NE(document.find("channel=\"105\">"), std::string::npos);
  std::vector<std::string> fetched;
  for (const LoggedRequest& request : service.RequestLog()) {
    if (request.proxy) fetched.push_back(request.path);
  }
  EXPECT_EQ(fetched, (std::vector<std::string>{"/xmltv/92.dat", "/xmltv/105.dat"}));
  const std::string log = dir.Read("log.txt");
  EXPECT_NE(log.find(" - XML Written"), std::string::npos) << log;
  EXPECT_EQ(run.Stderr(), "");  // cron mails whatever a run prints
  EXPECT_FALSE(dir.Exists("run.sh"));
}

// Standard error without a display holds the program's own lines and nothing of Qt's notices
// about the missing desktop session, in the silent run and in the automatic run, whose window
// is shown on the offscreen platform.
TEST(ProgramProcessTest, RunWithoutADisplayPrintsOnlyItsOwnMessageLines) {
  ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram;
  const std::string fatal =
      "Fatal Error: hh:mm:ss - No Channels selected, please select configure and add some "
      "channels\n";
  for (const std::vector<std::string>& parameters :
       {std::vector<std::string>{"/Grab", "/Silent"}, std::vector<std::string>{"/Grab"}}) {
    SCOPED_TRACE(parameters.size() == 2 ? "silent run" : "automatic run");
    TempDir dir;
    // The automatic run's about box finds its pictures.
    std::filesystem::copy(QUIBREL_SOURCE_DIR "/pics", dir.File("pics"));
    ProgramRun run(dir, parameters);
    ASSERT_TRUE(run.WaitForExit(kRunLimit)) << "the run did not end by itself";
    std::string err = run.Stderr();
    const std::size_t time = err.find(" - ");
    if (time != std::string::npos && time >= 8) err.replace(time - 8, 8, "hh:mm:ss");
    EXPECT_EQ(err, fatal);
  }
}

// Without a selection every grab logs a fatal line at once, and the two ways of reporting it
// tell the runs apart: with "No Errors" on, "/Silent" as parameter 2 turns the box into a close
// request, which during the grab asks the exit question (answered OK without a display).
TEST(ProgramProcessTest, ParametersSelectTheRunModeByPositionInAnyCase) {
  ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram;
  enum Mode { kDesktop, kAutomatic, kSilent };
  struct Case {
    std::vector<std::string> parameters;
    Mode mode;
  };
  const Case cases[] = {
      {{"/Grab", "/Silent"}, kSilent},
      {{"/grab", "/SILENT", "-ns", "more"}, kSilent},
      {{"/Grab"}, kAutomatic},
      {{"/gRaB", "-ns"}, kAutomatic},
      {{"/Grab", "x", "/Silent"}, kAutomatic},
      {{}, kDesktop},
      {{"-ns", "/Grab", "/Silent"}, kDesktop},
      {{"/Silent", "/Grab"}, kDesktop},
      {{"x", "/Grab"}, kDesktop},
  };
  const std::string exitQuestion = "Listings are downloading\nAre you sure you want to exit? [OK]";
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& p : c.parameters) shown += "[" + p + "]";
    SCOPED_TRACE(shown);
    TempDir dir;
    dir.Write("QUIBREL.ini", "[Options]\nNo Errors=1\n");
    ProgramRun run(dir, c.parameters);
    if (c.mode == kDesktop) {
      // The desktop run writes its scripts and waits for the user.
      ASSERT_TRUE(run.WaitForFile("silent.sh", kRunLimit)) << run.Stderr();
      EXPECT_FALSE(run.WaitForExit(300ms));
      run.Kill();
      EXPECT_EQ(dir.Read("run.sh"),
                StartScriptLine(std::filesystem::canonical(kProgram).string(), " -ns"));
      continue;
    }
    ASSERT_TRUE(run.WaitForExit(kRunLimit)) << "the run did not end by itself";
    EXPECT_TRUE(run.ExitedWithZero());
    EXPECT_FALSE(dir.Exists("run.sh"));
    const std::string err = run.Stderr();
    EXPECT_EQ(err.find(exitQuestion) != std::string::npos, c.mode == kSilent) << err;
    EXPECT_EQ(err.find("Fatal Error: ") != std::string::npos, c.mode == kAutomatic) << err;
  }
}

// An X server of the test's own (Xvfb without a window manager) on a display it picks itself.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(fds[0]);
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      const std::string fd = std::to_string(fds[1]);
      // -noreset: the test's own clients come and go; a server that reset whenever the last
      // one left could refuse the program's connection meanwhile.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen",
             "0", "1024x768x24", static_cast<char*>(nullptr));
      _exit(127);
    }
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
    const std::string probe = "xwininfo -root -display " + display_ + " > /dev/null 2>&1";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!display_.empty() && std::system(probe.c_str()) != 0) {
      if (std::chrono::steady_clock::now() > deadline) display_.clear();
      std::this_thread::sleep_for(50ms);
    }
  }
  ~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Empty when the server did not start.
  const std::string& Display() const { return display_; }

  // The names (WM_NAME) of all windows on the server that have one, a name once per window.
  std::vector<std::string> WindowNames() const {
    std::vector<std::string> names;
    const std::string command = "xwininfo -root -tree -display " + display_ + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, out) != nullptr) {
      // A named window reads: 0x200006 "Quibrel 2.17L": ("quibrel" "quibrel")  478x479+...
      const std::string text = line;
      const std::size_t open = text.find(" \"");
      const std::size_t close = text.find("\": ", open == std::string::npos ? 0 : open);
      if (open != std::string::npos && close != std::string::npos) {
        names.push_back(text.substr(open + 2, close - open - 2));
      }
    }
    pclose(out);
    return names;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// On a real X server the window system is given each window's caption exactly: Qt appends
// nothing to it. A silent run whose grab finds nothing shows its window for the fatal error,
// with the message box over it, once the title carries the grab's percent.
TEST(ProgramProcessTest, OnAnXServerTheWindowsAreNamedExactlyByTheirCaptions) {
  ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram;
  if (std::system("command -v Xvfb > /dev/null && command -v xwininfo > /dev/null") != 0) {
    GTEST_SKIP() << "Xvfb or xwininfo is not installed";
  }
  const XServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  SampleService service;  // without listings: the one channel is not found
  TempDir dir;
  dir.Write("channels.txt", "#Radiotimes channel id - channel name\n92 BBC One\n");
  dir.Write("userchannels.txt", "92\n");
  dir.Write("QUIBREL.ini",
            "[Proxy]\nServer=127.0.0.1\nPort=" + std::to_string(service.Port()) + "\n");
  ProgramRun run(dir, {"/Grab", "/Silent"}, {"DISPLAY=" + server.Display()});

  // The program's named windows, once the window and its message box are up.
  std::vector<std::string> named;
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  while (named.size() < 2 && std::chrono::steady_clock::now() < deadline && !run.WaitForExit(0ms)) {
    std::this_thread::sleep_for(50ms);
    named.clear();
    for (const std::string& name : server.WindowNames()) {
      if (name.find("Quibrel 2.17L") != std::string::npos) named.push_back(name);
    }
  }
  const std::vector<std::string> all = server.WindowNames();
  run.Kill();
  ASSERT_EQ(named.size(), 2u) << ::testing::PrintToString(all) << run.Stderr();
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named[1], "Quibrel 2.17L");  // the window: its caption, no more
  // The box: the application title, the grab's percent before it.
  EXPECT_NE(named[0].find("% Quibrel 2.17L"), std::string::npos) << named[0];
  EXPECT_EQ(named[0].find("\xE2\x80\x94"), std::string::npos) << named[0];  // no dash
}

}  // namespace
}  // namespace quibrel::testing
