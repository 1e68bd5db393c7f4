// TFileStream: a file opened for writing (created or emptied) or for reading.
//
// Writes are collected in a fixed 64 KiB buffer, so byte-by-byte text writes do not cost a system
// call each; the buffer is written out when full, by Flush and by the destructor, also while an
// exception unwinds, so the file always ends where the writing stopped. Memory does not grow with
// the file. Failures raise EFCreateError / EFOpenError (naming the file and the system's reason)
// and EWriteError / EReadError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quibrel {

enum class TFileMode { fmCreate, fmOpenRead };

class TFileStream {
 public:
  // fmCreate creates the file or empties an existing one; permissions are `mode` for a new file.
  TFileStream(const std::string& fileName, TFileMode fileMode, unsigned mode = 0644);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  void Write(const void* data, size_t size);
  void Write(std::string_view text) { Write(text.data(), text.size()); }
  void Flush();
  int64_t Size() const;  // the file's size on disk plus what is buffered
  std::string ReadAll();
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  int fd_ = -1;
  std::vector<char> buffer_;
  size_t used_ = 0;
};

}  // namespace quibrel
