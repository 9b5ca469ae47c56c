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
  // are 0 and the last data path empty. Reads no file. When the folder
  // cannot be made the settings path stays empty (LoadOrCreate says why).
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
  // At start-up: reads the settings file, or writes one with the defaults
  // when there is none. Nothing here stops the program: when the folder
  // could not be made or the file cannot be read or written, the settings
  // keep their defaults and the text returned says so (empty when all went
  // well).
  std::string LoadOrCreate();

  std::filesystem::path settingsPath;
  std::int32_t skipTitleScreen = 0;
  std::int32_t noMouseWhileCalculating = 0;
  std::int32_t showZeroValues = 0;
  std::string lastDataPath;

 private:
  // Why the settings folder could not be made.
  std::string m_folderError;
};
