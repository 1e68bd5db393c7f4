// The XMLTV output of a grab: whole documents compared byte for byte with golden texts, one per
// combination of output options, each also checked against the XMLTV DTD; then the progress
// reports, the programmes completed in place, and the document a failure leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/file_size_limit.h"
#include "common/system_time.h"
#include "common/xmltv_lint.h"
#include "engine/UQBL.h"
#include "engine_fixture.h"
#include "platform/clock.h"
#include "platform/datetime.h"

namespace quibrel {
namespace {

using testing::LintXmltv;
using testing::ProgramDir;
using testing::SystemTimeOf;

struct ProgressCall {
  TProgressKind kind;
  int32_t value;
  int32_t bar;
};

// Today is 4 May 2005 for the whole test, so the tv element's date and the summer-time dates
// (which end on 30 October 2005 at 02:00) are fixed.
class WriteXmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grabber = std::make_unique<TQBLGrabber>();
    TQBLGrabber& g = *grabber;
    g.FAddSeconds = g.FAddStars = g.FAddFilm = g.FAddMovie = false;
    g.FYearInTitle = g.FYearInDesc = g.FAddEpisode = g.FMarkNonRepeats = g.FIgnoreTBA = false;
    g.FActorFormat = "%0:s - %1:s";
    g.FOutputFile = program.dir.File("listings.xml");
    AddChannel(92, "BBC One", "bbc1.bbc.co.uk");
    g.FOnProgress = [this](TProgressKind kind, int32_t value, int32_t bar) {
      progress.push_back({kind, value, bar});
    };
  }
  void TearDown() override { grabber.reset(); }

  void AddChannel(int32_t number, const std::string& name, const std::string& id) {
    auto* chan = new TChannel;
    chan->Number = number;
    chan->Name = name;
    chan->XmltvId = id;
    grabber->FUserChannels->Add(chan);
  }

  // A programme of BBC One, this evening from 18:00 to 19:30 unless the test moves it.
  TProgram* Add(const std::string& title) {
    auto* prog = new TProgram;
    prog->ChannelNumber = 92;
    prog->Title = title;
    prog->Start = SystemTimeOf(2005, 5, 4, 18, 0);
    prog->Stop = SystemTimeOf(2005, 5, 4, 19, 30);
    progs.Add(prog);
    return prog;
  }

  static void AddCast(TProgram* prog,
                      const std::vector<std::pair<std::string, std::string>>& cast) {
    prog->Cast = std::make_unique<TCastList>();
    for (const auto& [role, name] : cast) {
      auto* member = new TCastMember;
      member->Role = role;
      member->Name = name;
      prog->Cast->Add(member);
    }
  }

  // Writes the document, checks it against the DTD and hands back its bytes.
  std::string Write() {
    grabber->WriteXML(&progs);
    const testing::LintResult lint = LintXmltv(grabber->FOutputFile);
    EXPECT_TRUE(lint.Valid()) << lint.output;
    return program.dir.Read("listings.xml");
  }

  std::vector<int32_t> BarPositions(int32_t bar) const {
    std::vector<int32_t> positions;
    for (const ProgressCall& call : progress) {
      if (call.bar == bar && call.kind == pkPosition) positions.push_back(call.value);
    }
    return positions;
  }

  ProgramDir program;
  std::unique_ptr<TQBLGrabber> grabber;
  TProgList progs;
  std::vector<ProgressCall> progress;

  // Restored however the test ends; as a member it is in force from before SetUp until after
  // TearDown.
  const ScopedClock clock_{{.now = [] { return EncodeDateTime(2005, 5, 4, 12, 0, 0, 0); }}};
};

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<tv date=\"20050504\" source-info-url=\"http://www.radiotimes.com/\" "
    "source-info-name=\"Radio Times\" generator-info-name=\"Quibrel 2.17L\" "
    "generator-info-url=\"http://www.quibrel.org/\">\n"
    "  <channel id=\"bbc1.bbc.co.uk\">\n"
    "    <display-name>BBC One</display-name>\n"
    "  </channel>";
const std::string kTail = "\n</tv>";
// The start tag of a programme of the fixture's evening slot, without seconds.
const std::string kEvening =
    "\n  <programme start=\"200505041800 +0100\" stop=\"200505041930 +0100\" "
    "channel=\"bbc1.bbc.co.uk\">";

// A fully dressed film: every text, a director, every flag
// but repeat and premiere; the tests add the cast.
TProgram* DressAsNightTrain(TProgram* prog) {
  prog->SubTitle = "The Return";
  prog->EpisodeNum = ".3/10.";
  prog->Description = "A thriller.";
  prog->Year = 1962;
  prog->StarRating = 3;
  prog->Director = "C. Reed";
  prog->Category = "Film";
  prog->Length = 90;
  prog->Certificate = "PG";
  for (TProgFlag flag : {pfFilm, pfBlackAndWhite, pfWidescreen, pfSubtitles}) {
    prog->Flags.Include(flag);
  }
  return prog;
}

TEST_F(WriteXmlTest, FilmWithEveryOptionOn) {
  TQBLGrabber& g = *grabber;
  g.FAddSeconds = g.FAddStars = g.FAddFilm = g.FAddMovie = true;
  g.FYearInTitle = g.FYearInDesc = g.FAddEpisode = g.FMarkNonRepeats = true;
  g.FActorFormat = "%1:s as %0:s";
  TProgram* film = DressAsNightTrain(Add("Night Train"));
  AddCast(film, {{"Holmes", "A. Actor"}, {"", "B. Actor"}});

  EXPECT_EQ(Write(), kHead +
                         "\n  <programme start=\"20050504180000 +0100\" "
                         "stop=\"20050504193000 +0100\" channel=\"bbc1.bbc.co.uk\">"
                         "\n    <title>Movie:Film:Night Train *** (1962)</title>"
                         "\n    <sub-title>4/10 - The Return</sub-title>"
                         "\n    <desc>A thriller. Year:1962</desc>"
                         "\n    <credits>"
                         "\n      <director>C. Reed</director>"
                         "\n      <actor>A. Actor as Holmes</actor>"
                         "\n      <actor>B. Actor</actor>"
                         "\n    </credits>"
                         "\n    <date>1962</date>"
                         "\n    <category>Film</category>"
                         "\n    <length units=\"minutes\">90</length>"
                         "\n    <episode-num system=\"xmltv_ns\">.3/10.</episode-num>"
                         "\n    <video>"
                         "\n      <colour>no</colour>"
                         "\n      <aspect>16:9</aspect>"
                         "\n    </video>"
                         "\n    <premiere>Not a repeat</premiere>"
                         "\n    <subtitles type=\"teletext\"/>"
                         "\n    <rating system=\"BBFC\">"
                         "\n      <value>PG</value>"
                         "\n    </rating>"
                         "\n    <star-rating>"
                         "\n      <value>3/5</value>"
                         "\n    </star-rating>"
                         "\n  </programme>" +
                         kTail);
  // The programme is completed in place: the texts written, the zone decided, the cast gone.
  EXPECT_EQ(film->Title, "Movie:Film:Night Train *** (1962)");
  EXPECT_EQ(film->Description, "A thriller. Year:1962");
  EXPECT_TRUE(film->BST);
  EXPECT_FALSE(film->GMT);
  EXPECT_EQ(film->Cast, nullptr);
}

TEST_F(WriteXmlTest, SameFilmWithEveryOptionOff) {
  AddCast(DressAsNightTrain(Add("Night Train")), {{"Holmes", "A. Actor"}, {"", "B. Actor"}});

  EXPECT_EQ(Write(), kHead + kEvening +
                         "\n    <title>Night Train</title>"
                         "\n    <sub-title>The Return</sub-title>"
                         "\n    <desc>A thriller.</desc>"
                         "\n    <credits>"
                         "\n      <director>C. Reed</director>"
                         "\n      <actor>Holmes - A. Actor</actor>"
                         "\n      <actor>B. Actor</actor>"
                         "\n    </credits>"
                         "\n    <date>1962</date>"
                         "\n    <category>Film</category>"
                         "\n    <length units=\"minutes\">90</length>"
                         "\n    <episode-num system=\"xmltv_ns\">.3/10.</episode-num>"
                         "\n    <video>"
                         "\n      <colour>no</colour>"
                         "\n      <aspect>16:9</aspect>"
                         "\n    </video>"
                         "\n    <subtitles type=\"teletext\"/>"
                         "\n    <rating system=\"BBFC\">"
                         "\n      <value>PG</value>"
                         "\n    </rating>"
                         "\n    <star-rating>"
                         "\n      <value>3/5</value>"
                         "\n    </star-rating>"
                         "\n  </programme>" +
                         kTail);
}

// The zone comes from a title marker when there was one, else from the start time alone.
TEST_F(WriteXmlTest, TimeZoneOfBothTimes) {
  TProgram* marked = Add("Late Film");  // its title carried "(GMT)"
  marked->GMT = true;
  marked->Start = SystemTimeOf(2005, 5, 4, 23, 0);
  marked->Stop = SystemTimeOf(2005, 5, 5, 1, 0);
  TProgram* spanning = Add("Night Owls");  // the clocks go back at 02:00 during it
  spanning->Start = SystemTimeOf(2005, 10, 30, 0, 30);
  spanning->Stop = SystemTimeOf(2005, 10, 30, 2, 30);
  TProgram* winter = Add("Carols");
  winter->Start = SystemTimeOf(2005, 12, 24, 23, 30);
  winter->Stop = SystemTimeOf(2005, 12, 25, 0, 45);

  EXPECT_EQ(Write(), kHead +
                         "\n  <programme start=\"200505042300 +0000\" stop=\"200505050100 +0000\" "
                         "channel=\"bbc1.bbc.co.uk\">"
                         "\n    <title>Late Film</title>"
                         "\n  </programme>"
                         "\n  <programme start=\"200510300030 +0100\" stop=\"200510300230 +0100\" "
                         "channel=\"bbc1.bbc.co.uk\">"
                         "\n    <title>Night Owls</title>"
                         "\n  </programme>"
                         "\n  <programme start=\"200512242330 +0000\" stop=\"200512250045 +0000\" "
                         "channel=\"bbc1.bbc.co.uk\">"
                         "\n    <title>Carols</title>"
                         "\n  </programme>" +
                         kTail);
  EXPECT_FALSE(marked->BST);
  EXPECT_TRUE(spanning->BST);
  EXPECT_FALSE(spanning->GMT);
  EXPECT_TRUE(winter->GMT);
}

// Stars and years add nothing for a rating or year of 0; a year is added to an empty
// description too.
TEST_F(WriteXmlTest, StarsAndYearsInTitleAndDescription) {
  TQBLGrabber& g = *grabber;
  g.FAddStars = g.FYearInTitle = g.FYearInDesc = true;
  Add("No Stars")->Description = "Plain.";
  Add("Top Marks")->StarRating = 5;
  Add("Vintage")->Year = 1999;

  EXPECT_EQ(Write(), kHead + kEvening +
                         "\n    <title>No Stars</title>"
                         "\n    <desc>Plain.</desc>"
                         "\n  </programme>" +
                         kEvening +
                         "\n    <title>Top Marks *****</title>"
                         "\n    <star-rating>"
                         "\n      <value>5/5</value>"
                         "\n    </star-rating>"
                         "\n  </programme>" +
                         kEvening +
                         "\n    <title>Vintage (1999)</title>"
                         "\n    <desc> Year:1999</desc>"
                         "\n    <date>1999</date>"
                         "\n  </programme>" +
                         kTail);
}

TEST_F(WriteXmlTest, ToBeAnnouncedProgrammes) {
  struct Case {
    bool ignore;
    std::string expectedTitles;
  };
  const Case cases[] = {
      {true,
       "\n    <title>to be announced</title>"
       "\n  </programme>" +
           kEvening +
           "\n    <title>Film To Be Announced Soon</title>"
           "\n  </programme>"},
      {false,
       "\n    <title>To Be Announced</title>"
       "\n  </programme>" +
           kEvening +
           "\n    <title>Film To Be Announced</title>"
           "\n  </programme>" +
           kEvening +
           "\n    <title>to be announced</title>"
           "\n  </programme>" +
           kEvening +
           "\n    <title>Film To Be Announced Soon</title>"
           "\n  </programme>" +
           kEvening +
           "\n    <title>Snooker</title>"
           "\n    <category>TBA</category>"
           "\n  </programme>"},
  };
  for (const Case& c : cases) {
    progs.Clear();
    grabber->FIgnoreTBA = c.ignore;
    for (const char* title : {"To Be Announced", "Film To Be Announced", "to be announced",
                              "Film To Be Announced Soon", "Snooker"}) {
      Add(title);
    }
    static_cast<TProgram*>(progs.Current())->Category = "TBA";
    EXPECT_EQ(Write(), kHead + kEvening + c.expectedTitles + kTail) << c.ignore;
  }
}

TEST_F(WriteXmlTest, RepeatAndPremiereFlags) {
  grabber->FMarkNonRepeats = true;
  TProgram* both = Add("Both");
  both->Flags.Include(pfPremiere);
  both->Flags.Include(pfRepeat);
  Add("Neither");
  Add("Repeat")->Flags.Include(pfRepeat);

  EXPECT_EQ(Write(), kHead + kEvening +
                         "\n    <title>Both</title>"
                         "\n    <previously-shown/>"
                         "\n    <premiere>Film Premiere</premiere>"
                         "\n  </programme>" +
                         kEvening +
                         "\n    <title>Neither</title>"
                         "\n    <premiere>Not a repeat</premiere>"
                         "\n  </programme>" +
                         kEvening +
                         "\n    <title>Repeat</title>"
                         "\n    <previously-shown/>"
                         "\n  </programme>" +
                         kTail);
}

TEST_F(WriteXmlTest, EpisodeNumbers) {
  TProgram* withSubTitle = Add("Saga");
  withSubTitle->EpisodeNum = ".3/10.";
  withSubTitle->SubTitle = "The Return";
  Add("Serial")->EpisodeNum = ".0/6.";

  // With the option off only the record's sub-title is written; the episode number element is
  // written either way.
  EXPECT_EQ(Write(), kHead + kEvening +
                         "\n    <title>Saga</title>"
                         "\n    <sub-title>The Return</sub-title>"
                         "\n    <episode-num system=\"xmltv_ns\">.3/10.</episode-num>"
                         "\n  </programme>" +
                         kEvening +
                         "\n    <title>Serial</title>"
                         "\n    <episode-num system=\"xmltv_ns\">.0/6.</episode-num>"
                         "\n  </programme>" +
                         kTail);

  grabber->FAddEpisode = true;
  EXPECT_EQ(Write(), kHead + kEvening +
                         "\n    <title>Saga</title>"
                         "\n    <sub-title>4/10 - The Return</sub-title>"
                         "\n    <episode-num system=\"xmltv_ns\">.3/10.</episode-num>"
                         "\n  </programme>" +
                         kEvening +
                         "\n    <title>Serial</title>"
                         "\n    <sub-title>1/6</sub-title>"
                         "\n    <episode-num system=\"xmltv_ns\">.0/6.</episode-num>"
                         "\n  </programme>" +
                         kTail);
}

TEST_F(WriteXmlTest, EmptyListNamesEveryChannelAndLeavesBarOneAlone) {
  AddChannel(-3, "Radio & News", "radio.news");
  grabber->FProgressBase = 60;
  EXPECT_EQ(Write(), kHead +
                         "\n  <channel id=\"radio.news\">"
                         "\n    <display-name>Radio &amp; News</display-name>"
                         "\n  </channel>" +
                         kTail);
  for (const ProgressCall& call : progress) EXPECT_EQ(call.bar, 2);
  EXPECT_EQ(grabber->FProgress[2].Max, 0);
  EXPECT_EQ(grabber->FProgress[2].Position, 0);
}

// Bar 2 is reported every 16 programmes and at the end, bar 1 recomputed with each of those
// reports but the last; skipped programmes count like written ones.
TEST_F(WriteXmlTest, ProgressEverySixteenProgrammes) {
  struct Case {
    int count;
    std::vector<int32_t> bar2;
    std::vector<int32_t> bar1;
  };
  const Case cases[] = {{40, {0, 16, 32, 40}, {72, 84}}, {32, {0, 16, 32, 32, 32}, {75, 90, 90}}};
  grabber->FIgnoreTBA = true;
  for (const Case& c : cases) {
    progs.Clear();
    progress.clear();
    grabber->FProgressBase = 60;
    for (int i = 0; i < c.count; ++i) Add(i % 2 == 0 ? "News" : "To Be Announced");
    const std::string document = Write();
    EXPECT_EQ(grabber->FProgress[2].Max, c.count);
    EXPECT_EQ(BarPositions(2), c.bar2) << c.count;
    EXPECT_EQ(BarPositions(1), c.bar1) << c.count;
    size_t written = 0;
    for (size_t at = document.find("<programme"); at != std::string::npos;
         at = document.find("<programme", at + 1)) {
      ++written;
    }
    EXPECT_EQ(written, static_cast<size_t>(c.count / 2));
  }
}

// An actor template that two texts do not fit fails the write at the first actor with a role.
// Nothing of the new document is published: the previous document stays byte for byte, no
// temporary file is left beside it, and the programmes not reached keep their cast.
TEST_F(WriteXmlTest, FailureLeavesThePreviousDocumentAsItWas) {
  grabber->FActorFormat = "%0:d";
  const std::string previous = "<?xml version=\"1.0\"?>\n<tv>\n  <channel id=\"x\"/>\n</tv>";
  program.dir.Write("listings.xml", previous);
  TProgram* first = Add("First");
  first->Director = "D. Irector";
  AddCast(first, {{"", "No Role"}, {"Holmes", "A. Actor"}});
  TProgram* second = Add("Second");
  AddCast(second, {{"Watson", "B. Actor"}});

  EXPECT_THROW(grabber->WriteXML(&progs), EConvertError);
  EXPECT_EQ(program.dir.Read("listings.xml"), previous);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
  ASSERT_NE(second->Cast, nullptr);
  EXPECT_EQ(second->Cast->Count(), 1);
}

// A disk that fills up in the middle of the document: the write fails, and the previous
// document is still there, whole, with nothing beside it.
TEST_F(WriteXmlTest, FullDiskLeavesThePreviousDocumentAsItWas) {
  program.dir.Write("listings.xml", "the previous document");
  for (int i = 0; i < 100; ++i) Add("News")->Description = std::string(1000, 'd');
  {
    testing::ScopedFileSizeLimit limit(16384);
    EXPECT_THROW(grabber->WriteXML(&progs), EWriteError);
  }
  EXPECT_EQ(program.dir.Read("listings.xml"), "the previous document");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(WriteXmlTest, OutputFileThatCannotBeCreated) {
  grabber->FOutputFile = program.dir.File("missing/listings.xml");
  Add("News");
  EXPECT_THROW(grabber->WriteXML(&progs), EFCreateError);
  EXPECT_FALSE(program.dir.Exists("missing"));
  EXPECT_TRUE(progress.empty());
}

// A disk that fills up while the last buffered bytes go out must not pass for a written
// document: the document is small enough to stay in the stream's buffer until the end.
TEST_F(WriteXmlTest, FailedLastWriteIsReported) {
  grabber->FOutputFile = "/dev/full";
  Add("News");
  EXPECT_THROW(grabber->WriteXML(&progs), EWriteError);
}

// Each programme names the first selected channel of its number, also when the channel changes
// from one programme to the next and back, and the channel list's cursor is left on the last
// programme's channel, as the search for it leaves it.
TEST_F(WriteXmlTest, EachProgrammeNamesTheFirstChannelOfItsNumber) {
  AddChannel(7, "ITV", "itv1.itv.co.uk");
  AddChannel(92, "BBC One HD", "bbc1hd.bbc.co.uk");  // the same number again: never chosen
  for (int32_t number : {92, 92, 7, 7, 92, 7}) Add("News")->ChannelNumber = number;
  const std::string document = Write();

  std::vector<std::string> channels;
  const std::string marker = "\" channel=\"";
  for (size_t at = document.find(marker); at != std::string::npos;
       at = document.find(marker, at + 1)) {
    const size_t first = at + marker.size();
    channels.push_back(document.substr(first, document.find('"', first) - first));
  }
  EXPECT_EQ(channels,
            (std::vector<std::string>{"bbc1.bbc.co.uk", "bbc1.bbc.co.uk", "itv1.itv.co.uk",
                                      "itv1.itv.co.uk", "bbc1.bbc.co.uk", "itv1.itv.co.uk"}));
  EXPECT_EQ(grabber->FUserChannels->CurrentIndex(), 2);
}

// A programme of a channel that is not selected has no channel element to point at.
TEST_F(WriteXmlTest, ProgrammeOfAnUnselectedChannelIsRefused) {
  Add("Elsewhere")->ChannelNumber = 7;
  EXPECT_THROW(grabber->WriteXML(&progs), Exception);
}

}  // namespace
}  // namespace quibrel
