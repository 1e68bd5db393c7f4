// ServerProcess: one of the loopback helper servers of tools/ run as a child of the test binary.
//
// Start runs `/usr/bin/python3 <script> <arguments>` without a shell and waits, bounded, until
// the server has written the port it listens on to its port file (the scripts write that file
// atomically once they listen). The child is sent SIGTERM when the test binary dies, even by a
// crash, so no server outlives its run. Stop, and the destructor, send SIGTERM, wait a bounded
// time, then kill and reap the child. Both loopback test servers (the sample listings service
// and the SMTP sink) are built on it. One thread; not copyable.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace quibrel::testing {

// The server ended before it listened, with this exit status (-1: it did not exit normally).
struct ServerEndedEarly : std::runtime_error {
  ServerEndedEarly(const std::string& script, int exitStatus);
  int status;
};

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Returns the port the server listens on. Raises ServerEndedEarly when it ends first, and
  // std::runtime_error when it cannot be started or has not listened within `limit` (it is
  // stopped then).
  int Start(const std::string& script, const std::vector<std::string>& arguments,
            const std::string& portFile, std::chrono::seconds limit);
  // Nothing happens when no server runs.
  void Stop();

 private:
  pid_t pid_ = -1;
};

}  // namespace quibrel::testing
