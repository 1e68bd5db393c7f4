// The channel files: the channel list with its id overrides, the selection and the category
// renames, read at start-up, and the selection written back at shutdown.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/bounded_child.h"
#include "common/odd_file.h"
#include "engine/UQBL.h"
#include "engine_fixture.h"

namespace quibrel {
namespace {

using testing::BoundedOutcome;
using testing::MakeOddFile;
using testing::NameOf;
using testing::OddFile;
using testing::OddFileKept;
using testing::ProgramDir;
using testing::RunBounded;
using Channel = std::tuple<int32_t, std::string, std::string>;  // number, name, id

// Walks the list with its own cursor, so a call moves the cursor of the list it is given. The
// empty list returns early because the loop visits an entry before it tests for the end.
std::vector<Channel> ChannelsOf(TChanList& list) {
  std::vector<Channel> result;
  if (list.Count() == 0) return result;
  for (TChannel* c = list.First();; c = list.Next()) {
    result.emplace_back(c->Number, c->Name, c->XmltvId);
    // The test comes after the entry is added, so the last channel is included and Next is not
    // called beyond it.
    if (list.CurrentIndex() >= list.Count()) break;
  }
  return result;
}

// The program directory is a member and exists before the test body runs. Files meant for start-up
// must be written before Start, because the grabber reads them in its constructor.
class ChannelFilesTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& content) {
    program.dir.Write(name, content);
  }
  std::unique_ptr<TQBLGrabber> Start() { return std::make_unique<TQBLGrabber>(); }
  ProgramDir program;
};

// Exactly one blank after the number is taken as the separator: "7  Two Blanks" keeps one leading
// blank in its name, and a tab stays part of the name. Blank lines are skipped, a carriage return
// is dropped and the result is ordered by number, not by file position. An override that is
// missing or only blank, as for 7, 9 and 12, leaves the number as the id, and one for the unlisted
// 404 is ignored.
TEST_F(ChannelFilesTest, ChannelListLinesAndIdOverrides) {
  Write("channels.txt",
        "#Radiotimes channel id - channel name\n"
        "5 Film4\n"
        "7  Two Blanks\n"
        "-3 Placeholder\r\n"
        "12\tTabbed\n"
        "\n"
        "9\n"
        "1 Last  \n"
        " \n\t\n");
  Write("AltChIds.txt",
        "header\n"
        "5 film4.co.uk\n"
        "7\n"
        "9 \n"
        "12  \n"
        "1   spaced\n"
        "404 nobody\n");
  auto grabber = Start();
  EXPECT_EQ(ChannelsOf(*grabber->FAllChannels), (std::vector<Channel>{
                                                    {-3, "Placeholder", "-3"},
                                                    {1, "Last  ", "  spaced"},
                                                    {5, "Film4", "film4.co.uk"},
                                                    {7, " Two Blanks", "7"},
                                                    {9, "", "9"},
                                                    {12, "\tTabbed", "12"},
                                                }));
}

// The selection keeps the user's order and drops what the channel list lacks. A UTF-8
// byte-order mark at the very start of a channel file, as editors write one, is passed over: the
// first line keeps its channel, and the save writes no mark.
TEST_F(ChannelFilesTest, SelectionKeepsTheUserOrderAndIsWrittenBack) {
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(mark.empty() ? "no mark" : "a byte-order mark");
    ProgramDir fresh;
    fresh.dir.Write("channels.txt", mark + "hdr\n5 Five\n7 Seven\n12 Twelve\n");
    fresh.dir.Write("AltChIds.txt", mark + "hdr\n12 twelve.id\n");
    fresh.dir.Write("userchannels.txt", mark + "12 rest is ignored\n7\n12\n99\n");
    auto grabber = Start();
    EXPECT_EQ(ChannelsOf(*grabber->FUserChannels),
              (std::vector<Channel>{{12, "Twelve", "twelve.id"}, {7, "Seven", "7"}}));
    EXPECT_EQ(ChannelsOf(*grabber->FAllChannels), (std::vector<Channel>{{5, "Five", "5"}}));
    grabber.reset();
    EXPECT_EQ(fresh.dir.Read("userchannels.txt"), "12\n7\n");
  }
}

TEST_F(ChannelFilesTest, HeaderOnlyChannelListSelectsNothingAndKeepsTheSelectionFile) {
  for (const char* channels : {"", "#Radiotimes channel id - channel name\n"}) {
    SCOPED_TRACE(channels);
    ProgramDir fresh;
    fresh.dir.Write("userchannels.txt", "5\n7\n");
    // An empty text stands for a missing file: channels.txt is then not created at all.
    if (*channels != '\0') fresh.dir.Write("channels.txt", channels);
    auto grabber = Start();
    EXPECT_EQ(grabber->FAllChannels->Count(), 0);
    EXPECT_EQ(grabber->FUserChannels->Count(), 0);
    grabber.reset();
    // The selection was never read, so an empty one must not replace it.
    EXPECT_EQ(fresh.dir.Read("userchannels.txt"), "5\n7\n");
  }
}

// Reading ends at "six Six", so the well-formed line for 7 after it is lost too. The overrides are
// not applied after such a fault, and channel 5 keeps its number as id.
TEST_F(ChannelFilesTest, MalformedChannelListKeepsWhatCameBefore) {
  Write("channels.txt", "hdr\n5 Five\nsix Six\n7 Seven\n");
  Write("AltChIds.txt", "hdr\n5 never.applied\n");
  auto grabber = Start();
  EXPECT_EQ(ChannelsOf(*grabber->FAllChannels), (std::vector<Channel>{{5, "Five", "5"}}));
}

// Channel 7 was moved before the bad line and stays selected, while 5, which comes after it,
// remains in the full list.
TEST_F(ChannelFilesTest, MalformedSelectionKeepsWhatCameBefore) {
  Write("channels.txt", "hdr\n5 Five\n7 Seven\n");
  Write("userchannels.txt", "7\nx\n5\n");
  auto grabber = Start();
  EXPECT_EQ(ChannelsOf(*grabber->FUserChannels), (std::vector<Channel>{{7, "Seven", "7"}}));
  EXPECT_EQ(ChannelsOf(*grabber->FAllChannels), (std::vector<Channel>{{5, "Five", "5"}}));
}

// The constructor's log reaches no one, so the malformed line is held for the first grab, or
// for the shutdown when there is none; the selection file is never rewritten from what was read.
TEST_F(ChannelFilesTest, MalformedLineIsReportedOnceAndKeepsTheSelectionFile) {
  struct Case {
    const char* channels;
    const char* selection;
    const char* report;
  };
  // Negative numbers: the grabs make placeholders and download nothing.
  const Case cases[] = {
      {"hdr\n-5 Five\nsix Six\n7 Seven\n", "7\n-5\n",
       "Reading channels.txt stopped at line 3: \"six Six\" does not begin with a channel number,"
       " so nothing from there on was read, and userchannels.txt will not be rewritten"},
      {"hdr\n-5 Five\n7 Seven\n", "-5\n\n x y\n7\n",
       "Reading userchannels.txt stopped at line 3: \" x y\" does not begin with a channel number,"
       " so nothing from there on was read, and userchannels.txt will not be rewritten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    // The first round grabs twice to show that the report is not repeated. The second never grabs,
    // so the report has to come out when the grabber is destroyed.
    for (const bool grab : {true, false}) {
      ProgramDir fresh;
      fresh.dir.Write("channels.txt", c.channels);
      fresh.dir.Write("userchannels.txt", c.selection);
      auto grabber = Start();
      EXPECT_EQ(grabber->HeldChannelReport(), std::vector<std::string>{c.report});
      testing::LogRecorder log;
      log.Attach(*grabber);
      if (grab) {
        grabber->Grab();
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.front(), (testing::LogLine{c.report, llError}));
        grabber->Grab();
      }
      // The grabber must go while log still exists, since its shutdown may log. Left to the end of
      // the scope, log would be destroyed first, being declared later.
      grabber.reset();
      int reported = 0;
      for (const auto& line : log.lines) reported += line.text == c.report ? 1 : 0;
      EXPECT_EQ(reported, 1) << testing::Describe(log.lines);
      EXPECT_EQ(fresh.dir.Read("userchannels.txt"), c.selection);
    }
  }
}

TEST_F(ChannelFilesTest, UnreadableSelectionIsNotOverwrittenByAnEmptyOne) {
  Write("channels.txt", "hdr\n5 Five\n");
  // The link can be opened, but reading from its start fails because nothing is mapped at address
  // 0. This gives a read error that does not depend on file permissions.
  std::filesystem::create_symlink("/proc/self/mem", program.dir.File("userchannels.txt"));
  auto grabber = Start();
  EXPECT_EQ(grabber->FUserChannels->Count(), 0);
  grabber.reset();
  // The link must still be there, since replacing the file with an empty selection would have
  // removed it.
  EXPECT_TRUE(std::filesystem::is_symlink(program.dir.File("userchannels.txt")));
}

TEST_F(ChannelFilesTest, LoadAltChannelIdsRaisesAndKeepsTheOverridesBeforeTheFault) {
  Write("channels.txt", "hdr\n5 Five\n7 Seven\n");
  auto grabber = Start();
  // Written after Start, so the constructor saw no overrides and the direct call below is the
  // first to meet the fault. That call raises, with channel 5 already changed and 7 untouched.
  Write("AltChIds.txt", "hdr\n5 five.id\nbad seven.id\n7 seven.id\n");
  EXPECT_THROW(grabber->LoadAltChannelIds(), EInOutError);
  EXPECT_EQ(ChannelsOf(*grabber->FAllChannels),
            (std::vector<Channel>{{5, "Five", "five.id"}, {7, "Seven", "7"}}));
}

// Blanks around the colon belong to the name and its replacement, so " News " is translated and
// "News" comes back unchanged. Four pairs count: the header is skipped even though it has a colon,
// and the line without one is ignored. An empty name is a valid key.
TEST_F(ChannelFilesTest, CategoryRenamesSplitAtTheFirstColon) {
  Write("altcats.txt",
        "Provider:Ours\n"
        "Film:Movies\n"
        " News : Current affairs\n"
        "Sport:Ball:Games\n"
        "no colon here\n"
        ":Unnamed\r\n");
  auto grabber = Start();
  ASSERT_NE(grabber->FAltCats, nullptr);
  TCatList& cats = *grabber->FAltCats;
  EXPECT_EQ(cats.Count(), 4);
  EXPECT_EQ(cats.Translate("Film"), "Movies");
  EXPECT_EQ(cats.Translate(" News "), " Current affairs");
  EXPECT_EQ(cats.Translate("News"), "News");
  EXPECT_EQ(cats.Translate("Sport"), "Ball:Games");
  EXPECT_EQ(cats.Translate(""), "Unnamed");
  EXPECT_EQ(cats.Translate("Provider"), "Provider");  // the header line is skipped
}

// Without a single pair FAltCats stays null instead of pointing to an empty list, so code that
// uses it must check first.
TEST_F(ChannelFilesTest, CategoryFileWithoutPairsGivesNoRenames) {
  for (const char* content : {"header only\n", "header\nno pair\n\n"}) {
    ProgramDir fresh;
    fresh.dir.Write("altcats.txt", content);
    EXPECT_EQ(Start()->FAltCats, nullptr) << content;
  }
}

// A channel file that is a FIFO or a link to a device is refused as an unreadable one is: its
// step fails, the other files are read, and the file stays as it was. Each engine lives in a
// bounded child, so that a read that blocks or never ends fails its case.
TEST_F(ChannelFilesTest, AChannelFileThatIsNoRegularFileIsRefusedAndKept) {
  struct Case {
    const char* file;
    std::vector<Channel> all;
    std::vector<Channel> selected;
  };
  const Case cases[] = {
      {"channels.txt", {}, {}},
      {"AltChIds.txt", {}, {{5, "Five", "5"}}},
      {"userchannels.txt", {{5, "Five", "five.id"}}, {}},
  };
  const auto describe = [](const std::vector<Channel>& channels) {
    std::string text;
    for (const auto& [number, name, id] : channels) {
      text += std::to_string(number) + " " + name + " " + id + ";";
    }
    return text;
  };
  for (const Case& c : cases) {
    for (const OddFile fault : {OddFile::kFifo, OddFile::kLinkToDevZero}) {
      SCOPED_TRACE(std::string(c.file) + " as a " + NameOf(fault));
      ProgramDir fresh;
      fresh.dir.Write("channels.txt", "hdr\n5 Five\n");
      fresh.dir.Write("AltChIds.txt", "hdr\n5 five.id\n");
      fresh.dir.Write("userchannels.txt", "5\n");
      const std::string path = fresh.dir.File(c.file);
      std::filesystem::remove(path);
      ASSERT_TRUE(MakeOddFile(path, fault));
      const BoundedOutcome outcome = RunBounded([&] {
        auto grabber = Start();
        const std::string seen = describe(ChannelsOf(*grabber->FAllChannels)) + " | " +
                                 describe(ChannelsOf(*grabber->FUserChannels));
        grabber.reset();
        return seen;
      });
      EXPECT_TRUE(outcome.finished) << outcome.text;
      EXPECT_EQ(outcome.text, describe(c.all) + " | " + describe(c.selected));
      EXPECT_TRUE(OddFileKept(path, fault));
      if (std::string(c.file) != "userchannels.txt") {
        EXPECT_EQ(fresh.dir.Read("userchannels.txt"), "5\n");
      }
    }
  }
}

}  // namespace
}  // namespace quibrel
