// The lines of the message window, kept apart from the window: a bounded
// history (the oldest lines give way, counted, when it is full) and the
// pacing that lets a window show what arrived a few times a second instead
// of once per line, so that a program writing thousands of lines a second
// is never held up by the display.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class CMessageLog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kDefaultCapacity = 10000;

  explicit CMessageLog(std::size_t capacity = kDefaultCapacity,
                       Clock::time_point start = Clock::now());

  // Appends a line stamped with the time since the start ("h:mm:ss.s").
  void Add(const std::string& text, Clock::time_point now = Clock::now());
  // The rows to show: a note on the lines dropped (when there are any),
  // then the kept lines, oldest first.
  std::size_t RowCount() const { return m_lines.size() + (m_dropped != 0 ? 1 : 0); }
  // Column 0 the time stamp, column 1 the text; empty outside the rows.
  std::string RowText(std::size_t row, int column) const;
  std::size_t LineCount() const { return m_lines.size(); }
  std::uint64_t DroppedCount() const { return m_dropped; }
  std::uint64_t TotalCount() const { return m_dropped + m_lines.size(); }
  // Time stamp of the last line (empty before the first).
  const std::string& LastTime() const { return m_lastTime; }

  // True when lines arrived since the last MarkShown and `interval` has
  // passed since then: time to bring the window up to date.
  bool IsShowDue(Clock::time_point now, Clock::duration interval) const;
  bool HasUnshown() const { return m_unshown; }
  void MarkShown(Clock::time_point now);

 private:
  struct Line {
    std::string time;
    std::string text;
  };
  std::size_t m_capacity;
  Clock::time_point m_start;
  std::deque<Line> m_lines;
  std::uint64_t m_dropped = 0;
  std::string m_lastTime;
  bool m_unshown = false;
  Clock::time_point m_lastShown{};
};
