// Parsing one channel's fortnight of sample listings, the way a grab parses each channel it
// fetched: the records of tools/generate_sample_data.py (seed 1, the first channel), cleaned and
// turned into programmes, with the cleaner's log lines going to a callback that only counts them.
// One iteration parses the whole file once; the list is emptied outside the measurement.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/sample_data.h"
#include "common/temp_dir.h"
#include "engine/UQBL.h"
#include "platform/program_path.h"

namespace quibrel {
namespace {

constexpr int kSampleChannel = 92;  // the first channel of the generator's list
constexpr const char* kSampleChannelName = "BBC One";

// Writes the sample data into `root` and returns the channel's listing text, or "" on failure.
std::string GenerateListing(const std::string& root) {
  if (testing::GenerateSampleData(root, "--seed 1 --channels 1") < 0) return std::string();
  std::ifstream in(root + "/xmltv/" + std::to_string(kSampleChannel) + ".dat", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_ParseOneChannel(benchmark::State& state) {
  testing::TempDir dir;
  testing::ScopedCurrentDir cwd(dir.Path());
  const std::string previousPath = ProgramPath();
  SetProgramPath(dir.File("quibrel"));  // the engine finds no channel or settings files here
  const std::string data = GenerateListing(dir.File("sample"));
  if (data.empty()) {
    state.SkipWithError("could not generate the sample listings");
    SetProgramPath(previousPath);
    return;
  }

  auto engine = std::make_unique<TQBLGrabber>();
  engine->FStripHTML = true;
  engine->FSplitActors = true;
  int64_t logLines = 0;
  engine->FOnLog = [&logLines](const std::string&, TLogLevel) { ++logLines; };
  auto channel = std::make_unique<TChannel>();
  channel->Number = kSampleChannel;
  channel->Name = kSampleChannelName;
  TChannel* chan = channel.get();
  engine->FUserChannels->Add(std::move(channel));
  engine->FUserChannels->First();

  TProgList progs;
  int64_t programmes = 0;
  for (auto _ : state) {
    engine->ParseListings(data, &progs, chan);
    programmes += progs.Count();
    state.PauseTiming();
    progs.Clear();
    state.ResumeTiming();
  }
  state.counters["programmes/s"] =
      benchmark::Counter(static_cast<double>(programmes), benchmark::Counter::kIsRate);
  state.counters["programmes/file"] =
      static_cast<double>(programmes) / static_cast<double>(state.iterations());
  state.counters["log lines/file"] =
      static_cast<double>(logLines) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));

  engine.reset();
  SetProgramPath(previousPath);
}
BENCHMARK(BM_ParseOneChannel)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quibrel
