// QUIBREL.ini: defaults, value conversions, what a save keeps and drops, and its permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/bounded_child.h"
#include "common/odd_file.h"
#include "common/privileges.h"
#include "engine/UQBL.h"
#include "engine_fixture.h"

namespace quibrel {
namespace {

using testing::BoundedOutcome;
using testing::kOddFiles;
using testing::LogRecorder;
using testing::MakeOddFile;
using testing::NameOf;
using testing::OddFile;
using testing::OddFileKept;
using testing::ProgramDir;
using testing::RefusalOf;
using testing::RunBounded;

// The complete text of a new settings file, so the order of sections and entries is checked along
// with the values. "Force Sort" is missing although the engine reads it, because a save does not
// write it.
std::string ExpectedFreshFile(const std::string& dir) {
  return "[Options]\n"
         "Output File=" +
         dir +
         "/data.xml\n"
         "Max Retries=3\n"
         "Retry Delay=1000\n"
         "Channel Colons=:\n"
         "Timeouts (ms)=10000\n"
         "No Errors=0\n"
         "\n"
         "[Log]\n"
         "Log file=log.txt\n"
         "Save Log=0\n"
         "\n"
         "[XML]\n"
         "AddSeconds=1\n"
         "AddFilm=0\n"
         "AddMovie=0\n"
         "AddEpisode=0\n"
         "MarkNonRepeats=0\n"
         "ActorFormat=%0:s - %1:s\n"
         "Strip HTML tags=1\n"
         "Add Stars=0\n"
         "Output Order=CAO\n"
         "Reverse Output Order=0\n"
         "Add production year to description=0\n"
         "Add production year to title=0\n"
         "Split Actors=1\n"
         "Duration for null programs=30\n"
         "Ignore TBA=0\n"
         "\n"
         "[EMail]\n"
         "EMail Address=you@example.com\n"
         "EMail Log=0\n"
         "EMail SMTP Server=smtp.example.com\n"
         "EMail XML=0\n"
         "\n"
         "[Proxy]\n"
         "Server=\n"
         "Port=0\n"
         "UserName=\n"
         "Password=\n"
         "\n";
}

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  // A failed stat does not stop the test, but info is zeroed, so the mode comes back as 0 and the
  // caller's comparison with 0600 fails as well.
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mode & 0777;
}

TEST(SettingsTest, DefaultsAndTheFileWrittenFromScratch) {
  ProgramDir program;
  // Held by pointer because the settings are written when the engine is destroyed, and the test
  // has to look at the file after that.
  auto grabber = std::make_unique<TQBLGrabber>();
  const TQBLGrabber& g = *grabber;
  EXPECT_EQ(g.FMaxRetries, 3);
  EXPECT_EQ(g.FRetryDelay, 1000);
  EXPECT_EQ(g.FChannelColon, ':');
  EXPECT_EQ(g.FLogFile, "log.txt");
  EXPECT_TRUE(g.FAddSeconds && g.FStripHTML && g.FSplitActors);
  EXPECT_FALSE(g.FAddFilm || g.FAddMovie || g.FAddEpisode || g.FMarkNonRepeats || g.FAddStars ||
               g.FReverseOrder || g.FForceSort || g.FYearInDesc || g.FYearInTitle || g.FIgnoreTBA ||
               g.FNoErrors || g.FSaveLog || g.FEMailLog || g.FEMailXML);
  EXPECT_EQ(g.FActorFormat, "%0:s - %1:s");
  EXPECT_EQ(g.FOutputOrder, "CAO");
  EXPECT_EQ(g.FNullDuration, 30);
  EXPECT_EQ(g.FEMailAddress, "you@example.com");
  EXPECT_EQ(g.FSMTPServer, "smtp.example.com");
  EXPECT_EQ(g.FHTTP->ProxyParams.ProxyServer, "");
  EXPECT_EQ(g.FHTTP->ProxyParams.ProxyPort, 0);

  grabber.reset();
  // The engine puts the resolved path of its directory into the output file's name, so a temporary
  // directory reached through a link must be resolved here too.
  const std::string dir = std::filesystem::canonical(program.dir.Path()).string();
  EXPECT_EQ(program.dir.Read("QUIBREL.ini"), ExpectedFreshFile(dir));
  // The proxy password is stored in this file as plain text; with 0600 only the owner can read it.
  EXPECT_EQ(ModeOf(program.dir.File("QUIBREL.ini")), 0600u);
}

TEST(SettingsTest, ValuesAreConvertedAsRead) {
  ProgramDir program;
  program.dir.Write("QUIBREL.ini",
                    "[Options]\n"
                    "Max Retries=300\n"
                    "Retry Delay=0x10\n"
                    "Timeouts (ms)=2500\n"
                    "Channel Colons=\n"
                    "Output File=\n"
                    "[Log]\n"
                    "Save Log=true\n"
                    "[XML]\n"
                    "AddFilm=2\n"
                    "Strip HTML tags=$0\n"
                    "Duration for null programs=abc\n"
                    "[xml]\n"
                    "AddMovie=1\n"
                    "[Proxy]\n"
                    "Server=proxy.local\n"
                    "Port=3128\n"
                    "UserName=me\n"
                    "Password=secret=word\n");
  TQBLGrabber grabber;
  // The count is kept in eight bits: 300 - 256 = 44.
  EXPECT_EQ(grabber.FMaxRetries, 44);
  EXPECT_EQ(grabber.FRetryDelay, 16);
  // One entry feeds both time-outs.
  EXPECT_EQ(grabber.FHTTP->ReadTimeout, 2500);
  EXPECT_EQ(grabber.FHTTP->ConnectTimeout, 2500);
  // An entry that is present but empty gives a blank, not the default ":".
  EXPECT_EQ(grabber.FChannelColon, ' ');
  EXPECT_EQ(grabber.FOutputFile, "");  // an empty text is a value, not the default
  EXPECT_FALSE(grabber.FSaveLog);      // not an integer: the default
  // Any number but zero switches an option on, and zero may be written in hexadecimal, as "$0"
  // does for the HTML setting.
  EXPECT_TRUE(grabber.FAddFilm);
  EXPECT_FALSE(grabber.FStripHTML);
  // "abc" is no number, so the default stays in force.
  EXPECT_EQ(grabber.FNullDuration, 30);
  EXPECT_FALSE(grabber.FAddMovie);  // sections are case-sensitive
  EXPECT_EQ(grabber.FHTTP->ProxyParams.ProxyServer, "proxy.local");
  EXPECT_EQ(grabber.FHTTP->ProxyParams.ProxyPort, 3128);
  EXPECT_EQ(grabber.FHTTP->ProxyParams.ProxyUsername, "me");
  // A line is divided at its first "=", so a value may contain more of them.
  EXPECT_EQ(grabber.FHTTP->ProxyParams.ProxyPassword, "secret=word");
}

TEST(SettingsTest, NegativeRetriesKeepTheLowEightBits) {
  ProgramDir program;
  program.dir.Write("QUIBREL.ini", "[Options]\nMax Retries=-1\n");
  TQBLGrabber grabber;
  // -1 wraps to 256 - 1, which means 255 retries rather than none.
  EXPECT_EQ(grabber.FMaxRetries, 255);
}

TEST(SettingsTest, SaveKeepsUnknownEntriesDropsCommentsAndTightensPermissions) {
  ProgramDir program;
  program.dir.Write("QUIBREL.ini",
                    "stray line before any section\n"
                    "; a comment\n"
                    "[Options]\n"
                    "Mystery=42\n"
                    "Max Retries=300\n"
                    "[XML]\n"
                    "Force Sort=1\n"
                    "[xml]\n"
                    "AddMovie=1\n"
                    "[Extra]\n"
                    "Kept=yes\n");
  // Set explicitly, so that the file is readable by others before the save whatever the umask is;
  // otherwise the check for 0600 might pass without any tightening.
  chmod(program.dir.File("QUIBREL.ini").c_str(), 0644);
  // The user's file, saved by a run as root: it stays the user's, readable by them alone.
  const bool root = testing::RunningAsRoot();
  if (root) {
    // Must be a user other than root, or the checks at the end could not tell a kept owner from a
    // new one.
    ASSERT_EQ(chown(program.dir.File("QUIBREL.ini").c_str(), 65534, 65534), 0);
  }
  auto grabber = std::make_unique<TQBLGrabber>();
  EXPECT_TRUE(grabber->FForceSort);
  grabber->FHTTP->ReadTimeout = 7000;
  grabber->FHTTP->ConnectTimeout = 1;  // not saved: the read time-out stands for both
  grabber->FHTTP->ProxyParams.ProxyPassword = "hunter2";
  grabber->FChannelColon = '-';
  grabber->FForceSort = false;  // never written back
  // Declared after grabber, yet still alive when the reset below destroys the engine, so it would
  // record any message of the save.
  LogRecorder log;
  log.Attach(*grabber);
  grabber.reset();
  EXPECT_TRUE(log.lines.empty());

  const std::string saved = program.dir.Read("QUIBREL.ini");
  EXPECT_EQ(saved.find("stray"), std::string::npos);
  EXPECT_EQ(saved.find("comment"), std::string::npos);
  // Entries the file already had keep their places, known or not. The retry count is written as
  // the engine holds it, 44, and not as the 300 that was read.
  EXPECT_EQ(saved.rfind("[Options]\nMystery=42\nMax Retries=44\n", 0), 0u) << saved;
  // Entries the file lacked are added behind the existing ones of their section. 7000 is the read
  // time-out; the connect time-out of 1 appears nowhere.
  EXPECT_NE(saved.find("Channel Colons=-\nTimeouts (ms)=7000\nNo Errors=0\n"), std::string::npos);
  // The old text survives although the field is now false: a save treats this entry like one it
  // does not know.
  EXPECT_NE(saved.find("[XML]\nForce Sort=1\nAddSeconds=1\n"), std::string::npos);
  // Sections already in the file keep their order, even the unknown ones, and a missing one such
  // as [Log] follows after them.
  EXPECT_NE(saved.find("[xml]\nAddMovie=1\n\n[Extra]\nKept=yes\n\n[Log]\n"), std::string::npos);
  EXPECT_NE(saved.find("Password=hunter2\n"), std::string::npos);
  EXPECT_EQ(ModeOf(program.dir.File("QUIBREL.ini")), 0600u);
  if (!root) return;  // only root may give the file to another user in the first place
  struct stat info {};
  ASSERT_EQ(stat(program.dir.File("QUIBREL.ini").c_str(), &info), 0);
  // The save ran as root, so a file that was simply created anew would now belong to root and be
  // closed to its user.
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
}

// A settings file that is there but cannot be read (even by root: a read that fails with an I/O
// error, a directory in its place) gives the defaults, never empty fields, keeps the reason for
// the owner to report, and is not written over at shutdown.
TEST(SettingsTest, UnreadableFileGivesTheDefaultsAndIsNeverWritten) {
  // Permissions would not stop root, so both faults work for every user. Opening /proc/self/mem
  // succeeds, but reading it from the start fails, since nothing is mapped at address 0; a
  // directory cannot be read as a file at all.
  for (const char* fault : {"link to /proc/self/mem", "directory"}) {
    SCOPED_TRACE(fault);
    ProgramDir program;
    const std::string path = program.dir.File("QUIBREL.ini");
    const bool directory = std::string(fault) == "directory";
    if (directory) {
      std::filesystem::create_directory(path);
    } else {
      std::filesystem::create_symlink("/proc/self/mem", path);
    }
    auto grabber = std::make_unique<TQBLGrabber>();
    // The settings are read in the constructor, before a log handler can be attached, so the
    // reason has to be kept in the engine and asked for afterwards.
    EXPECT_NE(grabber->SettingsReadFailure().find("QUIBREL.ini"), std::string::npos)
        << grabber->SettingsReadFailure();
    // One number, one text and one switch that is on by default: fields left empty would fail each
    // of these.
    EXPECT_EQ(grabber->FMaxRetries, 3);
    EXPECT_EQ(grabber->FActorFormat, "%0:s - %1:s");
    EXPECT_TRUE(grabber->FAddSeconds);
    EXPECT_EQ(grabber->FOutputFile,
              std::filesystem::canonical(program.dir.Path()).string() + "/data.xml");
    LogRecorder log;
    log.Attach(*grabber);
    grabber.reset();
    // Leaving out the save is silent; the failure is only available through SettingsReadFailure.
    EXPECT_TRUE(log.lines.empty()) << Describe(log.lines);
    // What stood at the path must still be there. A save that put a new file in its place would
    // turn the link or the directory into a regular file.
    EXPECT_EQ(std::filesystem::is_directory(path), directory);
    EXPECT_EQ(std::filesystem::is_symlink(path), !directory);
  }
}

// Something at the settings file's place that is no regular file of sane size is refused before
// it is read: a FIFO (whose opening would wait for a writer), a link to a device that never
// ends, a file larger than any settings file. The engine then runs on the defaults, keeps the
// reason, which names the file, and leaves the file as it was. Each engine lives in a bounded
// child, so that a read that blocks or never ends fails its case.
TEST(SettingsTest, ASettingsFileThatIsNoRegularFileOfSaneSizeIsRefusedAndKept) {
  const std::string readable = "[Options]\nMax Retries=7\n";
  for (const OddFile fault : kOddFiles) {
    SCOPED_TRACE(NameOf(fault));
    ProgramDir program;
    const std::string path = program.dir.File("QUIBREL.ini");
    ASSERT_TRUE(MakeOddFile(path, fault, readable));
    const BoundedOutcome outcome = RunBounded([] {
      auto grabber = std::make_unique<TQBLGrabber>();
      const std::string seen =
          grabber->SettingsReadFailure() + " | retries " + std::to_string(grabber->FMaxRetries);
      grabber.reset();
      return seen;
    });
    EXPECT_TRUE(outcome.finished) << outcome.text;
    EXPECT_EQ(outcome.text, std::string("Cannot read file \"QUIBREL.ini\". ") + RefusalOf(fault) +
                                " | retries 3");
    EXPECT_TRUE(OddFileKept(path, fault, readable));
  }
}

// Editors put a UTF-8 byte-order mark at the start of a file; it must not cost the first
// section. The save writes none.
TEST(SettingsTest, AByteOrderMarkBeforeTheFirstSectionIsSkippedAndNotSaved) {
  ProgramDir program;
  program.dir.Write("QUIBREL.ini", "\xEF\xBB\xBF[Options]\nMax Retries=7\n");
  auto grabber = std::make_unique<TQBLGrabber>();
  EXPECT_EQ(grabber->FMaxRetries, 7);
  EXPECT_EQ(grabber->SettingsReadFailure(), "");
  grabber.reset();
  const std::string saved = program.dir.Read("QUIBREL.ini");
  EXPECT_EQ(saved.rfind("[Options]\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("\nMax Retries=7\n"), std::string::npos) << saved;
}

}  // namespace
}  // namespace quibrel
