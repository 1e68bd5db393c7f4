#include "common/unanswered_listener.h"

#include <sys/socket.h>
#include <unistd.h>

#include "common/loopback_socket.h"

namespace quibrel::testing {
namespace {

// A backlog of 0 still admits a connection or two; three fill it on every kernel in use.
constexpr int kFillers = 3;

}  // namespace

UnansweredListener::UnansweredListener() {
  const LoopbackSocket listener = ListenOnLoopback(0);
  listener_ = listener.fd;
  port_ = listener.port;
  const sockaddr_in address = LoopbackAddress(port_);
  for (int i = 0; i < kFillers; ++i) {
    const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    fillers_.push_back(filler);
  }
}

UnansweredListener::~UnansweredListener() {
  for (int filler : fillers_) close(filler);
  if (listener_ >= 0) close(listener_);
}

}  // namespace quibrel::testing
