#include "common/loopback_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace quibrel::testing {
namespace {

// A backlog below 0 leaves the socket only bound.
LoopbackSocket OpenOnLoopback(int backlog) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = LoopbackAddress(0);
  socklen_t length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  // A failed step skips the later ones. getsockname comes last because it overwrites address,
  // whose port is 0 until then.
  if (fd < 0 || bind(fd, raw, length) != 0 || (backlog >= 0 && listen(fd, backlog) != 0) ||
      getsockname(fd, raw, &length) != 0) {
    ADD_FAILURE() << "cannot " << (backlog >= 0 ? "listen" : "bind")
                  << " on loopback: " << std::strerror(errno);
    if (fd >= 0) close(fd);
    return {};
  }
  return {fd, ntohs(address.sin_port)};
}

}  // namespace

LoopbackSocket BindLoopback() {
  return OpenOnLoopback(-1);
}

LoopbackSocket ListenOnLoopback(int backlog) {
  // The helper takes a negative backlog as "bind only", so it is raised to 0 here.
  return OpenOnLoopback(backlog < 0 ? 0 : backlog);
}

sockaddr_in LoopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

}  // namespace quibrel::testing
