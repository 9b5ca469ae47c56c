/*
 * Checks the document's derivations among the three main surfaces, where field 0 holds the ground,
 * field 1 the sliding surface and field 2 the thickness between them. It also covers cut and fill,
 * the slip surface built from ellipsoids, frame and movie file names, and editing the terrain
 * display settings through a host. The display dialog model's load, store and enabling rules are
 * tested next, followed by the splitting of file paths and the number-text checks. Most tests run
 * on the Small fixture, a 3 x 3 area in a temporary work folder, and read results back node by
 * node.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "document/field_draw_dialog_data.h"
#include "document/file_path_parts.h"
#include "document/orbeck_doc.h"
#include "platform/test_temp_dir.h"

namespace {

// A 3 x 3 area, pitch 10 m, with its three main surfaces.
struct Small : ::testing::Test {
  // The work folder points at the temporary directory, so any working file the document writes
  // stays inside it. UpdateMaximum is called after the counts and pitch are set, so the stored
  // extent matches them.
  Small() {
    doc.m_strWorkFolder = work.path().string();
    CDataCalcArea a;
    a.nx = a.ny = 3;
    a.dx = a.dy = 10.0;
    a.UpdateMaximum();
    doc.m_Property.calcArea = a;
  }
  // Declared before doc, so the directory exists by the time the constructor body hands its path
  // to the document.
  platform::testing_support::TempDir work{"work"};
  COrbeckDoc doc;
};

// Stands in for the main frame. RunFieldDrawDialog writes a new contour interval and a wave
// magnification of 3.5 into the data, then returns answer as the OK or Cancel of the dialog.
// NotifyDataModified counts how often the document reports a change.
struct Host : CDocumentHost {
  bool answer = true;
  double newInterval = 10.0;
  int modified = 0;
  bool RunFieldDrawDialog(CFieldDrawDialogData& data) override {
    data.fieldDraw.contour.interval = newInterval;
    data.fieldDraw.waveHeightMagnification = 3.5;
    return answer;
  }
  void NotifyDataModified() override { ++modified; }
};

}  // namespace

// Traced: ground 120 minus thickness 5.5 gives a slip surface of 114.5. The emptied ground is then
// rebuilt as 114.5 + 5.5 = 120. Finally a slip surface of 125 gives a thickness of 120 - 125 = -5.
// Each derivation returns 1 on success.
TEST_F(Small, DerivationsRoundTrip) {
  doc.GetField(0).FillMesh(120.0);
  doc.GetField(2).FillMesh(5.5);
  ASSERT_EQ(doc.MakeSlipSurfaceFromThickness(), 1);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(1, 1), 114.5);
  doc.GetField(0).FillMesh(0.0);
  ASSERT_EQ(doc.MakeGroundFromSlipSurface(), 1);
  EXPECT_EQ(doc.GetField(0).GetNodeValue(2, 0), 120.0);
  // Sliding surface above the ground: negative thickness, not clamped.
  doc.GetField(1).FillMesh(125.0);
  ASSERT_EQ(doc.MakeThicknessFromSlipSurface(), 1);
  EXPECT_EQ(doc.GetField(2).GetNodeValue(0, 0), -5.0);
}

// A refused derivation returns 0 and leaves the target mesh as it was. Slip 1 + thickness 99990 =
// 99991 is accepted. Slip 20 + thickness 99990 = 100010 is refused, so the ground keeps 99991 and
// the limit lies between these two sums.
TEST_F(Small, DerivationRefusesWhatWouldEmptyTheTarget) {
  doc.GetField(0).FillMesh(120.0);
  doc.GetField(2).FillMesh(5.5);
  doc.GetField(1).FillMesh(1.0);
  // One node without a value: nothing changes, and the result says so.
  doc.GetField(2).SetNodeValue(1, 1, kNoValue);
  EXPECT_EQ(doc.MakeSlipSurfaceFromThickness(), 0);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(1, 1), 1.0);
  // A result beyond what a surface holds.
  doc.GetField(2).FillMesh(99990.0);
  EXPECT_EQ(doc.MakeGroundFromSlipSurface(), 1);  // 99991 fits
  doc.GetField(1).FillMesh(20.0);
  EXPECT_EQ(doc.MakeGroundFromSlipSurface(), 0);
  EXPECT_EQ(doc.GetField(0).GetNodeValue(0, 0), 99991.0);
  // No source mesh, or a source smaller than the area.
  doc.GetField(2).Clear();
  EXPECT_EQ(doc.MakeGroundFromSlipSurface(), 0);
  // Four columns needed against a three-column source, so the source no longer covers the area.
  doc.m_Property.calcArea.nx = 4;
  EXPECT_EQ(doc.MakeThicknessFromSlipSurface(), 0);
}

// The expected values show the old ground, rounded to 0.1 m (50.04 to 50.0, 50.06 to 50.1),
// turning into the sliding surface. The depth is added to the ground: +2 fills to 52 with a
// thickness of 2. A cut of -3 lowers the ground to 47 and takes the slip surface down with it,
// leaving a thickness of 0.
TEST_F(Small, CutAndFill) {
  doc.GetField(0).FillMesh(50.0);
  doc.GetField(0).SetNodeValue(0, 0, 50.04);
  doc.GetField(0).SetNodeValue(2, 2, 50.06);
  doc.GetField(1).FillMesh(10.0);
  doc.m_Property.cutAndFill.Allocate(3, 3);
  doc.m_Property.cutAndFill.DepthAt(0, 0) = 2.0;
  doc.m_Property.cutAndFill.DepthAt(1, 0) = -3.0;
  ASSERT_EQ(doc.ApplyCutAndFill(), 1);
  struct Node {
    int i, j;
    double ground, slip, thick;
  } nodes[] = {{0, 0, 52.0, 50.0, 2.0}, {1, 0, 47.0, 47.0, 0.0}, {2, 2, 50.1, 50.1, 0.0}};
  for (const Node& n : nodes) {
    EXPECT_NEAR(doc.GetField(0).GetNodeValue(n.i, n.j), n.ground, 1e-9);
    EXPECT_NEAR(doc.GetField(1).GetNodeValue(n.i, n.j), n.slip, 1e-9);
    EXPECT_NEAR(doc.GetField(2).GetNodeValue(n.i, n.j), n.thick, 1e-9);
  }
  // A ground node without a value no longer wipes the surfaces.
  doc.GetField(0).SetNodeValue(1, 1, kNoValue);
  // Refused with 0. The slip surface keeps the 50.0 from the previous run instead of being
  // recomputed.
  EXPECT_EQ(doc.ApplyCutAndFill(), 0);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(0, 0), 50.0);
  // Depths that do not cover the area are refused.
  doc.GetField(0).FillMesh(1.0);
  doc.m_Property.cutAndFill.Allocate(2, 2);
  // A 2 x 2 depth table does not cover the 3 x 3 area.
  EXPECT_EQ(doc.ApplyCutAndFill(), 0);
}

// With no ellipsoid defined, the slip surface equals the ground (40) and the thickness is 0. One
// ground node without a value makes the whole derivation return 0.
TEST_F(Small, EllipsoidsUndefinedLeaveSlipAtGround) {
  doc.GetField(0).FillMesh(40.0);
  ASSERT_EQ(doc.MakeSlipSurfaceFromEllipsoids(), 1);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(1, 1), 40.0);
  EXPECT_EQ(doc.GetField(2).GetNodeValue(1, 1), 0.0);
  doc.GetField(0).SetNodeValue(0, 0, kNoValue);
  EXPECT_EQ(doc.MakeSlipSurfaceFromEllipsoids(), 0);
}

// The frame name is the output folder, an underscore, the step padded to six digits and ".jpg". A
// step wider than six digits is written in full. The movie name is the folder followed by
// "_movie.avi". In mode 2 the step comes from m_Tsunami.currentStep.
TEST_F(Small, FrameAndMovieNames) {
  doc.m_Property.outputSetting.outputFolder = "/out/caseA";
  doc.m_Property.calcCondition.analysisMode = 2;
  doc.m_Tsunami.currentStep = 120;
  EXPECT_EQ(doc.GetFrameImagePath(), "/out/caseA_000120.jpg");
  doc.m_Tsunami.currentStep = 1234567;
  EXPECT_EQ(doc.GetFrameImagePath(), "/out/caseA_1234567.jpg");
  EXPECT_EQ(doc.GetMoviePath(), "/out/caseA_movie.avi");
  doc.m_Property.outputSetting.outputFolder.clear();
  EXPECT_EQ(doc.GetMoviePath(), "_movie.avi");
  // Landslide mode without an engine: step 0.
  doc.m_Property.calcCondition.analysisMode = 0;
  EXPECT_EQ(doc.GetFrameImagePath(), "_000000.jpg");
}

// Contours are built first, so the count after an accepted edit can be compared with this one. On
// Cancel, nothing is reported as modified and the wave magnification stays 1.0. On OK, the change
// is reported once, the 3.5 from the dialog data is taken over, and the contours are rebuilt at
// the 5 m interval, which gives more lines for the 35 m peak.
TEST_F(Small, EditFieldDrawSetting) {
  Host host;
  doc.SetHost(&host);
  doc.GetField(0).FillMesh(0.0);
  doc.GetField(0).SetNodeValue(1, 1, 35.0);
  doc.m_Property.fieldDraw.drawContours = 1;
  doc.ApplyFieldDrawSetting(1);
  const int before = doc.GetField(0).GetContourList().GetCount();
  ASSERT_GT(before, 0);

  host.answer = false;
  doc.EditFieldDrawSetting();
  EXPECT_EQ(host.modified, 0);
  EXPECT_EQ(doc.m_Tsunami.waveMagnification, 1.0);

  host.answer = true;
  host.newInterval = 5.0;
  doc.EditFieldDrawSetting();
  EXPECT_EQ(host.modified, 1);
  EXPECT_EQ(doc.m_Tsunami.waveMagnification, 3.5);
  EXPECT_GT(doc.GetField(0).GetContourList().GetCount(), before);  // rebuilt at 5 m
}

// A calculation mode of 1 is not landslide mode, so Load forces the plane option on and disables
// it. Load also resets spareFlag1 in the data.
TEST(FieldDrawDialogModel, LoadStoreAndRules) {
  CFieldDrawDialogData data;
  data.analysisMode = 1;
  data.simulationType = 1;
  data.calcCondition.analysisMode = 1;
  data.fieldDraw.drawPlane = 0;
  data.fieldDraw.spareFlag1 = 1;
  CFieldDrawDialogModel m;
  m.Load(data);
  EXPECT_EQ(m.initialMassLabel, "発生域の土塊");
  EXPECT_TRUE(m.plane);           // forced outside landslide mode
  EXPECT_FALSE(m.planeEnabled);
  EXPECT_EQ(data.fieldDraw.spareFlag1, 0);

  // Automatic sphere placement on a 1000 x 250 m area with a 5 m y pitch.
  data.calcArea.xmax = 1000.0;
  data.calcArea.ymax = 250.0;
  data.calcArea.dy = 5.0;
  // In automatic placement, the sphere radius and elevation are filled in as text and their edits
  // are disabled. A mass style of 0 disables the magnification edit.
  m.autoSphere = true;
  m.ApplyEnabling(data);
  EXPECT_EQ(m.sphereRadius, "6.7");
  EXPECT_EQ(m.sphereElevation, "1.0");
  EXPECT_FALSE(m.sphereEditsEnabled);
  m.massStyle = 0;
  m.ApplyEnabling(data);
  EXPECT_FALSE(m.magnificationEnabled);

  struct Entry {
    const char* text;
    std::int32_t step;
  } steps[] = {{"0", 1}, {"1000000", 999999}, {"2.6", 3}, {"abc", 1}};
  for (const Entry& e : steps) {
    m.gridStep = e.text;
    m.Store(data);
    EXPECT_EQ(data.fieldDraw.gridLineStep, e.step) << e.text;
  }
  // Store caps the exaggeration at 999.9, reads an empty magnification or threshold as 0 and
  // raises a speed limit of 0 to 0.001. Colours are stored as components divided by 255, so 191
  // becomes 191/255.
  m.exaggeration = "1234";
  m.waveMagnification = "";
  m.speedLimit = "0";
  m.thresholds[2] = "";
  m.Store(data);
  EXPECT_EQ(data.fieldDraw.verticalExaggeration, 999.9);
  EXPECT_EQ(data.fieldDraw.waveHeightMagnification, 0.0);
  EXPECT_EQ(data.outputSetting.staticSpeedLimit, 0.001);
  EXPECT_EQ(data.outputSetting.classThresholds[2], 0.0);
  EXPECT_EQ(data.outputSetting.massDisplayMode, 0);
  EXPECT_DOUBLE_EQ(data.outputSetting.classColors[0].y, 191.0 / 255.0);

  // ColorDefault restores the class colours and clears the static-mass hiding, but leaves the
  // thresholds alone.
  m.classColors[0] = 0;
  m.hideStaticMass = true;
  m.thresholds[0] = "7.5";
  m.ColorDefault();
  EXPECT_EQ(m.classColors[0], RgbToColorRef(1.0, 0.75, 0.0));
  EXPECT_FALSE(m.hideStaticMass);
  EXPECT_EQ(m.thresholds[0], "7.5");
}

// Thresholds are clamped to plus or minus 99999999.99 and rounded to two decimals (12.345 gives
// 12.35). Text that is not a number, or an empty cell, gives 0.
TEST(FieldDrawDialogModel, ThresholdsStayInTheTableRange) {
  CFieldDrawDialogData data;
  CFieldDrawDialogModel m;
  m.Load(data);
  m.thresholds = {"1e999", "-123456789", "12.345", "x", "", "40"};
  m.Store(data);
  const std::array<double, 6> expected = {99999999.99, -99999999.99, 12.35, 0.0, 0.0, 40.0};
  for (int i = 0; i < 6; ++i)
    EXPECT_DOUBLE_EQ(data.outputSetting.classThresholds[i], expected[i]) << i;
}

// Analysis mode 2 with simulation type 1 gives the other label. With a calculation mode of 0
// (landslide), the plane option stays enabled and keeps drawPlane = 0, so it is off.
TEST(FieldDrawDialogModel, LabelInMotionOnlyOrTsunamiMode) {
  CFieldDrawDialogData data;
  data.analysisMode = 2;
  data.simulationType = 1;
  CFieldDrawDialogModel m;
  m.Load(data);
  EXPECT_EQ(m.initialMassLabel, "不安定土塊");
  data.calcCondition.analysisMode = 0;
  data.fieldDraw.drawPlane = 0;
  m.Load(data);
  EXPECT_TRUE(m.planeEnabled);
  EXPECT_FALSE(m.plane);
}

// The extension is taken after the last dot of the last path element, so dots in a folder name are
// ignored. A leading dot yields an empty name. Both separators, UNC prefixes and non-ASCII names
// are accepted.
TEST(FilePathParts, Table) {
  struct Case {
    const char *path, *drive, *dir, *fname, *ext;
  } cases[] = {
      {"C:\\data\\case1\\slope.mvr", "C:", "\\data\\case1\\", "slope", "mvr"},
      {"slope", "", "", "slope", ""},
      {"C:\\data\\", "C:", "\\data\\", "", ""},
      {"C:\\data.old\\slope", "C:", "\\data.old\\", "slope", ""},
      {"archive.tar.gz", "", "", "archive.tar", "gz"},
      {".profile", "", "", "", "profile"},
      {"", "", "", "", ""},
      {"\\\\server\\share\\a.dmd", "", "\\\\server\\share\\", "a", "dmd"},
      {"/home/u/地形.DMD", "", "/home/u/", "地形", "DMD"},
  };
  for (const Case& c : cases) {
    const FilePathParts p(c.path);
    EXPECT_EQ(p.drive, c.drive) << c.path;
    EXPECT_EQ(p.dir, c.dir) << c.path;
    EXPECT_EQ(p.fname, c.fname) << c.path;
    EXPECT_EQ(p.ext, c.ext) << c.path;
  }
  // A path longer than the limit yields empty parts. The last check shows that the case of the
  // extension is kept.
  const FilePathParts tooLong("C:\\" + std::string(256, 'a') + ".txt");
  EXPECT_TRUE(tooLong.drive.empty());
  EXPECT_TRUE(tooLong.fname.empty());
  EXPECT_NE(FilePathParts("x.DMD").ext, "dmd");
}

// The terrain display dialog's edits (Vcr, exaggeration, ...) hold one
// number each: text that is not one, or nothing, is refused rather than
// clamped from 0 to the lower bound; the thickness thresholds take a
// number or an empty cell (read 0, as before).
TEST(FieldDrawDialogModel, EditsAndThresholdsRefuseTextThatIsNoNumber) {
  // CheckNumberText returns nonzero when it refuses the text. The two rules differ only on empty
  // text: an edit refuses it, a threshold cell accepts it. Surrounding spaces are accepted, while
  // a comma, a bare exponent or an overflowing value is refused.
  const struct {
    const char* text;
    bool editRefused;
    bool thresholdRefused;
  } cases[] = {{"abc", true, true},    {"1e", true, true},      {"1,5", true, true}, {"", true, false},
               {" 0.5 ", false, false}, {"1e-3", false, false}, {"1e999", true, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(CheckNumberText(CFieldDrawDialogModel::kEditRule, c.text) != 0, c.editRefused) << '"' << c.text << '"';
    EXPECT_EQ(CheckNumberText(CFieldDrawDialogModel::kThresholdRule, c.text) != 0, c.thresholdRefused)
        << '"' << c.text << '"';
  }
  EXPECT_EQ(CFieldDrawDialogModel::kThresholdColumn, 1);
}
