/*
 * Tests COrbeckProperty mostly by round trips through platform::Archive. StoreBlock writes a
 * property under a chosen version, and LoadBlock reads the bytes back into another property and
 * requires that every byte is consumed. Some tests patch stored bytes, such as the mesh-value
 * sizes or the calculation area's nx, to check that bad sizes are refused, a smaller stored mesh
 * is cut to fit, and per-node arrays are built only when the block holds the area's mesh. Other
 * tests cover Reset, Copy, AllocateMeshParam, RemapMeshValues and the plane-range flags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "conditions/orbeck_property.h"
#include "platform/archive.h"

namespace {

// Serialize gates its fields by the property's own version member, so the version has to be set
// before writing. A default-constructed archive is the writing side here.
std::vector<std::uint8_t> StoreBlock(COrbeckProperty& p, std::int32_t v) {
  p.version = v;
  platform::Archive ar;
  p.Serialize(ar);
  return ar.Bytes();
}

// The version must be the one the bytes were stored under, because the gates decide which fields
// are read. The final check catches a reader that stops before everything the writer wrote.
void LoadBlock(COrbeckProperty& p, const std::vector<std::uint8_t>& bytes, std::int32_t v) {
  p.version = v;
  platform::Archive ar(bytes);
  p.Serialize(ar);
  EXPECT_EQ(ar.Remaining(), 0u);
}

// A fresh property has a 51 x 51 area, so each of the three mesh-value arrays holds 2601 unset
// values. It also has one empty polygon area and one reserved area.
void ExpectFreshState(const COrbeckProperty& p) {
  EXPECT_EQ(p.version, 20020161);
  EXPECT_EQ(p.calcArea.nx, 51);
  for (const auto& values : p.meshValues) {
    ASSERT_EQ(values.size(), 2601u);
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double v) { return v == 1e300; }));
  }
  ASSERT_EQ(p.polyAreas.GetCount(), 1);
  EXPECT_EQ(p.polyAreas.GetAt(0).outline.GetCount(), 0);
  ASSERT_EQ(p.reservedAreas.GetCount(), 1);
  EXPECT_EQ(p.planeRangePolygon.GetCount(), 0);
  EXPECT_EQ(p.planeRangeFlags.GetCount(), 0);
  EXPECT_EQ(p.fsrateList.GetCount(), 0);
}

// Reset has to undo every kind of change made below: version, area size, array sizes, polygon
// areas, mesh-parameter arrays (meshParam.nx back to 0) and conditions.
TEST(OrbeckProperty, NewAndResetObjects) {
  COrbeckProperty p;
  ExpectFreshState(p);
  p.version = 20020127;
  p.calcArea.nx = 3;
  p.ResetMeshValues(true);
  p.polyAreas.AddNew();
  p.meshParam.Allocate(3, 3);
  p.calcCondition.kx = 1;
  p.Reset();
  ExpectFreshState(p);
  EXPECT_EQ(p.meshParam.nx, 0);
  EXPECT_EQ(p.calcCondition.kx, 0.0);
}

TEST(OrbeckProperty, StoreAndLoadGiveBackTheMembers) {
  COrbeckProperty p;
  p.calcArea.nx = 3;
  p.calcArea.ny = 2;
  p.calcArea.UpdateMaximum();
  p.ResetMeshValues(true);
  // In a 3 x 2 area, index 4 is row 1, column 1 (1 * 3 + 1).
  p.meshValues[1][4] = 42.0;
  // meshParam does not match the new 3 x 2 area, so it is sized to 6 nodes here.
  p.AllocateMeshParam();
  p.meshParam.manningRoughness[5] = 0.03;
  p.viewPoints[2].name = "南";
  p.ruHistory.samples.Add(0, 0.3);
  p.reservedAreas.GetAt(0).outline.Add(1, 1);
  p.fsrateList.Add(std::make_unique<CHistoryFsrate>());
  p.polyAreas.GetAt(0).name = "範囲";
  p.polyAreas.GetAt(0).outline.Add(5, 5);

  const auto bytes = StoreBlock(p, 20020161);
  COrbeckProperty q;
  LoadBlock(q, bytes, 20020161);
  EXPECT_EQ(q.meshValues[1][4], 42.0);
  EXPECT_EQ(q.meshValues[0][4], 1e300);
  EXPECT_EQ(q.meshParam.manningRoughness[5], 0.03);
  EXPECT_EQ(q.viewPoints[2].name, "南");
  EXPECT_EQ(q.ruHistory.samples.GetCount(), 1);
  EXPECT_EQ(q.polyAreas.GetAt(0).name, "範囲");
  // Reserved areas always travel as one empty area.
  ASSERT_EQ(q.reservedAreas.GetCount(), 1);
  EXPECT_EQ(q.reservedAreas.GetAt(0).outline.GetCount(), 0);
  // Serialize never writes fsrateList, so the loaded property keeps its empty list.
  EXPECT_EQ(q.fsrateList.GetCount(), 0);
}

// SerializeMeshValues writes the area's node count for every array and fills past an array's size
// with the unset value. An absent array therefore reads back as a full array of 1e300.
TEST(OrbeckProperty, AbsentMeshValueArrayIsWrittenAsUnsetValues) {
  COrbeckProperty p;
  p.calcArea.nx = 2;
  p.calcArea.ny = 2;
  p.ResetMeshValues(true);
  p.meshValues[0] = {1, 2, 3, 4};
  p.meshValues[1].clear();  // absent
  const auto bytes = StoreBlock(p, 20020161);
  COrbeckProperty q;
  LoadBlock(q, bytes, 20020161);
  EXPECT_EQ(q.meshValues[0][3], 4.0);
  EXPECT_EQ(q.meshValues[1][0], 1e300);
  EXPECT_EQ(q.meshValues[2][3], 1e300);
}

TEST(OrbeckProperty, BadMeshValueSizesAreRefusedOrCut) {
  COrbeckProperty p;
  p.calcArea.nx = 2;
  p.calcArea.ny = 2;
  p.ResetMeshValues(true);
  auto bytes = StoreBlock(p, 20020105);
  // A 20020105 block ends with the mesh values: nx, ny and 3 x 4 values.
  const std::size_t at = bytes.size() - (8 + 3 * 4 * 8);
  std::int32_t nx, ny;
  std::memcpy(&nx, &bytes[at], 4);
  std::memcpy(&ny, &bytes[at + 4], 4);
  ASSERT_EQ(nx, 2);
  ASSERT_EQ(ny, 2);

  auto patched = [&](std::int32_t n1, std::int32_t n2) {
    auto b = bytes;
    std::memcpy(&b[at], &n1, 4);
    std::memcpy(&b[at + 4], &n2, 4);
    return b;
  };
  // -2 x -2 fails the negative-size check. 100000 x 100000 claims 1e10 nodes, far beyond
  // Remaining()/24 (three doubles per node). 3 x 2 needs 6 * 24 = 144 bytes, but only 96 remain.
  for (auto [n1, n2] : {std::pair{-2, -2}, std::pair{100000, 100000}, std::pair{3, 2}}) {
    COrbeckProperty q;
    q.version = 20020105;
    platform::Archive ar(patched(n1, n2));
    EXPECT_THROW(q.Serialize(ar), platform::ArchiveError) << n1 << " x " << n2;
  }
  // A smaller stored mesh keeps the nodes both meshes have.
  auto smaller = patched(1, 2);
  smaller.resize(smaller.size() - 3 * 2 * 8);
  for (int s = 0; s < 3; ++s)
    for (int k = 0; k < 2; ++k) {
      const double v = 10.0 * s + k;
      std::memcpy(&smaller[at + 8 + (s * 2 + k) * 8], &v, 8);
    }
  COrbeckProperty q;
  LoadBlock(q, smaller, 20020105);
  EXPECT_EQ(q.meshValues[2][0], 20.0);
  EXPECT_EQ(q.meshValues[2][2], 21.0);
  EXPECT_EQ(q.meshValues[2][1], 1e300);
}

// Copy first resets to arrays of the area's node count, all unset, then copies what the source
// has. Source array 2 is absent, so the copy gets 2 unset values for it. Changing the copy's
// cut-and-fill depths must leave the source untouched.
TEST(OrbeckProperty, CopyIsDeepAndFillsMissingArrays) {
  COrbeckProperty p;
  p.calcArea.nx = 2;
  p.calcArea.ny = 1;
  p.ResetMeshValues(true);
  p.meshValues[0] = {7, 8};
  p.meshValues[2].clear();
  p.cutAndFill.Allocate(2, 1);
  p.quakeWaves.cases[0].name = "x";
  COrbeckProperty q;
  q.Copy(p);
  EXPECT_EQ(q.meshValues[0][1], 8.0);
  EXPECT_EQ(q.meshValues[2].size(), 2u);
  EXPECT_EQ(q.meshValues[2][0], 1e300);
  q.cutAndFill.depths[0] = 3;
  EXPECT_EQ(p.cutAndFill.depths[0], 0.0);
  EXPECT_EQ(q.quakeWaves.cases[0].name, "x");
}

TEST(OrbeckProperty, AllocateMeshParamKeepsAMatchingRecord) {
  COrbeckProperty p;
  // meshParam starts with no size, so the first call allocates 51 x 51. The second call finds the
  // sizes already matching and keeps the value 19.
  p.AllocateMeshParam();
  p.meshParam.unitWeight[10] = 19;
  p.AllocateMeshParam();
  EXPECT_EQ(p.meshParam.unitWeight[10], 19.0);
  p.calcArea.nx = 50;
  // A new nx no longer matches, so the arrays are allocated again at 50 x 51 and the old value is
  // gone.
  p.AllocateMeshParam();
  EXPECT_EQ(p.meshParam.unitWeight.size(), 50u * 51u);
  EXPECT_EQ(p.meshParam.unitWeight[10], 0.0);
}

TEST(OrbeckProperty, RemapMeshValuesByPosition) {
  COrbeckProperty p;
  // The default area is 51 x 51, so value k marks node k, which the remap can then be traced by.
  for (std::size_t k = 0; k < 2601; ++k) p.meshValues[0][k] = double(k);
  const CDataCalcArea oldArea = p.calcArea;
  CDataCalcArea newArea;
  newArea.xmax = 250;
  newArea.ymax = 250;
  newArea.nx = 26;
  newArea.ny = 26;
  p.RemapMeshValues(oldArea, newArea);
  ASSERT_EQ(p.meshValues[0].size(), 26u * 26u);
  // New node (i, j) lies at (10 i, 250 - 10 j): old node (i, j + 25).
  for (int j = 0; j < 26; ++j)
    for (int i = 0; i < 26; ++i)
      ASSERT_EQ(p.meshValues[0][j * 26 + i], double((j + 25) * 51 + i)) << i << "," << j;
  // Array 1 was all unset, and its mapped nodes carry 1e300 across.
  EXPECT_EQ(p.meshValues[1][0], 1e300);

  CDataCalcArea far = newArea;
  far.xmin = 1000;
  far.xmax = 1250;
  // No old node lies in the far area's x range, so every slot keeps the 0.0 that the remapped
  // array starts with.
  p.RemapMeshValues(newArea, far);
  for (const auto& values : p.meshValues)
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; }));
}

// Laying a case out again on its own area keeps what it holds: held values
// as they are, and no arrays (nor per-node parameters) for an area whose
// mesh the case does not hold.
TEST(OrbeckProperty, RemapOnTheSameAreaKeepsWhatTheCaseHolds) {
  COrbeckProperty held;
  held.meshValues[2][17] = 5.5;
  held.RemapMeshValues(held.calcArea, held.calcArea);
  EXPECT_EQ(held.meshValues[2][17], 5.5);
  EXPECT_EQ(held.meshValues[1][17], 1e300);

  COrbeckProperty claimed;
  // 1024 x 1024 = 1048576 nodes, which is above the 65536 that small areas get for free. The
  // arrays are dropped, and the remap on the same area leaves empty arrays empty.
  // AllocateMeshParam sees no held values and HoldsAreaNodes(0) is false, so it allocates nothing.
  claimed.calcArea.nx = 1024;
  claimed.calcArea.ny = 1024;
  claimed.calcArea.UpdateMaximum();
  claimed.ResetMeshValues(false);
  claimed.RemapMeshValues(claimed.calcArea, claimed.calcArea);
  EXPECT_FALSE(claimed.HoldsMeshValues());
  claimed.AllocateMeshParam();
  EXPECT_FALSE(claimed.meshParam.HasArrays());
}

TEST(OrbeckProperty, PlaneAreaFlagsInRowOrder) {
  COrbeckProperty p;
  p.calcArea.nx = 3;
  p.calcArea.ny = 2;
  p.calcArea.UpdateMaximum();  // 0..20 x 0..10
  // Without a polygon, no flags are built.
  p.UpdatePlaneAreaFlags();
  EXPECT_EQ(p.planeRangeFlags.GetCount(), 0);
  // A square over the west half (x <= 10) is closed by its vertices.
  p.planeRangePolygon.Add(-1, -1);
  p.planeRangePolygon.Add(11, -1);
  p.planeRangePolygon.Add(11, 11);
  p.planeRangePolygon.Add(-1, 11);
  p.UpdatePlaneAreaFlags();
  ASSERT_EQ(p.planeRangeFlags.GetCount(), 6);
  // The codes are j * 100000 + i in row order. The nodes at x = 0 and 10 lie inside the polygon,
  // and x = 20 lies outside.
  const double codes[] = {0, 1, 2, 100000, 100001, 100002};
  const double inside[] = {1, 1, 0, 1, 1, 0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(p.planeRangeFlags[k].x, codes[k]);
    EXPECT_EQ(p.planeRangeFlags[k].y, inside[k]);
  }
}

// A load builds the per-node arrays (mesh values, plane-range flags) only
// for an area whose mesh the block holds, so that a block of a few bytes
// cannot claim millions of nodes of work; small areas get them regardless.
TEST(OrbeckProperty, NodeArraysOnlyForAnAreaWhoseMeshTheBlockHolds) {
  COrbeckProperty p;
  p.calcArea.xmin = 12345.5;  // found again in the bytes below
  // 300 x 300 = 90000 nodes, above the 65536 free limit, so the arrays exist after a load only
  // because the block holds the whole mesh.
  p.calcArea.nx = 300;
  p.calcArea.ny = 300;
  p.calcArea.UpdateMaximum();
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1e6, 0.0}, {1e6, 1e6}, {0.0, 1e6}})
    p.planeRangePolygon.Add(x, y);
  p.ResetMeshValues(true);
  p.meshValues[1][7] = 4.5;
  COrbeckProperty whole;
  LoadBlock(whole, StoreBlock(p, 20020161), 20020161);
  for (const auto& values : whole.meshValues) EXPECT_EQ(values.size(), 90000u);
  EXPECT_EQ(whole.meshValues[1][7], 4.5);
  ASSERT_EQ(whole.planeRangeFlags.GetCount(), 90000);
  EXPECT_EQ(whole.planeRangeFlags[90000 - 1].x, 299 * 100000.0 + 299);

  // The same block with an empty mesh-value block: the area is kept as
  // stored, its node arrays are not built.
  p.calcArea.nx = 0;
  auto bytes = StoreBlock(p, 20020161);
  const std::uint8_t* xmin = reinterpret_cast<const std::uint8_t*>(&p.calcArea.xmin);
  const auto at = std::search(bytes.begin(), bytes.end(), xmin, xmin + 8) - bytes.begin();
  ASSERT_LT(static_cast<std::size_t>(at), bytes.size());
  for (const std::int32_t nx : {300, 3}) {
    SCOPED_TRACE(nx);
    std::memcpy(bytes.data() + at + 32, &nx, 4);
    COrbeckProperty q;
    LoadBlock(q, bytes, 20020161);
    EXPECT_EQ(q.calcArea.nx, nx);
    EXPECT_EQ(q.calcArea.ny, 300);
    // For nx 300, HoldsAreaNodes(0) compares 90000 nodes with 65536 and fails, so nothing is
    // built. For nx 3, 900 nodes is under the limit, so there are 900 unset values per array and
    // 900 flags.
    const std::size_t expected = nx == 3 ? 900 : 0;  // a small area costs nothing
    for (const auto& values : q.meshValues) EXPECT_EQ(values.size(), expected);
    EXPECT_EQ(q.planeRangeFlags.GetCount(), static_cast<std::int32_t>(expected));
    EXPECT_EQ(q.planeRangePolygon.GetCount(), 4);
  }
}

TEST(OrbeckProperty, OldBlocksEndAtTheirGates) {
  COrbeckProperty p;
  p.ellipses[1].axisA = 9;
  p.cutAndFill.Allocate(1, 1);
  // Version 20020120 stops after ellipses[0]. Version 20020121 adds cut and fill. Neither writes
  // ellipses[1], which needs 20020127.
  const auto v120 = StoreBlock(p, 20020120);
  const auto v121 = StoreBlock(p, 20020121);
  // 20020121 adds the 16-byte cut-and-fill header and one mesh; no second
  // ellipse system in either.
  EXPECT_EQ(v121.size(), v120.size() + 16 + 4 + 8);
  COrbeckProperty q;
  LoadBlock(q, v121, 20020121);
  // The second ellipse system was never read, so it keeps its default.
  EXPECT_EQ(q.ellipses[1].axisA, kNoValue);
  EXPECT_EQ(q.cutAndFill.nx, 1);
}

}  // namespace
