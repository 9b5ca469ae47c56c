// The tsunami result folder: where it is, and clearing the files that the
// program and the solver write there (and only those).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tsunami/tsunami_setting.h"

// The chosen result folder when it names an existing folder; else
// <folder of the data file>/<data-file name without extension>_Tsunami;
// empty when the case was never saved.
std::filesystem::path TsunamiResultFolder(const CDataTsunamiSetting& settings,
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

// Deletes the control files in <folder>/Cntrl and the solver's output files
// lying directly in the folder. Subfolders (Input with the grids and the
// ground-change series) stay, other files stay, symbolic links are never
// followed nor removed. Refuses "/", the home folder, the given program
// folders (and any folder that contains one of them) and a folder that is
// itself a symbolic link.
ClearResult ClearTsunamiResultFiles(const std::filesystem::path& folder,
                                    const std::vector<std::filesystem::path>& programFolders);
