/*
 * Tests ru interpolation and end times, checks bisection against a direct linear formula over many
 * rows, checks how the old exponent becomes the time-step factor, and checks the rain table's
 * round trip and independent copies.
 */
#include "model/time_history.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/archive.h"

namespace {

TEST(RuHistory, ValueAtAndEndTime) {
  RuHistory h;
  h.samples.Add(0, 0.3);
  // One row is fewer than the two that are needed, so both the value and the end time are 0.
  EXPECT_EQ(h.GetValueAt(0), 0.0);
  EXPECT_EQ(h.GetEndTime(), 0.0);

  h.samples.RemoveAll();
  h.start = 100;
  h.samples.Add(0, 0.2);
  h.samples.Add(600, 0.8);
  // Start 100 moves t = 400 to 300 s into the table, halfway from 0.2 to 0.8.
  EXPECT_DOUBLE_EQ(h.GetValueAt(400), 0.5);
  EXPECT_EQ(h.GetValueAt(99), 0.0);
  // 701 is 601 s into a 600 s table and lies outside it; 700 falls exactly on the last row and
  // counts as inside.
  EXPECT_EQ(h.GetValueAt(701), 0.0);
  EXPECT_DOUBLE_EQ(h.GetValueAt(700), 0.8);
  EXPECT_EQ(h.GetEndTime(), 700.0);
}

TEST(RuHistory, BisectionOverManyRowsMatchesLinearInterpolation) {
  RuHistory h;
  // The row values follow i * 37 % 101, so neighbouring rows differ and a wrong segment would
  // show.
  for (int i = 0; i < 1000; ++i) h.samples.Add(i * 3.0, (i * 37 % 101) / 100.0);
  for (double t : {0.0, 1.0, 2.5, 1500.2, 2995.0, 2997.0}) {
    // The segment index is capped at 998, so t = 2997, on the last row, uses the final segment.
    const int i = std::min(static_cast<int>(t / 3.0), 998);
    const double a = (i * 37 % 101) / 100.0, b = ((i + 1) * 37 % 101) / 100.0;
    EXPECT_NEAR(h.GetValueAt(t), a + (b - a) * (t - 3.0 * i) / 3.0, 1e-12) << t;
  }
}

TEST(RuHistory, OldFilesGiveTheTimeStepFactorFromTheExponent) {
  const struct {
    std::int32_t exponent;
    double factor;
  } cases[] = {{0, 1.0}, {1, 60.0}, {2, 3600.0}, {-1, 1.0 / 60.0}};
  for (const auto& c : cases) {
    platform::Archive ar;
    // Old layout: exponent, start, date (status then value), then one row. There is no factor and
    // no speed limit, so speedLimit keeps 0.7.
    ar << c.exponent << 5.0 << std::int32_t{0} << 41640.0 << std::int32_t{1} << 0.0 << 0.4;
    platform::Archive in(ar.Bytes());
    RuHistory h;
    h.speedLimit = 0.7;
    h.Serialize(in, 20020148);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_DOUBLE_EQ(h.timeStepFactor, c.factor) << c.exponent;
    EXPECT_EQ(h.speedLimit, 0.7);
    EXPECT_EQ(h.samples.GetCount(), 1);

    if (c.exponent == 1) {
      // Written back in the current layout: exponent 0 and the factor.
      platform::Archive out;
      h.Serialize(out, 20020161);
      platform::Archive back(out.Bytes());
      std::int32_t exponent = -1;
      back >> exponent;
      EXPECT_EQ(exponent, 0);
      RuHistory again;
      platform::Archive whole(out.Bytes());
      again.Serialize(whole, 20020161);
      EXPECT_EQ(again.timeStepFactor, 60.0);
      EXPECT_EQ(again.date.value, 41640.0);
    }
  }
}

TEST(RainHistory, RoundTripAndCopy) {
  RainHistory r;
  r.start = 30;
  r.date.value = 41640.25;
  r.samples.Add(0, 1.5);
  r.samples.Add(600, 3.0);
  platform::Archive out;
  r.Serialize(out, 20020161);
  // 8 bytes of start and 12 of date, then 36 for the two rows.
  EXPECT_EQ(out.Bytes().size(), 8u + 12u + 4u + 32u);
  platform::Archive in(out.Bytes());
  RainHistory back;
  back.Serialize(in, 20020161);
  EXPECT_EQ(back.GetEndTime(), 630.0);
  RainHistory copy;
  copy.Copy(back);
  // The copy owns its rows, so adding one leaves the original at two.
  copy.samples.Add(1, 1);
  EXPECT_EQ(back.samples.GetCount(), 2);
  copy.Clear();
  EXPECT_EQ(copy.samples.GetCount(), 0);
  EXPECT_EQ(copy.start, 0.0);
}

}  // namespace
