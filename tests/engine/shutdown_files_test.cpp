// The files that the engine's shutdown saves into the program's directory (the selection, the
// settings and the log), checked on real files: their permission bits, and a log save that
// fails on a full disk or in a place that cannot take the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/file_size_limit.h"
#include "engine/UQBL.h"
#include "engine_fixture.h"

namespace quibrel {
namespace {

using testing::LogLine;
using testing::ProgramDir;
using testing::ScopedFileSizeLimit;
using testing::WithoutTimeStamp;

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// An engine whose log display holds `logText` and records the lines logged meanwhile, with
// "Save Log" on; released by the test.
std::unique_ptr<TQBLGrabber> EngineWithLog(const std::string& logText,
                                           std::vector<LogLine>& lines) {
  auto grabber = std::make_unique<TQBLGrabber>();
  grabber->FOnLog = [&lines](const std::string& line, TLogLevel level) {
    lines.push_back({WithoutTimeStamp(line), level});
  };
  grabber->FOnGetLog = [logText](std::string& out) { out = logText; };
  grabber->FSaveLog = true;
  grabber->FLogFile = "log.txt";
  return grabber;
}

// Saving at shutdown leaves each replaced file's permission bits as the user set them (a group
// that may write the selection keeps that right), except the settings file, which holds the
// proxy password and so stays readable by its owner alone.
TEST(ShutdownFilesTest, SavedFilesKeepTheirPermissionBitsAndTheSettingsStayOwnerOnly) {
  ProgramDir program;
  program.dir.Write("channels.txt", "#Radiotimes channel id - channel name\n92 BBC One\n");
  program.dir.Write("userchannels.txt", "92\n");
  program.dir.Write("QUIBREL.ini", "[Log]\nSave Log=1\n");
  program.dir.Write("log.txt", "the previous log\n");
  struct Expected {
    const char* name;
    unsigned before;
    unsigned after;
  };
  const Expected files[] = {
      {"userchannels.txt", 0664, 0664}, {"log.txt", 0660, 0660}, {"QUIBREL.ini", 0664, 0600}};
  for (const Expected& f : files) ASSERT_EQ(chmod(program.dir.File(f.name).c_str(), f.before), 0);

  std::vector<LogLine> lines;
  EngineWithLog("21:00:00 - Grab started\n", lines).reset();

  EXPECT_TRUE(lines.empty()) << testing::Describe(lines);
  EXPECT_EQ(program.dir.Read("userchannels.txt"), "92\n");
  EXPECT_EQ(program.dir.Read("log.txt"), "21:00:00 - Grab started\n");
  for (const Expected& f : files) {
    EXPECT_EQ(ModeOf(program.dir.File(f.name)), f.after) << f.name;
  }
}

// A log that cannot be saved leaves the previous one whole (a full disk stops the save before
// anything replaces it) and says why twice: in the log display and on standard error, since a
// grab run by cron has no other record of it.
TEST(ShutdownFilesTest, ALogThatCannotBeSavedLeavesThePreviousOneAndIsReportedOnStandardError) {
  struct Case {
    const char* fault;
    const char* logFile;
    std::string reason;
  };
  const Case cases[] = {
      {"full disk", "log.txt", "Cannot write to file \"log.txt\". File too large"},
      {"missing directory", "gone/log.txt",
       "Cannot create file \"gone/log.txt\". No such file or directory"},
  };
  const std::string previous = "the previous log\n";
  const std::string logText = std::string(20000, 'x') + "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ProgramDir program;
    program.dir.Write("log.txt", previous);
    std::vector<LogLine> lines;
    auto grabber = EngineWithLog(logText, lines);
    grabber->FLogFile = c.logFile;
    ::testing::internal::CaptureStderr();
    {
      // Room for the settings, not for the log.
      ScopedFileSizeLimit limit(8192);
      grabber.reset();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();

    const std::string failure = "Error saving log: \"" + c.reason + "\"";
    EXPECT_EQ(lines, (std::vector<LogLine>{{failure, llError}}));
    // The same line as the display's, time stamp and all, on a line of its own.
    EXPECT_TRUE(err.ends_with(" - " + failure + "\n")) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    const std::string saved = program.dir.Read("log.txt");
    EXPECT_TRUE(saved == previous) << saved.size() << " bytes: " << saved.substr(0, 40);
    for (const std::string& name : NamesIn(program.dir.Path())) {
      EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace quibrel
