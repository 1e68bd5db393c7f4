// UnansweredListener: a loopback port whose connection attempts go unanswered.
//
// The listening socket's accept queue is filled at once by a few connections of its own, so the
// kernel drops every further connection attempt without a reply and a client runs into its
// connect time-out, however short. The object owns all its sockets and closes them when
// destroyed. A failure to set it up is reported as a test failure. One thread.
#pragma once

#include <vector>

namespace quibrel::testing {

class UnansweredListener {
 public:
  UnansweredListener();
  ~UnansweredListener();
  UnansweredListener(const UnansweredListener&) = delete;
  UnansweredListener& operator=(const UnansweredListener&) = delete;

  int Port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

}  // namespace quibrel::testing
