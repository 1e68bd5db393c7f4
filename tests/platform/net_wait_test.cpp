#include "platform/net_wait.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/antifreeze.h"
#include "platform/clock.h"

namespace quibrel {
namespace {

using std::chrono::milliseconds;

// Both ends of a local stream socket, closed at the end of the test.
class SocketPair {
 public:
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends_), 0); }
  ~SocketPair() {
    close(ends_[0]);
    close(ends_[1]);
  }
  SocketPair(const SocketPair&) = delete;
  SocketPair& operator=(const SocketPair&) = delete;

  int Waiting() const { return ends_[0]; }
  void PeerWrites() const { EXPECT_EQ(write(ends_[1], "x", 1), 1); }

 private:
  int ends_[2] = {-1, -1};
};

// One wait for a byte on a real socket, timed by a clock that moves only when the hook runs (a
// poll slice's worth each time), so the count of polls and hook calls is exact on any machine.
// Such a clock reaches only deadlines that are whole slices away.
TEST(NetWaitTest, WaitsForTheSocketOrTheDeadlineRunningTheHookOncePerPoll) {
  struct Case {
    std::string name;
    bool readyBefore;      // the peer has written before the wait
    int peerWritesAtCall;  // the hook call at which the peer writes (0: never)
    bool nestedWait;       // the hook's first call waits on the socket itself
    int64_t limitMs;       // the wait's deadline from now; 0: none
    WaitEnd end;
    int hookCalls;
    milliseconds waited;  // by the clock
  };
  const Case cases[] = {
      {"ready at once", true, 0, false, 100, WaitEnd::kReady, 1, milliseconds(20)},
      {"ready after a few polls", false, 3, false, 1000, WaitEnd::kReady, 3, milliseconds(60)},
      {"ready with no deadline", false, 2, false, 0, WaitEnd::kReady, 2, milliseconds(40)},
      {"deadline reached", false, 0, false, 100, WaitEnd::kDeadline, 5, milliseconds(100)},
      {"a wait inside the hook runs no hook", false, 1, true, 100, WaitEnd::kReady, 1,
       milliseconds(20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketPair sockets;
    SteadyTime clock = std::chrono::steady_clock::now();
    const SteadyTime start = clock;
    const ScopedClock fake({.steady = [&] { return clock; }});
    int hookCalls = 0;
    WaitEnd nested = WaitEnd::kDeadline;
    const ScopedAntiFreezeHook hook([&] {
      ++hookCalls;
      clock += kNetPollSlice;
      if (hookCalls == c.peerWritesAtCall) sockets.PeerWrites();
      if (c.nestedWait && hookCalls == 1) {
        NetWait inner;
        nested = inner.ForSocket(sockets.Waiting(), POLLIN, DeadlineAfter(1000));
      }
    });
    if (c.readyBefore) sockets.PeerWrites();
    NetWait wait;
    EXPECT_EQ(wait.ForSocket(sockets.Waiting(), POLLIN, DeadlineAfter(c.limitMs)), c.end);
    EXPECT_EQ(hookCalls, c.hookCalls);
    EXPECT_EQ(clock - start, c.waited);
    if (c.nestedWait) {
      EXPECT_EQ(nested, WaitEnd::kReady);
    }
  }
}

// The cadence spans the waits of one NetWait: a wait that finds the socket ready before the
// hook is due again runs no hook, and one that then waits runs it when it is due.
TEST(NetWaitTest, TheCadenceSpansTheWaitsOfOneNetWait) {
  SocketPair sockets;
  SteadyTime clock = std::chrono::steady_clock::now();
  const ScopedClock fake({.steady = [&] { return clock; }});
  int hookCalls = 0;
  const ScopedAntiFreezeHook hook([&] { ++hookCalls; });
  NetWait wait;
  sockets.PeerWrites();
  EXPECT_EQ(wait.ForSocket(sockets.Waiting(), POLLIN, DeadlineAfter(100)), WaitEnd::kReady);
  EXPECT_EQ(hookCalls, 1);  // the first poll runs it
  clock += milliseconds(5);
  EXPECT_EQ(wait.ForSocket(sockets.Waiting(), POLLIN, DeadlineAfter(100)), WaitEnd::kReady);
  EXPECT_EQ(hookCalls, 1);  // not yet due
  clock += milliseconds(15);
  EXPECT_EQ(wait.ForSocket(sockets.Waiting(), POLLIN, DeadlineAfter(100)), WaitEnd::kReady);
  EXPECT_EQ(hookCalls, 2);  // due
}

}  // namespace
}  // namespace quibrel
