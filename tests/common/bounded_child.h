// RunBounded: runs a piece of test code in a child process of its own, bounded in time and in
// memory.
//
// For code that on a fault would block for ever (opening a FIFO that has no writer) or read
// without end (a link to /dev/zero): such a fault then fails the test with a clear outcome
// instead of hanging the test binary or exhausting the machine's memory. The child's address
// space may grow by `memory` bytes beyond what it had when it began; past that, allocations
// fail and the sanitizer ends it. The body returns a text that describes what it saw; the
// parent gets it back once the child has ended by itself within `limit`. A child that has not
// ended by then is killed. The body runs after fork() of the test process: one test thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace quibrel::testing {

struct BoundedOutcome {
  bool finished = false;  // the body returned within the limits
  std::string text;       // what it returned, or what became of the child
};

BoundedOutcome RunBounded(const std::function<std::string()>& body,
                          std::chrono::milliseconds limit = std::chrono::seconds(60),
                          size_t memory = size_t{1} << 30);

}  // namespace quibrel::testing
