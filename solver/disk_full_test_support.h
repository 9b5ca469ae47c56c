// A full disk for the tests of the writers: while a DiskFullAfter lives,
// no file of this process can grow past the given size (RLIMIT_FSIZE, with
// SIGXFSZ ignored), so a write beyond it fails with EFBIG as one on a full
// disk fails with ENOSPC. Needs no privileges.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace tidemill::testing {

class DiskFullAfter {
 public:
  explicit DiskFullAfter(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~DiskFullAfter() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  DiskFullAfter(const DiskFullAfter&) = delete;
  DiskFullAfter& operator=(const DiskFullAfter&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace tidemill::testing
