// The installation's settings kept from one run to the next in
// SystemData.sxm (per-user config folder): the last data file, whether the
// title screen is skipped, whether the 3D view ignores the mouse while a
// calculation runs, and whether the mesh value monitor shows zero values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class CSystemData {
 public:
  // The settings path is SystemData.sxm in platform::ConfigDir(); the flags
  // are 0 and the last data path empty. Reads no file.
  CSystemData();
  // For tests and tools: a store whose settings path is given.
  explicit CSystemData(std::filesystem::path settingsPath);

  // Reads the settings from the path (the settings path when empty).
  // Returns true when the values were taken from the file; false when the
  // file lacks the root element or cannot be parsed to its end, and then
  // every member keeps its value. platform::FileError when the file cannot
  // be read.
  bool Load(const std::filesystem::path& path = {});
  // Writes every setting, replacing the file atomically. platform::FileError
  // when it cannot be written (the members are unchanged, no folder is
  // created); cp932::EncodingError for a path that code page 932 cannot hold.
  void Save(const std::filesystem::path& path = {}) const;

  std::filesystem::path settingsPath;
  std::int32_t skipTitleScreen = 0;
  std::int32_t noMouseWhileCalculating = 0;
  std::int32_t showZeroValues = 0;
  std::string lastDataPath;
};
