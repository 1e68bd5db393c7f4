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

#include "engine/UQBL.h"
#include "engine/channel_list_text.h"
#include "platform/files.h"

namespace quibrel {
namespace {

constexpr const char* kChannelsFile = "channels.txt";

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
