// The seeded sample listings that tools/generate_sample_data.py writes, and a program directory
// that grabs them through the loopback sample service.
//
// Plain functions without state, shared by the tests and the benchmarks (so no GoogleTest here).
// The generator runs as a child process through the shell and writes below the root it is given,
// which the caller owns; the program directory is the caller's TempDir.
#pragma once

#include <string>

#include "common/sample_service.h"
#include "common/temp_dir.h"

namespace quibrel::testing {

// Writes the sample listings below root with the generator's options ("--seed 1 --channels 1",
// shell words) and answers how many programmes they hold, as the generator counts them; -1 when
// the generator failed.
int GenerateSampleData(const std::string& root, const std::string& options);

// Makes `dir` a program directory that grabs the first `channels` records of the service's
// channels.dat ("number|name"), in order, through the service as its proxy: channels.txt,
// userchannels.txt and a QUIBREL.ini holding only the proxy.
void PrepareGrab(const SampleService& service, const TempDir& dir, int channels);

}  // namespace quibrel::testing
