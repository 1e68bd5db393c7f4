// A whole grab: 100 channels of 14 days (about 50,000 programmes) from the loopback sample
// service, reached through the engine's proxy settings like the provider's host, with the
// default options and again with the output order "ACO", which adds the sort.
//
// One iteration is one Grab, the document written included. Reported beside the wall time:
// the time split into download (from a channel's status text to the end of its transfer),
// parse (from there to the end of the channel's step), sort and write, in milliseconds per
// grab; the programmes written; and the process's peak resident set (peak_rss_mib), which
// includes everything the benchmark process has held so far. The listing files are generated
// once by tools/generate_sample_data.py with a fixed seed.
//
// The engine runs here without the main window, so the log view's cost is not in these
// figures (the output's label says so); tools/bench-program.py times the real program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench_kit.h"
#include "common/sample_data.h"
#include "common/sample_service.h"
#include "common/temp_dir.h"
#include "engine/UQBL.h"
#include "platform/program_path.h"

namespace quibrel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kChannels = 100;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

testing::SampleService& Service() {
  static testing::SampleService* service = [] {
    auto* s = new testing::SampleService;
    const std::string options = "--seed 1 --days 14 --channels " + std::to_string(kChannels);
    if (testing::GenerateSampleData(s->Root(), options) < 0) std::abort();
    return s;
  }();
  return *service;
}

// The first kChannels records of the generated channels.dat ("number|name"), selected in order.
void SelectChannels(TQBLGrabber& g, const std::string& root) {
  std::ifstream in(root + "/xmltv/channels.dat", std::ios::binary);
  std::string line;
  while (g.FUserChannels->Count() < kChannels && std::getline(in, line)) {
    const size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    auto* chan = new TChannel;
    chan->Number = std::stoi(line.substr(0, bar));
    chan->Name = line.substr(bar + 1);
    chan->XmltvId = line.substr(0, bar) + ".sample";
    g.FUserChannels->Add(chan);
  }
}

// Where the time of one grab goes, taken from the engine's own reports.
struct Split {
  Clock::duration download{}, parse{}, sort{}, write{};
  Clock::time_point mark;
  enum { kIdle, kDownloading, kParsing, kSorting, kWriting } phase = kIdle;

  void Enter(decltype(phase) next) {
    const Clock::time_point now = Clock::now();
    switch (phase) {
      case kDownloading:
        download += now - mark;
        break;
      case kParsing:
        parse += now - mark;
        break;
      case kSorting:
        sort += now - mark;
        break;
      case kWriting:
        write += now - mark;
        break;
      case kIdle:
        break;
    }
    phase = next;
    mark = now;
  }
};

void BM_Grab(benchmark::State& state, const char* order) {
  testing::SampleService& service = Service();
  testing::TempDir dir;
  const testing::ScopedCurrentDir inDir(dir.Path());
  const std::string previousPath = ProgramPath();
  SetProgramPath(dir.File("quibrel"));
  int64_t programmes = 0;
  Split total;
  {
    TQBLGrabber g;
    g.FHTTP->ProxyParams.ProxyServer = "127.0.0.1";
    g.FHTTP->ProxyParams.ProxyPort = service.Port();
    g.FOutputFile = dir.File("listings.xml");
    g.FOutputOrder = order;
    SelectChannels(g, service.Root());

    Split split;
    bool written = false;
    g.FOnLog = [&](const std::string& text, TLogLevel) {
      if (text.ends_with(" - XML Written")) written = true;
    };
    g.FOnStatus = [&](const std::string& text) {
      if (text.starts_with("Getting listings for ")) split.Enter(Split::kDownloading);
      if (text == "Sorting Programs") split.Enter(Split::kSorting);
      if (text == "Writing XML") split.Enter(Split::kWriting);
      if (text == "Done") split.Enter(Split::kIdle);
    };
    // The end of a transfer ends the download; the padded amount text of the step's update
    // ends the parse.
    auto workEnd = g.FHTTP->OnWorkEnd;
    g.FHTTP->OnWorkEnd = [&, workEnd](TIdComponent* sender, TWorkMode mode) {
      if (split.phase == Split::kDownloading) split.Enter(Split::kParsing);
      workEnd(sender, mode);
    };
    g.FOnDLSpeed = [&](const std::string&, const std::string&, const std::string& amount) {
      if (split.phase == Split::kParsing && amount.ends_with("   ")) split.Enter(Split::kIdle);
    };
    g.FOnProgress = [&](TProgressKind kind, int32_t value, int32_t bar) {
      if (bar == 2 && kind == pkMax && split.phase == Split::kWriting) programmes = value;
    };

    for (auto _ : state) {
      written = false;
      split = Split{};
      g.Grab();
      if (!written) {
        state.SkipWithError("the grab did not write its document");
        break;
      }
      total.download += split.download;
      total.parse += split.parse;
      total.sort += split.sort;
      total.write += split.write;
    }
  }
  SetProgramPath(previousPath);
  const double n = static_cast<double>(state.iterations());
  state.counters["download_ms"] = Ms(total.download) / n;
  state.counters["parse_ms"] = Ms(total.parse) / n;
  state.counters["sort_ms"] = Ms(total.sort) / n;
  state.counters["write_ms"] = Ms(total.write) / n;
  state.counters["programmes"] = static_cast<double>(programmes);
  state.counters["peak_rss_mib"] = bench::PeakRssKiB() / 1024.0;
  state.SetLabel("engine only: the main window and its log view are left out");
}

BENCHMARK_CAPTURE(BM_Grab, default_order, "CAO")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grab, order_ACO, "ACO")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quibrel
