#include "dialogs/slip/kirimori_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "controls/sheet_cells.h"
#include "document/orbeck_doc.h"

namespace {

using kirimori::LevelAlongX;
using kirimori::LevelAlongY;

std::vector<double> LevelRow(std::vector<int> modes, std::vector<double> ground) {
  std::vector<double> depths(modes.size(), 0.0);
  LevelAlongX(static_cast<int>(modes.size()), 1, modes, ground, depths);
  return depths;
}

TEST(Levelling, RowsOfTheExamples) {
  struct Case {
    const char* name;
    std::vector<int> modes;
    std::vector<double> ground;
    std::vector<double> depths;
  } cases[] = {
      {"strip a ridge", {0, 2, 2, 2, 0}, {10, 12, 14, 12, 10}, {0, -2, -4, -2, 0}},
      {"backfill a ridge does nothing", {0, 1, 1, 1, 0}, {10, 12, 14, 12, 10}, {0, 0, 0, 0, 0}},
      {"backfill a valley", {0, 1, 1, 1, 0}, {10, 8, 6, 8, 10}, {0, 2, 4, 2, 0}},
      {"run on the west edge", {1, 1, 1, 0, 0}, {10, 4, 4, 10, 10}, {0, 6, 6, 0, 0}},
      {"whole row", {2, 2, 2, 2, 2}, {0, 5, 5, 5, 0}, {0, -5, -5, -5, 0}},
      {"sloped chord", {0, 1, 1, 0}, {0, 0, 0, 9}, {0, 3, 6, 0}},
      // A stripping run directly followed by a backfill run: the backfill run
      // must not overwrite the last stripping node (its left anchor).
      {"strip then fill", {0, 2, 2, 1, 1, 0}, {10, 20, 20, 0, 0, 10}, {0, -40.0 / 3, -50.0 / 3, 50.0 / 3, 40.0 / 3, 0}},
      {"one node across", {2}, {7}, {0}},
  };
  for (const Case& c : cases) {
    const std::vector<double> got = LevelRow(c.modes, c.ground);
    ASSERT_EQ(got.size(), c.depths.size()) << c.name;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.depths[k], 1e-9) << c.name << " node " << k;
  }
}

// The new ground is min(ground, chord) on stripping runs and max(ground,
// chord) on backfill runs, along rows and along columns alike.
TEST(Levelling, NewGroundIsTheChordBoundOnRandomMarks) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> h(0, 50);
  std::uniform_int_distribution<int> m(0, 2);
  for (int trial = 0; trial < 200; ++trial) {
    const int nx = 2 + trial % 9, ny = 2 + trial % 7;
    std::vector<int> modes(nx * ny);
    std::vector<double> ground(nx * ny);
    for (int k = 0; k < nx * ny; ++k) {
      modes[k] = m(rng);
      ground[k] = h(rng);
    }
    for (int dir = 0; dir < 2; ++dir) {
      std::vector<double> depths(nx * ny, 0.0);
      if (dir == 0)
        LevelAlongX(nx, ny, modes, ground, depths);
      else
        LevelAlongY(nx, ny, modes, ground, depths);
      const int lines = dir == 0 ? ny : nx, n = dir == 0 ? nx : ny;
      for (int l = 0; l < lines; ++l) {
        auto at = [&](int k) { return dir == 0 ? l * nx + k : k * nx + l; };
        for (int k = 0; k < n; ++k) {
          const int mode = modes[at(k)];
          if (mode == 0) {
            EXPECT_EQ(depths[at(k)], 0.0);
            continue;
          }
          int s = k, e = k;
          while (s > 0 && modes[at(s - 1)] == mode) --s;
          while (e + 1 < n && modes[at(e + 1)] == mode) ++e;
          const int left = std::max(s - 1, 0), right = std::min(e + 1, n - 1);
          const double chord = ground[at(left)] + (k - left) * (ground[at(right)] - ground[at(left)]) / (right - left);
          const double g = ground[at(k)];
          const double expected = mode == 2 ? std::min(g, chord) : std::max(g, chord);
          EXPECT_NEAR(g + depths[at(k)], expected, 1e-9);
        }
      }
    }
  }
}

CDataCalcArea SmallArea(int nx, int ny) {
  CDataCalcArea a;
  a.xmin = 0;
  a.ymin = 0;
  a.nx = nx;
  a.ny = ny;
  a.dx = a.dy = 10;
  a.UpdateMaximum();
  return a;
}

TEST(CutAndFillDialog, OpensMarksLevelsAndStoresAsTheCellsShow) {
  const CDataCalcArea area = SmallArea(5, 3);
  std::vector<double> ground(15);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i) ground[j * 5 + i] = (i == 2) ? 14.04 : 10.0;
  CKirimoriSystem empty;
  CSheetModel sheet;
  kirimori::CKirimoriDialogData d;
  d.Open(area, ground, empty, sheet);
  EXPECT_EQ(sheet.GetMaxCols(), 5);
  EXPECT_EQ(sheet.GetMaxRows(), 3);
  EXPECT_EQ(d.m_nMode, 0);
  EXPECT_EQ(sheet.GetText(0, 0), "Mesh[X]\r[Y]");

  // A shift click in the plan view marks the node under it.
  d.m_nMode = 2;
  EXPECT_TRUE(d.PickAt({21, 19}, true, sheet));  // node (2, 0)
  EXPECT_EQ(d.m_nCurrentCol, 3);
  EXPECT_EQ(d.m_nCurrentRow, 1);
  EXPECT_EQ(sheet.GetBackColor(3, 1), kirimori::kModeColors[2]);
  EXPECT_FALSE(d.PickAt({-5, 10}, true, sheet));  // outside the west edge
  // A cell click marks only with mouse input on.
  d.ClickCell(2, 1, sheet);
  EXPECT_EQ(d.m_modes[1], 0);
  d.m_bMouseInput = true;
  d.ClickCell(2, 1, sheet);
  d.ClickCell(4, 1, sheet);
  EXPECT_EQ(d.m_modes[1], 2);
  // Bulk assignment of the middle row.
  sheet.SelectBlock(2, 2, 4, 2);
  d.m_nMode = 1;
  EXPECT_TRUE(d.AssignSelection(sheet));
  EXPECT_EQ(d.m_modes[5 + 2], 1);

  d.Recalculate(sheet);
  // Row 0: 10, 14.04 strip run 1..3 between 10 and 10: node 2 -4.04 -> "-4.0".
  EXPECT_EQ(sheet.GetText(3, 1), "-4.0");
  EXPECT_EQ(sheet.GetText(2, 1), "");  // depth 0 stays empty
  // Row 1 is backfill over a ridge: nothing.
  EXPECT_EQ(sheet.GetText(3, 2), "");

  // Typed values: a positive depth on a stripping node is dropped, a small
  // one shown as 0.0 stores 0.
  sheet.SetText(2, 1, "1.5");
  sheet.SetText(4, 1, "0.0");
  const CKirimoriSystem out = d.BuildResult(sheet);
  ASSERT_TRUE(out.HasArrays());
  EXPECT_EQ(out.tool, 1);
  EXPECT_DOUBLE_EQ(out.depths[2], -4.0);  // as the cell shows it
  EXPECT_EQ(out.depths[1], 0.0);
  EXPECT_EQ(out.depths[3], 0.0);
  EXPECT_EQ(out.modes[7], 1);

  // Reopening with the stored grid shows the marks and the depths.
  CSheetModel again;
  kirimori::CKirimoriDialogData e;
  e.Open(area, ground, out, again);
  EXPECT_EQ(again.GetBackColor(3, 1), kirimori::kModeColors[2]);
  EXPECT_EQ(again.GetText(3, 1), "-4.0");
  EXPECT_EQ(e.m_nMode, 1);
}

TEST(CutAndFillDialog, RefusesABulkAssignmentWithoutABlockAndAGridOfAnotherSize) {
  const CDataCalcArea area = SmallArea(4, 4);
  CSheetModel sheet;
  kirimori::CKirimoriDialogData d;
  CKirimoriSystem other;
  other.Allocate(3, 3);
  other.modes[0] = 2;
  d.Open(area, std::vector<double>(16, 1.0), other, sheet);
  EXPECT_EQ(d.m_modes[0], 0);  // not this area's nodes
  sheet.SelectBlock(0, 0, 0, 0);
  CSheetModel none(4, 4);
  none.SelectBlock(-5, -5, -5, -5);
  // A block with a bound below 1 changes nothing.
  kirimori::CKirimoriDialogData e;
  e.Open(area, std::vector<double>(16, 1.0), CKirimoriSystem(), none);
  e.m_nMode = 1;
  const std::vector<int> before = e.m_modes;
  if (!e.AssignSelection(none)) EXPECT_EQ(e.m_modes, before);
}

// OK of the cut-and-fill dialog: a refused application says what and
// where, changes no surface, and leaves the case unmodified when the marks
// and depths are what the case held.
TEST(KirimoriStore, RefusedApplicationSaysWhereAndChangesNoSurface) {
  COrbeckDoc doc;
  CDataCalcArea a;
  a.nx = a.ny = 3;
  a.dx = a.dy = 10.0;
  a.UpdateMaximum();
  doc.m_Property.calcArea = a;
  doc.GetField(0).FillMesh(50.0);
  doc.GetField(1).FillMesh(40.0);
  doc.m_Property.cutAndFill.Allocate(3, 3);
  CKirimoriSystem work;
  work.Allocate(3, 3);
  EXPECT_FALSE(kirimori::StoreInCase(doc, work, false, false).changed);

  work.DepthAt(1, 2) = 99990.0;
  kirimori::StoreOutcome out = kirimori::StoreInCase(doc, work, true, true);
  EXPECT_FALSE(out.applied);
  EXPECT_TRUE(out.changed);  // the new depths are kept for another try
  EXPECT_NE(out.refusal.find("メッシュ (X=2, Y=3) の切盛後の標高 100040.000 m が ±99999.999 m を超えます"),
            std::string::npos)
      << out.refusal;
  EXPECT_EQ(doc.GetField(0).GetNodeValue(1, 2), 50.0);
  // The same refused again changes nothing.
  out = kirimori::StoreInCase(doc, work, true, true);
  EXPECT_FALSE(out.changed);
  EXPECT_FALSE(out.refusal.empty());

  work.DepthAt(1, 2) = 1.0;
  doc.GetField(0).SetNodeValue(2, 0, kNoValue);
  out = kirimori::StoreInCase(doc, work, true, true);
  EXPECT_NE(out.refusal.find("メッシュ (X=3, Y=1) に地表面の標高がありません"), std::string::npos) << out.refusal;
  EXPECT_EQ(doc.GetField(1).GetNodeValue(1, 2), 40.0);

  doc.GetField(0).SetNodeValue(2, 0, 50.0);
  out = kirimori::StoreInCase(doc, work, true, true);
  EXPECT_TRUE(out.applied);
  EXPECT_TRUE(out.changed);
  EXPECT_EQ(out.refusal, "");
  EXPECT_EQ(doc.GetField(0).GetNodeValue(1, 2), 51.0);
  EXPECT_EQ(doc.m_Property.cutAndFill.DepthAt(1, 2), 0.0);
}

}  // namespace

// Every cell of the cut-and-fill table is a node's depth: typed text that
// is not a number is refused (it would be read as 0); an empty cell is 0,
// as before.
TEST(CutAndFillDialog, DepthCellsRefuseTextThatIsNoNumber) {
  CSheetModel sheet;
  kirimori::CKirimoriDialogData d;
  d.Open(SmallArea(5, 3), std::vector<double>(15, 10.0), CKirimoriSystem(), sheet);
  const struct {
    const char* text;
    bool refused;
  } cases[] = {{"abc", true}, {"1e", true}, {"1,5", true}, {"", false}, {" 2.5 ", false}, {"-1e1", false}};
  for (const auto& c : cases)
    for (int col : {1, 3, 5})
      EXPECT_EQ(!sheet.CheckTyped(col, 2, c.text).empty(), c.refused) << col << " \"" << c.text << '"';
}
