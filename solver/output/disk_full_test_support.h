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
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~DiskFullAfter() {
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }
  DiskFullAfter(const DiskFullAfter&) = delete;
  DiskFullAfter& operator=(const DiskFullAfter&) = delete;

 private:
  rlimit m_old{};
  void (*m_oldHandler)(int) = SIG_DFL;
};

}  // namespace tidemill::testing
