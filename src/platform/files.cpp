#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/posix_error.h"
#include "platform/program_path.h"

namespace quibrel {

namespace {

// Owns a descriptor; Release hands it back for an explicit, checked close.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Creates a fresh temporary file beside path; O_EXCL makes sure it is ours and new, so it has
// exactly the requested permissions.
int CreateTemporaryBeside(const std::string& path, unsigned mode, std::string& tempPath) {
  static unsigned counter = 0;
  for (int attempt = 0;; ++attempt) {
    tempPath = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    const int fd =
        open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt >= 100) {
      throw EFCreateError(FileErrorMessage("Cannot create file", path, errno));
    }
  }
}

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// Makes the rename itself durable. Best effort: the data is already safe in the new file.
void SyncDirectoryOf(const std::string& path) {
  const std::string dir = ExtractFilePath(path);
  UniqueFd dirFd(open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.Get() >= 0) fsync(dirFd.Get());
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string ReadFileToString(const std::string& path) {
  TFileStream stream(path, TFileMode::fmOpenRead);
  return stream.ReadAll();
}

void WriteFileAtomic(const std::string& path, std::string_view data, unsigned mode) {
  std::string tempPath;
  UniqueFd fd(CreateTemporaryBeside(path, mode, tempPath));

  int error = WriteAll(fd.Get(), data);
  if (error == 0 && fsync(fd.Get()) != 0) error = errno;
  if (error == 0 && ::close(fd.Release()) != 0) error = errno;
  if (error == 0 && rename(tempPath.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(tempPath.c_str());
    throw EWriteError(FileErrorMessage("Cannot write file", path, error));
  }
  SyncDirectoryOf(path);
}

bool SetCurrentDir(const std::string& dir) {
  return !dir.empty() && chdir(dir.c_str()) == 0;
}

std::string GetCurrentDir() {
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) return "";
  std::string result(cwd);
  std::free(cwd);
  return result;
}

}  // namespace quibrel
