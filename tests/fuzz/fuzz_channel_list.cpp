// Fuzz target: the provider's channel list as the regeneration reads it, and channels.txt as it
// writes it.
//
// Input: one byte choosing the "Channel Colons" character, then the provider's reply. The parse
// may return or raise EConvertError or the error of a last record without its line feed; any
// other failure is a finding. A list that parses is written as channels.txt and read back by the
// engine's constructor, which must find the same channels in number order.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/UQBL.h"
#include "engine/channel_list_text.h"
#include "fuzz_support.h"
#include "platform/program_path.h"

using namespace quibrel;

namespace {

using ChannelKey = std::tuple<int32_t, std::string>;

std::vector<ChannelKey> Keys(const TChanList& list, bool dropFinalCR) {
  std::vector<ChannelKey> keys;
  for (void* item : list.Items()) {
    const auto* channel = static_cast<const TChannel*>(static_cast<TObject*>(item));
    std::string name = channel->Name;
    // A reply with CR LF record ends keeps the CR in the name; channels.txt written from it
    // ends those lines in CR LF, which reads back as a plain line end.
    if (dropFinalCR && !name.empty() && name.back() == '\r') name.pop_back();
    keys.emplace_back(channel->Number, name);
    FUZZ_CHECK(channel->XmltvId == std::to_string(channel->Number), "the default id");
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetProgramPath(fuzz::ScratchFile("quibrel"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kColons[] = {':', '-', '\0', ' '};
  fuzz::InputSplitter input(data, size);
  const char colon = kColons[input.Byte() & 0x03];
  const std::string reply = input.Rest();

  TChanList parsed(true);
  try {
    ParseChannelList(reply, colon, parsed);
  } catch (const Exception& error) {
    FUZZ_CHECK(dynamic_cast<const EConvertError*>(&error) != nullptr ||
                   error.Message() == "The channel list ends inside a record",
               std::string(error.ClassName()) + ": " + error.Message());
    return 0;
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("foreign exception: ") + error.what());
  }

  unlink(fuzz::ScratchFile("userchannels.txt").c_str());
  unlink(fuzz::ScratchFile("QUIBREL.ini").c_str());
  fuzz::WriteWholeFile(fuzz::ScratchFile("channels.txt"), ChannelsText(parsed));
  try {
    auto engine = std::make_unique<TQBLGrabber>();
    // Channels of equal number may come back in another order: the sorted insertion places an
    // equal key where its bisection meets it.
    std::vector<ChannelKey> readBack = Keys(*engine->FAllChannels, false);
    std::vector<ChannelKey> expected = Keys(parsed, true);
    for (size_t i = 1; i < readBack.size(); ++i)
      FUZZ_CHECK(std::get<0>(readBack[i - 1]) <= std::get<0>(readBack[i]), "out of order");
    std::sort(readBack.begin(), readBack.end());
    std::sort(expected.begin(), expected.end());
    FUZZ_CHECK(readBack == expected, "channels.txt reads back as other channels");
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("reading channels.txt back raised: ") + error.what());
  }
  return 0;
}
