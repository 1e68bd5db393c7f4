// The path by which the program was started (the first word of its command line), and the
// splitting of a path into its directory and file name parts.
//
// The program's entry records argv[0] once, before the engine is created; tests set their own.
// The stored path is one process-wide value, read and changed on the GUI thread only. The engine
// makes its directory part the current directory. The splitting functions keep no state.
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
