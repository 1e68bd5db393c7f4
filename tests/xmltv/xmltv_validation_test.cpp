// A document written from hostile listing text must still be valid XMLTV: xmllint checks it
// against the XMLTV DTD, and reads back the texts the writer was given.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "common/temp_dir.h"
#include "xmltv/UXMLTV.h"

namespace quibrel {
namespace {

using namespace std::string_literals;
using testing::TempDir;

constexpr const char* kDtd = "/usr/share/xmltv/xmltv.dtd";

struct CommandResult {
  int status = -1;  // the exit status, or -1 when the command did not end normally
  std::string output;
};

// Runs a shell command, bounded by timeout(1), and collects its standard output.
CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(("timeout 60 " + command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) result.output.append(chunk, got);
  const int raw = pclose(pipe);
  if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  return result;
}

CommandResult Validate(const std::string& file) {
  return RunCommand("xmllint --noout --dtdvalid "s + kDtd + " '" + file + "'");
}

// The text a parser reads back: the forbidden bytes gone, ISO-8859-1 turned into UTF-8.
std::string AsParsed(const std::string& latin1) {
  std::string utf8;
  for (unsigned char byte : latin1) {
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') continue;
    if (byte < 0x80) {
      utf8 += static_cast<char>(byte);
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

// Everything a listing might hold that breaks naive XML: markup, entity look-alikes, both
// quotes, control bytes (NUL included) and bytes above 127.
const std::string kHostile =
    "<b>Tom & Jerry</b> &amp; &lt; &#38; ]]> \"double\" 'single' \x01\x02\x08\x0B\x0C\x1F"s +
    std::string(1, '\0') + " \x7F\x80\x9F\xA0\xA3\xE9\xFF end";

std::string Hostile(const char* where) {
  return kHostile + " " + where;
}

void WriteHostileDocument(const std::string& file, const std::string& units,
                          const std::string& subtitlesType) {
  TXMLTV w(file);
  w.AddTV(Hostile("date"), Hostile("url"), Hostile("name"), Hostile("generator"),
          Hostile("generator url"));
  w.AddChannel(Hostile("id"));
  w.AddDisplayName(Hostile("display name"));
  w.AddDisplayName("Line\nbreak\tand tab");
  w.AddProgramme(Hostile("start"), Hostile("stop"), Hostile("channel"));
  w.AddTitle(Hostile("title"));
  w.AddSubTitle(Hostile("sub-title"));
  w.AddDesc(Hostile("desc"));
  w.AddCredits();
  w.AddDirector(Hostile("director"));
  w.AddActor(Hostile("actor"));
  w.AddDate(Hostile("date"));
  w.AddCategory(Hostile("category"));
  w.AddLength(-30, units);
  w.AddEpisodeNum(Hostile("system"), Hostile("episode"));
  w.AddVideo();
  w.AddColour(Hostile("colour"));
  w.AddAspect(Hostile("aspect"));
  w.AddPreviouslyShown();
  w.AddPremiere(Hostile("premiere"));
  w.AddSubtitles(subtitlesType);
  w.AddRating(Hostile("rating system"), Hostile("rating"));
  w.AddStarRating(Hostile("stars"));
  w.AddProgramme("2", "3", Hostile("channel"));
  w.AddTitle("Second");
  w.Finish();
}

TEST(XMLTVValidationTest, HostileTextGivesAValidDocument) {
  TempDir dir;
  const std::string file = dir.File("hostile.xml");
  // Units and the subtitles type are enumerations in the DTD, so here they take listed values.
  WriteHostileDocument(file, "minutes", "teletext");

  const CommandResult validation = Validate(file);
  EXPECT_EQ(validation.status, 0) << validation.output;

  const struct {
    const char* xpath;
    std::string text;
  } readBack[] = {
      {"/tv/programme[1]/title", Hostile("title")},
      {"/tv/programme[1]/credits/actor", Hostile("actor")},
      {"/tv/programme[1]/star-rating/value", Hostile("stars")},
      {"/tv/channel/@id", Hostile("id")},
      {"/tv/programme[1]/episode-num/@system", Hostile("system")},
  };
  for (const auto& item : readBack) {
    SCOPED_TRACE(item.xpath);
    const CommandResult read =
        RunCommand("xmllint --xpath 'string(" + std::string(item.xpath) + ")' '" + file + "'");
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, AsParsed(item.text) + "\n");  // xmllint ends it with a line feed
  }
}

// Where the DTD lists the allowed values, hostile values make the document invalid but must
// still leave it well-formed.
TEST(XMLTVValidationTest, HostileEnumeratedAttributesStayWellFormed) {
  TempDir dir;
  const std::string file = dir.File("hostile.xml");
  WriteHostileDocument(file, Hostile("units"), Hostile("type"));
  const CommandResult parse = RunCommand("xmllint --noout '" + file + "'");
  EXPECT_EQ(parse.status, 0) << parse.output;
  EXPECT_NE(Validate(file).status, 0);
}

// The check above would prove nothing if xmllint accepted anything.
TEST(XMLTVValidationTest, ValidatorRejectsUnescapedText) {
  TempDir dir;
  dir.Write("bad.xml",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tv>\n  <channel id=\"a\">\n"
            "    <display-name>Tom & Jerry</display-name>\n  </channel>\n</tv>");
  EXPECT_NE(Validate(dir.File("bad.xml")).status, 0);
}

}  // namespace
}  // namespace quibrel
