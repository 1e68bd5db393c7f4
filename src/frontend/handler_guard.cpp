/*
 * Shows a caught exception's message in a box, or a fixed text when it has none.
 */
#include "frontend/handler_guard.h"

#include "frontend/shwmsg.h"
#include "platform/exceptions.h"

namespace quibrel {

void ReportException(const std::exception& e) {
  ShowMsg(ExceptionMessage(e));
}

void ReportUnknownException() {
  ShowMsg("Unknown exception");
}

}  // namespace quibrel
