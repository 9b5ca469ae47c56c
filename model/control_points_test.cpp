/*
 * Checks the rounding and coordinate limits of CRndPoints::SetFromXyz and the extent rules. It
 * also checks the stored block: a fixture round trip, an empty set and a count that overruns the
 * data.
 */
#include "model/control_points.h"

#include <gtest/gtest.h>

#include "model/test_fixtures.h"
#include "platform/archive.h"

namespace {

TEST(CRndPointsTest, SetFromXyzRoundsToThreeDecimals) {
  model_test::BoundField f(3, 3);
  CRndPoints p;
  const double xyz[] = {1.23456, 2.5, -3.0004, 1.0005, -0.0005, 2.0025};
  ASSERT_EQ(p.SetFromXyz(xyz, 2, f.field), 1);
  EXPECT_EQ(p.GetAt(0).x, 1.235);
  EXPECT_EQ(p.GetAt(0).y, 2.5);
  EXPECT_EQ(p.GetAt(0).z, -3.0);
  // "%.3f" rounds the binary value: 1.0005 and 2.0025 lie just below.
  EXPECT_EQ(p.GetAt(1).x, 1.0);
  EXPECT_EQ(p.GetAt(1).z, 2.002);
}

TEST(CRndPointsTest, CoordinateLimits) {
  model_test::BoundField f(3, 3);
  struct Case {
    double x, y, z;
    int result;
  };
  // The limits are inclusive: 9999999.999 and -99999.999 pass, and the next whole values fail.
  const Case cases[] = {{9999999.999, 0, -99999.999, 1},
                        {10000000, 0, 0, 0},
                        {0, -10000000, 0, 0},
                        {0, 0, 100000, 0}};
  for (const Case& c : cases) {
    CRndPoints p;
    const double xyz[] = {1, 1, 1, c.x, c.y, c.z};
    EXPECT_EQ(p.SetFromXyz(xyz, 2, f.field), c.result) << c.x << " " << c.y << " " << c.z;
    if (c.result == 0) {
      // The first point (1, 1, 1) was accepted before the bad one, and the extents stay at zero
      // from the reset.
      EXPECT_EQ(p.GetCount(), 1);  // the points before the bad one stay
      EXPECT_EQ(p.GetMaxX(), 0.0);
    }
  }
}

TEST(CRndPointsTest, ExtentsAlwaysIncludeZeroHeight) {
  model_test::BoundField f(3, 3);
  CRndPoints p;
  EXPECT_EQ(p.GetMinX(), 0.0);  // new set: all 0
  const double up[] = {0, 0, 5, 10, 20, 7};
  p.SetFromXyz(up, 2, f.field);
  // Z extents start at 0, so heights 5 and 7 give a minimum of 0, and heights -3 and -1 below give
  // a maximum of 0.
  EXPECT_EQ(p.GetMinZ(), 0.0);
  EXPECT_EQ(p.GetMaxZ(), 7.0);
  EXPECT_EQ(p.GetMaxY(), 20.0);
  const double down[] = {1, 1, -3, 2, 2, -1};
  p.SetFromXyz(down, 2, f.field);
  EXPECT_EQ(p.GetMinX(), 1.0);
  EXPECT_EQ(p.GetMinZ(), -3.0);
  EXPECT_EQ(p.GetMaxZ(), 0.0);
  EXPECT_THROW(p.GetAt(2), std::out_of_range);
}

TEST(CRndPointsTest, BlockRoundTripAndEmptyLoad) {
  const auto bytes = model_test::Fixture("control_points.bin");
  ASSERT_EQ(bytes.size(), 104u);
  platform::Archive in(bytes);
  CRndPoints p;
  p.Serialize(in);
  EXPECT_EQ(p.reservedValue, 2.5);
  ASSERT_EQ(p.GetCount(), 2);
  EXPECT_EQ(p.GetMaxY(), 20.0);
  platform::Archive out;
  p.Serialize(out);
  EXPECT_EQ(out.Bytes(), bytes);

  platform::Archive w;
  CRndPoints().Serialize(w);
  platform::Archive back(w.Bytes());
  CRndPoints loaded;
  loaded.Serialize(back);
  // Loading an empty set runs UpdateExtents over no points, so x keeps its 1e20 and -1e20 starting
  // values, unlike the zeros of a new set.
  EXPECT_EQ(loaded.GetMinX(), 1e20);
  EXPECT_EQ(loaded.GetMaxX(), -1e20);
  EXPECT_EQ(loaded.GetMaxZ(), 0.0);
}

TEST(CRndPointsTest, ACountBeyondTheDataIsRefused) {
  auto bytes = model_test::Fixture("control_points.bin");
  // Two points' worth of bytes cannot supply a third 24-byte point, so loading fails.
  bytes[52] = 3;  // count 3 with two points' bytes
  platform::Archive in(bytes);
  CRndPoints p;
  EXPECT_THROW(p.Serialize(in), platform::BadFormat);
}

}  // namespace
