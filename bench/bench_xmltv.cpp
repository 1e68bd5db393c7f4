// Writing a large XMLTV document: 100,000 fully dressed programmes through TXMLTV.
//
// Reported: the time per document, the document's bytes per second, and the process's peak
// resident set after the run (peak_rss_kib). The writer keeps nothing of the document, so the
// peak after a run of 100,000 programmes should equal the one after 10,000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_kit.h"
#include "xmltv/UXMLTV.h"

namespace {

using quibrel::TXMLTV;

// 300 bytes of description, with the odd character that needs escaping.
std::string Description() {
  std::string text =
      "Detectives Holmes & Watson investigate a \"locked room\" mystery at the <Grand> Hotel, "
      "where a guest vanished overnight. ";
  while (text.size() < 300) text += "The staff say nothing, the clocks all stopped at nine. ";
  text.resize(300);
  return text;
}

void WriteProgrammes(TXMLTV& w, int64_t count, const std::string& desc) {
  w.AddTV("20050305", "http://listings.example/", "Example listings", "quibrel",
          "http://quibrel.example/");
  w.AddChannel("bbc1.example");
  w.AddDisplayName("BBC One");
  for (int64_t i = 0; i < count; ++i) {
    w.AddProgramme("20050305060000 +0000", "20050305063000 +0000", "bbc1.example");
    w.AddTitle("The Adventures of Sherlock Holmes");
    w.AddSubTitle("The Speckled Band");
    w.AddDesc(desc);
    w.AddActor("Jeremy Brett");
    w.AddActor("David Burke");
    w.AddActor("Rosalie Williams");
    w.AddActor("Jeremy Kemp");
    w.AddDate("1984");
    w.AddCategory("Drama");
    w.AddLength(50, "minutes");
    w.AddEpisodeNum("xmltv_ns", "0.5.");
    w.AddColour("yes");
    w.AddAspect("4:3");
    w.AddPreviouslyShown();
    w.AddSubtitles("teletext");
    w.AddRating("BBFC", "PG");
    w.AddStarRating("4/5");
  }
}

void BM_WriteProgrammes(benchmark::State& state) {
  char pattern[] = "/tmp/quibrel-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const std::string dir = pattern;
  const std::string file = dir + "/tv.xml";
  const std::string desc = Description();
  int64_t documentBytes = 0;
  for (auto _ : state) {
    {
      TXMLTV writer(file);
      WriteProgrammes(writer, state.range(0), desc);
      writer.Finish();
    }
    state.PauseTiming();
    documentBytes = static_cast<int64_t>(std::filesystem::file_size(file));
    state.ResumeTiming();
  }
  state.SetBytesProcessed(documentBytes * static_cast<int64_t>(state.iterations()));
  state.counters["document_mib"] = static_cast<double>(documentBytes) / (1024.0 * 1024.0);
  state.counters["peak_rss_kib"] = quibrel::bench::PeakRssKiB();
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_WriteProgrammes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
