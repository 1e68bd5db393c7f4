#include "platform/broken_pipe.h"

#include <signal.h>

namespace quibrel {

void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Cannot fail for a valid signal number and SIG_IGN.
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace quibrel
