// ScopedFileSizeLimit: a real write failure that even root cannot bypass, for as long as it lives.
//
// It lowers the process's RLIMIT_FSIZE so that every write beyond `limit` bytes of a file fails
// with EFBIG (SIGXFSZ is ignored meanwhile), as a full disk would fail it, and restores both in its
// destructor. Process-wide: one test thread, and nothing else writing large files meanwhile.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace quibrel::testing {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace quibrel::testing
