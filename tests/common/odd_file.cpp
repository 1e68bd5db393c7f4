#include "common/odd_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"

namespace quibrel::testing {
namespace {

constexpr off_t kOverTheCap = kMaxReadFileSize + 1;

}  // namespace

const char* NameOf(OddFile kind) {
  switch (kind) {
    case OddFile::kFifo:
      return "FIFO";
    case OddFile::kLinkToDevZero:
      return "link to /dev/zero";
    case OddFile::kOverTheCap:
      return "over 16 MiB";
  }
  return "?";
}

const char* RefusalOf(OddFile kind) {
  return kind == OddFile::kOverTheCap ? "The file is larger than 16 MiB"
                                      : "It is not a regular file";
}

::testing::AssertionResult MakeOddFile(const std::string& path, OddFile kind,
                                       const std::string& content) {
  std::error_code error;
  switch (kind) {
    case OddFile::kFifo:
      if (mkfifo(path.c_str(), 0600) != 0) return ::testing::AssertionFailure() << "mkfifo failed";
      break;
    case OddFile::kLinkToDevZero:
      std::filesystem::create_symlink("/dev/zero", path, error);
      if (error) return ::testing::AssertionFailure() << error.message();
      break;
    case OddFile::kOverTheCap:
      std::ofstream(path, std::ios::binary) << content;
      if (truncate(path.c_str(), kOverTheCap) != 0) {
        return ::testing::AssertionFailure() << "truncate failed";
      }
      break;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult OddFileKept(const std::string& path, OddFile kind,
                                       const std::string& content) {
  std::error_code error;
  switch (kind) {
    case OddFile::kFifo:
      if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::fifo) {
        return ::testing::AssertionFailure() << path << " is no longer a FIFO";
      }
      break;
    case OddFile::kLinkToDevZero:
      if (std::filesystem::read_symlink(path, error) != "/dev/zero") {
        return ::testing::AssertionFailure() << path << " no longer links to /dev/zero";
      }
      break;
    case OddFile::kOverTheCap: {
      if (std::filesystem::file_size(path, error) != static_cast<uintmax_t>(kOverTheCap)) {
        return ::testing::AssertionFailure() << path << " changed its size";
      }
      std::ifstream in(path, std::ios::binary);
      std::string head(content.size(), '\0');
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      if (head != content) return ::testing::AssertionFailure() << path << " begins otherwise";
      break;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quibrel::testing
