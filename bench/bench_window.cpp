// The main window through four grabs of 100 channels of 14 days in one run, as a user would
// click "Grab Listings" four times: the real window, shown on the offscreen platform, with the
// real engine reaching the loopback sample service through its proxy settings.
//
// Reported: the time of the four grabs, the window's resident set growth per grab (rss_growth_mib,
// from before the first grab to after the last, divided by four; the log view keeps every line
// of the run, so this is mostly what the view holds per grab), the log's lines per grab, and
// the process's peak resident set.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_kit.h"
#include "common/sample_data.h"
#include "common/sample_service.h"
#include "common/temp_dir.h"
#include "frontend/UMain.h"
#include "frontend/qt_platform.h"
#include "platform/program_path.h"

namespace quibrel {
namespace {

constexpr int kChannels = 100;
constexpr int kGrabs = 4;

// The resident set now, in MiB.
double RssMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

void BM_FourGrabsInTheWindow(benchmark::State& state) {
  SelectQtPlatform();
  int argc = 1;
  char name[] = "bench_window";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);

  testing::SampleService service;
  const std::string options = "--seed 1 --days 14 --channels " + std::to_string(kChannels);
  if (testing::GenerateSampleData(service.Root(), options) < 0) {
    state.SkipWithError("the sample data could not be generated");
    return;
  }
  testing::TempDir dir;
  testing::PrepareGrab(service, dir, kChannels);
  const std::string previousPath = ProgramPath();
  SetProgramPath(dir.File("quibrel"));

  double growth = 0;
  double lines = 0;
  for (auto _ : state) {
    TFmain window;
    Fmain = &window;
    window.show();
    QApplication::processEvents();
    const double before = RssMiB();
    for (int i = 0; i < kGrabs; ++i) window.BGrabClick();
    QApplication::processEvents();
    growth = (RssMiB() - before) / kGrabs;
    std::string text;
    window.GetLog(text);
    lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    lines /= kGrabs;
    Fmain = nullptr;
  }
  SetProgramPath(previousPath);
  state.counters["rss_growth_mib"] = growth;
  state.counters["log_lines"] = lines;
  state.counters["peak_rss_mib"] = bench::PeakRssKiB() / 1024.0;
}

BENCHMARK(BM_FourGrabsInTheWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quibrel
