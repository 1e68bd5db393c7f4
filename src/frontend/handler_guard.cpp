#include "frontend/handler_guard.h"

#include <string>

#include "frontend/shwmsg.h"
#include "platform/exceptions.h"

namespace quibrel {

void ReportException(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) {
    ShowMsg(own->Message());
  } else {
    ShowMsg(e.what());
  }
}

void ReportUnknownException() {
  ShowMsg("Unknown exception");
}

}  // namespace quibrel
