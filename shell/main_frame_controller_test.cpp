/*
 * Tests the main frame controller without a real window. FakeWindow records every call the
 * controller makes on the window interface, and Shell wires a fresh document, settings,
 * recent-file list and fake window into a new controller for each test. Tests drive the controller
 * through commands, frame messages and file operations, with platform::ScopedMessageBoxHook
 * recording each message box and answering with the results it was given. The menu model,
 * save-file naming, the recent-file list and result-folder clearing are tested as free functions.
 * Many tests write real files into a temporary directory.
 */
#include "shell/main_frame_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "conditions/system_data.h"
#include "core/messages.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "shell/command_ids.h"
#include "shell/recent_files.h"
#include "tsunami/result_folder.h"

namespace {

using platform::MsgResult;

// Implements IMainFrameWindow by recording. Notifications bump counters, text calls keep the last
// status and title, and bar visibility lives in shownBars. The file dialogs return whatever answer
// the test stored, and the field-draw dialog is always declined.
class FakeWindow : public IMainFrameWindow {
 public:
  void SetStatusText(const std::string& text) override { status = text; }
  // The create flag latches barCreated. Every position is appended, so tests read the latest one
  // with positions.back().
  void SetProgressPosition(int percent, bool create) override {
    if (create) barCreated = true;
    positions.push_back(percent);
  }
  void InvalidateView(bool) override { ++invalidations; }
  void RefreshPanes() override { ++paneRefreshes; }
  void UpdateDrawPane() override { ++drawPaneUpdates; }
  void RebuildMenus() override { ++menuRebuilds; }
  void SetTitle(const std::string& t) override { title = t; }
  void UpdateCommandStates() override { ++stateUpdates; }
  void ResetViewPoint() override { ++viewResets; }
  void CloseAllDialogs() override { ++dialogCloses; }
  void HideModelessDialogs() override {}
  void OpenMessageWindow() override { ++messageWindows; }
  void CloseMessageWindow() override {}
  ISlideHost& ViewHost() override { return view; }
  // An empty openAnswer acts as a cancelled dialog.
  std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogRequest&) override {
    return openAnswer;
  }
  // An empty saveAnswer acts as a cancelled save. The save-prompt test relies on this to make
  // "Yes" fail until a path is set.
  std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogRequest&) override {
    return saveAnswer;
  }
  bool RunFieldDrawDialog(CFieldDrawDialogData&) override { return false; }
  void DestroyFrame() override { destroyed = true; }
  void OpenSectionDialog() override { ++sectionOpens; }
  void RecalcAreaAfterImport() override { ++areaRecalcs; }
  // Bars are keyed by command id, so tests pass cmd::kViewToolbar and cmd::kViewStatusBar
  // directly.
  bool IsBarShown(int id) const override { return shownBars.count(id) != 0; }
  void ShowBar(int id, bool show) override {
    if (show) shownBars.insert(id);
    else shownBars.erase(id);
  }

  ISlideHost view;
  std::string status, title;
  bool barCreated = false, destroyed = false;
  std::vector<int> positions;
  int invalidations = 0, paneRefreshes = 0, drawPaneUpdates = 0, menuRebuilds = 0;
  int stateUpdates = 0, viewResets = 0, dialogCloses = 0, messageWindows = 0;
  int sectionOpens = 0, areaRecalcs = 0;
  // Both bars start shown, which is why the view-menu test expects both commands checked at first.
  std::set<int> shownBars{cmd::kViewToolbar, cmd::kViewStatusBar};
  std::optional<std::filesystem::path> openAnswer, saveAnswer;
};

// Members are built in declaration order. The controller comes last, so the four objects it is
// constructed from exist before it and outlive it.
struct Shell {
  // Engines default to none. Only the batch-run test supplies two CSlideMovement engines.
  explicit Shell(SlideEngines engines = {})
      : doc(std::move(engines)), recent(), controller(doc, settings, recent, window) {}
  COrbeckDoc doc;
  CSystemData settings;
  CRecentFileList recent;
  FakeWindow window;
  CMainFrameController controller;
};

TEST(MenuModel, SettingsMenuFollowsTheAnalysisMode) {
  // Collects entry ids in order, zeros included, so any reordering or insertion in a mode's
  // settings menu fails the exact comparison.
  const auto ids = [](int mode) {
    std::vector<int> out;
    for (const MenuEntry& e : BuildSettingsMenu(mode)) out.push_back(e.id);
    return out;
  };
  EXPECT_EQ(ids(0), (std::vector<int>{32780, 0, 32867, 32838, 32844, 0, 32821, 0, 32850}));
  EXPECT_EQ(ids(1), (std::vector<int>{32866, 32877, 0, 32850}));
  EXPECT_EQ(ids(2), (std::vector<int>{32867, 32877, 0, 32850}));
}

// For modes 0 to 2 the bar has six top-level menus. The all-text export appears in every mode; the
// selected-text and exchange-file exports appear only in mode 0.
TEST(MenuModel, ExportSubmenuHoldsTheItemExportsOnlyInLandslideMode) {
  for (int mode = 0; mode <= 2; ++mode) {
    const auto bar = BuildMenuBar(mode);
    ASSERT_EQ(bar.size(), 6u);
    EXPECT_NE(FindMenuEntry(bar, cmd::kExportAllText), nullptr) << mode;
    EXPECT_EQ(FindMenuEntry(bar, cmd::kExportSelectedText) != nullptr, mode == 0) << mode;
    EXPECT_EQ(FindMenuEntry(bar, cmd::kExportExchangeFile) != nullptr, mode == 0) << mode;
    // Captions come from the message table and are never empty.
    for (int id : CollectCommandIds(bar))
      EXPECT_FALSE(FindMenuEntry(bar, id)->caption.empty()) << id;
  }
  // An unknown mode builds the bar of mode 1.
  EXPECT_EQ(CollectCommandIds(BuildMenuBar(7)), CollectCommandIds(BuildMenuBar(1)));
}

TEST(MenuModel, HiddenSaveFormatCommandsHaveTheirKeys) {
  // Formats the first accelerator with the given id, for example ctrl and shift set with key 'L'
  // gives "Ctrl+Shift+L". An id with no accelerator yields an empty string, which fails the
  // comparisons below.
  const auto keyOf = [](int id) {
    for (const AcceleratorEntry& a : MainAccelerators())
      if (a.id == id) return std::string(a.ctrl ? "Ctrl+" : "") + (a.shift ? "Shift+" : "") + char(a.key);
    return std::string();
  };
  EXPECT_EQ(keyOf(cmd::kToggleOldFormat), "Ctrl+Shift+L");
  EXPECT_EQ(keyOf(cmd::kSaveFormatOnce1), "Ctrl+Shift+1");
  EXPECT_EQ(keyOf(cmd::kSaveFormatOnce2), "Ctrl+Shift+2");
  // Hidden: on no menu.
  for (int mode = 0; mode <= 2; ++mode)
    for (int id : {cmd::kSaveFormatOnce1, cmd::kSaveFormatOnce2})
      EXPECT_EQ(FindMenuEntry(BuildMenuBar(mode), id), nullptr);
}

TEST(Controller, AnalysisModeOutsideItsRangeReadsAsOne) {
  Shell s;
  // Stored values 0, 1 and 2 read back unchanged. Both -1 and 9 read as 1, so anything outside
  // 0..2 falls back to mode 1.
  for (auto [stored, seen] : {std::pair{0, 0}, {1, 1}, {2, 2}, {-1, 1}, {9, 1}}) {
    s.doc.m_Property.calcCondition.analysisMode = stored;
    EXPECT_EQ(s.controller.AnalysisMode(), seen) << stored;
  }
}

TEST(Controller, BusyStateRefusesCommandsThatReplaceTheCase) {
  Shell s;
  s.doc.m_Property.calcCondition.analysisMode = 0;
  // Each row gives a command's expected enabled state when idle and when busy. Commands that
  // replace or reset the case are idle-only; stop, pause and restart are busy-only; view commands
  // work in both; the ellipsoid slip surface is off in both in mode 0.
  struct Row {
    int id;
    bool idle;
    bool busy;
  };
  const Row table[] = {
      {cmd::kFileNew, true, false},        {cmd::kFileOpen, true, false},
      {cmd::kFileSave, true, false},       {cmd::kFileClose, true, false},
      {cmd::kAppExit, true, false},        {cmd::kStartSimulation, true, false},
      {cmd::kShowResults, true, false},    {cmd::kClearResults, true, false},
      {cmd::kCalcStop, false, true},       {cmd::kCalcPause, false, true},
      {cmd::kCalcRestart, false, true},    {cmd::kResetViewPoint, true, true},
      {cmd::kDisplayGround, true, true},   {cmd::kEllipsoidSlipSurface, false, false},
  };
  for (const Row& r : table) EXPECT_EQ(s.controller.IsCommandEnabled(r.id), r.idle) << r.id;
  for (BusyKind kind : {BusyKind::Run, BusyKind::Playback}) {
    // The scope lives for one loop iteration, so each busy kind is checked with only its own state
    // active.
    CMainFrameController::BusyScope busy(s.controller, kind);
    for (const Row& r : table) EXPECT_EQ(s.controller.IsCommandEnabled(r.id), r.busy) << r.id;
  }
  {
    // A batch run can be stopped but not paused; a conversion neither.
    CMainFrameController::BusyScope busy(s.controller, BusyKind::BatchRun);
    // BatchRun still allows Stop but not Pause or opening a file.
    EXPECT_TRUE(s.controller.IsCommandEnabled(cmd::kCalcStop));
    EXPECT_FALSE(s.controller.IsCommandEnabled(cmd::kCalcPause));
    EXPECT_FALSE(s.controller.IsCommandEnabled(cmd::kFileOpen));
  }
  {
    CMainFrameController::BusyScope busy(s.controller, BusyKind::Conversion);
    EXPECT_FALSE(s.controller.IsCommandEnabled(cmd::kCalcStop));
    EXPECT_FALSE(s.controller.IsCommandEnabled(cmd::kAnalysisMethod));
  }
  // The document's own calculating flag (the interactive run) counts too.
  s.doc.m_bCalculating = 1;
  EXPECT_FALSE(s.controller.IsCommandEnabled(cmd::kFileNew));
  // A refused command also makes ExecuteCommand return false, not just IsCommandEnabled.
  EXPECT_FALSE(s.controller.ExecuteCommand(cmd::kFileNew));
}

TEST(Controller, TsunamiModesNeedTheRunnerForRunCommands) {
  Shell s;
  s.doc.m_Property.calcCondition.analysisMode = 2;
  // In mode 2 no runner has been set, so Start is disabled. Mode 0 does not need one.
  EXPECT_FALSE(s.controller.IsCommandEnabled(cmd::kStartSimulation));
  s.doc.m_Property.calcCondition.analysisMode = 0;
  EXPECT_TRUE(s.controller.IsCommandEnabled(cmd::kStartSimulation));
}

// The tsunami solver can be paused and restarted while it runs; the Pause
// command shows the held state.
TEST(Controller, TsunamiRunOffersPauseAndRestartAndShowsThePause) {
  // A stub runner whose IsPaused feeds the checked state of the Pause command. It counts stop
  // requests so the test can see exactly one Stop.
  struct Runner : ITsunamiRunner {
    void RunTsunamiSolver() override {}
    void PlayTsunamiResults() override {}
    void ClearResults() override {}
    void RequestStop() override { ++stops; }
    void RequestPause() override { paused = true; }
    void RequestResume() override { paused = false; }
    bool IsPaused() const override { return paused; }
    double GetProgress() const override { return 0.0; }
    bool paused = false;
    int stops = 0;
  } runner;
  Shell s;
  s.doc.m_Property.calcCondition.analysisMode = 2;
  s.controller.SetTsunamiRunner(&runner);
  // With a runner but no busy scope, Pause stays disabled.
  EXPECT_FALSE(s.controller.IsCommandEnabled(cmd::kCalcPause));
  CMainFrameController::BusyScope busy(s.controller, BusyKind::TsunamiRun);
  for (int id : {cmd::kCalcStop, cmd::kCalcPause, cmd::kCalcRestart})
    EXPECT_TRUE(s.controller.IsCommandEnabled(id)) << id;
  EXPECT_FALSE(s.controller.IsCommandChecked(cmd::kCalcPause));
  // Pause is checked before it is executed, then after. Restart and Stop follow, so the sequence
  // shows the check mark following runner.paused both ways.
  EXPECT_TRUE(s.controller.ExecuteCommand(cmd::kCalcPause));
  EXPECT_TRUE(runner.paused);
  EXPECT_TRUE(s.controller.IsCommandChecked(cmd::kCalcPause));
  EXPECT_TRUE(s.controller.ExecuteCommand(cmd::kCalcRestart));
  EXPECT_FALSE(runner.paused);
  EXPECT_FALSE(s.controller.IsCommandChecked(cmd::kCalcPause));
  EXPECT_TRUE(s.controller.ExecuteCommand(cmd::kCalcStop));
  EXPECT_EQ(runner.stops, 1);
}

TEST(Controller, ViewMenuShowsAndHidesTheToolbarAndTheStatusBar) {
  Shell s;
  // Each bar is toggled twice. The first execution hides it and clears the check; the second shows
  // it again, leaving the bar as it started before the next id.
  for (int id : {cmd::kViewToolbar, cmd::kViewStatusBar}) {
    EXPECT_TRUE(s.controller.IsCommandEnabled(id)) << id;
    EXPECT_TRUE(s.controller.IsCommandChecked(id)) << id;
    EXPECT_TRUE(s.controller.ExecuteCommand(id));
    EXPECT_FALSE(s.window.IsBarShown(id)) << id;
    EXPECT_FALSE(s.controller.IsCommandChecked(id)) << id;
    EXPECT_TRUE(s.controller.ExecuteCommand(id));
    EXPECT_TRUE(s.window.IsBarShown(id)) << id;
  }
  // The other bar is left alone.
  s.controller.ExecuteCommand(cmd::kViewToolbar);
  EXPECT_TRUE(s.window.IsBarShown(cmd::kViewStatusBar));
}

TEST(Controller, ViewSectionIsRefusedWithoutASelectedSurface) {
  Shell s;
  // A surfaceSelection of 0 counts as no surface selected.
  s.doc.m_Property.fieldDraw.surfaceSelection = 0;
  {
    platform::ScopedMessageBoxHook hook;
    // The command still reports handled (true). It shows one warning with message 1034/2 captioned
    // with the window title, and opens no section dialog.
    EXPECT_TRUE(s.controller.ExecuteCommand(cmd::kViewSection));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, LoadMessageText(1034, 2));
    EXPECT_EQ(hook.Shown()[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(hook.Shown()[0].caption, s.controller.WindowTitle());
  }
  EXPECT_EQ(s.window.sectionOpens, 0);
  s.doc.m_Property.fieldDraw.surfaceSelection = 1;
  platform::ScopedMessageBoxHook hook;
  EXPECT_TRUE(s.controller.ExecuteCommand(cmd::kViewSection));
  EXPECT_TRUE(hook.Shown().empty());
  EXPECT_EQ(s.window.sectionOpens, 1);
}

// A case named on the command line is laid out on its area again once it
// is loaded; a file that does not load is left at that.
TEST(Controller, StartupFileIsRecalculatedAfterItLoads) {
  // The test needs the source directory from the environment and fails outright if it is unset.
  const char* source = std::getenv("MORVANE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  platform::testing_support::TempDir dir;
  const std::filesystem::path copy = dir.path() / "slope.svt";
  // The sample is copied into the temporary directory so the test never works on the checked-in
  // file.
  std::filesystem::copy_file(std::filesystem::path(source) / "samples/landslide/slope-tsunami.svt",
                             copy);
  platform::ScopedMessageBoxHook hook;
  {
    Shell s;
    ASSERT_TRUE(s.controller.OpenStartupFile(copy.string()));
    EXPECT_EQ(s.window.areaRecalcs, 1);
    EXPECT_EQ(s.doc.m_strDataPath, copy.string());
  }
  {
    Shell s;
    // A file that does not parse makes OpenStartupFile return false, and no area recalculation
    // happens.
    std::ofstream(dir.path() / "broken.svt") << "not a case";
    EXPECT_FALSE(s.controller.OpenStartupFile((dir.path() / "broken.svt").string()));
    EXPECT_EQ(s.window.areaRecalcs, 0);
  }
}

TEST(Controller, MessageDispatch) {
  Shell s;
  CDataFieldDraw& draw = s.doc.m_Property.fieldDraw;
  CDataOutputSetting& out = s.doc.m_Property.outputSetting;
  // Each row holds a message, its wParam, a reader for the affected field, the value expected
  // afterwards, and whether the document should become modified.
  struct Row {
    FrameMessage message;
    std::intptr_t wParam;
    std::function<std::int32_t()> read;
    std::int32_t expected;
    bool modifies;
  };
  // Axes, grid, contours and 2D only change the view. Unstable mass, plane, static mass and mass
  // style also mark the case modified. The mass-style row with 9 follows the row with 2 and still
  // expects 2, so an out-of-range style is ignored.
  const Row table[] = {
      {FrameMessage::PaneAxes, 0, [&] { return draw.drawAxes; }, 0, false},
      {FrameMessage::PaneGrid, 1, [&] { return draw.drawGridLines; }, 1, false},
      {FrameMessage::PaneContours, 1, [&] { return draw.drawContours; }, 1, false},
      {FrameMessage::Pane2D, 1, [&] { return draw.draw2D; }, 1, false},
      {FrameMessage::PaneUnstableMass, 1, [&] { return draw.drawUnstableMass; }, 1, true},
      {FrameMessage::PanePlane, 0, [&] { return draw.drawPlane; }, 0, true},
      {FrameMessage::PaneStaticMass, 1, [&] { return out.hideStaticMass; }, 1, true},
      {FrameMessage::PaneMassStyle, 2, [&] { return out.massDisplayMode; }, 2, true},
      {FrameMessage::PaneMassStyle, 9, [&] { return out.massDisplayMode; }, 2, true},
  };
  for (const Row& r : table) {
    // Modified is cleared before every row, so each row's flag is checked on its own.
    s.doc.SetModified(false);
    const int before = s.window.invalidations;
    s.controller.SendFrameMessage(r.message, r.wParam);
    EXPECT_EQ(r.read(), r.expected) << FrameMessageName(r.message);
    EXPECT_EQ(s.doc.IsModified(), r.modifies) << FrameMessageName(r.message);
    // Every message, including the ignored mass style, must invalidate the view at least once.
    EXPECT_GT(s.window.invalidations, before) << FrameMessageName(r.message);
  }
  s.doc.SetModified(false);
  // Resetting the view point also counts as a change to the case.
  s.controller.SendFrameMessage(FrameMessage::PaneResetView, 0);
  EXPECT_EQ(s.window.viewResets, 1);
  EXPECT_TRUE(s.doc.IsModified());
  // Stage switches, time step and other settings have no effect.
  s.doc.SetModified(false);
  // These flow messages return 0 and leave the case unmodified.
  for (FrameMessage m : {FrameMessage::FlowStageGround, FrameMessage::FlowStageCalc,
                         FrameMessage::FlowStageSimulation, FrameMessage::FlowTimeStep,
                         FrameMessage::FlowOtherSettings})
    EXPECT_EQ(s.controller.SendFrameMessage(m, 0), 0);
  EXPECT_FALSE(s.doc.IsModified());
  // DataModified marks the case and appends " *" to the title.
  s.controller.SendFrameMessage(FrameMessage::DataModified, 1);
  EXPECT_TRUE(s.doc.IsModified());
  EXPECT_NE(s.window.title.find(" *"), std::string::npos);
}

TEST(Controller, TerrainLayerAndSurfaceSelection) {
  Shell s;
  std::int32_t& sel = s.doc.m_Property.fieldDraw.surfaceSelection;
  struct Row {
    std::int32_t before;
    std::intptr_t wParam;
    std::int32_t after;
  };
  // Rows run in order but each sets sel first, so they are independent. With wParam 1, 1 becomes 3
  // and 2 becomes 4; with wParam 0, 3 becomes 1 and 4 becomes 2. A selection of 0 and a 1 with
  // wParam 0 stay as they are.
  for (const Row& r : {Row{0, 1, 0}, Row{1, 1, 3}, Row{3, 0, 1}, Row{2, 1, 4}, Row{4, 0, 2},
                       Row{1, 0, 1}}) {
    sel = r.before;
    s.controller.SendFrameMessage(FrameMessage::PaneTerrainLayer, r.wParam);
    EXPECT_EQ(sel, r.after) << r.before << "/" << r.wParam;
  }
  // Values 3 and 4 are stored as given. Out-of-range 5 and -1 are stored as 0.
  for (auto [value, stored] : {std::pair{3, 3}, {4, 4}, {5, 0}, {-1, 0}}) {
    s.controller.SendFrameMessage(FrameMessage::SetSurfaceSelection, value);
    EXPECT_EQ(sel, stored) << value;
  }
  // Across the ten messages above, the draw pane is refreshed at least four times.
  EXPECT_GE(s.window.drawPaneUpdates, 4);
}

TEST(Controller, SavePromptBeforeReplacingAModifiedCase) {
  platform::testing_support::TempDir dir;
  Shell s;
  s.doc.SetModified(true);
  {
    // Cancel keeps the case.
    platform::ScopedMessageBoxHook hook({MsgResult::Cancel});
    EXPECT_FALSE(s.controller.NewDocument());
    EXPECT_TRUE(s.doc.IsModified());
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  }
  {
    // Yes with a save that does not happen (dialog cancelled) aborts.
    platform::ScopedMessageBoxHook hook({MsgResult::Yes});
    EXPECT_FALSE(s.controller.NewDocument());
    EXPECT_TRUE(s.doc.IsModified());
  }
  {
    // Yes with a save that succeeds goes on, and the file exists.
    s.window.saveAnswer = dir.path() / "case.svt";
    platform::ScopedMessageBoxHook hook({MsgResult::Yes});
    EXPECT_TRUE(s.controller.NewDocument());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "case.svt"));
    EXPECT_FALSE(s.doc.IsModified());
  }
  {
    // No discards.
    s.doc.SetModified(true);
    platform::ScopedMessageBoxHook hook({MsgResult::No});
    // No discards the changes without saving and clears the data name.
    EXPECT_TRUE(s.controller.CloseDocument());
    EXPECT_FALSE(s.doc.IsModified());
    EXPECT_TRUE(s.doc.m_strDataName.empty());
  }
  // A case that is not modified is replaced without asking.
  platform::ScopedMessageBoxHook hook;
  EXPECT_TRUE(s.controller.NewDocument());
  EXPECT_TRUE(hook.Shown().empty());
}

// A case is saved and copied to an upper-case name so the extension test ignores letter case.
TEST(Controller, DropTakesTheFirstFileByExtensionWithoutCase) {
  platform::testing_support::TempDir dir;
  Shell s;
  s.window.saveAnswer = dir.path() / "dropped.svt";
  ASSERT_TRUE(s.controller.SaveDocumentAs());
  const std::filesystem::path upper = dir.path() / "COPY.SVT";
  std::filesystem::copy_file(dir.path() / "dropped.svt", upper);
  {
    platform::ScopedMessageBoxHook hook;
    // Only the first dropped file counts. A .txt first is refused with one message even though an
    // .svt follows it.
    EXPECT_FALSE(s.controller.OpenDroppedFiles({(dir.path() / "notes.txt").string(), upper.string()}));
    EXPECT_EQ(hook.Shown().size(), 1u);
  }
  // The second entry does not exist and is never looked at. The first opens, names the case and
  // goes to the front of the recent list.
  EXPECT_TRUE(s.controller.OpenDroppedFiles({upper.string(), "second.svt"}));
  EXPECT_EQ(s.doc.m_strDataName, "COPY.SVT");
  EXPECT_EQ(s.recent.Entries().front(), upper.string());
  {
    CMainFrameController::BusyScope busy(s.controller, BusyKind::Playback);
    platform::ScopedMessageBoxHook hook;
    // A drop during playback is refused.
    EXPECT_FALSE(s.controller.OpenDroppedFiles({upper.string()}));
  }
}

// A grid hand-over file (version 1): origin, pitch, grid numbers, size and
// the rows of heights from the north.
std::string HandOverBytes(std::int32_t columns, std::int32_t rows) {
  std::string out;
  // Appends the raw bytes of any value, its width set by its type.
  const auto put = [&out](const auto v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(std::int32_t{1});
  put(0.0);
  put(10.0);
  put(std::int32_t{0});
  put(std::int32_t{0});
  put(columns);
  put(rows);
  for (int k = 0; k < columns * rows; ++k) put(static_cast<float>(100 + k));
  return out;
}

TEST(Controller, CaseFromAHandOverIsModifiedUntilSaved) {
  platform::testing_support::TempDir dir;
  const std::filesystem::path grid = dir.path() / "hand.dmd";
  std::ofstream(grid, std::ios::binary) << HandOverBytes(4, 3);
  Shell s;
  ASSERT_TRUE(s.controller.OpenStartupFile(grid.string()));
  // Opening a hand-over deletes the file. The case then holds the only copy of the grid, so it
  // starts modified and the title ends in " *".
  EXPECT_FALSE(std::filesystem::exists(grid));  // consumed
  EXPECT_TRUE(s.doc.IsModified());
  EXPECT_EQ(s.window.title.substr(s.window.title.size() - 2), " *");
  {
    // Exit asks before the only copy of the grid is lost.
    platform::ScopedMessageBoxHook hook({MsgResult::Cancel});
    // Closing prompts once, and Cancel keeps the frame open.
    EXPECT_FALSE(s.controller.QueryClose());
    EXPECT_EQ(hook.Shown().size(), 1u);
  }
  s.window.saveAnswer = dir.path() / "hand.svt";
  ASSERT_TRUE(s.controller.SaveDocumentAs());
  EXPECT_FALSE(s.doc.IsModified());

  // A hand-over that fails consumes nothing and leaves no modified case.
  Shell t;
  const std::filesystem::path bad = dir.path() / "bad.dmd";
  std::ofstream(bad, std::ios::binary) << "not a grid";
  platform::ScopedMessageBoxHook hook;
  // A grid that fails to load leaves the file in place and the new case unmodified.
  EXPECT_FALSE(t.controller.OpenStartupFile(bad.string()));
  EXPECT_TRUE(std::filesystem::exists(bad));
  EXPECT_FALSE(t.doc.IsModified());
}

TEST(Controller, CommandLinePathIsStoredAbsolute) {
  platform::testing_support::TempDir dir;
  Shell s;
  s.window.saveAnswer = dir.path() / "typed.svt";
  ASSERT_TRUE(s.controller.SaveDocumentAs());
  // The path is made relative to the working directory. The assertion guards against a setup where
  // no relative form exists.
  const std::filesystem::path relative =
      std::filesystem::relative(dir.path() / "typed.svt", std::filesystem::current_path());
  ASSERT_TRUE(relative.is_relative());
  Shell t;
  // Opening by the relative path stores the absolute path in both the recent list and the
  // document.
  ASSERT_TRUE(t.controller.OpenStartupFile(relative.string()));
  EXPECT_EQ(t.recent.Entries().front(), (dir.path() / "typed.svt").string());
  EXPECT_EQ(t.doc.m_strDataPath, (dir.path() / "typed.svt").string());
}

TEST(SaveFileName, AddedExtensionOverAnExistingFileAsksFirst) {
  platform::testing_support::TempDir dir;
  std::ofstream(dir.path() / "name.svt") << "old case";
  {
    // Typed without extension over name.svt: No keeps the old file.
    platform::ScopedMessageBoxHook hook({MsgResult::No});
    // The name was typed without an extension over an existing name.svt. The function asks once
    // (YesNo) with the full name; No returns nullopt.
    EXPECT_EQ(CompleteSaveFileName(dir.path() / "name", ".svt"), std::nullopt);
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_NE(hook.Shown()[0].text.find("name.svt"), std::string::npos);
  }
  {
    platform::ScopedMessageBoxHook hook({MsgResult::Yes});
    // Yes returns the completed path.
    EXPECT_EQ(CompleteSaveFileName(dir.path() / "name", ".svt"), dir.path() / "name.svt");
  }
  // A new name, or a name the dialog already saw whole, asks nothing here.
  platform::ScopedMessageBoxHook hook;
  // A name with no existing file, or one that already has the extension, is returned without a
  // prompt.
  EXPECT_EQ(CompleteSaveFileName(dir.path() / "other", ".svt"), dir.path() / "other.svt");
  EXPECT_EQ(CompleteSaveFileName(dir.path() / "name.svt", ".svt"), dir.path() / "name.svt");
  EXPECT_TRUE(hook.Shown().empty());
}

TEST(Controller, SettingsKeepAPathThatCodePage932CannotHold) {
  platform::testing_support::TempDir dir;
  Shell s;
  s.settings.settingsPath = dir.path() / "SystemData.sxm";
  // The non-ASCII character in the name is the case the test title says code page 932 cannot hold.
  const std::filesystem::path cafe = dir.path() / "café.svt";
  s.window.saveAnswer = cafe;
  ASSERT_TRUE(s.controller.SaveDocumentAs());
  ASSERT_TRUE(s.controller.OpenDocumentFile(cafe.string()));
  {
    platform::ScopedMessageBoxHook hook;
    // Saving settings with that last path shows no message.
    s.controller.SaveSettings();
    EXPECT_TRUE(hook.Shown().empty());
  }
  // A fresh CSystemData reading the same store gets back the exact path.
  CSystemData stored(dir.path() / "SystemData.sxm");
  ASSERT_TRUE(stored.Load());
  EXPECT_EQ(stored.lastDataPath, cafe.string());

  // A store that cannot be written is told, and closing goes on.
  std::filesystem::create_directories(dir.path() / "folder.sxm");
  // A directory in place of the store makes writing fail.
  s.settings.settingsPath = dir.path() / "folder.sxm";
  platform::ScopedMessageBoxHook hook;
  // The failure must not throw. It shows exactly one message containing the fixed text checked
  // below.
  EXPECT_NO_THROW(s.controller.SaveSettings());
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_NE(hook.Shown()[0].text.find("設定ファイルを保存できませんでした。"), std::string::npos);
}

TEST(Controller, LandslideClearAsksAndRefusesProtectedFolders) {
  platform::testing_support::TempDir dir;
  Shell s;
  s.doc.m_Property.calcCondition.analysisMode = 0;
  const std::filesystem::path results = dir.path() / "results";
  std::filesystem::create_directories(results);
  // One file matching the result naming is placed in the result folder.
  std::ofstream(results / "G0000000.dat") << "x";
  s.doc.m_Property.outputSetting.saveFolderText = results.string();
  {
    platform::ScopedMessageBoxHook hook({MsgResult::Cancel});
    // The question names the folder, and Cancel leaves the file.
    s.controller.ClearResults();
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_NE(hook.Shown()[0].text.find(results.string()), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(results / "G0000000.dat"));
  }
  {
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    s.controller.ClearResults();
    EXPECT_FALSE(std::filesystem::exists(results / "G0000000.dat"));
  }
  // The program's folder is refused after the question, with a warning.
  const std::filesystem::path program = dir.path() / "program";
  std::filesystem::create_directories(program);
  std::ofstream(program / "G0000000.dat") << "x";
  s.doc.m_strProgramFolder = program.string();
  s.doc.m_Property.outputSetting.saveFolderText = program.string();
  platform::ScopedMessageBoxHook hook({MsgResult::Ok});
  s.controller.ClearResults();
  ASSERT_EQ(hook.Shown().size(), 2u);
  EXPECT_EQ(hook.Shown()[1].icon, platform::MsgIcon::Warning);
  EXPECT_TRUE(std::filesystem::exists(program / "G0000000.dat"));
}

TEST(Controller, ClosingWhileBusyOnlyRequestsTheStop) {
  Shell s;
  {
    // While a run is active, QueryClose asks with OkCancel and returns false even on Ok; it only
    // requests the stop.
    CMainFrameController::BusyScope busy(s.controller, BusyKind::Run);
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    EXPECT_FALSE(s.controller.QueryClose());
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].buttons, platform::MsgButtons::OkCancel);
  }
  platform::ScopedMessageBoxHook hook;
  // When idle, closing proceeds without a message.
  EXPECT_TRUE(s.controller.QueryClose());
}

// Starting a case never saved, with no result folder chosen: the results
// would go beside the data file, so the message asks to save it first and
// says why; nothing starts.
TEST(Controller, StartingANeverSavedCaseAsksToSaveItFirst) {
  Shell s;
  CDataCalcArea a;
  // A 3 by 3 area with spacing 10; field 0 is filled at 50 and field 1 at 40.
  a.nx = a.ny = 3;
  a.dx = a.dy = 10.0;
  a.UpdateMaximum();
  s.doc.m_Property.calcArea = a;
  s.doc.GetField(0).FillMesh(50.0);
  s.doc.GetField(1).FillMesh(40.0);
  s.doc.m_Property.calcCondition.analysisMode = 0;
  // Results are to be saved but no folder is set, so they would go beside a data file that does
  // not exist yet.
  s.doc.m_Property.outputSetting.saveResults = 1;
  s.doc.m_Property.outputSetting.saveFolderText.clear();
  platform::ScopedMessageBoxHook hook({MsgResult::Ok});
  s.controller.ExecuteCommand(cmd::kStartSimulation);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, SaveCaseForResultsText());
  // rfind with position 0 checks that the text starts with that phrase.
  EXPECT_EQ(hook.Shown()[0].text.rfind("ファイルを保存してください。", 0), 0u);
  EXPECT_NE(hook.Shown()[0].text.find("データファイルと同じフォルダ"), std::string::npos);
  // After the refusal the controller is not left busy.
  EXPECT_FALSE(s.controller.IsBusy());
}

// The Start command's batch run (results saved without redrawing) into a
// folder that holds an earlier run's files: a run refused before its first
// step leaves the folder as it was; a run that starts replaces the earlier
// run's files with its own and leaves the other files.
TEST(Controller, TheBatchRunReplacesAnEarlierRunsFilesOnlyOnceItStarts) {
  platform::testing_support::TempDir dir;
  Shell s(SlideEngines{std::make_unique<CSlideMovement>(), std::make_unique<CSlideMovement>()});
  // A 9 by 5 grid with spacing 1.
  const std::int32_t nx = 9, ny = 5;
  CDataCalcArea a;
  a.nx = nx;
  a.ny = ny;
  a.dx = a.dy = 1.0;
  a.UpdateMaximum();
  s.doc.m_Property.calcArea = a;
  CDataMeshParam& mp = s.doc.m_Property.meshParam;
  mp.Allocate(nx, ny);
  mp.motionFriction.assign(mp.motionFriction.size(), 0.2);
  mp.unitWeight.assign(mp.unitWeight.size(), 18.0);
  std::vector<double> slip(static_cast<std::size_t>(nx) * ny), ground(slip.size());
  // k % nx is the column, so the slip surface falls 0.5 per column: column 8 has slip 6.0 and
  // ground 7.0, one unit above.
  for (std::size_t k = 0; k < slip.size(); ++k) {
    slip[k] = 10.0 - 0.5 * static_cast<double>(k % nx);
    ground[k] = slip[k] + 1.0;
  }
  ASSERT_EQ(s.doc.GetField(0).SetMeshValues(ground.data()), 1);
  ASSERT_EQ(s.doc.GetField(1).SetMeshValues(slip.data()), 1);
  s.doc.m_Property.calcCondition.analysisMode = 0;
  s.doc.m_Property.timeStep.useConstantStep = 1;
  s.doc.m_Property.timeStep.constantTimeStep = 0.1;
  CDataOutputSetting& o = s.doc.m_Property.outputSetting;
  // A step limit of 2 with an output every step gives outputs 0, 1 and 2, matching the list
  // checked at the end.
  o.stepLimit = 2;
  o.intervalByTime = 0;
  o.outputInterval = 1;
  o.saveResults = 1;
  o.noViewUpdateWhileSaving = 1;
  const std::filesystem::path results = dir.path() / "results";
  o.saveFolderText = results.string();
  std::filesystem::create_directories(results);
  // These are earlier-run files plus one unrelated file that must survive both attempts.
  for (const char* name : {"G0000000.dat", "G0000500.dat", "OutputList.dat", "notes.txt"})
    std::ofstream(results / name) << "earlier";

  s.doc.m_Property.calcCondition.initiationRun = 1;
  // A negative reduction start makes the run refuse before its first step.
  s.doc.m_Property.calcCondition.reductionStart = -1.0;
  {
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    s.controller.ExecuteCommand(cmd::kStartSimulation);
    // The first message comes from the run's own checks; the second is the refusal text compared
    // here.
    ASSERT_EQ(hook.Shown().size(), 2u);
    EXPECT_EQ(hook.Shown()[1].text, "Can't Execute the Simulation. (Strength Reduction Start (DL) Is Less Than 0)");
  }
  // The message window opens even for the refused run.
  EXPECT_EQ(s.window.messageWindows, 1);
  for (const char* name : {"G0000000.dat", "G0000500.dat", "OutputList.dat", "notes.txt"})
    EXPECT_TRUE(std::filesystem::exists(results / name)) << name;

  s.doc.m_Property.calcCondition.reductionStart = 1.0;
  {
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    s.controller.ExecuteCommand(cmd::kStartSimulation);
    // The accepted run shows one message, opens the message window a second time, removes the
    // stale G0000500.dat, rewrites OutputList.dat with CRLF lines, and leaves notes.txt alone.
    EXPECT_EQ(hook.Shown().size(), 1u);
  }
  EXPECT_EQ(s.window.messageWindows, 2);
  EXPECT_FALSE(std::filesystem::exists(results / "G0000500.dat"));
  std::ifstream list(results / "OutputList.dat");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), std::istreambuf_iterator<char>()),
            "G0000000.dat\r\nG0000001.dat\r\nG0000002.dat\r\n");
  std::ifstream notes(results / "notes.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), std::istreambuf_iterator<char>()), "earlier");
}

TEST(Controller, ProgressIsZeroWhileNotCalculatingAndEmptyTextClears) {
  Shell s;
  // When not calculating, the bar is created but its position is 0, and only the status text shows
  // the given string.
  s.controller.ShowRunProgress("Step : 3");
  EXPECT_TRUE(s.window.barCreated);
  EXPECT_EQ(s.window.positions.back(), 0);
  EXPECT_EQ(s.window.status, "Step : 3");
  // Empty text clears the status, and the position stays 0.
  s.controller.ShowRunProgress("");
  EXPECT_EQ(s.window.status, "");
  EXPECT_EQ(s.window.positions.back(), 0);
}

TEST(RecentFiles, EightEntriesNewestFirstStoredAcrossRuns) {
  platform::testing_support::TempDir dir;
  const auto file = dir.path() / "recent.txt";
  {
    CRecentFileList list(file);
    // After ten adds the cap of 8 keeps 9 down to 2. Re-adding 5 moves it to the front, giving 5,
    // 9, 8, 7, 6, 4, 3, 2.
    for (int k = 0; k < 10; ++k) list.Add("/cases/" + std::to_string(k) + ".svt");
    list.Add("/cases/5.svt");
    ASSERT_EQ(list.Entries().size(), 8u);
    EXPECT_EQ(list.Entries().front(), "/cases/5.svt");
    EXPECT_EQ(list.Entries()[1], "/cases/9.svt");
    list.Remove("/cases/9.svt");
  }
  // By the end of the block the list has been written to the file. Removing 9 leaves seven
  // entries, with 8 second.
  CRecentFileList again(file);
  again.Load();
  ASSERT_EQ(again.Entries().size(), 7u);
  EXPECT_EQ(again.Entries().front(), "/cases/5.svt");
  EXPECT_EQ(again.Entries()[1], "/cases/8.svt");
}

TEST(ResultFiles, ClearingRemovesOnlyTheRunsOwnFiles) {
  platform::testing_support::TempDir dir;
  const auto touch = [&](const std::string& name) { std::ofstream(dir.path() / name) << "x"; };
  // Nine files whose names fit the run's patterns.
  for (const char* n : {"G0000000.dat", "M0000125.dat", "UV0001000.dat", "Thick.dat",
                        "Config.dat", "OutputList.dat", "Ru.dat", "K.dat", "Rain.dat"})
    touch(n);
  // Names that do not fit stay: too few digits, other words, other extensions.
  for (const char* n : {"notes.txt", "G12.dat", "Geometry.dat", "case.svt"}) touch(n);
  // A symlink named like a result file. symlink_status checks the link itself, and the count of 9
  // shows it was not removed.
  std::filesystem::create_symlink(dir.path() / "notes.txt", dir.path() / "G0000010.dat");
  EXPECT_EQ(ClearLandslideResultFiles(dir.path(), {}).removed, 9);
  for (const char* n : {"notes.txt", "G12.dat", "Geometry.dat", "case.svt", "G0000010.dat"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / n))) << n;
}

}  // namespace
