// Odd files: what may stand at the place of one of the program's small files and is no file of
// sane size to read. A FIFO, whose opening for reading waits for a writer; a symbolic link to
// /dev/zero, which reads without end; a regular file one byte over the readers' cap (sparse, so
// it takes no disk space). The readers must refuse each at once and leave it as it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quibrel::testing {

enum class OddFile : uint8_t { kFifo, kLinkToDevZero, kOverTheCap };

inline constexpr OddFile kOddFiles[] = {OddFile::kFifo, OddFile::kLinkToDevZero,
                                        OddFile::kOverTheCap};

// "FIFO", "link to /dev/zero", "over 16 MiB": for the traces of a test's cases.
const char* NameOf(OddFile kind);
// The reason a reader gives when it refuses one, after the file's name.
const char* RefusalOf(OddFile kind);

// Puts an odd file at `path`, where nothing is; the oversized file begins with `content`.
::testing::AssertionResult MakeOddFile(const std::string& path, OddFile kind,
                                       const std::string& content = "");
// Whether the odd file at `path` is still exactly as MakeOddFile made it.
::testing::AssertionResult OddFileKept(const std::string& path, OddFile kind,
                                       const std::string& content = "");

}  // namespace quibrel::testing
