#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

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

// When this process began, as near as its own start-up can tell: a temporary file last written
// before then cannot be one that this process is still writing.
const timespec kProcessStart = [] {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// What stands between a replaced file's name and the rest of its temporary file's name:
// "<name>.tmp-<pid>-<n>".
constexpr std::string_view kTemporaryInfix = ".tmp-";

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process number in a temporary file name of our own naming for `base`,
// "<base>.tmp-<pid>-<n>"; 0 for any other name.
pid_t TemporaryOwner(std::string_view name, std::string_view base) {
  if (name.substr(0, base.size()) != base) return 0;
  name.remove_prefix(base.size());
  if (name.substr(0, kTemporaryInfix.size()) != kTemporaryInfix) return 0;
  name.remove_prefix(kTemporaryInfix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos) return 0;
  const std::string_view pid = name.substr(0, dash);
  if (!AllDigits(pid) || !AllDigits(name.substr(dash + 1))) return 0;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

// A save killed between writing and renaming leaves its temporary file behind. Such a file is
// removed once it is older than this process and its process no longer runs (the process
// number may since have come back as ours); a running process's temporary file is its own.
void RemoveStaleTemporaries(const std::string& target) {
  const std::string dir = ExtractFilePath(target);
  const std::string base = ExtractFileName(target);
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.empty() ? "." : dir.c_str()),
                                                    closedir);
  if (!listing) return;
  while (const dirent* entry = readdir(listing.get())) {
    const pid_t owner = TemporaryOwner(entry->d_name, base);
    if (owner <= 0) continue;
    const std::string path = dir + entry->d_name;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (!Before(info.st_mtim, kProcessStart)) continue;
    if (owner != getpid() && !(kill(owner, 0) != 0 && errno == ESRCH)) continue;
    unlink(path.c_str());
  }
}

// Creates a fresh temporary file beside target; O_EXCL makes sure it is ours and new, so it has
// exactly the requested permissions. Failures name `path`, the file the caller asked for.
int CreateTemporaryBeside(const std::string& target, const std::string& path, unsigned mode,
                          std::string& tempPath) {
  static unsigned counter = 0;
  for (int attempt = 0;; ++attempt) {
    tempPath = target + std::string(kTemporaryInfix) + std::to_string(getpid()) + "-" +
               std::to_string(counter++);
    const int fd =
        open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt >= 100) {
      const int error = errno;
      tempPath.clear();
      throw EFCreateError(FileErrorMessage("Cannot create file", path, error));
    }
  }
}

// The owner and group of `model` for the new file, where the process may set them: only root
// may give a file away, and anyone may pass it to a group of their own; a process that may do
// neither keeps its own. The owner goes first, as a change of owner may clear the set-id bits.
void TakeOwnerAndGroupOf(int fd, const struct stat& model) {
  struct stat own {};
  if (fstat(fd, &own) == 0 && (own.st_uid != model.st_uid || own.st_gid != model.st_gid)) {
    if (fchown(fd, model.st_uid, model.st_gid) != 0) {
      static_cast<void>(fchown(fd, static_cast<uid_t>(-1), model.st_gid));
    }
  }
}

// The new file stands in for the old one: its owner and group, and under kKeepReplaced its
// permission bits (set after the owner, which may have cleared the set-id bits).
void TakeOverFrom(int fd, const struct stat& replaced, ModeRule rule) {
  TakeOwnerAndGroupOf(fd, replaced);
  if (rule == ModeRule::kKeepReplaced) {
    static_cast<void>(fchmod(fd, replaced.st_mode & 07777));
  }
}

// A file made where none was belongs to whoever owns the directory it is made in, so that a run
// as root in a user's directory does not leave the user a file they cannot read or replace. Its
// permission bits stay those it was created with.
void TakeOverFromDirectoryOf(int fd, const std::string& target) {
  const std::string dir = ExtractFilePath(target);
  struct stat info {};
  if (stat(dir.empty() ? "." : dir.c_str(), &info) == 0) TakeOwnerAndGroupOf(fd, info);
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

bool NothingAt(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string ReadFileToString(const std::string& path) {
  TFileStream stream(path, TFileMode::fmOpenRead);
  return stream.ReadAll();
}

FileReplacement::FileReplacement(const std::string& path, unsigned mode, ModeRule rule)
    : path_(path), target_(path) {
  struct stat replaced {};
  const bool exists = stat(path.c_str(), &replaced) == 0;
  if (exists && S_ISREG(replaced.st_mode)) {
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (char* resolved = realpath(path.c_str(), nullptr)) {
        target_ = resolved;
        std::free(resolved);
      }
    }
  } else if (exists && !S_ISDIR(replaced.st_mode)) {
    fd_ = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) throw EFCreateError(FileErrorMessage("Cannot create file", path, errno));
    return;
  }
  RemoveStaleTemporaries(target_);
  fd_ = CreateTemporaryBeside(target_, path_, mode, temp_);
  if (!exists) {
    TakeOverFromDirectoryOf(fd_, target_);
  } else if (S_ISREG(replaced.st_mode)) {
    TakeOverFrom(fd_, replaced, rule);
  }
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) unlink(temp_.c_str());
}

void FileReplacement::Commit() {
  if (fd_ < 0) throw EWriteError(FileErrorMessage("Cannot write file", path_, EBADF));
  UniqueFd fd(fd_);
  fd_ = -1;
  int error = 0;
  // A device or FIFO written in place has nothing to make durable and nothing to rename.
  if (!temp_.empty() && fsync(fd.Get()) != 0) error = errno;
  if (::close(fd.Release()) != 0 && error == 0) error = errno;
  if (!temp_.empty() && error == 0 && rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) throw EWriteError(FileErrorMessage("Cannot write file", path_, error));
  if (temp_.empty()) return;
  temp_.clear();
  SyncDirectoryOf(target_);
}

void WriteFileAtomic(const std::string& path, std::string_view data, unsigned mode, ModeRule rule) {
  FileReplacement replacement(path, mode, rule);
  const int error = WriteAll(replacement.Descriptor(), data);
  if (error != 0) throw EWriteError(FileErrorMessage("Cannot write file", path, error));
  replacement.Commit();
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
