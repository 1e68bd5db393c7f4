// The one place where a system error number becomes text for an exception message.
//
// Used only inside the platform layer: everything above it sees the exception classes of
// exceptions.h. Stateless and safe to call from anywhere.
#pragma once

#include <string>

namespace quibrel {

// The system's description of an errno value, for example "No such file or directory".
std::string ErrnoText(int errorNumber);

// The message of a file failure: `<action> "<fileName>". <the system's reason>`, for example
// `Cannot create file "/tmp/x". Permission denied`.
std::string FileErrorMessage(const char* action, const std::string& fileName, int errorNumber);
// The same with a reason of our own where the system has no error number for it.
std::string FileErrorMessage(const char* action, const std::string& fileName,
                             const std::string& reason);

}  // namespace quibrel
