#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "document/orbeck_doc.h"
#include "platform/test_temp_dir.h"

namespace {

// Landslide-tsunami mode reads the maxima from the first tsunami mesh, whose
// rows count from the south edge.
struct Outline : ::testing::Test {
  Outline() {
    doc.m_strWorkFolder = work.path().string();
    CDataCalcArea a;
    a.xmin = 100.0;
    a.ymin = 200.0;
    a.nx = 8;
    a.ny = 7;
    a.dx = 10.0;
    a.dy = 5.0;
    a.UpdateMaximum();
    doc.m_Property.calcArea = a;
    doc.m_Property.calcCondition.analysisMode = 1;
    doc.GetField(0).FillMesh(0.0);
    for (int j = 0; j < a.ny; ++j)
      for (int i = 0; i < a.nx; ++i) doc.GetField(0).SetNodeValue(i, j, i * 10 + j);
    doc.m_Tsunami.landslide = 1;
    EXPECT_TRUE(doc.m_Tsunami.AddMesh(a));
  }
  // Marks node (c, r), r counted from the north, as moving.
  void Move(int c, int r) {
    doc.m_Tsunami.GetMesh(0)->UpdateSlideMax(c, doc.m_Property.calcArea.ny - 1 - r, 1.0);
  }
  double Shoelace(const Point3DArray& p) const {
    double sum = 0.0;
    for (int k = 0; k < p.GetCount(); ++k) {
      const Point3D& a = p[k];
      const Point3D& b = p[(k + 1) % p.GetCount()];
      sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum) / 2.0;
  }
  platform::testing_support::TempDir work{"work"};
  COrbeckDoc doc;
};

}  // namespace

TEST_F(Outline, SingleInteriorNodeGivesSixOutlineNodesInOrder) {
  Move(3, 2);
  Point3DArray out;
  doc.ExtractOutlineLines(out, 1, false);
  const int expected[][2] = {{2, 2}, {2, 3}, {3, 3}, {4, 3}, {4, 2}, {3, 2}};
  ASSERT_EQ(out.GetCount(), 6);
  for (int k = 0; k < 6; ++k) {
    const int c = expected[k][0], r = expected[k][1];
    EXPECT_DOUBLE_EQ(out[k].x, 100.0 + c * 10.0) << k;
    EXPECT_DOUBLE_EQ(out[k].y, 200.0 + (6 - r) * 5.0) << k;
    EXPECT_DOUBLE_EQ(out[k].z, c * 10 + r) << k;  // ground at the node
  }
  EXPECT_DOUBLE_EQ(Shoelace(out), 2 * 10.0 * 5.0);
}

TEST_F(Outline, WestColumnNodeAndMidPoints) {
  Move(0, 1);
  Point3DArray out;
  doc.ExtractOutlineLines(out, 1, true);
  ASSERT_EQ(out.GetCount(), 4);
  for (int k = 0; k < 4; ++k) {
    const bool onX = std::fabs(out[k].x - 105.0) < 1e-9;
    const bool onY = std::fabs(out[k].y - (200.0 + 4.5 * 5.0)) < 1e-9;
    EXPECT_TRUE(onX != onY) << k;  // the mid-point of one cell edge
  }
}

TEST_F(Outline, AreaEqualsMovingCells) {
  // An L-shaped moving area: cells are active by their two northern corners.
  for (auto [c, r] : {std::pair{2, 1}, {3, 1}, {4, 1}, {2, 2}, {2, 3}}) Move(c, r);
  Point3DArray out;
  doc.ExtractOutlineLines(out, 1, false);
  // Active cells: (c-1, r) and (c, r) for each moving node (c, r).
  std::set<std::pair<int, int>> cells;
  for (auto [c, r] : {std::pair{2, 1}, {3, 1}, {4, 1}, {2, 2}, {2, 3}}) {
    cells.insert({c - 1, r});
    cells.insert({c, r});
  }
  EXPECT_DOUBLE_EQ(Shoelace(out), cells.size() * 10.0 * 5.0);
}

TEST_F(Outline, NothingMovingOrOtherSource) {
  Point3DArray out;
  out.Add(1, 2, 3);
  doc.ExtractOutlineLines(out, 1, false);
  EXPECT_EQ(out.GetCount(), 0);
  Move(3, 2);
  doc.ExtractOutlineLines(out, 2, false);
  EXPECT_EQ(out.GetCount(), 0);
}

TEST_F(Outline, SouthernRowNeverActivatesACell) {
  Move(3, 6);
  Point3DArray out;
  doc.ExtractOutlineLines(out, 1, false);
  EXPECT_EQ(out.GetCount(), 0);
}

TEST_F(Outline, SmallWesternLoopIsDropped) {
  // West: one node in the west column (4 segments); east: a block of three
  // nodes in a row (6 cells... 3 nodes activate 4 cells: 10 segments).
  Move(0, 1);
  for (int c = 4; c <= 6; ++c) Move(c, 3);
  Point3DArray out;
  doc.ExtractOutlineLines(out, 1, false);
  ASSERT_EQ(out.GetCount(), 10);
  for (int k = 0; k < out.GetCount(); ++k) EXPECT_GE(out[k].x, 130.0) << k;
}
