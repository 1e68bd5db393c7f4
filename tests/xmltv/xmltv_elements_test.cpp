// The element operations: where each element may go, what it closes and opens, what it writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "xmltv/UXMLTV.h"
#include "xmltv_test_support.h"

namespace quibrel {
namespace {

using testing::AddEmptyTV;
using testing::kDeclaration;
using testing::kEmptyTvTag;
using testing::Lines;
using testing::TempDir;

using WriterSteps = std::function<void(TXMLTV&)>;

// The document that the steps write, read back after the writer has finished it.
std::string Document(const WriterSteps& steps) {
  TempDir dir;
  {
    TXMLTV writer(dir.File("out.xml"));
    steps(writer);
    writer.Finish();
  }
  return dir.Read("out.xml");
}

TEST(XMLTVElementsTest, ProgrammeWithCreditsVideoAndRatings) {
  const std::string document = Document([](TXMLTV& w) {
    w.AddTV("20050305", "http://listings.example/", "Example", "quibrel", "http://q.example/");
    w.AddProgramme("20050305060000 +0000", "20050305063000 +0000", "bbc1.example");
    w.AddTitle("Breakfast");
    // The open title is closed and a credits element is opened without a call for it; the actor
    // that follows finds credits open and joins it.
    w.AddDirector("A. Director");
    w.AddActor("B. Actor");
    // Closes actor and credits, then opens video in the same way.
    w.AddColour("yes");
    w.AddAspect("16:9");
    w.AddPreviouslyShown();
    w.AddStarRating("3/5");
    // At this point value, star-rating and programme are still to be ended. All of them are closed
    // down to tv, because a programme can only go directly below it.
    w.AddProgramme("20050305063000 +0000", "20050305070000 +0000", "bbc1.example");
    // An empty element puts no end tag on a line of its own. As the only child here, it leaves the
    // programme's end tag on the same line, unlike in the first programme.
    w.AddPreviouslyShown();
  });
  const std::vector<std::string> expected = {
      kDeclaration,
      "<tv date=\"20050305\" source-info-url=\"http://listings.example/\" "
      "source-info-name=\"Example\" generator-info-name=\"quibrel\" "
      "generator-info-url=\"http://q.example/\">",
      "  <programme start=\"20050305060000 +0000\" stop=\"20050305063000 +0000\" "
      "channel=\"bbc1.example\">",
      "    <title>Breakfast</title>",
      "    <credits>",
      "      <director>A. Director</director>",
      "      <actor>B. Actor</actor>",
      "    </credits>",
      "    <video>",
      "      <colour>yes</colour>",
      "      <aspect>16:9</aspect>",
      "    </video>",
      "    <previously-shown/>",
      "    <star-rating>",
      "      <value>3/5</value>",
      "    </star-rating>",
      "  </programme>",
      "  <programme start=\"20050305063000 +0000\" stop=\"20050305070000 +0000\" "
      "channel=\"bbc1.example\">",
      "    <previously-shown/></programme>",
      "</tv>",
  };
  EXPECT_EQ(Lines(document), expected);
}

// Alternating children of credits and video opens a new parent each time; a child of a parent
// that is already open joins it.
TEST(XMLTVElementsTest, CreditsAndVideoAreOpenedAndClosedAsNeeded) {
  const std::string document = Document([](TXMLTV& w) {
    AddEmptyTV(w);
    w.AddProgramme("1", "2", "c");
    // The title is needed: a director directly after the programme's start tag, with no child
    // open, raises an exception.
    w.AddTitle("T");
    w.AddDirector("D1");
    // From here on, each change between the two groups closes the open parent along with its
    // child. Credits cannot be resumed afterwards, so A1 gets a second credits element.
    w.AddColour("no");
    w.AddActor("A1");
    // An explicit call opens a new element even when credits is already open, which is why two
    // credits elements follow each other in the result.
    w.AddCredits();
    w.AddActor("A2");
    // Opened explicitly, so the aspect joins this video and does not open another one.
    w.AddVideo();
    w.AddAspect("4:3");
  });
  const std::vector<std::string> expected = {
      kDeclaration,
      kEmptyTvTag,
      "  <programme start=\"1\" stop=\"2\" channel=\"c\">",
      "    <title>T</title>",
      "    <credits>",
      "      <director>D1</director>",
      "    </credits>",
      "    <video>",
      "      <colour>no</colour>",
      "    </video>",
      "    <credits>",
      "      <actor>A1</actor>",
      "    </credits>",
      "    <credits>",
      "      <actor>A2</actor>",
      "    </credits>",
      "    <video>",
      "      <aspect>4:3</aspect>",
      "    </video>",
      "  </programme>",
      "</tv>",
  };
  EXPECT_EQ(Lines(document), expected);
}

TEST(XMLTVElementsTest, ElementForms) {
  struct Case {
    const char* name;
    WriterSteps steps;
    std::vector<std::string> lines;  // after the declaration and the tv start tag
  };
  // Each row runs below an open tv element. An element with no children has its end tag right
  // after its start tag, as in the row for channel b, while an element with text children gets its
  // end tag on a new line.
  const Case cases[] = {
      {"tv alone", [](TXMLTV&) {}, {}},
      {"channels and programmes alternate",
       [](TXMLTV& w) {
         w.AddChannel("a");
         w.AddDisplayName("A");
         // Closes display-name and channel first, so the programme becomes a sibling of the
         // channel; the next channel closes the programme likewise.
         w.AddProgramme("1", "2", "a");
         w.AddChannel("b");
       },
       {"  <channel id=\"a\">", "    <display-name>A</display-name>", "  </channel>",
        "  <programme start=\"1\" stop=\"2\" channel=\"a\"></programme>",
        "  <channel id=\"b\"></channel>", "</tv>"}},
      {"rating followed by another child",
       [](TXMLTV& w) {
         w.AddProgramme("1", "2", "a");
         w.AddRating("BBFC", "PG");
         // The rating holds its text in a value element, so two levels have to be closed before
         // the premiere can stand beside the rating.
         w.AddPremiere("First showing");
       },
       {"  <programme start=\"1\" stop=\"2\" channel=\"a\">", "    <rating system=\"BBFC\">",
        "      <value>PG</value>", "    </rating>", "    <premiere>First showing</premiere>",
        "  </programme>", "</tv>"}},
      {"only empty children",
       [](TXMLTV& w) {
         w.AddProgramme("1", "2", "a");
         w.AddPreviouslyShown();
         w.AddSubtitles("teletext");
       },
       {"  <programme start=\"1\" stop=\"2\" channel=\"a\">", "    <previously-shown/>",
        "    <subtitles type=\"teletext\"/></programme>", "</tv>"}},
      {"texts and lengths",
       [](TXMLTV& w) {
         w.AddProgramme("1", "2", "a");
         w.AddSubTitle("S");
         w.AddDesc("D");
         w.AddDate("2005");
         w.AddCategory("News");
         // Lengths are written as plain signed numbers with no range check: -45 and 0 are
         // accepted, and 2147483647 is the largest 32-bit value.
         w.AddLength(-45, "minutes");
         w.AddLength(0, "seconds");
         w.AddLength(2147483647, "hours");
         w.AddEpisodeNum("xmltv_ns", "0.1.");
       },
       {"  <programme start=\"1\" stop=\"2\" channel=\"a\">", "    <sub-title>S</sub-title>",
        "    <desc>D</desc>", "    <date>2005</date>", "    <category>News</category>",
        "    <length units=\"minutes\">-45</length>", "    <length units=\"seconds\">0</length>",
        "    <length units=\"hours\">2147483647</length>",
        "    <episode-num system=\"xmltv_ns\">0.1.</episode-num>", "  </programme>", "</tv>"}},
      {"attribute values are escaped",
       [](TXMLTV& w) {
         // The \x01 is dropped and the \xE9 kept, and single quotes need no escaping because
         // attributes are written in double quotes.
         w.AddChannel("a\"b&c<d>'e'\x01\xE9");
         // The first value already looks escaped and is escaped once more, so a reader gets back
         // exactly the text passed in.
         w.AddProgramme("&amp;", "\"", "<c>");
         w.AddSubtitles("x\"y");
       },
       {"  <channel id=\"a&quot;b&amp;c&lt;d&gt;'e'\xE9\"></channel>",
        "  <programme start=\"&amp;amp;\" stop=\"&quot;\" channel=\"&lt;c&gt;\">",
        "    <subtitles type=\"x&quot;y\"/></programme>", "</tv>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Document runs the steps before it returns, so capturing the row by reference is sound.
    const std::vector<std::string> lines = Lines(Document([&c](TXMLTV& w) {
      AddEmptyTV(w);
      c.steps(w);
    }));
    std::vector<std::string> expected = {kDeclaration, kEmptyTvTag};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    // A tv element with no children ends on its own start line. The other rows list its end tag
    // themselves, as their last line.
    if (c.lines.empty()) expected.back() += "</tv>";
    EXPECT_EQ(lines, expected);
  }
}

// A misplaced element raises its message and opens nothing. What the operation closed before
// it found the wrong parent stays closed: the depth shows it, and since the destructor would
// have written the same end tags, the document is the one written without the misplaced call.
TEST(XMLTVElementsTest, MisplacedElements) {
  // The starting points differ in depth: 0 for fresh, 1 for inTv, 2 for inProgramme, 3 for inTitle
  // and inDisplayName, and 4 for inActor, where the credits opened on the way count as well.
  const WriterSteps fresh = [](TXMLTV&) {};
  const WriterSteps inTv = [](TXMLTV& w) { AddEmptyTV(w); };
  const WriterSteps inProgramme = [](TXMLTV& w) {
    AddEmptyTV(w);
    w.AddProgramme("1", "2", "c");
  };
  const WriterSteps inTitle = [](TXMLTV& w) {
    AddEmptyTV(w);
    w.AddProgramme("1", "2", "c");
    w.AddTitle("T");
  };
  const WriterSteps inDisplayName = [](TXMLTV& w) {
    AddEmptyTV(w);
    w.AddChannel("c");
    w.AddDisplayName("C");
  };
  // Runs the steps of inTitle first, because the actor needs an open child in the programme before
  // credits is opened for it.
  const WriterSteps inActor = [&inTitle](TXMLTV& w) {
    inTitle(w);
    w.AddActor("A");
  };
  struct Case {
    // A reference to one of the step functions above, which therefore have to outlive the table.
    const WriterSteps& before;
    WriterSteps call;
    const char* message;
    // The number of elements still open after the exception; compared with the depth before the
    // call, it tells how many were closed.
    int32_t depthAfter;
  };
  // A placeholder argument whose content does not matter. The calls capture it by reference, so it
  // is declared before the table.
  const std::string s = "x";
  // A second tv is refused before anything is closed, so inActor stays at 4. A display name after
  // a title closes the title, finds a programme and stops at 2. A title after a display name
  // closes that, finds a channel and also stops at 2. Where the wrong parent is already on top, as
  // in inTv, the depth does not change. Messages are compared character by character, so any
  // change of wording has to be made here too.
  const Case cases[] = {
      {inTv, [](TXMLTV& w) { AddEmptyTV(w); }, "Cannot add a tv tag, it already exists", 1},
      {inActor, [](TXMLTV& w) { AddEmptyTV(w); }, "Cannot add a tv tag, it already exists", 4},
      {fresh, [&](TXMLTV& w) { w.AddChannel(s); }, "Cannot add a channel tag, open a tv tag first",
       0},
      {fresh, [&](TXMLTV& w) { w.AddProgramme(s, s, s); },
       "Cannot add a program tag, open a tv tag first", 0},
      {fresh, [&](TXMLTV& w) { w.AddDisplayName(s); },
       "Cannot add a display name tag, open a channel tag first", 0},
      {inTitle, [&](TXMLTV& w) { w.AddDisplayName(s); },
       "Cannot add a display name tag, open a channel tag first", 2},
      {inTv, [&](TXMLTV& w) { w.AddTitle(s); }, "Cannot add a title tag, open a program tag first",
       1},
      {inDisplayName, [&](TXMLTV& w) { w.AddTitle(s); },
       "Cannot add a title tag, open a program tag first", 2},
      {inDisplayName, [&](TXMLTV& w) { w.AddSubTitle(s); },
       "Cannot add a sub-title tag, open a program tag first", 2},
      {inDisplayName, [&](TXMLTV& w) { w.AddDesc(s); },
       "Cannot add a description tag, open a program tag first", 2},
      {inDisplayName, [](TXMLTV& w) { w.AddCredits(); },
       "Cannot add a credits tag, open a program tag first", 2},
      {inDisplayName, [&](TXMLTV& w) { w.AddDate(s); },
       "Cannot add a date tag, open a program tag first", 2},
      {inDisplayName, [&](TXMLTV& w) { w.AddCategory(s); },
       "Cannot add a category tag, open a program tag first", 2},
      {inDisplayName, [&](TXMLTV& w) { w.AddLength(1, s); },
       "Cannot add a length tag, open a program tag first", 2},
      {inDisplayName, [&](TXMLTV& w) { w.AddEpisodeNum(s, s); },
       "Cannot add an episode number tag, open a program tag first", 2},
      {inDisplayName, [](TXMLTV& w) { w.AddVideo(); },
       "Cannot add a video tag, open a program tag first", 2},
      {inDisplayName, [](TXMLTV& w) { w.AddPreviouslyShown(); },
       "Cannot add a previously shown tag, open a program tag first", 2},
      {inDisplayName, [&](TXMLTV& w) { w.AddPremiere(s); },
       "Cannot add a premiere tag, open a program tag first", 2},
      {inDisplayName, [&](TXMLTV& w) { w.AddSubtitles(s); },
       "Cannot add a sub titles tag, open a program tag first", 2},
      {inDisplayName, [&](TXMLTV& w) { w.AddRating(s, s); },
       "Cannot add a rating tag, open a program tag first", 2},
      {fresh, [&](TXMLTV& w) { w.AddStarRating(s); },
       "Cannot add a rating tag, open a program tag first", 0},
      {inDisplayName, [&](TXMLTV& w) { w.AddStarRating(s); },
       "Cannot add a rating tag, open a program tag first", 2},
      // A child of credits or video is never placed below a programme that has no open child.
      {inProgramme, [&](TXMLTV& w) { w.AddDirector(s); },
       "Cannot add a director tag, open a credits tag first", 2},
      {inProgramme, [&](TXMLTV& w) { w.AddActor(s); },
       "Cannot add an actor tag, open a credits tag first", 2},
      {inProgramme, [&](TXMLTV& w) { w.AddColour(s); },
       "Cannot add a coulour tag, open a video tag first", 2},
      {inProgramme, [&](TXMLTV& w) { w.AddAspect(s); },
       "Cannot add an aspect tag, open a video tag first", 2},
      // Inside a channel nothing is closed.
      {inDisplayName, [&](TXMLTV& w) { w.AddDirector(s); },
       "Cannot add a director tag, open a credits tag first", 3},
      {inDisplayName, [&](TXMLTV& w) { w.AddAspect(s); },
       "Cannot add an aspect tag, open a video tag first", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string withCall = Document([&c](TXMLTV& w) {
      c.before(w);
      // The exception is caught inside the steps, so the writer outlives it and its destructor
      // completes the document as usual.
      try {
        c.call(w);
        ADD_FAILURE() << "no exception";
      } catch (const EXMLTVException& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      // Checked while the writer still exists, because its destructor closes the remaining
      // elements and the finished file no longer shows when each was closed.
      EXPECT_EQ(w.Depth(), c.depthAfter);
    });
    // The starting steps run again in a new directory without the call. Equal documents prove that
    // the refused call left no start tag or text behind.
    EXPECT_EQ(withCall, Document(c.before));
  }
}

// After a misuse the writer goes on with the document.
TEST(XMLTVElementsTest, WriterStaysUsableAfterAMisuse) {
  const std::string document = Document([](TXMLTV& w) {
    AddEmptyTV(w);
    w.AddChannel("c");
    w.AddDisplayName("C");
    // The attempt closes the display name before it finds the channel and raises. The channel
    // itself stays open, so the next display name goes into it and no second channel is started.
    EXPECT_THROW(w.AddTitle("T"), EXMLTVException);
    w.AddDisplayName("Second");
  });
  const std::vector<std::string> expected = {
      kDeclaration,
      kEmptyTvTag,
      "  <channel id=\"c\">",
      "    <display-name>C</display-name>",
      "    <display-name>Second</display-name>",
      "  </channel>",
      "</tv>",
  };
  EXPECT_EQ(Lines(document), expected);
}

}  // namespace
}  // namespace quibrel
