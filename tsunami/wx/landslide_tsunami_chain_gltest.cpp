// The landslide-tsunami chain from the program's commands, on a copy of the
// bundled bay: the landslide case is placed with the placement dialog opened
// from the work-flow button (OK pressed), its steps become ground-change grids, tidemill runs from Start
// and Show results plays the landslide and the wave in the 3D view (run
// under xvfb-run).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "controls/frame_messages.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "shell/command_ids.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/program_test_fixture.h"
#include "tsunami/result_file_names.h"
#include "tsunami/wx/dialog_morvane_ref.h"
#include "tsunami/wx/view_picture_support.h"

namespace fs = std::filesystem;
using platform::MsgResult;

namespace {

class LandslideTsunamiChain : public CProgramTest {
 protected:
  void SetUp() override {
    CProgramTest::SetUp();
    fs::copy(fs::path(MORVANE_SOURCE) / "samples/landslide", dir.path(),
             fs::copy_options::recursive);
    platform::ScopedMessageBoxHook hook({MsgResult::No});
    ASSERT_TRUE(Controller().OpenDocumentFile((dir / "slope-tsunami.svt").string()));
    Pump();
  }

  // Presses OK in the placement dialog once it is shown modally.
  struct OkPresser {
    OkPresser() {
      timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
          auto* d = dynamic_cast<CDialogMorvaneRef*>(w);
          if (d == nullptr || !d->IsModal() || pressed) continue;
          pressed = true;
          placeX = d->Model().placeX;
          wxWindow* ok = d->FindWindow(wxID_OK);
          ASSERT_NE(ok, nullptr);
          wx_testing::Press(ok);
          if (d->IsModal()) d->EndModal(wxID_CANCEL);  // never left waiting
        }
      });
      timer.Start(50);
    }
    wxTimer timer;
    bool pressed = false;
    double placeX = 0.0;
  };

  platform::testing_support::TempDir dir;
};

}  // namespace

TEST_F(LandslideTsunamiChain, PlacementConversionRunAndPlaybackFromTheCommands) {
  COrbeckDoc& doc = Doc();
  ASSERT_EQ(Controller().AnalysisMode(), 1);
  CDataTsunamiSetting& s = doc.m_Tsunami.settings;
  // The case stored beside the data file was relinked to the copy.
  ASSERT_EQ(fs::path(s.landslideCaseFile), dir / "slope.mvx21");
  s.chosenResultFolder.clear();
  s.resultFolder.clear();

  // 1. Placement and conversion.
  ASSERT_TRUE(Controller().IsCommandEnabled(cmd::kLandslideResult));
  {
    OkPresser presser;
    platform::ScopedMessageBoxHook boxes({MsgResult::Ok});
    // The work-flow pane's button "地すべり計算結果".
    Controller().SendFrameMessage(FrameMessage::FlowLandslideResult, 0);
    presser.timer.Stop();
    EXPECT_TRUE(presser.pressed);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  }
  EXPECT_EQ(s.placementX, 700.0);
  EXPECT_EQ(s.placementY, 600.0);
  EXPECT_EQ(s.timeStep, 1.0);
  EXPECT_EQ(fs::path(s.landslideResultFolder), dir / "slope");
  const fs::path R = dir / "slope-tsunami_Tsunami";
  for (int tenths = 0; tenths <= 160; tenths += 10)
    EXPECT_TRUE(fs::exists(R / "Input" / GroundChangeName(tenths / 10.0))) << tenths;
  EXPECT_FALSE(fs::exists(R / "Input" / GroundChangeName(17.0)));
  // OK takes the landslide's duration (17 steps of 1 s), rounded up to whole
  // output intervals for the playback.
  EXPECT_EQ(s.calcTime, 17.0);
  EXPECT_EQ(s.lastStep, 20);

  // 2. The run, as long as the user then sets in the run settings: the wave
  // leaves the shore after the mass reaches the sea, towards the end of the
  // landslide's 16 s.
  s.calcTime = 60.0;
  s.lastStep = 60;
  ASSERT_TRUE(Controller().IsCommandEnabled(cmd::kStartSimulation));
  {
    platform::ScopedMessageBoxHook boxes({MsgResult::Ok});
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kStartSimulation));
    // Only the confirmation naming the folder; a refusal or a failed run warns.
    for (const auto& box : boxes.Shown()) {
      EXPECT_NE(box.icon, platform::MsgIcon::Error) << box.text;
      EXPECT_NE(box.icon, platform::MsgIcon::Warning) << box.text;
    }
  }
  EXPECT_FALSE(Controller().IsBusy());
  EXPECT_EQ(fs::path(s.resultFolder), R);
  ASSERT_EQ(s.outputInterval, 10);
  for (int step = 0; step <= s.lastStep; step += s.outputInterval)
    EXPECT_TRUE(fs::exists(R / TsunamiSnapshotName(step))) << step;
  // The solver was given the whole ground-change series, one grid a second.
  {
    std::ifstream in(R / "Cntrl" / "faults.int", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int tenths = 0; tenths <= 160; tenths += 10)
      EXPECT_NE(text.find(GroundChangeName(tenths / 10.0)), std::string::npos) << tenths;
  }

  // 3. The playback.
  doc.m_Property.outputSetting.resultWaitTime = 0.0;
  doc.m_Property.outputSetting.itemAvi = 0;
  // The moving mass drawn as spheres over the ground (the output settings).
  doc.m_Property.outputSetting.massDisplayMode = 0;
  int frames = 0;
  wxTimer counter;
  counter.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (doc.m_bCalculating != 0) ++frames;
  });
  counter.Start(1);
  {
    platform::ScopedMessageBoxHook boxes;
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kShowResults));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  }
  counter.Stop();
  EXPECT_GT(frames, 0);
  EXPECT_EQ(doc.m_bCalculating, 0);
  EXPECT_EQ(doc.m_nDisplayMode, 2);
  EXPECT_EQ(doc.m_Tsunami.landslide, 1);
  EXPECT_EQ(doc.m_Tsunami.currentStep, s.lastStep);
  ASSERT_EQ(doc.m_Tsunami.GetSize(), 1);
  CTsunamiMesh& mesh = *doc.m_Tsunami.GetMesh(0);
  ASSERT_TRUE(mesh.HasLandslideGrids());
  double mass = 0.0;
  for (double h : mesh.SlideValues()) mass += h;
  EXPECT_GT(mass, 0.0) << "no landslide on the tsunami mesh";
  Point2D at;
  EXPECT_GT(mesh.FindMaxLevel(at, true), 0.01) << doc.m_Tsunami.maxText;
  EXPECT_NE(doc.m_Tsunami.maxText, "Max Wave Height : 0.0 m");

  // 4. The picture: the wave and the landslide both show.
  frame->Refresh();
  Pump();
  const CDataCalcArea area = mesh.area;
  RgbImage picture;
  const int wavePixels = tsunami_test_support::PixelsShowing(
      *frame,
      [&] {
        for (int r = 0; r < area.ny; ++r)
          for (int i = 0; i < area.nx; ++i)
            if (mesh.GetLevel(i, r) != mesh.nullValue) mesh.SetLevel(i, r, 0.0, false);
        doc.m_Tsunami.UpdateMeshDisplay(0);
      },
      &picture);
  ASSERT_GE(wavePixels, 0) << "the view could not be read";
  EXPECT_GT(tsunami_test_support::CoarseColours(picture), 4);
  EXPECT_GT(wavePixels, picture.width * picture.height / 1000)
      << "the wave hardly shows: " << wavePixels << " pixels";
  const int slidePixels = tsunami_test_support::PixelsShowing(*frame, [&] {
    for (int r = 0; r < area.ny; ++r)
      for (int i = 0; i < area.nx; ++i) mesh.SetSlideValue(i, r, 0.0);
    doc.m_Tsunami.UpdateMeshDisplay(0);
  });
  // The placed case covers a small part of the bay.
  EXPECT_GT(slidePixels, picture.width * picture.height / 5000)
      << "the landslide hardly shows: " << slidePixels << " pixels";

  // The view's picture with the wave, for a look.
  tsunami_test_support::SavePicture(picture, "landslide_tsunami_chain_shot.png");
}
