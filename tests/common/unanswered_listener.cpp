#include "common/unanswered_listener.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quibrel::testing {
namespace {

// A backlog of 0 still admits a connection or two; three fill it on every kernel in use.
constexpr int kFillers = 3;

}  // namespace

UnansweredListener::UnansweredListener() {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if (bind(listener_, raw, length) != 0 || listen(listener_, 0) != 0 ||
      getsockname(listener_, raw, &length) != 0) {
    ADD_FAILURE() << "cannot listen on loopback";
  }
  port_ = ntohs(address.sin_port);
  for (int i = 0; i < kFillers; ++i) {
    const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(filler, raw, length);
    fillers_.push_back(filler);
  }
}

UnansweredListener::~UnansweredListener() {
  for (int filler : fillers_) close(filler);
  close(listener_);
}

}  // namespace quibrel::testing
