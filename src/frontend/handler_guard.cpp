#include "frontend/handler_guard.h"

#include <string>

#include "frontend/shwmsg.h"
#include "platform/exceptions.h"

namespace quibrel {

std::string ExceptionMessage(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return e.what();
}

void ReportException(const std::exception& e) {
  ShowMsg(ExceptionMessage(e));
}

void ReportUnknownException() {
  ShowMsg("Unknown exception");
}

}  // namespace quibrel
