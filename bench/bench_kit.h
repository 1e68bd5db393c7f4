// What several benchmarks share: the process's peak resident set, and the seeded sample
// listings that tools/generate_sample_data.py writes.
//
// Header-only plain functions without state. The generator runs as a child process through the
// shell and writes below the root it is given, which the caller owns.
#pragma once

#include <sys/resource.h>

#include <cstdlib>
#include <string>

namespace quibrel::bench {

// The peak resident set of this process so far, in KiB (Linux counts ru_maxrss in KiB).
inline double PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);
}

// Writes the sample listings below root with the generator's options ("--seed 1 --channels 1");
// false when the generator failed.
inline bool GenerateSampleData(const std::string& root, const std::string& options) {
  const std::string command = std::string("python3 '") + QUIBREL_SOURCE_DIR +
                              "/tools/generate_sample_data.py' --root '" + root + "' " + options +
                              " > /dev/null";
  return std::system(command.c_str()) == 0;
}

}  // namespace quibrel::bench
