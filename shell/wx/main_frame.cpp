/*
 * Builds the program's main wxWidgets window and turns its events into controller calls. The
 * controller supplies the menu description, the enabled and checked states, and the handlers. The
 * frame turns that description into wx menus, toolbar tools and accelerators, and gives each
 * command number a wx id through one process-wide map. Menu, tool and accelerator events come back
 * through that map to OnCommand, which runs the controller's handler. The constructor works in a
 * fixed order: controller, toolbar, status panes, menus, accelerators, client windows, command
 * modules, then the menus once more. Closing passes through the m_destroying flag so that it
 * happens only once.
 */
#include "shell/wx/main_frame.h"

#include <algorithm>
#include <map>

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "conditions/system_data.h"
#include "controls/wx/form_view.h"
#include "dialogs/conditions/wx/flow_stage_panel_base.h"
#include "dialogs/display/wx/title_screen.h"
#include "dialogs/terrain/terrain_case_ops.h"
#include "core/messages.h"
#include "document/orbeck_doc.h"
#include "document/wx/field_draw_dialog.h"
#include "shell/command_ids.h"
#include "shell/recent_files.h"
#include "shell/wx/command_modules.h"
#include "view/wx/orbeck_view.h"
#include "platform/wx/utf8_text.h"
#include "platform/wx/wx_platform.h"

namespace {

// wx's menu and tool ids stop below 0x7fff; the command numbers go above
// it, so each command gets a small wx id of its own.
class CommandIdMap {
 public:
  // Ids are given out in order of first request, starting at kFirst: the first command asked for
  // gets 1000 and the next new one 1001. A repeated request returns the stored id, so menus
  // rebuilt later keep the same ids. Both maps are filled together, so each stays the inverse of
  // the other.
  int ToWx(int command) {
    auto it = m_toWx.find(command);
    if (it != m_toWx.end()) return it->second;
    const int id = kFirst + static_cast<int>(m_toWx.size());
    m_toWx.emplace(command, id);
    m_toCommand.emplace(id, command);
    return id;
  }
  // Returns 0 for any wx id this map never handed out.
  int ToCommand(int wxId) const {
    auto it = m_toCommand.find(wxId);
    return it != m_toCommand.end() ? it->second : 0;
  }

 private:
  static constexpr int kFirst = 1000;
  std::map<int, int> m_toWx;
  std::map<int, int> m_toCommand;
};

// A function-local static, so every frame and the static WxIdOf share one numbering, created on
// first use.
CommandIdMap& Ids() {
  static CommandIdMap ids;
  return ids;
}

// "Label(*.ext)|*.ext||" as the formats spell it, in wx's form.
wxString WxFilter(const std::string& filter) {
  // Every trailing '|' is dropped: "Label(*.ext)|*.ext||" becomes "Label(*.ext)|*.ext", and an
  // empty filter stays empty.
  std::string f = filter;
  while (!f.empty() && f.back() == '|') f.pop_back();
  return U(f);
}

// A small glyph for the tools that have no stock picture.
wxBitmap Glyph(const wxColour& colour, const wxString& text) {
  // The 22 x 22 canvas matches the tool size that CreateToolbar asks of the art provider. The
  // button-face background lets the glyph blend into the bar.
  wxBitmap bitmap(22, 22, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  dc.SetBrush(wxBrush(colour));
  // A lightness of 60 is below 100, so the outline is a darker shade of the fill.
  dc.SetPen(wxPen(colour.ChangeLightness(60)));
  dc.DrawRoundedRectangle(1, 1, 20, 20, 4);
  wxFont font(wxFontInfo(8).Bold());
  dc.SetFont(font);
  dc.SetTextForeground(*wxWHITE);
  const wxSize extent = dc.GetTextExtent(text);
  // Centres the text in the canvas: a label 8 px wide and 10 px high is drawn at (7, 6).
  dc.DrawText(text, (22 - extent.x) / 2, (22 - extent.y) / 2);
  // Deselects the bitmap so it is no longer held by the DC when it is returned.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// The run tools: play, pause, restart, stop and results as shapes.
enum class RunShape { Play, Pause, Restart, Stop, Results };
// Draws on the same canvas as Glyph, but with plain shapes instead of a letter. The play triangle
// spans x 5 to 18 around the middle row y = 11.
wxBitmap RunGlyph(const wxColour& colour, RunShape shape) {
  wxBitmap bitmap(22, 22, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  dc.SetBrush(wxBrush(colour));
  dc.SetPen(wxPen(colour.ChangeLightness(60)));
  switch (shape) {
    case RunShape::Play: {
      const wxPoint points[] = {{5, 3}, {18, 11}, {5, 19}};
      dc.DrawPolygon(3, points);
      break;
    }
    case RunShape::Pause:
      dc.DrawRectangle(5, 4, 4, 14);
      dc.DrawRectangle(13, 4, 4, 14);
      break;
    case RunShape::Restart: {
      dc.DrawRectangle(3, 4, 3, 14);
      const wxPoint points[] = {{8, 3}, {19, 11}, {8, 19}};
      dc.DrawPolygon(3, points);
      break;
    }
    case RunShape::Stop: dc.DrawRectangle(4, 4, 14, 14); break;
    case RunShape::Results: {
      const wxPoint a[] = {{2, 4}, {10, 11}, {2, 18}};
      const wxPoint b[] = {{11, 4}, {19, 11}, {11, 18}};
      dc.DrawPolygon(3, a);
      dc.DrawPolygon(3, b);
      break;
    }
  }
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// Keeps a pointer to the frame and a reference to the controller the frame owns, so both share the
// frame's lifetime.
class FileDrop : public wxFileDropTarget {
 public:
  FileDrop(wxWindow* frame, CMainFrameController& controller) : m_frame(frame), m_controller(controller) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    std::vector<std::string> paths;
    for (const wxString& n : names) paths.push_back(n.utf8_string());
    // Opened after the drop has finished, outside the drag-and-drop loop,
    // unless the frame (and its controller) closed meanwhile.
    platform::CallAfterWhileOpen(m_frame, [controller = &m_controller, paths] { controller->OpenDroppedFiles(paths); });
    // Returning true accepts the drop at once; the files are opened later.
    return true;
  }

 private:
  wxWindow* m_frame;
  CMainFrameController& m_controller;
};

// Submenus recurse with the same recent-file list. Radio entries become check items, so their
// marks come only from the checked states set in UpdateCommandStates.
void AppendEntries(wxMenu& menu, const std::vector<MenuEntry>& entries,
                   const CRecentFileList& recent) {
  for (const MenuEntry& e : entries) {
    switch (e.kind) {
      case MenuEntry::Kind::Separator: menu.AppendSeparator(); break;
      case MenuEntry::Kind::Command: menu.Append(Ids().ToWx(e.id), U(e.caption)); break;
      case MenuEntry::Kind::Check: menu.AppendCheckItem(Ids().ToWx(e.id), U(e.caption)); break;
      case MenuEntry::Kind::Radio: menu.AppendCheckItem(Ids().ToWx(e.id), U(e.caption)); break;
      case MenuEntry::Kind::Submenu: {
        auto* sub = new wxMenu;
        AppendEntries(*sub, e.children, recent);
        menu.AppendSubMenu(sub, U(e.caption));
        break;
      }
      case MenuEntry::Kind::RecentFiles: {
        const auto& files = recent.Entries();
        for (std::size_t k = 0; k < files.size(); ++k) {
          // The third file, for example, gets the label "&3 path" with the mnemonic 3 and the
          // command kFileMruFirst + 2.
          const std::string label = "&" + std::to_string(k + 1) + " " + files[k];
          menu.Append(Ids().ToWx(cmd::kFileMruFirst + static_cast<int>(k)), U(label));
        }
        break;
      }
    }
  }
}

}  // namespace

CMainFrame::CMainFrame(COrbeckDoc& doc, CSystemData& settings, CRecentFileList& recent)
    : wxFrame(nullptr, wxID_ANY, U(CMainFrameController::kAppTitle)),
      m_doc(doc),
      m_progress(*this) {
  // The controller is made first because the toolbar, menus, accelerators and client windows all
  // query it.
  m_controller = std::make_unique<CMainFrameController>(doc, settings, recent, *this);

  // The normal rectangle: left 50, top 50, right 1070 * sx, bottom 780 * sy.
  const wxSize ppi = wxScreenDC().GetPPI();
  // Integer scaling: 144 ppi gives 1, 192 gives 2, and anything below 96 is clamped to 1.
  const int sx = std::max(1, ppi.x / 96);
  const int sy = std::max(1, ppi.y / 96);
  // The width and height are right minus left and bottom minus top, so at 96 ppi the window is
  // 1020 x 730.
  SetSize(50, 50, 1070 * sx - 50, 780 * sy - 50);

  CreateToolbar();
  CreateStatusPanes();
  // The menus are built here and built again after the command modules register, so the final bar
  // and its states come from the controller in its finished state.
  RebuildMenus();
  std::vector<wxAcceleratorEntry> accels;
  for (const AcceleratorEntry& a : MainAccelerators()) {
    int flags = wxACCEL_NORMAL;
    if (a.ctrl) flags |= wxACCEL_CTRL;
    if (a.shift) flags |= wxACCEL_SHIFT;
    // Accelerators use the same wx ids as the menu items, so a key press reaches OnCommand as the
    // matching menu command would.
    accels.emplace_back(flags, a.key, Ids().ToWx(a.id));
  }
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(accels.size()), accels.data()));
  CreateClient();
  RegisterTransferCommands(*this, *m_controller);
  RegisterTerrainCommands(*this, *m_controller);
  RegisterSlipCommands(*this, *m_controller);
  RegisterConditionCommands(*this, *m_controller);
  RegisterDisplayCommands(*this, *m_controller);
  RegisterTsunamiCommands(*this, *m_controller);
  RegisterConversionCommands(*this, *m_controller);
  RebuildMenus();

  Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
  Bind(wxEVT_TOOL, &CMainFrame::OnCommand, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  // The window takes ownership of the drop target.
  SetDropTarget(new FileDrop(this, *m_controller));
  SetTitle(m_controller->WindowTitle());
  UpdateCommandStates();
}

// The document outlives the frame, which only references it. Clearing these pointers leaves the
// document holding none to windows destroyed with the frame.
CMainFrame::~CMainFrame() {
  m_doc.SetView(nullptr);
  m_doc.SetHost(nullptr);
}

void CMainFrame::CreateToolbar() {
  m_toolbar = wxFrame::CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
  const wxSize size(22, 22);
  struct Tool {
    int id;
    wxBitmap bitmap;
    const char* tip;
    bool check;
  };
  const Tool tools[] = {
      {cmd::kFileNew, wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR, size), "新規作成", false},
      {cmd::kFileOpen, wxArtProvider::GetBitmap(wxART_FILE_OPEN, wxART_TOOLBAR, size), "開く", false},
      {cmd::kFileSave, wxArtProvider::GetBitmap(wxART_FILE_SAVE, wxART_TOOLBAR, size), "上書き保存", false},
      {0, {}, nullptr, false},
      {cmd::kAreaSetting, Glyph(wxColour(70, 120, 70), "A"), "計算領域およびデータ入力設定", false},
      {0, {}, nullptr, false},
      {cmd::kDisplayGround, Glyph(wxColour(120, 90, 50), "G"), "地表面・すべり面", true},
      {cmd::kDisplayThickness, Glyph(wxColour(160, 120, 40), "T"), "不安定土塊厚さ", true},
      {cmd::kDisplayResult, Glyph(wxColour(190, 70, 40), "R"), "最終計算結果画面", true},
      {cmd::kDisplayFinalMass, Glyph(wxColour(150, 60, 90), "F"), "計算結果後の土塊分布", true},
      {cmd::kDisplayTsunamiMax, Glyph(wxColour(40, 90, 170), "W"), "津波高さ最大値の分布", true},
      {0, {}, nullptr, false},
      {cmd::kMonitorValues, Glyph(wxColour(90, 90, 90), "M"), "計算値の表示 (メッシュ別)", false},
      {cmd::kTriggerGraph, Glyph(wxColour(90, 90, 140), "H"), "地すべり誘因パラメータ", false},
      {0, {}, nullptr, false},
      {cmd::kStartSimulation, RunGlyph(wxColour(30, 140, 60), RunShape::Play), "シミュレーションの開始", false},
      {cmd::kCalcPause, RunGlyph(wxColour(200, 150, 20), RunShape::Pause), "一時停止", true},
      {cmd::kCalcRestart, RunGlyph(wxColour(60, 160, 160), RunShape::Restart), "再開", false},
      {cmd::kCalcStop, RunGlyph(wxColour(190, 40, 40), RunShape::Stop), "停止", false},
      {cmd::kShowResults, RunGlyph(wxColour(110, 60, 160), RunShape::Results), "シミュレーションの結果表示", false},
      {0, {}, nullptr, false},
      {cmd::kHelpGuide, wxArtProvider::GetBitmap(wxART_HELP, wxART_TOOLBAR, size), "Guidance of Graph View", false},
  };
  for (const Tool& t : tools) {
    // An id of 0 marks a separator in the table.
    if (t.id == 0) {
      m_toolbar->AddSeparator();
      continue;
    }
    m_toolbar->AddTool(Ids().ToWx(t.id), wxString(), t.bitmap, U(t.tip), t.check ? wxITEM_CHECK : wxITEM_NORMAL);
    // Records each command that has a tool, so UpdateCommandStates can enable and toggle it.
    m_toolIds.push_back(t.id);
  }
  // Realize lays out the tools once they have all been added.
  m_toolbar->Realize();
}

void CMainFrame::CreateStatusPanes() {
  wxStatusBar* bar = wxFrame::CreateStatusBar(kStatusPanes);
  wxClientDC dc(bar);
  dc.SetFont(bar->GetFont());
  // Pane 0 stretches. Pane 1 holds the mode name, pane 2 (kProgressPane) the progress bar, and
  // panes 3 to 5 the key indicators.
  const int modeWidth = dc.GetTextExtent("Landslide-Tsunami").x + 12;
  const int progressWidth = dc.GetTextExtent(wxString('0', 40)).x;
  const int keyWidth = dc.GetTextExtent("SCRL").x + 24;
  // The size grip takes a square of the bar's height from the last pane.
  const int lastWidth = keyWidth + std::max(bar->GetClientSize().y, bar->GetBestSize().y) + 4;
  const int widths[kStatusPanes] = {-1, modeWidth, progressWidth, keyWidth, keyWidth, lastWidth};
  bar->SetStatusWidths(kStatusPanes, widths);
  bar->SetStatusText(U("レディ"), 0);
  bar->SetStatusText("CAP", 3);
  bar->SetStatusText("NUM", 4);
  bar->SetStatusText("SCRL", 5);
}

void CMainFrame::CreateClient() {
  m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxSP_3D | wxSP_LIVE_UPDATE);
  m_splitter->SetMinimumPaneSize(60);
  m_formView = new COrbeckFormView(m_splitter, m_doc, *m_controller->GetSystemData(), *this,
                                   MakeFlowStagePanelFactory(*this),
                                   MakeTitleScreen(*m_controller->GetSystemData()));
  m_view = new COrbeckView(m_splitter, m_doc, *this);
  // The document gets its view before the form view's first update runs.
  m_doc.SetView(m_view);
  // The form view is 111 dialog units wide.
  const int leftWidth = m_formView->ConvertDialogToPixels(wxSize(111, 0)).x + 24;
  m_splitter->SplitVertically(m_formView, m_view, leftWidth);
  // Runs only after both panes have been placed in the splitter.
  m_formView->OnInitialUpdate();
}

std::vector<std::string> CMainFrame::MenuTitles() const {
  std::vector<std::string> titles;
  // Returns an empty list when the frame has no menu bar yet.
  if (const wxMenuBar* bar = GetMenuBar())
    for (std::size_t k = 0; k < bar->GetMenuCount(); ++k)
      titles.push_back(bar->GetMenuLabel(k).utf8_string());
  return titles;
}

void CMainFrame::RebuildMenus() {
  // The new bar is built completely before it replaces the old one. After SetMenuBar the frame no
  // longer owns the old bar, so it is deleted here.
  auto* bar = new wxMenuBar;
  for (const MenuEntry& top : m_controller->MenuBar()) {
    auto* menu = new wxMenu;
    AppendEntries(*menu, top.children, m_controller->RecentFiles());
    bar->Append(menu, U(top.caption));
  }
  wxMenuBar* old = GetMenuBar();
  SetMenuBar(bar);
  delete old;
  if (wxStatusBar* status = GetStatusBar())
    status->SetStatusText(U(m_doc.GetSimulationModeName()), 1);
  UpdateCommandStates();
}

void CMainFrame::UpdateCommandStates() {
  // Does nothing once destruction has begun, because the controller and windows may already be
  // going away.
  if (m_destroying) return;
  if (wxMenuBar* bar = GetMenuBar()) {
    for (int id : CollectCommandIds(m_controller->MenuBar())) {
      // FindItem returns null for commands that are not in the current mode's bar, so those are
      // skipped.
      if (wxMenuItem* item = bar->FindItem(Ids().ToWx(id))) {
        item->Enable(m_controller->IsCommandEnabled(id));
        if (item->IsCheckable()) item->Check(m_controller->IsCommandChecked(id));
      }
    }
    // The recent-file items are generated from the list, so each id in the range is looked up; ids
    // with no file find no item.
    for (int id = cmd::kFileMruFirst; id <= cmd::kFileMruLast; ++id)
      if (wxMenuItem* item = bar->FindItem(Ids().ToWx(id))) item->Enable(m_controller->IsCommandEnabled(id));
  }
  if (m_toolbar != nullptr) {
    for (int id : m_toolIds) {
      m_toolbar->EnableTool(Ids().ToWx(id), m_controller->IsCommandEnabled(id));
      m_toolbar->ToggleTool(Ids().ToWx(id), m_controller->IsCommandChecked(id));
    }
  }
}

// A command never seen before gets a new id here, and that id finds no menu item.
int CMainFrame::WxIdOf(int command) { return Ids().ToWx(command); }

void CMainFrame::OpenSectionDialog() { View().OpenSectionDialog(); }

void CMainFrame::RecalcAreaAfterImport() {
  // Dialogs close first. The display mode resets to 0 only when ApplyCalcAreaToCase reports true.
  // After that the panes and the view refresh, and a DataModified message with the value 1 is
  // sent.
  CloseAllDialogs();
  if (ApplyCalcAreaToCase(m_doc, m_doc.m_Property.calcArea)) m_controller->SetDisplayMode(0);
  m_controller->RefreshPanes();
  InvalidateView(true);
  m_controller->SendFrameMessage(FrameMessage::DataModified, 1);
}

bool CMainFrame::IsBarShown(int commandId) const {
  // Only the toolbar and status-bar view commands map to a bar; any other command is reported as
  // not shown.
  const wxWindow* bar = commandId == cmd::kViewToolbar     ? static_cast<const wxWindow*>(m_toolbar)
                        : commandId == cmd::kViewStatusBar ? GetStatusBar()
                                                           : nullptr;
  return bar != nullptr && bar->IsShown();
}

void CMainFrame::ShowBar(int commandId, bool show) {
  wxWindow* bar = commandId == cmd::kViewToolbar     ? static_cast<wxWindow*>(m_toolbar)
                  : commandId == cmd::kViewStatusBar ? GetStatusBar()
                                                     : nullptr;
  if (bar == nullptr) return;
  bar->Show(show);
  // The size event makes the frame lay out its client area again for the bar's new space.
  SendSizeEvent();
}

void CMainFrame::OnCommand(wxCommandEvent& event) {
  const int id = Ids().ToCommand(event.GetId());
  // Ids the map never gave out arrive as 0. Events the controller has no handler for are skipped
  // so wx can handle them elsewhere.
  if (!m_controller->HasHandler(id)) {
    event.Skip();
    return;
  }
  m_controller->ExecuteCommand(id);
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  if (m_destroying) return;
  // A forced close (Close(true)) cannot be vetoed, so it destroys the frame without calling
  // QueryClose.
  if (event.CanVeto() && !m_controller->QueryClose()) {
    event.Veto();
    return;
  }
  DestroyFrame();
}

void CMainFrame::DestroyFrame() {
  if (m_destroying) return;
  // The flag is set before dialogs close and settings are saved, so a repeated close or a state
  // update during teardown returns early.
  m_destroying = true;
  m_view->CloseAllDialogs();
  m_controller->SaveSettings();
  Destroy();
}

void CMainFrame::UpdateMeshEditor() {
  if (!m_view->IsMeshSetDialogVisible()) return;
  const CDataFieldDraw& d = m_doc.m_Property.fieldDraw;
  // Surface selection 3 with input combination 2 opens layer 2, selection 4 with combination 1
  // opens layer 1, and any other selection opens layer 0. Nothing is opened unless the mesh editor
  // is already visible.
  const bool slip = d.surfaceSelection == 3 || d.surfaceSelection == 4;
  m_view->OpenMeshSetDialog(!slip ? 0 : d.inputCombination == 2 ? 2 : 1);
}

void CMainFrame::SetStatusText(const std::string& text) {
  // Stores the text so DoGiveHelp restores the latest text, not the text from before the help
  // appeared.
  m_statusText = U(text);
  if (wxStatusBar* bar = GetStatusBar()) bar->SetStatusText(m_statusText, 0);
}

void CMainFrame::DoGiveHelp(const wxString& help, bool show) {
  // The text put back is the program's latest, not the one from before the
  // help: a run that went on and ended while the pointer rested on "再開"
  // must not get its paused step back.
  wxStatusBar* bar = GetStatusBar();
  if (bar == nullptr) return;
  if (show) {
    // Only the first help of a sequence saves the bar's text, so moving from tool to tool never
    // saves a help string as the program's text.
    if (!m_helpShown) m_statusText = bar->GetStatusText(0);
    m_helpShown = true;
    bar->SetStatusText(help, 0);
  } else if (m_helpShown) {
    m_helpShown = false;
    bar->SetStatusText(m_statusText, 0);
  }
}

void CMainFrame::SetProgressPosition(int percent, bool create) {
  // The create flag builds the progress control in pane 2 before the position is set.
  if (create) m_progress.Create(kProgressPane);
  m_progress.SetPos(percent);
}

void CMainFrame::InvalidateView(bool erase) { m_view->Refresh(erase); }

void CMainFrame::ResetViewPoint() { m_view->ResetViewPoint(); }
void CMainFrame::CloseAllDialogs() { m_view->CloseAllDialogs(); }
void CMainFrame::HideModelessDialogs() {
  m_view->HideSectionDialog();
  m_view->HideTriggerGraph();
}
void CMainFrame::OpenMessageWindow() {
  m_view->OpenMessageWindow("Landslide Simulation running...", "Current", 1, 0);
}
void CMainFrame::CloseMessageWindow() { m_view->CloseMessageWindow(); }
ISlideHost& CMainFrame::ViewHost() { return *m_view; }

bool CMainFrame::IsMouseStoppedDuringRun() const {
  // The mouse is stopped only while the controller is busy and the setting is nonzero.
  return m_controller->Busy() != BusyKind::None &&
         m_controller->Settings().noMouseWhileCalculating != 0;
}

void CMainFrame::RefreshPanes() {
  if (m_formView != nullptr) m_formView->RefreshPanes();
}

void CMainFrame::UpdateDrawPane() {
  if (m_formView != nullptr) m_formView->UpdateDrawPane();
}

void CMainFrame::SetTitle(const std::string& title) { wxFrame::SetTitle(U(title)); }

std::optional<std::filesystem::path> CMainFrame::ChooseOpenFile(const FileDialogRequest& request) {
  wxFileDialog dialog(this, wxFileSelectorPromptStr, U(request.initialFolder.string()),
                      U(request.initialName), WxFilter(request.filter),
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  // Cancelling returns nullopt.
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return std::filesystem::path(dialog.GetPath().utf8_string());
}

std::optional<std::filesystem::path> CMainFrame::ChooseSaveFile(const FileDialogRequest& request) {
  // Without a name nothing is proposed: a bare ".svt" would be taken for a
  // name and get the filter's extension once more.
  const std::string name = request.initialName.empty() ? std::string() : request.initialName + request.defaultExtension;
  wxFileDialog dialog(this, wxFileSelectorPromptStr, U(request.initialFolder.string()), U(name),
                      WxFilter(request.filter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return CompleteSaveFileName(dialog.GetPath().utf8_string(), request.defaultExtension);
}

bool CMainFrame::RunFieldDrawDialog(CFieldDrawDialogData& data) {
  CDialogFieldDrawSet dialog(this, data);
  // Returns true only when the dialog closes with OK.
  return dialog.ShowModal() == wxID_OK;
}
