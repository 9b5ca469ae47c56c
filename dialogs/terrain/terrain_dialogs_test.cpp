// The terrain dialogs' rules without a display: calculation area, DEM
// conversion, mesh editor pages and frame, face panel, control points.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "controls/sheet_cells.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "dialogs/terrain/calc_area_model.h"
#include "dialogs/terrain/control_point_model.h"
#include "dialogs/terrain/dem_tool_model.h"
#include "dialogs/terrain/mesh_editor_core.h"
#include "dialogs/terrain/mesh_pages.h"
#include "dialogs/terrain/terrain_case_ops.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"

namespace {

// --- Calculation area -----------------------------------------------------------------------

CalcAreaEdits Edits(std::string x0, std::string x1, std::string y0, std::string y1, std::string dx,
                    std::string dy) {
  // The two count fields start empty and RecountMeshes fills them from extent and pitch, so each
  // case sees the counts the dialog would show.
  CalcAreaEdits e{x0, x1, y0, y1, dx, dy, "", ""};
  CCalcAreaModel::RecountMeshes(e);
  return e;
}

TEST(CalcAreaModel, CountsFollowExtentAndPitchAndOkSnapsTheMaximum) {
  struct Case {
    CalcAreaEdits e;
    std::string countX;
    int nx;
    double xmin, xmax;
  };
  // 0..96 at pitch 10 is 9.6 meshes, shown as 10; the area then runs 0..100 with 11 nodes.
  // Reversed bounds give the same area. -5..20 at pitch 2.5 is exactly 10 meshes.
  const Case cases[] = {
      {Edits("0", "96", "0", "50", "10", "10"), "10", 11, 0, 100},  // 9.6 rounds to 10
      {Edits("96", "0", "0", "50", "10", "10"), "10", 11, 0, 100},  // maximum below minimum
      {Edits("-5", "20", "0", "50", "2.5", "10"), "10", 11, -5, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.e.countX, c.countX);
    // Every case passes the checks, so the area built next is what OK would store.
    EXPECT_FALSE(CCalcAreaModel::CheckEdits(c.e).has_value());
    const CDataCalcArea a = CCalcAreaModel::AreaFromEdits(c.e, CDataCalcArea());
    EXPECT_EQ(a.nx, c.nx);
    EXPECT_DOUBLE_EQ(a.xmin, c.xmin);
    EXPECT_DOUBLE_EQ(a.xmax, c.xmax);
  }
}

TEST(CalcAreaModel, OkChecksInOrder) {
  struct Case {
    CalcAreaEdits e;
    std::string message;  // empty: accepted
  };
  const std::string minRange = "(Min) Value range is -9999999.999 to 9999999.999.";
  const std::string maxRange = "(Max) Value range is -9999999.999 to 9999999.999.";
  const std::string countRange = "(Mesh Count) Value range is 2 to 9999.";
  const std::string pitchRange = "(Pitch) Value range is 0.001 to 9999999.999.";
  // Cases follow the check order: min, max, mesh count, pitch. 0..9998 at pitch 1 has 9999 nodes
  // and is accepted; 0..9999 has 10000 and is refused. 5000 by 5000 at pitch 1 stays under the
  // count per axis but has 5001*5001 = 25010001 nodes, above 16777216.
  const Case cases[] = {
      {Edits("-10000000", "100", "0", "100", "10", "10"), minRange},
      {Edits("0", "10000000", "0", "100", "10", "10"), maxRange},
      // A zero pitch shows count 0: the mesh count fails before the pitch.
      {Edits("0", "100", "0", "100", "0", "10"), countRange},
      {Edits("0", "100", "0", "100", "-10", "10"), pitchRange},
      {Edits("0", "9998", "0", "100", "1", "10"), ""},  // 9999 nodes
      {Edits("0", "9999", "0", "100", "1", "10"), countRange},
      {Edits("0", "5000", "0", "5000", "1", "1"), "(Mesh Count) The number of nodes may be at most 16777216."},
      // Fields that hold no number are refused with their range message,
      // never read as 0 (nor as their leading digits).
      {Edits("abc", "500", "0", "500", "10", "10"), minRange},
      {Edits("0", "500", "", "500", "10", "10"), minRange},
      {Edits("0", "500m", "0", "500", "10", "10"), maxRange},
      {Edits("0", "1e308", "0", "500", "10", "10"), maxRange},
      {Edits("0", "500", "0", "1e999", "10", "10"), maxRange},
      {Edits("0", "500", "0", "500", "ten", "10"), pitchRange},
      {Edits("0", "500", "0", "500", "10", ""), pitchRange},
      {Edits(" -5 ", "1.5e2", "0", "500", "2.5", "10"), ""},
  };
  for (const Case& c : cases) {
    CalcAreaEdits typed = c.e;
    // Stale counts of 50 show that Confirm recounts from the typed extent and writes the fresh
    // count back into typed.
    typed.countX = typed.countY = "50";  // stale counts: OK works them out again
    // xmin -1 is not the default, so a refused OK can be seen to leave the area exactly as it was.
    CDataCalcArea area;
    area.xmin = -1;
    const CDataCalcArea before = area;
    const auto m = CCalcAreaModel::Confirm(typed, CDataCalcArea(), area);
    EXPECT_EQ(m.value_or(""), c.message) << c.e.xmin << " " << c.e.xmax << " " << c.e.dx;
    EXPECT_EQ(typed.countX, c.e.countX);
    if (m) {
      EXPECT_TRUE(area == before);
    }
  }
}

// OK builds the area from the fields as typed, whatever the count fields
// still show from before (a field need not have been left).
TEST(CalcAreaModel, OkTakesTheTypedExtentNotTheStaleCounts) {
  CalcAreaEdits e = CCalcAreaModel::InitialEdits(CDataCalcArea());  // 0..500, pitch 10
  // countY still shows 50; Confirm recounts 0..300 at pitch 10 to 30 meshes, 31 nodes, while x
  // keeps 0..500 and 51 nodes.
  e.ymax = "300";
  CDataCalcArea area;
  ASSERT_FALSE(CCalcAreaModel::Confirm(e, CDataCalcArea(), area).has_value());
  EXPECT_EQ(e.countY, "30");
  EXPECT_EQ(area.ny, 31);
  EXPECT_DOUBLE_EQ(area.ymax, 300);
  EXPECT_EQ(area.nx, 51);
  EXPECT_DOUBLE_EQ(area.xmax, 500);
}

// The count fields show a whole number or nothing: never "inf", never a
// count of fields that hold no number in range.
TEST(CalcAreaModel, CountsAreWholeNumbersOrEmpty) {
  struct Case {
    const char *x0, *x1, *dx, *count;
  };
  // Extents or pitches of 1e308 and text that holds no number give an empty count. A pitch below
  // the range gives 0. 9999999.999 / 0.001 is shown whole even though OK would refuse it. Pitch
  // -10 shows 50, the same count as 10.
  const Case cases[] = {
      {"0", "1e308", "10", ""},      {"-1e308", "0", "10", ""},  {"0", "500", "1e308", ""},
      {"abc", "500", "10", ""},      {"0", "500", "", ""},       {"0", "500", "0.0001", "0"},
      {"0", "9999999.999", "0.001", "9999999999"},              {"0", "500", "-10", "50"},
  };
  for (const Case& c : cases) {
    const CalcAreaEdits e = Edits(c.x0, c.x1, "0", "500", c.dx, "10");
    EXPECT_EQ(e.countX, c.count) << c.x0 << " " << c.x1 << " " << c.dx;
    EXPECT_EQ(e.countY, "50");
  }
}

TEST(CalcAreaModel, OpeningShowsMeshesAndCarriesTheCapacity) {
  CDataCalcArea start;
  // AreaFromEdits carries a negative capacity as 0.
  start.controlPointCapacity = -3;
  const CalcAreaEdits e = CCalcAreaModel::InitialEdits(start);
  EXPECT_EQ(e.countX, "50");
  // Extents are shown with three decimals.
  EXPECT_EQ(e.xmax, "500.000");
  EXPECT_EQ(CCalcAreaModel::AreaFromEdits(e, start).controlPointCapacity, 0);
}

TEST(CalcAreaModel, PreviewCoversBothAreasOnceEdited) {
  CDrawFigureObject f;
  f.SetDeviceRect(0, 0, 200, 100);
  CDataCalcArea start;  // 0..500 square
  // Device 200 by 100 with no edits: the square 0..500 area is mapped to plot x from 5 and y up to
  // 95.
  CCalcAreaModel::PreviewMapping(start, nullptr, f);
  EXPECT_DOUBLE_EQ(f.m_plot.xmin, 5);
  EXPECT_DOUBLE_EQ(f.m_plot.ymax, 95);
  const CalcAreaEdits wide = Edits("0", "1000", "0", "500", "10", "10");
  // With the 0..1000 by 0..500 edit, the world grows to cover both areas. The expected ymin is the
  // centre 50 less half of the half-height 45, which is 27.5.
  CCalcAreaModel::PreviewMapping(start, &wide, f);
  EXPECT_DOUBLE_EQ(f.m_world.xmax, 1000);
  EXPECT_DOUBLE_EQ(f.m_plot.ymin, 50 - 45 * 0.5);
}

// --- Case operations ------------------------------------------------------------------------

void MakeFlatCase(COrbeckDoc& doc, int nx, int ny, double pitch, double ground) {
  // Builds an nx by ny case at one pitch with every ground node at the same height. The values are
  // stored in both field 0 and meshValues[0], and the mesh parameters are sized to the area.
  CDataCalcArea& a = doc.m_Property.calcArea;
  a.xmin = 0;
  a.ymin = 0;
  a.nx = nx;
  a.ny = ny;
  a.dx = pitch;
  a.dy = pitch;
  a.UpdateMaximum();
  doc.SyncFieldGeometry(false);
  std::vector<double> g(static_cast<std::size_t>(nx) * ny, ground);
  doc.GetField(0).SetProperty(&doc.m_Property);
  ASSERT_EQ(doc.GetField(0).SetMeshValues(g.data()), 1);
  doc.m_Property.meshValues[0] = g;
  doc.m_Property.AllocateMeshParam();
}

TEST(TerrainCaseOps, NewAreaRemapsEveryArrayToTheNewCounts) {
  COrbeckDoc doc;
  // 6 by 5 nodes at pitch 10 span 0..50 by 0..40. The new area keeps that extent at pitch 5,
  // giving 11 by 9 = 99 nodes, and the 30-entry Manning array must come back with 99 entries.
  MakeFlatCase(doc, 6, 5, 10, 7.0);
  doc.m_Property.meshParam.manningRoughness.assign(30, 0.03);
  CDataCalcArea wider = doc.m_Property.calcArea;
  wider.nx = 11;
  wider.ny = 9;
  wider.dx = 5;
  wider.dy = 5;
  wider.UpdateMaximum();
  ApplyCalcAreaToCase(doc, wider);
  const std::size_t n = 11 * 9;
  // An array that held no data may stay empty; any array that held data must match the new count.
  for (const auto& v : doc.m_Property.meshValues) EXPECT_TRUE(v.empty() || v.size() == n);
  EXPECT_EQ(doc.m_Property.meshValues[0].size(), n);
  EXPECT_EQ(doc.m_Property.meshParam.manningRoughness.size(), n);
  EXPECT_EQ(doc.m_Property.meshParam.nx, 11);
  EXPECT_EQ(doc.GetField(0).GetMesh().GetNx(), 11);
  // The default input combination is not 3, so ApplyCalcAreaToCase chooses selection 1.
  EXPECT_EQ(doc.m_Property.fieldDraw.surfaceSelection, 1);
}

// --- DEM from a control-point file -------------------------------------------------------------

TEST(DemToolModel, LinesGiveThreeFiniteNumbersOrAreSkipped) {
  struct Case {
    const char* line;
    bool ok;
    double z;
  };
  // x, y and z may be separated by spaces, tabs or commas, and text after the third number is
  // ignored. A missing third number, NaN or an overflowing 1e400 skips the line.
  const Case cases[] = {
      {"1 2 3", true, 3},       {"  1.5,2.5,3.5", true, 3.5}, {"1, 2 ,3 trailing", true, 3},
      {"x y z", false, 0},      {"", false, 0},               {"1 2", false, 0},
      {"1 2 nan", false, 0},    {"1 2 1e400", false, 0},      {"1\t2\t-4", true, -4},
  };
  for (const Case& c : cases) {
    XyzPoint p;
    EXPECT_EQ(ParseXyzLine(c.line, p), c.ok) << c.line;
    if (c.ok) EXPECT_DOUBLE_EQ(p.z, c.z) << c.line;
  }
}

// The node count per axis is the rounded number of pitches plus one: 0..50 at pitch 2.5 gives 21
// nodes.
DemGrid Grid(double minX, double maxX, double minY, double maxY, double pitch) {
  DemGrid g;
  g.minX = minX;
  g.maxX = maxX;
  g.minY = minY;
  g.maxY = maxY;
  g.dx = g.dy = pitch;
  g.nx = static_cast<std::int64_t>(std::llround((maxX - minX) / pitch)) + 1;
  g.ny = static_cast<std::int64_t>(std::llround((maxY - minY) / pitch)) + 1;
  return g;
}

TEST(DemToolModel, MatchesBruteForceNearestNeighbour) {
  // 2000 seeded random points spread a little beyond the 0..50 grid, so nodes near the edges also
  // see points outside it.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-3.0, 53.0), zz(0, 100);
  std::vector<XyzPoint> pts(2000);
  std::ostringstream text;
  for (auto& p : pts) {
    p = {u(rng), u(rng), zz(rng)};
    text << p.x << ' ' << p.y << ' ' << p.z << "\n";
  }
  const DemGrid g = Grid(0, 50, 0, 50, 2.5);
  const double t = 1.7;
  std::istringstream in(text.str());
  const auto nodes = CDemToolModel::MakeMeshData(in, g, t, {}, nullptr);
  ASSERT_EQ(nodes.size(), static_cast<std::size_t>(g.nx * g.ny));
  for (int j = 0; j < g.ny; ++j)
    for (int i = 0; i < g.nx; ++i) {
      // Rows run downward from maxY: row j lies at y = maxY - j*dy, and the node's index is j*nx +
      // i.
      const double gx = g.minX + i * g.dx, gy = g.maxY - j * g.dy;
      double best = 1e300, bestZ = 1e300;
      for (const auto& p : pts) {
        const double d = std::hypot(gx - p.x, gy - p.y);
        // The strict < keeps the first of equally near points and requires the distance to be
        // below t, the same rules MakeMeshData is held to.
        if (d < t && d < best) best = d, bestZ = p.z;
      }
      const double want = bestZ == 1e300 ? 1e300 : RoundToDecimals(bestZ, 1);
      EXPECT_DOUBLE_EQ(nodes[static_cast<std::size_t>(j) * g.nx + i], want) << i << "," << j;
    }
}

TEST(DemToolModel, AnalyticSurfaceWithCommasAndCrlfComesBackRounded) {
  // z = 0.3 x + 0.2 y + 0.05 on the nodes themselves, some lines with commas.
  std::ostringstream text;
  // A header line that is not three numbers is skipped, and CRLF endings must not spoil the z
  // value.
  text << "x,y,z\r\n";
  for (int j = 0; j <= 10; ++j)
    for (int i = 0; i <= 10; ++i) {
      const double x = i * 5.0, y = j * 5.0, z = 0.3 * x + 0.2 * y + 0.05;
      if ((i + j) % 2)
        text << x << "," << y << "," << z << "\r\n";
      else
        text << x << " " << y << " " << z << "\r\n";
    }
  DemGrid g = Grid(0, 50, 0, 50, 5);
  // heightScale multiplies each z before rounding to one decimal.
  g.heightScale = 0.5;
  std::istringstream in(text.str());
  std::int64_t lines = 0;
  // A reference just above 0 lets only points lying on a node set it.
  const auto nodes = CDemToolModel::MakeMeshData(in, g, 0.0 + 1e-9, {}, &lines);
  // 122 counted lines are the header plus 11*11 data lines.
  EXPECT_EQ(lines, 122);
  for (int j = 0; j < g.ny; ++j)
    for (int i = 0; i < g.nx; ++i) {
      // y runs from 50 down because sheet rows go from maxY downward.
      const double x = i * 5.0, y = 50 - j * 5.0;
      EXPECT_DOUBLE_EQ(nodes[static_cast<std::size_t>(j) * g.nx + i],
                       RoundToDecimals((0.3 * x + 0.2 * y + 0.05) * 0.5, 1));
    }
}

TEST(DemToolModel, DistanceRulesTiesAndReference) {
  // Pitch 10 over 0..10 gives 2 by 2 nodes; nodes[2] is row 1, column 0, at (0, 0).
  const DemGrid g = Grid(0, 10, 0, 10, 10);
  // Node (0, 1) is (0, 0). Exactly at the reference distance: not set;
  // two points at the same distance: the first stays.
  std::istringstream in("1 0 5\n-1 0 7\n0 2 9\n");
  // (1,0) and (-1,0) are both 1 away, inside 1+1e-12, so the first (z 5) stays; (0,2) is too far.
  const auto nodes = CDemToolModel::MakeMeshData(in, g, 1.0 + 1e-12, {}, nullptr);
  EXPECT_DOUBLE_EQ(nodes[2], 5.0);
  std::istringstream in2("0 1 4\n");
  // A point exactly at distance 1 with reference 1 is not set, and the node keeps 1e300.
  EXPECT_DOUBLE_EQ(CDemToolModel::MakeMeshData(in2, g, 1.0, {}, nullptr)[2], 1e300);
  std::istringstream in3("0 0 4\n");
  // A negative reference sets nothing, even for a point lying on the node.
  EXPECT_DOUBLE_EQ(CDemToolModel::MakeMeshData(in3, g, -1.0, {}, nullptr)[2], 1e300);
}

TEST(DemToolModel, GridChecksSnapAndPlacement) {
  CSheetModel sheet(7, 2);
  CDataCalcArea a;
  // Column 1 holds the minimum, column 2 the maximum, column 3 the pitch and column 4 the mesh
  // count.
  CDemToolModel::FillGridSheet(sheet, a);
  SheetSetDouble(sheet, 1, 1, 0, 3);
  SheetSetDouble(sheet, 2, 1, 100, 3);
  SheetSetDouble(sheet, 3, 1, 10, 3);
  sheet.SetText(4, 1, "9");
  sheet.SetText(4, 2, "49.7");
  DemGrid g = CDemToolModel::ReadGrid(sheet);
  // "9" meshes give 10 nodes. "49.7" gives 50 nodes, so the fraction is cut to 49 meshes.
  EXPECT_EQ(g.nx, 10);
  EXPECT_EQ(g.ny, 50);
  bool snapped = false;
  // CheckGrid snaps the maximum to 0 + 9*10 = 90 instead of the typed 100 and reports that it did.
  EXPECT_FALSE(CDemToolModel::CheckGrid(g, &snapped).has_value());
  EXPECT_TRUE(snapped);
  EXPECT_DOUBLE_EQ(g.maxX, 90);
  // Counts beyond the case limits and non-positive pitches are refused.
  sheet.SetText(4, 1, "99999999999");
  g = CDemToolModel::ReadGrid(sheet);
  EXPECT_TRUE(CDemToolModel::CheckGrid(g, nullptr).has_value());
  sheet.SetText(4, 1, "9");
  // A zero pitch is refused with message 1206.
  sheet.SetText(3, 2, "0");
  g = CDemToolModel::ReadGrid(sheet);
  EXPECT_EQ(CDemToolModel::CheckGrid(g, nullptr).value_or(""), LoadMessageText(1206, 0));
  // A scale that is not a finite positive number is refused like a bad
  // pitch; an empty or non-numeric scale cell is not read as 0 or 1.
  SheetSetDouble(sheet, 3, 2, 10, 3);
  // Columns 6 and 7 hold the width and height scales. Each case types one cell, checks the
  // message, then restores the old text so the cases stay independent; padded " 0.5 " is accepted.
  const struct {
    int column;
    const char* typed;
    std::string message;
  } scales[] = {{6, "0", kWidthScaleText},     {6, "-2", kWidthScaleText},  {6, "", kWidthScaleText},
                {6, "abc", kWidthScaleText},   {6, "1e999", kWidthScaleText}, {7, "", kHeightScaleText},
                {7, "0", kHeightScaleText},    {7, "x1", kHeightScaleText}, {6, "2.5", ""},
                {7, " 0.5 ", ""}};
  for (const auto& c : scales) {
    const std::string kept = sheet.GetText(c.column, 1);
    sheet.SetText(c.column, 1, c.typed);
    g = CDemToolModel::ReadGrid(sheet);
    EXPECT_EQ(CDemToolModel::CheckGrid(g, nullptr).value_or(""), c.message) << c.column << " " << c.typed;
    sheet.SetText(c.column, 1, kept);
  }
  // Shift 1000 and width scale 2 on a grid of pitch 5.
  DemGrid p = Grid(0, 50, 0, 50, 5);
  p.shiftX = p.shiftY = 1000;
  p.widthScale = 2;
  const CDataCalcArea r = CDemToolModel::ResultArea(p, a);
  EXPECT_DOUBLE_EQ(r.xmin, 1000);
  EXPECT_DOUBLE_EQ(r.dx, 10);
  EXPECT_DOUBLE_EQ(r.xmax, 1100);
  // Grid recount truncates.
  SheetSetDouble(sheet, 2, 1, 96, 3);
  SheetSetDouble(sheet, 3, 2, 10, 3);
  CDemToolModel::RecountGrid(sheet);
  EXPECT_EQ(sheet.GetText(4, 1), "9");
}

// --- Mesh editor ------------------------------------------------------------------------------------

struct RecordingHost : IMeshEditorHost {
  // Counts modification and close calls and records every surface selection sent, so tests can see
  // what a page asked of the host.
  int modified = 0, closes = 0;
  std::vector<int> selections;
  void DataModified() override { ++modified; }
  void SetSurfaceSelection(std::int32_t v) override { selections.push_back(v); }
  void SetDisplayMode(std::int32_t) override {}
  void InvalidateView(bool) override {}
  void CloseMeshEditor() override { ++closes; }
};

struct GroundFixture : ::testing::Test {
  COrbeckDoc doc;
  RecordingHost host;
  CSheetModel first, second;
  std::int32_t header = 0;
  std::unique_ptr<CMeshGroundPage> page;
  void SetUp() override {
    // A 4 by 3 ground at 5.0 with selection 2; the page is loaded from the case before each test.
    MakeFlatCase(doc, 4, 3, 10, 5.0);
    doc.m_Property.fieldDraw.surfaceSelection = 2;
    page = std::make_unique<CMeshGroundPage>(doc, host, first, second, header);
    page->Reload(0);
    page->LoadSheetValues();
  }
};

TEST_F(GroundFixture, TypedValuesAreStoredUnroundedPastedAndAssignedOnesRounded) {
  // Sheet cells are 1-based: column 2, row 1 is node (1, 0). A typed 12.345 keeps every digit in
  // both the field and meshValues.
  first.SetText(2, 1, "12.345");
  page->OnSheetChange(2, 1, true);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(1, 0), 12.345);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshValues[0][1], 12.345);
  // Pasted and assigned values are rounded to one decimal: 12.345 becomes 12.3 and 7.25 becomes
  // 7.3.
  first.PasteText(1, 2, "12.345\t1\n2\t3\n");
  page->OnSheetBlockChange();
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(0, 1), 12.3);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(1, 2), 3.0);
  EXPECT_GE(host.modified, 2);
  first.SelectBlock(3, 1, 4, 1);
  page->AssignInRectangle("7.25");
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(3, 0), 7.3);
}

// One empty cell leaves the grid incomplete. The field drops its mesh (nx 0), while meshValues
// keeps every node and holds 1e300 for the empty one.
TEST_F(GroundFixture, AnEmptyCellDropsTheMeshButKeepsTheArray) {
  first.SetText(1, 1, "");
  first.SetText(4, 3, "9");
  page->OnSheetBlockChange();
  EXPECT_EQ(doc.GetField(0).GetMesh().GetNx(), 0);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshValues[0][0], 1e300);
  // Cell (4, 3) is node index (3-1)*4 + (4-1) = 11.
  EXPECT_DOUBLE_EQ(doc.m_Property.meshValues[0][11], 9.0);
}

TEST_F(GroundFixture, EmptyFaceValueIsRefusedInsteadOfWipingTheGround) {
  // The face encloses the whole 0..30 by 0..20 area. kNoValue is refused, so the ground keeps its
  // 4 columns; 3.33 is stored rounded as 3.3.
  doc.m_bPolygonEdit = 1;
  CPolyArea& face = doc.m_Property.polyAreas.AddNew();
  face.outline.Add(-1, -1);
  face.outline.Add(100, -1);
  face.outline.Add(100, 100);
  face.outline.Add(-1, 100);
  doc.m_Property.polyAreas.SetCurrentIndex(doc.m_Property.polyAreas.GetCount() - 1);
  page->AssignValueInFace(kNoValue, 1);
  EXPECT_EQ(doc.GetField(0).GetMesh().GetNx(), 4);
  page->AssignValueInFace(3.33, 1);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(2, 2), 3.3);
}

TEST_F(GroundFixture, ThicknessFollowsGroundMinusSlipSurface) {
  // The sliding surface is 1.0 everywhere, so assigning 4.0 to every ground cell must leave a
  // thickness of 4 - 1 = 3 at each node.
  std::vector<double> s(12, 1.0);
  doc.GetField(1).SetProperty(&doc.m_Property);
  ASSERT_EQ(doc.GetField(1).SetMeshValues(s.data()), 1);
  first.SelectBlock(1, 1, 4, 3);
  page->AssignInRectangle("4.0");
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(doc.GetField(2).GetNodeValue(i, j), 3.0);
}

// Typing, assigning and pasting on the ground page reach the ground sheet
// that it shows, whatever surface the case shows in the view: a sliding
// surface made or a fill applied while the editor is open leaves selection
// 4 with the sliding surface or the thickness as the edited kind, the
// control-point editor 1 or 3. The sliding surface keeps every value, and
// the page's sheet is read again from the ground.
TEST_F(GroundFixture, EditsReachTheShownSheetWhateverSurfaceTheCaseShows) {
  const std::vector<double> slip(12, 1.0);
  doc.GetField(1).SetProperty(&doc.m_Property);
  ASSERT_EQ(doc.GetField(1).SetMeshValues(slip.data()), 1);
  doc.m_Property.meshValues[1] = slip;
  const auto slipNodes = [this] {
    std::vector<double> nodes;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 4; ++i) nodes.push_back(doc.GetField(1).GetNodeValue(i, j));
    return nodes;
  };
  struct State {
    std::int32_t selection, kind;
  };
  int v = 10;
  // Each view state, from view selections 2 and 4 with either kind to control-point selections 1
  // and 3, must still target the first sheet and surface 0.
  for (const State st : {State{2, 1}, State{4, 1}, State{4, 2}, State{1, 1}, State{3, 2}}) {
    SCOPED_TRACE(testing::Message() << "selection " << st.selection << ", kind " << st.kind);
    doc.m_Property.fieldDraw.surfaceSelection = st.selection;
    doc.m_Property.fieldDraw.editedValueKind = st.kind;
    const auto target = page->GetTarget();
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->sheet, &first);
    EXPECT_EQ(target->surface, 0);
    // v rises by 10 per state, so values left over from the previous state cannot pass the checks.
    first.SetText(1, 1, std::to_string(v));
    page->OnSheetChange(1, 1, true);
    first.SelectBlock(2, 2, 3, 2);
    page->AssignInRectangle(std::to_string(v + 1));
    first.SelectBlock(4, 3, 4, 3);
    first.SetText(4, 3, std::to_string(v + 2));
    page->OnSheetBlockChange();
    EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(0, 0), v);
    EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(1, 1), v + 1);
    EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(2, 1), v + 1);
    EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(3, 2), v + 2);
    // The thickness is the ground less the untouched sliding surface 1.0: v - 1 at node (0, 0).
    EXPECT_DOUBLE_EQ(doc.GetField(2).GetNodeValue(0, 0), v - 1.0);
    EXPECT_EQ(slipNodes(), slip);
    EXPECT_EQ(doc.m_Property.meshValues[1], slip);
    doc.GetField(0).SetNodeValue(3, 0, v + 3);
    page->LoadSheetValues();
    // LoadSheetValues reads the ground again and shows it with one decimal.
    EXPECT_EQ(first.GetText(4, 1), std::to_string(v + 3) + ".0");
    v += 10;
  }
}

TEST_F(GroundFixture, LockedSheetIsRefusedWithItsMessage) {
  // Combination 3 locks the ground sheet. Assigning shows the lock message once and leaves node
  // (0, 0) at 5.0; asking to paste shows it a second time.
  doc.m_Property.fieldDraw.inputCombination = 3;
  page->ApplyLocks();
  platform::ScopedMessageBoxHook hook;
  first.SelectBlock(1, 1, 1, 1);
  page->AssignInRectangle("1");
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "This sheet is locked.");
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(0, 0), 5.0);
  // TakesPaste is asked before a paste, so a locked sheet refuses the block before any cell
  // changes.
  EXPECT_FALSE(page->TakesPaste());
  ASSERT_EQ(hook.Shown().size(), 2u);
  EXPECT_EQ(hook.Shown()[1].text, "This sheet is locked.");
}

TEST(MeshSheet, ClickedCellIsTheNearestNodeInsideHalfAPitch) {
  struct Case {
    double x, y;
    int col, row;  // 0: nothing
  };
  // Area 0..30 x 0..20, pitch 10: 4 x 3 nodes, ymax 20.
  const Case cases[] = {
      {0, 20, 1, 1},   {34.9, 20, 4, 1}, {35, 20, 0, 0}, {4.9, 15.1, 1, 1}, {5, 20, 2, 1},
      {-4.9, 20, 1, 1}, {-5.1, 20, 0, 0}, {0, 25.1, 0, 0},  {35.1, 20, 0, 0},
      {kNoValue, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Arguments: xmin 0, ymax 20, pitch 10 by 10, 4 by 3 nodes.
    const auto cell = meshsheet::CellOfPoint(c.x, c.y, 0, 20, 10, 10, 4, 3);
    if (c.col == 0) {
      EXPECT_FALSE(cell.has_value()) << c.x << "," << c.y;
    } else {
      ASSERT_TRUE(cell.has_value()) << c.x << "," << c.y;
      EXPECT_EQ(cell->first, c.col);
      EXPECT_EQ(cell->second, c.row);
    }
  }
}

TEST(ManningPage, AssignClampsAndRoundsTypedFollowTheLimit) {
  COrbeckDoc doc;
  MakeFlatCase(doc, 3, 2, 10, 0.0);
  RecordingHost host;
  CSheetModel sheet;
  std::int32_t header = 0;
  CDataMeshParam work;
  work.Allocate(3, 2);
  CMeshManningPage page(doc, host, sheet, header, work);
  page.LoadValues();
  struct Case {
    double value, stored;
  };
  // Assigned values are clamped to 0..999.999 and rounded to three decimals: 0.02345 gives 0.023,
  // -1 gives 0, 1234 gives 999.999, and kNoValue gives 0.
  for (const Case& c : {Case{0.02345, 0.023}, Case{-1, 0}, Case{1234, 999.999}, Case{kNoValue, 0}}) {
    sheet.SelectBlock(1, 1, 1, 1);
    page.AssignValueInFace(c.value, 0);
    EXPECT_DOUBLE_EQ(work.manningRoughness[0], c.stored) << c.value;
  }
  // The sheet shows four decimals.
  EXPECT_EQ(sheet.GetText(1, 1), "0.0000");
  sheet.SetText(2, 1, "1234.56789");
  page.OnSheetChange(2, 1);
  EXPECT_DOUBLE_EQ(work.manningRoughness[1], 1234.568);
  // A typed 1234.56789 is kept rounded as 1234.568, but 123456 is stored as 0, and the cell shows
  // 0.0000.
  sheet.SetText(3, 1, "123456");
  page.OnSheetChange(3, 1);
  EXPECT_DOUBLE_EQ(work.manningRoughness[2], 0.0);
  EXPECT_EQ(sheet.GetText(3, 1), "0.0000");
  sheet.SetText(3, 2, "0.0255");
  page.OnSheetChange(3, 2);
  // Column 3, row 2 is index (2-1)*3 + (3-1) = 5; 0.0255 is stored as 0.026.
  EXPECT_DOUBLE_EQ(work.manningRoughness[5], 0.026);
}

struct EditorFixture : ::testing::Test {
  COrbeckDoc doc;
  RecordingHost host;
  CSheetModel first, second, manning, list;
  std::unique_ptr<CMeshSetEditorCore> editor;
  void SetUp() override {
    // Each node gets roughness 0.025, and the editor is attached without a window.
    MakeFlatCase(doc, 4, 3, 10, 5.0);
    doc.m_Property.meshParam.manningRoughness.assign(12, 0.025);
    editor = std::make_unique<CMeshSetEditorCore>(doc, host);
    editor->Attach(nullptr, first, second, manning, list);
  }
};

TEST_F(EditorFixture, ManningValuesReachTheCaseWhenThePageIsLeft) {
  // Item 5 is the Manning page. Its edits go to a work copy and reach meshParam only when another
  // tab is chosen; the tab change also sets selection 2 and tells the host.
  editor->SelectItem(5);
  manning.SelectBlock(1, 1, 4, 3);
  editor->ManningPage()->AssignInRectangle("0.05");
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.manningRoughness[0], 0.025);
  editor->OnTabSelChange(0);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.manningRoughness[0], 0.05);
  EXPECT_EQ(doc.m_Property.fieldDraw.surfaceSelection, 2);
  EXPECT_EQ(host.selections.back(), 2);
}

TEST_F(EditorFixture, CloseAppliesEscDoesNot) {
  // OnCancel closes without applying 0.07. OnOK then applies it and marks the editor accepted.
  editor->SelectItem(5);
  manning.SelectBlock(1, 1, 1, 1);
  editor->ManningPage()->AssignInRectangle("0.07");
  editor->OnCancel();
  EXPECT_EQ(host.closes, 1);
  EXPECT_FALSE(editor->m_bAccepted);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.manningRoughness[0], 0.025);
  editor->OnOK(1);
  EXPECT_TRUE(editor->m_bAccepted);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.manningRoughness[0], 0.07);
}

TEST_F(EditorFixture, PolygonFacesTakeClickedCornersAtLeastOneMetreApart) {
  // Turning polygon editing on makes a list of one empty face.
  editor->OnPolygonEditOn();
  ASSERT_EQ(editor->GetFaceCount(), 1);  // a new list is one empty face
  editor->AddClickedPoint(Point3D(10, 10, 0));
  editor->AddClickedPoint(Point3D(10.5, 10, 0));
  editor->AddClickedPoint(Point3D(11, 10, 0));
  // 10.5 is only 0.5 m from the corner at 10 and is dropped; 11 is exactly 1 m away and kept; 500
  // lies outside the area. That leaves 2 corners.
  editor->AddClickedPoint(Point3D(500, 10, 0));  // outside the area
  EXPECT_EQ(editor->GetFace(editor->GetSelectedFace())->outline.GetCount(), 2);
  std::int32_t c = 0, r = 0;
  // The last kept corner (11, 10) is nearest node x 10, column 2, and y 10 below ymax 20, row 2.
  editor->GetActiveCell(c, r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 2);
  // Display mode 2 hides the faces: none is counted or returned.
  doc.m_nDisplayMode = 2;
  EXPECT_EQ(editor->GetFaceCount(), 0);
  EXPECT_EQ(editor->GetFace(0), nullptr);
}

TEST_F(EditorFixture, HeaderModeFollowsTheClickedRadio) {
  // Mode 1 labels headers with coordinates: column 2 is x 10, row 1 is y 20.
  editor->OnHeaderMode(1);
  EXPECT_EQ(first.GetText(2, 0), "10");
  EXPECT_EQ(first.GetText(0, 1), "20");
  // Clicking the checked radio again keeps coordinates instead of toggling; mode 0 labels column 2
  // by its index.
  editor->OnHeaderMode(1);  // the checked radio again: still coordinates
  EXPECT_EQ(first.GetText(2, 0), "10");
  editor->OnHeaderMode(0);
  EXPECT_EQ(first.GetText(2, 0), "2");
}

TEST_F(EditorFixture, FacePanelAddDeleteAndItemFormats) {
  CPolyFacePanel& panel = *editor->Panel();
  // Adding a face makes it current; deleting twice leaves one face, and the list sheet shows one
  // row.
  panel.OnAddFace();
  EXPECT_EQ(panel.m_faces.GetCount(), 2);
  EXPECT_EQ(panel.m_faces.GetCurrentIndex(), 1);
  panel.OnDeleteFace();
  panel.OnDeleteFace();
  EXPECT_EQ(panel.m_faces.GetCount(), 1);  // never without a face
  EXPECT_EQ(list.GetMaxRows(), 1);
  panel.m_nItem = 5;
  EXPECT_EQ(panel.UpdateControls().valueDecimals, 3);
  panel.m_nItem = 3;
  EXPECT_TRUE(panel.UpdateControls().markGroupShown);
  // Item 2 with derived item 2 disables the controls and gives an empty label until
  // RefreshControls fills it.
  panel.m_nItem = 2;
  panel.m_nDerivedItem = 2;
  const FacePanelState s = panel.UpdateControls();
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(s.label, "");
  EXPECT_EQ(panel.RefreshControls().label, "地表面標高");
}

// A command that changes the case while the editor is open (the ellipsoid
// sliding surface, cut and fill) leaves the shown page as it was;
// ReloadFromCase shows the case on it: the ground on the ground page, the
// thickness on the soil-mass page. The editor keeps its item, the case
// keeps the surface it shows, and a cell typed after it reaches the ground.
TEST(MeshEditorReload, TheShownPageShowsTheCaseAsACommandLeftIt) {
  COrbeckDoc doc;
  MakeFlatCase(doc, 4, 3, 10, 5.0);
  doc.m_Property.calcCondition.analysisMode = 1;
  RecordingHost host;
  CSheetModel first, second, manning, list, soilItems, soilValues, unstable;
  CMeshSetEditorCore editor(doc, host);
  // The three extra sheets give the editor the soil-mass page shown as item 3.
  editor.Attach(nullptr, first, second, manning, list, &soilItems, &soilValues, &unstable);
  editor.SelectItem(0);  // as the view opens it
  ASSERT_EQ(first.GetText(2, 2), "5.0");
  // As a command leaves it: new ground, sliding surface and thickness, the
  // view on the sliding surface.
  const auto setSurface = [&doc](int surface, double value) {
    const std::vector<double> values(12, value);
    doc.GetField(surface).SetProperty(&doc.m_Property);
    ASSERT_EQ(doc.GetField(surface).SetMeshValues(values.data()), 1);
    doc.m_Property.meshValues[surface] = values;
  };
  setSurface(0, 7.5);
  setSurface(1, 6.0);
  setSurface(2, 1.5);
  CDataFieldDraw& d = doc.m_Property.fieldDraw;
  d.surfaceSelection = 4;
  d.editedValueKind = 1;
  d.editedSurface = 1;
  // ReloadFromCase must send no surface selection to the host; the count before it is kept to
  // check that.
  const std::size_t selectionsSent = host.selections.size();
  editor.ReloadFromCase();
  EXPECT_EQ(first.GetText(2, 2), "7.5");
  EXPECT_EQ(editor.m_nItem, 0);
  EXPECT_EQ(d.surfaceSelection, 4);
  // The reload shows the new ground 7.5 yet keeps item 0 and the case's selection 4.
  EXPECT_EQ(host.selections.size(), selectionsSent);
  first.SetText(1, 1, "8");
  editor.GroundPage()->OnSheetChange(1, 1, true);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(0, 0), 8.0);
  // A cell typed after the reload changes the ground only; the sliding surface stays at 6.0.
  EXPECT_DOUBLE_EQ(doc.GetField(1).GetNodeValue(0, 0), 6.0);

  editor.SelectItem(3);
  // Item 3 shows the thickness, 1.5, on the unstable sheet.
  EXPECT_DOUBLE_EQ(SheetGetDouble(unstable, 2, 2, -1), 1.5);
  setSurface(1, 5.0);
  setSurface(2, 2.5);
  // After the thickness changes to 2.5, the reload keeps item 3 and shows the new value.
  editor.ReloadFromCase();
  EXPECT_EQ(editor.m_nItem, 3);
  EXPECT_DOUBLE_EQ(SheetGetDouble(unstable, 2, 2, -1), 2.5);
}

// --- Control points ---------------------------------------------------------------------------------

struct ControlPointFixture : ::testing::Test {
  COrbeckDoc doc;
  RecordingHost host;
  CSheetModel ground, second;
  std::unique_ptr<CControlPointPage> page;
  void SetUp() override {
    // Selection 1 edits the ground's control points, with room for 10 rows.
    doc.m_Property.fieldDraw.surfaceSelection = 1;
    doc.m_Property.calcArea.controlPointCapacity = 10;
    doc.GetField(0).SetProperty(&doc.m_Property);
    page = std::make_unique<CControlPointPage>(doc, host, ground, second);
    page->RefreshPage();
    page->FillBothSheets();
  }
};

TEST_F(ControlPointFixture, RowsAreStoredOnlyWhenCompleteAndAtTheEnd) {
  // Nothing is stored until X, Y and the value are all filled.
  ground.SetText(1, 1, "1");
  ground.SetText(2, 1, "2");
  page->OnSheetChange(2, 1);
  EXPECT_EQ(doc.GetField(0).GetControlPointCount(), 0);
  ground.SetText(3, 1, "3");
  page->OnSheetChange(3, 1);
  EXPECT_EQ(doc.GetField(0).GetControlPointCount(), 1);
  for (int c = 1; c <= 3; ++c) ground.SetText(c, 3, "5");
  // With 1 point stored, row 3 is beyond the next free row 2 and is ignored.
  page->OnSheetChange(3, 3);  // row n + 2: nothing
  EXPECT_EQ(doc.GetField(0).GetControlPointCount(), 1);
}

// A pasted, cut or emptied block makes the points the sheet's complete
// rows, shown again from row 1; a locked sheet takes no block.
TEST_F(ControlPointFixture, BlocksRewriteThePoints) {
  // Row 3 lacks Y and is skipped, so 5 points are stored. They are shown again in rows 1..5 as 1,
  // 2, 4, 5, 6, so clearing rows 2 and 3 removes points 2 and 4 and leaves 1, 5, 6.
  ground.PasteText(1, 1, "1\t1\t1\n2\t2\t2\n3\t\t3\n4\t4\t4\n5\t5\t5\n6\t6\t6\n");
  ASSERT_TRUE(page->TakesBlockEdit());
  page->OnSheetBlockChange();
  ASSERT_EQ(doc.GetField(0).GetControlPointCount(), 5);  // the row with an empty cell is skipped
  EXPECT_GE(host.modified, 1);
  ground.ClearBlock({sheet::kAll, 2, sheet::kAll, 3});
  page->OnSheetBlockChange();
  ASSERT_EQ(doc.GetField(0).GetControlPointCount(), 3);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetControlPoint(1).x, 5);
  EXPECT_EQ(ground.GetText(1, 2), "5.000");
  EXPECT_EQ(ground.GetText(1, 4), "");

  // Combination 3 locks the sheet: a block is refused with the lock message.
  doc.m_Property.fieldDraw.inputCombination = 3;
  page->RefreshPage();
  platform::ScopedMessageBoxHook hook;
  EXPECT_FALSE(page->TakesBlockEdit());
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "This sheet is locked.");
  // Selection 2 edits no control-point sheet, so blocks are refused there too.
  doc.m_Property.fieldDraw.surfaceSelection = 2;
  EXPECT_FALSE(page->TakesBlockEdit()) << "no control point sheet is edited";
}

TEST_F(ControlPointFixture, CapacityRisesToTheNextThousandWithItsMessage) {
  std::vector<double> xyz;
  // 1500 points are stored against a capacity of 1000.
  for (int k = 0; k < 1500; ++k) xyz.insert(xyz.end(), {double(k), double(k), 1.0});
  doc.GetField(0).SetControlPoints(xyz.data(), 1500);
  doc.m_Property.calcArea.controlPointCapacity = 1000;
  std::int32_t shown = 1000;
  page->m_onCapacityRaised = [&shown](std::int32_t capacity) { shown = capacity; };
  platform::ScopedMessageBoxHook hook;
  page->FillSheet();
  // FillSheet raises the capacity to the next thousand, 2000. It names both counts in the message,
  // passes 2000 to the callback, and sizes the sheet to 2000 rows.
  EXPECT_EQ(shown, 2000);  // the capacity field follows the message
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_NE(hook.Shown()[0].text.find("(1500)"), std::string::npos);
  EXPECT_NE(hook.Shown()[0].text.find("(1000)"), std::string::npos);
  EXPECT_NE(hook.Shown()[0].text.find(" 2000 点"), std::string::npos);
  EXPECT_EQ(ground.GetMaxRows(), 2000);
  // Capacity field: below the stored points is refused, the same value changes nothing.
  bool changed = true;
  // 100 is below the 1500 stored points: refused, so 2000 stays and nothing changed. 3000 is
  // taken.
  EXPECT_EQ(ApplyControlPointCapacity(doc, "100", false, &changed), 2000);
  EXPECT_FALSE(changed);
  EXPECT_EQ(ApplyControlPointCapacity(doc, "3000", false, &changed), 3000);
  EXPECT_TRUE(changed);
}

}  // namespace

// A value typed into the editor's sheets is held to the range of a pasted
// one; what is not a number in range is refused (the cell keeps its value).
TEST(MeshSheets, TypedCellsAreNumbersWithinTheMeshLimit) {
  const std::string notNumber = "値が正しくありません。\n\n（数値を入力してください。）";
  const std::string outOfRange = "数値が範囲外です。\n\n（-99999.999 ～ 99999.999 までの範囲で入力してください。）";
  // After spaces are trimmed, numbers within ±99999.999 are taken, 1e3 included. 1e20 and 100000
  // are out of range, while -1e999, nan and empty text count as no number.
  const struct {
    const char* typed;
    std::string refusal;
  } cases[] = {{"12.5", ""},          {" -99999.999 ", ""}, {"1e3", ""},           {"abc", notNumber},
               {"12a", notNumber},    {"", notNumber},      {"1e20", outOfRange},  {"100000", outOfRange},
               {"-1e999", notNumber}, {"nan", notNumber}};
  for (const auto& c : cases) EXPECT_EQ(meshsheet::CheckTypedCell(c.typed), c.refusal) << c.typed;
}

// The DEM tool: every grid cell and the reference distance hold numbers;
// text that is not one is refused (the distance would become 0), an empty
// cell or field reads 0 as before.
TEST(DemToolModel, GridCellsAndReferenceRefuseTextThatIsNoNumber) {
  CSheetModel sheet(7, 2);
  CDemToolModel::FillGridSheet(sheet, CDataCalcArea());
  // Each of the seven grid columns and the reference field refuse text that is no number, with
  // "1,5" included. An empty or space-padded entry is accepted.
  const struct {
    const char* text;
    bool refused;
  } cases[] = {{"abc", true}, {"1e", true}, {"1,5", true}, {"", false}, {" 12 ", false}, {"0.5e1", false}};
  for (const auto& c : cases) {
    for (int col = 1; col <= 7; ++col)
      EXPECT_EQ(!sheet.CheckTyped(col, 1, c.text).empty(), c.refused) << col << " \"" << c.text << '"';
    EXPECT_EQ(CheckNumberText(CDemToolModel::kReferenceRule, c.text) != 0, c.refused) << '"' << c.text << '"';
  }
}

// Control points: X, Y and the value of both sheets hold numbers; typed
// text that is not one is refused, an empty cell leaves the row unstored.
TEST_F(ControlPointFixture, CellsRefuseTextThatIsNoNumber) {
  // Both sheets apply the same rules to columns 1..3. An empty value is not refused when typed;
  // such a row simply stays unstored.
  const struct {
    int col;
    const char* text;
    bool refused;
  } cases[] = {{1, "abc", true}, {2, "1e", true}, {3, "1,5", true}, {3, "", false}, {1, " 12 ", false},
               {3, "-1.5", false}};
  for (CSheetModel* s : {&ground, &second})
    for (const auto& c : cases)
      EXPECT_EQ(!s->CheckTyped(c.col, 2, c.text).empty(), c.refused) << c.col << " \"" << c.text << '"';
}
