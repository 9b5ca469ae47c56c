/*
 * Turns menu, toolbar, accelerator and work-flow pane requests into actions on one document and
 * one window interface. Commands live in a map of handler plus optional enabled test.
 * ExecuteCommand runs a handler only after IsCommandEnabled agrees, and that check reads the busy
 * state kept by BusyScope, the document's calculating flag and the run-toolbar state. File
 * commands ask about unsaved changes, load or save through the document, then refresh the window
 * in one fixed order. Run commands split by analysis mode: mode 0 drives the document's two
 * landslide engines, and other modes go to an optional tsunami runner.
 */
#include "shell/main_frame_controller.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

#include "conditions/system_data.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "platform/message_box.h"
#include "shell/command_ids.h"
#include "shell/recent_files.h"
#include "tsunami/landslide_case.h"
#include "tsunami/result_folder.h"

namespace {

// Every box takes the application title as its caption. The default result is Cancel for
// YesNoCancel and OkCancel, and Ok for every other button set.
platform::MsgResult Ask(const std::string& text, platform::MsgButtons buttons,
                        platform::MsgIcon icon = platform::MsgIcon::Question) {
  platform::MessageBoxRequest r;
  r.text = text;
  r.caption = CMainFrameController::kAppTitle;
  r.buttons = buttons;
  r.icon = icon;
  r.defaultResult = buttons == platform::MsgButtons::YesNoCancel ||
                            buttons == platform::MsgButtons::OkCancel
                        ? platform::MsgResult::Cancel
                        : platform::MsgResult::Ok;
  return platform::ShowMessageBox(r);
}

// The answer is discarded, so a warning never changes what its caller does next.
void Warn(const std::string& text) {
  Ask(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

// Gives the extension with its dot, lower-cased byte by byte, so "Case.SVT" gives ".svt" and a
// name without an extension gives "". The cast to unsigned char keeps bytes above 127 from
// reaching tolower as negative values.
std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// A field counts as meshed exactly when its mesh-value array is non-empty.
bool HasMesh(const CField& field) { return !field.GetMeshValues().empty(); }

// Commands that could free or replace live state: refused while busy.
constexpr int kRefusedWhileBusy[] = {
    cmd::kFileNew,          cmd::kFileOpen,           cmd::kFileSave,
    cmd::kFileSaveAs,       cmd::kFileClose,          cmd::kAppExit,
    cmd::kStartSimulation,  cmd::kOutputSettings,     cmd::kShowResults,
    cmd::kClearResults,     cmd::kAnalysisMethod,     cmd::kImportGroundPoints,
    cmd::kImportGroundMesh, cmd::kImportSlipPoints,   cmd::kImportSlipMesh,
    cmd::kImportThicknessPoints, cmd::kImportThicknessMesh,
    cmd::kConvertControlPointsDirect, cmd::kImportQuilla, cmd::kImportPlanView,
    cmd::kImportExchangeFile, cmd::kReadBackgroundImage, cmd::kAreaSetting,
    cmd::kExportVer20,      cmd::kExportExchangeFile, cmd::kToggleOldFormat,
    cmd::kSaveFormatOnce1,  cmd::kSaveFormatOnce2,
};

// Commands that only a running operation may use.
constexpr int kOnlyWhileRunning[] = {cmd::kCalcStop, cmd::kCalcPause, cmd::kCalcRestart};

}  // namespace

// --- Construction --------------------------------------------------------------

CMainFrameController::CMainFrameController(COrbeckDoc& doc, CSystemData& settings,
                                           CRecentFileList& recent, IMainFrameWindow& window)
    : m_doc(doc), m_settings(settings), m_recent(recent), m_window(window) {
  // The document reports back through this controller from now on; the destructor undoes this.
  m_doc.SetHost(this);
  // The built-in commands are available as soon as construction ends. Later RegisterCommand calls
  // may add or replace entries.
  RegisterBuiltInCommands();
}

CMainFrameController::~CMainFrameController() {
  // The host is cleared only while it is still this controller, so a host that another object set
  // later stays in place.
  if (m_doc.GetHost() == this) m_doc.SetHost(nullptr);
}

// Saves the previous busy kind so that a nested scope restores the outer one, not None. Command
// states are refreshed at once so that refused commands grey out for the whole scope.
CMainFrameController::BusyScope::BusyScope(CMainFrameController& c, BusyKind kind)
    : m_controller(c), m_previous(c.m_busy) {
  c.m_busy = kind;
  c.m_window.UpdateCommandStates();
}

CMainFrameController::BusyScope::~BusyScope() {
  m_controller.m_busy = m_previous;
  m_controller.m_window.UpdateCommandStates();
}

// Any stored mode outside 0..2 reads as 1. For example, -1 or 5 both give 1, and every mode branch
// in this controller follows this clamped value.
int CMainFrameController::AnalysisMode() const {
  const int mode = m_doc.m_Property.calcCondition.analysisMode;
  return (mode < 0 || mode > 2) ? 1 : mode;
}

// The checks run in order of precedence: an open BusyScope wins, then the document's calculating
// flag (reported as Run), then the run toolbar, where kind 3 means BatchRun.
BusyKind CMainFrameController::Busy() const {
  if (m_busy != BusyKind::None) return m_busy;
  if (m_doc.m_bCalculating != 0) return BusyKind::Run;
  if (m_running) return m_runKind == 3 ? BusyKind::BatchRun : BusyKind::Run;
  return BusyKind::None;
}

// For example, a modified case named "slope" gives the title, then " - slope", then " *".
std::string CMainFrameController::WindowTitle() const {
  std::string title = kAppTitle;
  if (!m_doc.m_strDataName.empty()) title += " - " + m_doc.m_strDataName;
  if (m_doc.IsModified()) title += " *";
  return title;
}

// The runner may be null. In modes 1 and 2 the start, show and clear commands depend on it, so
// their states are refreshed.
void CMainFrameController::SetTsunamiRunner(ITsunamiRunner* runner) {
  m_tsunami = runner;
  m_window.UpdateCommandStates();
}

// --- Commands ---------------------------------------------------------------------

void CMainFrameController::RegisterCommand(int id, std::function<void()> handler,
                                           std::function<bool()> enabled) {
  // Registering an id a second time replaces both its handler and its enabled test.
  m_commands[id] = Command{std::move(handler), std::move(enabled)};
}

bool CMainFrameController::RefusedWhileBusy(int id) const {
  return std::find(std::begin(kRefusedWhileBusy), std::end(kRefusedWhileBusy), id) !=
         std::end(kRefusedWhileBusy);
}

// There are two paths. Stop, Pause and Restart are judged only by run state and handler presence.
// Every other command is refused while busy if it is on the refused list, refused if it is
// unregistered, and otherwise follows its own enabled test.
bool CMainFrameController::IsCommandEnabled(int id) const {
  if (std::find(std::begin(kOnlyWhileRunning), std::end(kOnlyWhileRunning), id) !=
      std::end(kOnlyWhileRunning)) {
    // Stop, Pause and Restart act on the run that is marked as calculating;
    // the batch run's pause and restart are not offered.
    if (!IsBusy()) return false;
    if (Busy() == BusyKind::BatchRun && id != cmd::kCalcStop) return false;
    // A conversion offers none of the three run-control commands.
    if (Busy() == BusyKind::Conversion) return false;
    return HasHandler(id);
  }
  // Commands missing from the refused list, such as the display modes and the view commands, stay
  // usable during a run.
  if (IsBusy() && RefusedWhileBusy(id)) return false;
  const auto it = m_commands.find(id);
  if (it == m_commands.end()) return false;
  // An entry registered without an enabled test is always enabled.
  return !it->second.enabled || it->second.enabled();
}

bool CMainFrameController::IsCommandChecked(int id) const {
  switch (id) {
    // The five display commands act as one radio group on the document's display mode 0..4.
    case cmd::kDisplayGround: return m_doc.m_nDisplayMode == 0;
    case cmd::kDisplayThickness: return m_doc.m_nDisplayMode == 1;
    case cmd::kDisplayResult: return m_doc.m_nDisplayMode == 2;
    case cmd::kDisplayFinalMass: return m_doc.m_nDisplayMode == 3;
    case cmd::kDisplayTsunamiMax: return m_doc.m_nDisplayMode == 4;
    case cmd::kCalcPause: {
      // In modes 1 and 2 the pause mark needs a busy state and a runner. Mode 0 reads only the
      // interactive engine, never the batch engine.
      if (AnalysisMode() != 0) return IsBusy() && m_tsunami != nullptr && m_tsunami->IsPaused();
      const CSlideMovement* engine = m_doc.GetMovement();
      return engine != nullptr && engine->IsPaused();
    }
    case cmd::kViewToolbar:
    case cmd::kViewStatusBar: return m_window.IsBarShown(id);
    default: return false;
  }
}

// Returns false without running anything when the command is disabled. Otherwise it returns true
// once the handler has run and the command states are refreshed.
bool CMainFrameController::ExecuteCommand(int id) {
  if (!IsCommandEnabled(id)) return false;
  // Copy: a handler may register commands (e.g. after a mode change).
  const std::function<void()> handler = m_commands.at(id).handler;
  handler();
  m_window.UpdateCommandStates();
  return true;
}

void CMainFrameController::RegisterBuiltInCommands() {
  RegisterCommand(cmd::kFileNew, [this] { NewDocument(); });
  RegisterCommand(cmd::kFileOpen, [this] { OpenDocument(); });
  RegisterCommand(cmd::kFileSave, [this] { SaveDocument(); });
  RegisterCommand(cmd::kFileSaveAs, [this] { SaveDocumentAs(); });
  RegisterCommand(cmd::kFileClose, [this] { CloseDocument(); });
  // The frame is destroyed only when QueryClose agrees: not busy, and changes saved or discarded.
  RegisterCommand(cmd::kAppExit, [this] {
    if (QueryClose()) m_window.DestroyFrame();
  });
  // Each of the eight recent-file ids maps to a list index, so 57616 gives 0 and 57623 gives 7.
  for (int id = cmd::kFileMruFirst; id <= cmd::kFileMruLast; ++id) {
    const std::size_t index = static_cast<std::size_t>(id - cmd::kFileMruFirst);
    RegisterCommand(
        id,
        [this, index] {
          // The list may have shrunk below this index since the menu was built.
          if (index >= m_recent.Entries().size()) return;
          // Copied by value, because Remove below changes the list that the reference would point
          // into.
          const std::string path = m_recent.Entries()[index];
          // An entry whose file is gone is refused and dropped from the list.
          std::error_code ec;
          // The error_code overload makes an unreadable path count as missing instead of throwing.
          if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) {
            Warn(LoadMessageText(1004, 0) + "\n\n" + path);
            m_recent.Remove(path);
            m_window.RebuildMenus();
            return;
          }
          // The save prompt comes after the existence check, so a missing file never asks about
          // unsaved changes.
          if (!ConfirmDiscardChanges()) return;
          // A file that exists but fails to load is also dropped from the list.
          if (!OpenDocumentFile(path)) m_recent.Remove(path);
          m_window.RebuildMenus();
        },
        [this, index] { return index < m_recent.Entries().size() && !IsBusy(); });
  }

  // Display modes of the 3D view.
  const auto hasResults = [this] { return m_doc.m_bHasResults != 0; };
  // Result and final-mass display need results and no batch run (kind 3). The tsunami-maximum
  // display needs only results.
  const auto resultButton = [this, hasResults] {
    return hasResults() && !(m_running && m_runKind == 3);
  };
  RegisterCommand(cmd::kDisplayGround, [this] { SetDisplayMode(0); });
  RegisterCommand(cmd::kDisplayThickness, [this] { SetDisplayMode(1); });
  RegisterCommand(cmd::kDisplayResult, [this] { SetDisplayMode(2); }, resultButton);
  RegisterCommand(cmd::kDisplayFinalMass, [this] { SetDisplayMode(3); }, resultButton);
  RegisterCommand(cmd::kDisplayTsunamiMax, [this] { SetDisplayMode(4); }, hasResults);

  // Resetting the view point counts as a change to the case. It marks the document modified and
  // updates the title.
  RegisterCommand(cmd::kResetViewPoint, [this] {
    m_window.ResetViewPoint();
    NotifyDataModified();
  });
  RegisterCommand(cmd::kFieldDrawSetting, [this] {
    m_doc.EditFieldDrawSetting();
    m_window.InvalidateView(true);
  });

  // The data-exchange file. An export is not a save of the case: the
  // modified flag stays as it was, so the save prompt still guards the case.
  RegisterCommand(cmd::kExportExchangeFile, [this] {
    m_doc.ExportExchangeFile();
    m_window.SetTitle(WindowTitle());
  });
  // Unsaved changes are confirmed first. On success, the property's stored mesh values are taken
  // from each imported surface below kMeshValueSurfaces, so the stored case matches the fields. On
  // failure the case stays, but the title and view are still refreshed.
  RegisterCommand(cmd::kImportExchangeFile, [this] {
    if (!ConfirmDiscardChanges()) return;
    if (m_doc.ImportExchangeFile() == 1) {
      for (int k = 0; k < COrbeckProperty::kMeshValueSurfaces; ++k)
        m_doc.m_Property.meshValues[k] = m_doc.GetField(k).GetMeshValues();
      // The flag is cleared before AfterCaseReplaced, which sets the title, so no modified mark is
      // shown.
      m_doc.SetModified(false);
      AfterCaseReplaced();
    }
    m_window.SetTitle(WindowTitle());
    m_window.InvalidateView(true);
  });

  // Run control.
  const auto canStart = [this] { return AnalysisMode() == 0 || m_tsunami != nullptr; };
  // Start, Show and Clear are always offered in mode 0. In modes 1 and 2 they are offered only
  // once a tsunami runner is set.
  RegisterCommand(cmd::kStartSimulation, [this] { StartSimulation(); }, canStart);
  RegisterCommand(cmd::kShowResults, [this] { ShowResults(); }, canStart);
  RegisterCommand(cmd::kClearResults, [this] { ClearResults(); }, canStart);
  // These three carry no enabled test; IsCommandEnabled handles them through the run-only list.
  RegisterCommand(cmd::kCalcStop, [this] { OnCalcStop(); });
  RegisterCommand(cmd::kCalcPause, [this] { OnCalcPause(); });
  RegisterCommand(cmd::kCalcRestart, [this] { OnCalcRestart(); });

  RegisterCommand(cmd::kViewSection, [this] { ViewSection(); });

  // View: the toolbar and the status bar.
  for (const int id : {cmd::kViewToolbar, cmd::kViewStatusBar})
    RegisterCommand(id, [this, id] { m_window.ShowBar(id, !m_window.IsBarShown(id)); });
}

// --- Private messages ---------------------------------------------------------------

bool CMainFrameController::RefuseEditDuringRun() const {
  // Returns true, after a warning, when busy. Callers then reply 1 without running the command.
  if (!IsBusy()) return false;
  Warn(LoadMessageText(1032, 0));
  return true;
}

// The pointer-sized value is narrowed to 32 bits. When modifies is set, the case is marked changed
// and the title updated before the redraw.
void CMainFrameController::ApplyPaneFlag(std::int32_t& flag, std::intptr_t value, bool modifies) {
  flag = static_cast<std::int32_t>(value);
  if (modifies) NotifyDataModified();
  m_window.InvalidateView(true);
}

// Flow buttons reply 1 once handled, including when refused during a run. Data-modified, the start
// button, stage headers and pane messages reply 0.
std::intptr_t CMainFrameController::SendFrameMessage(FrameMessage message, std::intptr_t wParam) {
  CDataFieldDraw& draw = m_doc.m_Property.fieldDraw;
  CDataOutputSetting& output = m_doc.m_Property.outputSetting;
  // Each flow button runs the command path of its menu entry; an entry
  // without a handler yet (its dialog is still to come) does nothing.
  const auto runFlowCommand = [this](int id) -> std::intptr_t {
    // ExecuteCommand may still refuse a registered command that is disabled; the reply is 1 either
    // way.
    if (HasHandler(id)) ExecuteCommand(id);
    return 1;
  };
  switch (message) {
    // wParam non-zero marks the case modified and zero clears the mark; the title follows in both
    // cases.
    case FrameMessage::DataModified:
      m_doc.SetModified(wParam != 0);
      m_window.SetTitle(WindowTitle());
      return 0;

    // Stage headers and these two entries are accepted and do nothing.
    case FrameMessage::FlowStageGround:
    case FrameMessage::FlowStageCalc:
    case FrameMessage::FlowStageSimulation:
    case FrameMessage::FlowTimeStep:
    case FrameMessage::FlowOtherSettings:
      return 0;
    case FrameMessage::FlowArea: return runFlowCommand(cmd::kAreaSetting);
    case FrameMessage::FlowMeshEdit:
      if (RefuseEditDuringRun()) return 1;
      return runFlowCommand(cmd::kMeshEdit);
    case FrameMessage::FlowUnstableMass:
      // Its menu entry is always disabled; the flow button still opens the
      // mesh editor at the unstable soil-mass item through that handler.
      if (RefuseEditDuringRun()) return 1;
      if (HasHandler(cmd::kUnstableMassSetting)) {
        // The handler is copied and run as ExecuteCommand does, and command states are refreshed
        // the same way, but IsCommandEnabled is never consulted.
        const std::function<void()> handler = m_commands.at(cmd::kUnstableMassSetting).handler;
        handler();
        m_window.UpdateCommandStates();
      }
      return 1;
    case FrameMessage::FlowSoilParam:
      if (RefuseEditDuringRun()) return 1;
      return runFlowCommand(cmd::kSoilParameters);
    case FrameMessage::FlowManning:
      if (RefuseEditDuringRun()) return 1;
      return runFlowCommand(cmd::kManning);
    case FrameMessage::FlowAnalysisMethod: return runFlowCommand(cmd::kAnalysisMethod);
    case FrameMessage::FlowCalcConditions:
      // Mode 2 opens the calculation-conditions command; modes 0 and 1 open the tsunami-conditions
      // command.
      return runFlowCommand(AnalysisMode() == 2 ? cmd::kCalcConditions : cmd::kTsunamiConditions);
    case FrameMessage::FlowLandslideResult:
      if (RefuseEditDuringRun()) return 1;
      return runFlowCommand(cmd::kLandslideResult);
    case FrameMessage::FlowOutputSettings: return runFlowCommand(cmd::kOutputSettings);
    case FrameMessage::FlowStart:
      // Runs StartSimulation directly when enabled, not through ExecuteCommand, and refreshes
      // command states either way.
      if (IsCommandEnabled(cmd::kStartSimulation)) StartSimulation();
      m_window.UpdateCommandStates();
      return 0;
    case FrameMessage::FlowResults: return runFlowCommand(cmd::kShowResults);

    // Display pane: the view settings are not case data (not modified) for
    // the axes, grid, contours and 2D; the rest are.
    case FrameMessage::PaneAxes:
      // Axes, grid and 2D apply the draw setting with argument 0, contours with 2. None of the
      // four marks the case modified.
      draw.drawAxes = static_cast<std::int32_t>(wParam);
      m_doc.ApplyFieldDrawSetting(0);
      m_window.InvalidateView(true);
      return 0;
    case FrameMessage::PaneGrid:
      draw.drawGridLines = static_cast<std::int32_t>(wParam);
      m_doc.ApplyFieldDrawSetting(0);
      m_window.InvalidateView(true);
      return 0;
    case FrameMessage::PaneContours:
      draw.drawContours = static_cast<std::int32_t>(wParam);
      m_doc.ApplyFieldDrawSetting(2);
      m_window.InvalidateView(true);
      return 0;
    case FrameMessage::Pane2D:
      draw.draw2D = static_cast<std::int32_t>(wParam);
      m_doc.ApplyFieldDrawSetting(0);
      m_window.InvalidateView(true);
      return 0;
    case FrameMessage::PaneUnstableMass:
      ApplyPaneFlag(draw.drawUnstableMass, wParam, true);
      return 0;
    case FrameMessage::PanePlane:
      ApplyPaneFlag(draw.drawPlane, wParam, true);
      return 0;
    case FrameMessage::PaneResetView:
      m_window.ResetViewPoint();
      NotifyDataModified();
      return 0;
    case FrameMessage::PaneStaticMass:
      ApplyPaneFlag(output.hideStaticMass, wParam, true);
      return 0;
    case FrameMessage::PaneMassStyle:
      // Out-of-range styles are pulled into 0..2, so 7 stores 2 and -1 stores 0.
      ApplyPaneFlag(output.massDisplayMode, std::clamp<std::intptr_t>(wParam, 0, 2), true);
      return 0;
    case FrameMessage::PaneTerrainLayer: return OnPaneTerrainLayer(wParam);
    case FrameMessage::SetSurfaceSelection: return OnSetSurfaceSelection(wParam);
  }
  // A message no case matches is answered with 0.
  return 0;
}

// Each pair shares one surface, with slip off or on: 1 and 3, 2 and 4. A non-zero wParam picks 3
// or 4 and zero picks 1 or 2, so selection 2 with wParam 1 becomes 4. Selection 0 returns at once
// without marking the case. Any other value is left unchanged but still marks the case modified.
std::intptr_t CMainFrameController::OnPaneTerrainLayer(std::intptr_t wParam) {
  std::int32_t& selection = m_doc.m_Property.fieldDraw.surfaceSelection;
  if (selection == 0) return 0;
  const bool slip = wParam != 0;
  if (selection == 1 || selection == 3)
    selection = slip ? 3 : 1;
  else if (selection == 2 || selection == 4)
    selection = slip ? 4 : 2;
  m_window.UpdateMeshEditor();
  NotifyDataModified();
  m_window.InvalidateView(true);
  return 0;
}

std::intptr_t CMainFrameController::OnSetSurfaceSelection(std::intptr_t wParam) {
  // Values outside 0..4 store 0, so 7 clears the selection.
  const std::int32_t value = (wParam >= 0 && wParam <= 4) ? static_cast<std::int32_t>(wParam) : 0;
  m_doc.m_Property.fieldDraw.surfaceSelection = value;
  m_window.UpdateDrawPane();
  NotifyDataModified();
  m_window.InvalidateView(true);
  return 0;
}

// Goes through the DataModified message so that the title's modified mark always follows the flag.
void CMainFrameController::NotifyDataModified() {
  SendFrameMessage(FrameMessage::DataModified, 1);
}

// --- File commands ---------------------------------------------------------------------

bool CMainFrameController::ConfirmDiscardChanges() {
  // An unmodified case passes without a prompt. Yes returns the save's result, so a failed save
  // keeps the current case. No discards the changes, and Cancel or a closed box returns false. A
  // case without a name is asked about under a fixed placeholder name.
  if (!m_doc.IsModified()) return true;
  const std::string name =
      m_doc.m_strDataName.empty() ? std::string("無題") : m_doc.m_strDataName;
  switch (Ask(name + " への変更を保存しますか?", platform::MsgButtons::YesNoCancel,
              platform::MsgIcon::Warning)) {
    case platform::MsgResult::Yes: return SaveDocument();
    case platform::MsgResult::No: return true;
    default: return false;
  }
}

// Runs after every case replacement. Dialogs close first, geometry is synced, the results flag and
// progress are cleared, then menus, panes, title, view and command states are refreshed from the
// new case.
void CMainFrameController::AfterCaseReplaced() {
  m_window.CloseAllDialogs();
  m_doc.SyncFieldGeometry(false);
  m_doc.m_bHasResults = 0;
  ShowRunProgress("");
  m_window.RebuildMenus();
  m_window.UpdateDrawPane();
  m_window.RefreshPanes();
  m_window.SetTitle(WindowTitle());
  m_window.InvalidateView(true);
  m_window.UpdateCommandStates();
}

// Refused while busy or when the prompt is cancelled. Clearing the path makes a later Save pass an
// empty path, the same argument Save As passes.
bool CMainFrameController::NewDocument() {
  if (IsBusy() || !ConfirmDiscardChanges()) return false;
  m_window.CloseAllDialogs();
  m_doc.ResetDocument();
  m_doc.DeleteTextureFiles();
  m_doc.m_strDataPath.clear();
  m_doc.m_strDataName.clear();
  m_doc.SetModified(false);
  m_window.ResetViewPoint();
  AfterCaseReplaced();
  return true;
}

bool CMainFrameController::CloseDocument() { return NewDocument(); }

// Opens through the document's own file choice. Unlike OpenDocumentFile, it does not add the file
// to the recent list.
bool CMainFrameController::OpenDocument() {
  if (IsBusy() || !ConfirmDiscardChanges()) return false;
  m_window.CloseAllDialogs();
  if (m_doc.OpenTsunamiFile() != 1) {
    m_window.SetTitle(WindowTitle());
    return false;
  }
  m_doc.SetModified(false);
  AfterCaseReplaced();
  return true;
}

// Asks nothing about unsaved changes, so callers must confirm first. A successful load adds the
// path to the recent list.
bool CMainFrameController::OpenDocumentFile(const std::string& path) {
  if (IsBusy()) return false;
  m_window.CloseAllDialogs();
  if (m_doc.LoadDocumentFile(path) != 1) {
    m_window.SetTitle(WindowTitle());
    return false;
  }
  m_doc.SetModified(false);
  AddPathToRecentList(path);
  AfterCaseReplaced();
  return true;
}

// Only a document result of 1 counts as saved. The title is refreshed on failure too.
bool CMainFrameController::SaveDocument() {
  if (IsBusy()) return false;
  const bool ok = m_doc.SaveDocumentFile(m_doc.m_strDataPath) == 1;
  m_window.SetTitle(WindowTitle());
  return ok;
}

// Menus are rebuilt because a new path goes onto the recent list.
bool CMainFrameController::SaveDocumentAs() {
  if (IsBusy()) return false;
  const bool ok = m_doc.SaveDocumentFile(std::string()) == 1;
  m_window.SetTitle(WindowTitle());
  m_window.RebuildMenus();
  return ok;
}

// Only the first dropped path is tried, and the extension test ignores case, so "CASE.SVT" opens.
// A wrong extension warns before any save prompt.
bool CMainFrameController::OpenDroppedFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  if (IsBusy()) {
    Warn(LoadMessageText(1035, 0));
    return false;
  }
  const std::string& first = paths.front();
  const std::string ext = LowerExtension(first);
  if (ext != ".svt" && ext != ".mvx21" && ext != ".mvx") {
    Warn(LoadMessageText(1004, 0));
    return false;
  }
  if (!ConfirmDiscardChanges()) return false;
  return OpenDocumentFile(first);
}

bool CMainFrameController::OpenStartupFile(const std::string& typed) {
  if (typed.empty()) return false;
  // The case and the recent list keep the path from the folder the program
  // was started in, not as typed.
  std::error_code ec;
  // If the absolute form cannot be built, the path is kept as typed. Otherwise "a/../case.svt"
  // started in /work becomes "/work/case.svt".
  const std::filesystem::path absolute = std::filesystem::absolute(typed, ec);
  const std::string path = ec ? typed : absolute.lexically_normal().string();
  if (LowerExtension(path) == ".dmd") {
    // A hand-over that was taken in has consumed its grid file: the case
    // made from it exists nowhere else until it is saved.
    const bool ok = m_doc.HandOverGridFile(path);
    // The modified mark follows the hand-over's success. The window is refreshed on failure too,
    // and the path never enters the recent list.
    m_doc.SetModified(ok);
    AfterCaseReplaced();
    return ok;
  }
  if (!OpenDocumentFile(path)) return false;
  // A case opened at start-up is laid out on its area again and takes its
  // drawing settings.
  m_window.RecalcAreaAfterImport();
  m_doc.ApplyFieldDrawSetting(0);
  m_window.InvalidateView(true);
  return true;
}

// While busy, this always returns false, even after a stop is requested; closing must be asked
// again once the run ends.
bool CMainFrameController::QueryClose() {
  if (IsBusy()) {
    // Only request the stop: the running loop still owns its state and
    // ends when it next looks at its flags.
    if (Ask(LoadMessageText(1213, 0), platform::MsgButtons::OkCancel) == platform::MsgResult::Ok)
      OnCalcStop();
    return false;
  }
  return ConfirmDiscardChanges();
}

// Does nothing without a settings path. A save failure is shown with the exception text and never
// escapes.
void CMainFrameController::SaveSettings() {
  if (m_settings.settingsPath.empty()) return;
  try {
    m_settings.Save();
  } catch (const std::exception& e) {
    Warn(std::string("設定ファイルを保存できませんでした。\n") + e.what());
  }
}

// The path also becomes the settings' last data path.
void CMainFrameController::AddPathToRecentList(const std::string& path) {
  m_recent.Add(path);
  m_settings.lastDataPath = path;
  m_window.RebuildMenus();
}

// --- Run control ----------------------------------------------------------------------------

void CMainFrameController::StartSimulation() {
  // Modeless dialogs are hidden in every mode. In modes 1 and 2 without a runner, nothing starts.
  if (IsBusy()) return;
  m_window.HideModelessDialogs();
  if (AnalysisMode() != 0) {
    if (m_tsunami != nullptr) m_tsunami->RunTsunamiSolver();
    return;
  }
  StartLandslideSimulation();
}

// The module folder comes first, then the document's program folder when one is set. Both are
// handed to the result-clearing checks.
std::vector<std::filesystem::path> CMainFrameController::ProgramFolders() const {
  std::vector<std::filesystem::path> folders{GetModuleFolder()};
  if (!m_doc.m_strProgramFolder.empty()) folders.emplace_back(m_doc.m_strProgramFolder);
  return folders;
}

// An explicit save folder wins. Otherwise a folder named after the data file lies beside it, so
// "/data/slope.mvx21" gives "/data/slope". With neither, the result is empty.
std::string CMainFrameController::LandslideResultFolder() const {
  const CDataOutputSetting& output = m_doc.m_Property.outputSetting;
  if (!output.saveFolderText.empty()) return output.saveFolderText;
  if (!m_doc.m_strDataPath.empty()) {
    const std::filesystem::path data(m_doc.m_strDataPath);
    std::error_code ec;
    if (std::filesystem::is_directory(data.parent_path(), ec))
      return (data.parent_path() / data.stem()).string();
  }
  return output.saveFolderText;
}

void CMainFrameController::StartLandslideSimulation() {
  // A run needs both the ground surface (0) and the slip surface (1) to be meshed.
  if (!HasMesh(m_doc.GetField(0)) || !HasMesh(m_doc.GetField(1))) {
    Warn(LoadMessageText(1036, 0));
    return;
  }
  CDataOutputSetting& output = m_doc.m_Property.outputSetting;
  if (output.saveResults != 0) {
    const std::string folder = LandslideResultFolder();
    if (folder.empty()) {
      // Only a case never saved has no folder: the default lies beside the file.
      Warn(SaveCaseForResultsText());
      return;
    }
    // A folder whose results could not be cleared is not written into.
    if (const ClearTarget target = ResolveClearFolder(folder, ProgramFolders()); target.refused) {
      Warn(target.reason);
      return;
    }
    std::error_code ec;
    // The creation error is ignored; the directory test that follows decides.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
      Warn(LoadMessageText(1033, 0));
      return;
    }
    // Stored before the confirmation box, so a cancelled start still leaves this folder set.
    output.resultFolder = folder;
  }
  if (Ask(LoadMessageText(1212, 0), platform::MsgButtons::OkCancel) != platform::MsgResult::Ok)
    return;
  // Saving with view updates turned off runs the batch engine; every other start prepares the
  // interactive engine.
  if (output.saveResults != 0 && output.noViewUpdateWhileSaving != 0) {
    StartLandslideRun();
    return;
  }
  {
    // The Run scope covers only PrepareSimulation and ends as soon as it returns.
    BusyScope busy(*this, BusyKind::Run);
    m_doc.PrepareSimulation();
  }
  m_window.RefreshPanes();
  m_window.InvalidateView(true);
  m_window.UpdateCommandStates();
}

void CMainFrameController::StartLandslideRun() {
  // The Run scope covers only PrepareSimulation and ends as soon as it returns.
  CSlideMovement* engine = m_doc.GetBatchMovement();
  if (engine == nullptr) return;
  // BatchRun is held for the whole call, because the engine's run below returns only when it ends.
  BusyScope busy(*this, BusyKind::BatchRun);
  // The batch run works on its own copy of the inputs.
  m_batchInput = std::make_unique<COrbeckProperty>();
  m_batchInput->Copy(m_doc.m_Property);
  // The engine is reset before it is attached to the copy, the document and the view host. Its
  // display flag and its two field pointers are then cleared.
  engine->ResetMovement(false);
  engine->AttachDocument(m_batchInput.get(), &m_doc, &m_window.ViewHost());
  engine->m_bDisplayRun = 0;
  engine->m_pAnimField = nullptr;
  engine->m_pThickField = nullptr;
  // The run itself removes the files of an earlier run from its folder,
  // once nothing refuses it any more.
  const std::string& folder = m_batchInput->outputSetting.resultFolder;
  if (!folder.empty()) {
    if (const ClearTarget target = ResolveClearFolder(folder, ProgramFolders()); target.refused) {
      Warn(target.reason);
      return;
    }
  }
  // Kind 3 marks the toolbar as a batch run, which also disables the result display buttons until
  // the run ends.
  SetRunToolbarState(1, 3);
  SetDisplayMode(0);
  m_window.OpenMessageWindow();
  engine->SimulationReadyGo();
  m_window.CloseMessageWindow();
  // The batch run leaves the toolbar idle when it ends.
  SetRunToolbarState(0, 3);
  ShowRunProgress("");
}

// The batch engine while a batch run is active, the interactive engine otherwise.
CSlideMovement* CMainFrameController::ActiveEngine() const {
  if (Busy() == BusyKind::BatchRun) return m_doc.GetBatchMovement();
  return m_doc.GetMovement();
}

void CMainFrameController::OnCalcStop() {
  if (!IsBusy()) return;
  // A batch run always stops its landslide engine, even in a tsunami mode. Other runs in modes 1
  // and 2 go to the runner.
  if (AnalysisMode() != 0 && Busy() != BusyKind::BatchRun) {
    if (m_tsunami != nullptr) m_tsunami->RequestStop();
    return;
  }
  if (CSlideMovement* engine = ActiveEngine()) engine->RequestStop();
}

void CMainFrameController::OnCalcPause() {
  if (!IsBusy()) return;
  if (AnalysisMode() != 0) {
    if (m_tsunami != nullptr) m_tsunami->RequestPause();
    return;
  }
  // Mode 0 pauses only the interactive engine; a batch run has no pause here.
  if (CSlideMovement* engine = m_doc.GetMovement()) engine->RequestPause();
}

void CMainFrameController::OnCalcRestart() {
  if (!IsBusy()) return;
  if (AnalysisMode() != 0) {
    if (m_tsunami != nullptr) m_tsunami->RequestResume();
    return;
  }
  if (CSlideMovement* engine = m_doc.GetMovement()) engine->RequestResume();
}

void CMainFrameController::ShowResults() {
  if (IsBusy()) return;
  if (!HasMesh(m_doc.GetField(0))) {
    // The message variant is 0 in landslide mode and 1 otherwise.
    Warn(LoadMessageText(1036, AnalysisMode() == 0 ? 0 : 1));
    return;
  }
  if (AnalysisMode() != 0) {
    if (m_tsunami != nullptr) m_tsunami->PlayTsunamiResults();
    return;
  }
  // The folder is resolved again on each show, so it may be empty for a case never saved.
  m_doc.m_Property.outputSetting.resultFolder = LandslideResultFolder();
  PlayLandslideResults();
}

void CMainFrameController::PlayLandslideResults() {
  CSlideMovement* engine = m_doc.GetMovement();
  if (engine == nullptr) return;
  // Playback holds the Playback kind until it ends. This controller is the playback host, so its
  // progress text arrives at ShowRunProgress.
  BusyScope busy(*this, BusyKind::Playback);
  ::PlayLandslideResults(m_doc.m_Property, m_doc, *engine, *this);
  m_window.RefreshPanes();
  m_window.InvalidateView(true);
}

void CMainFrameController::ClearResults() {
  if (IsBusy()) return;
  if (AnalysisMode() != 0) {
    if (m_tsunami != nullptr) m_tsunami->ClearResults();
    return;
  }
  // With an empty folder, no files are touched, but the flags, derived fields and display mode are
  // still reset.
  const std::string folder = LandslideResultFolder();
  if (!folder.empty()) {
    if (Ask(kClearResultsQuestion + folder, platform::MsgButtons::OkCancel) !=
        platform::MsgResult::Ok)
      return;
    const ClearResult cleared = ClearLandslideResultFiles(folder, ProgramFolders());
    // A refused clear returns before any flag changes, so the results stay marked.
    if (cleared.refused) {
      Warn(cleared.reason);
      return;
    }
  }
  m_doc.m_bHasResults = 0;
  m_doc.ClearDerivedFields();
  SetDisplayMode(0);
}

void CMainFrameController::ViewSection() {
  if (m_doc.m_Property.fieldDraw.surfaceSelection == 0) {
    // This box uses the window title as its caption, not the application title that Ask uses.
    platform::ShowMessageBox(LoadMessageText(1034, 2), WindowTitle(), platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
    return;
  }
  m_window.OpenSectionDialog();
}

// --- Frame operations ----------------------------------------------------------------------

void CMainFrameController::ShowRunProgress(const std::string& text) {
  // Empty text clears the status, hides the bar and resets the last position to 0.
  if (text.empty()) {
    m_window.SetStatusText("");
    m_window.SetProgressPosition(0, false);
    m_lastProgress = 0;
    return;
  }
  double ratio = 0.0;
  // The document's calculating flag picks the engine of the current mode. A batch run does not set
  // that flag, so its engine is read separately. Otherwise the ratio stays 0.
  if (m_doc.m_bCalculating != 0) {
    if (AnalysisMode() == 0) {
      if (const CSlideMovement* engine = m_doc.GetMovement()) ratio = engine->GetProgressRatio();
    } else if (m_tsunami != nullptr) {
      ratio = m_tsunami->GetProgress();
    }
  } else if (Busy() == BusyKind::BatchRun) {
    // The batch run does not mark the document; its bar still moves.
    if (const CSlideMovement* engine = m_doc.GetBatchMovement()) ratio = engine->GetProgressRatio();
  }
  // For example, a ratio of 0.437 gives 43, and 1.2 gives 100.
  const int position = static_cast<int>(std::clamp(ratio, 0.0, 1.0) * 100.0);
  m_lastProgress = position;
  m_window.SetProgressPosition(position, true);
  m_window.SetStatusText(text);
}

void CMainFrameController::SetRunToolbarState(std::int32_t running, std::int32_t kind) {
  m_running = running != 0;
  // Kinds outside 0..3 are pulled in. Busy reads 3 as a batch run.
  m_runKind = std::clamp<std::int32_t>(kind, 0, 3);
  m_window.UpdateCommandStates();
}

void CMainFrameController::SetDisplayMode(std::int32_t mode) {
  // For example, mode 6 stores 4 and mode -1 stores 0.
  m_doc.m_nDisplayMode = std::clamp<std::int32_t>(mode, 0, 4);
  m_window.RefreshPanes();
  m_window.InvalidateView(true);
  m_window.UpdateCommandStates();
}

void CMainFrameController::SetCalculating(bool calculating) {
  // This flag is what Busy reads as Run when no scope is open.
  m_doc.m_bCalculating = calculating ? 1 : 0;
  m_window.RefreshPanes();
  m_window.UpdateCommandStates();
}

// Only sets the flag; no pane or command state is refreshed here.
void CMainFrameController::SetHasResults() { m_doc.m_bHasResults = 1; }

void CMainFrameController::ApplyFieldDrawSetting(std::int32_t contourMode) {
  m_doc.ApplyFieldDrawSetting(contourMode);
}

std::optional<std::filesystem::path> CompleteSaveFileName(std::filesystem::path chosen,
                                                          const std::string& defaultExtension) {
  // A name that has an extension, or a call without a default, is returned unchanged and never
  // checked for overwrite.
  if (!chosen.extension().empty() || defaultExtension.empty()) return chosen;
  chosen += defaultExtension;
  std::error_code ec;
  // Only an appended name is checked, as in "/data/case" becoming "/data/case.svt". symlink_status
  // makes a dangling link count as existing. Any answer but Yes returns no name.
  if (std::filesystem::exists(std::filesystem::symlink_status(chosen, ec)) &&
      Ask(chosen.filename().string() + " は既に存在します。\n上書きしますか?",
          platform::MsgButtons::YesNo, platform::MsgIcon::Warning) != platform::MsgResult::Yes)
    return std::nullopt;
  return chosen;
}

// --- Result files ------------------------------------------------------------------------------

void CMainFrameController::LoadLandslideCaseForTsunami(const std::string& path, bool relink) {
  // The case is marked modified only when the loader reports true.
  if (::LoadLandslideCaseForTsunami(m_doc.m_Tsunami.settings, path, relink, m_doc.m_strDataPath))
    SendFrameMessage(FrameMessage::DataModified, 1);
}
