// The built program as a process: a silent grab against the loopback sample service without a
// display, and the run mode that each command line selects. Every run is bounded: a program
// that does not end in time is killed and the test fails.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common/odd_file.h"
#include "common/privileges.h"
#include "common/sample_data.h"
#include "common/sample_service.h"
#include "common/smtp_sink.h"
#include "common/temp_dir.h"
#include "common/x_server.h"
#include "common/xmltv_lint.h"
#include "frontend/start_scripts.h"

extern char** environ;

namespace quibrel::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = QUIBREL_BINARY_DIR "/quibrel/quibrel";
constexpr auto kRunLimit = 120s;  // a sanitizer build starts slowly

// The environment of a run under cron: no display, no chosen Qt platform and no session runtime
// directory.
std::vector<std::string> CronEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0) {
      continue;
    }
    env.push_back(entry);
  }
  return env;
}

// The program started from a program directory of its own: a symbolic link to the built binary
// in `dir`, so the program's directory is `dir`. Its environment has no display and no chosen Qt
// platform, as under cron, unless `extraEnv` ("NAME=value" entries) adds them; standard error
// goes to dir/<errName>, and standard output to `outFd` when one is given (the terminal's
// otherwise). With `uid` set it runs as that user (and group). `command` replaces the program's
// path with another command line to run.
struct RunOptions {
  RunOptions& Env(std::vector<std::string> entries) {
    extraEnv = std::move(entries);
    return *this;
  }
  RunOptions& As(std::optional<uid_t> user) {
    uid = user;
    return *this;
  }
  RunOptions& Err(std::string name) {
    errName = std::move(name);
    return *this;
  }
  RunOptions& Command(std::vector<std::string> line) {
    command = std::move(line);
    return *this;
  }
  RunOptions& Out(int fd) {
    outFd = fd;
    return *this;
  }
  // Every file the program writes may grow to `bytes`; a write beyond ends the program with
  // SIGXFSZ at that very byte, as a kill in the middle of the write would.
  RunOptions& FileSizeLimit(rlim_t bytes) {
    fileSizeLimit = bytes;
    return *this;
  }

  std::vector<std::string> extraEnv;
  std::optional<uid_t> uid;
  std::string errName = "stderr.txt";
  std::vector<std::string> command;
  int outFd = -1;
  std::optional<rlim_t> fileSizeLimit;
};

class ProgramRun {
 public:
  ProgramRun(const TempDir& dir, std::vector<std::string> parameters, RunOptions options = {})
      : dir_(dir), errName_(std::move(options.errName)) {
    if (!std::filesystem::is_symlink(dir.File("quibrel"))) {
      std::filesystem::create_symlink(kProgram, dir.File("quibrel"));
    }
    std::vector<std::string> args =
        options.command.empty() ? std::vector{dir.File("quibrel")} : options.command;
    args.insert(args.end(), parameters.begin(), parameters.end());
    std::vector<std::string> env = CronEnvironment();
    // An entry of extraEnv replaces the inherited one of the same name.
    for (const std::string& entry : options.extraEnv) {
      const std::string name = entry.substr(0, entry.find('=') + 1);
      std::erase_if(env, [&name](const std::string& e) { return e.rfind(name, 0) == 0; });
    }
    env.insert(env.end(), options.extraEnv.begin(), options.extraEnv.end());
    const std::optional<uid_t> uid = options.uid;
    const int outFd = options.outFd;
    const std::optional<rlim_t> fileSizeLimit = options.fileSizeLimit;
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string errPath = dir.File(errName_);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, 2);
      if (outFd >= 0) dup2(outFd, 1);
      const int null = open("/dev/null", O_RDONLY);
      if (null >= 0) dup2(null, 0);
      if (chdir("/") != 0) _exit(126);  // started by its full path from elsewhere
      // As another user without root's groups, as that user's own login would be.
      if (uid && (setgroups(0, nullptr) != 0 || setgid(*uid) != 0 || setuid(*uid) != 0)) {
        _exit(125);
      }
      if (fileSizeLimit) {
        const rlimit limit{*fileSizeLimit, *fileSizeLimit};
        signal(SIGXFSZ, SIG_DFL);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
      }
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
  bool ExitedWithNonZero() const { return WIFEXITED(status_) && WEXITSTATUS(status_) != 0; }
  bool KilledBy(int signal) const { return WIFSIGNALED(status_) && WTERMSIG(status_) == signal; }
  int Status() const { return status_; }
  std::string Stderr() const { return dir_.Read(errName_); }
  pid_t Pid() const { return pid_; }

 private:
  const TempDir& dir_;
  std::string errName_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// Writes `days` days of sample listings for the first `channels` channels of the service's
// channel list and answers how many programmes they hold.
int GenerateSample(const SampleService& service, int channels, int days) {
  return GenerateSampleData(service.Root(), "--seed 3 --channels " + std::to_string(channels) +
                                                " --days " + std::to_string(days));
}

// The names in the program directory that begin with `prefix`.
std::vector<std::string> NamesStartingWith(const TempDir& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ProgramProcessTest,
     SilentGrabWithoutADisplayFetchesThroughTheProxyWritesTheDocumentAndExitsZero) {
  ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram;
  SampleService service;
  ASSERT_TRUE(GenerateSample(service, 2, 14) > 0);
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

// A channel file whose reading stops at a malformed line leaves the saved selection alone: the
// grab goes on with what was read, and the line is reported in the saved log and on standard
// error, since a silent run has no window to show it in.
TEST(ProgramProcessTest, MalformedChannelFileIsReportedAndLeavesTheSelectionFileAlone) {
  ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram;
  SampleService service;
  ASSERT_TRUE(GenerateSample(service, 2, 14) > 0);
  struct Case {
    const char* channels;
    const char* selection;
    const char* report;  // names the file, the line and its text
  };
  const Case cases[] = {
      {"92 BBC ONE\n105x BBC TWO\n26 ITV1 London\n", "92\n26\n",
       "channels.txt stopped at line 3: \"105x BBC TWO\""},
      {"92 BBC ONE\n105 BBC TWO\n", "92\n../../x\n105\n",
       "userchannels.txt stopped at line 2: \"../../x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    TempDir dir;
    dir.Write("channels.txt", std::string("#Radiotimes channel id - channel name\n") + c.channels);
    dir.Write("userchannels.txt", c.selection);
    dir.Write("QUIBREL.ini", "[Log]\nSave Log=1\n\n[Proxy]\nServer=127.0.0.1\nPort=" +
                                 std::to_string(service.Port()) + "\n");

    ProgramRun run(dir, {"/Grab", "/Silent"});
    ASSERT_TRUE(run.WaitForExit(kRunLimit)) << "the silent grab did not end";

    EXPECT_TRUE(run.ExitedWithZero());
    EXPECT_EQ(dir.Read("userchannels.txt"), c.selection);
    EXPECT_NE(dir.Read("data.xml").find("channel=\"92\">"), std::string::npos);
    const std::string log = dir.Read("log.txt");
    EXPECT_NE(log.find(c.report), std::string::npos) << log;
    EXPECT_LT(log.find(c.report), log.find("Grabbing 14 days of programs")) << log;
    EXPECT_NE(run.Stderr().find(c.report), std::string::npos) << run.Stderr();
  }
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
// request, which during the grab asks the exit question (answered OK without a display). A
// desktop run needs a display: here it has the offscreen platform, chosen explicitly.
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
    ProgramRun run(
        dir, c.parameters,
        RunOptions().Env(c.mode == kDesktop ? std::vector<std::string>{"QT_QPA_PLATFORM=offscreen"}
                                            : std::vector<std::string>{}));
    if (c.mode == kDesktop) {
      // The desktop run writes its scripts and waits for the user.
      ASSERT_TRUE(run.WaitForFile("silent.sh", kRunLimit)) << run.Stderr();
      EXPECT_FALSE(run.WaitForExit(300ms));
      run.Kill();
      // The scripts name the program by the path it was started by, the link included.
      EXPECT_EQ(dir.Read("run.sh"), StartScriptLine(dir.File("quibrel"), " -ns"));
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

// A desktop run without a display would wait unseen until killed: it says how to grab without
// one, on one line, and ends at once with a failure status, before it writes anything.
TEST(ProgramProcessTest, DesktopRunWithoutADisplaySaysSoAndFails) {
  ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram;
  struct Case {
    std::vector<std::string> parameters;
    std::vector<std::string> env;
  };
  const Case cases[] = {
      {{}, {}},
      {{"-ns"}, {}},
      {{"/Silent", "/Grab"}, {}},
      {{}, {"DISPLAY=", "WAYLAND_DISPLAY="}},  // empty names no display
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& p : c.parameters) shown += "[" + p + "]";
    for (const std::string& e : c.env) shown += " " + e;
    SCOPED_TRACE(shown);
    TempDir dir;
    ProgramRun run(dir, c.parameters, RunOptions().Env(c.env));
    ASSERT_TRUE(run.WaitForExit(kRunLimit)) << "the desktop run waited without a display";
    EXPECT_TRUE(run.ExitedWithNonZero());
    const std::string err = run.Stderr();
    EXPECT_NE(err.find("/Grab /Silent"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(dir.Exists("run.sh"));
    EXPECT_FALSE(dir.Exists("QUIBREL.ini"));
  }
}

// Killed in the middle of writing the new document (its process may write no more than
// kWrittenBeforeTheKill bytes into any file, so the kernel ends it at that byte), a grab leaves
// the previous document as it was, and its temporary file half-written; the next grab removes
// that file and writes a whole document.
TEST(ProgramProcessTest, AGrabKilledWhileWritingLeavesThePreviousDocumentAndTheNextTidiesUp) {
  constexpr rlim_t kWrittenBeforeTheKill = 100000;
  SampleService service;
  ASSERT_GT(GenerateSample(service, 10, 7), 0);
  TempDir dir;
  PrepareGrab(service, dir, 10);
  const std::string previous = "<?xml version=\"1.0\"?>\n<tv>the previous document</tv>";
  dir.Write("data.xml", previous);
  {
    ProgramRun run(dir, {"/Grab", "/Silent"}, RunOptions().FileSizeLimit(kWrittenBeforeTheKill));
    ASSERT_TRUE(run.WaitForExit(kRunLimit)) << "the grab did not end";
    ASSERT_TRUE(run.KilledBy(SIGXFSZ)) << run.Stderr();
  }
  EXPECT_EQ(dir.Read("data.xml"), previous);
  const std::vector<std::string> left = NamesStartingWith(dir, "data.xml.tmp-");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(dir.File(left[0])), kWrittenBeforeTheKill);
  EXPECT_EQ(dir.Read(left[0]).rfind("<?xml", 0), 0u);

  ProgramRun next(dir, {"/Grab", "/Silent"}, RunOptions().Err("next.txt"));
  ASSERT_TRUE(next.WaitForExit(kRunLimit)) << "the next grab did not end";
  EXPECT_TRUE(next.ExitedWithZero());
  EXPECT_EQ(NamesStartingWith(dir, "data.xml."), std::vector<std::string>{});
  const LintResult lint = LintXmltv(dir.File("data.xml"));
  EXPECT_TRUE(lint.Valid()) << lint.output;
}

// Two grabs in one program directory, as two cron jobs that overlap: the first is held just as
// its document is begun, the second grabs a longer listing and writes it whole, then the first
// goes on. Each publishes a whole document, so the file holds one of the two, well-formed.
TEST(ProgramProcessTest, TwoOverlappingGrabsInOneDirectoryLeaveOneWholeDocument) {
  SampleService service;
  const int shortListing = GenerateSample(service, 6, 3);
  ASSERT_GT(shortListing, 0);
  TempDir dir;
  PrepareGrab(service, dir, 6);

  ProgramRun first(dir, {"/Grab", "/Silent"}, RunOptions().Err("first.txt"));
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  while (NamesStartingWith(dir, "data.xml").empty() &&
         std::chrono::steady_clock::now() < deadline && !first.WaitForExit(0ms)) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_GT(first.Pid(), 0) << "the first grab ended before it was held\n" << first.Stderr();
  ASSERT_EQ(kill(first.Pid(), SIGSTOP), 0);
  const int longListing = GenerateSample(service, 6, 14);
  ASSERT_GT(longListing, shortListing);

  ProgramRun second(dir, {"/Grab", "/Silent"}, RunOptions().Err("second.txt"));
  ASSERT_TRUE(second.WaitForExit(kRunLimit)) << "the second grab did not end";
  ASSERT_EQ(kill(first.Pid(), SIGCONT), 0);
  ASSERT_TRUE(first.WaitForExit(kRunLimit)) << "the first grab did not end";
  EXPECT_TRUE(first.ExitedWithZero()) << first.Status() << "\n" << first.Stderr();
  EXPECT_TRUE(second.ExitedWithZero()) << second.Status() << "\n" << second.Stderr();

  const std::string document = dir.Read("data.xml");
  const LintResult lint = LintXmltv(dir.File("data.xml"));
  EXPECT_TRUE(lint.Valid()) << lint.output;
  EXPECT_EQ(Occurrences(document, "<?xml"), 1u);
  EXPECT_EQ(Occurrences(document, "</tv>"), 1u);
  const auto programmes = static_cast<int>(Occurrences(document, "<programme "));
  EXPECT_TRUE(programmes == shortListing || programmes == longListing) << programmes;
  EXPECT_EQ(NamesStartingWith(dir, "data.xml."), std::vector<std::string>{});
}

// A document written to standard output whose reader goes away early (a pipe into a command
// that has read enough) is a failed write like any other, not the end of the process: the run
// ends with the write's error line, and shutdown saves the log and the settings as usual.
TEST(ProgramProcessTest, AnOutputPipeClosedByItsReaderIsAWriteErrorAndShutdownStillSaves) {
  SampleService service;
  ASSERT_GT(GenerateSample(service, 6, 14), 0);
  TempDir dir;
  PrepareGrab(service, dir, 6);
  dir.Write("QUIBREL.ini",
            "[Options]\nOutput File=/dev/stdout\n\n[Log]\nSave Log=1\n\n[Proxy]\n"
            "Server=127.0.0.1\nPort=" +
                std::to_string(service.Port()) + "\n");
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  // The smallest pipe the system makes: the document cannot fit in it whole.
  fcntl(fds[1], F_SETPIPE_SZ, 4096);
  ProgramRun run(dir, {"/Grab", "/Silent"}, RunOptions().Out(fds[1]));
  close(fds[1]);
  std::string head;
  pollfd readable{fds[0], POLLIN, 0};
  char buffer[256];
  while (head.size() < 5 && poll(&readable, 1, 120000) == 1) {
    const ssize_t count = read(fds[0], buffer, sizeof buffer);
    if (count <= 0) break;
    head.append(buffer, static_cast<size_t>(count));
  }
  close(fds[0]);  // the reader has read enough
  ASSERT_TRUE(run.WaitForExit(kRunLimit)) << "the grab did not end";
  EXPECT_EQ(head.substr(0, 5), "<?xml");

  ASSERT_FALSE(WIFSIGNALED(run.Status())) << "ended by signal " << WTERMSIG(run.Status());
  EXPECT_TRUE(run.ExitedWithZero()) << run.Status();
  const std::string log = dir.Read("log.txt");
  EXPECT_NE(log.find(" - Error writing XML"), std::string::npos) << log;
  EXPECT_NE(run.Stderr().find("Broken pipe"), std::string::npos) << run.Stderr();
  EXPECT_NE(log.find("Broken pipe"), std::string::npos) << log;
  EXPECT_EQ(log.find(" - XML Written"), std::string::npos) << log;
  // The settings were saved: the file now holds every setting, not only the four written here.
  const std::string settings = dir.Read("QUIBREL.ini");
  EXPECT_NE(settings.find("Max Retries="), std::string::npos) << settings;
  EXPECT_NE(settings.find("Output File=/dev/stdout"), std::string::npos) << settings;
}

// With the document written to standard output there is no file to attach to the log e-mail:
// the e-mail says so instead of reading the program's own output pipe, which would wait for
// ever on data that only the program itself could write.
TEST(ProgramProcessTest, ADocumentWrittenToAPipeIsNotAttachedAndTheMailStillGoesOut) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  SampleService service;
  ASSERT_GT(GenerateSample(service, 2, 1), 0);
  SmtpSink sink;
  TempDir dir;
  PrepareGrab(service, dir, 2);
  dir.Write("QUIBREL.ini",
            "[Options]\nOutput File=/dev/stdout\n\n[EMail]\nEMail Log=1\n"
            "EMail XML=1\nEMail Address=grabber@example.com\nEMail SMTP Server=" +
                sink.Host() +
                "\n\n[Proxy]\nServer=127.0.0.1\nPort=" + std::to_string(service.Port()) + "\n");
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  std::string document;
  ProgramRun run(dir, {"/Grab", "/Silent"}, RunOptions().Out(fds[1]));
  close(fds[1]);
  // Read to the end of the output, which comes when the program has ended (or has been killed).
  std::thread reader([&document, fd = fds[0]] {
    char buffer[4096];
    for (ssize_t count; (count = read(fd, buffer, sizeof buffer)) > 0;) {
      document.append(buffer, static_cast<size_t>(count));
    }
    close(fd);
  });
  const bool ended = run.WaitForExit(kRunLimit);
  if (!ended) kill(run.Pid(), SIGKILL);
  reader.join();
  ASSERT_TRUE(ended) << "the run did not end";
  EXPECT_TRUE(run.ExitedWithZero());
  EXPECT_NE(document.find("</tv>"), std::string::npos);

  const std::vector<SmtpReceivedMessage> messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u) << run.Stderr();
  const MailParts mail(messages[0].data);
  EXPECT_TRUE(mail.body.ends_with("\r\nXML unavailable for attachment\r\n")) << mail.body;
  EXPECT_EQ(messages[0].data.find("multipart"), std::string::npos);
}

// Started through a link in its program directory, the program writes scripts that start it the
// same way, so silent.sh grabs into that directory, wherever it is run from.
TEST(ProgramProcessTest, TheSilentScriptOfAProgramDirectoryWithALinkGrabsIntoThatDirectory) {
  SampleService service;
  ASSERT_GT(GenerateSample(service, 2, 1), 0);
  TempDir dir;
  PrepareGrab(service, dir, 2);
  {
    ProgramRun desktop(dir, {}, RunOptions().Env({"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(desktop.WaitForFile("silent.sh", kRunLimit)) << desktop.Stderr();
  }
  ASSERT_EQ(dir.Read("silent.sh"), StartScriptLine(dir.File("quibrel"), " /Grab /Silent -ns"));

  ProgramRun script(dir, {dir.File("silent.sh")},
                    RunOptions().Err("script.txt").Command({"/bin/sh"}));
  ASSERT_TRUE(script.WaitForExit(kRunLimit)) << "silent.sh did not end";
  EXPECT_TRUE(script.ExitedWithZero());
  EXPECT_EQ(Occurrences(dir.Read("data.xml"), "</programme>"),
            Occurrences(dir.Read("data.xml"), "<programme "));
  EXPECT_GT(Occurrences(dir.Read("data.xml"), "<programme "), 0u);
}

// A settings file that is there but cannot be read: a directory in its place, or (the program
// running as another user) a file of root's with owner-only permissions. The silent run says
// so on standard error, grabs nothing and leaves the file as it was.
TEST(ProgramProcessTest, ASettingsFileThatCannotBeReadIsReportedAndKept) {
  struct Case {
    const char* fault;
    std::optional<uid_t> user;
  };
  for (const Case& c : {Case{"directory", std::nullopt}, Case{"root's file", 65534}}) {
    SCOPED_TRACE(c.fault);
    if (c.user && !RunningAsRoot()) continue;  // only root may run the program as another user
    TempDir dir;
    const std::string settings = "[Options]\nNo Errors=1\nOutput File=/nowhere/x.xml\n";
    if (c.user) {
      dir.Write("QUIBREL.ini", settings);
      ASSERT_EQ(chmod(dir.File("QUIBREL.ini").c_str(), 0600), 0);
      ASSERT_EQ(chown(dir.Path().c_str(), *c.user, *c.user), 0);
    } else {
      std::filesystem::create_directory(dir.File("QUIBREL.ini"));
    }
    ProgramRun run(dir, {"/Grab", "/Silent"}, RunOptions().As(c.user));
    ASSERT_TRUE(run.WaitForExit(kRunLimit)) << "the run did not end";
    EXPECT_TRUE(run.ExitedWithZero());
    const std::string err = run.Stderr();
    EXPECT_NE(err.find("QUIBREL.ini cannot be read, so Quibrel ends and leaves it as it is: \""),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("No Channels selected"), std::string::npos) << err;
    if (c.user) {
      EXPECT_EQ(dir.Read("QUIBREL.ini"), settings);
      struct stat info {};
      ASSERT_EQ(stat(dir.File("QUIBREL.ini").c_str(), &info), 0);
      EXPECT_EQ(info.st_uid, 0u);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    } else {
      EXPECT_TRUE(std::filesystem::is_directory(dir.File("QUIBREL.ini")));
    }
  }
}

// A settings file that is no regular file of sane size ends the run promptly with the message,
// instead of waiting on a FIFO for a writer or reading a device until memory runs out, and is
// left as it was. The oversized file names the loopback service as its proxy and a channel is
// selected: read anyway, the grab would go through the service; refused, no request reaches it.
// A sanitizer build's single allocations are capped, so a read without end fails the run at once.
TEST(ProgramProcessTest, ASettingsFileThatIsNoRegularFileOfSaneSizeEndsTheRunAndIsKept) {
  ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram;
  SampleService service;
  ASSERT_TRUE(GenerateSample(service, 1, 14) > 0);
  const char* inherited = std::getenv("ASAN_OPTIONS");
  const std::string allocationCap =
      "ASAN_OPTIONS=" + std::string(inherited != nullptr ? inherited : "") +
      ":max_allocation_size_mb=256";
  const std::string settings = "[Options]\nNo Errors=1\n\n[Proxy]\nServer=127.0.0.1\nPort=" +
                               std::to_string(service.Port()) + "\n";
  for (const OddFile fault : kOddFiles) {
    SCOPED_TRACE(NameOf(fault));
    TempDir dir;
    const std::string path = dir.File("QUIBREL.ini");
    if (fault == OddFile::kOverTheCap) {
      // Only here is a channel selected: a run on the defaults would bypass the proxy.
      dir.Write("channels.txt", "#Radiotimes channel id - channel name\n92 BBC One\n");
      dir.Write("userchannels.txt", "92\n");
    }
    ASSERT_TRUE(MakeOddFile(path, fault, settings));
    service.ClearLog();
    ProgramRun run(dir, {"/Grab", "/Silent"}, RunOptions().Env({allocationCap}));
    ASSERT_TRUE(run.WaitForExit(kRunLimit)) << "the run did not end";
    EXPECT_TRUE(run.ExitedWithZero());
    const std::string err = run.Stderr();
    EXPECT_NE(err.find("QUIBREL.ini cannot be read, so Quibrel ends and leaves it as it is: "
                       "\"Cannot read file \"QUIBREL.ini\". " +
                       std::string(RefusalOf(fault)) + "\""),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("No Channels selected"), std::string::npos) << err;
    EXPECT_TRUE(service.RequestLog().empty());
    EXPECT_TRUE(OddFileKept(path, fault, settings));
  }
}

struct Owner {
  uid_t uid;
  gid_t gid;
  bool operator==(const Owner&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Owner& o) {
  return out << o.uid << ":" << o.gid;
}

Owner OwnerOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {static_cast<uid_t>(-1), static_cast<gid_t>(-1)};
  return {info.st_uid, info.st_gid};
}

// A run as root (sudo, root's cron) in a user's program directory gives every file it makes to
// the owner of the directory the file is made in: the user's next run reads the settings file
// that root's run made, and the start scripts, the saved log and the document are the user's.
TEST(ProgramProcessTest, ARootRunGivesTheFilesItMakesToTheOwnerOfTheirDirectory) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root rights, to run as root in another's directory";
  SampleService service;
  ASSERT_GT(GenerateSample(service, 2, 1), 0);
  TempDir dir;
  const Owner user{65534, 65534};
  ASSERT_EQ(chown(dir.Path().c_str(), user.uid, user.gid), 0);
  {
    ProgramRun desktop(dir, {}, RunOptions().Env({"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(desktop.WaitForFile("silent.sh", kRunLimit)) << desktop.Stderr();
  }
  {
    ProgramRun first(dir, {"/Grab", "/Silent"}, RunOptions().Err("first.txt"));
    ASSERT_TRUE(first.WaitForExit(kRunLimit)) << "root's run did not end";
  }
  ASSERT_TRUE(dir.Exists("userchannels.txt"));  // the empty selection
  for (const char* name : {"run.sh", "grab.sh", "silent.sh", "QUIBREL.ini", "userchannels.txt"}) {
    EXPECT_EQ(OwnerOf(dir.File(name)), user) << name;
  }
  struct stat settings {};
  ASSERT_EQ(stat(dir.File("QUIBREL.ini").c_str(), &settings), 0);
  EXPECT_EQ(settings.st_mode & 0777, 0600u);
  {
    ProgramRun users(dir, {"/Grab", "/Silent"}, RunOptions().As(user.uid).Err("user.txt"));
    ASSERT_TRUE(users.WaitForExit(kRunLimit)) << "the user's run did not end";
    const std::string err = users.Stderr();
    EXPECT_EQ(err.find("cannot be read"), std::string::npos) << err;
    EXPECT_NE(err.find("No Channels selected"), std::string::npos) << err;
  }

  PrepareGrab(service, dir, 2);
  dir.Write("QUIBREL.ini",
            "[Options]\nOutput File=out/data.xml\n\n[Log]\nSave Log=1\n\n"
            "[Proxy]\nServer=127.0.0.1\nPort=" +
                std::to_string(service.Port()) + "\n");
  std::filesystem::create_directory(dir.File("out"));
  ASSERT_EQ(chown(dir.File("out").c_str(), user.uid, user.gid), 0);
  {
    ProgramRun grab(dir, {"/Grab", "/Silent"}, RunOptions().Err("grab.txt"));
    ASSERT_TRUE(grab.WaitForExit(kRunLimit)) << "root's grab did not end";
  }
  ASSERT_NE(dir.Read("out/data.xml").find("</tv>"), std::string::npos);
  ASSERT_NE(dir.Read("log.txt").find(" - XML Written"), std::string::npos);
  EXPECT_EQ(OwnerOf(dir.File("log.txt")), user);
  EXPECT_EQ(OwnerOf(dir.File("out/data.xml")), user);
}

// A log file that is a FIFO nobody reads cannot hold a cron run up at its end: the save fails
// at once and says so on standard error, and the settings are saved before it as usual.
TEST(ProgramProcessTest, ALogFileThatIsAFifoNobodyReadsEndsTheRunAndIsReported) {
  ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram;
  TempDir dir;
  const std::string logFile = dir.File("log.txt");
  ASSERT_EQ(mkfifo(logFile.c_str(), 0600), 0);
  dir.Write("QUIBREL.ini", "[Log]\nSave Log=1\n");

  ProgramRun run(dir, {"/Grab", "/Silent"});
  ASSERT_TRUE(run.WaitForExit(kRunLimit)) << "the run did not end";
  EXPECT_TRUE(run.ExitedWithZero());
  EXPECT_NE(run.Stderr().find(" - Error saving log: \"Cannot create file \"log.txt\". No such "
                              "device or address\"\n"),
            std::string::npos)
      << run.Stderr();
  EXPECT_EQ(std::filesystem::status(logFile).type(), std::filesystem::file_type::fifo);
  EXPECT_NE(dir.Read("QUIBREL.ini").find("Save Log=1"), std::string::npos);
}

// The saved log is replaced like every other file, so the user's run replaces a log of root's in
// the user's own directory; where it cannot (a directory open to all but marked sticky, and the
// log root's), the failure line reaches standard error, which cron mails, and root's log stays.
TEST(ProgramProcessTest, ALogOfRootsIsReplacedOrTheFailureIsPrintedOnStandardError) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root rights, to run the program as another user";
  struct Case {
    const char* where;
    bool sticky;  // the log lies in a directory of root's, open to all and sticky
  };
  for (const Case& c : {Case{"user's directory", false}, Case{"sticky directory", true}}) {
    SCOPED_TRACE(c.where);
    TempDir dir;
    ASSERT_EQ(chown(dir.Path().c_str(), 65534, 65534), 0);
    std::string logFile = dir.File("log.txt");
    if (c.sticky) {
      std::filesystem::create_directory(dir.File("shared"));
      ASSERT_EQ(chmod(dir.File("shared").c_str(), 01777), 0);
      logFile = dir.File("shared/log.txt");
    }
    const std::string rootsLog = "root's log\n";
    {
      std::FILE* out = std::fopen(logFile.c_str(), "w");
      ASSERT_NE(out, nullptr);
      std::fputs(rootsLog.c_str(), out);
      std::fclose(out);
    }
    dir.Write("QUIBREL.ini", "[Log]\nSave Log=1\nLog file=" + logFile + "\n");
    ASSERT_EQ(chown(dir.File("QUIBREL.ini").c_str(), 65534, 65534), 0);

    ProgramRun run(dir, {"/Grab", "/Silent"}, RunOptions().As(65534));
    ASSERT_TRUE(run.WaitForExit(kRunLimit)) << "the run did not end";
    EXPECT_TRUE(run.ExitedWithZero());
    const std::string err = run.Stderr();
    const std::string saved = dir.Read(c.sticky ? "shared/log.txt" : "log.txt");
    if (c.sticky) {
      EXPECT_NE(err.find(" - Error saving log: \"Cannot write file \"" + logFile +
                         "\". Operation not permitted\"\n"),
                std::string::npos)
          << err;
      EXPECT_EQ(saved, rootsLog);
      EXPECT_EQ(OwnerOf(logFile), (Owner{0, 0}));
      std::vector<std::string> left;
      for (const auto& entry : std::filesystem::directory_iterator(dir.File("shared"))) {
        left.push_back(entry.path().filename().string());
      }
      EXPECT_EQ(left, std::vector<std::string>{"log.txt"});  // no temporary file
    } else {
      EXPECT_EQ(err.find("Error saving log"), std::string::npos) << err;
      EXPECT_NE(saved.find("No Channels selected"), std::string::npos) << saved;
      EXPECT_EQ(OwnerOf(logFile), (Owner{65534, 65534}));
    }
  }
}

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
  ProgramRun run(dir, {"/Grab", "/Silent"}, RunOptions().Env({"DISPLAY=" + server.Display()}));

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
