// What several benchmarks share: the process's peak resident set. (The sample listings and the
// program directory that grabs them are the tests' own, in tests/common/sample_data.h.)
//
// Header-only plain functions without state.
#pragma once

#include <sys/resource.h>

namespace quibrel::bench {

// The peak resident set of this process so far, in KiB (Linux counts ru_maxrss in KiB).
inline double PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);
}

}  // namespace quibrel::bench
