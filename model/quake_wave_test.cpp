/*
 * Tests the earthquake waveform set. It covers scaling of interpolated accelerations to the
 * maximum coefficients, the bisection against a direct linear interpolation, and the peak-based
 * coefficient and multiplier updates. It also covers extremes from samples, storage in the current
 * and two older layouts, and refusal of corrupted counts.
 */
#include "model/quake_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "conditions/calc_condition.h"
#include "platform/archive.h"

namespace {

// AddSample takes t first, then EW, NS and UD. The extremes are set by hand to match the samples,
// and the offset of 10 places the waveform at simulation times 10 to 12.
QuakeWaveSet ThreeSampleSet() {
  QuakeWaveSet set;
  QuakeWaveCase& w = set.cases[0];
  w.name = "観測波";
  w.samples.AddSample(0, 0, 0, 0);
  w.samples.AddSample(1, 100, -50, 20);
  w.samples.AddSample(2, -200, 0, 0);
  w.maxEW = 100; w.maxNS = 0; w.maxUD = 20;
  w.minEW = -200; w.minNS = -50; w.minUD = 0;
  set.timeOffset = 10;
  return set;
}

void ExpectPoint(const Point3D& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-12);
  EXPECT_NEAR(p.y, y, 1e-12);
  EXPECT_NEAR(p.z, z, 1e-12);
}

TEST(QuakeWaveSet, AccelerationScaledToTheMaximumCoefficients) {
  const QuakeWaveSet set = ThreeSampleSet();
  const Point3D k(0.2, 0.1, 0.05);
  // At d = 0.5: EW 50 of peak 200 gives 0.2 * 0.25 = 0.05, NS -25 of peak 50 gives -0.05, and UD
  // 10 of peak 20 gives 0.025.
  ExpectPoint(set.GetAccelerationAt(10.5, k), 0.05, -0.05, 0.025);
  // Time 9 is before the offset and 12.5 is after the last sample, so both give zero.
  ExpectPoint(set.GetAccelerationAt(9, k), 0, 0, 0);
  ExpectPoint(set.GetAccelerationAt(12.5, k), 0, 0, 0);
  EXPECT_EQ(set.GetEndTime(), 12.0);

  QuakeWaveSet noNS = set;
  // An undefined NS maximum makes the NS peak 0, so y is exactly 0 even though the interpolated NS
  // value is -25.
  noNS.cases[0].maxNS = kNoValue;
  EXPECT_EQ(noNS.GetAccelerationAt(10.5, k).y, 0.0);
}

TEST(QuakeWaveSet, BisectionMatchesLinearInterpolation) {
  QuakeWaveSet set;
  QuakeWaveCase& w = set.cases[1];
  set.currentCase = 1;
  // 1000 samples 0.01 s apart, far more than the seven-sample window, so the bisection runs many
  // steps.
  for (int i = 0; i < 1000; ++i) w.samples.AddSample(0.01 * i, i % 7 * 10.0, -(i % 5) * 3.0, i % 3);
  w.maxEW = 60; w.minEW = 0; w.maxNS = 0; w.minNS = -12; w.maxUD = 2; w.minUD = 0;
  const Point3D k(60 / 980.0, 12 / 980.0, 2 / 980.0);  // unit scale: result = gal / 980
  for (double t : {0.0, 0.005, 1.234, 5.5551, 9.985, 9.99}) {
    // Index of the interval start, clamped so that t = 9.99, the last sample, interpolates with f
    // = 1 in the last interval.
    const int i = std::min(static_cast<int>(t / 0.01), 998);
    const double f = (t - 0.01 * i) / 0.01;
    auto lerp = [&](double a, double b) { return (a + f * (b - a)) / 980.0; };
    const Point3D a = set.GetAccelerationAt(t, k);
    EXPECT_NEAR(a.x, lerp(i % 7 * 10.0, (i + 1) % 7 * 10.0), 1e-9) << t;
    EXPECT_NEAR(a.y, lerp(-(i % 5) * 3.0, -((i + 1) % 5) * 3.0), 1e-9) << t;
  }
}

TEST(QuakeWaveSet, MaxCoefficientAndScaleUpdates) {
  QuakeWaveSet set;
  set.cases[0].maxEW = 490;
  set.cases[0].minEW = -980;
  // The peak max(490, 980) = 980 gal is 1 g; the NS extremes are still kNoValue and give 0.
  EXPECT_EQ(set.GetMaxCoefficient(0), 1.0);
  EXPECT_EQ(set.GetMaxCoefficient(1), 0.0);

  // The EW peak is now max(490, 100) = 490 gal, which is 0.5 g.
  set.cases[0].minEW = -100;
  CDataCalcCondition c;
  c.kxMax = 0.3;
  c.ewMultiplier = 1.0;
  c.kyMax = 0.4;
  c.nsMultiplier = 2.0;
  set.UpdateCoefficientScale(c);
  EXPECT_DOUBLE_EQ(c.ewMultiplier, 0.6);
  EXPECT_EQ(c.nsMultiplier, 2.0);  // no NS peak: multiplier kept
  set.UpdateCoefficientScale(c);
  EXPECT_DOUBLE_EQ(c.ewMultiplier, 0.6);
  set.UpdateCoefficients(c);
  EXPECT_DOUBLE_EQ(c.kxMax, 0.3);
  EXPECT_EQ(c.kyMax, 0.0);  // undefined peak: the maximum becomes 0
}

TEST(QuakeWaveCase, MinMaxAndSamples) {
  QuakeWaveCase w;
  // With no samples, every extreme becomes 0.
  w.UpdateMinMax();
  EXPECT_EQ(w.maxEW, 0.0);
  w.samples.AddSample(0, 5, -3, 1);
  w.samples.AddSample(1, -2, 4, 1);
  w.UpdateMinMax();
  EXPECT_EQ(w.maxEW, 5.0);
  EXPECT_EQ(w.minNS, -3.0);
  // Both UD values are 1, but the minimum starts at 0.
  EXPECT_EQ(w.minUD, 0.0);
  EXPECT_TRUE(w.GetSample(1).has_value());
  EXPECT_FALSE(w.GetSample(2).has_value());
  EXPECT_FALSE(w.GetSample(-1).has_value());
}

// Serialize is not const, so a copy is stored.
std::vector<std::uint8_t> Stored(const QuakeWaveSet& set, std::int32_t v) {
  platform::Archive ar;
  QuakeWaveSet copy = set;
  copy.Serialize(ar, v);
  return ar.Bytes();
}

TEST(QuakeWaveSet, SerializeCurrentAndOldLayouts) {
  QuakeWaveSet set = ThreeSampleSet();
  set.currentCase = 2;
  {
    platform::Archive in(Stored(set, 20020161));
    QuakeWaveSet back;
    back.Serialize(in, 20020161);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.currentCase, 2);
    EXPECT_EQ(back.cases[0].name, "観測波");
    EXPECT_EQ(back.cases[0].samples[1].y, -50.0);
    EXPECT_EQ(back.cases[0].minNS, -50.0);
  }
  {
    // 20020124: pairs (t, EW), offset kept; NS and UD undefined.
    platform::Archive in(Stored(set, 20020124));
    QuakeWaveSet back;
    back.Serialize(in, 20020124);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.timeOffset, 10.0);
    EXPECT_EQ(back.cases[0].samples[1].t, 1.0);
    EXPECT_EQ(back.cases[0].samples[1].x, 100.0);
    EXPECT_EQ(back.cases[0].samples[1].y, kNoValue);
    EXPECT_EQ(back.cases[0].maxNS, kNoValue);
  }
  {
    // Before 20020124 no offset is stored, so the loaded set keeps its default of 0.
    platform::Archive in(Stored(set, 20020123));
    QuakeWaveSet back;
    back.Serialize(in, 20020123);
    EXPECT_EQ(back.timeOffset, 0.0);
  }
}

TEST(QuakeWaveSet, BadCountsAreRefused) {
  const auto good = Stored(ThreeSampleSet(), 20020161);
  // Overwrites four bytes at the given offset with the value in native byte order.
  auto patched = [&](std::size_t at, std::int32_t value) {
    auto b = good;
    std::memcpy(&b[at], &value, 4);
    return b;
  };
  // Case count, current case, and the sample count of the first case
  // (after count, index, offset, name "観測波" (7 bytes) and six extremes).
  const std::size_t sampleCount = 4 + 4 + 8 + 7 + 48;
  // A case count of 4 exceeds three, and indices 3 and -1 lie outside 0..2. 1000000 samples is
  // within kMaxSamples but needs far more bytes than the stream holds, and -5 is negative.
  for (const auto& bytes : {patched(0, 4), patched(4, 3), patched(4, -1),
                            patched(sampleCount, 1000000), patched(sampleCount, -5)}) {
    platform::Archive in(bytes);
    QuakeWaveSet back;
    EXPECT_THROW(back.Serialize(in, 20020161), platform::BadFormat);
  }
}

}  // namespace
