/*
 * Tests FArray's storage order, bounds, zero fill, empty and oversized allocation, deep copy and
 * plane swapping, plus FFixed indexing, by checking where each indexed element lands in data().
 * Each test allocates, writes through operator(), then reads raw offsets or bounds back.
 */
#include "solver/state/farray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

namespace tidemill {
namespace {

TEST(FArrayTest, FirstIndexVariesFastestWithLowerBounds) {
  FArray3<float> m;
  m.allocate(0, 3, 1, 2, 1, 2);  // flux array: faces 0..3, rows 1..2, two levels
  ASSERT_EQ(m.size(), 4u * 2u * 2u);
  for (float& v : m) v = -1.0f;
  m(0, 1, 1) = 1.0f;
  m(1, 1, 1) = 2.0f;
  m(0, 2, 1) = 3.0f;
  m(0, 1, 2) = 4.0f;
  m(3, 2, 2) = 5.0f;
  EXPECT_EQ(m.data()[0], 1.0f);
  EXPECT_EQ(m.data()[1], 2.0f);
  // Offset is i - 0 + 4 * ((j - 1) + 2 * (k - 1)): (0, 2, 1) gives 4, (0, 1, 2) gives 8, (3, 2, 2)
  // gives 3 + 4 * 3 = 15.
  EXPECT_EQ(m.data()[4], 3.0f);
  EXPECT_EQ(m.data()[8], 4.0f);
  EXPECT_EQ(m.data()[15], 5.0f);
  EXPECT_EQ(m.lbound(1), 0);
  EXPECT_EQ(m.ubound(1), 3);
  EXPECT_EQ(m.lbound(3), 1);
  EXPECT_EQ(m.ubound(3), 2);
}

TEST(FArrayTest, NegativeLowerBoundOfThePlanes) {
  FArray3<float> defz;
  defz.allocate(1, 2, 1, 2, -2, 41);
  EXPECT_EQ(defz.extent(3), 44);
  defz(2, 2, -2) = 7.0f;
  defz(1, 1, 0) = 8.0f;
  // Extents are 2, 2 and 44, so (2, 2, -2) sits at 1 + 2 * 1 = 3 and (1, 1, 0) at 2 * (2 * 2) = 8.
  EXPECT_EQ(defz.data()[3], 7.0f);
  EXPECT_EQ(defz.data()[2 * 4], 8.0f);
}

TEST(FArrayTest, AllocationZeroFillsAndNegativeExtentIsEmpty) {
  FArray2<std::int8_t> mask;
  mask.allocate(1, 3, 1, 2);
  for (std::int8_t v : mask) EXPECT_EQ(v, 0);

  FArray2<float> empty;
  empty.allocate(1, -4, 1, 5);
  EXPECT_TRUE(empty.allocated());
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.extent(1), 0);
  // ubound is lbound + extent - 1, so an empty dimension starting at 1 reports 0.
  EXPECT_EQ(empty.ubound(1), 0);
  EXPECT_FALSE(empty.in_bounds(1, 1));
}

TEST(FArrayTest, OversizedRequestThrowsBadAlloc) {
  FArray3<double> huge;
  const int big = std::numeric_limits<int>::max() - 1;
  // The product of the first two extents already exceeds the ptrdiff_t limit divided by 8, so
  // CheckedProduct throws before any member is set.
  EXPECT_THROW(huge.allocate(1, big, 1, big, 1, big), std::bad_alloc);
  EXPECT_FALSE(huge.allocated());
}

TEST(FArrayTest, CopyIsDeepAndKeepsBounds) {
  FArray2<float> a;
  a.allocate(0, 2, 1, 1);
  a(0, 1) = 1.5f;
  FArray2<float> b = a;
  b(0, 1) = 2.5f;
  EXPECT_EQ(a(0, 1), 1.5f);
  EXPECT_EQ(b.lbound(1), 0);
  EXPECT_EQ(b(0, 1), 2.5f);
  // A copy into an array never allocated is allocated as well; a copy of
  // an array never allocated is not.
  FArray2<float> c;
  c = a;
  EXPECT_TRUE(c.allocated());
  c = FArray2<float>();
  FArray2<float> none;
  c = none;
  EXPECT_FALSE(c.allocated());
}

// Exchanging the two planes of a rank-3 array renames them in place; a copy
// keeps the names.
TEST(FArrayTest, SwappedPlanesExchangeTheirNames) {
  FArray3<float> a;
  a.allocate(0, 2, 1, 2, 1, 2);
  a(2, 2, 1) = 1.0f;
  a(2, 2, 2) = 2.0f;
  a.swap_planes();
  EXPECT_EQ(a(2, 2, 1), 2.0f);
  EXPECT_EQ(a(2, 2, 2), 1.0f);
  // The copy takes the swap flag along with the data, so plane names carry over.
  const FArray3<float> b = a;
  EXPECT_EQ(b(2, 2, 1), 2.0f);
  a.swap_planes();
  EXPECT_EQ(a(2, 2, 1), 1.0f);
}

TEST(FArrayTest, FixedArrayUsesItsOwnBounds) {
  FFixed<std::int32_t, 1, 4> joint;
  joint(1) = 11;
  joint(4) = 80;
  EXPECT_EQ(joint.data()[0], 11);
  EXPECT_EQ(joint.data()[3], 80);
}

}  // namespace
}  // namespace tidemill
