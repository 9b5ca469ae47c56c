// Playback of a saved run from its result folder.
#include <gtest/gtest.h>

#include <fstream>

#include "core/messages.h"
#include "engine/slide_playback.h"
#include "engine/test_support.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"

using engine_test::Case;
using engine_test::Soil;
using platform::testing_support::TempDir;

namespace {

// A 21×5 case whose two surfaces slope 0.5 per column and lie 2 apart. The case is run once with
// saving on, so its folder holds real result files.
struct SavedRun : Case {
  explicit SavedRun(const std::filesystem::path& folder) : Case(21, 5) {
    SetSurfaces([](int i, int) { return 52.0 - 0.5 * i; }, [](int i, int) { return 50.0 - 0.5 * i; });
    Soil soil;
    soil.tpa = soil.tpm = 0.2;
    SetSoil(soil);
    CDataOutputSetting& o = property.outputSetting;
    o.saveResults = 1;
    o.resultFolder = folder.string();
    o.outputInterval = 5;
    property.timeStep.constantTimeStep = 0.02;
    CSlideMovement run;
    Attach(run);
    // The state as the last output step saved it.
    host.onRefresh = [&](bool capture) {
      if (!capture) return;
      expectedH.assign(run.m_pH, run.m_pH + 21 * 5);
      expectedU.assign(run.m_pU, run.m_pU + 21 * 5);
    };
    if (!run.SimulationReadyGo()) std::abort();
    // The host is replaced so that playback starts with empty records.
    host = engine_test::RecordingHost();
  }
  std::vector<double> expectedH, expectedU;
};

void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

TEST(Playback, ReplaysTheSavedStepsAndPutsTheCaseBack) {
  TempDir dir;
  SavedRun c(dir.path());
  const CDataCalcCondition before = c.property.calcCondition;
  CSlideMovement engine;
  c.host.engine = &engine;
  // Each refresh changes the vertical exaggeration, to check that this drawing setting outlives
  // the restore.
  c.host.onRefresh = [&](bool) { c.property.fieldDraw.verticalExaggeration = 3.0; };
  platform::ScopedMessageBoxHook hook;
  // Three frames are expected, numbered 0, 1 and 2.
  EXPECT_EQ(PlayLandslideResults(c.property, c.doc, engine, c.host), 3);
  EXPECT_TRUE(hook.Shown().empty());
  // The last frame is the final state of the run.
  for (std::size_t k = 0; k < c.expectedH.size(); ++k) {
    // Heights come back through text fields, so they are compared with a tolerance. Velocities are
    // copied byte for byte, so they are compared exactly.
    EXPECT_NEAR(engine.m_pH[k], c.expectedH[k], 5e-4) << k;
    EXPECT_EQ(engine.m_pU[k], c.expectedU[k]) << k;
  }
  EXPECT_EQ(engine.m_nStep, 2);
  EXPECT_EQ(engine.m_strStepText, "Time : 0.2 sec");
  // The middle node's thickness is the 2 between the two surfaces.
  EXPECT_NEAR(c.doc.GetField(4).GetNodeValue(10, 2), 2.0, 1e-9);
  EXPECT_EQ(c.host.calculating, (std::vector<bool>{true, false}));
  for (double r : c.host.progressRatios) EXPECT_LE(r, 1.0);
  EXPECT_EQ(c.property.calcCondition, before);
  EXPECT_EQ(c.property.fieldDraw.verticalExaggeration, 3.0);
  EXPECT_EQ(c.property.outputSetting.resultFolder, dir.path().string());
}

TEST(Playback, MissingFirstFileIsReportedAndChangesNothing) {
  TempDir dir;
  SavedRun c(dir.path());
  // With the folder missing, the check on the first file fails before the engine is set up, as the
  // last line confirms.
  c.property.outputSetting.resultFolder = (dir / "none").string();
  CSlideMovement engine;
  platform::ScopedMessageBoxHook hook;
  EXPECT_EQ(PlayLandslideResults(c.property, c.doc, engine, c.host), 0);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, LoadMessageText(1008, 0) + "\nG0000000.dat");
  EXPECT_FALSE(engine.CheckCalcArrays());
}

TEST(Playback, ResultGridOfAnotherCaseIsRefused) {
  TempDir dir;
  SavedRun c(dir.path());
  // One column fewer than the saved 21 makes the result grid differ from the case.
  c.property.calcArea.nx = 20;
  c.property.calcArea.UpdateMaximum();
  CSlideMovement engine;
  platform::ScopedMessageBoxHook hook;
  EXPECT_EQ(PlayLandslideResults(c.property, c.doc, engine, c.host), 0);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, LoadMessageText(1001, 0) + "\nG0000000.dat");
}

TEST(Playback, UvFileOfTheWrongSizeLeavesTheVelocitiesAlone) {
  TempDir dir;
  SavedRun c(dir.path());
  // 100 bytes against the 3360 expected, so this UV file is skipped.
  WriteText(dir / "UV0000002.dat", std::string(100, '\x7f'));
  CSlideMovement engine;
  EXPECT_EQ(PlayLandslideResults(c.property, c.doc, engine, c.host), 3);
  // The frame of number 1 gave the velocities; number 2 kept them.
  bool moving = false;
  for (int k = 0; k < 21 * 5; ++k) moving = moving || engine.m_pU[k] != 0.0;
  EXPECT_TRUE(moving);
  for (int k = 0; k < 21 * 5; ++k) EXPECT_LT(std::fabs(engine.m_pU[k]), 10.0);
}

TEST(Playback, ProbingWithAnIntervalBelowATenthShowsTheFirstFileOnly) {
  TempDir dir;
  SavedRun c(dir.path());
  // Without the list, the steps are found by probing. 0.05 s truncates to an increment of 0,
  // giving one frame. 0.1 s gives an increment of 1, which finds 0, 1 and 2.
  std::filesystem::remove(dir / "OutputList.dat");
  c.property.outputSetting.outputIntervalTime = 0.05;
  CSlideMovement engine;
  EXPECT_EQ(PlayLandslideResults(c.property, c.doc, engine, c.host), 1);
  c.property.outputSetting.outputIntervalTime = 0.1;
  EXPECT_EQ(PlayLandslideResults(c.property, c.doc, engine, c.host), 3);
}

TEST(Playback, ProgressStaysWithinTheWholeForLongRuns) {
  TempDir dir;
  SavedRun c(dir.path());
  // The step-2 files are copied to number 150000, which makes it the last number and thus the
  // progress limit.
  for (const char* prefix : {"G", "UV"})
    std::filesystem::copy_file(dir / (std::string(prefix) + "0000002.dat"),
                               dir / (std::string(prefix) + "0150000.dat"));
  WriteText(dir / "OutputList.dat", "G0000000.dat\r\nG0000001.dat\r\nG0150000.dat\r\n");
  CSlideMovement engine;
  c.host.engine = &engine;
  EXPECT_EQ(PlayLandslideResults(c.property, c.doc, engine, c.host), 3);
  ASSERT_FALSE(c.host.progressRatios.empty());
  for (double r : c.host.progressRatios) EXPECT_LE(r, 1.0);
  EXPECT_EQ(engine.m_strStepText, "Time : 15000.0 sec");
}

TEST(Playback, StopEndsTheReplayAfterTheCurrentFrame) {
  TempDir dir;
  SavedRun c(dir.path());
  CSlideMovement engine;
  // A stop is requested during the first refresh, so only one frame is shown. Afterwards the
  // request is cleared and the engine no longer counts as running.
  c.host.onRefresh = [&](bool) {
    EXPECT_TRUE(engine.IsRunning());
    engine.RequestStop();
  };
  EXPECT_EQ(PlayLandslideResults(c.property, c.doc, engine, c.host), 1);
  EXPECT_FALSE(engine.IsStopRequested());
  EXPECT_FALSE(engine.IsRunning());
  EXPECT_EQ(c.host.calculating.back(), false);
}

}  // namespace
