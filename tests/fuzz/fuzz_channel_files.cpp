// Fuzz target: the four channel files read by the engine's constructor in a program directory
// of its own.
//
// Input: one byte saying which of channels.txt, AltChIds.txt, userchannels.txt and altcats.txt
// exist, then their contents in that order, separated by NUL bytes. The engine reads them with
// and without the selection: every channel must end up in exactly one of its two lists, the two
// together must hold the same channels as the list read without a selection, the known list must
// stay in number order, and the selection saved at shutdown must read back the same.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/UQBL.h"
#include "fuzz_support.h"
#include "platform/program_path.h"

using namespace quibrel;

namespace {

const char* const kFiles[] = {"channels.txt", "AltChIds.txt", "userchannels.txt", "altcats.txt"};
constexpr int kUserChannels = 2;

using ChannelKey = std::tuple<int32_t, std::string, std::string>;

std::vector<TChannel*> Channels(const TChanList& list) {
  std::vector<TChannel*> result;
  for (void* item : list.Items())
    result.push_back(static_cast<TChannel*>(static_cast<TObject*>(item)));
  return result;
}

std::vector<ChannelKey> Keys(const std::vector<TChannel*>& channels) {
  std::vector<ChannelKey> keys;
  for (const TChannel* channel : channels)
    keys.emplace_back(channel->Number, channel->Name, channel->XmltvId);
  return keys;
}

void RemoveFiles() {
  for (const char* name : kFiles) unlink(fuzz::ScratchFile(name).c_str());
  unlink(fuzz::ScratchFile("QUIBREL.ini").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetProgramPath(fuzz::ScratchFile("quibrel"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputSplitter input(data, size);
  const uint8_t present = input.Byte();
  const std::string rest = input.Rest();
  std::string contents[4];
  size_t start = 0;
  for (int i = 0; i < 4 && start <= rest.size(); ++i) {
    const size_t end = std::min(rest.find('\0', start), rest.size());
    contents[i] = rest.substr(start, end - start);
    start = end + 1;
  }
  auto writeFiles = [&](bool withSelection) {
    RemoveFiles();
    for (int i = 0; i < 4; ++i) {
      if (!(present & (1u << i)) || (i == kUserChannels && !withSelection)) continue;
      fuzz::WriteWholeFile(fuzz::ScratchFile(kFiles[i]), contents[i]);
    }
  };

  try {
    // Without a selection: every channel read is in the known list.
    writeFiles(false);
    auto plain = std::make_unique<TQBLGrabber>();
    FUZZ_CHECK(plain->FUserChannels->Count() == 0, "a selection without userchannels.txt");
    std::vector<ChannelKey> everything = Keys(Channels(*plain->FAllChannels));
    plain.reset();

    writeFiles(true);
    auto engine = std::make_unique<TQBLGrabber>();
    const std::vector<TChannel*> known = Channels(*engine->FAllChannels);
    const std::vector<TChannel*> selected = Channels(*engine->FUserChannels);
    std::set<TChannel*> distinct(known.begin(), known.end());
    distinct.insert(selected.begin(), selected.end());
    FUZZ_CHECK(distinct.size() == known.size() + selected.size(),
               "a channel is in both lists, or twice in one");
    for (size_t i = 1; i < known.size(); ++i)
      FUZZ_CHECK(known[i - 1]->Number <= known[i]->Number, "the known list is out of order");

    std::vector<ChannelKey> both = Keys(known);
    const std::vector<ChannelKey> selection = Keys(selected);
    both.insert(both.end(), selection.begin(), selection.end());
    std::sort(both.begin(), both.end());
    std::sort(everything.begin(), everything.end());
    FUZZ_CHECK(both == everything, "the two lists do not hold the channels that were read");

    // The selection saved at shutdown is the one read at the next start.
    engine.reset();
    auto again = std::make_unique<TQBLGrabber>();
    FUZZ_CHECK(Keys(Channels(*again->FUserChannels)) == selection,
               "the saved selection reads back differently");
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("the engine's constructor raised: ") + error.what());
  }
  return 0;
}
