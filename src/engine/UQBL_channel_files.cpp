// The channel files of the program's directory: channels.txt (every channel the provider
// offers), AltChIds.txt (XMLTV ids that replace the default ones), userchannels.txt (the user's
// selection, in the user's order) and altcats.txt (category renames).
//
// Each loader raises on a failure and leaves what it read so far in place; the engine's
// constructor runs each behind its own handler. When the reading of channels.txt or of
// userchannels.txt stops at a malformed line, the selection is only part of what the user
// saved: userchannels.txt is then kept as it is, and the line is held for the first grab's log.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/UQBL.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/text_reader.h"
#include "support/StringUtils.h"

namespace quibrel {
namespace {

constexpr const char* kChannelsFile = "channels.txt";
constexpr const char* kAltChannelIdsFile = "AltChIds.txt";
constexpr const char* kUserChannelsFile = "userchannels.txt";
constexpr const char* kAltCatsFile = "altcats.txt";

// The text without white space that follows its last line: such a tail would otherwise read as
// one more entry with the number 0. The last line keeps its own trailing blanks and line end.
std::string_view WithoutTrailingBlankLines(std::string_view text) {
  size_t last = text.size();
  while (last > 0 && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  const size_t lineEnd = text.find('\n', last);
  return lineEnd == std::string_view::npos ? text : text.substr(0, lineEnd + 1);
}

std::string DropOneLeadingBlank(std::string text) {
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

// The report of a line whose number the reader refused; a long line is cut short.
std::string MalformedLineReport(const char* file, const TextReader& reader) {
  constexpr size_t kShownLength = 80;
  std::string line = reader.CurrentLine();
  if (line.size() > kShownLength) line = line.substr(0, kShownLength) + "...";
  return Format(
      "Reading %s stopped at line %d: \"%s\" does not begin with a channel number, so nothing "
      "from there on was read, and %s will not be rewritten",
      {file, static_cast<int32_t>(reader.LineNumber()), line, kUserChannelsFile});
}

}  // namespace

void TQBLGrabber::LoadChannels() {
  FAllChannels = std::make_unique<TChanList>(true);
  if (!FileExists(kChannelsFile)) return;
  const std::string content = ReadFileToString(kChannelsFile);
  TextReader reader(WithoutTrailingBlankLines(content));
  reader.SkipLine();  // the header
  try {
    while (!reader.Eof()) {
      const int32_t number = reader.ReadInteger();
      std::string name = DropOneLeadingBlank(reader.ReadRestOfLine());
      reader.SkipLine();
      auto channel = std::make_unique<TChannel>();
      channel->Number = number;
      channel->Name = std::move(name);
      channel->XmltvId = std::to_string(number);
      FAllChannels->InsertSorted(std::move(channel));
    }
  } catch (const EInOutError&) {
    // The channels after the line are missing, so the selection read next loses them too.
    HoldMalformedLine(kChannelsFile, reader);
    throw;
  }
  LoadAltChannelIds();
}

void TQBLGrabber::HoldMalformedLine(const char* file, const TextReader& reader) {
  keepSelectionFile_ = true;
  heldChannelReport_.push_back(MalformedLineReport(file, reader));
}

void TQBLGrabber::LoadAltChannelIds() {
  if (!FAllChannels || !FileExists(kAltChannelIdsFile)) return;
  const std::string content = ReadFileToString(kAltChannelIdsFile);
  TextReader reader(content);
  reader.SkipLine();  // the header
  while (!reader.Eof()) {
    const int32_t number = reader.ReadInteger();
    const std::string rest = reader.ReadRestOfLine();
    reader.SkipLine();
    if (rest.empty() || rest == " " || rest == "  ") continue;
    if (FAllChannels->FindByNumber(number) == crEqual) {
      FAllChannels->Current()->XmltvId = DropOneLeadingBlank(rest);
    }
  }
}

void TQBLGrabber::LoadUserChannels() {
  FSelectionLoaded = false;
  FUserChannels = std::make_unique<TChanList>(false);
  if (!FileExists(kUserChannelsFile)) {
    FSelectionLoaded = true;
    return;
  }
  const std::string content = ReadFileToString(kUserChannelsFile);
  if (!FAllChannels || FAllChannels->Count() == 0) {
    Log("No channels loaded, ignoring channel selection", llError);
    return;
  }
  TextReader reader(content);
  try {
    while (!reader.Eof()) {
      const int32_t number = reader.ReadInteger();
      reader.SkipLine();
      if (FAllChannels->FindByNumber(number) == crEqual) {
        FUserChannels->TakeCurrentFrom(FAllChannels.get());
      } else {
        LogFmt("Channel id %d doesn't exist", {number}, llInfo);
      }
    }
  } catch (const EInOutError&) {
    HoldMalformedLine(kUserChannelsFile, reader);
    throw;
  }
  FSelectionLoaded = true;
}

void TQBLGrabber::LoadAltCats() {
  FAltCats.reset();
  if (!FileExists(kAltCatsFile)) return;
  // Filled aside, so a failure part-way leaves no renames at all.
  auto cats = std::make_unique<TCatList>();
  const std::string content = ReadFileToString(kAltCatsFile);
  TextReader reader(content);
  reader.SkipLine();  // the header
  bool added = false;
  while (!reader.Eof()) {
    const std::string line = reader.ReadLine();
    const int32_t colon = PosFirst(line, ":");
    if (colon == -1) continue;
    cats->AddMapping(CopyRange(line, 1, colon - 1),
                     CopyRange(line, colon + 1, static_cast<int32_t>(line.size())));
    added = true;
  }
  if (added) FAltCats = std::move(cats);
}

void TQBLGrabber::SaveUserChannels() {
  // A selection that was never read (no channel list, or a failed read) is still on disk; an
  // empty one must not overwrite it. One read only in part must not overwrite it at all.
  if (keepSelectionFile_) return;
  if (!FSelectionLoaded && FUserChannels->Count() == 0) return;
  std::string text;
  if (FUserChannels->Count() > 0) {
    for (TChannel* channel = FUserChannels->First(); channel != nullptr;) {
      text += std::to_string(channel->Number) + "\n";
      if (FUserChannels->CurrentIndex() >= FUserChannels->Count()) break;
      channel = FUserChannels->Next();
    }
  }
  WriteFileAtomic(kUserChannelsFile, text);
}

void TQBLGrabber::LogHeldChannelReport() {
  // Taken first, so a failing log callback cannot make the lines appear twice.
  const std::vector<std::string> lines = std::move(heldChannelReport_);
  heldChannelReport_.clear();
  for (const std::string& line : lines) Log(line, llError);
}

}  // namespace quibrel
