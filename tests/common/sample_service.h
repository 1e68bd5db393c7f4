// SampleService: the loopback sample listings service (tools/sample_service.py) run for tests.
//
// The constructor starts the service (a ServerProcess) on a fresh temporary root directory, on a
// port of the system's choosing, and waits (bounded) until it listens; the destructor stops it. The
// service serves Root() as the origin server and as a forward proxy for any host, applies the
// faults of SetFaults (re-read on every request; the format is described in the script) and logs
// every request it receives, which RequestLog() reads back. SharedSampleService() is one instance
// per test binary, started on first use; tests that need other options start their own. Not
// thread-safe: one test thread uses it at a time.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/server_process.h"
#include "common/temp_dir.h"

namespace quibrel::testing {

struct LoggedRequest {
  std::string method;
  std::string target;   // as on the request line: a path, or an absolute URI through the proxy
  std::string path;     // the path of the target, without the query
  std::string version;  // "HTTP/1.1"
  bool proxy = false;   // the target was an absolute URI
  std::vector<std::pair<std::string, std::string>> headers;

  // The value of the first header of that name (compared ignoring case); empty when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

struct SampleServiceOptions {
  std::string requireProxyAuth;  // "user:password": proxy requests need these credentials
};

class SampleService {
 public:
  explicit SampleService(SampleServiceOptions options = {});
  SampleService(const SampleService&) = delete;
  SampleService& operator=(const SampleService&) = delete;

  int Port() const { return port_; }
  const std::string& Root() const { return root_; }
  // "http://127.0.0.1:<port>" followed by path.
  std::string Url(const std::string& path) const;

  // Writes a file below Root(), creating its directories; path is relative, e.g. "xmltv/1.dat".
  void WriteFile(const std::string& path, const std::string& content) const;
  // Replaces the whole fault file at once; an empty text clears every fault.
  void SetFaults(const std::string& text) const;
  // Every request received since the start or the last ClearLog, oldest first.
  std::vector<LoggedRequest> RequestLog() const;
  void ClearLog() const;

 private:
  TempDir dir_;
  std::string root_;
  ServerProcess process_;  // stopped before dir_ goes
  int port_ = 0;
};

SampleService& SharedSampleService();

}  // namespace quibrel::testing
