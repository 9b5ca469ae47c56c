/*
 * Checks the numeric conventions with exact expected doubles: the stored bytes of the no-value,
 * the interval tests at the tolerance edges, both roundings on halves and near-halves, and the
 * sign, mantissa, square, swap and angle helpers.
 */
#include "core/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// memcpy copies the bytes in host memory order, so this checks the exact representation, not a
// value merely near -9e32.
TEST(NoValue, HasTheStoredBytes) {
  const unsigned char expected[8] = {0xDA, 0x1B, 0xA6, 0x6B, 0xCC, 0x2F, 0xC6, 0xC6};
  unsigned char bytes[8];
  std::memcpy(bytes, &kNoValue, 8);
  EXPECT_EQ(0, std::memcmp(bytes, expected, 8));
}

struct IntervalCase {
  double a, b, x;
  bool between;
  double clamped;
};

// Only IsBetween has a tolerance: 1.0000000005 counts as between 0 and 1 yet clamps to 1, and
// -0.5e-9 counts as between yet clamps to 0.
TEST(Interval, IsBetweenAndClampToRange) {
  const IntervalCase cases[] = {
      {1, 0, 1.0000000005, true, 1},  // inside the tolerance above
      {0, 1, 1.000000002, false, 1},
      {0, 1, -1.000000002e-9, false, 0},  // just beyond the tolerance below
      {0, 1, -0.5e-9, true, 0},
      {5, 5, 5, true, 5},
      {10, 0, -3, false, 0},
      {10, 0, 12, false, 10},
      {0, 10, 10, true, 10},
      {0, 10, 0, true, 0},
      {-2, 2, 0.25, true, 0.25},
  };
  for (const IntervalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.x);
    EXPECT_EQ(c.between, IsBetween(c.a, c.b, c.x));
    EXPECT_EQ(c.clamped, ClampToRange(c.a, c.b, c.x));
  }
}

TEST(Rounding, RoundToMultiple) {
  const struct {
    double x, step, expected;
  } cases[] = {
      {7, 5, 5},          {7.5, 5, 10},     {-7.5, 5, -5},        {2.4, 5, 0},
      {3, -2, 4},         {3, 0, kNoValue}, {-9e32, 1, kNoValue}, {2.5, 1, 3},
      {-2.5, 1, -2},      {0.3, 0.1, 0.30000000000000004},  // 3 steps of 0.1
      {0.25, 0.1, 0.30000000000000004},  // 2.4999999999999996 steps: the guard rounds up
      {2.49999, 1, 2},  // a real miss of the half is not rounded up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " step " << c.step);
    EXPECT_EQ(c.expected, RoundToMultiple(c.x, c.step));
  }
}

// Traces: 0.004999 lies below 0.5 / 100 - kTolerance and gives 0 early; n = -2 makes p = 0.01, so
// 1234.5 scales to 12.345, rounds to 12 and divides back to 1200; -2.25 scales to -22.5 and gives
// -2.2.
TEST(Rounding, RoundToDecimals) {
  const struct {
    double x;
    int n;
    double expected;
  } cases[] = {
      {1.005, 2, 1.01},  // stored as 1.00499999999999989; the guard adds the hundredth
      {0.004999, 2, 0},   {-9e32, 3, kNoValue}, {1234.5, -2, 1200}, {0.5, 0, 1},
      {-0.5, 0, 0},       {2.25, 1, 2.3},       {-2.25, 1, -2.2},   {99999.9994, 3, 99999.999},
      {12.3456, 3, 12.346}, {1250, -2, 1300},   {0.0, 5, 0.0},      {2.675, 2, 2.68},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " to " << c.n);
    EXPECT_EQ(c.expected, RoundToDecimals(c.x, c.n));
  }
}

TEST(Sign, SignWithTolerance) {
  EXPECT_EQ(0, SignWithTolerance(5e-10));
  EXPECT_EQ(0, SignWithTolerance(-5e-10));
  EXPECT_EQ(-1, SignWithTolerance(-2e-9));
  EXPECT_EQ(1, SignWithTolerance(3.0));
}

TEST(Mantissa, SplitMantissaExponent) {
  const struct {
    double x, mantissa;
    int exponent;
  } cases[] = {
      {1000, 1, 3}, {0.05, 5, -2}, {-250, -2.5, 2}, {0, 0, 0},
      {1, 1, 0},    {0.001, 1, -3}, {123456789.0, 1.23456789, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // Both outputs start at 99, so each row shows them written, the zero row included.
    double m = 99;
    std::int32_t e = 99;
    SplitMantissaExponent(c.x, m, e);
    EXPECT_EQ(c.exponent, e);
    // For 0.001, trunc(log10 + kTolerance) gives -2 and the negative logarithm takes it to -3; the
    // scaled mantissa need not be exact.
    EXPECT_NEAR(c.mantissa, m, 1e-12);
  }
}

TEST(Misc, SquareSwapAndAngles) {
  EXPECT_EQ(9.0, Square(-3.0));
  double a = 1, b = 2;
  SwapDouble(a, b);
  EXPECT_EQ(2, a);
  EXPECT_EQ(1, b);
  std::int32_t i = 3, j = 4;
  SwapInt(i, j);
  EXPECT_EQ(4, i);
  EXPECT_EQ(3, j);
  EXPECT_DOUBLE_EQ(180.0, RadToDeg(kPi));
  EXPECT_DOUBLE_EQ(kPi / 2, DegToRad(90.0));
  EXPECT_EQ(kNoValue, DegToRad(kNoValue));
  EXPECT_EQ(kNoValue, RadToDeg(kNoValue));
}

}  // namespace
