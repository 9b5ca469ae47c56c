#include "shell/main_frame_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "conditions/system_data.h"
#include "core/messages.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "shell/command_ids.h"
#include "shell/recent_files.h"

namespace {

using platform::MsgResult;

class FakeWindow : public IMainFrameWindow {
 public:
  void SetStatusText(const std::string& text) override { status = text; }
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
  std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogRequest&) override {
    return openAnswer;
  }
  std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogRequest&) override {
    return saveAnswer;
  }
  bool RunFieldDrawDialog(CFieldDrawDialogData&) override { return false; }
  void DestroyFrame() override { destroyed = true; }

  ISlideHost view;
  std::string status, title;
  bool barCreated = false, destroyed = false;
  std::vector<int> positions;
  int invalidations = 0, paneRefreshes = 0, drawPaneUpdates = 0, menuRebuilds = 0;
  int stateUpdates = 0, viewResets = 0, dialogCloses = 0, messageWindows = 0;
  std::optional<std::filesystem::path> openAnswer, saveAnswer;
};

struct Shell {
  Shell() : recent(), controller(doc, settings, recent, window) {}
  COrbeckDoc doc;
  CSystemData settings;
  CRecentFileList recent;
  FakeWindow window;
  CMainFrameController controller;
};

TEST(MenuModel, SettingsMenuFollowsTheAnalysisMode) {
  const auto ids = [](int mode) {
    std::vector<int> out;
    for (const MenuEntry& e : BuildSettingsMenu(mode)) out.push_back(e.id);
    return out;
  };
  EXPECT_EQ(ids(0), (std::vector<int>{32780, 0, 32867, 32838, 32844, 0, 32821, 0, 32850}));
  EXPECT_EQ(ids(1), (std::vector<int>{32866, 32877, 0, 32850}));
  EXPECT_EQ(ids(2), (std::vector<int>{32867, 32877, 0, 32850}));
}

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

TEST(Controller, AnalysisModeOutsideItsRangeReadsAsOne) {
  Shell s;
  for (auto [stored, seen] : {std::pair{0, 0}, {1, 1}, {2, 2}, {-1, 1}, {9, 1}}) {
    s.doc.m_Property.calcCondition.analysisMode = stored;
    EXPECT_EQ(s.controller.AnalysisMode(), seen) << stored;
  }
}

TEST(Controller, BusyStateRefusesCommandsThatReplaceTheCase) {
  Shell s;
  s.doc.m_Property.calcCondition.analysisMode = 0;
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
    CMainFrameController::BusyScope busy(s.controller, kind);
    for (const Row& r : table) EXPECT_EQ(s.controller.IsCommandEnabled(r.id), r.busy) << r.id;
  }
  {
    // A batch run can be stopped but not paused; a conversion neither.
    CMainFrameController::BusyScope busy(s.controller, BusyKind::BatchRun);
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
  EXPECT_FALSE(s.controller.ExecuteCommand(cmd::kFileNew));
}

TEST(Controller, TsunamiModesNeedTheRunnerForRunCommands) {
  Shell s;
  s.doc.m_Property.calcCondition.analysisMode = 2;
  EXPECT_FALSE(s.controller.IsCommandEnabled(cmd::kStartSimulation));
  s.doc.m_Property.calcCondition.analysisMode = 0;
  EXPECT_TRUE(s.controller.IsCommandEnabled(cmd::kStartSimulation));
}

TEST(Controller, MessageDispatch) {
  Shell s;
  CDataFieldDraw& draw = s.doc.m_Property.fieldDraw;
  CDataOutputSetting& out = s.doc.m_Property.outputSetting;
  struct Row {
    FrameMessage message;
    std::intptr_t wParam;
    std::function<std::int32_t()> read;
    std::int32_t expected;
    bool modifies;
  };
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
    s.doc.SetModified(false);
    const int before = s.window.invalidations;
    s.controller.SendFrameMessage(r.message, r.wParam);
    EXPECT_EQ(r.read(), r.expected) << FrameMessageName(r.message);
    EXPECT_EQ(s.doc.IsModified(), r.modifies) << FrameMessageName(r.message);
    EXPECT_GT(s.window.invalidations, before) << FrameMessageName(r.message);
  }
  s.doc.SetModified(false);
  s.controller.SendFrameMessage(FrameMessage::PaneResetView, 0);
  EXPECT_EQ(s.window.viewResets, 1);
  EXPECT_TRUE(s.doc.IsModified());
  // Stage switches, time step and other settings have no effect.
  s.doc.SetModified(false);
  for (FrameMessage m : {FrameMessage::FlowStageGround, FrameMessage::FlowStageCalc,
                         FrameMessage::FlowStageSimulation, FrameMessage::FlowTimeStep,
                         FrameMessage::FlowOtherSettings})
    EXPECT_EQ(s.controller.SendFrameMessage(m, 0), 0);
  EXPECT_FALSE(s.doc.IsModified());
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
  for (const Row& r : {Row{0, 1, 0}, Row{1, 1, 3}, Row{3, 0, 1}, Row{2, 1, 4}, Row{4, 0, 2},
                       Row{1, 0, 1}}) {
    sel = r.before;
    s.controller.SendFrameMessage(FrameMessage::PaneTerrainLayer, r.wParam);
    EXPECT_EQ(sel, r.after) << r.before << "/" << r.wParam;
  }
  for (auto [value, stored] : {std::pair{3, 3}, {4, 4}, {5, 0}, {-1, 0}}) {
    s.controller.SendFrameMessage(FrameMessage::SetSurfaceSelection, value);
    EXPECT_EQ(sel, stored) << value;
  }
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
    EXPECT_TRUE(s.controller.CloseDocument());
    EXPECT_FALSE(s.doc.IsModified());
    EXPECT_TRUE(s.doc.m_strDataName.empty());
  }
  // A case that is not modified is replaced without asking.
  platform::ScopedMessageBoxHook hook;
  EXPECT_TRUE(s.controller.NewDocument());
  EXPECT_TRUE(hook.Shown().empty());
}

TEST(Controller, DropTakesTheFirstFileByExtensionWithoutCase) {
  platform::testing_support::TempDir dir;
  Shell s;
  s.window.saveAnswer = dir.path() / "dropped.svt";
  ASSERT_TRUE(s.controller.SaveDocumentAs());
  const std::filesystem::path upper = dir.path() / "COPY.SVT";
  std::filesystem::copy_file(dir.path() / "dropped.svt", upper);
  {
    platform::ScopedMessageBoxHook hook;
    EXPECT_FALSE(s.controller.OpenDroppedFiles({(dir.path() / "notes.txt").string(), upper.string()}));
    EXPECT_EQ(hook.Shown().size(), 1u);
  }
  EXPECT_TRUE(s.controller.OpenDroppedFiles({upper.string(), "second.svt"}));
  EXPECT_EQ(s.doc.m_strDataName, "COPY.SVT");
  EXPECT_EQ(s.recent.Entries().front(), upper.string());
  {
    CMainFrameController::BusyScope busy(s.controller, BusyKind::Playback);
    platform::ScopedMessageBoxHook hook;
    EXPECT_FALSE(s.controller.OpenDroppedFiles({upper.string()}));
  }
}

TEST(Controller, ClosingWhileBusyOnlyRequestsTheStop) {
  Shell s;
  {
    CMainFrameController::BusyScope busy(s.controller, BusyKind::Run);
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    EXPECT_FALSE(s.controller.QueryClose());
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].buttons, platform::MsgButtons::OkCancel);
  }
  platform::ScopedMessageBoxHook hook;
  EXPECT_TRUE(s.controller.QueryClose());
}

// Starting a case never saved, with no result folder chosen: the results
// would go beside the data file, so the message asks to save it first and
// says why; nothing starts.
TEST(Controller, StartingANeverSavedCaseAsksToSaveItFirst) {
  Shell s;
  CDataCalcArea a;
  a.nx = a.ny = 3;
  a.dx = a.dy = 10.0;
  a.UpdateMaximum();
  s.doc.m_Property.calcArea = a;
  s.doc.GetField(0).FillMesh(50.0);
  s.doc.GetField(1).FillMesh(40.0);
  s.doc.m_Property.calcCondition.analysisMode = 0;
  s.doc.m_Property.outputSetting.saveResults = 1;
  s.doc.m_Property.outputSetting.saveFolderText.clear();
  platform::ScopedMessageBoxHook hook({MsgResult::Ok});
  s.controller.ExecuteCommand(cmd::kStartSimulation);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, SaveCaseForResultsText());
  EXPECT_EQ(hook.Shown()[0].text.rfind("ファイルを保存してください。", 0), 0u);
  EXPECT_NE(hook.Shown()[0].text.find("データファイルと同じフォルダ"), std::string::npos);
  EXPECT_FALSE(s.controller.IsBusy());
}

TEST(Controller, ProgressIsZeroWhileNotCalculatingAndEmptyTextClears) {
  Shell s;
  s.controller.ShowRunProgress("Step : 3");
  EXPECT_TRUE(s.window.barCreated);
  EXPECT_EQ(s.window.positions.back(), 0);
  EXPECT_EQ(s.window.status, "Step : 3");
  s.controller.ShowRunProgress("");
  EXPECT_EQ(s.window.status, "");
  EXPECT_EQ(s.window.positions.back(), 0);
}

TEST(RecentFiles, EightEntriesNewestFirstStoredAcrossRuns) {
  platform::testing_support::TempDir dir;
  const auto file = dir.path() / "recent.txt";
  {
    CRecentFileList list(file);
    for (int k = 0; k < 10; ++k) list.Add("/cases/" + std::to_string(k) + ".svt");
    list.Add("/cases/5.svt");
    ASSERT_EQ(list.Entries().size(), 8u);
    EXPECT_EQ(list.Entries().front(), "/cases/5.svt");
    EXPECT_EQ(list.Entries()[1], "/cases/9.svt");
    list.Remove("/cases/9.svt");
  }
  CRecentFileList again(file);
  again.Load();
  ASSERT_EQ(again.Entries().size(), 7u);
  EXPECT_EQ(again.Entries().front(), "/cases/5.svt");
  EXPECT_EQ(again.Entries()[1], "/cases/8.svt");
}

TEST(ResultFiles, ClearingRemovesOnlyTheRunsOwnFiles) {
  platform::testing_support::TempDir dir;
  const auto touch = [&](const std::string& name) { std::ofstream(dir.path() / name) << "x"; };
  for (const char* n : {"G0000000.dat", "M0000125.dat", "UV0001000.dat", "Thick.dat",
                        "Config.dat", "OutputList.dat", "Ru.dat", "K.dat", "Rain.dat"})
    touch(n);
  for (const char* n : {"notes.txt", "G12.dat", "Geometry.dat", "case.svt"}) touch(n);
  std::filesystem::create_symlink(dir.path() / "notes.txt", dir.path() / "G0000010.dat");
  EXPECT_EQ(ClearLandslideResultFiles(dir.path()), 9);
  for (const char* n : {"notes.txt", "G12.dat", "Geometry.dat", "case.svt", "G0000010.dat"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / n))) << n;
}

}  // namespace
