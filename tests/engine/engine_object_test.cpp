// The engine object: its set-up, the log, the progress mirror and the directory it works in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <new>
#include <stdexcept>

#include "engine/UQBL.h"
#include "engine_fixture.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/format_settings.h"

namespace quibrel {
namespace {

using testing::LogLine;
using testing::LogRecorder;
using testing::ProgramDir;

// The directory is a fixture member, so it is ready before a test body makes its engine and
// outlives an engine local to that body. Whatever the destructor saves therefore lands in the
// temporary directory.
class EngineObjectTest : public ::testing::Test {
 protected:
  ProgramDir program;
};

TEST_F(EngineObjectTest, StartsWithNoFilesAtAll) {
  auto grabber = std::make_unique<TQBLGrabber>();
  // canonical() resolves symbolic links, so the comparison also holds where the temporary path
  // goes through one.
  const std::string dir = std::filesystem::canonical(program.dir.Path()).string();
  EXPECT_EQ(GetCurrentDir(), dir);

  EXPECT_EQ(grabber->FVersion, "2.17L");
  EXPECT_EQ(grabber->FReleaseDate, "Released on 04/05/2005");
  // An assertion rather than an expectation, because the next lines dereference both lists.
  ASSERT_TRUE(grabber->FAllChannels && grabber->FUserChannels);
  EXPECT_EQ(grabber->FAllChannels->Count(), 0);
  EXPECT_EQ(grabber->FUserChannels->Count(), 0);
  EXPECT_EQ(grabber->FAltCats, nullptr);
  EXPECT_EQ(grabber->FOutputFile, dir + "/data.xml");
  EXPECT_FALSE(grabber->FGrabMode || grabber->FCancel || grabber->FGrabbing);
  EXPECT_FALSE(grabber->FOnLog || grabber->FOnStatus || grabber->FOnProgress ||
               grabber->FOnDLSpeed || grabber->FOnGetLog);

  const TIdHTTP& http = *grabber->FHTTP;
  EXPECT_TRUE(http.AllowCookies);
  EXPECT_TRUE(http.HandleRedirects);
  EXPECT_EQ(http.ConnectTimeout, 10000);
  EXPECT_EQ(http.ReadTimeout, 10000);
  EXPECT_EQ(http.Host, kProviderHomePage);
  EXPECT_EQ(http.Request.CacheControl, "no-cache");
  EXPECT_EQ(http.Request.UserAgent,
            std::string("Quibrel 2.17L, By Pellowin (") + kProgramHomePage + ")");
  EXPECT_TRUE(http.OnWork && http.OnWorkBegin && http.OnWorkEnd);

  // Releasing the engine is what saves the options and the channel selection. With nothing
  // selected, userchannels.txt reads back empty.
  grabber.reset();
  EXPECT_TRUE(program.dir.Exists("QUIBREL.ini"));
  EXPECT_EQ(program.dir.Read("userchannels.txt"), "");
}

TEST_F(EngineObjectTest, ProviderURLs) {
  EXPECT_EQ(ListingURL(92), "http://xmltv.radiotimes.com/xmltv/92.dat");
  // The number goes into the address as it is, sign included. Leaving out channels with negative
  // numbers is up to the grab, not to this function.
  EXPECT_EQ(ListingURL(-3), "http://xmltv.radiotimes.com/xmltv/-3.dat");
  EXPECT_EQ(ChannelListURL(), "http://xmltv.radiotimes.com/xmltv/channels.dat");
}

TEST_F(EngineObjectTest, BareProgramNameKeepsTheCurrentDirectory) {
  // Replaces the path that the fixture set. Without a directory part there is nothing to change to
  // or to put before the file name, so the default output file stays relative.
  SetProgramPath("quibrel");
  auto grabber = std::make_unique<TQBLGrabber>();
  EXPECT_EQ(grabber->FOutputFile, "data.xml");
  grabber.reset();
  EXPECT_TRUE(program.dir.Exists("QUIBREL.ini"));
}

// A relative start path is resolved once: the destructor returns to the same directory even
// when the current directory has moved on meanwhile.
TEST_F(EngineObjectTest, RelativeProgramPathIsResolvedOnce) {
  std::filesystem::create_directory(program.dir.File("bin"));
  SetProgramPath("bin/quibrel");
  auto grabber = std::make_unique<TQBLGrabber>();
  const std::string bin = std::filesystem::canonical(program.dir.File("bin")).string();
  EXPECT_EQ(GetCurrentDir(), bin);
  EXPECT_EQ(grabber->FOutputFile, bin + "/data.xml");
  // Moving back to the parent makes the last two checks tell: a destructor that saved in whatever
  // directory is current would leave QUIBREL.ini here instead of in bin.
  ASSERT_TRUE(SetCurrentDir(program.dir.Path()));
  grabber.reset();
  EXPECT_TRUE(program.dir.Exists("bin/QUIBREL.ini"));
  EXPECT_FALSE(program.dir.Exists("QUIBREL.ini"));
}

TEST_F(EngineObjectTest, LogLinesAreTimeStamped) {
  // Both the time format and the clock are pinned, so each stamp is exactly 21:05:09.
  const ScopedFormatSettings settings({",", "%H:%M:%S"});
  const ScopedClock clock({.now = [] { return EncodeDateTime(2005, 5, 4, 21, 5, 9, 0); }});
  TQBLGrabber grabber;
  grabber.Log("silent", llInfo);  // no callback yet: nothing happens
  std::vector<LogLine> lines;
  // Keeps the text whole, unlike LogRecorder, which would cut off the stamp being tested.
  grabber.FOnLog = [&](const std::string& text, TLogLevel level) {
    lines.push_back({text, level});
  };
  grabber.Log("Grabbing", llInfo);
  grabber.Log("", llFatal);
  // Only a truly empty text goes without a stamp. Three spaces count as text and give "21:05:09 -
  // " followed by the three spaces.
  grabber.Log("   ", llError);
  grabber.LogFmt("%d pages", {3}, llInfo);
  // Emptiness is judged after formatting: "%s" with an empty argument yields an empty line, so it
  // gets no stamp.
  grabber.LogFmt("%s", {""}, llError);
  EXPECT_EQ(lines, (std::vector<LogLine>{{"21:05:09 - Grabbing", llInfo},
                                         {"", llFatal},
                                         {"21:05:09 -    ", llError},
                                         {"21:05:09 - 3 pages", llInfo},
                                         {"", llError}}));
}

TEST_F(EngineObjectTest, LogErrorNamesTheClassAndAddsAnEmptyLine) {
  TQBLGrabber grabber;
  grabber.LogError(EListError("not logged"), llError);  // no callback yet
  LogRecorder log;
  log.Attach(grabber);
  // Each error makes two lines: the class and message at the level passed in, then an empty one at
  // llInfo whatever that level was.
  grabber.LogError(EListError("List is unsorted"), llFatal);
  // Standard exceptions are logged under the engine's own names: bad_alloc as EOutOfMemory,
  // runtime_error as plain Exception.
  grabber.LogError(std::bad_alloc(), llError);
  grabber.LogError(std::runtime_error("boom"), llError);
  // Passed through a base reference, so the name logged must come from the object's dynamic type.
  // Binding to a const reference keeps the temporary alive until the test ends.
  const std::exception& own = EIdReadTimeout("Read timed out");
  grabber.LogError(own, llInfo);
  EXPECT_EQ(log.lines, (std::vector<LogLine>{{"Error EListError: List is unsorted", llFatal},
                                             {"", llInfo},
                                             {"Error EOutOfMemory: std::bad_alloc", llError},
                                             {"", llInfo},
                                             {"Error Exception: boom", llError},
                                             {"", llInfo},
                                             {"Error EIdReadTimeout: Read timed out", llInfo},
                                             {"", llInfo}}));
}

TEST_F(EngineObjectTest, SetProgressCallsBackBeforeItMirrors) {
  TQBLGrabber grabber;
  grabber.SetProgress(pkMax, 90, 1);  // mirrored without a callback
  EXPECT_EQ(grabber.FProgress[1].Max, 90);

  std::vector<int32_t> seenPositions;
  // The callback reads the mirror during the call, which exposes the order: it sees 0 while 40 is
  // being set, then 40 in both later calls.
  grabber.FOnProgress = [&](TProgressKind, int32_t, int32_t) {
    seenPositions.push_back(grabber.FProgress[2].Position);
  };
  grabber.SetProgress(pkPosition, 40, 2);
  grabber.SetProgress(pkMin, 5, 2);
  // A kind that matches none of the three still reaches the callback, but 77 is stored in no
  // field, so Max stays 0.
  grabber.SetProgress(static_cast<TProgressKind>(7), 77, 2);
  EXPECT_EQ(seenPositions, (std::vector<int32_t>{0, 40, 40}));
  EXPECT_EQ(grabber.FProgress[2].Position, 40);
  EXPECT_EQ(grabber.FProgress[2].Min, 5);
  EXPECT_EQ(grabber.FProgress[2].Max, 0);
}

// The destructor reports a failing step and goes on with the next one.
TEST_F(EngineObjectTest, DestructorReportsEachFailingSaveAndGoesOn) {
  // A directory under the file's name makes opening it for writing fail.
  std::filesystem::create_directory(program.dir.File("userchannels.txt"));
  auto grabber = std::make_unique<TQBLGrabber>();
  // Missing at the start, a directory by the end: the save's own reading of the file fails.
  std::filesystem::create_directory(program.dir.File("QUIBREL.ini"));
  LogRecorder log;
  log.Attach(*grabber);
  grabber.reset();

  // Two failed saves of three lines each: a summary with the message in quotes at llInfo, the
  // class line at llError, and the empty line. The selection is saved before the options.
  ASSERT_EQ(log.lines.size(), 6u);
  // Only the start is compared, as the rest is the error's own message.
  EXPECT_EQ(log.lines[0].text.rfind("Error saving channel selection: \"", 0), 0u);
  EXPECT_EQ(log.lines[0].level, llInfo);
  EXPECT_EQ(log.lines[1].text.rfind("Error EWriteError: ", 0), 0u);
  EXPECT_EQ(log.lines[1].level, llError);
  EXPECT_EQ(log.lines[2], (LogLine{"", llInfo}));
  EXPECT_EQ(log.lines[3].text.rfind("Error saving options: \"", 0), 0u);
  EXPECT_EQ(log.lines[3].text.back(), '"');
  EXPECT_EQ(log.lines[4].level, llError);
  EXPECT_EQ(log.lines[5], (LogLine{"", llInfo}));
}

TEST_F(EngineObjectTest, DestructorSurvivesALogCallbackThatThrows) {
  auto grabber = std::make_unique<TQBLGrabber>();
  std::filesystem::create_directory(program.dir.File("QUIBREL.ini"));  // the save fails
  // The failed save is reported through this callback, so the second exception arises while the
  // first is being handled.
  grabber->FOnLog = [](const std::string&, TLogLevel) { throw std::runtime_error("log gone"); };
  // unique_ptr::reset is noexcept, so an exception leaving the destructor would terminate the
  // whole test program instead of failing this line.
  EXPECT_NO_THROW(grabber.reset());
  EXPECT_EQ(program.dir.Read("userchannels.txt"), "");
}

}  // namespace
}  // namespace quibrel
