/*
 * Exercises CContourList tracing on small hand-built meshes and on analytic surfaces. The tests
 * check vertex positions, how saddles, closed rings and nodes lying on a level are handled, which
 * levels Build traces, NaN reporting through a message box hook, and mirroring and index checks on
 * a loaded block.
 */
#include "model/contour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/test_fixtures.h"
#include "platform/message_box.h"

namespace {

using model_test::BoundField;

// A field whose mesh node (c, r) (row 0 north) has value v[r][c].
template <std::size_t R, std::size_t C>
void SetNodes(BoundField& b, const double (&v)[R][C]) {
  std::vector<double> flat;
  for (const auto& row : v)
    for (double x : row) flat.push_back(x);
  ASSERT_EQ(b.field.SetMeshValues(flat.data()), 1);
}

void ExpectVertex(const CLineObj& line, int i, double x, double y, double z) {
  const CCoordinate* p = line.Vertices().size() > static_cast<std::size_t>(i) ? &line.Vertices()[i] : nullptr;
  ASSERT_NE(p, nullptr) << i;
  EXPECT_NEAR(p->x, x, 1e-12) << i;
  EXPECT_NEAR(p->y, y, 1e-12) << i;
  EXPECT_EQ(p->z, z) << i;
}

TEST(CContourListTest, OneCellWithAStraightLine) {
  BoundField b(2, 2, 10, 10, 100, 200);
  SetNodes(b, {{0.0, 10.0}, {0.0, 10.0}});
  CContourList list;
  list.TraceLevel(b.field.GetMesh(), 5.0);
  ASSERT_EQ(list.GetCount(), 1);
  const CLineObj& line = *list.GetAt(0);
  ASSERT_EQ(line.GetCount(), 2);
  // The top crossing (t = 5/10, x = 100 + 0.5 * 10) was pushed last onto the cell's deque, so it
  // starts the chain, and the walk ends at the bottom boundary.
  ExpectVertex(line, 0, 105, 210, 5);  // top edge of the tracing frame
  ExpectVertex(line, 1, 105, 200, 5);
}

TEST(CContourListTest, SaddleGivesTwoLines) {
  BoundField b(2, 2, 10, 10);
  SetNodes(b, {{10.0, 0.0}, {0.0, 8.0}});
  CContourList list;
  list.TraceLevel(b.field.GetMesh(), 5.0);
  ASSERT_EQ(list.GetCount(), 2);
  ASSERT_EQ(list.GetAt(0)->GetCount(), 2);
  // The cell average 4.5 lies below 5, so the two high corners (10 and 8) are each cut off on
  // their own; 6.25 is 10 * 5/8 along the edges that run from 0 to 8.
  ExpectVertex(*list.GetAt(0), 0, 10, 6.25, 5);
  ExpectVertex(*list.GetAt(0), 1, 6.25, 10, 5);
  ASSERT_EQ(list.GetAt(1)->GetCount(), 2);
  ExpectVertex(*list.GetAt(1), 0, 0, 5, 5);
  ExpectVertex(*list.GetAt(1), 1, 5, 0, 5);
}

TEST(CContourListTest, ClosedLineAroundAPeak) {
  BoundField b(3, 3, 10, 10);
  SetNodes(b, {{0.0, 0.0, 0.0}, {0.0, 10.0, 0.0}, {0.0, 0.0, 0.0}});
  CContourList list;
  list.TraceLevel(b.field.GetMesh(), 5.0);
  ASSERT_EQ(list.GetCount(), 1);
  const auto& v = list.GetAt(0)->Vertices();
  // Four crossings at edge midpoints, plus the start crossing reached again from the last cell,
  // which computes the same coordinates for the shared edge.
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v.front().x, v.back().x);
  EXPECT_EQ(v.front().y, v.back().y);
  for (const CCoordinate& p : v) EXPECT_NEAR(std::hypot(p.x - 10, p.y - 10), 5.0, 1e-12);
}

TEST(CContourListTest, NodesOnTheLevelCountAsAbove) {
  BoundField flat(2, 2);
  SetNodes(flat, {{5.0, 5.0}, {5.0, 5.0}});
  CContourList list;
  list.TraceLevel(flat.field.GetMesh(), 5.0);
  // Every node sits on the level and counts as above, so no edge is crossed.
  EXPECT_EQ(list.GetCount(), 0);

  BoundField edge(2, 2, 10, 10);
  SetNodes(edge, {{5.0, 0.0}, {5.0, 0.0}});
  list.TraceLevel(edge.field.GetMesh(), 5.0);
  ASSERT_EQ(list.GetCount(), 1);
  // Fraction moves the node value 5 to 0.001, so t = 0.0002 / 1.0002 = 0.001 / 5.001 along the
  // edge from 5 to 0.
  EXPECT_NEAR(list.GetAt(0)->Vertices()[0].x, 10 * 0.001 / 5.001, 1e-15);
}

TEST(CContourListTest, LevelsRunOneIntervalBeyondTheRangeThenTheExtraLevel) {
  // Columns 0, 5, ..., 25: crossings at 10 and 20, and at 5 when asked.
  BoundField b(6, 2, 5, 5);
  b.SetPlane([](double x, double) { return x; });
  CContourList list;
  list.Build(b.field.GetMesh(), 0.0);
  // Level 0 crosses no edge because the node at 0 counts as above, so only 10 and 20 give lines.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(0)->GetMaxZ(), 10.0);
  EXPECT_EQ(list.GetAt(1)->GetMaxZ(), 20.0);
  list.Build(b.field.GetMesh(), 5.0);
  ASSERT_EQ(list.GetCount(), 3);
  // 5 is not a multiple of 10, so it is traced after the loop and its line comes last.
  EXPECT_EQ(list.GetAt(2)->GetMaxZ(), 5.0);
  EXPECT_EQ(list.GetMaxZ(), 25.0);
  EXPECT_EQ(list.GetMinX(), 0.0);
  EXPECT_EQ(list.GetMaxX(), 25.0);

  list.SetInterval(0.0);  // would never finish: only the extra level
  list.Build(b.field.GetMesh(), 7.0);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0)->GetMaxZ(), 7.0);

  CContourList empty;
  // A mesh with no nodes: the tracer stops before any cell, and GetAt on the empty list gives null
  // instead of throwing.
  empty.Build(CGridPoints(), 0.0);
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.GetAt(0), nullptr);
}

TEST(CContourListTest, ContoursOfAPlaneAreStraight) {
  BoundField b(11, 9, 10, 10, 500, 800);
  // Node values are multiples of 10 plus 0.3, so no node equals a multiple of 25 and no crossing
  // is shifted by the on-level rule.
  b.SetPlane([](double x, double y) { return (x - 500) + 2 * (y - 800) + 0.3; });
  CContourList list;
  list.SetInterval(25.0);
  list.Build(b.field.GetMesh(), 0.0);
  const CGridPoints& mesh = b.field.GetMesh();
  list.MirrorY(mesh.GetMinY(), mesh.GetMaxY());  // to map orientation
  ASSERT_GT(list.GetCount(), 5);
  for (int i = 0; i < list.GetCount(); ++i) {
    const CLineObj& line = *list.GetAt(i);
    ASSERT_GE(line.GetCount(), 2);
    const double level = line.GetMaxZ();
    EXPECT_EQ(std::fmod(level, 25.0), 0.0);
    for (const CCoordinate& p : line.Vertices())
      EXPECT_NEAR((p.x - 500) + 2 * (p.y - 800) + 0.3, level, 1e-9);
    // An open line runs from one border of the mesh to another.
    const CCoordinate& a = line.Vertices().front();
    const CCoordinate& e = line.Vertices().back();
    auto onBorder = [&](const CCoordinate& p) {
      return p.x == 500 || p.x == 600 || p.y == 800 || p.y == 880;
    };
    EXPECT_TRUE(onBorder(a) && onBorder(e));
  }
}

TEST(CContourListTest, ContoursOfAConeAreClosedAndOnTheLevel) {
  BoundField b(21, 21, 5, 5);
  b.SetPlane([](double x, double y) { return 100.0 - std::hypot(x - 50.3, y - 49.7); });
  CContourList list;
  list.SetInterval(10.0);
  list.Build(b.field.GetMesh(), -1000.0);
  const CGridPoints& mesh = b.field.GetMesh();
  list.MirrorY(mesh.GetMinY(), mesh.GetMaxY());
  int closed = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    const CLineObj& line = *list.GetAt(i);
    const double level = line.GetMaxZ();
    for (const CCoordinate& p : line.Vertices())
      EXPECT_NEAR(b.field.GetHeightAt(Point2D(p.x, p.y)), level, 1e-9);
    // Ring radii are 100 minus the level, 40 down to 10 around (50.3, 49.7), so these rings stay
    // inside the 0..100 square, while level 50 reaches past the border.
    if (level >= 60.0) {  // rings well inside the mesh
      const CCoordinate& a = line.Vertices().front();
      const CCoordinate& e = line.Vertices().back();
      EXPECT_EQ(a.x, e.x);
      EXPECT_EQ(a.y, e.y);
      EXPECT_GT(line.GetCount(), 8);
      ++closed;
    }
  }
  EXPECT_EQ(closed, 4);  // 60, 70, 80, 90
}

TEST(CContourListTest, UnnumberedValuesAreReportedAndTracingEnds) {
  BoundField b(2, 2, 10, 10);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  SetNodes(b, {{nan, 10.0}, {0.0, 10.0}});
  platform::ScopedMessageBoxHook hook;
  CContourList list;
  list.TraceLevel(b.field.GetMesh(), 5.0);
  // The NaN corner makes both of its edges compare false, which leaves a single crossing on the
  // top edge; the odd count shows the message and drops the cell.
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "Error !");
  EXPECT_EQ(hook.Shown()[0].caption, "地すべり・津波統合シミュレーション  Selvora");
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(CContourListTest, MirrorTwiceRestores) {
  CContourList list;
  platform::Archive in = model_test::LoadArchive("contour_two_lines.bin");
  list.Serialize(in);
  list.MirrorY(0, 100);
  // y becomes 100 - y, so 1 goes to 99; the second call uses the same sum and restores the value.
  EXPECT_EQ(list.GetAt(0)->Vertices()[1].y, 99.0);
  list.MirrorY(100, 0);
  EXPECT_EQ(list.GetAt(0)->Vertices()[1].y, 1.0);
  EXPECT_THROW(list.GetAt(2), std::out_of_range);
}

}  // namespace
