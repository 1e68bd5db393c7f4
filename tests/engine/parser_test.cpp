// The listing record parser: the fields of a record, record boundaries, malformed texts and the
// grab's earliest and latest times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/system_time.h"
#include "engine/UQBL.h"
#include "listing_fixture.h"

namespace quibrel::testing {
namespace {

using ParserTest = ListingTest;

// DayOfWeek is compared too, so a time with the right date but the wrong weekday counts as
// different.
bool Same(const TSystemTime& a, const TSystemTime& b) {
  return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour &&
         a.Minute == b.Minute && a.Second == b.Second && a.Milliseconds == b.Milliseconds &&
         a.DayOfWeek == b.DayOfWeek;
}

// Runs Body and returns the message of the Exception it raises, and its class name.
template <typename Body>
std::pair<std::string, std::string> Failure(Body&& body) {
  // Catches only Exception and what derives from it; anything else escapes and fails the test. A
  // body that returns normally gives "none" and an empty message, so a test that expects a failure
  // fails on its comparison instead of passing unnoticed.
  try {
    body();
  } catch (const Exception& e) {
    return {e.ClassName(), e.Message()};
  }
  return {"none", ""};
}

TEST_F(ParserTest, FillsEveryFieldOfARecord) {
  Record r;
  r.Set(1, "The <b>Big</b> Film")
      .Set(2, "Chapter One")
      .Set(4, "1999")
      .Set(5, "Jo&amp;Al Smith")
      .Set(6, "Ann Lee, Bob Day")
      .Set(7, "true")
      .Set(10, "true")
      .Set(12, "true")
      .Set(13, "true")
      .Set(15, "4")
      .Set(16, "15 <b>")
      .Set(17, "Film")
      .Set(18, "Two  friends.")
      .Set(19, "anything")
      .Set(20, "07/05/2005")
      .Set(21, "19:05")
      .Set(22, "20:50")
      .Set(23, "105");
  // Text fields are treated differently. Tags go from the title, the entity in the director is
  // decoded and the doubled space in the description shrinks to one, while the certificate keeps
  // its "<b>".
  const TProgram& p = ParseOne(r);
  EXPECT_EQ(p.ChannelNumber, 92);
  EXPECT_EQ(p.Title, "The Big Film");
  EXPECT_EQ(p.SubTitle, "Chapter One");
  EXPECT_EQ(p.EpisodeNum, "");
  EXPECT_EQ(p.Year, 1999);
  EXPECT_EQ(p.Director, "Jo&Al Smith");
  ASSERT_TRUE(p.Cast);
  EXPECT_EQ(p.Cast->Count(), 2);
  // Fields 12 and 13 were "true" as well and leave no trace here: of the fields set, only 7 and 10
  // reach the flags.
  EXPECT_EQ(p.Flags.Bits, (1u << pfPremiere) | (1u << pfSubtitles));
  EXPECT_EQ(p.StarRating, 4);
  EXPECT_EQ(p.Certificate, "15 <b>");  // stored as sent
  EXPECT_EQ(p.Category, "Film");
  EXPECT_EQ(p.Description, "Two friends.");
  // The date is read day first: "07/05/2005" is 7 May, not 5 July.
  EXPECT_TRUE(Same(p.Start, SystemTimeOf(2005, 5, 7, 19, 5)));
  EXPECT_TRUE(Same(p.Stop, SystemTimeOf(2005, 5, 7, 20, 50)));
  EXPECT_EQ(p.Length, 105);
  EXPECT_FALSE(p.BST);
  EXPECT_FALSE(p.GMT);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ParserTest, EachFlagFieldSetsItsOwnFlagOnlyWhenExactlyTrue) {
  const std::vector<std::pair<int, TProgFlag>> fields = {{7, pfPremiere},    {8, pfFilm},
                                                         {9, pfRepeat},      {10, pfSubtitles},
                                                         {11, pfWidescreen}, {14, pfBlackAndWhite}};
  for (const auto& [field, flag] : fields) {
    for (const std::string value : {"true", "True", "1", "true "}) {
      // The list outlives a round, so it is emptied for ParseOne to find the new program alone.
      progs_.Clear();
      const TProgram& p = ParseOne(Record().Set(field, value));
      // The whole byte is compared rather than one bit, so a field that also set a neighbour's
      // flag would fail.
      const uint8_t want = value == "true" ? static_cast<uint8_t>(1u << flag) : 0;
      EXPECT_EQ(p.Flags.Bits, want) << "field " << field << " '" << value << "'";
    }
  }
}

TEST_F(ParserTest, WholeNumberFieldsDefaultToZero) {
  struct Case {
    std::string year, stars, length;
    int wantYear, wantStars, wantLength;
  };
  // A text that is not entirely a number gives 0 rather than an error. "$10" is hexadecimal, hence
  // 16; a leading blank is accepted, as in " 7"; 260 stars become 260 - 256 = 4.
  const std::vector<Case> cases = {
      {"2004", "4", "45", 2004, 4, 45},
      {"", "", "", 0, 0, 0},
      {"19x9", "five", "45\r", 0, 0, 0},  // a carriage return before the line feed spoils it
      {"$10", "260", " 7", 16, 4, 7},     // the star rating keeps its low eight bits
  };
  for (const Case& c : cases) {
    progs_.Clear();
    const TProgram& p = ParseOne(Record().Set(4, c.year).Set(15, c.stars).Set(23, c.length));
    EXPECT_EQ(p.Year, c.wantYear) << c.year;
    EXPECT_EQ(p.StarRating, c.wantStars) << c.stars;
    EXPECT_EQ(p.Length, c.wantLength) << c.length;
  }
}

TEST_F(ParserTest, CertificateKeepsItsFirst255Characters) {
  // Too long a certificate is cut without an error: of 300 characters the last 45 are lost.
  const TProgram& p = ParseOne(Record().Set(16, std::string(300, 'c')));
  EXPECT_EQ(p.Certificate, std::string(255, 'c'));
}

TEST_F(ParserTest, CategoryPassesThroughTheRenames) {
  engine_->FAltCats = std::make_unique<TCatList>();
  engine_->FAltCats->AddMapping("Film", "Movie");
  // The lookup ignores case, as "FILM" shows, and comes after the tags are stripped, as
  // "<i>Film</i>" shows. A category without a mapping stays as it is.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Film", "Movie"}, {"FILM", "Movie"}, {"<i>Film</i>", "Movie"}, {"Drama", "Drama"}};
  for (const auto& [category, expected] : cases) {
    progs_.Clear();
    EXPECT_EQ(ParseOne(Record().Set(17, category)).Category, expected) << category;
  }
}

TEST_F(ParserTest, RecordBoundaries) {
  const std::string one = Record().Text();
  Parse(one + one + "x");  // a single character after the last line feed is no record
  EXPECT_EQ(progs_.Count(), 2);

  progs_.Clear();
  Parse("x");
  EXPECT_EQ(progs_.Count(), 0);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ParserTest, ALastRecordWithoutItsLineFeedIsAddedAndThenTheReadFails) {
  std::string text = Record().Text();
  // The text ends in the line feed that closes the length field; without it the search for the
  // record's end finds nothing.
  text.pop_back();
  const auto [className, message] = Failure([&] { Parse(text); });
  EXPECT_EQ(className, "Exception");
  EXPECT_EQ(message, "Cannot start string search from 0");
  // Programs are added to the list as they are read, so the exception does not take this one back.
  ASSERT_EQ(progs_.Count(), 1);
  EXPECT_EQ(Programs()[0]->Length, 0);
}

TEST_F(ParserTest, TwoCharactersAfterTheLastLineFeedAreReadAsARecord) {
  // One stray character is ignored, two are enough to start a record. Unlike the unterminated
  // record above, this one fails before anything is added for it.
  const auto [className, message] = Failure([&] { Parse(Record().Text() + "xy"); });
  EXPECT_EQ(message, "Cannot start string search from 0");
  EXPECT_EQ(progs_.Count(), 1);
}

TEST_F(ParserTest, ARecordShortOfOneSeparatorReadsOnIntoTheNextLine) {
  // The stop time's "~" is missing: the stop field runs on into the next record's title, the
  // length takes the rest of that line, and reading goes on with the record after it.
  Record shortRecord;
  std::string shortText = shortRecord.Set(1, "Short").Text();
  // The last "~" stands between the stop time and the length, fields 22 and 23.
  shortText.erase(shortText.rfind('~'), 1);
  Parse(Record().Set(1, "A").Text() + shortText + Record().Set(1, "Lost").Text() +
        Record().Set(1, "D").Text());
  const std::vector<TProgram*> progs = Programs();
  // Four records go in and three come out: "Lost" is used up as the tail of "Short".
  ASSERT_EQ(progs.size(), 3u);
  EXPECT_EQ(progs[0]->Title, "A");
  EXPECT_EQ(progs[1]->Title, "Short");
  EXPECT_EQ(progs[1]->Stop.Hour, 21);
  // The length received the rest of the "Lost" line, which is no number, so it falls back to 0.
  EXPECT_EQ(progs[1]->Length, 0);
  EXPECT_EQ(progs[2]->Title, "D");
}

TEST_F(ParserTest, ATextStartingWithALineFeedIsLoggedAndAddsNothing) {
  // The valid record after the line feed is not read either, and the error goes to the log instead
  // of being thrown.
  Parse("\n" + Record().Text());
  EXPECT_EQ(progs_.Count(), 0);
  EXPECT_EQ(log_.lines, (std::vector<LogLine>{{"Error in channel \"BBC One\"", llError}}));
}

TEST_F(ParserTest, ABadDateStopsTheParseButKeepsWhatCameBefore) {
  // A start far in the future, so that the first record read is bound to replace it.
  engine_->FFirstDate = SystemTimeOf(9999, 12, 31, 23, 59);
  const std::string good = Record().Set(20, "02/05/2005").Set(21, "06:00").Set(22, "07:00").Text();
  const auto [className, message] =
      Failure([&] { Parse(good + Record().Set(20, "7/5/2005").Text() + Record().Text()); });
  EXPECT_EQ(className, "EConvertError");
  // The day is taken as the first two characters, so the one-digit "7/5/2005" yields "7/".
  EXPECT_EQ(message, "'7/' is not a valid integer value");
  EXPECT_EQ(progs_.Count(), 1);
  EXPECT_TRUE(Same(engine_->FFirstDate, SystemTimeOf(2005, 5, 2, 6, 0)));
  EXPECT_TRUE(Same(engine_->FLastDate, SystemTimeOf(2005, 5, 2, 7, 0)));
}

TEST_F(ParserTest, FirstAndLastDatesWidenOverRecordsAndCalls) {
  // Both ends start at the opposite extreme, so the first record sets them.
  engine_->FFirstDate = SystemTimeOf(9999, 12, 31, 23, 59);
  engine_->FLastDate = TSystemTime{};
  Parse(Record().Set(20, "02/05/2005").Set(21, "06:00").Set(22, "07:00").Text() +
        Record().Set(20, "01/05/2005").Set(21, "23:30").Set(22, "00:10").Text());
  Parse(Record().Set(20, "01/05/2005").Set(21, "12:00").Set(22, "13:00").Text());
  // The earliest start comes from the second call, which shows that the range carries over between
  // calls. The latest stop is still that of the very first record: 00:10 and 13:00 both lie before
  // 2 May 07:00, so neither moves it.
  EXPECT_TRUE(Same(engine_->FFirstDate, SystemTimeOf(2005, 5, 1, 12, 0)));
  EXPECT_TRUE(Same(engine_->FLastDate, SystemTimeOf(2005, 5, 2, 7, 0)));
  EXPECT_EQ(progs_.Count(), 3);
}

}  // namespace
}  // namespace quibrel::testing
