// The path by which the program was started (the first word of its command line), recorded by
// the program's entry from argv[0] and set by tests. The engine makes its directory part the
// current directory.
#pragma once

#include <string>

namespace quibrel {

void SetProgramPath(std::string path);
const std::string& ProgramPath();
// The directory part of ProgramPath() with its trailing "/", or "" when it has none.
std::string ProgramDirectory();
// The full path of the running program as the system reports it (/proc/self/exe).
std::string RunningProgramFullPath();
// The directory part of a path with its trailing "/", or "".
std::string ExtractFilePath(const std::string& path);
std::string ExtractFileName(const std::string& path);

}  // namespace quibrel
