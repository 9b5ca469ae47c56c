#include "engine/slide_rows.h"

#include <algorithm>

namespace {
void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}
}  // namespace

CRowRunner::~CRowRunner() { Stop(); }

void CRowRunner::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    m_generation.fetch_add(1);
  }
  m_wake.notify_all();
  for (std::thread& t : m_workers) t.join();
  m_workers.clear();
  m_stop = false;
}

void CRowRunner::Run(int threads, std::int32_t first, std::int32_t last, std::int32_t minRows, Entry entry,
                     const void* body) {
  const std::int32_t rows = last - first + 1;
  threads = std::max(1, threads);
  // About four blocks a thread, so that a slow thread's share is taken over.
  std::int32_t blockRows = std::max<std::int32_t>({1, minRows, rows / (threads * 4)});
  const std::int32_t blocks = (rows + blockRows - 1) / blockRows;
  if (threads == 1 || blocks == 1) {
    entry(body, first, last);
    return;
  }
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::int32_t>(threads, blocks) - 1);
  if (m_workers.size() < wanted) {
    // Workers are started once and kept while the runner lives.
    const std::uint32_t seen = m_generation.load(std::memory_order_relaxed);
    for (std::size_t k = m_workers.size(); k < wanted; ++k)
      m_workers.emplace_back([this, seen] { WorkerLoop(seen); });
  }
  // Close the finished pass first: a worker that read the ticket of the
  // last pass can then claim nothing with the fields of this one.
  const std::uint32_t previous = m_generation.load(std::memory_order_relaxed);
  m_ticket.store((static_cast<std::uint64_t>(previous) << 32) | 0xffffffffu, std::memory_order_seq_cst);
  m_entry.store(entry, std::memory_order_release);
  m_body.store(body, std::memory_order_release);
  m_first.store(first, std::memory_order_release);
  m_last.store(last, std::memory_order_release);
  m_blockRows.store(blockRows, std::memory_order_release);
  m_blocks.store(blocks, std::memory_order_release);
  m_done.store(0, std::memory_order_relaxed);
  const std::uint32_t generation = previous + 1;
  m_ticket.store(static_cast<std::uint64_t>(generation) << 32, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_generation.store(generation, std::memory_order_release);
  }
  m_wake.notify_all();
  Work(generation);
  // Blocks still running on other threads.
  for (int spin = 0; spin < 4000 && m_done.load(std::memory_order_acquire) != blocks; ++spin) Pause();
  if (m_done.load(std::memory_order_acquire) != blocks) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [&] { return m_done.load(std::memory_order_acquire) == blocks; });
  }
}

void CRowRunner::Work(std::uint32_t generation) {
  for (;;) {
    std::uint64_t ticket = m_ticket.load(std::memory_order_acquire);
    if ((ticket >> 32) != generation) return;
    const Entry entry = m_entry.load(std::memory_order_acquire);
    const void* body = m_body.load(std::memory_order_acquire);
    const std::int32_t first = m_first.load(std::memory_order_acquire);
    const std::int32_t last = m_last.load(std::memory_order_acquire);
    const std::int32_t blockRows = m_blockRows.load(std::memory_order_acquire);
    const std::int32_t blocks = m_blocks.load(std::memory_order_acquire);
    // A closed pass has an index past any count of blocks.
    const std::uint32_t index = static_cast<std::uint32_t>(ticket & 0xffffffffu);
    if (blocks <= 0 || index >= static_cast<std::uint32_t>(blocks)) return;
    const std::int32_t block = static_cast<std::int32_t>(index);
    // The claim fails if the pass changed meanwhile: then nothing is run.
    if (!m_ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel)) continue;
    const std::int32_t from = first + block * blockRows;
    entry(body, from, std::min(last, from + blockRows - 1));
    if (m_done.fetch_add(1, std::memory_order_acq_rel) + 1 == blocks) {
      { std::lock_guard<std::mutex> lock(m_mutex); }
      m_finished.notify_all();
    }
  }
}

void CRowRunner::WorkerLoop(std::uint32_t seen) {
  // `seen` is the pass before the worker was started: a worker that starts
  // late still sees every later pass and the stop.
  for (;;) {
    if (m_stop.load(std::memory_order_acquire)) return;
    std::uint32_t now = m_generation.load(std::memory_order_acquire);
    for (int spin = 0; now == seen && spin < 2000; ++spin) {
      Pause();
      now = m_generation.load(std::memory_order_acquire);
    }
    if (now == seen) {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [&] { return m_generation.load(std::memory_order_acquire) != seen; });
      continue;
    }
    seen = now;
    if (m_stop.load(std::memory_order_acquire)) return;
    Work(now);
  }
}
