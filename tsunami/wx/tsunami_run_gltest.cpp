// The tsunami run from the program: the bundled fault case's input written,
// the real tidemill run to its end through the Start command, the
// snapshots played back in the 3D view through Show results, and the run
// stopped through Stop (run under xvfb-run).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/wx_platform.h"
#include "shell/command_ids.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/orbeck_app.h"
#include "shell/wx/program_test_fixture.h"
#include "tsunami/result_file_names.h"
#include "tsunami/result_folder.h"
#include "tsunami/wx/view_picture_support.h"
#include "view/wx/message_window.h"
#include "view/wx/orbeck_view.h"

namespace fs = std::filesystem;
using platform::MsgResult;

namespace {

class TsunamiRunTest : public CProgramTest {
 protected:
  void SetUp() override {
    CProgramTest::SetUp();
    // A copy of the sample, so that its result folder lies in the scratch folder.
    const fs::path source = fs::path(MORVANE_SOURCE) / "samples/fault-tsunami/basin.svt";
    fs::copy_file(source, dir / "basin.svt");
    platform::ScopedMessageBoxHook hook({MsgResult::No});
    ASSERT_TRUE(frame->Controller().OpenDocumentFile((dir / "basin.svt").string()));
    Pump();
  }
  // A short run: 120 s of the 1200 s, a snapshot every 15 steps of 2 s.
  void ShortRun() {
    CDataTsunamiSetting& s = session->Document().m_Tsunami.settings;
    s.calcTime = 120.0;
    s.timeStep = 2.0;
    s.outputInterval = 15;
    s.firstStep = 0;
    s.lastStep = 60;
    s.chosenResultFolder.clear();
    s.resultFolder.clear();
  }

  // The message window of the last run (nullptr when none is open).
  CDialogShowText* MessageWindow() {
    auto* editor = static_cast<CMessageWindowEditor*>(frame->View().GetMessageWindow());
    return editor != nullptr ? editor->GetDialog() : nullptr;
  }

  platform::testing_support::TempDir dir;
};

}  // namespace

TEST_F(TsunamiRunTest, StartRunsTidemillAndShowResultsPlaysTheWave) {
  COrbeckDoc& doc = session->Document();
  ASSERT_EQ(frame->Controller().AnalysisMode(), 2);
  ShortRun();
  // One dry node in the north-west corner of the basin.
  CField& ground = doc.GetField(0);
  std::vector<double> z = ground.GetMeshValues();
  const CDataCalcArea area = doc.m_Property.GetCalcArea();
  ASSERT_EQ(z.size(), static_cast<std::size_t>(area.nx) * area.ny);
  ASSERT_LT(z[0], 0.0);
  ASSERT_LT(z[1], 0.0);
  z[0] = 25.0;
  ASSERT_EQ(ground.SetMeshValues(z.data()), 1);

  ASSERT_TRUE(frame->Controller().IsCommandEnabled(cmd::kStartSimulation));
  bool sawBusy = false;
  bool stopOffered = false;
  wxTimer watcher;
  watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (frame->Controller().Busy() == BusyKind::TsunamiRun) {
      sawBusy = true;
      stopOffered = stopOffered || frame->Controller().IsCommandEnabled(cmd::kCalcStop);
    }
  });
  watcher.Start(5);
  {
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    ASSERT_TRUE(frame->Controller().ExecuteCommand(cmd::kStartSimulation));
    for (const auto& box : hook.Shown()) EXPECT_EQ(box.icon, platform::MsgIcon::Information) << box.text;
  }
  watcher.Stop();
  EXPECT_TRUE(sawBusy);
  EXPECT_TRUE(stopOffered);
  EXPECT_FALSE(frame->Controller().IsBusy());
  const fs::path R = dir / "basin_Tsunami";
  EXPECT_EQ(fs::path(doc.m_Tsunami.settings.resultFolder), R);
  for (int step = 0; step <= 60; step += 15)
    EXPECT_TRUE(fs::exists(R / TsunamiSnapshotName(step))) << step;
  EXPECT_TRUE(fs::exists(R / "ZMAX1.dat"));
  EXPECT_FALSE(fs::exists(R / "tidemill"));

  // The playback.
  doc.m_Property.outputSetting.resultWaitTime = 0.0;
  doc.m_Property.outputSetting.itemAvi = 0;
  int frames = 0;
  wxTimer counter;
  counter.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (doc.m_bCalculating != 0) ++frames;
  });
  counter.Start(1);
  {
    platform::ScopedMessageBoxHook hook;
    ASSERT_TRUE(frame->Controller().ExecuteCommand(cmd::kShowResults));
    EXPECT_TRUE(hook.Shown().empty()) << hook.Shown()[0].text;
  }
  counter.Stop();
  EXPECT_GT(frames, 0);
  EXPECT_EQ(doc.m_bCalculating, 0);
  EXPECT_EQ(doc.m_nDisplayMode, 2);
  ASSERT_EQ(doc.m_Tsunami.GetSize(), 1);
  const CTsunamiMesh& mesh = *doc.m_Tsunami.GetMesh(0);
  EXPECT_EQ(doc.m_Tsunami.currentStep, 60);
  EXPECT_EQ(doc.m_Tsunami.stepText, "Step : 60  Time : 120.0 sec");
  EXPECT_EQ(doc.m_Tsunami.maxText.rfind("Max Wave Height : ", 0), 0u);
  EXPECT_NE(doc.m_Tsunami.maxText, "Max Wave Height : 0.0 m");
  // The dry north-west node comes back in the north mesh row.
  EXPECT_EQ(mesh.GetLevel(0, area.ny - 1), -999.0);
  EXPECT_NE(mesh.GetLevel(1, area.ny - 1), -999.0);
  EXPECT_NE(mesh.GetLevel(0, 0), -999.0);
  Point2D at;
  EXPECT_GT(mesh.FindMaxLevel(at, true), 0.05);

  // The wave in the 3D view: the picture changes where the water moves when
  // the sea is made calm again.
  frame->Refresh();
  Pump();
  RgbImage picture;
  const int wavePixels = tsunami_test_support::PixelsShowing(
      *frame,
      [&] {
        CTsunamiMesh& m = *doc.m_Tsunami.GetMesh(0);
        for (int r = 0; r < area.ny; ++r)
          for (int i = 0; i < area.nx; ++i)
            if (m.GetLevel(i, r) != m.nullValue) m.SetLevel(i, r, 0.0, false);
        doc.m_Tsunami.UpdateMeshDisplay(0);
      },
      &picture);
  ASSERT_GE(wavePixels, 0) << "the view could not be read";
  EXPECT_GT(tsunami_test_support::CoarseColours(picture), 4);
  EXPECT_GT(wavePixels, picture.width * picture.height / 200)
      << "the wave hardly shows: " << wavePixels << " pixels";
  // The view's picture with the wave, for a look.
  tsunami_test_support::SavePicture(picture, "tsunami_playback_shot.png");
}

// A run into A; then another result folder B is chosen for the next run,
// the case saved, closed and opened again: Show results plays A and Clear
// results names A. The next run goes into B, and Show results then plays B.
TEST_F(TsunamiRunTest, TheResultsShownAreThoseOfTheFolderTheSolverRanIn) {
  ShortRun();
  const fs::path A = dir / "basin_Tsunami", B = dir / "next";
  // The confirmation of the run, which names its folder.
  const auto start = [&]() -> std::string {
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    EXPECT_TRUE(frame->Controller().ExecuteCommand(cmd::kStartSimulation));
    EXPECT_EQ(hook.Shown().size(), 1u);
    return hook.Shown().empty() ? std::string() : hook.Shown()[0].text;
  };
  const auto show = [&] {
    COrbeckDoc& doc = session->Document();
    doc.m_Property.outputSetting.resultWaitTime = 0.0;
    doc.m_Property.outputSetting.itemAvi = 0;
    doc.m_Tsunami.currentStep = -1;
    platform::ScopedMessageBoxHook hook;
    ASSERT_TRUE(frame->Controller().ExecuteCommand(cmd::kShowResults));
    EXPECT_TRUE(hook.Shown().empty()) << hook.Shown()[0].text;
    EXPECT_EQ(doc.m_Tsunami.currentStep, 60);
  };
  EXPECT_NE(start().find(A.string()), std::string::npos);
  ASSERT_TRUE(fs::exists(A / TsunamiSnapshotName(60)));

  fs::create_directories(B);
  session->Document().m_Tsunami.settings.chosenResultFolder = B.string();
  {
    platform::ScopedMessageBoxHook hook({MsgResult::No});
    ASSERT_TRUE(frame->Controller().SaveDocument());
    ASSERT_TRUE(frame->Controller().CloseDocument());
    ASSERT_TRUE(frame->Controller().OpenDocumentFile((dir / "basin.svt").string()));
    Pump();
  }
  CDataTsunamiSetting& s = session->Document().m_Tsunami.settings;
  ASSERT_EQ(s.chosenResultFolder, B.string());
  ASSERT_EQ(fs::path(s.resultFolder), A);
  show();
  EXPECT_EQ(fs::path(s.resultFolder), A);
  {
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    ASSERT_TRUE(frame->Controller().ExecuteCommand(cmd::kClearResults));
    ASSERT_GE(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, kClearResultsQuestion + A.string());
  }
  EXPECT_FALSE(fs::exists(A / TsunamiSnapshotName(0)));

  // The next run, into B, and its playback (A holds no results now).
  EXPECT_NE(start().find(B.string()), std::string::npos);
  EXPECT_EQ(fs::path(s.resultFolder), B);
  ASSERT_TRUE(fs::exists(B / TsunamiSnapshotName(60)));
  show();
}

TEST_F(TsunamiRunTest, StopEndsTheSolverAndTheWindowStaysAlive) {
  COrbeckDoc& doc = session->Document();
  ShortRun();
  doc.m_Tsunami.settings.calcTime = 1.0e7;  // far longer than the test
  doc.m_Tsunami.settings.lastStep = 5000000;
  int ticks = 0;
  bool stopped = false;
  wxTimer stopper;
  stopper.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++ticks;
    if (ticks > 20 && !stopped && frame->Controller().Busy() == BusyKind::TsunamiRun) {
      // Commands that would free the case are refused meanwhile.
      EXPECT_FALSE(frame->Controller().IsCommandEnabled(cmd::kFileOpen));
      stopped = frame->Controller().ExecuteCommand(cmd::kCalcStop);
    }
  });
  stopper.Start(10);
  platform::ScopedMessageBoxHook hook({MsgResult::Ok});
  ASSERT_TRUE(frame->Controller().ExecuteCommand(cmd::kStartSimulation));
  stopper.Stop();
  EXPECT_TRUE(stopped);
  EXPECT_GT(ticks, 20);  // the window was served while the solver ran
  EXPECT_FALSE(frame->Controller().IsBusy());
  EXPECT_EQ(doc.m_Tsunami.stop, 0);
  // The message window says how the run ended and stays.
  CDialogShowText* window = MessageWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetStateText(), "津波シミュレーションを中止しました。");
  EXPECT_FALSE(window->IsStopEnabled());
}

// A second run after a stopped one gets a fresh message window whose Stop
// ends it; Pause and Restart hold and continue the solver meanwhile, shown
// on the toolbar and in the window.
TEST_F(TsunamiRunTest, EveryRunsMessageWindowStopsItAndPauseHoldsIt) {
  COrbeckDoc& doc = session->Document();
  ShortRun();
  doc.m_Tsunami.settings.calcTime = 1.0e7;
  doc.m_Tsunami.settings.lastStep = 5000000;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    int ticks = 0;
    bool paused = false, pausedShown = false, restarted = false, stopped = false;
    std::size_t linesWhilePaused = 0;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (frame->Controller().Busy() != BusyKind::TsunamiRun) return;
      CDialogShowText* window = MessageWindow();
      if (window == nullptr) return;
      ++ticks;
      if (ticks == 10) {
        paused = frame->Controller().ExecuteCommand(cmd::kCalcPause);
      } else if (ticks == 20) {
        pausedShown = frame->Controller().IsCommandChecked(cmd::kCalcPause) &&
                      window->GetStateText().find("一時停止") != std::string::npos;
        linesWhilePaused = window->Log().TotalCount();
      } else if (ticks == 40) {
        // Held: not one more console line.
        EXPECT_EQ(window->Log().TotalCount(), linesWhilePaused);
        restarted = frame->Controller().ExecuteCommand(cmd::kCalcRestart);
      } else if (ticks == 60 && !stopped) {
        window->RequestStop();  // the window's own Stop button
        stopped = true;
      }
    });
    driver.Start(10);
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    ASSERT_TRUE(frame->Controller().ExecuteCommand(cmd::kStartSimulation));
    driver.Stop();
    EXPECT_TRUE(paused);
    EXPECT_TRUE(pausedShown);
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(frame->Controller().IsBusy());
    ASSERT_NE(MessageWindow(), nullptr);
    EXPECT_EQ(MessageWindow()->GetStateText(), "津波シミュレーションを中止しました。");
    EXPECT_EQ(doc.m_Tsunami.pause, 0);
  }
}
