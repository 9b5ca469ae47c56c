/*
 * Keeps a bounded, time-stamped history of message lines and decides when their window should
 * redraw. Add formats the stamp, drops the oldest line when the history is full and flags new
 * content; IsShowDue and MarkShown pace the redraws.
 */
#include "view/message_log.h"

#include <algorithm>

#include "view/scene_math.h"

CMessageLog::CMessageLog(std::size_t capacity, Clock::time_point start)
    : m_capacity(std::max<std::size_t>(capacity, 1)), m_start(start) {}

void CMessageLog::Add(const std::string& text, Clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - m_start).count();
  m_lastTime = scene::FormatMessageTime(seconds);
  // The constructor raised a capacity of 0 to 1, so each Add keeps at least the newest line.
  if (m_lines.size() >= m_capacity) {
    m_lines.pop_front();
    ++m_dropped;
  }
  m_lines.push_back(Line{m_lastTime, text});
  m_unshown = true;
}

std::string CMessageLog::RowText(std::size_t row, int column) const {
  if (m_dropped != 0) {
    if (row == 0)
      return column == 0 ? std::string()
                         : "(古い " + std::to_string(m_dropped) + " 行は表示から外しました)";
    --row;
  }
  if (row >= m_lines.size()) return {};
  return column == 0 ? m_lines[row].time : m_lines[row].text;
}

bool CMessageLog::IsShowDue(Clock::time_point now, Clock::duration interval) const {
  return m_unshown && now - m_lastShown >= interval;
}

void CMessageLog::MarkShown(Clock::time_point now) {
  m_unshown = false;
  m_lastShown = now;
}
