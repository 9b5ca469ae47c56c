/*
 * Exercises CGridPoints through the BoundField fixture, which owns a field with a calculation area
 * and its mesh. The tests cover value order and limits, the normal and colour passes and which
 * triangle each node takes its colour from, and the stored byte layout and its size checks. They
 * also cover the shifted-copy and import paths that build a separate target mesh.
 */
#include "model/grid_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ff/array2.h"
#include "model/test_fixtures.h"
#include "platform/archive.h"

namespace {

using model_test::BoundField;

TEST(CGridPointsTest, SetValuesInCalculationAreaOrder) {
  BoundField f(3, 2);
  const double v[] = {1, 2, 3, 4, 5, 6};
  CGridPoints m;
  ASSERT_EQ(m.SetValues(v, f.field), 1);
  EXPECT_EQ(m.GetNode(0, 0).value, 1);
  EXPECT_EQ(m.GetNode(2, 0).value, 3);
  EXPECT_EQ(m.GetNode(0, 1).value, 4);
  EXPECT_EQ(m.GetZMin(), 1);
  EXPECT_EQ(m.GetZMax(), 6);
  // GetMaxX is (nx - 1)*dx + xmin, so 20 follows from three columns at the fixture's pitch.
  EXPECT_EQ(m.GetMaxX(), 20.0);
  EXPECT_EQ(m.GetMaxY(), 10.0);
  EXPECT_THROW(m.GetNode(3, 0), std::out_of_range);
  EXPECT_THROW(m.GetNode(0, -1), std::out_of_range);

  const double rising[] = {1, 2, 3, 4, 5, 6};
  m.SetValues(rising, f.field);
  EXPECT_EQ(m.GetZMin(), 1);  // the first value counts as the minimum too
}

TEST(CGridPointsTest, ValueLimits) {
  BoundField f(2, 2);
  CGridPoints m;
  const double tooHigh[] = {0, 100000.0, 0, 0};
  // 100000 exceeds the limit, so SetValues stops and skips both passes, leaving node (1, 1)
  // without a normal.
  EXPECT_EQ(m.SetValues(tooHigh, f.field), 0);
  EXPECT_EQ(m.GetNode(1, 1).normal, nullptr);
  // The limit itself is accepted, since only magnitudes strictly above it are refused.
  const double low[] = {0, -99999.999, 0, 0};
  EXPECT_EQ(m.SetValues(low, f.field), 1);

  CGridPoints empty;
  double hi, lo;
  empty.GetValueRange(hi, lo);
  EXPECT_EQ(hi, -1e20);
  EXPECT_EQ(lo, 1e20);
}

TEST(CGridPointsTest, AreaWithoutRowsGivesAnEmptyMesh) {
  BoundField f(4, 0);
  CGridPoints m;
  const double v[] = {0};
  // A 4 x 0 area still returns 1; Create zeroes both sizes, so nx reads 0 and no value is read.
  EXPECT_EQ(m.SetValues(v, f.field), 1);
  EXPECT_EQ(m.GetNodeCount(), 0);
  EXPECT_EQ(m.GetNx(), 0);
}

TEST(CGridPointsTest, NormalsOfAPlanePointUpAndRowZeroHasNone) {
  BoundField f(4, 3, 10.0, 5.0);
  // For z = 0.5x - 2y the upward unit normal is (-0.5, 2, 1) divided by the square root of 5.25.
  f.SetPlane([](double x, double y) { return 0.5 * x - 2.0 * y; });
  const CGridPoints& m = f.field.GetMesh();
  const double len = std::sqrt(0.25 + 4.0 + 1.0);
  for (int i = 0; i < 4; ++i) {
    // Row 0 is never a cell's southern corner, so it has no normal.
    EXPECT_EQ(m.GetNode(i, 0).normal, nullptr);
    for (int j = 1; j < 3; ++j) {
      const CVector* n = m.GetNode(i, j).normal.get();
      ASSERT_NE(n, nullptr);
      EXPECT_NEAR(n->x, -0.5 / len, 1e-12);
      EXPECT_NEAR(n->y, 2.0 / len, 1e-12);
      EXPECT_NEAR(n->z, 1.0 / len, 1e-12);
    }
  }
  // Every node has a colour.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NE(m.GetNode(i, j).color, nullptr);
}

TEST(CGridPointsTest, OneColumnGetsNeitherNormalsNorColours) {
  // With one column the cell loops never run.
  BoundField f(1, 3);
  f.SetPlane([](double, double y) { return y; });
  const CGridPoints& m = f.field.GetMesh();
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(m.GetNode(0, j).normal, nullptr);
    EXPECT_EQ(m.GetNode(0, j).color, nullptr);
  }
}

TEST(CGridPointsTest, ColourModes) {
  BoundField f(3, 3);
  CField& field = f.field;
  field.colorMode = CField::kColorUniform;
  f.SetPlane([](double, double) { return 5.0; });
  const CColor* c = field.GetMesh().GetNode(1, 1).color.get();
  ASSERT_NE(c, nullptr);
  // Uniform mode gives the mesh's default colour, with green 0.7.
  EXPECT_EQ(c->green, 0.7f);

  // A flat mesh takes the bottom of the height ramp.
  field.colorMode = CField::kColorByHeight;
  f.SetPlane([](double, double) { return 5.0; });
  c = field.GetMesh().GetNode(1, 1).color.get();
  EXPECT_FLOAT_EQ(c->red, 0.4f);
  EXPECT_FLOAT_EQ(c->green, 1.0f);

  // A flat mesh has slope 0: the first slope colour, blue.
  field.colorMode = CField::kColorBySlope;
  f.SetPlane([](double, double) { return 5.0; });
  c = field.GetMesh().GetNode(2, 2).color.get();
  EXPECT_FLOAT_EQ(c->blue, 1.0f);
  EXPECT_FLOAT_EQ(c->red, 0.0f);

  // A colour mode outside the switch leaves nodes without a colour.
  field.colorMode = 7;
  f.SetPlane([](double, double) { return 5.0; });
  EXPECT_EQ(field.GetMesh().GetNode(1, 1).color, nullptr);
}

TEST(CGridPointsTest, EachNodeTakesTheColourOfItsTriangle) {
  BoundField f(3, 3);
  // A height ramp whose red channel is the ramp position.
  Point4D stops[9];
  // Stop i sits at position i/8 with red i/8, so the red channel reads back the ramp position.
  for (int i = 0; i < 9; ++i) stops[i].Set(i / 8.0, 0.0, 0.0, i / 8.0);
  f.field.SetHeightPalette(stops);
  // v[row][column], row 0 north.
  const double v[3][3] = {{0, 1, 2}, {4, 8, 16}, {32, 64, 128}};
  ASSERT_EQ(f.field.SetMeshValues(&v[0][0]), 1);
  const CGridPoints& m = f.field.GetMesh();
  auto red = [&](int c, int r) { return m.GetNode(c, r).color->red; };
  auto pos = [&](std::initializer_list<std::pair<int, int>> nodes) {
    double sum = 0;
    for (auto [c, r] : nodes) sum += v[r][c];
    // zmin is 0 and zmax 128, so the position is the triangle's mean height divided by 128.
    return sum / 3.0 / 128.0;
  };
  // (0, 0): north-west triangle of the first cell.
  EXPECT_NEAR(red(0, 0), pos({{0, 0}, {1, 0}, {0, 1}}), 1e-6);
  // (1, 0): south-east triangle of the cell whose north-east corner it is.
  EXPECT_NEAR(red(1, 0), pos({{1, 1}, {0, 1}, {1, 0}}), 1e-6);
  // (1, 1): north-west triangle of the cell whose south-west corner it is.
  EXPECT_NEAR(red(1, 1), pos({{1, 0}, {2, 0}, {1, 1}}), 1e-6);
  // (2, 1), last column: south-east triangle of the cell whose south-east
  // corner it is.
  EXPECT_NEAR(red(2, 1), pos({{2, 1}, {1, 1}, {2, 0}}), 1e-6);
  // (0, 2) takes the north-west triangle of the cell whose south-west corner it is; (2, 2), in the
  // last column, takes a south-east triangle.
  EXPECT_NEAR(red(0, 2), pos({{0, 1}, {1, 1}, {0, 2}}), 1e-6);
  EXPECT_NEAR(red(2, 2), pos({{2, 2}, {1, 2}, {2, 1}}), 1e-6);
}

TEST(CGridPointsTest, StoredBlockOrderAndMeshLineColour) {
  const auto bytes = model_test::Fixture("mesh_2x2.bin");
  // Two 44-byte CDrawObj blocks, nx and ny (8 bytes), six float64 fields (48 bytes) and four
  // values (32 bytes).
  ASSERT_EQ(bytes.size(), 44u * 2 + 8 + 48 + 32);
  platform::Archive in(bytes);
  CGridPoints m;
  m.Serialize(in);
  // Values stored as (0,0), (0,1), (1,0), (1,1) with value 1 + 2i + j.
  EXPECT_EQ(m.GetNode(0, 1).value, 2);
  EXPECT_EQ(m.GetNode(1, 0).value, 3);
  EXPECT_EQ(m.GetNode(0, 0).normal, nullptr);
  EXPECT_EQ(m.GetZMax(), 4);
  platform::Archive out;
  m.Serialize(out);
  // Storing again reproduces the fixture byte for byte, zmin and zmax included.
  EXPECT_EQ(out.Bytes(), bytes);

  // Loading resets the mesh-line colour to the fixed one, whatever this fixture stores.
  platform::Archive red = model_test::LoadArchive("mesh_red_lines.bin");
  m.Serialize(red);
  EXPECT_EQ(m.meshLine.color.red, 0.5f);
  EXPECT_EQ(m.meshLine.color.green, 0.75f);
  EXPECT_EQ(m.meshLine.color.blue, 0.4f);
  EXPECT_EQ(m.meshLine.color.alpha, 0.5f);
}

TEST(CGridPointsTest, BadSizesAreRefused) {
  const auto good = model_test::Fixture("mesh_2x2.bin");
  const std::pair<std::int32_t, std::int32_t> sizes[] = {{-1, 2}, {3, 2}, {65536, 65536}};
  for (auto [nx, ny] : sizes) {
    auto bytes = good;
    // Offsets 88 and 92 hold nx and ny after the two 44-byte blocks. -1 is negative, 3 x 2 needs
    // 48 value bytes where only 32 remain, and 65536 x 65536 is 2^32 nodes, computed without
    // overflow.
    std::memcpy(&bytes[88], &nx, 4);
    std::memcpy(&bytes[92], &ny, 4);
    platform::Archive in(bytes);
    CGridPoints m;
    EXPECT_THROW(m.Serialize(in), platform::BadFormat) << nx << " x " << ny;
  }
}

// A 4 x 3 source mesh with value 100*c + r.
struct Source {
  Source() : f(4, 3) { f.SetPlane([](double x, double y) { return 10.0 * x + (20.0 - y) / 10.0; }); }
  const CGridPoints& mesh() const { return f.field.GetMesh(); }
  BoundField f;
};

TEST(CGridPointsTest, CopyShiftedMovesTheOverlap) {
  Source s;
  CDataCalcArea area = s.f.property.calcArea;
  CGridPoints t;
  // With offset -2, target columns 2 and 3 take source columns 0 and 1, and columns 0 and 1 stay
  // 0.
  ASSERT_TRUE(s.mesh().CopyShifted(t, -2, 0, area, 5.0, 6.0));
  EXPECT_EQ(t.GetNx(), 4);
  EXPECT_EQ(t.GetMinX(), 5.0);
  EXPECT_EQ(t.GetMinY(), 6.0);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(t.GetNode(0, r).value, 0.0);
    EXPECT_EQ(t.GetNode(1, r).value, 0.0);
    EXPECT_EQ(t.GetNode(2, r).value, s.mesh().GetNode(0, r).value);
    EXPECT_EQ(t.GetNode(3, r).value, s.mesh().GetNode(1, r).value);
  }
  // Normals travel with the copied nodes.
  ASSERT_NE(t.GetNode(3, 2).normal, nullptr);
  EXPECT_EQ(t.GetNode(3, 2).normal->z, s.mesh().GetNode(1, 2).normal->z);

  // Positive offsets reach the source's far nodes.
  ASSERT_TRUE(s.mesh().CopyShifted(t, 1, 2, area, 0, 0));
  EXPECT_EQ(t.GetNode(0, 0).value, s.mesh().GetNode(1, 2).value);
  EXPECT_EQ(t.GetNode(2, 0).value, s.mesh().GetNode(3, 2).value);
  EXPECT_EQ(t.GetNode(3, 0).value, 0.0);
  EXPECT_EQ(t.GetNode(0, 1).value, 0.0);

  // Column offset 5 exceeds the source width, and row offset -4 puts the source above the 3-row
  // area; both calls clear the target.
  EXPECT_FALSE(s.mesh().CopyShifted(t, 5, 0, area, 0, 0));
  EXPECT_EQ(t.GetNodeCount(), 0);
  EXPECT_FALSE(s.mesh().CopyShifted(t, 0, -4, area, 0, 0));
  EXPECT_EQ(t.GetNodeCount(), 0);
}

TEST(CGridPointsTest, FillFromImportReadsRowsFromTheNorthAndRefusesSmallGrids) {
  Source s;
  CDataCalcArea area = s.f.property.calcArea;  // 4 x 3
  ff::data::Array2<float> grid(5, 4);          // wider and taller than the area
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) grid(c, r) = static_cast<float>(c + 10 * r) + 0.26f;
  // Above the value limit, so it is imported as 0.
  grid(1, 1) = 123456.0f;
  CGridPoints t;
  ASSERT_TRUE(s.mesh().FillFromImport(t, grid, area, 0, 0));
  EXPECT_EQ(t.GetNode(0, 0).value, 0.3);
  EXPECT_EQ(t.GetNode(3, 2).value, 23.3);
  EXPECT_EQ(t.GetNode(1, 1).value, 0.0);  // out of range

  // With offset 2, target columns 0 and 1 come from source columns 2 and 3, and columns 2 and 3
  // keep the imported values.
  ASSERT_TRUE(s.mesh().FillFromImportKeepOverlap(t, grid, 2, 0, area, 0, 0));
  EXPECT_EQ(t.GetNode(0, 0).value, s.mesh().GetNode(2, 0).value);
  EXPECT_EQ(t.GetNode(1, 2).value, s.mesh().GetNode(3, 2).value);
  EXPECT_EQ(t.GetNode(2, 0).value, 2.3);  // beyond the source: imported
  EXPECT_EQ(t.GetNode(3, 1).value, 13.3);

  // Three columns and two rows are fewer than the 4 x 3 area needs, so both calls fail and leave
  // the target empty.
  const ff::data::Array2<float> narrow(3, 4), low(4, 2);
  EXPECT_FALSE(s.mesh().FillFromImport(t, narrow, area, 0, 0));
  EXPECT_EQ(t.GetNodeCount(), 0);
  EXPECT_FALSE(s.mesh().FillFromImportKeepOverlap(t, low, 0, 0, area, 0, 0));
  EXPECT_EQ(t.GetNodeCount(), 0);
}

TEST(CGridPointsTest, NodeChangeThroughTheFieldKeepsFirstColumnNormals) {
  BoundField f(3, 3);
  f.SetPlane([](double x, double) { return x; });
  const CVector before = *f.field.GetMesh().GetNode(0, 1).normal;
  // The change leaves the column-0 node's normal as it was, matching UpdateNodeNormals, which
  // fills column-0 normals only when they are missing.
  f.field.SetNodeValue(0, 1, 50.0);
  const CVector& after = *f.field.GetMesh().GetNode(0, 1).normal;
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.z, before.z);
  // The node east of it is recomputed.
  EXPECT_NE(f.field.GetMesh().GetNode(1, 1).normal->x, before.x);
  EXPECT_EQ(f.field.GetNodeValue(0, 1), 50.0);
}

}  // namespace
