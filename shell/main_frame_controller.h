// The main frame without its window: the analysis mode and its menus, the
// one busy state that every command changing the case consults, the
// commands (with their enabling rules), the private messages of the panes
// and dialogs, the file commands with their save prompt, and run control.
//
// The wx frame (shell/wx) owns one controller and forwards every command,
// message and update query to it; the controller reaches the window only
// through IMainFrameWindow. Tests drive the controller with a fake window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/frame_messages.h"
#include "conditions/orbeck_property.h"
#include "document/document_host.h"
#include "engine/slide_playback.h"
#include "shell/menu_model.h"

class COrbeckDoc;
class CSystemData;
class CRecentFileList;
class CSlideMovement;

// What the controller asks of the window around it.
class IMainFrameWindow {
 public:
  virtual ~IMainFrameWindow() = default;
  // The message pane of the status bar.
  virtual void SetStatusText(const std::string& text) = 0;
  // The progress bar over status pane 2; create: make it when missing.
  virtual void SetProgressPosition(int percent, bool create) = 0;
  virtual void InvalidateView(bool erase) = 0;
  // The left form view: both panes / the display pane's checks.
  virtual void RefreshPanes() = 0;
  virtual void UpdateDrawPane() = 0;
  // The menu bar for the current analysis mode.
  virtual void RebuildMenus() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Enable and check states of menus and toolbar changed.
  virtual void UpdateCommandStates() = 0;
  // The 3D view's operations.
  virtual void ResetViewPoint() = 0;
  virtual void CloseAllDialogs() = 0;
  virtual void HideModelessDialogs() = 0;
  virtual void OpenMessageWindow() = 0;
  virtual void CloseMessageWindow() = 0;
  // The section position dialog of the 3D view.
  virtual void OpenSectionDialog() {}
  // The steps that follow an accepted area setting, with the area
  // unchanged (after an image import and the start-up file).
  virtual void RecalcAreaAfterImport() {}
  // The view as the engine and the playback see it.
  virtual ISlideHost& ViewHost() = 0;
  // File dialogs (nothing when cancelled).
  virtual std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogRequest&) = 0;
  virtual std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogRequest&) = 0;
  virtual bool RunFieldDrawDialog(CFieldDrawDialogData& data) = 0;
  // Destroys the frame (after the controller agreed to close).
  virtual void DestroyFrame() = 0;
  // The open mesh editor follows a change of the edited layer.
  virtual void UpdateMeshEditor() {}
  // The toolbar and the status bar (View menu): shown or not.
  virtual bool IsBarShown(int commandId) const {
    (void)commandId;
    return false;
  }
  virtual void ShowBar(int commandId, bool show) {
    (void)commandId;
    (void)show;
  }
};

// The tsunami run and its playback as run control sees them; the tsunami
// coupling installs one. Without it, Start and the result commands of
// analysis modes 1 and 2 are disabled.
class ITsunamiRunner {
 public:
  virtual ~ITsunamiRunner() = default;
  virtual void RunTsunamiSolver() = 0;
  virtual void PlayTsunamiResults() = 0;
  virtual void ClearResults() = 0;
  virtual void RequestStop() = 0;
  virtual void RequestPause() = 0;
  virtual void RequestResume() = 0;
  // True while a pause was asked for and not yet lifted.
  virtual bool IsPaused() const { return false; }
  // Fraction done of the run or playback, 0..1.
  virtual double GetProgress() const = 0;
};

// What keeps the controller busy; while busy, the commands that could free
// live state are refused.
enum class BusyKind { None, Run, BatchRun, Playback, Conversion, TsunamiRun };

class CMainFrameController : public IFrameMessageSink,
                             public CDocumentHost,
                             public ISlidePlaybackHost {
 public:
  static constexpr const char* kAppTitle = "地すべり・津波統合シミュレーション  Selvora";

  CMainFrameController(COrbeckDoc& doc, CSystemData& settings, CRecentFileList& recent,
                       IMainFrameWindow& window);
  ~CMainFrameController() override;
  CMainFrameController(const CMainFrameController&) = delete;
  CMainFrameController& operator=(const CMainFrameController&) = delete;

  COrbeckDoc& Document() { return m_doc; }
  CSystemData& Settings() { return m_settings; }
  CRecentFileList& RecentFiles() { return m_recent; }

  // --- Mode, menus, busy state -------------------------------------------------
  // The document's analysis mode, brought into 0..2 (other values read as 1).
  int AnalysisMode() const;
  std::vector<MenuEntry> MenuBar() const { return BuildMenuBar(AnalysisMode()); }
  BusyKind Busy() const;
  bool IsBusy() const { return Busy() != BusyKind::None; }
  // Marks a long operation (a conversion, the tsunami solver's wait) for
  // as long as the scope lives.
  class BusyScope {
   public:
    BusyScope(CMainFrameController& c, BusyKind kind);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    CMainFrameController& m_controller;
    BusyKind m_previous;
  };
  std::string WindowTitle() const;

  // --- Commands ------------------------------------------------------------------
  // A handler for a command; later parts of the program (dialogs, imports,
  // the tsunami coupling) register theirs. `enabled` adds a rule to the
  // common ones (busy refusals); commands without a handler are disabled.
  void RegisterCommand(int id, std::function<void()> handler,
                       std::function<bool()> enabled = {});
  bool HasHandler(int id) const { return m_commands.count(id) != 0; }
  bool IsCommandEnabled(int id) const;
  bool IsCommandChecked(int id) const;
  // Runs the command when it is enabled; false when refused.
  bool ExecuteCommand(int id);
  void SetTsunamiRunner(ITsunamiRunner* runner);

  // --- Private messages ----------------------------------------------------------
  std::intptr_t SendFrameMessage(FrameMessage message, std::intptr_t wParam = 0) override;

  // --- File commands --------------------------------------------------------------
  // The save prompt (Yes/No/Cancel) when the case is modified: true when the
  // action may go on (saved, not wanted, or nothing to save).
  bool ConfirmDiscardChanges();
  bool NewDocument();
  bool OpenDocument();
  bool OpenDocumentFile(const std::string& path);
  bool SaveDocument();
  bool SaveDocumentAs();
  bool CloseDocument();
  // The first file of a drop whose extension is .svt, .mvx21 or .mvx (any
  // case); false when refused or not opened.
  bool OpenDroppedFiles(const std::vector<std::string>& paths);
  // The file named on the command line (a .dmd grid hand-over or a data file).
  bool OpenStartupFile(const std::string& path);
  // After the case was replaced or re-laid out (a load, a new case, an
  // import that changes the area): synchronises the surfaces, forgets the
  // results and refreshes dialogs, panes, view, menus and title.
  void AfterCaseReplaced();
  // Closes the 3D view's dialogs (before a command changes the mesh).
  void CloseViewDialogs() { m_window.CloseAllDialogs(); }
  // The frame's close box or Exit: true when the frame may be destroyed.
  // While busy it asks whether to stop and only requests the stop.
  bool QueryClose();
  // Writes the settings store when the frame closes; a failure is told and
  // the program still ends (a store without a folder is not written).
  void SaveSettings();

  // --- Run control ------------------------------------------------------------------
  void StartSimulation();
  void StartLandslideSimulation();
  void StartLandslideRun();
  void OnCalcStop();
  void OnCalcPause();
  void OnCalcRestart();
  void ShowResults();
  void PlayLandslideResults();
  void ClearResults();
  // The folders that no clear of results may touch: the program's own.
  std::vector<std::filesystem::path> ProgramFolders() const;
  // View › section: refused (message 1034) while no surface is selected.
  void ViewSection();

  // --- Frame operations the document, engine and view call ---------------------------
  void ShowRunProgress(const std::string& text) override;
  void SetRunToolbarState(std::int32_t running, std::int32_t kind) override;
  void SetDisplayMode(std::int32_t mode) override;
  void RefreshPanes() override { m_window.RefreshPanes(); }
  void RefreshDrawPane() override { m_window.UpdateDrawPane(); }
  void NotifyDataModified() override;
  int RunToolbarKind() const { return m_runKind; }
  bool RunToolbarRunning() const { return m_running; }

  // CDocumentHost
  std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogRequest& r) override {
    return m_window.ChooseSaveFile(r);
  }
  std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogRequest& r) override {
    return m_window.ChooseOpenFile(r);
  }
  void AddPathToRecentList(const std::string& path) override;
  CSystemData* GetSystemData() override { return &m_settings; }
  bool RunFieldDrawDialog(CFieldDrawDialogData& data) override {
    return m_window.RunFieldDrawDialog(data);
  }
  // Relinks (or, with relink false, reads) the landslide case of the tsunami
  // run into the tsunami settings; a change is reported as a data change.
  void LoadLandslideCaseForTsunami(const std::string& path, bool relink) override;

  // ISlidePlaybackHost (the landslide playback); the view's part goes to the view.
  void InvalidateView() override { m_window.InvalidateView(true); }
  void RefreshInCalculation(bool captureFrame) override {
    m_window.ViewHost().RefreshInCalculation(captureFrame);
  }
  void SaveJpegFrame() override { m_window.ViewHost().SaveJpegFrame(); }
  void StartMovie() override { m_window.ViewHost().StartMovie(); }
  void EndMovie() override { m_window.ViewHost().EndMovie(); }
  void AddMessageText(const std::string& text) override { m_window.ViewHost().AddMessageText(text); }
  void ShowTriggerGraph(std::int32_t mode) override { m_window.ViewHost().ShowTriggerGraph(mode); }
  void UpdateTriggerGraph() override { m_window.ViewHost().UpdateTriggerGraph(); }
  void SetCalculating(bool calculating) override;
  void SetHasResults() override;
  void ApplyFieldDrawSetting(std::int32_t contourMode) override;

  // The last progress position shown (tests).
  int LastProgressPosition() const { return m_lastProgress; }

 private:
  struct Command {
    std::function<void()> handler;
    std::function<bool()> enabled;
  };
  void RegisterBuiltInCommands();
  bool RefusedWhileBusy(int id) const;
  // The result folder of a landslide run or playback: the chosen one, else
  // <data folder>/<data name>; empty when neither can be had.
  std::string LandslideResultFolder() const;
  void ApplyPaneFlag(std::int32_t& flag, std::intptr_t value, bool modifies);
  std::intptr_t OnPaneTerrainLayer(std::intptr_t wParam);
  std::intptr_t OnSetSurfaceSelection(std::intptr_t wParam);
  bool RefuseEditDuringRun() const;
  // The engine of the run in progress (the batch engine during a batch run).
  CSlideMovement* ActiveEngine() const;

  COrbeckDoc& m_doc;
  CSystemData& m_settings;
  CRecentFileList& m_recent;
  IMainFrameWindow& m_window;
  ITsunamiRunner* m_tsunami = nullptr;
  std::map<int, Command> m_commands;
  BusyKind m_busy = BusyKind::None;
  bool m_running = false;
  int m_runKind = 0;
  int m_lastProgress = 0;
  // The batch run's own copy of the inputs.
  std::unique_ptr<COrbeckProperty> m_batchInput;
};

// The file that a save dialog chose, with the default extension added when
// the name has none. The dialog asked about replacing the name as typed;
// when the added extension names a file that exists, the user is asked
// here (Yes/No). Nothing when the answer is No.
std::optional<std::filesystem::path> CompleteSaveFileName(std::filesystem::path chosen,
                                                          const std::string& defaultExtension);
