// The recent-file list of the File menu: at most eight paths, newest
// first, kept in a small UTF-8 file in the per-user settings folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class CRecentFileList {
 public:
  static constexpr std::size_t kMaxEntries = 8;

  // An empty storage path keeps the list in memory only.
  explicit CRecentFileList(std::filesystem::path storage = {});

  // Reads the stored list (missing or unreadable file: empty list).
  void Load();
  // Writes the list; false when it could not be written.
  bool Save() const;

  // Puts the path first (moving it when present) and saves.
  void Add(const std::string& path);
  // Removes the path (e.g. after it failed to open) and saves.
  void Remove(const std::string& path);
  const std::vector<std::string>& Entries() const { return m_entries; }

 private:
  std::filesystem::path m_storage;
  std::vector<std::string> m_entries;
};
