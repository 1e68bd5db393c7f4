// File operations of the run-time library that the system uses.
//
// Plain functions without state of their own (SetCurrentDir changes the process's current
// directory, which every relative path then resolves against). Failures raise the file
// exceptions of exceptions.h, whose messages name the file and the system's reason.
//
// Every file the system writes (the settings file, the channel files, the start scripts, the
// update server list, the log and the XMLTV document) goes through FileReplacement, which applies
// one rule to a regular file (a device or a FIFO is written in place and keeps what it has):
// - a replaced file keeps its owner and group, and its permission bits unless the caller fixes
//   them (ModeRule::kAlways: the settings file, which holds the proxy password, is always
//   owner-only);
// - a new file takes the owner and group of the directory it is made in, and the caller's mode
//   less the umask, so that a run as root in a user's directory leaves files the user owns;
// - owner and group are set only where the process may set them: root may give a file to anyone,
//   any process may pass it to a group it belongs to, and otherwise it keeps the process's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quibrel {

// True for an existing file that is not a directory.
bool FileExists(const std::string& path);
// True for an existing regular file, or a symbolic link to one.
bool IsRegularFile(const std::string& path);
// True when nothing is at path (a symbolic link that names nothing counts as nothing). Anything
// else, also what the process may not look at, is something.
bool NothingAt(const std::string& path);
// The most that ReadFileToString reads: far more than any settings, channel or server file
// holds, so that a file beyond it is no such file.
inline constexpr int64_t kMaxReadFileSize = int64_t{16} << 20;
// The whole content of a regular file (a symbolic link to one is followed), at most
// kMaxReadFileSize bytes. The file is opened without blocking, so that a FIFO never holds the
// caller up, and read only when it is a regular file: a FIFO, a device (such as /dev/zero) or
// a directory raises EReadError, as a larger file and a shortage of memory do. EFOpenError
// when the file cannot be opened. The messages name the file and the reason.
std::string ReadFileToString(const std::string& path);
// How a rewritten file's permission bits are chosen: those of the file it replaces (the given
// mode, less the umask, only for a file that did not exist), or always the given mode (less the
// umask), whatever the replaced file had.
enum class ModeRule : uint8_t { kKeepReplaced, kAlways };

// FileReplacement: the one way the system rewrites a file, so that the file is only ever
// replaced whole. The new content goes into a temporary file of our own naming,
// "<name>.tmp-<pid>-<n>", created new (O_EXCL) in the replaced file's own directory, so two
// processes never share one and the rename stays within one file system. It takes the replaced
// file's owner and group (for a new file, its directory's) where the process may set them, and
// its permissions by the rule.
// Commit makes the data durable (fsync) and renames the temporary file over the file; until
// then the file is untouched, and a replacement released without Commit removes its temporary
// file. A symbolic link to a regular file is followed: the file it names is replaced and the
// link stays. Something that is not a regular file or a directory (a device such as /dev/stdout,
// a FIFO) cannot be replaced by a file: it is opened and written in place, and a FIFO that
// nobody reads fails at once (EFCreateError) rather than waiting for a reader.
// Before its own temporary file is made, a replacement removes the temporary files of the same
// naming that a process killed between writing and renaming left: those of this process's number
// that it is not writing, and those older than this process whose process no longer runs.
// Failures raise EFCreateError (the temporary file cannot be created) or EWriteError, naming the
// path. Owned by one caller on one thread.
class FileReplacement {
 public:
  FileReplacement(const std::string& path, unsigned mode, ModeRule rule);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Where the new content is written.
  int Descriptor() const { return fd_; }
  // Flushes the data to the disk and puts it in place; the descriptor is closed either way.
  void Commit();

 private:
  std::string path_;    // as the caller named it, for messages
  std::string target_;  // the file replaced: path_, or the file a symbolic link names
  std::string temp_;    // empty when written in place
  int fd_ = -1;
};

// WriteFileAtomic: the whole of data through one FileReplacement. Every file that the system
// rewrites goes through here or through a FileReplacement of its own.
void WriteFileAtomic(const std::string& path, std::string_view data, unsigned mode = 0644,
                     ModeRule rule = ModeRule::kKeepReplaced);
// Makes dir the current directory (chdir); false on failure.
bool SetCurrentDir(const std::string& dir);
// The current directory without a trailing "/" (except for the root), or "" when the system
// cannot tell it.
std::string GetCurrentDir();

}  // namespace quibrel
