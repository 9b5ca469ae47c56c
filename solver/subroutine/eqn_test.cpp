// Linear long-wave equations on synthetic basins: conservation, seiche and
// inertial periods, wave speed, and the small rules of the continuity step.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "solver/run/step_drivers.h"
#include "solver/subroutine/core_test_support.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {
namespace {

using testing::SyntheticCase;
using testing::LayerSetup;

class LinearTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ResetCoreParams(); }
};

// A hump in a closed basin keeps its volume to round-off, on a metre layer
// and, with the cell areas of the rows, on a longitude-latitude layer. The
// bound, a random walk of half an ulp of H per cell and step, covers the
// cells that dry, whose level is rebuilt from the total depth.
TEST_F(LinearTest, ClosedBasinConservesVolume) {
  for (const bool spherical : {false, true}) {
    SCOPED_TRACE(spherical ? "spherical" : "cartesian");
    testing::ResetCoreParams();
    SyntheticCase c;
    LayerSetup s;
    s.imax = 40;
    s.jmax = 30;
    s.spherical = spherical;
    s.dx = spherical ? 1.0f : 1000.0f;  // 1 minute of arc, about 1.85 km
    s.yg = 40.0f;
    s.dt = 5.0f;
    c.Create({s});
    LAYER& l = c.LAYERS(1);
    l.H.fill(50.0f);
    for (int j = 1; j <= l.JMAX; ++j) l.H(1, j) = -5.0f;  // a strip of land
    const double cx = 0.4 * l.IMAX * l.DX, cy = 0.5 * l.JMAX * l.DX, r = 4.0 * l.DX;
    c.Fill(1, l.Z, [&](double x, double y) {
      return static_cast<float>(1.0 * std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r)));
    });
    for (int j = 1; j <= l.JMAX; ++j) l.Z(1, j) = 5.0f;  // dry land: Z = -H
    c.Finish();
    const double v0 = testing::Volume(l);
    const int steps = 300;
    c.Run(steps);
    const double v1 = testing::Volume(l);
    const double ulp = std::nextafter(50.0f, 100.0f) - 50.0f;
    double maxWeight = 0.0;
    for (int j = 1; j <= l.JMAX; ++j)
      maxWeight = std::max(maxWeight, 1.0 / (RUN_PARAMS.SCALE * l.SPH1(j)));
    const double bound = 4.0 * std::sqrt(double(l.IMAX) * l.JMAX * steps) * 0.5 * ulp * maxWeight;
    EXPECT_NEAR(v1, v0, bound);
    // Far below the volume of the hump itself.
    EXPECT_LT(bound, 1e-4 * M_PI * 16.0 * maxWeight);
    // The wave has moved: the check is not trivially met.
    EXPECT_LT(l.Z(static_cast<int>(0.4 * l.IMAX), l.JMAX / 2), 0.5f);
  }
}

// The same staggered leapfrog (level first, then fluxes) in double
// precision on a flat walled basin of depth h: the reference of the deep-
// water test, with the coefficients the layer uses.
struct DoubleBasin {
  int ni, nj;
  double f, g;  // dt / dx and g h dt / dx
  std::vector<double> z, m, n;
  DoubleBasin(const LAYER& l)
      : ni(l.IMAX), nj(l.JMAX),
        f(static_cast<double>(RUN_PARAMS.SCALE * l.SPH1(2))),
        g(static_cast<double>(RUN_PARAMS.SCALE * l.SPH2(2)) * static_cast<double>(l.HM(2, 2))),
        z(static_cast<std::size_t>(ni * nj)),
        m(static_cast<std::size_t>((ni + 1) * nj)),
        n(static_cast<std::size_t>(ni * (nj + 1))) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) Z(i, j) = l.Z(i, j);
  }
  double& Z(int i, int j) { return z[static_cast<std::size_t>((j - 1) * ni + i - 1)]; }
  double& M(int i, int j) { return m[static_cast<std::size_t>((j - 1) * (ni + 1) + i)]; }
  double& N(int i, int j) { return n[static_cast<std::size_t>(j * ni + i - 1)]; }
  void Step() {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) Z(i, j) -= f * ((M(i, j) - M(i - 1, j)) + (N(i, j) - N(i, j - 1)));
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i < ni; ++i) M(i, j) -= g * (Z(i + 1, j) - Z(i, j));
    for (int j = 1; j < nj; ++j)
      for (int i = 1; i <= ni; ++i) N(i, j) -= g * (Z(i, j + 1) - Z(i, j));
  }
};

// A small hump in deep water (0.1 m on 4000 m) in a walled basin: the walls
// keep the sum of the levels, which moves by the round-off of the levels
// only, and the levels follow the same scheme run in double precision. A
// level formed as (Z + H) - H would be rounded to 2^-12 m every step: the
// wave would lose most of its volume within the run.
TEST_F(LinearTest, DeepWaterKeepsSmallLevels) {
  RUN_PARAMS.EPS = 0.0f;  // no level snaps to 0: only round-off is left
  SyntheticCase c;
  LayerSetup s;
  s.imax = 48;
  s.jmax = 40;
  s.dx = 2000.0f;
  s.dt = 5.0f;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(4000.0f);
  const double cx = 0.35 * l.IMAX * l.DX, cy = 0.5 * l.JMAX * l.DX, r = 6.0 * l.DX;
  const double amplitude = 0.1;
  c.Fill(1, l.Z, [&](double x, double y) {
    return static_cast<float>(amplitude * std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r)));
  });
  c.Finish();
  DoubleBasin reference(l);
  const auto sum = [&] {
    double v = 0.0;
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) v += l.Z(i, j);
    return v;
  };
  const double v0 = sum();
  const int steps = 2000;  // 2.8 hours
  const int gauges[3][2] = {{l.IMAX / 3, l.JMAX / 2}, {3 * l.IMAX / 4, l.JMAX / 3}, {2, 2}};
  double worst = 0.0, drift = 0.0;
  for (int n = 0; n < steps; ++n) {
    c.Run(1);
    reference.Step();
    for (const auto& g : gauges)
      worst = std::max(worst, std::fabs(l.Z(g[0], g[1]) - reference.Z(g[0], g[1])));
    drift = std::max(drift, std::fabs(sum() - v0));
  }
  // Half an ulp of the largest level per cell and step, as a random walk
  // over the cells and steps: about 3e-6 of the hump's sum.
  const double ulp = std::nextafter(0.1f, 1.0f) - 0.1f;
  EXPECT_LT(drift, 4.0 * std::sqrt(double(l.IMAX) * l.JMAX * steps) * 0.5 * ulp) << v0;
  EXPECT_LT(worst, 1e-4 * amplitude);
  // The wave has spread over the basin.
  EXPECT_LT(l.Z(static_cast<int>(0.35 * l.IMAX), l.JMAX / 2), 0.5 * amplitude);
}

// The fundamental seiche of a closed channel of length L has the period
// 2 L / sqrt(g h).
TEST_F(LinearTest, SeichePeriod) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 50;
  s.jmax = 3;
  s.dx = 100.0f;
  s.dt = 2.0f;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  const float h = 10.0f;
  l.H.fill(h);
  const double L = l.IMAX * l.DX;
  c.Fill(1, l.Z, [&](double x, double) { return static_cast<float>(0.1 * std::cos(M_PI * x / L)); });
  c.Finish();
  std::vector<double> t, z;
  for (int n = 0; n < 1200; ++n) {
    c.Run(1);
    t.push_back(RUN_PARAMS.TIME);
    z.push_back(l.Z(1, 2));
  }
  const auto zc = testing::ZeroCrossings(t, z);
  ASSERT_GE(zc.size(), 3u);
  const double period = zc[2] - zc[0];
  const double expected = 2.0 * L / std::sqrt(9.8 * h);
  EXPECT_NEAR(period, expected, 0.01 * expected);
}

// A pulse splits and its crests travel at sqrt(g h).
TEST_F(LinearTest, WaveSpeed) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 400;
  s.jmax = 3;
  s.dx = 50.0f;
  s.dt = 1.0f;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  const float h = 20.0f;
  l.H.fill(h);
  const double x0 = 0.5 * l.IMAX * l.DX, w = 10.0 * l.DX;
  c.Fill(1, l.Z, [&](double x, double) { return static_cast<float>(std::exp(-(x - x0) * (x - x0) / (w * w))); });
  c.Finish();
  const int steps = 300;
  c.Run(steps);
  // Crest of the right-going half.
  int best = l.IMAX / 2;
  for (int i = l.IMAX / 2; i <= l.IMAX; ++i)
    if (l.Z(i, 2) > l.Z(best, 2)) best = i;
  // Refine the crest with a parabola through the three cells around it.
  const double zl = l.Z(best - 1, 2), zm = l.Z(best, 2), zr = l.Z(best + 1, 2);
  const double crest = (best - 0.5 + 0.5 * (zl - zr) / (zl - 2 * zm + zr)) * l.DX;
  const double speed = (crest - x0) / (steps * l.DT);
  EXPECT_NEAR(speed, std::sqrt(9.8 * h), 0.01 * std::sqrt(9.8 * h));
  EXPECT_NEAR(zm, 0.5, 0.05);
}

// A uniform current on a flat sea turns with the inertial period 2 pi / f,
// f = 2 Omega sin(latitude), on a longitude-latitude layer.
TEST_F(LinearTest, InertialPeriod) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 40;
  s.jmax = 40;
  s.spherical = true;
  s.dx = 1.0f;
  s.yg = 60.0f;
  s.dt = 60.0f;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  // Very shallow water keeps the gravity waves from the walls far from
  // the centre for more than a period.
  l.H.fill(0.01f);
  c.Finish();
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX - 1; ++i) l.M(i, j, 1) = l.M(i, j, 2) = 0.001f;
  const int ic = l.IMAX / 2, jc = l.JMAX / 2;
  std::vector<double> t, m;
  for (int n = 0; n < 1100; ++n) {
    c.Run(1);
    t.push_back(RUN_PARAMS.TIME);
    m.push_back(l.M(ic, jc, 2));
  }
  const auto zc = testing::ZeroCrossings(t, m);
  ASSERT_GE(zc.size(), 2u);
  const double lat = (60.0 + (jc - 0.5) / 60.0) * M_PI / 180.0;
  const double f = 2.0 * 7.2722e-5 * std::sin(lat);
  const double expected = 2.0 * M_PI / f;
  EXPECT_NEAR(2.0 * (zc[1] - zc[0]), expected, 0.01 * expected);
}

// The rules of the continuity step for single cells.
TEST_F(LinearTest, ContinuityCellRules) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 5;
  s.jmax = 5;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(2.0f);
  l.H(4, 4) = -1.0f;  // land: mask 0
  c.Finish();
  RUN_PARAMS.DMIN_LIN = 0.01f;
  RUN_PARAMS.EPS = 0.01f;
  // Strong outflow from (2, 2): the level would fall to -3 and is floored.
  l.M(2, 2, 1) = 1000.0f;
  // Fluxes around the land cell leave its level alone.
  l.M(3, 4, 1) = 5.0f;
  l.M(4, 4, 1) = -5.0f;
  l.Z(4, 4) = 1.0f;
  // A small change snaps to 0.
  l.Z(2, 3) = 0.005f;
  // In deep water a change far below the precision of the total depth
  // (2^-12 m at 4000 m) is kept: the level is not rebuilt from D.
  l.H(2, 4) = 4000.0f;
  l.Z(2, 4) = 0.05f;
  l.N(2, 4, 1) = 1e-3f;
  const float deep = 0.05f - RUN_PARAMS.SCALE * l.SPH1(4) * 1e-3f;
  MASS(c.LAYERS, 1, l.Z, l.H, l.MASK_MASS, 1);
  EXPECT_FLOAT_EQ(l.Z(2, 2), 0.01f - 2.0f);
  EXPECT_FLOAT_EQ(l.Z(4, 4), 1.0f);
  EXPECT_EQ(l.Z(2, 3), 0.0f);
  EXPECT_EQ(l.Z(2, 4), deep);
  EXPECT_NE(deep, 0.05f);
  // In a nonlinear layer the same cell dries to Z = -H.
  l.NONLINEAR = 1;
  l.Z(2, 2) = 0.0f;
  MASS(c.LAYERS, 1, l.Z, l.H, l.MASK_MASS, 1);
  EXPECT_FLOAT_EQ(l.Z(2, 2), -2.0f);
}

// A level or flux that is not a finite number marks the layer (the time
// loop then ends the run); an infinite outflow does not pass as drying.
TEST_F(LinearTest, LevelsThatAreNotNumbersMarkTheLayer) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
    SCOPED_TRACE(bad);
    for (const int nonlinear : {0, 1}) {
      SyntheticCase c;
      LayerSetup s;
      s.imax = 5;
      s.jmax = 5;
      s.nonlinear = nonlinear;
      c.Create({s});
      LAYER& l = c.LAYERS(1);
      l.H.fill(2.0f);
      l.H(4, 4) = -1.0f;
      c.Finish();
      l.Z(3, 3) = 1e30f;  // large, but a number
      MASS(c.LAYERS, 1, l.Z, l.H, l.MASK_MASS, 1);
      EXPECT_EQ(l.NONFINITE, 0);
      l.M(2, 2, 1) = bad;
      MASS(c.LAYERS, 1, l.Z, l.H, l.MASK_MASS, 1);
      EXPECT_EQ(l.NONFINITE, 1);
    }
  }
}

// Rivers feed level 1 of the fluxes; one in column 0 or row 0 writes only
// the faces that exist (the sanitizer build checks the bounds).
TEST_F(LinearTest, RiverInflowStaysInsideTheArrays) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 6;
  s.jmax = 5;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(5.0f);
  c.Finish();
  l.NRIVER = 4;
  const int xs[] = {3, 0, 4, -99}, ys[] = {1, 3, 0, 2};
  for (int k = 1; k <= 4; ++k) {
    l.RIVER.X(k) = xs[k - 1];
    l.RIVER.Y(k) = ys[k - 1];
    l.RIVER.QX(k) = 1.0f * k;
    l.RIVER.QY(k) = 10.0f * k;
  }
  RIVER_FLUX(c.LAYERS, 1);
  EXPECT_EQ(l.M(3, 1, 1), 1.0f);
  EXPECT_EQ(l.N(3, 0, 1), 10.0f);  // row 1 feeds the face below it
  EXPECT_EQ(l.M(0, 3, 1), 2.0f);   // the left edge face exists
  float others = 0.0f;
  for (int j = 0; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i)
      if (!(i == 3 && j == 0)) others += std::fabs(l.N(i, j, 1));
  EXPECT_EQ(others, 0.0f);
}

// Side codes: walls zero the outer faces; an unknown digit leaves its side
// and every later side alone.
TEST_F(LinearTest, SideCodes) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 6;
  s.jmax = 6;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(10.0f);
  c.Finish();
  const auto seed = [&] {
    for (int j = 1; j <= l.JMAX; ++j) l.M(0, j, 2) = l.M(l.IMAX, j, 2) = 7.0f;
    for (int i = 1; i <= l.IMAX; ++i) l.N(i, 0, 2) = l.N(i, l.JMAX, 2) = 7.0f;
  };
  struct Case {
    int code;
    float bottom, top, left, right;
  };
  for (const Case& k : {Case{0, 0, 0, 0, 0}, Case{1111, 7, 7, 7, 7}, Case{50, 0, 0, 7, 7},
                        Case{3030, 7, 0, 7, 0}}) {
    SCOPED_TRACE(k.code);
    seed();
    BOUNDARY(c.LAYERS, 1, 1, k.code, 0);
    EXPECT_EQ(l.N(3, 0, 2), k.bottom);
    EXPECT_EQ(l.N(3, l.JMAX, 2), k.top);
    EXPECT_EQ(l.M(0, 3, 2), k.left);
    EXPECT_EQ(l.M(l.IMAX, 3, 2), k.right);
  }
}

// The window grows by one cell towards a side where the flux two faces
// inside its edge is active, and marks itself full at its limits.
TEST_F(LinearTest, ActiveWindowGrows) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 20;
  s.jmax = 20;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(10.0f);
  c.Finish();
  l.IS = 8;
  l.IE = 12;
  l.JS = 8;
  l.JE = 12;
  l.M(10, 10, 2) = 1.0f;  // column IS + 2
  for (int i = 1; i <= 9; ++i) l.M(i, 9, 2) = 50.0f;  // further out: no effect
  ACTIVE_WINDOW(c.LAYERS, 1, l.MASK_SEA);
  EXPECT_EQ(l.IS, 7);
  EXPECT_EQ(l.IE, 13);  // IE - 2 = 10 as well
  EXPECT_EQ(l.JS, 8);
  EXPECT_EQ(l.JE, 12);
  EXPECT_EQ(RUN_PARAMS.WINDOW_FULL, 0);
  l.IS = 2;
  l.IE = 19;
  l.JS = 2;
  l.JE = 19;
  ACTIVE_WINDOW(c.LAYERS, 1, l.MASK_SEA);
  EXPECT_EQ(RUN_PARAMS.WINDOW_FULL, 1);
  // A window narrower than the stencil beside the far edge reads nothing
  // beyond the grid.
  RUN_PARAMS.WINDOW_FULL = 0;
  l.IS = 18;
  l.IE = 19;
  ACTIVE_WINDOW(c.LAYERS, 1, l.MASK_SEA);
  EXPECT_EQ(l.IS, 18);
}

// Velocities: the wet face alone next to a dry cell, the limit of 20 m/s,
// and maxima that keep the first time they were reached.
TEST_F(LinearTest, VelocityAndMaxima) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 6;
  s.jmax = 5;
  c.LAYERS(1).OUTSEL(kVel) = -1;  // velocity snapshots: the component grids exist
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(2.0f);
  c.Finish();
  for (int j = 1; j <= l.JMAX; ++j) l.D(4, j, 2) = 0.0f;  // dry column 4
  l.M(2, 3, 1) = l.M(2, 3, 2) = 4.0f;                      // face (2|3): u = 2
  l.M(5, 2, 1) = l.M(5, 2, 2) = 100.0f;                    // u = 50: limited
  VELOCITY(c.LAYERS, 1, l.MASK_SEA);
  EXPECT_FLOAT_EQ(l.VX(3, 3), 2.0f);   // right face of cell 3 is dry
  EXPECT_FLOAT_EQ(l.VX(2, 3), 1.0f);   // mean of 0 and 2
  EXPECT_FLOAT_EQ(l.VX(5, 2), 20.0f);
  EXPECT_EQ(l.VX(4, 3), 0.0f);
  EXPECT_FLOAT_EQ(l.VMAX(5, 2), 20.0f);
  RUN_PARAMS.TIME = 10.0f;
  VELOCITY(c.LAYERS, 1, l.MASK_SEA);
  EXPECT_EQ(l.TVMAX(5, 2), 0.0f);  // an equal value does not move the time
}

// A new flux that is not a finite number, at any face of the grid, marks the
// layer, and so does a pressure that overflows where a large flux meets a
// thin layer of water; both through VELOCITY and through the pass that
// forms the velocities with the momentum. Large fluxes whose pressures are
// numbers do not.
TEST_F(LinearTest, FluxesAndPressuresThatAreNotNumbersMarkTheLayer) {
  struct Face {
    bool x;
    int i, j;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 7 x 6 cells of 2 m of still water.
  const auto build = [](SyntheticCase& c) -> LAYER& {
    LayerSetup s;
    s.imax = 7;
    s.jmax = 6;
    c.Create({s});
    LAYER& l = c.LAYERS(1);
    l.H.fill(2.0f);
    c.Finish();
    return l;
  };
  // Interior faces, then faces of the frame (which the momentum step
  // leaves at 0, so only VELOCITY sees a value put there).
  const Face kFaces[] = {{true, 3, 3},  {false, 4, 2}, {true, 0, 1},  {true, 1, 3},
                         {true, 7, 4},  {true, 2, 6},  {true, 4, 1},  {false, 1, 3},
                         {false, 7, 0}, {false, 3, 1}, {false, 5, 6}, {false, 7, 3}};
  for (const bool fused : {false, true}) {
    for (const Face f : fused ? std::span<const Face>(kFaces, 2) : std::span<const Face>(kFaces)) {
      SCOPED_TRACE(::testing::Message() << (fused ? "MOMENT_VELOCITY " : "VELOCITY ")
                                        << (f.x ? "M(" : "N(") << f.i << ", " << f.j << ")");
      SyntheticCase c;
      LAYER& l = build(c);
      const auto step = [&] {
        l.NONFINITE = 0;
        if (fused) {
          // The momentum step forms the new fluxes from level 1.
          (f.x ? l.M : l.N)(f.i, f.j, 1) = (f.x ? l.M : l.N)(f.i, f.j, 2);
          MOMENT_VELOCITY(c.LAYERS, 1, l.MASK_LIN, l.MASK_SEA, false, nullptr);
        } else {
          VELOCITY(c.LAYERS, 1, l.MASK_SEA);
        }
        return l.NONFINITE;
      };
      (f.x ? l.M : l.N)(f.i, f.j, 2) = 1e9f;
      EXPECT_EQ(step(), 0);
      (f.x ? l.M : l.N)(f.i, f.j, 2) = nan;
      EXPECT_EQ(step() & kNonfiniteWaterFlux, kNonfiniteWaterFlux);
    }
  }
  SyntheticCase c;
  LAYER& l = build(c);
  l.M(3, 3, 1) = l.M(3, 3, 2) = 1e18f;  // u = 5e17 m/s: d u^2 overflows
  VELOCITY(c.LAYERS, 1, l.MASK_SEA);
  EXPECT_EQ(l.NONFINITE, kNonfiniteHydraulicPressure);
  l.NONFINITE = 0;
  l.M(3, 3, 1) = l.M(3, 3, 2) = 1e9f;
  VELOCITY(c.LAYERS, 1, l.MASK_SEA);
  EXPECT_EQ(l.NONFINITE, 0);
}

// A row of running maxima, however it is cut into chunks, moves exactly the
// cells of the layer (mask 1) whose new value exceeds their maximum: the
// value, its time and its flag; the other cells and those outside i1..i2
// keep all three. Rows shorter and longer than a chunk, windows that start
// and end inside one, and rows with nothing new are covered.
TEST(RunningMaxRowTest, MovesExactlyTheCellsWithANewMaximum) {
  struct Row {
    int length, i1, i2;
    int rising;  // one cell in `rising` has a new value above its maximum (0: none)
  };
  std::uint32_t seed = 12345u;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (const Row r : {Row{1, 0, 0, 1}, Row{31, 0, 30, 2}, Row{32, 0, 31, 3}, Row{33, 1, 32, 5},
                      Row{100, 7, 90, 1}, Row{100, 3, 96, 0}, Row{257, 0, 256, 40}}) {
    SCOPED_TRACE(::testing::Message() << r.length << " cells, " << r.i1 << ".." << r.i2);
    std::vector<float> vmax(r.length), tmax(r.length), v(r.length);
    std::vector<std::int8_t> k(r.length), flag(r.length);
    for (int i = 0; i < r.length; ++i) {
      vmax[i] = static_cast<float>(next() % 50);
      tmax[i] = static_cast<float>(next() % 7);
      flag[i] = static_cast<std::int8_t>(next() % 2);
      k[i] = static_cast<std::int8_t>(next() % 5 == 0 ? 0 : next() % 9 == 0 ? 2 : 1);
      const bool up = r.rising > 0 && next() % static_cast<unsigned>(r.rising) == 0;
      v[i] = up ? vmax[i] + 1.0f : vmax[i] - static_cast<float>(next() % 2);  // equal does not count
    }
    std::vector<float> wantV = vmax, wantT = tmax;
    std::vector<std::int8_t> wantF = flag;
    for (int i = r.i1; i <= r.i2; ++i)
      if (k[i] == 1 && v[i] > vmax[i]) {
        wantV[i] = v[i];
        wantT[i] = 99.0f;
        wantF[i] = 1;
      }
    core_detail::RunningMaxRow(vmax.data(), tmax.data(), v.data(), k.data(), flag.data(), r.i1,
                               r.i2, 99.0f);
    EXPECT_EQ(vmax, wantV);
    EXPECT_EQ(tmax, wantT);
    EXPECT_EQ(flag, wantF);
  }
}

// Steps that form only the maxima of the speed and the pressure reach the
// maxima, times and flags of steps that form the whole grids, bit for bit
// and on any number of threads, and leave the grids as they were; the
// first and last rows and columns, copies of their neighbours, included.
// A layer without velocity and pressure snapshots has no component and
// pressure grids and reaches the same maxima.
TEST_F(LinearTest, MaximaWithoutVelocityGridsEqualThoseWithGrids) {
  const auto run = [&](bool grids, int threads, bool snapshots = true) {
    testing::ResetCoreParams();
    auto c = std::make_unique<SyntheticCase>();
    LayerSetup s;
    s.imax = 23;
    s.jmax = 17;
    s.dx = 100.0f;
    s.dt = 1.0f;
    s.nonlinear = 1;
    if (snapshots) c->LAYERS(1).OUTSEL(kVel) = c->LAYERS(1).OUTSEL(kHpr) = -1;
    c->Create({s});
    LAYER& l = c->LAYERS(1);
    c->Fill(1, l.H, [](double x, double y) { return static_cast<float>(3.0 + 0.002 * x - 0.001 * y); });
    c->Fill(1, l.Z, [](double x, double y) {
      const double dx = x - 600.0, dy = y - 900.0;
      return static_cast<float>(1.0 * std::exp(-(dx * dx + dy * dy) / 90000.0));
    });
    c->Finish();
    l.V.fill(-7.0f);
    l.HPR.fill(-7.0f);
    c->core.KeepVelocityGrids(1, grids);
    const testing::ScopedThreads guard(threads);
    c->Run(25);
    return c;
  };
  const auto bits = [](const auto& g) {
    return std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&*g.begin()),
                                     reinterpret_cast<const std::uint8_t*>(&*g.begin()) +
                                         sizeof(*g.begin()) * static_cast<std::size_t>(g.end() - g.begin()));
  };
  const auto full = run(true, 1);
  const LAYER& f = full->LAYERS(1);
  EXPECT_GT(*std::max_element(f.VMAX.begin(), f.VMAX.end()), 0.01f);
  EXPECT_GT(f.VMAX(1, 5), 0.0f);  // the edge column takes its neighbour's maximum
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const auto only = run(false, threads);
    const LAYER& o = only->LAYERS(1);
    EXPECT_EQ(bits(f.VMAX), bits(o.VMAX));
    EXPECT_EQ(bits(f.TVMAX), bits(o.TVMAX));
    EXPECT_EQ(bits(f.PMAX), bits(o.PMAX));
    EXPECT_EQ(bits(f.TPMAX), bits(o.TPMAX));
    EXPECT_EQ(bits(f.MASK_SEA2), bits(o.MASK_SEA2));
    EXPECT_TRUE(std::all_of(o.V.begin(), o.V.end(), [](float v) { return v == -7.0f; }));
    EXPECT_TRUE(std::all_of(o.HPR.begin(), o.HPR.end(), [](float v) { return v == -7.0f; }));
    ASSERT_TRUE(o.HPR.allocated());
  }
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const auto bare = run(true, threads, false);
    const LAYER& b = bare->LAYERS(1);
    EXPECT_FALSE(b.VX.allocated() || b.VY.allocated() || b.HPR.allocated());
    EXPECT_EQ(bits(f.V), bits(b.V));
    EXPECT_EQ(bits(f.VMAX), bits(b.VMAX));
    EXPECT_EQ(bits(f.TVMAX), bits(b.TVMAX));
    EXPECT_EQ(bits(f.PMAX), bits(b.PMAX));
    EXPECT_EQ(bits(f.TPMAX), bits(b.TPMAX));
    EXPECT_EQ(bits(f.MASK_SEA2), bits(b.MASK_SEA2));
  }
}

// A core without the one-pass linear step: the drivers then run DZMAX,
// MOMENT and VELOCITY of layer 1 as separate steps in their own order.
class SeparateStepsCore : public NumericalCore {
 public:
  bool HasMomentVelocity() const override { return false; }
};

// The one-pass linear step of layer 1 (the maxima of the level and the
// velocities formed in the rows of its momentum step) gives every grid of
// the separate steps bit for bit: on a nest with land, from a full window
// and from a window that grows, with and without the velocity grids, on
// one and on three threads.
TEST_F(LinearTest, OnePassLinearStepGivesTheResultsOfSeparateSteps) {
  const auto run = [&](bool fewer, bool fullWindow, bool grids, int threads) {
    testing::ResetCoreParams();
    auto c = fewer ? std::make_unique<SyntheticCase>()
                   : std::make_unique<SyntheticCase>(std::make_unique<SeparateStepsCore>());
    LayerSetup parent;
    parent.imax = 30;
    parent.jmax = 24;
    parent.dt = 1.0f;
    LayerSetup child = parent;
    child.imax = 18;
    child.jmax = 12;
    child.dx = parent.dx / 3.0f;
    child.dt = parent.dt / 3.0f;
    child.npartS = child.npartT = 3;
    child.llx = 10;
    child.lly = 8;
    child.nestMode = 1;
    for (const int L : {1, 2}) c->LAYERS(L).OUTSEL(kVel) = c->LAYERS(L).OUTSEL(kHpr) = -1;
    c->Create({parent, child});
    for (const int L : {1, 2}) {
      LAYER& l = c->LAYERS(L);
      // A basin whose floor rises to land along its right side.
      c->Fill(L, l.H, [&](double x, double) {
        const double xp = L == 1 ? x : x + 9.0 * parent.dx;
        return static_cast<float>(8.0 - xp / 250.0);
      });
      c->Fill(L, l.Z, [&](double x, double y) {
        const double xp = (L == 1 ? x : x + 9.0 * parent.dx) - 900.0;
        const double yp = (L == 1 ? y : y + 7.0 * parent.dx) - 1100.0;
        return static_cast<float>(0.4 * std::exp(-(xp * xp + yp * yp) / 160000.0));
      });
    }
    c->Finish();
    LAYER& top = c->LAYERS(1);
    if (!fullWindow) {
      top.IS = 6;
      top.IE = 14;
      top.JS = 7;
      top.JE = 15;
    }
    for (const int L : {1, 2}) c->core.KeepVelocityGrids(L, grids);
    EXPECT_EQ(OnePassLinear(c->LAYERS, c->core), fewer && fullWindow);
    const testing::ScopedThreads guard(threads);
    c->Run(40);
    return c;
  };
  const auto same = [](const auto& a, const auto& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) {
             return std::memcmp(&x, &y, sizeof x) == 0;
           });
  };
  for (const bool fullWindow : {true, false}) {
    const auto ref = run(false, fullWindow, true, 1);
    EXPECT_GT(*std::max_element(ref->LAYERS(1).VMAX.begin(), ref->LAYERS(1).VMAX.end()), 0.01f);
    for (const bool grids : {true, false}) {
      const auto sep = grids ? nullptr : run(false, fullWindow, false, 1);
      const SyntheticCase& want = grids ? *ref : *sep;
      for (const int threads : {1, 3}) {
        SCOPED_TRACE(::testing::Message() << "full window " << fullWindow << ", grids " << grids
                                          << ", threads " << threads);
        const auto got = run(true, fullWindow, grids, threads);
        for (const int L : {1, 2}) {
          SCOPED_TRACE(L);
          const LAYER& a = want.LAYERS(L);
          const LAYER& b = got->LAYERS(L);
          EXPECT_EQ(testing::NamedLevelBits(a.M), testing::NamedLevelBits(b.M));
          EXPECT_EQ(testing::NamedLevelBits(a.N), testing::NamedLevelBits(b.N));
          EXPECT_EQ(testing::NamedLevelBits(a.D), testing::NamedLevelBits(b.D));
          EXPECT_TRUE(same(a.Z, b.Z));
          EXPECT_TRUE(same(a.ZMAX, b.ZMAX));
          EXPECT_TRUE(same(a.TZMAX, b.TZMAX));
          EXPECT_TRUE(same(a.VMAX, b.VMAX));
          EXPECT_TRUE(same(a.TVMAX, b.TVMAX));
          EXPECT_TRUE(same(a.PMAX, b.PMAX));
          EXPECT_TRUE(same(a.TPMAX, b.TPMAX));
          EXPECT_TRUE(same(a.MASK_SEA2, b.MASK_SEA2));
          EXPECT_TRUE(same(a.V, b.V));
          EXPECT_TRUE(same(a.VX, b.VX));
          EXPECT_TRUE(same(a.VY, b.VY));
          EXPECT_TRUE(same(a.HPR, b.HPR));
          EXPECT_EQ(a.IS, b.IS);
          EXPECT_EQ(a.JE, b.JE);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tidemill
