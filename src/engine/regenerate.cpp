// The channel-list regeneration: the provider's channel list fetched again, the known channels
// rebuilt from it, channels.txt rewritten, the id overrides of AltChIds.txt applied again and
// the user's selection checked against the new list.
//
// The provider's list is records of "<number>|<name>" each ended by a line feed; the name is
// every byte up to that line feed. Three guards split the work: until the reply has been parsed
// nothing of the engine has changed; a failed save leaves the new list in place and the previous
// channels.txt whole; a failed selection check leaves the old selection. Runs on the GUI thread;
// GUI events are processed during the download and at every progress report.
#include <memory>
#include <string>
#include <string_view>

#include "engine/UQBL.h"
#include "platform/files.h"
#include "platform/int_conv.h"
#include "support/StringUtils.h"

namespace quibrel {
namespace {

constexpr int32_t kStepUnits = 30;
constexpr const char* kChannelsFile = "channels.txt";
constexpr const char* kChannelsHeader = "#Radiotimes channel id - channel name";

// Fills `channels` from the provider's list. A record without "|", a number that does not convert
// and a last record without its line feed raise; a single byte after the last line feed is
// ignored.
void ParseChannelList(const std::string& text, char colon, TChanList& channels) {
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t p = 1;
  while (p < length) {
    const int32_t bar = PosFrom(text, "|", p);
    const int32_t number = StrToInt(bar == -1 ? std::string() : CopyRange(text, p, bar - 1));
    const int32_t lineEnd = PosFrom(text, "\n", bar + 1);
    if (lineEnd == -1) throw Exception("The channel list ends inside a record");
    std::string name = CopyRange(text, bar + 1, lineEnd - 1);
    // A colon setting that was never read (no character at all) leaves the names as they are
    // rather than writing NUL bytes into them.
    if (colon != ':' && colon != '\0') {
      for (char& c : name) {
        if (c == ':') c = colon;
      }
    }
    auto channel = std::make_unique<TChannel>();
    channel->Number = number;
    channel->Name = std::move(name);
    channel->XmltvId = IntToStr(number);
    channels.InsertSorted(channel.get());
    channel.release();  // the list owns it now
    p = lineEnd + 1;
  }
}

// channels.txt as the constructor reads it back: the header, then "<number> <name>" per channel
// in the list's order, every line ended by a line feed.
std::string ChannelsText(TChanList& channels) {
  std::string text = std::string(kChannelsHeader) + "\n";
  if (channels.Count() == 0) return text;
  for (TChannel* channel = channels.First(); channel != nullptr;) {
    text += IntToStr(channel->Number) + " " + channel->Name + "\n";
    if (channels.CurrentIndex() >= channels.Count()) break;
    channel = channels.Next();
  }
  return text;
}

}  // namespace

void TQBLGrabber::RegenerateChannels() {
  SetProgress(pkMax, kStepUnits, 1);
  FProgressBase = 0;
  SetProgress(pkPosition, 0, 1);
  Log("Downloading channel names/IDs", llInfo);

  std::unique_ptr<TChanList> known;
  try {
    known = std::make_unique<TChanList>(true);
    std::string data;
    Download(ChannelListURL(), data);
    Log("Processing channel names/IDs", llInfo);
    // An empty reply (already logged by the download) or a single byte holds no channel: keep
    // everything as it was.
    if (data.size() <= 1) return;
    ParseChannelList(data, FChannelColon, *known);
  } catch (const std::exception& error) {
    Log("Error downloading channel names/IDs", llError);
    LogError(error, llError);
    return;
  }

  try {
    FAllChannels = std::move(known);
    Log("Saving channels", llInfo);
    // Replaced as a whole, so a failed save keeps the previous file intact.
    WriteFileAtomic(kChannelsFile, ChannelsText(*FAllChannels));
    LoadAltChannelIds();
  } catch (const std::exception& error) {
    Log("Error saving new channels", llInfo);
    LogError(error, llError);
    return;
  }

  try {
    Log("Checking selected channels for deleted channels", llInfo);
    auto selection = std::make_unique<TChanList>(false);
    if (FUserChannels && FUserChannels->Count() > 0) {
      for (TChannel* old = FUserChannels->First(); old != nullptr;) {
        // The new record takes the old one's place, so the selection keeps the user's order.
        if (FAllChannels->FindByNumber(old->Number) == crEqual) {
          selection->TakeCurrentFrom(FAllChannels.get());
        } else {
          LogFmt("Channel %s (id : %d) no longer exists", {old->Name, old->Number}, llInfo);
        }
        if (FUserChannels->CurrentIndex() >= FUserChannels->Count()) break;
        old = FUserChannels->Next();
      }
    }
    FUserChannels = std::move(selection);
  } catch (const std::exception& error) {
    Log("Error processing new channels", llInfo);
    LogError(error, llError);
    return;
  }

  Log("Finished downloading channels", llInfo);
  Log("", llInfo);
}

}  // namespace quibrel
