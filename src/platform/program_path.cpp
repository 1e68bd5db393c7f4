#include "platform/program_path.h"

#include <unistd.h>

#include <utility>
#include <vector>

namespace quibrel {

namespace {

std::string& StoredProgramPath() {
  static std::string path;
  return path;
}

}  // namespace

void SetProgramPath(std::string path) {
  StoredProgramPath() = std::move(path);
}

const std::string& ProgramPath() {
  return StoredProgramPath();
}

std::string ProgramDirectory() {
  return ExtractFilePath(ProgramPath());
}

std::string RunningProgramFullPath() {
  // The link's length is not known in advance; grow the buffer until the target fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return "";
    if (static_cast<size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string ExtractFilePath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace quibrel
