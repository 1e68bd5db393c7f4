/*
 * Turns an errno value passed in by the caller, not the current errno, into text through
 * std::generic_category.
 */
#include "platform/posix_error.h"

#include <system_error>

namespace quibrel {

std::string ErrnoText(int errorNumber) {
  return std::generic_category().message(errorNumber);
}

std::string FileErrorMessage(const char* action, const std::string& fileName, int errorNumber) {
  return std::string(action) + " \"" + fileName + "\". " + ErrnoText(errorNumber);
}

}  // namespace quibrel
