// Sorting a grab's programmes: 100,000 programmes of 100 channels over 14 days.
//
// The input is in collection order (channel by channel in the user's order, each channel's
// listing in time order) or shuffled. The cases are the ones a grab meets: "CAO" forced (already
// in order), "ACO" (each channel in order), "OAC" reversed, and random input; plus shuffled
// input sorted by start alone, where equal programmes are common and the order of equals counts.
// Each iteration restores the input order untimed and times one TProgList::Sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/proglists.h"

namespace {

using quibrel::TChanList;
using quibrel::TChannel;
using quibrel::TProgList;
using quibrel::TProgram;
using quibrel::TSystemTime;

constexpr int kChannels = 100;
constexpr int kPerChannel = 1000;  // 20-minute slots: 13.9 days
constexpr int kSlotMinutes = 20;

TSystemTime SlotTime(int slot) {
  const int minutes = slot * kSlotMinutes;
  TSystemTime time;
  time.Year = 2005;
  time.Month = 6;
  time.Day = static_cast<uint16_t>(1 + minutes / (24 * 60));
  time.Hour = static_cast<uint16_t>(minutes / 60 % 24);
  time.Minute = static_cast<uint16_t>(minutes % 60);
  return time;
}

struct Grab {
  Grab() : channels(false) {
    // The user's order is not the numbers' order.
    std::vector<int> numbers(kChannels);
    for (int i = 0; i < kChannels; ++i) numbers[i] = 100 + (i * 37) % kChannels;
    for (int number : numbers) {
      auto* channel = new TChannel;
      channel->Number = number;
      channels.Add(channel);
    }
    for (int number : numbers) {
      for (int slot = 0; slot < kPerChannel; ++slot) {
        auto programme = std::make_unique<TProgram>();
        programme->ChannelNumber = number;
        programme->Start = SlotTime(slot);
        programme->Stop = SlotTime(slot + 1);
        collected.push_back(programme.get());
        owned.push_back(std::move(programme));
      }
    }
    shuffled = collected;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20050605));
  }

  TChanList channels;
  std::vector<std::unique_ptr<TProgram>> owned;
  std::vector<TProgram*> collected;
  std::vector<TProgram*> shuffled;
};

Grab& TheGrab() {
  static Grab grab;
  return grab;
}

void SortProgrammes(benchmark::State& state, const std::string& order, bool descending,
                    bool shuffledInput) {
  Grab& grab = TheGrab();
  const std::vector<TProgram*>& input = shuffledInput ? grab.shuffled : grab.collected;
  TProgList programmes;
  for (auto _ : state) {
    state.PauseTiming();
    programmes.Clear(true);
    for (TProgram* programme : input) programmes.Add(programme);
    state.ResumeTiming();
    programmes.Sort(order, descending, &grab.channels);
  }
  programmes.Clear(true);  // the programmes belong to the grab
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}

void BM_SortCAOForcedInOrder(benchmark::State& state) {
  SortProgrammes(state, "CAO", false, false);
}
void BM_SortACOChannelsInOrder(benchmark::State& state) {
  SortProgrammes(state, "ACO", false, false);
}
void BM_SortOACReversed(benchmark::State& state) {
  SortProgrammes(state, "OAC", true, false);
}
void BM_SortCAORandom(benchmark::State& state) {
  SortProgrammes(state, "CAO", false, true);
}
void BM_SortStartOnlyRandomWithTies(benchmark::State& state) {
  SortProgrammes(state, "Axx", false, true);
}

BENCHMARK(BM_SortCAOForcedInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortACOChannelsInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOACReversed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortCAORandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortStartOnlyRandomWithTies)->Unit(benchmark::kMillisecond);

}  // namespace
