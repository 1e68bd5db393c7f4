// The path by which the program was started (the first word of its command line), and the
// splitting of a path into its directory and file name parts.
//
// The program's entry records StartedProgramPath(argv[0]) once, before the engine is created;
// tests set their own. The engine and the start scripts both use it.
// The stored path is one process-wide value, read and changed on the GUI thread only. The engine
// makes its directory part the current directory. The splitting functions keep no state.
#pragma once

#include <string>

namespace quibrel {

// The absolute path by which the program was started, from argv[0]: symbolic links are not
// resolved, so a program directory that holds a link to a shared build stays the program's
// directory. A relative path is taken from the current directory; a bare name is looked up on
// PATH as the shell did to start it. When neither gives a path, the running program's own.
std::string StartedProgramPath(const std::string& argv0);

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
