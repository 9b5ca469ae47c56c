/*
 * Checks the base draw object, CVector, CLineObj and CUnderground: width clamping, extents of
 * empty and filled objects, cross products, and loading fixture files that must write back byte
 * for byte.
 */
#include "model/draw_obj.h"

#include <gtest/gtest.h>

#include "model/block_outline.h"
#include "model/coordinate.h"
#include "model/grid_points.h"
#include "model/line_obj.h"
#include "model/test_fixtures.h"
#include "platform/archive.h"

namespace {

TEST(CDrawObjTest, LineWidthIsKeptWithinZeroToNine) {
  // Each pair is an input and the expected width. 9 itself is kept because the upper bound is
  // inclusive.
  const std::pair<float, float> cases[] = {{-0.5f, 0.0f}, {12.0f, 9.0f}, {9.0f, 9.0f}, {2.5f, 2.5f}};
  CDrawObj o;
  for (auto [in, want] : cases) {
    o.SetLineWidth(in);
    EXPECT_EQ(o.GetLineWidth(), want) << in;
  }
}

// A default object has its origin at 0, so every min and max coincides and every size is 0.
TEST(CDrawObjTest, ExtentsFollowTheOriginAndSizesCallVirtually) {
  CDrawObj o;
  EXPECT_EQ(o.GetMinX(), 0.0);
  EXPECT_EQ(o.GetSizeZ(), 0.0);
  // A subclass overriding only the extents gets its sizes right.
  CUnderground u;
  platform::Archive in = model_test::LoadArchive("underground.bin");
  u.Serialize(in);
  EXPECT_EQ(u.GetSizeX(), 3.0);
  EXPECT_EQ(u.GetSizeY(), 3.0);
  EXPECT_EQ(u.GetSizeZ(), 3.0);  // max z 0 (not stored) - min z -3
}

// The fixture stores a width of 12.5, outside the range SetLineWidth allows. Serialize must read
// it unchanged and write it back so the bytes match.
TEST(CDrawObjTest, BlockLoadsBitForBitIncludingAWidthOutOfRange) {
  const auto bytes = model_test::Fixture("draw_obj.bin");
  platform::Archive in(bytes);
  CDrawObj o;
  o.Serialize(in);
  // Nothing left over shows that the read consumed exactly the fixture's length.
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(o.origin.y, 2.0);
  EXPECT_EQ(o.color.alpha, 0.125f);
  EXPECT_EQ(o.GetLineWidth(), 12.5f);
  platform::Archive out;
  o.Serialize(out);
  EXPECT_EQ(out.Bytes(), bytes);
}

TEST(CVectorTest, CrossProductOfThreePoints) {
  struct Case {
    CCoordinate p1, p2, p3;
    int normalise;
    double x, y, z;
  };
  // Traced: (1,0,0) x (0,1,0) = (0,0,1). Swapping p2 and p3 flips the sign. Edges of length 2, not
  // normalised, give z = 2*2 = 4. Collinear points give the zero vector either way. Edges (1,0,0)
  // and (0,0,1) give (0,-1,0).
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, 0, 1},
      {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1, 0, 0, -1},
      {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, 0, 0, 0, 4},
      {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 1, 0, 0, 0},
      {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0, 0, 0, 0},
      {{1, 1, 1}, {2, 1, 1}, {1, 1, 2}, 1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    const CVector v(c.p1, c.p2, c.p3, c.normalise);
    EXPECT_DOUBLE_EQ(v.x, c.x);
    EXPECT_DOUBLE_EQ(v.y, c.y);
    EXPECT_DOUBLE_EQ(v.z, c.z);
  }
}

// An empty line reports min 1e20 and max -1e20, so its size is -2e20 rather than 0. GetAt past the
// end returns null on an empty line but throws on a filled one.
TEST(CLineObjTest, ExtentsOfEmptyAndFilledLines) {
  CLineObj empty;
  EXPECT_EQ(empty.GetMinX(), 1e20);
  EXPECT_EQ(empty.GetMaxY(), -1e20);
  EXPECT_EQ(empty.GetSizeZ(), -2e20);
  EXPECT_EQ(empty.GetAt(0), nullptr);
  platform::Archive out;
  empty.Serialize(out);
  // 48 bytes: the 44-byte base block plus 4 more bytes, with no point data.
  EXPECT_EQ(out.Bytes().size(), 48u);

  CLineObj line;
  line.AddPoint(1, 2, 3);
  line.AddPoint(4, 0, 5);
  // The points (1,2,3) and (4,0,5) span x 1 to 4, y 0 to 2 and z 3 to 5, giving sizes 3, 2 and 2.
  EXPECT_EQ(line.GetMinX(), 1);
  EXPECT_EQ(line.GetMinY(), 0);
  EXPECT_EQ(line.GetMinZ(), 3);
  EXPECT_EQ(line.GetMaxX(), 4);
  EXPECT_EQ(line.GetSizeX(), 3);
  EXPECT_EQ(line.GetSizeY(), 2);
  EXPECT_EQ(line.GetSizeZ(), 2);
  EXPECT_THROW(line.GetAt(2), std::out_of_range);
  line.RemoveAll();
  EXPECT_EQ(line.GetCount(), 0);
  EXPECT_EQ(line.GetAt(0), nullptr);
}

TEST(CLineObjTest, BlockRoundTrip) {
  const auto bytes = model_test::Fixture("line_obj.bin");
  platform::Archive in(bytes);
  CLineObj line;
  // Loading replaces this point instead of appending to it, so the count afterwards is 2.
  line.AddPoint(9, 9, 9);  // replaced
  line.Serialize(in);
  ASSERT_EQ(line.GetCount(), 2);
  EXPECT_EQ(line.GetAt(1)->z, 5.0);
  platform::Archive out;
  line.Serialize(out);
  EXPECT_EQ(out.Bytes(), bytes);
  // The 44-byte base block, 4 bytes, then two points of 24 bytes each.
  EXPECT_EQ(bytes.size(), 44u + 4u + 48u);
}

TEST(CUndergroundTest, BlockRoundTripAndExtentsFromTheMesh) {
  const auto bytes = model_test::Fixture("underground.bin");
  platform::Archive in(bytes);
  CUnderground u;
  EXPECT_EQ(u.GetMaxZ(), 0.0);
  u.Serialize(in);
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(u.GetMinZ(), -3.0);
  EXPECT_EQ(u.GetMaxY(), 5.0);
  EXPECT_EQ(u.GetCornerHeight(CUnderground::kSouthEast), 40.0);
  platform::Archive out;
  u.Serialize(out);
  EXPECT_EQ(out.Bytes(), bytes);

  // Each mesh is the plane lowest + x over 3 by 3 nodes, with max x 20, so z runs from lowest to
  // lowest + 20. Min z is capped at 0 when the surface lies wholly above it: 35 gives min 0, while
  // -5 gives -5.
  for (double lowest : {35.0, -5.0}) {
    model_test::BoundField f(3, 3);
    f.SetPlane([&](double x, double) { return lowest + x; });
    u.SetExtent(f.field.GetMesh());
    EXPECT_EQ(u.GetMinZ(), lowest > 0 ? 0.0 : lowest);
    EXPECT_EQ(u.GetMaxZ(), lowest + 20.0);
    EXPECT_EQ(u.GetMaxX(), 20.0);
  }
  // An empty mesh brings the extents back to 0.
  u.SetExtent(CGridPoints());
  EXPECT_EQ(u.GetMinX(), 0.0);
  EXPECT_EQ(u.GetMaxZ(), 0.0);
}

}  // namespace
