// Fuzz target: one channel's listing text through the parser and the text cleaner, the
// programmes written as the XMLTV document, and the document read back by libxml2.
//
// Input: two bytes of option bits, one byte choosing the sort, then the listing text. The parser
// may return or raise the search error of a missing separator or EConvertError; anything else is
// a finding. Whatever programmes it collected are sorted as chosen and written, and the file must
// be a well-formed document with one programme element per programme written, whose title and
// description read back as the texts written.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/UQBL.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/program_path.h"

using namespace quibrel;

namespace {

constexpr int32_t kChannelNumber = 92;

void IgnoreXmlError(void*, const char*, ...) {}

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

// What an XML reader gives back for a text written into the document: the bytes taken as
// ISO-8859-1 (read back as UTF-8), the control bytes that XML forbids gone, and every line end
// (CR LF or a lone CR) read as a line feed.
std::string AsReadBack(const std::string& latin1) {
  std::string text;
  for (size_t i = 0; i < latin1.size(); ++i) {
    const auto c = static_cast<unsigned char>(latin1[i]);
    if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) continue;
    if (c == 0x0D) {
      text += '\n';
      if (i + 1 < latin1.size() && latin1[i + 1] == '\n') ++i;
    } else if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

std::string ChildText(const xmlNode* programme, const char* name) {
  for (const xmlNode* child = programme->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || !xmlStrEqual(child->name, BAD_CAST name)) continue;
    xmlChar* content = xmlNodeGetContent(child);
    std::string text(content ? reinterpret_cast<const char*>(content) : "");
    xmlFree(content);
    return text;
  }
  return std::string();
}

// Reads the document back: one programme element per programme that was to be written, in
// order, each with the title and description texts that were written.
void CheckDocument(const std::string& path, const std::vector<const TProgram*>& written) {
  xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
  if (doc == nullptr) {
    const xmlError* error = xmlGetLastError();
    FUZZ_CHECK(false, std::string("not well-formed: ") + (error ? error->message : "?"));
  }
  size_t index = 0;
  const xmlNode* root = xmlDocGetRootElement(doc);
  for (const xmlNode* node = root ? root->children : nullptr; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE || !xmlStrEqual(node->name, BAD_CAST "programme")) continue;
    FUZZ_CHECK(index < written.size(), "more programme elements than programmes");
    const TProgram& prog = *written[index++];
    FUZZ_CHECK(ChildText(node, "title") == AsReadBack(prog.Title), "the title reads back changed");
    FUZZ_CHECK(ChildText(node, "desc") == AsReadBack(prog.Description),
               "the description reads back changed");
  }
  FUZZ_CHECK(index == written.size(), "fewer programme elements than programmes");
  xmlFreeDoc(doc);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xmlSetGenericErrorFunc(nullptr, IgnoreXmlError);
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
  const std::string text = input.Rest();

  TChannel* chan = g.FUserChannels->First();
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

  std::vector<const TProgram*> written;
  for (void* item : progs.Items()) {
    const auto* prog = static_cast<const TProgram*>(static_cast<TObject*>(item));
    FUZZ_CHECK(!prog->Title.empty(), "a programme without a title");
    FUZZ_CHECK(prog->Certificate.size() <= 255, "a certificate longer than 255 characters");
    if (!(g.FIgnoreTBA && IsToBeAnnounced(*prog))) written.push_back(prog);
  }
  try {
    g.WriteXML(&progs);
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("WriteXML raised: ") + error.what());
  }
  // WriteXML leaves each programme holding the title and description texts it wrote.
  CheckDocument(g.FOutputFile, written);
  return 0;
}
