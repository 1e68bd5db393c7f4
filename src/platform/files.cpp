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
#include <map>
#include <memory>
#include <new>
#include <utility>

#include "platform/exceptions.h"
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

// When this process began, on the clock the kernel stamps files with: the coarse clock, which
// lags the precise one by up to a tick. A file written after this process began never looks
// older than it; one written in the same tick just before looks no older either, and a later
// save removes it.
const timespec kProcessStart = [] {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}();

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The temporary files this process is writing now, by the name each was made with and the file
// it is (device and inode), so that a sweep never takes one of them for a leftover of an earlier
// process with the same number. The process saves its files on one thread.
using FileId = std::pair<dev_t, ino_t>;

std::map<std::string, FileId>& TemporariesBeingWritten() {
  static std::map<std::string, FileId> files;
  return files;
}

bool BeingWritten(const struct stat& info) {
  const auto& files = TemporariesBeingWritten();
  return std::any_of(files.begin(), files.end(), [&info](const auto& file) {
    return file.second == FileId{info.st_dev, info.st_ino};
  });
}

// The temporary file is renamed or removed: this process writes it no longer.
void ForgetTemporary(const std::string& tempPath) {
  TemporariesBeingWritten().erase(tempPath);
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

// A save killed between writing and renaming leaves its temporary file behind; the next save of
// the same file removes it. Whose file it is decides, never a race of clocks:
// - one named with this process's number is a leftover of an earlier process that had the
//   number, unless this process is writing it now;
// - one of a process that runs is that process's own;
// - one whose process is gone is a leftover once it was last written before this process began;
//   one written since may be a writer's that this process cannot see running (in another process
//   name space, or on another machine sharing the directory), and a later save removes it.
bool GoneAndOlderThanThisProcess(pid_t owner, const struct stat& info) {
  return kill(owner, 0) != 0 && errno == ESRCH && Before(info.st_mtim, kProcessStart);
}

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
    const bool leftover =
        owner == getpid() ? !BeingWritten(info) : GoneAndOlderThanThisProcess(owner, info);
    if (leftover) unlink(path.c_str());
  }
}

// Creates a fresh temporary file beside target; O_EXCL makes sure it is ours and new, so it has
// exactly the requested permissions. It counts as being written until ForgetTemporary. Failures
// name `path`, the file the caller asked for.
int CreateTemporaryBeside(const std::string& target, const std::string& path, unsigned mode,
                          std::string& tempPath) {
  static unsigned counter = 0;
  for (int attempt = 0;; ++attempt) {
    tempPath = target + std::string(kTemporaryInfix) + std::to_string(getpid()) + "-" +
               std::to_string(counter++);
    const int fd =
        open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) {
      struct stat info {};
      if (fstat(fd, &info) == 0) TemporariesBeingWritten()[tempPath] = {info.st_dev, info.st_ino};
      return fd;
    }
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

constexpr const char* kCannotRead = "Cannot read file";

std::string TooLargeMessage(const std::string& path) {
  return FileErrorMessage(
      kCannotRead, path,
      "The file is larger than " + std::to_string(kMaxReadFileSize / (int64_t{1} << 20)) + " MiB");
}

// The content of a regular file whose size was `expected` when it was opened. It may have grown
// since (or, like the files of /proc, tell no size at all), so the reading stops at the cap
// whatever the size said.
std::string ReadUpToTheCap(int fd, const std::string& path, size_t expected) {
  constexpr size_t kCap = kMaxReadFileSize;
  std::string content(expected > 0 ? expected + 1 : size_t{64} * 1024, '\0');
  size_t used = 0;
  for (;;) {
    if (used == content.size()) {
      if (used > kCap) throw EReadError(TooLargeMessage(path));
      content.resize(std::min(content.size() * 2, kCap + 1));
    }
    const ssize_t got = ::read(fd, content.data() + used, content.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EReadError(FileErrorMessage(kCannotRead, path, errno));
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  if (used > kCap) throw EReadError(TooLargeMessage(path));
  content.resize(used);
  return content;
}

// Opens a device or a FIFO for writing in place. The open does not wait: a FIFO that nobody
// reads fails at once (ENXIO) instead of holding a cron run up for ever, and a terminal never
// becomes the controlling one. The writes then block as usual, so a slow reader gets all.
int OpenInPlace(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw EFCreateError(FileErrorMessage("Cannot create file", path, errno));
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    throw EFCreateError(FileErrorMessage("Cannot create file", path, error));
  }
  return fd;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool NothingAt(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string ReadFileToString(const std::string& path) {
  // Without O_NONBLOCK the opening of a FIFO waits for a writer, possibly for ever; a regular
  // file reads the same either way. O_NOCTTY: a terminal named here never becomes the
  // process's controlling terminal.
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) throw EFOpenError(FileErrorMessage("Cannot open file", path, errno));
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) throw EReadError(FileErrorMessage(kCannotRead, path, errno));
  if (S_ISDIR(info.st_mode)) throw EReadError(FileErrorMessage(kCannotRead, path, EISDIR));
  if (!S_ISREG(info.st_mode)) {
    throw EReadError(FileErrorMessage(kCannotRead, path, "It is not a regular file"));
  }
  if (info.st_size > kMaxReadFileSize) throw EReadError(TooLargeMessage(path));
  try {
    return ReadUpToTheCap(fd.Get(), path, static_cast<size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    throw EReadError(FileErrorMessage(kCannotRead, path, ENOMEM));
  }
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
    fd_ = OpenInPlace(path);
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
  ForgetTemporary(temp_);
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
  ForgetTemporary(temp_);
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
