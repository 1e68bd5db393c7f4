// File operations of the run-time library that the system uses.
//
// Plain functions without state of their own (SetCurrentDir changes the process's current
// directory, which every relative path then resolves against). Failures raise the file
// exceptions of exceptions.h, whose messages name the file and the system's reason.
#pragma once

#include <string>
#include <string_view>

namespace quibrel {

// True for an existing file that is not a directory.
bool FileExists(const std::string& path);
// The whole content; EFOpenError when the file cannot be opened, EReadError on a read failure.
std::string ReadFileToString(const std::string& path);
// Replaces path atomically: a temporary file in the same directory (created with permissions
// `mode` less the umask, whatever the old file's were), write, fsync, rename over path. On any
// failure the temporary file is removed, the old file stays whole, and EFCreateError (the
// temporary file cannot be created) or EWriteError is raised naming path. Every file that the
// system rewrites goes through here.
void WriteFileAtomic(const std::string& path, std::string_view data, unsigned mode = 0644);
// Makes dir the current directory (chdir); false on failure.
bool SetCurrentDir(const std::string& dir);
// The current directory without a trailing "/" (except for the root), or "" when the system
// cannot tell it.
std::string GetCurrentDir();

}  // namespace quibrel
