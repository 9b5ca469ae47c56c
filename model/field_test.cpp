/*
 * Drives CField through gtest cases built on the BoundField fixture, which pairs a field with its
 * bound calculation area and lays planes over its mesh. The stored-block tests load one binary
 * fixture per format version, check the members each version gate adds, and check that storing
 * gives back the loaded bytes. The remaining tests cover mesh values, extents, interpolated
 * heights and section profiles, slope direction, control-point replacement, gridding, grid
 * resampling, palettes and display settings. Each test builds its own fixture, so no state passes
 * between tests.
 */
#include "model/field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ff/array2.h"
#include "model/test_fixtures.h"
#include "platform/archive.h"

namespace {

using model_test::BoundField;

// --- Stored block --------------------------------------------------------------

class FieldBlockTest : public ::testing::TestWithParam<std::int32_t> {};

// What every version of the fixture holds before the gated members.
void ExpectCommonMembers(const CField& f) {
  EXPECT_EQ(f.origin.x, 1.5);
  EXPECT_EQ(f.origin.y, -2.25);
  EXPECT_EQ(f.GetControlPointCount(), 3);
  EXPECT_EQ(f.GetControlPoints().reservedValue, 7.5);
  EXPECT_EQ(f.GetMesh().GetNx(), 3);
  EXPECT_EQ(f.GetMesh().GetNy(), 2);
  EXPECT_EQ(f.GetNodeValue(2, 1), 21.0);
  EXPECT_EQ(f.GetContourList().GetCount(), 0);
  EXPECT_EQ(f.scaleY, 2.0);
  EXPECT_EQ(f.rotationZ, -30.0);
  EXPECT_EQ(f.controlPointDisplay, 1);
  EXPECT_EQ(f.meshLineMode, 3);
  EXPECT_EQ(f.projectionMode, 2);
  EXPECT_EQ(f.lightingMode, 1);
  // Recomputed after loading: normals and extents.
  EXPECT_NE(f.GetMesh().GetNode(1, 1).normal, nullptr);
  // The z extent reaches the largest node value, 21 at node (2, 1).
  EXPECT_EQ(f.GetMinX(), 100.0);
  EXPECT_EQ(f.GetMaxX(), 120.0);
  EXPECT_EQ(f.GetMaxY(), 205.0);
  EXPECT_EQ(f.GetMinZ(), -1.0);
  EXPECT_EQ(f.GetMaxZ(), 21.0);
}

// One expected palette entry: the value and the red, green and blue it should carry.
struct Stop {
  double value, r, g, b;
};

// Compares a palette with the expected stops in order. Values are expected at float precision, so
// 0.55 is compared with its float rounding rather than the double literal. Every stop must be
// fully opaque.
void ExpectStops(const CSmoothPal& pal, const std::vector<Stop>& stops) {
  // ASSERT stops the loop before it reads past a shorter palette.
  ASSERT_EQ(pal.GetCount(), static_cast<std::int32_t>(stops.size()));
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const CValColor* c = pal.GetAt(static_cast<std::int32_t>(i));
    EXPECT_EQ(c->value, static_cast<double>(static_cast<float>(stops[i].value))) << i;
    EXPECT_EQ(c->red, static_cast<float>(stops[i].r)) << i;
    EXPECT_EQ(c->green, static_cast<float>(stops[i].g)) << i;
    EXPECT_EQ(c->blue, static_cast<float>(stops[i].b)) << i;
    EXPECT_EQ(c->alpha, 1.0f);
  }
}

TEST_P(FieldBlockTest, LoadsEveryVersionGate) {
  const std::int32_t v = GetParam();
  BoundField b(3, 2);
  CField& f = b.field;
  f.contourDisplay = 5;  // kept by files without it
  // A texture name set before loading must be gone after any load: files before 20020151 leave it
  // empty, and later ones replace it.
  f.GetTexture().imageFile = "before.bmp";
  platform::Archive in = model_test::LoadArchive("field_" + std::to_string(v) + ".bin");
  f.Serialize(in, v);
  // The load must consume the fixture to its last byte, so a gate read at the wrong version shows
  // up as leftover bytes.
  EXPECT_EQ(in.Remaining(), 0u);
  ExpectCommonMembers(f);
  // Files from 20020113 carry contourDisplay, which is 1 in every fixture; older files keep the 5
  // set above.
  EXPECT_EQ(f.contourDisplay, v >= 20020113 ? 1 : 5);

  const CValColor* second = f.GetHeightPalette().GetAt(1);
  // Before 20020128 no palette is read, so the default ramp's second stop, 0.1, remains.
  if (v < 20020128) {
    EXPECT_EQ(second->value, 0.1);  // the default ramp stays
  } else if (v < 20020131) {
    // Five colours at the fixed values, the means in between.
    ExpectStops(f.GetHeightPalette(), {{0.0, 0, 0, 1},
                                       {0.1, 0, 0.5, 1},
                                       {0.2, 0, 1, 1},
                                       {0.3, 0, 1, 0.5},
                                       {0.4, 0, 1, 0},
                                       {0.55, 0.5, 1, 0},
                                       {0.7, 1, 1, 0},
                                       {0.85, 1, 0.5, 0},
                                       {1.0, 1, 0, 0}});
  } else if (v < 20020135) {
    // In the block above, 0.55 and 0.85 are the means of 0.4 and 0.7 and of 0.7 and 1.0. From
    // 20020131 the stops move to even steps of 0.125, and the colours stay as they were.
    ExpectStops(f.GetHeightPalette(), {{0.0, 0, 0, 1},
                                       {0.125, 0, 0.5, 1},
                                       {0.25, 0, 1, 1},
                                       {0.375, 0, 1, 0.5},
                                       {0.5, 0, 1, 0},
                                       {0.625, 0.5, 1, 0},
                                       {0.75, 1, 1, 0},
                                       {0.875, 1, 0.5, 0},
                                       {1.0, 1, 0, 0}});
  } else {
    // From 20020135 the colours change as well: no channel moves by more than 0.25 between
    // neighbouring stops, e.g. green runs 0, 0.25, 0.5, 0.75, 1 over the first five.
    ExpectStops(f.GetHeightPalette(), {{0.0, 0, 0, 1},
                                       {0.125, 0, 0.25, 1},
                                       {0.25, 0, 0.5, 0.75},
                                       {0.375, 0, 0.75, 0.5},
                                       {0.5, 0.25, 1, 0.25},
                                       {0.625, 0.5, 1, 0},
                                       {0.75, 0.75, 0.75, 0},
                                       {0.875, 1, 0.5, 0},
                                       {1.0, 1, 0, 0}});
  }
  // From 20020151 the texture block is read. The fixture names a non-ASCII file, so that name must
  // survive loading intact, and its third corner is (2, 1).
  if (v >= 20020151) {
    EXPECT_EQ(f.GetTexture().imageFile, "航空写真.jpg");
    EXPECT_TRUE(f.GetTexture().corners[2] == Point2D(2, 1));
  } else {
    EXPECT_TRUE(f.GetTexture().imageFile.empty());
  }
}

// The versions come in pairs that straddle each gate (20020112/13, 20020127/28, 20020130/31,
// 20020134/35, 20020150/51), so each gate is seen both closed and open.
INSTANTIATE_TEST_SUITE_P(Versions, FieldBlockTest,
                         ::testing::Values(20020105, 20020112, 20020113, 20020127, 20020128,
                                           20020130, 20020131, 20020134, 20020135, 20020150,
                                           20020151, 20020153, 20020161));

class FieldRoundTripTest : public ::testing::TestWithParam<std::int32_t> {};

// Loading and then storing at the same version must reproduce the fixture byte for byte, which
// holds only if every member is written in the order and width it was read.
TEST_P(FieldRoundTripTest, LoadThenStoreGivesTheSameBytes) {
  const std::int32_t v = GetParam();
  const auto bytes = model_test::Fixture("field_" + std::to_string(v) + ".bin");
  BoundField b(3, 2);
  platform::Archive in(bytes);
  b.field.Serialize(in, v);
  platform::Archive out;
  b.field.Serialize(out, v);
  EXPECT_EQ(out.Bytes(), bytes);
}

// Only these three versions are checked as written.
INSTANTIATE_TEST_SUITE_P(WrittenVersions, FieldRoundTripTest,
                         ::testing::Values(20020161, 20020153, 20020127));

TEST(FieldBlockTest, ContoursAreNeverStoredAndTruncationThrows) {
  BoundField b(3, 3);
  b.SetPlane([](double x, double) { return x; });
  b.field.BuildContours();
  ASSERT_GT(b.field.GetContourList().GetCount(), 0);
  platform::Archive out;
  b.field.Serialize(out, 20020161);
  EXPECT_EQ(b.field.GetContourList().GetCount(), 0);  // emptied by storing

  auto bytes = out.Bytes();
  // Cutting off the last 10 bytes ends the block early, and loading must throw ArchiveError rather
  // than accept the short data.
  bytes.resize(bytes.size() - 10);
  BoundField c(3, 3);
  platform::Archive in(bytes);
  EXPECT_THROW(c.field.Serialize(in, 20020161), platform::ArchiveError);

  // A stored contour list is read back.
  platform::Archive lines = model_test::LoadArchive("contour_two_lines.bin");
  CContourList list;
  // A contour list serializes without a version argument.
  list.Serialize(lines);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(1)->GetMaxZ(), 20.0);
}

// --- Mesh values -------------------------------------------------------------------

TEST(CFieldTest, SetMeshValuesFailureLeavesAnEmptyMeshAndOldExtents) {
  BoundField b(2, 2);
  b.SetPlane([](double x, double y) { return x + y; });
  b.field.BuildContours();
  const double maxX = b.field.GetMaxX();
  // The 100000 makes the whole call fail: it returns 0 and empties the mesh.
  const double bad[] = {0, 1, 100000, 2};
  EXPECT_EQ(b.field.SetMeshValues(bad), 0);
  EXPECT_EQ(b.field.GetMesh().GetNx(), 0);
  // The failure keeps the extents and the contours built from the earlier plane.
  EXPECT_EQ(b.field.GetMaxX(), maxX);
  EXPECT_GT(b.field.GetContourList().GetCount(), 0);
  EXPECT_TRUE(b.field.GetMeshValues().empty());
  // With no mesh, mesh extents and node positions read as kNoValue and the height range as 0.
  EXPECT_EQ(b.field.GetMeshMinX(), kNoValue);
  EXPECT_EQ(b.field.GetHeightRange(), 0.0);
  EXPECT_EQ(b.field.GetNodePosition(0, 0).x, kNoValue);

  // FillMesh rebuilds a full 2 by 2 mesh from the bound area, drops the stale contours and returns
  // 1.
  EXPECT_EQ(b.field.FillMesh(3.5), 1);
  EXPECT_EQ(b.field.GetContourList().GetCount(), 0);
  const std::vector<double> v = b.field.GetMeshValues();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[3], 3.5);
  // Indices are checked: column 2 and row 2 both lie outside a 2 by 2 mesh.
  EXPECT_THROW(b.field.GetNodeValue(2, 0), std::out_of_range);
  EXPECT_THROW(b.field.SetNodeValue(0, 2, 1.0), std::out_of_range);
}

TEST(CFieldTest, UnboundFieldRefusesAreaOperations) {
  CField f;
  // Without a bound area, FillMesh throws, and height lookups return kNoValue instead.
  EXPECT_THROW(f.FillMesh(1.0), std::logic_error);
  EXPECT_EQ(f.GetHeightAt(Point2D(0, 0)), kNoValue);
}

TEST(CFieldTest, ExtentsAreTheUnionOfPointsMeshAndOutline) {
  // 3 by 3 nodes at pitch 10 from (100, 200), so the mesh spans x 100..120 and y 200..220.
  BoundField b(3, 3, 10, 10, 100, 200);
  // With no control points and no mesh values yet, UpdateExtents returns 0 and leaves the extents
  // at 0.
  EXPECT_EQ(b.field.UpdateExtents(), 0);
  EXPECT_EQ(b.field.GetMaxX(), 0.0);
  b.field.AddControlPoint(90, 250, 30);
  b.SetPlane([](double, double) { return 12.0; });
  // The control point widens the lower x to 90 and the upper y to 250; the mesh supplies the upper
  // x, 120.
  EXPECT_EQ(b.field.GetMinX(), 90.0);
  EXPECT_EQ(b.field.GetMaxX(), 120.0);
  EXPECT_EQ(b.field.GetMaxY(), 250.0);
  EXPECT_EQ(b.field.GetMinZ(), 0.0);  // the outline reaches down to 0
  EXPECT_EQ(b.field.GetMaxZ(), 30.0);
  EXPECT_EQ(b.field.GetZRange(), 30.0);
  // Column 1 is minX + 1*10 = 100 and row 2 is maxY - 2*10 = 230, so rows count down from the top.
  const Point2D p = b.field.GetNodePosition(1, 2);
  EXPECT_EQ(p.x, 90.0 + 10.0);  // from the stored extents
  EXPECT_EQ(p.y, 250.0 - 20.0);
}

// --- Heights and profiles --------------------------------------------------------

TEST(CFieldTest, HeightsInsideACell) {
  BoundField b(3, 3);
  std::vector<double> v(9, 0.0);
  v[1] = 10.0;  // node (1, 0): north-east corner of the first cell
  ASSERT_EQ(b.field.SetMeshValues(v.data()), 1);
  // First cell spans x 0..10, y 10..20 (row 0 is y = 20).
  EXPECT_DOUBLE_EQ(b.field.GetHeightAt(Point2D(5, 15)), 5.0);
  // The expected heights fit a cell split into two triangles along its south-west to north-east
  // diagonal. (5, 15) lies on the diagonal halfway to the 10 corner, giving 5. (6, 14) lies in the
  // south-east triangle, where the height is 10 times the northward fraction 0.4, giving 4.
  EXPECT_DOUBLE_EQ(b.field.GetHeightAt(Point2D(6, 14)), 4.0);
  EXPECT_EQ(b.field.GetHeightAt(Point2D(10, 20)), 10.0);
  // Points up to 5e-10 beyond an edge snap into the mesh, while 2e-9 beyond is refused; kNoValue
  // as a coordinate is refused too.
  EXPECT_EQ(b.field.GetHeightAt(Point2D(10 + 5e-10, 20 - 5e-10)), 10.0);
  EXPECT_NE(b.field.GetHeightAt(Point2D(-5e-10, 0)), kNoValue);
  EXPECT_EQ(b.field.GetHeightAt(Point2D(-2e-9, 0)), kNoValue);
  EXPECT_EQ(b.field.GetHeightAt(Point2D(0, 20 + 2e-9)), kNoValue);
  EXPECT_EQ(b.field.GetHeightAt(Point2D(kNoValue, 5)), kNoValue);
}

// A mesh whose pitch is no number, or whose cells are so small that a
// point's cell number passes the integers, gives no height.
TEST(CFieldTest, AMeshWithoutUsableCellsGivesNoHeight) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double dx, dy;
  };
  for (const Case& c : {Case{nan, nan}, Case{nan, 10.0}, Case{10.0, nan}, Case{1e-320, 1e-320},
                        Case{1e-20, 1e-20}}) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    BoundField b(3, 3, c.dx, c.dy);
    ASSERT_EQ(b.field.SetMeshValues(std::vector<double>(9, 1.0).data()), 1);
    // With pitch 1e-20 this point's cell number would be 5e-10 / 1e-20 = 5e10.
    EXPECT_EQ(b.field.GetHeightAt(Point2D(5e-10, 5e-10)), kNoValue);
  }
}

TEST(CFieldTest, APlaneGivesExactHeightsAndProfiles) {
  // 11 by 6 nodes at pitch 10 by 20 from (1000, 2000) cover x 1000..1100 and y 2000..2100, and the
  // tested edges are included. A plane is linear on every triangle, so interpolation is exact up
  // to rounding.
  BoundField b(11, 6, 10.0, 20.0, 1000.0, 2000.0);
  auto plane = [](double x, double y) { return 0.25 * (x - 1000.0) - 0.5 * (y - 2000.0) + 40.0; };
  b.SetPlane(plane);
  for (double x : {1000.0, 1003.7, 1055.5, 1099.99, 1100.0})
    for (double y : {2000.0, 2013.0, 2071.25, 2100.0})
      EXPECT_NEAR(b.field.GetHeightAt(Point2D(x, y)), plane(x, y), 1e-9) << x << ", " << y;

  // A section from inside to beyond the mesh: the end point is dropped.
  Point2DArray profile;
  profile.Add(9, 9);  // emptied first
  // The line leaves the mesh at x = 1100, a fraction 95/200 = 0.475 along, so the last profile
  // point lies 0.475 * hypot(200, 100) = hypot(95, 47.5) from the start.
  b.field.GetSectionProfile(Line2D(1005.0, 2005.0, 1205.0, 2105.0), profile);
  ASSERT_GE(profile.GetCount(), 10);
  const double len = std::hypot(200.0, 100.0);
  double last = -1.0;
  for (const Point2D& p : profile) {
    EXPECT_GT(p.x, last);
    last = p.x;
    // Profile x is the distance along the line and y is the height there, so t maps a point back
    // to map coordinates.
    const double t = p.x / len;
    EXPECT_NEAR(p.y, plane(1005.0 + 200.0 * t, 2005.0 + 100.0 * t), 1e-3) << p.x;
  }
  EXPECT_EQ(profile[0].x, 0.0);
  EXPECT_NEAR(profile[profile.GetCount() - 1].x, std::hypot(95.0, 47.5), 1e-3);

  // A line wholly outside the mesh and a zero-length line both give an empty profile.
  b.field.GetSectionProfile(Line2D(0, 0, 50, 50), profile);
  EXPECT_EQ(profile.GetCount(), 0);
  b.field.GetSectionProfile(Line2D(1005.0, 2005.0, 1005.0, 2005.0), profile);
  EXPECT_EQ(profile.GetCount(), 0);
}

TEST(CFieldTest, MaxToMinDirection) {
  BoundField b(4, 3);
  b.SetPlane([](double x, double) { return 100.0 - x; });
  // The result is the atan2 of the step from the highest node to the lowest. Here that step points
  // east, angle 0; for the plane rising northward below, it points south, -pi/2.
  EXPECT_DOUBLE_EQ(b.field.GetMaxToMinDirection(nullptr), 0.0);

  BoundField north(3, 4);
  north.SetPlane([](double, double y) { return y; });
  EXPECT_DOUBLE_EQ(north.field.GetMaxToMinDirection(nullptr), -kPi / 2);

  // Only nodes below the reference count: the western two columns, highest
  // at (10, 20), lowest at (0, 0).
  BoundField ref(4, 3);
  ref.SetPlane([](double x, double) { return x < 15 ? 1000.0 : -1000.0; });
  b.SetPlane([](double x, double y) { return x + y; });
  EXPECT_NEAR(b.field.GetMaxToMinDirection(&ref.field), std::atan2(-20.0, -10.0), 1e-12);
  // Without a reference every node counts, with the highest at (30, 20) and the lowest at (0, 0).
  EXPECT_NEAR(b.field.GetMaxToMinDirection(nullptr), std::atan2(-20.0, -30.0), 1e-12);

  b.field.FillMesh(kNoValue);
  EXPECT_EQ(b.field.GetMeshValues().size(), 0u);  // out of range: empty mesh
  std::vector<double> none(12, 0.0);
  b.field.SetMeshValues(none.data());
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) b.field.GetMesh().GetNode(c, r).value = kNoValue;
  // When no node has a value there is no highest node, so the result is kNoValue.
  EXPECT_EQ(b.field.GetMaxToMinDirection(nullptr), kNoValue);
}

// --- Control points, gridding, resampling --------------------------------------------

TEST(CFieldTest, ControlPointReplacementKeepsTheOldSetOnFailure) {
  BoundField b(5, 5);
  const double first[] = {1, 2, 3};
  // Control points go in as x, y, z triples with their count; 1 means accepted.
  ASSERT_EQ(b.field.SetControlPoints(first, 1), 1);
  b.field.GetControlPoints().reservedValue = 4.5;
  const double bad[] = {1, 2, 3, 1e8, 0, 0};
  // One out-of-range coordinate refuses the whole set, and the earlier single point stays.
  EXPECT_EQ(b.field.SetControlPoints(bad, 2), 0);
  EXPECT_EQ(b.field.GetControlPointCount(), 1);
  const double second[] = {5, 6, 7, 8, 9, 10};
  ASSERT_EQ(b.field.SetControlPoints(second, 2), 1);
  // reservedValue survives a successful replacement.
  EXPECT_EQ(b.field.GetControlPoints().reservedValue, 4.5);
  EXPECT_EQ(b.field.GetControlPointArray(), (std::vector<double>{5, 6, 7, 8, 9, 10}));
  b.field.SetControlPoint(1, 50, 60, 70);
  EXPECT_EQ(b.field.GetControlPoint(1).z, 70);
  // Editing a point updates the extents at once.
  EXPECT_EQ(b.field.GetMaxX(), 50);
  EXPECT_THROW(b.field.GetControlPoint(2), std::out_of_range);
  b.field.Clear();
  EXPECT_EQ(b.field.GetControlPointCount(), 0);
  EXPECT_TRUE(b.field.GetControlPointArray().empty());
}

TEST(CFieldTest, MeshFromControlPointsOfAConstantField) {
  BoundField b(6, 5, 10, 10);
  // With no control points, gridding returns 1; success returns 0, the opposite of SetMeshValues.
  EXPECT_EQ(b.field.MakeMeshFromControlPoints(6, 5), 1);
  std::vector<double> xyz;
  for (int k = 0; k < 12; ++k) {
    xyz.push_back(3.0 + 4.0 * k);
    xyz.push_back(7.0 + 2.5 * k);
    xyz.push_back(42.0);
  }
  // Twelve points, all at 42, must grid to 42 at every one of the 30 nodes, and the mesh's own z
  // minimum agrees.
  ASSERT_EQ(b.field.SetControlPoints(xyz.data(), 12), 1);
  EXPECT_EQ(b.field.MakeMeshFromControlPoints(6, 5), 0);
  ASSERT_EQ(b.field.GetMesh().GetNodeCount(), 30);
  for (double v : b.field.GetMeshValues()) EXPECT_EQ(v, 42.0);
  EXPECT_EQ(b.field.GetMesh().GetZMin(), 42.0);
}

TEST(CFieldTest, ResampleFromGrid) {
  BoundField b(3, 2);
  ff::data::Array2<float> grid(3, 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) grid(c, r) = static_cast<float>(10 * r + c);
  const CDataCalcArea area = b.property.calcArea;
  // Method 0 with no offset copies the grid, so node (2, 1) gets 10*1 + 2 = 12, and normals and
  // extents are rebuilt afterwards.
  ASSERT_TRUE(b.field.ResampleFromGrid(grid, 0, Point2D(0, 0), area, 0, 0));
  EXPECT_EQ(b.field.GetNodeValue(2, 1), 12.0);
  EXPECT_NE(b.field.GetMesh().GetNode(1, 1).normal, nullptr);
  EXPECT_EQ(b.field.GetMaxZ(), 12.0);

  // Method 2: zeros with the old mesh shifted one column east.
  ASSERT_TRUE(b.field.ResampleFromGrid(grid, 2, Point2D(0, 0), area, -1, 0));
  // The offset -1 in x moves the old 10 at (0, 1) to (1, 1) and the old 11 to (2, 1); column 0
  // becomes zero.
  EXPECT_EQ(b.field.GetNodeValue(0, 0), 0.0);
  EXPECT_EQ(b.field.GetNodeValue(1, 1), 10.0);
  EXPECT_EQ(b.field.GetNodeValue(2, 1), 11.0);

  // A grid smaller than the area is refused.
  const ff::data::Array2<float> small(2, 2);
  EXPECT_FALSE(b.field.ResampleFromGrid(small, 0, Point2D(0, 0), area, 0, 0));
  // A refused grid leaves the mesh empty; method 3 is refused as well.
  EXPECT_EQ(b.field.GetMesh().GetNodeCount(), 0);
  EXPECT_FALSE(b.field.ResampleFromGrid(grid, 3, Point2D(0, 0), area, 0, 0));
}

// --- Settings -----------------------------------------------------------------------

TEST(CFieldTest, DefaultsRampsIntervalsAndDisplayModes) {
  CField f;
  EXPECT_EQ(f.color.red, 1.0f);
  EXPECT_EQ(f.rotationX, 45.0);
  EXPECT_EQ(f.surfaceMode, 1);
  EXPECT_EQ(f.projectionMode, 2);
  EXPECT_EQ(f.GetSlopePalette().GetCount(), 5);
  // The last slope stop is pi/2 rounded to nine decimals.
  EXPECT_EQ(f.GetSlopePalette().GetAt(4)->value, 1.570796327);

  // Ramp 1 has nine stops with the sixth at 0.55; ramp 7 starts with red 0.4.
  f.SetDefaultHeightPalette(1);
  ASSERT_EQ(f.GetHeightPalette().GetCount(), 9);
  EXPECT_EQ(f.GetHeightPalette().GetAt(5)->value, 0.55);
  EXPECT_EQ(f.GetHeightPalette().GetAt(8)->blue, 0.3f);
  f.SetDefaultHeightPalette(7);
  EXPECT_EQ(f.GetHeightPalette().GetAt(0)->red, 0.4f);

  Point4D stops[9];
  // Set takes red, green and blue, then the value: stop 1 gets value 1/8 + 0.1 = 0.225, and stop 3
  // gets red 0.3.
  for (int i = 0; i < 9; ++i) stops[i].Set(0.1 * i, 0.5, 1.0, i / 8.0 + 0.1);
  f.SetHeightPalette(stops);
  EXPECT_EQ(f.GetHeightPalette().GetAt(1)->value, static_cast<double>(static_cast<float>(0.225)));
  EXPECT_EQ(f.GetHeightPalette().GetAt(3)->red, static_cast<float>(0.1 * 3));

  // A zero or negative interval leaves the interval at 10.
  for (double bad : {0.0, -5.0}) {
    f.SetContourInterval(bad);
    EXPECT_EQ(f.GetContourList().GetInterval(), 10.0);
  }
  f.SetContourInterval(2.5);
  EXPECT_EQ(f.GetContourList().GetInterval(), 2.5);

  f.controlPointDisplay = 1;
  f.meshLineMode = 4;
  f.surfaceMode = 2;
  f.contourDisplay = 1;
  f.SaveDrawMode();
  EXPECT_EQ(f.meshLineMode, 3);
  EXPECT_EQ(f.surfaceMode, 0);
  EXPECT_EQ(f.controlPointDisplay, 0);
  f.RestoreDrawMode();
  EXPECT_EQ(f.meshLineMode, 4);
  EXPECT_EQ(f.surfaceMode, 2);
  EXPECT_EQ(f.contourDisplay, 1);
}

TEST(CFieldTest, EnsureContoursBuildsOnlyOnce) {
  BoundField b(3, 3);
  // EnsureContours returns 1 when it builds nothing, on an empty mesh or when contours already
  // exist, and returns 0 after building them.
  EXPECT_EQ(b.field.EnsureContours(), 1);  // empty mesh
  b.SetPlane([](double x, double) { return x; });
  EXPECT_EQ(b.field.EnsureContours(), 0);
  const std::int32_t n = b.field.GetContourList().GetCount();
  EXPECT_GT(n, 0);
  EXPECT_EQ(b.field.EnsureContours(), 1);
  EXPECT_EQ(b.field.GetContourList().GetCount(), n);
}

}  // namespace
