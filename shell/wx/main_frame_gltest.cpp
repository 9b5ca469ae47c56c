// The program's main window on a real display (run under xvfb-run): start,
// title, menus per mode, panes, a landslide run through the Start command
// with the progress bar moving, and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include <wx/timer.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "controls/wx/form_view.h"
#include "controls/wx/pane_draw_dlg.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/wx_platform.h"
#include "shell/command_ids.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/program_test_fixture.h"
#include "shell/wx/orbeck_app.h"
#include "conditions/system_data.h"
#include "platform/wx/testing/pump.h"

namespace {

using platform::MsgResult;

using wx_testing::Pump;

// A block of soil on a 30-degree planar slope above a plain: it slides down
// in a few hundred steps.
void MakeSlidingCase(COrbeckDoc& doc, const std::filesystem::path& results) {
  COrbeckProperty& p = doc.m_Property;
  CDataCalcArea& a = p.calcArea;
  const int nx = 31, ny = 21;
  a.xmin = 0;
  a.ymin = 0;
  a.nx = nx;
  a.ny = ny;
  a.dx = 2.0;
  a.dy = 2.0;
  a.UpdateMaximum();
  doc.SyncFieldGeometry(false);
  p.meshParam.Allocate(nx, ny);
  auto arrays = p.meshParam.Arrays();
  // source, tpa, k, tpm, tss, tpp, bss, cp, tpi, gamma
  const double soil[10] = {0.0, 0.1, 1.0, 0.1, 0.0, 0.0, 0.0, 0.0, 0.0, 18.0};
  for (int k = 0; k < 10; ++k) std::fill(arrays[k]->begin(), arrays[k]->end(), soil[k]);
  p.meshParam.motionCohesion = 0.0;
  p.meshParam.innerCohesion = 0.0;
  p.meshParam.apparentFrictionMode = 0;
  p.calcCondition.analysisMode = 0;
  p.calcCondition.correctionVolumeRatio = 1e9;
  p.outputSetting.stepLimit = 120;
  p.outputSetting.intervalByTime = 0;
  p.outputSetting.outputInterval = 20;
  p.outputSetting.saveResults = 1;
  p.outputSetting.noViewUpdateWhileSaving = 0;
  p.outputSetting.saveFolderText = results.string();
  p.timeStep.useConstantStep = 1;
  p.timeStep.constantTimeStep = 0.02;
  std::vector<double> g(static_cast<std::size_t>(nx) * ny), s(g.size()), t(g.size());
  const double slope = std::tan(30.0 * M_PI / 180.0);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double x = i * a.dx;
      const double ground = x < 30.0 ? (30.0 - x) * slope : 0.0;
      const bool block = i >= 3 && i <= 8 && j >= 7 && j <= 13;
      const std::size_t c = static_cast<std::size_t>(j) * nx + i;
      s[c] = ground;
      t[c] = block ? 2.0 : 0.0;
      g[c] = ground + t[c];
    }
  ASSERT_EQ(doc.GetField(0).SetMeshValues(g.data()), 1);
  ASSERT_EQ(doc.GetField(1).SetMeshValues(s.data()), 1);
  ASSERT_EQ(doc.GetField(2).SetMeshValues(t.data()), 1);
  p.fieldDraw.surfaceSelection = 2;
}

class MainFrameTest : public CProgramTest {};

TEST_F(MainFrameTest, StartsWithTitlePanesMenusAndStatusBar) {
  EXPECT_EQ(frame->GetTitle().utf8_string().rfind("地すべり・津波統合シミュレーション  Selvora", 0), 0u);
  ASSERT_NE(frame->FormView(), nullptr);
  EXPECT_NE(frame->FormView()->FlowPane(), nullptr);
  EXPECT_NE(frame->FormView()->DrawPane(), nullptr);
  ASSERT_NE(frame->GetStatusBar(), nullptr);
  EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 6);
  const auto titles = frame->MenuTitles();
  ASSERT_EQ(titles.size(), 6u);
  EXPECT_EQ(titles[0], "ファイル(&F)");
  // A new case is in mode 1: its settings menu has the tsunami conditions.
  EXPECT_NE(frame->GetMenuBar()->FindItem(CMainFrame::WxIdOf(cmd::kTsunamiConditions)), nullptr);
  EXPECT_EQ(frame->GetMenuBar()->FindItem(CMainFrame::WxIdOf(cmd::kQuakeWave)), nullptr);
  // Mode 0 rebuilds the bar with the landslide settings.
  session->Document().m_Property.calcCondition.analysisMode = 0;
  frame->RebuildMenus();
  EXPECT_NE(frame->GetMenuBar()->FindItem(CMainFrame::WxIdOf(cmd::kQuakeWave)), nullptr);
  EXPECT_NE(frame->GetMenuBar()->FindItem(CMainFrame::WxIdOf(cmd::kExportSelectedText)), nullptr);
}

// At the program's own size every control of the display pane can be
// reached (scrolled into view when the pane is lower than its controls),
// and the pane ends at the bottom of the form view.
TEST_F(MainFrameTest, DisplayPaneControlsAreReachableAtTheProgramsSize) {
  frame->SetSize(1020, 730);
  Pump();
  COrbeckFormView* form = frame->FormView();
  CPaneDrawDlg* pane = form->DrawPane();
  ASSERT_NE(pane, nullptr);
  const wxRect rect = pane->GetRect();
  EXPECT_EQ(rect.GetBottom() + 1, form->GetClientSize().y);
  const wxSize client = pane->GetClientSize();
  for (int id : {CPaneDrawDlg::kIdStatic, CPaneDrawDlg::kIdResetView, CPaneDrawDlg::kIdAxes}) {
    wxWindow* control = pane->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    // Scrolled as far as needed, the control lies inside the pane.
    int unitX = 0, unitY = 1;
    pane->GetScrollPixelsPerUnit(&unitX, &unitY);
    const wxRect unscrolled(pane->CalcUnscrolledPosition(control->GetPosition()), control->GetSize());
    if (unscrolled.GetBottom() >= client.y)
      pane->Scroll(0, (unscrolled.GetBottom() - client.y) / std::max(unitY, 1) + 1);
    else
      pane->Scroll(0, 0);
    Pump();
    const wxRect shown = control->GetRect();
    EXPECT_GE(shown.y, 0) << id;
    EXPECT_LE(shown.GetBottom(), client.y - 1) << id;
  }
  pane->Scroll(0, 0);
  // A taller window shows the whole pane without scrolling.
  frame->SetSize(1020, 1000);
  Pump();
  EXPECT_EQ(pane->GetRect().GetBottom() + 1, form->GetClientSize().y);
}

// View › toolbar and status bar hide and show the two bars.
TEST_F(MainFrameTest, ViewMenuHidesAndShowsTheBars) {
  for (int id : {cmd::kViewToolbar, cmd::kViewStatusBar}) {
    wxWindow* bar = id == cmd::kViewToolbar ? static_cast<wxWindow*>(frame->GetToolBar())
                                            : frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    wxMenuItem* item = frame->GetMenuBar()->FindItem(CMainFrame::WxIdOf(id));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsEnabled()) << id;
    EXPECT_TRUE(item->IsChecked()) << id;
    ASSERT_TRUE(frame->Controller().ExecuteCommand(id));
    Pump();
    EXPECT_FALSE(bar->IsShown()) << id;
    EXPECT_FALSE(item->IsChecked()) << id;
    ASSERT_TRUE(frame->Controller().ExecuteCommand(id));
    Pump();
    EXPECT_TRUE(bar->IsShown()) << id;
    EXPECT_TRUE(item->IsChecked()) << id;
  }
}

// Paused at step 105, the pointer rests on the toolbar's "再開" (a tool
// without long help blanks the bar and keeps the step to put back); the
// run goes on to its end. When the pointer leaves, the bar shows what the
// run last wrote, not the paused step.
TEST_F(MainFrameTest, StatusBarKeepsTheRunsLatestTextAfterAToolsHelp) {
  wxStatusBar* bar = frame->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  for (const char* last : {"Step : 600  Time : 60.0 sec", ""}) {
    Controller().ShowRunProgress("Step : 105  Time : 10.5 sec");
    frame->DoGiveHelp(wxString(), true);  // on the tool
    Controller().ShowRunProgress("Step : 110  Time : 11.0 sec");
    Controller().ShowRunProgress(last);
    frame->DoGiveHelp(wxString(), false);  // off the tool
    EXPECT_EQ(bar->GetStatusText(0).utf8_string(), last);
  }
}

TEST(MainFrameStartup, OpensTheCaseNamedOnTheCommandLine) {
  platform::InstallWxPlatformServices();
  wxEventLoop loop;
  wxEventLoopActivator activate(&loop);
  const std::filesystem::path sample =
      std::filesystem::path(MORVANE_SAMPLES_DIR) / "fault-tsunami" / "basin.svt";
  auto session = std::make_unique<COrbeckSession>();
  session->Settings().skipTitleScreen = 1;
  session->Settings().Save();
  CMainFrame* frame = session->Start(sample.string());
  Pump();
  EXPECT_EQ(session->Document().m_strDataName, "basin.svt");
  EXPECT_EQ(frame->Controller().AnalysisMode(), 2);
  EXPECT_NE(frame->GetTitle().utf8_string().find("basin.svt"), std::string::npos);
  // The bar of mode 2: calculation conditions, no tsunami-conditions entry.
  EXPECT_NE(frame->GetMenuBar()->FindItem(CMainFrame::WxIdOf(cmd::kCalcConditions)), nullptr);
  EXPECT_EQ(frame->GetMenuBar()->FindItem(CMainFrame::WxIdOf(cmd::kTsunamiConditions)), nullptr);
  platform::ScopedMessageBoxHook hook({MsgResult::No});
  frame->Close(true);
  Pump();
  session.reset();
}

// A case of a few kilobytes whose area claims a million nodes but holds a
// mesh of 4 x 3: named on the command line it opens as File > Open opens
// it, with nothing sized by the claimed area, and a save writes what the
// file held.
TEST(MainFrameStartup, ACaseClaimingAnAreaItDoesNotHoldOpensAsItsFileHoldsIt) {
  platform::InstallWxPlatformServices();
  wxEventLoop loop;
  wxEventLoopActivator activate(&loop);
  // The document's format fixture; its area counts are at bytes 1271 and 1275.
  const std::filesystem::path source = std::filesystem::path(MORVANE_SAMPLES_DIR).parent_path();
  std::vector<std::uint8_t> crafted =
      platform::ReadWholeFile(source / "document" / "testdata" / "data_20020161.svt");
  const std::int32_t claimed = 1024;
  std::memcpy(crafted.data() + 1271, &claimed, 4);
  std::memcpy(crafted.data() + 1275, &claimed, 4);
  ASSERT_LT(crafted.size(), 10000u);
  platform::testing_support::TempDir dir;
  platform::ScopedMessageBoxHook hook;  // the notes on the fixture's missing images

  std::uintmax_t saved[2] = {0, 0};
  for (const bool atStartup : {true, false}) {
    SCOPED_TRACE(atStartup ? "named on the command line" : "File > Open");
    const std::filesystem::path file = dir / (atStartup ? "startup.svt" : "opened.svt");
    platform::WriteFileAtomically(file, crafted);
    auto session = std::make_unique<COrbeckSession>();
    session->Settings().skipTitleScreen = 1;
    session->Settings().Save();
    CMainFrame* frame = session->Start(atStartup ? file.string() : std::string());
    if (!atStartup) ASSERT_TRUE(frame->Controller().OpenDocumentFile(file.string()));
    Pump();
    const COrbeckProperty& p = session->Document().m_Property;
    EXPECT_EQ(session->Document().m_strDataPath, file.string());
    EXPECT_EQ(p.calcArea.nx, claimed);
    EXPECT_EQ(p.calcArea.ny, claimed);
    EXPECT_FALSE(p.HoldsMeshValues());
    // The per-node parameters are the file's own (4 x 3), not the area's.
    EXPECT_LE(p.meshParam.areaCode.size(), 12u);
    EXPECT_EQ(p.planeRangeFlags.GetCount(), 0);

    // Save (Ctrl+S) writes back over the file.
    ASSERT_TRUE(frame->Controller().ExecuteCommand(cmd::kFileSave));
    saved[atStartup ? 0 : 1] = std::filesystem::file_size(file);
    EXPECT_LT(saved[atStartup ? 0 : 1], 2 * crafted.size());
    {
      platform::ScopedMessageBoxHook closing({MsgResult::No});
      frame->Close(true);
      Pump();
    }
    session.reset();
  }
  EXPECT_EQ(saved[0], saved[1]);
}

TEST_F(MainFrameTest, LandslideRunThroughTheStartCommandMovesTheProgressBar) {
  platform::testing_support::TempDir dir;
  COrbeckDoc& doc = session->Document();
  MakeSlidingCase(doc, dir.path() / "results");
  doc.m_Property.outputSetting.stepLimit = 1500;
  doc.m_Property.outputSetting.minSimulationTime = 1e9;
  frame->RebuildMenus();
  frame->RefreshPanes();
  ASSERT_TRUE(frame->Controller().IsCommandEnabled(cmd::kStartSimulation));

  std::vector<int> positions;
  bool sawBusy = false;
  // Watch the bar from inside the run: every output step pumps messages.
  wxTimer watcher;
  watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    positions.push_back(frame->ProgressBar().GetPos());
    sawBusy = sawBusy || !frame->Controller().IsCommandEnabled(cmd::kFileOpen);
  });
  watcher.Start(1);
  platform::ScopedMessageBoxHook hook({MsgResult::Ok});
  ASSERT_TRUE(frame->Controller().ExecuteCommand(cmd::kStartSimulation));
  watcher.Stop();

  EXPECT_EQ(doc.m_bCalculating, 0);
  EXPECT_EQ(doc.m_bHasResults, 1);
  EXPECT_TRUE(sawBusy);
  EXPECT_TRUE(frame->Controller().IsCommandEnabled(cmd::kFileOpen));
  EXPECT_FALSE(frame->Controller().IsCommandEnabled(cmd::kCalcStop));
  ASSERT_NE(doc.GetMovement(), nullptr);
  EXPECT_EQ(doc.GetMovement()->m_nStep, 1500);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "results" / "Thick.dat"));
  // The bar moved forward during the run.
  ASSERT_FALSE(positions.empty());
  EXPECT_GT(*std::max_element(positions.begin(), positions.end()), 0);

  // A screenshot of the window: the right size and not blank. Other test
  // programs share the display, so the window is raised and read again
  // until it has painted.
  const auto colourCount = [](const wxImage& image) {
    std::set<unsigned long> colours;
    for (int y = 0; y < image.GetHeight(); y += 7)
      for (int x = 0; x < image.GetWidth(); x += 7)
        colours.insert((unsigned long)image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 |
                       image.GetBlue(x, y));
    return colours.size();
  };
  wxImage image;
  EXPECT_TRUE(wx_testing::PumpUntil([&] {
    image = wx_testing::GrabWindow(frame);
    return colourCount(image) > 20;
  }));
  EXPECT_GT(image.GetWidth(), 800);
  EXPECT_GT(image.GetHeight(), 500);
  EXPECT_GT(colourCount(image), 20u);
  wx_testing::SaveShot(image, "main_frame");
}

TEST_F(MainFrameTest, StopFromTheToolbarEndsTheRunEarly) {
  platform::testing_support::TempDir dir;
  COrbeckDoc& doc = session->Document();
  MakeSlidingCase(doc, dir.path() / "results");
  doc.m_Property.outputSetting.stepLimit = 100000;
  doc.m_Property.outputSetting.minSimulationTime = 1e9;
  wxTimer stopper;
  stopper.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (frame->Controller().IsCommandEnabled(cmd::kCalcStop))
      frame->Controller().ExecuteCommand(cmd::kCalcStop);
  });
  stopper.Start(50);
  platform::ScopedMessageBoxHook hook({MsgResult::Ok});
  frame->Controller().ExecuteCommand(cmd::kStartSimulation);
  stopper.Stop();
  ASSERT_NE(doc.GetMovement(), nullptr);
  EXPECT_LT(doc.GetMovement()->m_nStep, 100000);
  EXPECT_FALSE(frame->Controller().IsBusy());
}

}  // namespace
