/*
 * Checks the document's basic state and helpers. These are the reset to a fresh case, the
 * output-step rule, the mode names, the application of contour settings and the copying of field
 * geometry. It then covers the resampling of mesh arrays to a new area, the text data layouts, and
 * the refusal to save texts that code page 932 cannot hold. Fixtures give each document a
 * temporary work folder, and Area builds regular grids for the resampling cases.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "document/orbeck_doc.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"

namespace fs = std::filesystem;

namespace {

using platform::testing_support::TempDir;

struct DocFixture : ::testing::Test {
  DocFixture() { doc.m_strWorkFolder = work.path().string(); }
  TempDir work{"work"};
  COrbeckDoc doc;
};

// Both pitches are equal, and UpdateMaximum is called last so the extent follows the counts and
// pitch given.
CDataCalcArea Area(double xmin, double ymin, std::int32_t nx, std::int32_t ny, double d) {
  CDataCalcArea a;
  a.xmin = xmin;
  a.ymin = ymin;
  a.nx = nx;
  a.ny = ny;
  a.dx = a.dy = d;
  a.UpdateMaximum();
  return a;
}

}  // namespace

// Fields 2 and 4 are value surfaces and field 0 is not. A reset returns 1 and leaves a 51 x 51
// ground of zeros and empty slip and thickness meshes. It clears the display mode, paths and grid
// window and restores 2 CPU cores, while the save format and the results flag survive.
TEST_F(DocFixture, FreshDocumentAndReset) {
  EXPECT_TRUE(doc.GetField(2).valueSurface);
  EXPECT_TRUE(doc.GetField(4).valueSurface);
  EXPECT_FALSE(doc.GetField(0).valueSurface);

  doc.m_nSaveFormat = 2;
  doc.m_strDataPath = "/x/case.svt";
  doc.m_strDataName = "case.svt";
  doc.m_GridWindow = {1, 2, 3, 4};
  doc.m_nDisplayMode = 2;
  doc.m_bHasResults = 1;
  doc.GetField(1).FillMesh(5.0);
  doc.m_Tsunami.settings.cpuCores = 7;
  doc.m_Property.fieldDraw.drawContours = 1;
  EXPECT_EQ(doc.ResetDocument(), 1);

  const CField& ground = doc.GetField(0);
  ASSERT_EQ(ground.GetMesh().GetNx(), 51);
  ASSERT_EQ(ground.GetMesh().GetNy(), 51);
  for (double v : ground.GetMeshValues()) ASSERT_EQ(v, 0.0);
  EXPECT_EQ(doc.GetField(1).GetMesh().GetNx(), 0);
  EXPECT_EQ(doc.GetField(2).GetMesh().GetNx(), 0);
  EXPECT_EQ(doc.m_nDisplayMode, 0);
  EXPECT_TRUE(doc.m_strDataPath.empty());
  EXPECT_TRUE(doc.m_strDataName.empty());
  EXPECT_EQ(doc.m_GridWindow, CGridWindow());
  EXPECT_EQ(doc.m_Tsunami.settings.cpuCores, 2);
  EXPECT_EQ(doc.m_nSaveFormat, 2);   // kept
  EXPECT_EQ(doc.m_bHasResults, 1);   // kept
}

// A last step of 0 means no upper bound, and a first step of 0 means no lower bound. A reversed
// range (10, 5) still accepts steps 5 to 10 inclusive.
TEST_F(DocFixture, IsOutputStep) {
  struct Case {
    std::int32_t first, last, step;
    bool expected;
  } cases[] = {
      {0, 0, 123, true},    {5, 0, 4, false},  {5, 0, 5, true},  {5, 0, 100000, true},
      {0, 10, 10, true},    {0, 10, 11, false}, {10, 5, 5, true}, {10, 5, 10, true},
      {10, 5, 4, false},    {10, 5, 11, false},
  };
  for (const Case& c : cases) {
    doc.m_Property.outputSetting.firstOutputStep = c.first;
    doc.m_Property.outputSetting.lastOutputStep = c.last;
    EXPECT_EQ(doc.IsOutputStep(c.step), c.expected) << c.first << " " << c.last << " " << c.step;
  }
}

// Only modes 0 to 2 have a name; any other mode gives an empty string.
TEST_F(DocFixture, SimulationModeName) {
  const std::pair<int, const char*> cases[] = {
      {0, "Landslide"}, {1, "Landslide-Tsunami"}, {2, "Tsunami"}, {3, ""}};
  for (auto [mode, name] : cases) {
    doc.m_Property.calcCondition.analysisMode = mode;
    EXPECT_EQ(doc.GetSimulationModeName(), name);
  }
}

// Mode 0 sets only the display flags (contour display, plan view, mesh lines on field 3) and
// builds no contours. Mode 2 builds them, with an interval of 10 when the interval is 0. Mode 1
// with contours off hides them but keeps the list.
TEST_F(DocFixture, ApplyFieldDrawSettingContourModes) {
  doc.GetField(0).FillMesh(0.0);
  doc.GetField(0).SetNodeValue(10, 10, 50.0);
  doc.m_Property.fieldDraw.drawContours = 1;
  doc.m_Property.fieldDraw.draw2D = 1;
  doc.m_Property.fieldDraw.drawGridLines = 1;
  doc.m_Property.fieldDraw.contour.interval = 0.0;

  doc.ApplyFieldDrawSetting(0);
  EXPECT_EQ(doc.GetField(0).contourDisplay, 1);
  EXPECT_EQ(doc.GetField(0).projectionMode, CField::kPlanView);
  EXPECT_EQ(doc.GetField(3).meshLineMode, CField::kMeshLinesBoth);
  EXPECT_EQ(doc.GetField(0).GetContourList().GetCount(), 0);

  doc.ApplyFieldDrawSetting(2);
  EXPECT_GT(doc.GetField(0).GetContourList().GetCount(), 0);
  EXPECT_EQ(doc.GetField(0).GetContourList().GetInterval(), 10.0);  // <= 0 gives 10

  doc.m_Property.fieldDraw.drawContours = 0;
  doc.ApplyFieldDrawSetting(1);
  EXPECT_EQ(doc.GetField(0).contourDisplay, 0);
  EXPECT_GT(doc.GetField(0).GetContourList().GetCount(), 0);  // left as they were
}

// Origin, vertical scale, rotation and the property pointer are copied from field 1 to fields 0
// and 2 to 5. Field 6 keeps its own scale of 9.
TEST_F(DocFixture, SyncFieldGeometryFromTheSlipSurface) {
  CField& slip = doc.GetField(1);
  slip.origin.Set(1.0, 2.0, 3.0);
  slip.scaleZ = 4.0;
  slip.rotationX = 30.0;
  doc.GetField(6).scaleZ = 9.0;
  doc.SyncFieldGeometry(true);
  for (int k : {0, 2, 3, 4, 5}) {
    EXPECT_EQ(doc.GetField(k).origin.y, 2.0) << k;
    EXPECT_EQ(doc.GetField(k).scaleZ, 4.0) << k;
    EXPECT_EQ(doc.GetField(k).rotationX, 30.0) << k;
    EXPECT_EQ(doc.GetField(k).GetProperty(), &doc.m_Property);
  }
  EXPECT_EQ(doc.GetField(6).scaleZ, 9.0);
}

// --- Resampling ---------------------------------------------------------------

TEST(RemapMeshArray, PlanarFieldIsExact) {
  // Linear interpolation reproduces a plane exactly, so every target node inside the source must
  // match the plane to 1e-9 and every node outside must be 0. The three targets differ in origin,
  // pitch and count.
  const CDataCalcArea from = Area(0.0, 0.0, 11, 9, 10.0);
  auto plane = [](double x, double y) { return 2.0 + 0.25 * x - 0.5 * y; };
  std::vector<double> values(from.nx * from.ny);
  for (int j = 0; j < from.ny; ++j)
    for (int i = 0; i < from.nx; ++i) {
      const Point2D p = from.GetMeshPoint(i, j);
      values[j * from.nx + i] = plane(p.x, p.y);
    }
  for (const CDataCalcArea& to :
       {Area(3.0, 7.0, 20, 15, 4.5), Area(0.0, 0.0, 21, 17, 5.0), Area(12.5, 1.0, 5, 5, 13.0)}) {
    const auto out = COrbeckDoc::RemapMeshArray(values, from, to);
    for (int j = 0; j < to.ny; ++j)
      for (int i = 0; i < to.nx; ++i) {
        const Point2D p = to.GetMeshPoint(i, j);
        const double expected = from.Contains(p.x, p.y) ? plane(p.x, p.y) : 0.0;
        ASSERT_NEAR(out[j * to.nx + i], expected, 1e-9) << i << "," << j;
      }
  }
}

// 1 to 9 fill the 3 x 3 grid row by row with a 10 m pitch.
TEST(RemapMeshArray, ShiftCentreAndOutside) {
  const CDataCalcArea from = Area(0.0, 0.0, 3, 3, 10.0);
  const std::vector<double> v = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // 10 m east: each node takes its east neighbour, the last column 0.
  const auto east = COrbeckDoc::RemapMeshArray(v, from, Area(10.0, 0.0, 3, 3, 10.0));
  EXPECT_EQ(east, (std::vector<double>{2, 3, 0, 5, 6, 0, 8, 9, 0}));
  // Half pitch: cell centre (5, 15) is the mean of B and C (on the diagonal).
  const auto half = COrbeckDoc::RemapMeshArray(v, from, Area(0.0, 0.0, 5, 5, 5.0));
  EXPECT_DOUBLE_EQ(half[1 * 5 + 1], (2.0 + 4.0) / 2.0);
  // Node (1, 0) lies at (5, 0), halfway between the source values 1 and 2, giving 1.5.
  EXPECT_DOUBLE_EQ(half[0 * 5 + 1], 1.5);
  // Wholly outside.
  const auto out = COrbeckDoc::RemapMeshArray(v, from, Area(1000.0, 0.0, 3, 3, 10.0));
  EXPECT_EQ(out, std::vector<double>(9, 0.0));
  // Absent input gives zeros of the new size.
  EXPECT_EQ(COrbeckDoc::RemapMeshArray({}, from, Area(0, 0, 2, 2, 1.0)).size(), 4u);
}

// ResampleFields does nothing when the two areas are equal, even with a different pitch. Otherwise
// it resizes the meshes and the parameter arrays.
TEST_F(DocFixture, ResampleFieldsKeepsClassCodesAndClearsCutAndFill) {
  const CDataCalcArea from = Area(0.0, 0.0, 3, 3, 10.0);
  doc.m_Property.calcArea = from;
  doc.m_Property.meshParam.Allocate(3, 3);
  doc.m_Property.meshParam.areaCode = {0, 2, 2, 0, 2, 2, 0, 0, 1};
  doc.m_Property.meshParam.unitWeight = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  doc.GetField(0).FillMesh(4.0);
  // A marker width with no array behind it, used to see whether ResampleFields clears the
  // cut-and-fill table.
  doc.m_Property.cutAndFill.nx = 3;

  // Equal areas (even with a different pitch): nothing at all.
  CDataCalcArea samePitch = from;
  samePitch.dx = 7.0;
  doc.ResampleFields(from, samePitch);
  EXPECT_EQ(doc.m_Property.cutAndFill.nx, 3);

  const CDataCalcArea to = Area(0.0, 0.0, 5, 5, 5.0);
  doc.m_Property.calcArea = to;
  doc.ResampleFields(from, to);
  // Area codes stay whole classes instead of blending. The unit weight at (5, 0) does blend, from
  // 1 and 2 to 1.5. Field 0's resampled values are mirrored in m_Property.meshValues.
  for (double c : doc.m_Property.meshParam.areaCode)
    EXPECT_TRUE(c == 0.0 || c == 1.0 || c == 2.0) << c;
  EXPECT_EQ(doc.m_Property.meshParam.nx, 5);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.unitWeight[1], 1.5);
  EXPECT_EQ(doc.m_Property.cutAndFill.nx, 0);
  EXPECT_EQ(doc.GetField(0).GetMesh().GetNx(), 5);
  EXPECT_EQ(doc.m_Property.meshValues[0], doc.GetField(0).GetMeshValues());
  // A surface without a mesh keeps its mesh-value array.
  EXPECT_EQ(doc.GetField(1).GetMesh().GetNx(), 0);
}

// --- Text data ------------------------------------------------------------------

TEST_F(DocFixture, TextDataLayouts) {
  // Layout 1 writes the control points as x, y, z with three decimals. Layout 3 writes one row of
  // mesh values with one decimal and a trailing comma, and layout 2 writes a plain array. Every
  // line ends in CRLF. A field with nothing to write gives an empty file, and the call still
  // returns 1.
  const TempDir dir("text");
  CField& f = doc.GetField(0);
  const double pt[] = {1.5, -2.0, 7.25};
  f.SetControlPoints(pt, 1);
  ASSERT_EQ(doc.WriteTextData((dir / "p.txt").string(), &f, 1), 1);
  const auto p = platform::ReadWholeFile(dir / "p.txt");
  EXPECT_EQ(std::string(p.begin(), p.end()), "   1.500,   -2.000,    7.250\r\n");

  doc.m_Property.calcArea = Area(0.0, 0.0, 2, 1, 10.0);
  const double row[] = {12.34, -5.0};
  f.SetMeshValues(row);
  ASSERT_EQ(doc.WriteTextData((dir / "m.txt").string(), &f, 3), 1);
  const auto m = platform::ReadWholeFile(dir / "m.txt");
  EXPECT_EQ(std::string(m.begin(), m.end()), "    12.3,   -5.0,\r\n");

  const double arr[] = {1e300, 0.0};
  ASSERT_EQ(doc.WriteTextData((dir / "a.txt").string(), arr, 2), 1);
  const auto a = platform::ReadWholeFile(dir / "a.txt");
  // 1e300 is written as -999999.999, while 0 keeps its fixed three-decimal form.
  EXPECT_EQ(std::string(a.begin(), a.end()), " -999999.999,   0.000,\r\n");

  const double wide[] = {1000000.0, 0.0};
  f.SetControlPoints(nullptr, 0);
  doc.GetField(1).SetProperty(&doc.m_Property);
  ASSERT_EQ(doc.WriteTextData((dir / "w.txt").string(), wide, 4), 1);
  const auto w = platform::ReadWholeFile(dir / "w.txt");
  // Layout 4 writes 1000000 in full.
  EXPECT_EQ(std::string(w.begin(), w.end()), " 1000000.000,   0.000,\r\n");

  CField empty;
  ASSERT_EQ(doc.WriteTextData((dir / "e.txt").string(), &empty, 1), 1);
  EXPECT_TRUE(platform::ReadWholeFile(dir / "e.txt").empty());
}

// A failed write returns 0 and shows one message ending in "... " and the last 20 characters of
// the path.
TEST_F(DocFixture, TextDataFailureShowsThePathTail) {
  platform::ScopedMessageBoxHook hook;
  const std::string path = "/nonexistent/abcdefghijklmno.txt";  // 33 characters
  EXPECT_EQ(doc.WriteTextData(path, &doc.GetField(0), 1), 0);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text,
            "ファイルの書込みに失敗しました。\n\n... " + path.substr(path.size() - 20) + "\n");
}

// Texts that the data file keeps in code page 932 (a comment, the folders of
// the landslide and tsunami results, a view point's name): a character that
// the file would give back as another is refused on saving, with the
// character named and the old file kept; the look-alikes themselves and the
// rest of code page 932 reopen as they were.
TEST_F(DocFixture, SavedTextsReopenAsTheyWereOrAreRefused) {
  // Each text with code page 932 characters is saved with SaveDocumentFile and read back with
  // ReadCase into a second document.
  const TempDir dir("text");
  const fs::path file = dir / "case.svt";
  std::string* const texts[] = {&doc.m_Property.outputSetting.comment,
                                &doc.m_Property.outputSetting.resultFolder,
                                &doc.m_Tsunami.settings.chosenResultFolder,
                                &doc.m_Property.viewPoints[1].name};
  for (std::size_t k = 0; k < std::size(texts); ++k) *texts[k] = "範囲1～3 ①" + std::to_string(k);
  *texts[1] = (dir / "結果～1").string();
  ASSERT_EQ(doc.SaveDocumentFile(file.string()), 1);
  const std::vector<std::uint8_t> saved = platform::ReadWholeFile(file);
  COrbeckDoc reopened;
  reopened.m_strWorkFolder = work.path().string();
  reopened.ReadCase(saved);
  EXPECT_EQ(reopened.m_Property.outputSetting.comment, *texts[0]);
  EXPECT_EQ(reopened.m_Property.outputSetting.resultFolder, *texts[1]);
  EXPECT_EQ(reopened.m_Tsunami.settings.chosenResultFolder, *texts[2]);
  EXPECT_EQ(reopened.m_Property.viewPoints[1].name, *texts[3]);

  // Each look-alike is tried in each of the four texts. The save must return 0, show one message
  // that quotes the character, keep the modified flag and leave the file's bytes as first saved.
  for (const char* c : {"〜", "−", "‖", "¢", "£", "¬", "—"}) {
    for (std::string* text : texts) {
      const std::string kept = *text;
      *text = std::string("範囲1") + c + "3";
      // Marks unsaved changes, so the test can check that the refused save keeps the mark.
      doc.SetModified();
      platform::ScopedMessageBoxHook hook;
      EXPECT_EQ(doc.SaveDocumentFile(file.string()), 0) << c;
      ASSERT_EQ(hook.Shown().size(), 1u) << c;
      EXPECT_NE(hook.Shown()[0].text.find(std::string("で表せない文字が含まれています: 「") + c + "」"),
                std::string::npos)
          << hook.Shown()[0].text;
      EXPECT_TRUE(doc.IsModified());
      EXPECT_EQ(platform::ReadWholeFile(file), saved) << c;
      *text = kept;
    }
  }
}
