// Tests of files owned by another user (the process keeping a replaced file's owner, a program
// run as another user) need the rights only root has, and so do the tests whose SMTP server
// listens on port 25, the port the engine always sends to; elsewhere they are skipped, not failed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace quibrel::testing {

inline bool RunningAsRoot() {
  return geteuid() == 0;
}

// Whether this process may listen on a port below 1024 (root, or a process granted the right).
// Asked of the kernel itself: a bind refused for want of the right fails with EACCES before any
// check of whether the address is taken.
inline bool MayListenOnPort25() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  if (probe < 0) return RunningAsRoot();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(25);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool refused =
      bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
      errno == EACCES;
  close(probe);
  return !refused;
}

}  // namespace quibrel::testing

// Skips the current test when the process is not root.
#define QUIBREL_SKIP_UNLESS_ROOT()                                                 \
  do {                                                                             \
    if (!::quibrel::testing::RunningAsRoot()) GTEST_SKIP() << "needs root rights"; \
  } while (false)

// Skips the current test when the process may not listen on port 25.
#define QUIBREL_SKIP_UNLESS_PORT_25()                                                \
  do {                                                                               \
    if (!::quibrel::testing::MayListenOnPort25()) {                                  \
      GTEST_SKIP() << "needs root rights to listen on port 25, where the mail goes"; \
    }                                                                                \
  } while (false)
