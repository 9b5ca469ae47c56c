/*
 * Keeps a newest-first list of path strings, capped at kMaxEntries, and mirrors it to a file with
 * one path per line when a storage path is set. Add and Remove save at once; Load replaces the
 * list from the file.
 */
#include "shell/recent_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/files.h"

CRecentFileList::CRecentFileList(std::filesystem::path storage) : m_storage(std::move(storage)) {}

void CRecentFileList::Load() {
  m_entries.clear();
  if (m_storage.empty()) return;
  std::ifstream in(m_storage, std::ios::binary);
  std::string line;
  // A trailing CR from CRLF files is stripped and blank lines are skipped. A repeated path keeps
  // its first position.
  while (m_entries.size() < kMaxEntries && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (std::find(m_entries.begin(), m_entries.end(), line) == m_entries.end())
      m_entries.push_back(line);
  }
}

bool CRecentFileList::Save() const {
  if (m_storage.empty()) return true;
  std::string text;
  for (const std::string& e : m_entries) text += e + "\n";
  try {
    platform::WriteFileAtomically(m_storage, std::string_view(text));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void CRecentFileList::Add(const std::string& path) {
  // A path containing a newline is refused, since each stored line is one entry.
  if (path.empty() || path.find('\n') != std::string::npos) return;
  m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
  m_entries.insert(m_entries.begin(), path);
  if (m_entries.size() > kMaxEntries) m_entries.resize(kMaxEntries);
  Save();
}

void CRecentFileList::Remove(const std::string& path) {
  const auto before = m_entries.size();
  m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
  if (m_entries.size() != before) Save();
}
