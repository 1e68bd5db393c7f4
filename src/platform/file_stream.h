// TFileStream: a file opened for writing (created or emptied, or replaced whole) or for reading.
//
// The stream owns its file descriptor and closes it when destroyed. Writes are collected in a
// fixed 64 KiB buffer, so byte-by-byte text writes do not cost a system call each; the buffer is
// written out when full, by Flush, by Close and by the destructor, also while an exception
// unwinds, so the file always ends where the writing stopped. Memory does not grow with the
// file. Failures raise EFCreateError / EFOpenError (naming the file and the system's reason) and
// EWriteError / EReadError. The destructor raises nothing: a caller that must know whether the
// last bytes reached the file calls Close first. A stream opened with fmReplace writes into a
// FileReplacement (platform/files.h): the file itself changes only when Close succeeds, and a
// stream released without a successful Close leaves it exactly as it was. Not shared between
// threads.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quibrel {

class FileReplacement;

enum class TFileMode { fmCreate, fmOpenRead, fmReplace };

class TFileStream {
 public:
  static constexpr size_t kBufferSize = size_t{64} * 1024;

  // fmCreate creates the file or empties an existing one; permissions are `mode` (less the
  // umask) for a new file. fmReplace keeps an existing file's owner and permissions and gives a
  // new one `mode` (less the umask).
  TFileStream(const std::string& fileName, TFileMode fileMode, unsigned mode = 0644);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  void Write(const void* data, size_t size) {
    // A piece that fits the buffer is copied here, in line: writers hand over many small pieces
    // (a tag's name, an indent), and this is nearly all of them.
    if (size > 0 && size < kBufferSize - used_ && writing_ && fd_ >= 0) {
      std::memcpy(buffer_.data() + used_, data, size);
      used_ += size;
      return;
    }
    WriteBeyondBuffer(data, size);
  }
  void Write(std::string_view text) { Write(text.data(), text.size()); }
  // Hands the buffered bytes to the system. On failure the buffered bytes are dropped, so a
  // failure is reported once.
  void Flush();
  // Flushes and closes the file; later writes fail. Closing twice does nothing. Under
  // fmReplace this is what puts the new file in place.
  void Close();
  int64_t Size() const;  // the file's size on disk plus what is buffered
  // Everything from the current position to the end of the file.
  std::string ReadAll();
  const std::string& FileName() const { return fileName_; }

 private:
  // Write for the pieces that do not fit what is left of the buffer, and for a stream that is not
  // open for writing (which raises).
  void WriteBeyondBuffer(const void* data, size_t size);
  void WriteOut(const char* data, size_t size);

  std::string fileName_;
  std::unique_ptr<FileReplacement> replacement_;  // fmReplace only; owns the descriptor
  int fd_ = -1;
  bool writing_ = false;
  std::vector<char> buffer_;
  size_t used_ = 0;
};

}  // namespace quibrel
