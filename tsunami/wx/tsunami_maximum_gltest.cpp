// "津波高さ最大値の分布" in the 3D view: on a result folder whose wave was
// highest in the middle of the run, the maximum display shows the highest
// level of each node (as read from ZMAX1.dat), not the last snapshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "shell/command_ids.h"
#include "shell/wx/program_test_fixture.h"
#include "tsunami/result_file_names.h"
#include "tsunami/wx/view_picture_support.h"

namespace fs = std::filesystem;

namespace {

class TsunamiMaximumTest : public CProgramTest {
 protected:
  void SetUp() override {
    CProgramTest::SetUp();
    fs::copy_file(fs::path(MORVANE_SOURCE) / "samples/fault-tsunami/basin.svt", dir / "basin.svt");
    platform::ScopedMessageBoxHook hook({platform::MsgResult::No});
    ASSERT_TRUE(frame->Controller().OpenDocumentFile((dir / "basin.svt").string()));
    Pump();
  }
  // A grid file as the solver writes it: north row first, 12 characters a value.
  void WriteGrid(const fs::path& file, const std::function<double(int i, int r)>& value) {
    const CDataCalcArea area = Doc().m_Property.GetCalcArea();
    std::ofstream out(file, std::ios::binary);
    for (int k = 0; k < area.ny; ++k) {
      for (int i = 0; i < area.nx; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%12.4f", value(i, area.ny - 1 - k));
        out << text;
      }
      out << "\r\n";
    }
  }
  platform::testing_support::TempDir dir;
};

}  // namespace

TEST_F(TsunamiMaximumTest, MaximumDisplayShowsTheHighestLevelsNotTheLastStep) {
  COrbeckDoc& doc = Doc();
  ASSERT_EQ(Controller().AnalysisMode(), 2);
  const CDataCalcArea area = doc.m_Property.GetCalcArea();
  CDataTsunamiSetting& s = doc.m_Tsunami.settings;
  s.calcTime = 40.0;
  s.timeStep = 2.0;
  s.outputInterval = 10;
  s.firstStep = 0;
  s.lastStep = 20;
  s.chosenResultFolder.clear();
  s.resultFolder.clear();
  const fs::path folder = dir / "basin_Tsunami";
  fs::create_directories(folder);
  // A 4 m hump in the west half at step 10; a calm, slightly raised sea at
  // the end. The maxima keep the hump.
  const auto hump = [&](int i, int r) {
    const double x = (i - area.nx / 4.0) / (area.nx / 8.0), y = (r - area.ny / 2.0) / (area.ny / 6.0);
    return 4.0 * std::max(0.0, 1.0 - x * x - y * y);
  };
  WriteGrid(folder / TsunamiSnapshotName(0), [](int, int) { return 0.0; });
  WriteGrid(folder / TsunamiSnapshotName(10), hump);
  WriteGrid(folder / TsunamiSnapshotName(20), [](int, int) { return 0.2; });
  WriteGrid(folder / TsunamiMaximumName(), [&](int i, int r) { return std::max(0.2, hump(i, r)); });

  doc.m_Property.outputSetting.resultWaitTime = 0.0;
  doc.m_Property.outputSetting.itemAvi = 0;
  {
    platform::ScopedMessageBoxHook hook;
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kShowResults));
    ASSERT_TRUE(hook.Shown().empty()) << hook.Shown()[0].text;
  }
  ASSERT_EQ(doc.m_Tsunami.currentStep, 20);
  CTsunamiMesh& mesh = *doc.m_Tsunami.GetMesh(0);

  // W (display mode 4), then the last step (mode 2).
  RgbImage maximum, last, levelsAtMaximum;
  ASSERT_TRUE(Controller().IsCommandEnabled(cmd::kDisplayTsunamiMax));
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kDisplayTsunamiMax));
  Pump();
  ASSERT_EQ(doc.m_nDisplayMode, 4);
  ASSERT_TRUE(frame->View().ReadViewImage(maximum));
  Controller().SetDisplayMode(2);
  Pump();
  ASSERT_TRUE(frame->View().ReadViewImage(last));
  // The maximum display is that of a step whose levels are the maxima.
  for (int r = 0; r < area.ny; ++r)
    for (int i = 0; i < area.nx; ++i) mesh.SetLevel(i, r, mesh.GetLevelMax(i, r), false);
  doc.m_Tsunami.UpdateMeshDisplay(0);
  Controller().SetDisplayMode(4);
  Pump();
  ASSERT_TRUE(frame->View().ReadViewImage(levelsAtMaximum));
  tsunami_test_support::SavePicture(maximum, "tsunami_maximum_shot.png");

  const int pixels = maximum.width * maximum.height;
  EXPECT_GT(tsunami_test_support::ChangedPixels(maximum, last), pixels / 200)
      << "the maximum display looks like the last step";
  EXPECT_LE(tsunami_test_support::ChangedPixels(maximum, levelsAtMaximum), pixels / 1000);
}
