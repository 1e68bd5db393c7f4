// Tests of files owned by another user (the process keeping a replaced file's owner, a program
// run as another user) need the rights only root has; elsewhere they are skipped, not failed.
#pragma once

#include <unistd.h>

namespace quibrel::testing {

inline bool RunningAsRoot() {
  return geteuid() == 0;
}

}  // namespace quibrel::testing

// Skips the current test when the process is not root.
#define QUIBREL_SKIP_UNLESS_ROOT()                                                 \
  do {                                                                             \
    if (!::quibrel::testing::RunningAsRoot()) GTEST_SKIP() << "needs root rights"; \
  } while (false)
