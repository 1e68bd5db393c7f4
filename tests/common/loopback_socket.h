// Loopback sockets for the tests' own hand-made servers: a TCP socket on a free port of
// 127.0.0.1, either only bound (so a connection to it is refused) or listening.
//
// The caller owns the descriptor and closes it. A failure to set one up is reported as a test
// failure, and the socket then comes back with no descriptor (-1) and port 0. One thread.
#pragma once

#include <netinet/in.h>

namespace quibrel::testing {

struct LoopbackSocket {
  int fd = -1;
  int port = 0;
};

// Bound to a free port and not listening: every connection attempt to it is refused.
LoopbackSocket BindLoopback();

// Bound to a free port and listening with the given backlog.
LoopbackSocket ListenOnLoopback(int backlog);

// 127.0.0.1 at port, as connect() and bind() take it.
sockaddr_in LoopbackAddress(int port);

}  // namespace quibrel::testing
