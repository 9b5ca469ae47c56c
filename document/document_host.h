// What the document asks of the program around it: the file dialogs, the
// recent-file list, the settings store, the main frame's display mode and
// the re-linking of a landslide case. The main frame implements it; without
// a host (tests, tools) the dialogs answer "cancelled" and the rest does
// nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class CSystemData;
struct CFieldDrawDialogData;

struct FileDialogRequest {
  std::filesystem::path initialFolder;
  std::string initialName;
  // With the dot, e.g. ".svt".
  std::string defaultExtension;
  // "Label(*.ext)|*.ext||" as the formats spell it.
  std::string filter;
};

class CDocumentHost {
 public:
  virtual ~CDocumentHost() = default;
  // The chosen full path, or nothing when cancelled.
  virtual std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogRequest&) {
    return std::nullopt;
  }
  virtual std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogRequest&) {
    return std::nullopt;
  }
  virtual void AddPathToRecentList(const std::string& /*path*/) {}
  // The application's settings store (last data file), or null.
  virtual CSystemData* GetSystemData() { return nullptr; }
  // Stores the display mode in the document, refreshes the panes and the view.
  virtual void SetDisplayMode(std::int32_t /*mode*/) {}
  // Re-links the landslide case of a tsunami run (see the tsunami chain).
  virtual void LoadLandslideCaseForTsunami(const std::string& /*path*/, bool /*onlyIfMoved*/) {}
  // Runs the terrain display dialog on the data; true on OK.
  virtual bool RunFieldDrawDialog(CFieldDrawDialogData& /*data*/) { return false; }
  // Refreshes the display pane's check boxes from the document.
  virtual void RefreshDrawPane() {}
  // Refreshes both panels of the left pane.
  virtual void RefreshPanes() {}
  // Run/idle state of the toolbar (run type 0 interactive, 3 batch).
  virtual void SetRunToolbarState(std::int32_t /*running*/, std::int32_t /*runType*/) {}
  // Model data changed (the frame's document-modified flag).
  virtual void NotifyDataModified() {}
};
