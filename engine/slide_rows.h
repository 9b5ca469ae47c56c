// Runs the rows of a pass of the landslide engine on a few threads.
//
// The calling thread takes part in the work, and a pass ends as soon as
// every row has been run, whichever threads ran them: a worker that the
// system has not scheduled in time finds nothing left to do and goes back
// to sleep. A fork-join team would instead wait at every pass for each of
// its threads, which on a busy machine costs far more than the pass.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CRowRunner {
 public:
  CRowRunner() = default;
  ~CRowRunner();
  CRowRunner(const CRowRunner&) = delete;
  CRowRunner& operator=(const CRowRunner&) = delete;

  // Calls body(first, last) over consecutive blocks of rows that together
  // cover first..last once, on up to `threads` threads (this one
  // included); `minRows` is the smallest block. Returns when every block
  // is done.
  template <typename Body>
  void Run(int threads, std::int32_t first, std::int32_t last, std::int32_t minRows, const Body& body) {
    if (last < first) return;
    Run(threads, first, last, minRows, &Invoke<Body>, &body);
  }

 private:
  using Entry = void (*)(const void* body, std::int32_t first, std::int32_t last);
  template <typename Body>
  static void Invoke(const void* body, std::int32_t first, std::int32_t last) {
    (*static_cast<const Body*>(body))(first, last);
  }
  void Run(int threads, std::int32_t first, std::int32_t last, std::int32_t minRows, Entry entry,
           const void* body);
  void Work(std::uint32_t generation);
  void WorkerLoop(std::uint32_t seen);
  void Stop();

  std::vector<std::thread> m_workers;
  // The current pass: a ticket of (generation << 32 | next block), its
  // blocks, and the count of blocks done.
  std::atomic<std::uint64_t> m_ticket{0};
  std::atomic<std::uint32_t> m_generation{0};
  std::atomic<Entry> m_entry{nullptr};
  std::atomic<const void*> m_body{nullptr};
  std::atomic<std::int32_t> m_first{0}, m_last{0}, m_blockRows{1}, m_blocks{0};
  std::atomic<std::int32_t> m_done{0};
  std::atomic<bool> m_stop{false};
  // Sleeping workers wait for a new pass, the caller for the last blocks.
  std::mutex m_mutex;
  std::condition_variable m_wake, m_finished;
};
