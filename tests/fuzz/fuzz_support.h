// Shared pieces of the fuzz targets: a scratch program directory, the check that stops a run on a
// broken promise, the test of which exceptions a parser may raise, and a reader of option bits
// and counted texts from the front of an input.
//
// Each target runs in one process, one input at a time. The scratch directory is made once per
// process (on tmpfs when there is one, since the engine fsyncs what it writes) and removed when
// the process ends. FUZZ_CHECK prints what failed and aborts, which libFuzzer reports as a
// finding with the input that caused it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/exceptions.h"

namespace quibrel::fuzz {

#define FUZZ_CHECK(condition, what)                                                     \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, \
                   #condition, std::string(what).c_str());                              \
      std::abort();                                                                     \
    }                                                                                   \
  } while (false)

// A directory of this process's own, made on first use; "dir/name" for a file in it.
const std::string& ScratchDir();
std::string ScratchFile(const std::string& name);
void WriteWholeFile(const std::string& path, const std::string& content);
std::string ReadWholeFile(const std::string& path);

// The two failures a text parser is allowed to report for malformed input: the search error of a
// separator that is missing, and a conversion error.
inline bool IsAllowedParseError(const Exception& error) {
  return error.Message() == "Cannot start string search from 0" ||
         dynamic_cast<const EConvertError*>(&error) != nullptr;
}

// Takes option bits, small choices and counted texts from the front of an input, leaving the
// rest as the text.
class InputSplitter {
 public:
  InputSplitter(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() {
    if (pos_ >= size_) return 0;
    return data_[pos_++];
  }
  bool AtEnd() const { return pos_ >= size_; }
  // A text given by its length (lengthBytes bytes, little-endian) and then its bytes; shorter
  // when the input ends first.
  std::string Counted(int lengthBytes) {
    size_t length = 0;
    for (int i = 0; i < lengthBytes; ++i) length |= static_cast<size_t>(Byte()) << (8 * i);
    length = std::min(length, size_ - pos_);
    std::string text(reinterpret_cast<const char*>(data_) + pos_, length);
    pos_ += length;
    return text;
  }
  std::string Rest() const {
    return std::string(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace quibrel::fuzz
