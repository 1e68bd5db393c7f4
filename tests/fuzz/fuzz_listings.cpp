// Fuzz target: one channel's listing text through the parser and the text cleaner, the
// programmes written as the XMLTV document, and the document read back by libxml2.
//
// Input: two bytes of option bits, one byte choosing the sort, the channel's id and then its
// name (each a length byte and that many bytes), then the listing text. The parser may return or
// raise the search error of a missing separator or EConvertError; anything else is a finding.
// Whatever programmes it collected are sorted as chosen and written, and the file must be a
// document valid against the XMLTV DTD that names the channel by its id and name and holds one
// programme element per programme written, whose attributes, title, sub-title, description,
// credits, category, episode number and ratings read back as the texts written.
#include <libxml/tree.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/UQBL.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/program_path.h"
#include "xmltv_check.h"

using namespace quibrel;

namespace {

constexpr int32_t kChannelNumber = 92;

TQBLGrabber& Engine() {
  static TQBLGrabber* engine = [] {
    SetProgramPath(fuzz::ScratchFile("quibrel"));
    auto* grabber = new TQBLGrabber();  // lives as long as the process
    auto channel = std::make_unique<TChannel>();
    channel->Number = kChannelNumber;
    channel->Name = "BBC One";
    channel->XmltvId = "bbc1.bbc.co.uk";
    grabber->FUserChannels->Add(std::move(channel));
    grabber->FAltCats = std::make_unique<TCatList>();
    grabber->FAltCats->AddMapping("Film", "Movies");
    grabber->FAltCats->AddMapping("news", "Current Affairs");
    grabber->FOutputFile = fuzz::ScratchFile("data.xml");
    grabber->FOnLog = [](const std::string&, TLogLevel) {};
    return grabber;
  }();
  return *engine;
}

void SetOptions(TQBLGrabber& g, uint8_t bits1, uint8_t bits2) {
  g.FStripHTML = bits1 & 0x01;
  g.FSplitActors = bits1 & 0x02;
  g.FAddSeconds = bits1 & 0x04;
  g.FAddStars = bits1 & 0x08;
  g.FAddFilm = bits1 & 0x10;
  g.FAddMovie = bits1 & 0x20;
  g.FYearInTitle = bits1 & 0x40;
  g.FYearInDesc = bits1 & 0x80;
  g.FAddEpisode = bits2 & 0x01;
  g.FMarkNonRepeats = bits2 & 0x02;
  g.FIgnoreTBA = bits2 & 0x04;
  g.FReverseOrder = bits2 & 0x08;
  g.FActorFormat = (bits2 & 0x10) ? "%1:s as %0:s" : "%0:s - %1:s";
}

bool IsToBeAnnounced(const TProgram& prog) {
  return prog.Title == "To Be Announced" || prog.Title == "Film To Be Announced" ||
         prog.Category == "TBA";
}

// What one programme must read back as. WriteXML leaves Title and Description holding the texts
// it wrote, but releases the cast, so the actor texts are taken before the write.
struct Expected {
  const TProgram* prog;
  std::vector<std::string> actors;
};

std::vector<std::string> ActorTexts(const TQBLGrabber& g, const TProgram& prog) {
  std::vector<std::string> texts;
  if (!prog.Cast) return texts;
  const bool nameFirst = g.FActorFormat == "%1:s as %0:s";
  for (void* item : prog.Cast->Items()) {
    const auto* member = static_cast<const TCastMember*>(static_cast<TObject*>(item));
    if (member->Role.empty()) {
      texts.push_back(member->Name);
    } else {
      texts.push_back(nameFirst ? member->Name + " as " + member->Role
                                : member->Role + " - " + member->Name);
    }
  }
  return texts;
}

// The only child named name of node, checked to be there exactly once.
const xmlNode* OnlyChild(const xmlNode* node, const char* name) {
  const std::vector<const xmlNode*> found = fuzz::Children(node, name);
  FUZZ_CHECK(found.size() == 1, std::string("not one ") + name + " element");
  return found.front();
}

// An element that is written when its field is set: absent otherwise, and once with the text
// read back from the field when it is.
void CheckOptional(const xmlNode* programme, const char* name, const std::string& field) {
  const std::vector<const xmlNode*> found = fuzz::Children(programme, name);
  if (field.empty()) {
    FUZZ_CHECK(found.empty(), std::string("a ") + name + " element for an empty field");
    return;
  }
  FUZZ_CHECK(found.size() == 1, std::string("not one ") + name + " element");
  FUZZ_CHECK(fuzz::TextOf(found.front()) == fuzz::AsReadBack(field),
             std::string("the ") + name + " reads back changed");
}

// A start or stop time: year, month, day, hour and minute of the programme's time in digits
// (at least four for the year, two for the others), the seconds 00 when asked for, one blank and
// the offset of the programme's zone. The listing's time pieces are not range-checked, so a
// piece such as "-7" stands as its 16-bit value and takes more digits.
void CheckTime(const std::string& time, const TQBLGrabber& g, const TProgram& prog,
               const TSystemTime& when) {
  char expected[64];
  std::snprintf(expected, sizeof expected, "%04d%02d%02d%02d%02d%s%s", when.Year, when.Month,
                when.Day, when.Hour, when.Minute, g.FAddSeconds ? "00" : "",
                prog.GMT ? " +0000" : " +0100");
  FUZZ_CHECK(time == expected, "the programme time " + time + " is not " + expected);
}

void CheckSubTitle(const TQBLGrabber& g, const xmlNode* programme, const TProgram& prog) {
  const std::vector<const xmlNode*> found = fuzz::Children(programme, "sub-title");
  if (g.FAddEpisode && !prog.EpisodeNum.empty()) {
    // The episode's own text comes first; the sub-title, when there is one, follows it.
    FUZZ_CHECK(found.size() == 1, "not one sub-title element with an episode number");
    const std::string text = fuzz::TextOf(found.front());
    const std::string tail = prog.SubTitle.empty() ? "" : fuzz::AsReadBack(" - " + prog.SubTitle);
    FUZZ_CHECK(text.size() >= tail.size() &&
                   text.compare(text.size() - tail.size(), std::string::npos, tail) == 0,
               "the sub-title after the episode reads back changed");
  } else {
    CheckOptional(programme, "sub-title", prog.SubTitle);
  }
}

void CheckCredits(const xmlNode* programme, const Expected& expected) {
  const TProgram& prog = *expected.prog;
  const std::vector<const xmlNode*> credits = fuzz::Children(programme, "credits");
  if (prog.Director.empty() && expected.actors.empty()) {
    FUZZ_CHECK(credits.empty(), "a credits element without director or cast");
    return;
  }
  FUZZ_CHECK(credits.size() == 1, "not one credits element");
  CheckOptional(credits.front(), "director", prog.Director);
  const std::vector<const xmlNode*> actors = fuzz::Children(credits.front(), "actor");
  FUZZ_CHECK(actors.size() == expected.actors.size(), "not one actor element per cast member");
  for (size_t i = 0; i < actors.size(); ++i) {
    FUZZ_CHECK(fuzz::TextOf(actors[i]) == fuzz::AsReadBack(expected.actors[i]),
               "an actor reads back changed");
  }
}

void CheckRating(const xmlNode* programme, const TProgram& prog) {
  const std::vector<const xmlNode*> ratings = fuzz::Children(programme, "rating");
  if (prog.Certificate.empty()) {
    FUZZ_CHECK(ratings.empty(), "a rating element without a certificate");
  } else {
    FUZZ_CHECK(ratings.size() == 1, "not one rating element");
    FUZZ_CHECK(fuzz::AttributeOf(ratings.front(), "system") == "BBFC", "the rating system");
    FUZZ_CHECK(
        fuzz::TextOf(OnlyChild(ratings.front(), "value")) == fuzz::AsReadBack(prog.Certificate),
        "the certificate reads back changed");
  }
  const std::vector<const xmlNode*> stars = fuzz::Children(programme, "star-rating");
  if (prog.StarRating > 0) {
    FUZZ_CHECK(stars.size() == 1, "not one star-rating element");
    FUZZ_CHECK(
        fuzz::TextOf(OnlyChild(stars.front(), "value")) == std::to_string(prog.StarRating) + "/5",
        "the star rating reads back changed");
  } else {
    FUZZ_CHECK(stars.empty(), "a star-rating element without stars");
  }
}

void CheckProgramme(const TQBLGrabber& g, const xmlNode* node, const Expected& expected,
                    const std::string& channelId) {
  const TProgram& prog = *expected.prog;
  FUZZ_CHECK(fuzz::AttributeOf(node, "channel") == channelId,
             "the programme's channel is not the channel's id");
  CheckTime(fuzz::AttributeOf(node, "start"), g, prog, prog.Start);
  CheckTime(fuzz::AttributeOf(node, "stop"), g, prog, prog.Stop);
  FUZZ_CHECK(fuzz::TextOf(OnlyChild(node, "title")) == fuzz::AsReadBack(prog.Title),
             "the title reads back changed");
  CheckSubTitle(g, node, prog);
  CheckOptional(node, "desc", prog.Description);
  CheckCredits(node, expected);
  CheckOptional(node, "category", prog.Category);
  CheckOptional(node, "episode-num", prog.EpisodeNum);
  if (!prog.EpisodeNum.empty()) {
    FUZZ_CHECK(fuzz::AttributeOf(OnlyChild(node, "episode-num"), "system") == "xmltv_ns",
               "the episode number's system");
  }
  CheckRating(node, prog);
}

// Reads the document back: valid against the DTD, the channel with its id and name, and one
// programme element per programme that was to be written, in order, each with the texts and
// attributes that were written.
void CheckDocument(const TQBLGrabber& g, const TChannel& chan,
                   const std::vector<Expected>& written) {
  const fuzz::XmlDocument doc = fuzz::ReadValidDocument(g.FOutputFile);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  const std::string channelId = fuzz::AsAttributeReadBack(chan.XmltvId);
  const xmlNode* channel = OnlyChild(root, "channel");
  FUZZ_CHECK(fuzz::AttributeOf(channel, "id") == channelId, "the channel id reads back changed");
  FUZZ_CHECK(fuzz::TextOf(OnlyChild(channel, "display-name")) == fuzz::AsReadBack(chan.Name),
             "the channel name reads back changed");

  const std::vector<const xmlNode*> programmes = fuzz::Children(root, "programme");
  FUZZ_CHECK(programmes.size() == written.size(), "not one programme element per programme");
  for (size_t i = 0; i < programmes.size(); ++i) {
    CheckProgramme(g, programmes[i], written[i], channelId);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietXmlErrors();
  // The engine enters its program directory; the fuzzer's own files stay where it was started.
  const std::string startDir = GetCurrentDir();
  Engine();
  SetCurrentDir(startDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kOrders[] = {"CAO", "ACO", "OAC", "AOC", "COA", "CA", "ZZZ", ""};
  fuzz::InputSplitter input(data, size);
  TQBLGrabber& g = Engine();
  const uint8_t bits1 = input.Byte();
  const uint8_t bits2 = input.Byte();
  const uint8_t sortChoice = input.Byte();
  SetOptions(g, bits1, bits2);
  TChannel* chan = g.FUserChannels->First();
  chan->XmltvId = input.Counted(1);
  chan->Name = input.Counted(1);
  const std::string text = input.Rest();

  // Placeholder programmes only for an empty text; keep those rare, they are slow to write.
  if (text.empty()) return 0;
  g.FFirstDate.Year = 4000;
  g.FLastDate.Year = 0;

  TProgList progs;
  try {
    g.ParseListings(text, &progs, chan);
  } catch (const Exception& error) {
    FUZZ_CHECK(fuzz::IsAllowedParseError(error),
               std::string(error.ClassName()) + ": " + error.Message());
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("foreign exception: ") + error.what());
  }

  if (sortChoice & 0x80) {
    progs.Sort(kOrders[sortChoice & 0x07], g.FReverseOrder, g.FUserChannels.get());
  }

  std::vector<Expected> written;
  for (void* item : progs.Items()) {
    const auto* prog = static_cast<const TProgram*>(static_cast<TObject*>(item));
    FUZZ_CHECK(!prog->Title.empty(), "a programme without a title");
    FUZZ_CHECK(prog->Certificate.size() <= 255, "a certificate longer than 255 characters");
    if (!(g.FIgnoreTBA && IsToBeAnnounced(*prog))) written.push_back({prog, ActorTexts(g, *prog)});
  }
  try {
    g.WriteXML(&progs);
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("WriteXML raised: ") + error.what());
  }
  CheckDocument(g, *chan, written);
  return 0;
}
