#include "platform/posix_error.h"

#include <system_error>

namespace quibrel {

std::string ErrnoText(int errorNumber) {
  return std::generic_category().message(errorNumber);
}

std::string FileErrorMessage(const char* action, const std::string& fileName, int errorNumber) {
  return FileErrorMessage(action, fileName, ErrnoText(errorNumber));
}

std::string FileErrorMessage(const char* action, const std::string& fileName,
                             const std::string& reason) {
  return std::string(action) + " \"" + fileName + "\". " + reason;
}

}  // namespace quibrel
