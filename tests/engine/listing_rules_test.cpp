// The field rules of a listing record through whole records: title markers, episode numbers,
// both cast syntaxes, Split Actors, and dates and times.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/UQBL.h"
#include "listing_fixture.h"

namespace quibrel::testing {
namespace {

using RulesTest = ListingTest;
using Members = std::vector<std::pair<std::string, std::string>>;  // name, role

// Flattens a programme's cast into name and role pairs in list order, so that a test can compare
// the whole cast at once. A programme with no Cast object and one with an empty list both give an
// empty result; a test that cares about the difference must look at Cast itself.
Members CastOf(TProgram& p) {
  Members members;
  if (!p.Cast) return members;
  for (void* item : p.Cast->Items()) {
    // A void* may only be turned back into the pointer type it was made from, so the step down to
    // TCastMember starts from TObject.
    const auto* m = static_cast<TCastMember*>(static_cast<TObject*>(item));
    members.emplace_back(m->Name, m->Role);
  }
  return members;
}

TEST_F(RulesTest, TitleMarkers) {
  struct Case {
    std::string field, title;
    bool bst, gmt;
  };
  // Each marker is matched in upper case only, sets its own flag and is cut out once, with the
  // spaces around it kept: "News (GMT)" becomes "News " with GMT set, and the second "(BST)" of a
  // title stays in the text.
  const std::vector<Case> cases = {
      {"News (GMT)", "News ", false, true},           {"A(BST)B(GMT)C", "ABC", true, true},
      {"(BST) and (BST)", " and (BST)", true, false}, {"News (bst)", "News (bst)", false, false},
      {"Quiz&#40;BST)", "Quiz", true, false},  // the marker is looked for after cleaning
  };
  for (const Case& c : cases) {
    // ParseOne expects a count of exactly one and returns the first programme, so each case has to
    // start with an empty list.
    progs_.Clear();
    const TProgram& p = ParseOne(Record().Set(1, c.field));
    EXPECT_EQ(p.Title, c.title) << c.field;
    EXPECT_EQ(p.BST, c.bst) << c.field;
    EXPECT_EQ(p.GMT, c.gmt) << c.field;
  }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(RulesTest, ABlankTitleIsNamedAndLogged) {
  // Three ways to end up blank: the title was only a marker, was empty from the start, or held
  // only markup, which the fixture's FStripHTML removes. The blank check therefore has to come
  // after both the marker and the cleaning steps.
  for (const std::string field : {"(BST)", "", "<b></b>"}) {
    log_.lines.clear();
    progs_.Clear();
    const TProgram& p = ParseOne(Record().Set(1, field));
    EXPECT_EQ(p.Title, "(No Title)") << field;
    // Replacing the title must not lose the flag that its marker had already set.
    EXPECT_EQ(p.BST, field == "(BST)");
    EXPECT_EQ(log_.lines,
              (std::vector<LogLine>{{"Program with blank title in channel \"BBC One\"", llError}}))
        << field;
  }
}

TEST_F(RulesTest, EpisodeNumbers) {
  struct Case {
    std::string field, subTitle, episode, wantSubTitle;
  };
  // The part number is stored counting from zero and the total as written, so "2/6" gives ".1/6."
  // and "0/6" gives ".-1/6.". Text after the number, or the whole field when no number is found,
  // fills the subtitle only if field 2 left it empty: "Given" wins over "The Return".
  const std::vector<Case> cases = {
      {"2/6 - The Return", "", ".1/6.", "The Return"},
      {"2/6 - The Return", "Given", ".1/6.", "Given"},
      {"12/13", "", ".11/13.", ""},
      {"0/6", "", ".-1/6.", ""},
      {"Episode 3/6", "", ".-1/0.", "6"},
      {"/6", "", "", "/6"},
      {"6/", "", "", "6/"},
      {"a/b c", "", "", "a/b c"},
      {"Special", "", "", "Special"},
      {"Special", "Given", "", "Given"},
      {"1/2 -", "", ".0/2.", ""},
      {"3/4 - Tom &amp; Jerry", "", ".2/4.", "Tom & Jerry"},
      {"-2147483648/3", "", ".-2147483649/3.", ""},  // no wrap below the lowest part number
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    progs_.Clear();
    const TProgram& p = ParseOne(Record().Set(2, c.subTitle).Set(3, c.field));
    EXPECT_EQ(p.EpisodeNum, c.episode) << c.field;
    EXPECT_EQ(p.SubTitle, c.wantSubTitle) << c.field;
  }
}

TEST_F(RulesTest, CastSyntaxes) {
  struct Case {
    std::string field;
    Members members;
  };
  // Without a star the field is a comma list of names with empty roles; with one it is "role*name"
  // entries parted by "|". A comma takes at most one following space with it, so two spaces leave
  // " Cy". A separator at the end adds no empty member.
  const std::vector<Case> cases = {
      {"Ann Lee, Bob Day", {{"Ann Lee", ""}, {"Bob Day", ""}}},
      {"Ann,Bob,  Cy", {{"Ann", ""}, {"Bob", ""}, {" Cy", ""}}},
      {"Ann, Bob, C", {{"Ann", ""}, {"Bob", ""}, {"C", ""}}},
      {"Ann,", {{"Ann", ""}}},
      {"Hero*Ann Lee|Villain*Bob Day", {{"Ann Lee", "Hero"}, {"Bob Day", "Villain"}}},
      {"Hero*Ann|", {{"Ann", "Hero"}}},
      {"Hero*A", {{"A", "Hero"}}},
      {"<i>Dr</i> &amp; Co*Ann  Lee", {{"Ann Lee", "Dr & Co"}}},
  };
  for (const Case& c : cases) {
    progs_.Clear();
    TProgram& p = ParseOne(Record().Set(6, c.field));
    EXPECT_EQ(CastOf(p), c.members) << c.field;
  }
  progs_.Clear();
  // CastOf would return an empty list here either way, so the pointer is tested: an empty field
  // creates no Cast object.
  EXPECT_FALSE(ParseOne(Record().Set(6, "")).Cast);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(RulesTest, ARoleEntryWithoutItsStarEndsTheCastAndIsLogged) {
  // In the role syntax, an entry with no star in the rest of the field is kept as a role with an
  // empty name, without a closing "|", and reading stops there.
  const std::vector<std::pair<std::string, Members>> cases = {
      {"Hero*Ann|Extra", {{"Ann", "Hero"}, {"", "Extra"}}},
      {"Hero*Ann|Extra|", {{"Ann", "Hero"}, {"", "Extra"}}},
      {"Hero*Ann|X", {{"Ann", "Hero"}, {"", "X"}}},
      // A later star belongs to the entry: its role runs across the "|".
      {"Hero*Ann|Crowd|Guard*Bob", {{"Ann", "Hero"}, {"Bob", "Crowd|Guard"}}},
  };
  for (const auto& [field, members] : cases) {
    log_.lines.clear();
    progs_.Clear();
    // The marker in the title shows which title the log quotes: the one already stripped, "Film "
    // with its trailing space. The cast field is quoted as it was received.
    TProgram& p = ParseOne(Record().Set(1, "Film (BST)").Set(6, field));
    EXPECT_EQ(CastOf(p), members) << field;
    // The last case finds a star for every entry it reads, so nothing is logged.
    const bool bad = field.find("Guard") == std::string::npos;
    const std::vector<LogLine> expected =
        bad ? std::vector<LogLine>{{"Bad cast list \"" + field + "\" for program \"Film \"",
                                    llError}}
            : std::vector<LogLine>{};
    EXPECT_EQ(log_.lines, expected) << field;
  }
}

TEST_F(RulesTest, SplitActorsBreaksOneLongNameIntoPairsOfWords) {
  engine_->FSplitActors = true;
  // Only a cast of a single name longer than 20 characters is split, two words at a time, with an
  // odd last word on its own. The role is dropped in the split, as "Hero" shows, and two names of
  // 23 characters each stay whole because there is more than one.
  const std::vector<std::pair<std::string, Members>> cases = {
      {"Ann Lee Bob Day Cy Fox Di", {{"Ann Lee", ""}, {"Bob Day", ""}, {"Cy Fox", ""}, {"Di", ""}}},
      {"Ann Lee Bob Day Cyri", {{"Ann Lee Bob Day Cyri", ""}}},  // 20 characters stay whole
      {"Ann Lee Bob Day Cyril", {{"Ann Lee", ""}, {"Bob Day", ""}, {"Cyril", ""}}},
      {"Hero*Abcde Fghij Klmno Pqrst", {{"Abcde Fghij", ""}, {"Klmno Pqrst", ""}}},
      // The name was cleaned once; its pieces are not cleaned again.
      {"Ann &amp;amp; Lee Bob Day Cy", {{"Ann &amp;", ""}, {"Lee Bob", ""}, {"Day Cy", ""}}},
      {"Abcde Fghij Klmno Pqrst, Uvwxy Zabcd Efghi Jklmn",
       {{"Abcde Fghij Klmno Pqrst", ""}, {"Uvwxy Zabcd Efghi Jklmn", ""}}},
  };
  for (const auto& [field, members] : cases) {
    progs_.Clear();
    TProgram& p = ParseOne(Record().Set(6, field));
    EXPECT_EQ(CastOf(p), members) << field;
  }

  // The same 25-character name stays whole once the option is off, so the length alone does not
  // cause the split.
  engine_->FSplitActors = false;
  progs_.Clear();
  TProgram& p = ParseOne(Record().Set(6, "Ann Lee Bob Day Cy Fox Di"));
  EXPECT_EQ(CastOf(p), (Members{{"Ann Lee Bob Day Cy Fox Di", ""}}));
}

struct TimeCase {
  std::string date, start, stop;
  int startDay, stopYear, stopMonth, stopDay, stopHour, stopMinute;
};

TEST_F(RulesTest, StopTimesThatPassMidnight) {
  // The stop takes the start's date and moves on one day only when its hour is lower than the
  // start's. From 23:30 to 00:15, 0 is below 23, so 1 May becomes 2 May; from 22:45 to 22:15 the
  // hours are equal, so the stop stays on 1 May, before its start.
  const std::vector<TimeCase> cases = {
      {"01/05/2005", "23:30", "00:15", 1, 2005, 5, 2, 0, 15},
      {"01/05/2005", "22:45", "22:15", 1, 2005, 5, 1, 22, 15},  // equal hours: same day
      {"31/12/2004", "23:00", "01:00", 31, 2005, 1, 1, 1, 0},
      {"28/02/2004", "23:00", "01:00", 28, 2004, 2, 29, 1, 0},
      {"28/02/2005", "23:00", "01:00", 28, 2005, 3, 1, 1, 0},
      {"28/02/1900", "23:00", "01:00", 28, 1900, 3, 1, 1, 0},
      {"28/02/2000", "23:00", "01:00", 28, 2000, 2, 29, 1, 0},
      {"30/04/2005", "23:00", "01:00", 30, 2005, 5, 1, 1, 0},
      {"01/05/2005", "20:00", "", 1, 2005, 5, 2, 0, 0},  // an empty stop is midnight
      {"01/05/2005", "00:30", "", 1, 2005, 5, 1, 0, 0},
      {"", "23:00", "01:00", 0, 0, 0, 1, 1, 0},                // no month: only the day moves
      {"01-05-2005", "20.00", "21h00", 1, 2005, 5, 1, 21, 0},  // separators are not read
  };
  for (const TimeCase& c : cases) {
    progs_.Clear();
    const std::string what = c.date + " " + c.start + "-" + c.stop;
    const TProgram& p = ParseOne(Record().Set(20, c.date).Set(21, c.start).Set(22, c.stop));
    // The start keeps its own day even when the stop is moved to the next one.
    EXPECT_EQ(p.Start.Day, c.startDay) << what;
    EXPECT_EQ(p.Stop.Year, c.stopYear) << what;
    EXPECT_EQ(p.Stop.Month, c.stopMonth) << what;
    EXPECT_EQ(p.Stop.Day, c.stopDay) << what;
    EXPECT_EQ(p.Stop.Hour, c.stopHour) << what;
    EXPECT_EQ(p.Stop.Minute, c.stopMinute) << what;
    EXPECT_EQ(p.Stop.DayOfWeek, 0) << what;
  }
}

TEST_F(RulesTest, DatesAndTimesNotWrittenWithTheirFixedDigitsFail) {
  // Digits are read at fixed places, so a missing one puts a separator, or the end of the text,
  // where a digit must be: "9:00" offers "9:" as its hour. An empty date or stop is different and
  // is accepted, as the midnight cases show.
  const std::vector<std::pair<int, std::string>> cases = {
      {20, "7/5/2005"}, {20, "01/05/205"}, {20, "01/5/2005"}, {20, "xx/05/2005"},
      {21, "9:00"},     {21, "ab:00"},     {22, "21:0"},      {22, "21:-"},
  };
  for (const auto& [field, value] : cases) {
    progs_.Clear();
    EXPECT_THROW(Parse(Record().Set(field, value).Text()), EConvertError) << value;
    // The exception leaves the parser before the half-read programme reaches the list.
    EXPECT_EQ(progs_.Count(), 0) << value;
  }
}

TEST(NextDayTest, StepsOverMonthAndYearEnds) {
  struct Case {
    int year, month, day, wantYear, wantMonth, wantDay;
  };
  // Century years are leap years only when divisible by 400, so 2100 goes from 28 February to 1
  // March. Months 0 and 13 have no end to step over: the day simply counts on from 31 to 32, and
  // the year stays.
  const std::vector<Case> cases = {
      {2005, 5, 7, 2005, 5, 8},   {2005, 4, 30, 2005, 5, 1},    {2005, 12, 31, 2006, 1, 1},
      {2004, 2, 28, 2004, 2, 29}, {2004, 2, 29, 2004, 3, 1},    {2100, 2, 28, 2100, 3, 1},
      {2005, 0, 31, 2005, 0, 32}, {2005, 13, 31, 2005, 13, 32},
  };
  for (const Case& c : cases) {
    TSystemTime src;
    src.Year = static_cast<uint16_t>(c.year);
    src.Month = static_cast<uint16_t>(c.month);
    src.Day = static_cast<uint16_t>(c.day);
    // The remaining fields get distinct nonzero values, so one that is left out or swapped in the
    // copy shows up.
    src.DayOfWeek = 3;
    src.Hour = 4;
    src.Minute = 5;
    src.Second = 6;
    src.Milliseconds = 7;
    TSystemTime dst;
    NextDay(src, dst);
    EXPECT_EQ(dst.Year, c.wantYear) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(dst.Month, c.wantMonth) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(dst.Day, c.wantDay) << c.year << "-" << c.month << "-" << c.day;
    // Everything else is copied, the day of week included.
    EXPECT_EQ(dst.DayOfWeek, 3);
    EXPECT_EQ(dst.Hour, 4);
    EXPECT_EQ(dst.Minute, 5);
    EXPECT_EQ(dst.Second, 6);
    EXPECT_EQ(dst.Milliseconds, 7);
  }
}

}  // namespace
}  // namespace quibrel::testing
