// Sequential GETs of a 200 KB listing file from the loopback sample service through one TIdHTTP,
// the way a grab fetches its channels. One iteration is one request. tools/bench-download.sh runs
// this beside the curl command line on the same file; the client should add no more than 1 ms
// per request to what curl itself takes.
#include <benchmark/benchmark.h>

#include <string>

#include "common/sample_service.h"
#include "platform/http_client.h"

namespace quibrel {
namespace {

constexpr size_t kFileSize = 200 * 1024;

std::string ListingBytes() {
  std::string text(kFileSize, '\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>("0123456789~|\n"[i % 13]);
  return text;
}

void BM_SequentialGet200KB(benchmark::State& state) {
  testing::SampleService service;
  service.WriteFile("xmltv/1.dat", ListingBytes());
  TIdHTTP http;
  http.Request.CacheControl = "no-cache";
  http.Request.UserAgent = "Quibrel bench";
  const std::string url = service.Url("/xmltv/1.dat");
  http.Get(url);  // the connection is made outside the measurement, as in a grab's later files
  for (auto _ : state) {
    std::string body = http.Get(url);
    if (body.size() != kFileSize) state.SkipWithError("short body");
    benchmark::DoNotOptimize(body);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_SequentialGet200KB)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quibrel
