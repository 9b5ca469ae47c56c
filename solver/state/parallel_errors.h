// Exceptions inside an OpenMP parallel region: one that left the region
// would end the process (std::terminate) instead of reaching the run's own
// report, so each iteration's is caught where it is thrown, the first is
// kept, and it is thrown again once the region has ended.
#pragma once

#include <exception>

namespace tidemill {

class ParallelErrors {
 public:
  // Runs `body`, keeping its exception (the first of all iterations).
  template <typename Body>
  void Run(Body&& body) noexcept {
    try {
      body();
    } catch (...) {
#pragma omp critical(tidemill_parallel_errors)
      if (!m_first) m_first = std::current_exception();
    }
  }
  // Called after the region: throws the kept exception, if any.
  void Rethrow() const {
    if (m_first) std::rethrow_exception(m_first);
  }

 private:
  std::exception_ptr m_first;
};

}  // namespace tidemill
