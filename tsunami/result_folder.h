// The tsunami result folder: where it is, and clearing the files that the
// program and the solver write there (and only those).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tsunami/tsunami_setting.h"

// A folder as the settings store it, read as the program reads a stored
// path: the text as it stands when that names a folder; else with the
// blanks around it dropped and backslashes taken as separators, when that
// names one; else empty.
std::filesystem::path StoredFolder(const std::string& stored);

// The tsunami result folder: the chosen result folder when it names an
// existing folder (StoredFolder); else <folder of the data file>/
// <data-file name without extension>_Tsunami; empty when the case was never
// saved. The conversion of a landslide, the run and the run's check take
// their folder from here.
std::filesystem::path TsunamiResultFolder(const CDataTsunamiSetting& settings,
                                          const std::string& dataPath);

// The folder whose results Show results plays and Clear results clears:
// the folder the solver last ran in (the result folder in effect) while it
// is a folder, even when another folder has been chosen since or the case
// saved under another name; else TsunamiResultFolder.
std::filesystem::path TsunamiResultsShown(const CDataTsunamiSetting& settings,
                                          const std::string& dataPath);
// The same for the playback, which reads the result folder in effect: that
// is set to the folder found only when the one stored names no folder.
std::filesystem::path SettleShownResultFolder(CDataTsunamiSetting& settings,
                                              const std::string& dataPath);

// A name the solver writes into its working folder (snapshots, maxima,
// checks, gauges, logs).
bool IsSolverOutputName(const std::string& name);
// One of the four control files the program writes into Cntrl.
bool IsControlFileName(const std::string& name);

struct ClearResult {
  bool refused = false;
  std::string reason;  // why it was refused
  int removed = 0;
};

// The question that a Clear results command asks before it deletes
// anything, followed by the folder.
inline constexpr const char* kClearResultsQuestion =
    "次のフォルダの計算結果ファイルを削除します。よろしいですか？\n";

// The folder that a clear works on, with its links resolved once: refused
// when it is not given, when it is itself a symbolic link (written with or
// without a trailing '/'), when it is "/", the home folder or one of the
// program folders, or holds one of them. `folder` is the resolved path
// that the deletions then use.
struct ClearTarget {
  bool refused = false;
  std::string reason;
  std::filesystem::path folder;
};
ClearTarget ResolveClearFolder(const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& programFolders);

// Deletes the control files in <folder>/Cntrl and the solver's output files
// lying directly in the folder. Subfolders (Input with the grids and the
// ground-change series) stay, other files stay, symbolic links are never
// followed nor removed. When the folder is also the landslide case's result
// folder, the files of the landslide run stay (their names overlap the
// solver's). Refused as ResolveClearFolder says.
ClearResult ClearTsunamiResultFiles(const std::filesystem::path& folder,
                                    const std::vector<std::filesystem::path>& programFolders,
                                    const std::filesystem::path& landslideFolder = {});

// Deletes, directly in the folder, only the files that a landslide run
// writes there (RemoveLandslideResultFiles); symbolic links and other files
// stay. Refused as ResolveClearFolder says.
ClearResult ClearLandslideResultFiles(const std::filesystem::path& folder,
                                      const std::vector<std::filesystem::path>& programFolders);
