// handler_guard: the program's standard report of an exception that escaped an event handler.
//
// Qt must not see an exception leave an event handler, so every handler of the windows runs
// inside ReportExceptions: a failure shows a plain message box with the exception's message (the
// standard report) and the handler ends there, leaving its window as it was at that point. The
// windows connect their handlers through Reporting, which wraps a handler that way. The silent
// run's own event loop uses the same report. Stateless; may be re-entered (a handler that
// reports can run inside another handler's event pumping).
#pragma once

#include <exception>
#include <utility>

namespace quibrel {

void ReportException(const std::exception& e);
// For a thrown value that is not an exception object.
void ReportUnknownException();

template <typename Handler>
void ReportExceptions(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& e) {
    ReportException(e);
  } catch (...) {
    ReportUnknownException();
  }
}

// The handler as a slot or callback that runs it under the standard report. The arguments of
// the signal it is connected to are not passed on.
template <typename Handler>
auto Reporting(Handler handler) {
  return [handler](auto&&...) { ReportExceptions(handler); };
}

}  // namespace quibrel
