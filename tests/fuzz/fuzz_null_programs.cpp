// Fuzz target: the placeholder programmes of a channel that has no listing file, written as the
// XMLTV document and read back by libxml2.
//
// Input: four bytes of the channel's number and four of the placeholder length in minutes
// (both signed, little-endian), two bytes of today's date (days after 1 January 1990), one byte
// of option bits, the channel's id (a length byte and that many bytes), then its name (the
// rest). The placeholders must follow each other without gaps from today's midnight, each as
// long as the length asked for (30 minutes when that is not positive), as long as a start lies
// before midnight fourteen days on; every one is titled with the channel's name and numbered
// with its number, and has all its time fields set. The document must be valid against the
// XMLTV DTD and hold one programme element per placeholder written, on the channel's id, with
// the name as its title and its own start and stop.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/UQBL.h"
#include "engine/null_programs.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/program_path.h"
#include "support/timezones.h"
#include "xmltv_check.h"

using namespace quibrel;

namespace {

constexpr int64_t kMinutesPerDay = int64_t{24} * 60;
constexpr int64_t kSpanMinutes = 14 * kMinutesPerDay;
// Short placeholders make up to 20160 programmes per input; they are counted and checked (a
// settings file may ask for them) but a document of so many is not written: it would slow the
// run to a crawl.
constexpr size_t kMaxProgrammesReadBack = 2000;

TDateTime gToday = 0;

TQBLGrabber& Engine() {
  static TQBLGrabber* engine = [] {
    SetProgramPath(fuzz::ScratchFile("quibrel"));
    auto* grabber = new TQBLGrabber();  // lives as long as the process
    grabber->FUserChannels->Add(new TChannel());
    grabber->FOutputFile = fuzz::ScratchFile("data.xml");
    grabber->FOnLog = [](const std::string&, TLogLevel) {};
    return grabber;
  }();
  return *engine;
}

int32_t TakeInt32(fuzz::InputSplitter& input) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(input.Byte()) << (8 * i);
  int32_t value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Midnight of today plus minutes, decoded from a TDateTime of its own: a second way to the
// same calendar time than the one under test.
DateTimeParts PartsAfter(int64_t minutes) {
  const int64_t days = minutes / kMinutesPerDay;
  const int64_t minuteOfDay = minutes % kMinutesPerDay;
  DateTimeParts parts = DecodeDateTime(gToday + static_cast<double>(days));
  parts.Hour = static_cast<int>(minuteOfDay / 60);
  parts.Minute = static_cast<int>(minuteOfDay % 60);
  return parts;
}

void CheckTime(const TSystemTime& time, int64_t minutes, const char* what) {
  const DateTimeParts expected = PartsAfter(minutes);
  const bool same = time.Year == expected.Year && time.Month == expected.Month &&
                    time.Day == expected.Day && time.DayOfWeek == expected.DayOfWeek &&
                    time.Hour == expected.Hour && time.Minute == expected.Minute &&
                    time.Second == 0 && time.Milliseconds == 0;
  FUZZ_CHECK(same,
             std::string(what) + " is not " + std::to_string(minutes) + " minutes after midnight");
}

// The XMLTV time of minutes after midnight, in the placeholder's zone.
std::string XmltvTimeAfter(int64_t minutes, bool withSeconds, const std::string& zone) {
  const DateTimeParts p = PartsAfter(minutes);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%s", p.Year, p.Month, p.Day, p.Hour,
                p.Minute, withSeconds ? "00" : "");
  return text + zone;
}

void CheckDocument(const TQBLGrabber& g, const TChannel& chan,
                   const std::vector<const TProgram*>& written, int64_t step) {
  const fuzz::XmlDocument doc = fuzz::ReadValidDocument(g.FOutputFile);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  const std::string channelId = fuzz::AsAttributeReadBack(chan.XmltvId);
  const std::vector<const xmlNode*> channels = fuzz::Children(root, "channel");
  FUZZ_CHECK(channels.size() == 1 && fuzz::AttributeOf(channels.front(), "id") == channelId,
             "the channel's id reads back changed");
  const std::vector<const xmlNode*> programmes = fuzz::Children(root, "programme");
  FUZZ_CHECK(programmes.size() == written.size(), "not one programme element per placeholder");
  const std::string title = fuzz::AsReadBack(chan.Name);
  for (size_t i = 0; i < programmes.size(); ++i) {
    const xmlNode* node = programmes[i];
    const TProgram& prog = *written[i];
    FUZZ_CHECK(fuzz::AttributeOf(node, "channel") == channelId, "a placeholder's channel");
    const std::vector<const xmlNode*> titles = fuzz::Children(node, "title");
    FUZZ_CHECK(titles.size() == 1 && fuzz::TextOf(titles.front()) == title,
               "a placeholder's title reads back changed");
    const std::string zone = prog.GMT ? " +0000" : " +0100";
    const int64_t start = static_cast<int64_t>(i) * step;
    FUZZ_CHECK(fuzz::AttributeOf(node, "start") == XmltvTimeAfter(start, g.FAddSeconds, zone),
               "a placeholder's start: " + fuzz::AttributeOf(node, "start"));
    FUZZ_CHECK(fuzz::AttributeOf(node, "stop") == XmltvTimeAfter(start + step, g.FAddSeconds, zone),
               "a placeholder's stop: " + fuzz::AttributeOf(node, "stop"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietXmlErrors();
  // The fuzzed "today" holds for the whole process.
  static const ScopedClock clock({.now = [] { return gToday; }});
  // The engine enters its program directory; the fuzzer's own files stay where it was started.
  const std::string startDir = GetCurrentDir();
  Engine();
  SetCurrentDir(startDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputSplitter input(data, size);
  TQBLGrabber& g = Engine();
  TChannel& chan = *g.FUserChannels->First();
  chan.Number = TakeInt32(input);
  const int32_t duration = TakeInt32(input);
  const int days = input.Byte() | (input.Byte() << 8);
  gToday = EncodeDate(1990, 1, 1) + days;
  const uint8_t bits = input.Byte();
  g.FAddSeconds = bits & 0x01;
  g.FIgnoreTBA = bits & 0x02;
  g.FMarkNonRepeats = bits & 0x04;
  g.FYearInDesc = bits & 0x08;
  chan.XmltvId = input.Counted(1);
  chan.Name = input.Rest();

  TProgList progs;
  FillNullPrograms(progs, chan, duration);
  const int64_t step = duration > 0 ? duration : kDefaultNullDuration;
  const int64_t count = (kSpanMinutes + step - 1) / step;
  FUZZ_CHECK(progs.Count() == count,
             "not " + std::to_string(count) + " placeholders but " + std::to_string(progs.Count()));
  std::vector<const TProgram*> written;
  int64_t start = 0;
  for (void* item : progs.Items()) {
    const auto* prog = static_cast<const TProgram*>(static_cast<TObject*>(item));
    FUZZ_CHECK(prog->ChannelNumber == chan.Number, "a placeholder on another channel");
    FUZZ_CHECK(prog->Title == chan.Name, "a placeholder not titled with the channel's name");
    CheckTime(prog->Start, start, "a placeholder's start");
    CheckTime(prog->Stop, start + step, "a placeholder's stop");
    start += step;
    const bool announced =
        prog->Title == "To Be Announced" || prog->Title == "Film To Be Announced";
    if (!(g.FIgnoreTBA && announced)) written.push_back(prog);
  }
  if (progs.Count() > static_cast<int32_t>(kMaxProgrammesReadBack)) return 0;

  try {
    g.WriteXML(&progs);
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("WriteXML raised: ") + error.what());
  }
  CheckDocument(g, chan, written, step);
  return 0;
}
