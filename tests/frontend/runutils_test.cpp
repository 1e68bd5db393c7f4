#include "frontend/runutils.h"

#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "frontend/links.h"
#include "frontend/scoped_env.h"
#include "frontend/shwmsg.h"
#include "platform/broken_pipe.h"

namespace quibrel {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

const std::string kNastyLink =
    "http://example.org/a b?x=\"q\"&y='z';echo $HOME `id` $(touch pwned) 100%";

// A directory that alone makes up PATH, and stand-in launchers written into it. Each stand-in
// pauses, so a caller that did not wait would find no record yet, then writes its arguments
// (NUL-terminated) to "<name>.args" and ends with a failing status.
class LauncherTest : public ::testing::Test {
 protected:
  // The script sets its own PATH because the one it inherits holds only the launchers, and `sleep`
  // would not be found. A mode without execute bits, such as 0644, gives a launcher that is
  // present but cannot start.
  void WriteLauncher(const std::string& name, mode_t mode = 0755) {
    bin_.Write(name,
               "#!/bin/sh\n"
               "PATH=/usr/bin:/bin\n"
               "sleep 0.2\n"
               "printf '%s\\0' \"$@\" > '" +
                   bin_.File(name + ".args") +
                   "'\n"
                   "exit 3\n");
    ASSERT_EQ(chmod(bin_.File(name).c_str(), mode), 0);
  }

  // Removes the record of an earlier call, so that a launcher that did not run cannot pass with
  // old arguments. A missing file is fine.
  void Forget(const std::string& name) const { std::remove(bin_.File(name + ".args").c_str()); }

  // Empty when the launcher never ran. A run without arguments still prints one NUL and so gives
  // one empty string.
  std::vector<std::string> ArgumentsOf(const std::string& name) const {
    if (!bin_.Exists(name + ".args")) return {};
    std::vector<std::string> arguments;
    std::string all = bin_.Read(name + ".args");
    // For "exec\0link\0" the first NUL is at 4, giving "exec", and the next search starts at 5.
    // Text after the last NUL is dropped.
    for (std::size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos;
         start = end + 1) {
      arguments.push_back(all.substr(start, end - start));
    }
    return arguments;
  }

  TempDir bin_;
  // Must stay below bin_, whose path it reads when constructed.
  ScopedEnv path_{"PATH", bin_.Path().c_str()};
  MessageBoxRecorder boxes_;
};

TEST_F(LauncherTest, KfmclientGetsExecAndTheLinkAsOneUnchangedArgument) {
  WriteLauncher("kfmclient");
  WriteLauncher("xdg-open");
  bool eventRan = false;
  QTimer::singleShot(0, [&] { eventRan = true; });

  for (const std::string& link : {kNastyLink, std::string(links::kAuthorEmail)}) {
    Forget("kfmclient");
    OpenURL(link);
    EXPECT_EQ(ArgumentsOf("kfmclient"), (std::vector<std::string>{"exec", link}));
  }
  EXPECT_FALSE(eventRan) << "GUI events were processed while the launcher ran";
  // A launcher that started counts as success even with exit status 3, so the second one is not
  // tried.
  EXPECT_FALSE(bin_.Exists("xdg-open.args"));
  EXPECT_TRUE(boxes_.Shown().empty());  // the failing exit status is not reported
  // Runs the pending timer while `eventRan`, which it refers to, still exists.
  QCoreApplication::processEvents();
}

TEST_F(LauncherTest, FallsBackToXdgOpenWhenKfmclientCannotStart) {
  WriteLauncher("xdg-open");
  // The round without kfmclient comes first, because the file stays in the directory once written.
  for (bool kfmclientPresent : {false, true}) {
    SCOPED_TRACE(kfmclientPresent ? "kfmclient not executable" : "no kfmclient");
    if (kfmclientPresent) WriteLauncher("kfmclient", 0644);
    Forget("xdg-open");
    OpenURL(kNastyLink);
    EXPECT_EQ(ArgumentsOf("xdg-open"), (std::vector<std::string>{kNastyLink}));
    EXPECT_TRUE(boxes_.Shown().empty());
  }
}

TEST_F(LauncherTest, ReportsTheLinkWhenNoLauncherStarts) {
  OpenURL(kNastyLink);
  EXPECT_EQ(boxes_.Shown(),
            (std::vector<ShownMsg>{{MsgKind::kMessage, "Failed to execute '" + kNastyLink + "'"}}));
}

// The program ignores SIGPIPE for itself; the browser launcher it starts must not inherit that,
// or a pipeline in it whose reader ends would run on unasked.
TEST_F(LauncherTest, TheLauncherGetsTheDefaultActionOfBrokenPipesBack) {
  bin_.Write("kfmclient",
             "#!/bin/sh\nPATH=/usr/bin:/bin\nsed -n 's/^SigIgn:[[:space:]]*//p' "
             "/proc/$$/status > '" +
                 bin_.File("ignored") + "'\n");
  ASSERT_EQ(chmod(bin_.File("kfmclient").c_str(), 0755), 0);
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &previous), 0);
  IgnoreBrokenPipes();
  OpenURL(kNastyLink);
  sigaction(SIGPIPE, &previous, nullptr);

  ASSERT_TRUE(bin_.Exists("ignored"));
  const unsigned long long ignored = std::stoull(bin_.Read("ignored"), nullptr, 16);
  EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0U) << bin_.Read("ignored");
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(LauncherTest, RecorderTakesTheLinksInsteadOfALauncher) {
  WriteLauncher("kfmclient");
  std::vector<std::string> opened;
  SetOpenURLRecorderForTesting([&](const std::string& link) { opened.push_back(link); });
  OpenURL(links::kUpdatePage);
  // The recorder refers to the local `opened`, so it is cleared before the test ends.
  SetOpenURLRecorderForTesting({});
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.quibrel.org/"}));
  EXPECT_FALSE(bin_.Exists("kfmclient.args"));
}

}  // namespace
}  // namespace quibrel
