/*
 * Collects written bytes in a buffer and passes them to a POSIX descriptor, or reads a whole file
 * into a string. Larger writes and flushes end in WriteOut, and Close flushes before it closes or
 * commits. A negative fd_ marks a closed stream, on which Size and ReadAll raise. In replace mode
 * the FileReplacement owns the descriptor and fd_ only borrows it, so the stream must not close it
 * itself.
 */
#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/posix_error.h"

namespace quibrel {

TFileStream::TFileStream(const std::string& fileName, TFileMode fileMode, unsigned mode)
    : fileName_(fileName), writing_(fileMode != TFileMode::fmOpenRead) {
  if (fileMode == TFileMode::fmReplace) {
    replacement_ = std::make_unique<FileReplacement>(fileName, mode, ModeRule::kKeepReplaced);
    fd_ = replacement_->Descriptor();
    buffer_.resize(kBufferSize);
  } else if (writing_) {
    fd_ =
        open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd_ < 0) throw EFCreateError(FileErrorMessage("Cannot create file", fileName, errno));
    buffer_.resize(kBufferSize);
  } else {
    fd_ = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw EFOpenError(FileErrorMessage("Cannot open file", fileName, errno));
  }
}

TFileStream::~TFileStream() {
  if (replacement_) {
    // Not closed: the replacement removes what was written, and the file stays as it was.
    fd_ = -1;
    return;
  }
  try {
    Close();
  } catch (...) {
    // Nothing may leave a destructor; Close has released the descriptor either way.
  }
}

void TFileStream::WriteOut(const char* data, size_t size) {
  while (size > 0) {
    // The system may take fewer bytes than offered, so the loop goes on with the rest.
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw EWriteError(FileErrorMessage("Cannot write to file", fileName_, errno));
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

void TFileStream::WriteBeyondBuffer(const void* data, size_t size) {
  if (size == 0) return;
  if (!writing_ || fd_ < 0) {
    throw EWriteError(FileErrorMessage("Cannot write to file", fileName_, EBADF));
  }
  const char* bytes = static_cast<const char*>(data);
  if (size < kBufferSize - used_) {
    std::memcpy(buffer_.data() + used_, bytes, size);
    used_ += size;
    return;
  }
  // What is buffered goes out first, or the bytes would reach the file out of order. A piece that
  // would fill the buffer exactly, such as 536 bytes after 65,000, also comes here.
  Flush();
  if (size >= kBufferSize) {
    WriteOut(bytes, size);
  } else {
    std::memcpy(buffer_.data(), bytes, size);
    used_ = size;
  }
}

void TFileStream::Flush() {
  if (used_ == 0) return;
  const size_t pending = used_;
  // Cleared before writing: after a failure part of the bytes may be in the file, and the
  // destructor's Close must not send them again.
  used_ = 0;
  WriteOut(buffer_.data(), pending);
}

void TFileStream::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  try {
    Flush();
  } catch (...) {
    fd_ = -1;
    if (replacement_) {
      replacement_.reset();  // closes the descriptor and removes what was written
    } else {
      ::close(fd);
    }
    throw;
  }
  // Marked closed before the steps that can fail, so a later Close does not touch a descriptor
  // number that may by then belong to another file.
  fd_ = -1;
  if (replacement_) {
    replacement_->Commit();
    replacement_.reset();
    return;
  }
  if (::close(fd) != 0 && writing_) {
    throw EWriteError(FileErrorMessage("Cannot write to file", fileName_, errno));
  }
}

int64_t TFileStream::Size() const {
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) {
    throw EReadError(FileErrorMessage("Cannot read file", fileName_, fd_ < 0 ? EBADF : errno));
  }
  return static_cast<int64_t>(info.st_size) + static_cast<int64_t>(used_);
}

std::string TFileStream::ReadAll() {
  if (writing_ || fd_ < 0) {
    throw EReadError(FileErrorMessage("Cannot read file", fileName_, EBADF));
  }
  // Read straight into the result, sized by the file's length and grown if it was longer.
  struct stat info {};
  size_t capacity = kBufferSize;
  // The extra byte leaves room for the read that finds the end: a 10-byte file gets 11, so the
  // string need not double.
  if (fstat(fd_, &info) == 0 && info.st_size > 0) capacity = static_cast<size_t>(info.st_size) + 1;
  std::string content(capacity, '\0');
  size_t used = 0;
  for (;;) {
    // A read into no room returns 0, which would pass for the end of the file.
    if (used == content.size()) content.resize(content.size() * 2);
    const ssize_t got = ::read(fd_, content.data() + used, content.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EReadError(FileErrorMessage("Cannot read file", fileName_, errno));
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  content.resize(used);
  return content;
}

}  // namespace quibrel
