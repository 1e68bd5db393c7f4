#include "platform/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace quibrel {

namespace {

std::string& StoredProgramPath() {
  static std::string path;
  return path;
}

// `path` taken from the current directory, without the "./" in front of it; "" when the
// current directory cannot be told.
std::string Absolute(std::string path) {
  if (!path.empty() && path.front() == '/') return path;
  while (path.rfind("./", 0) == 0) path.erase(0, 2);
  const std::string cwd = GetCurrentDir();
  if (cwd.empty()) return "";
  return cwd.back() == '/' ? cwd + path : cwd + "/" + path;
}

// True when path names the running program's own file (through links, if need be).
bool IsThisProgram(const std::string& path) {
  struct stat candidate {};
  struct stat running {};
  return stat(path.c_str(), &candidate) == 0 && stat("/proc/self/exe", &running) == 0 &&
         candidate.st_dev == running.st_dev && candidate.st_ino == running.st_ino;
}

// The first entry of that name in the directories of PATH, as execvp looks (an empty entry is
// the current directory), when it is this program; "" otherwise: a program started some other
// way under a bare name is not whatever PATH offers first.
std::string FoundOnPath(const std::string& name) {
  const char* variable = std::getenv("PATH");
  const std::string path = variable != nullptr ? variable : "/bin:/usr/bin";
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    const std::string candidate = dir.empty() ? name : dir + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return IsThisProgram(candidate) ? Absolute(candidate) : "";
    }
    start = end + 1;
  }
  return "";
}

}  // namespace

std::string StartedProgramPath(const std::string& argv0) {
  std::string path;
  if (argv0.find('/') != std::string::npos) {
    path = Absolute(argv0);
  } else if (!argv0.empty()) {
    path = FoundOnPath(argv0);
  }
  return path.empty() ? RunningProgramFullPath() : path;
}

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
