// The main window: toolbar, six-pane status bar, the splitter with the left
// form view and the 3D view, the menus of the analysis mode, accelerators
// and dropped files. Every command and message goes to the controller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "controls/frame_messages.h"
#include "controls/wx/progress_bar.h"
#include "shell/main_frame_controller.h"
#include "view/view_frame.h"

class COrbeckDoc;
class COrbeckFormView;
class CSystemData;
class CRecentFileList;
class wxSplitterWindow;
class wxToolBar;

class COrbeckView;

class CMainFrame : public wxFrame, public IMainFrameWindow, public IViewFrame {
 public:
  static constexpr int kStatusPanes = 6;
  static constexpr int kProgressPane = 2;

  // Builds the whole window (the form view's first update included); the
  // caller shows it.
  CMainFrame(COrbeckDoc& doc, CSystemData& settings, CRecentFileList& recent);
  ~CMainFrame() override;

  CMainFrameController& Controller() { return *m_controller; }
  COrbeckFormView* FormView() { return m_formView; }
  COrbeckView& View() { return *m_view; }
  CProgressBar& ProgressBar() { return m_progress; }

  // IFrameMessageSink: the panes' and dialogs' private messages.
  std::intptr_t SendFrameMessage(FrameMessage message, std::intptr_t wParam = 0) override {
    return m_controller->SendFrameMessage(message, wParam);
  }

  // IMainFrameWindow
  void SetStatusText(const std::string& text) override;
  // A menu's or a tool's help in the status bar while the pointer is on
  // it; when it goes, the bar shows the program's latest text again.
  void DoGiveHelp(const wxString& help, bool show) override;
  void SetProgressPosition(int percent, bool create) override;
  void InvalidateView(bool erase) override;
  void RefreshPanes() override;
  void UpdateDrawPane() override;
  void RebuildMenus() override;
  void SetTitle(const std::string& title) override;
  void UpdateCommandStates() override;
  void ResetViewPoint() override;
  void CloseAllDialogs() override;
  void HideModelessDialogs() override;
  void OpenMessageWindow() override;
  void CloseMessageWindow() override;
  ISlideHost& ViewHost() override;
  std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogRequest& request) override;
  std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogRequest& request) override;
  bool RunFieldDrawDialog(CFieldDrawDialogData& data) override;
  void DestroyFrame() override;
  // The open mesh editor follows the display pane's terrain layer.
  void UpdateMeshEditor() override;
  void OpenSectionDialog() override;
  void RecalcAreaAfterImport() override;
  bool IsBarShown(int commandId) const override;
  void ShowBar(int commandId, bool show) override;

  // IViewFrame
  std::string GetAppTitle() const override { return CMainFrameController::kAppTitle; }
  void ShowRunProgress(const std::string& text) override { m_controller->ShowRunProgress(text); }
  void SetDisplayMode(std::int32_t mode) override { m_controller->SetDisplayMode(mode); }
  bool IsMouseStoppedDuringRun() const override;

  // The wx id of a command's menu item and tool.
  static int WxIdOf(int command);
  // The menu labels of the bar as shown (tests).
  std::vector<std::string> MenuTitles() const;

 private:
  void CreateToolbar();
  void CreateStatusPanes();
  void CreateClient();
  void OnCommand(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  COrbeckDoc& m_doc;
  std::unique_ptr<CMainFrameController> m_controller;
  CProgressBar m_progress;
  // The program's own status text, shown again when a help text goes.
  wxString m_statusText;
  bool m_helpShown = false;
  wxSplitterWindow* m_splitter = nullptr;
  COrbeckFormView* m_formView = nullptr;
  COrbeckView* m_view = nullptr;
  wxToolBar* m_toolbar = nullptr;
  std::vector<int> m_toolIds;
  bool m_destroying = false;
};
