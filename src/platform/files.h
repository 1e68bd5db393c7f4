// File operations of the run-time library that the system uses.
#pragma once

#include <string>
#include <string_view>

namespace quibrel {

bool FileExists(const std::string& path);
// The whole content; EFOpenError when the file cannot be opened, EReadError on a read failure.
std::string ReadFileToString(const std::string& path);
// Replaces path atomically: a temporary file in the same directory (created with `mode`),
// write, flush, fsync, rename over path. On any failure the temporary file is removed, the old
// file stays whole, and EFCreateError or EWriteError is raised naming path.
void WriteFileAtomic(const std::string& path, std::string_view data, unsigned mode = 0644);
// chdir; false on failure.
bool SetCurrentDir(const std::string& dir);
std::string GetCurrentDir();

}  // namespace quibrel
