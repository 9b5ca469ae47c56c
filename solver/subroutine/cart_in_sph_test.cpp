// A metre child inside a longitude-latitude parent: the parent's predicted
// level, the characteristic edge values taken from it, and the child's
// boundary fluxes built from those values while a wave from the parent
// enters the child.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/run/step_drivers.h"
#include "solver/subroutine/core_test_support.h"

namespace tidemill {
namespace {

using testing::LayerSetup;
using testing::SyntheticCase;

constexpr float kDepth = 100.0f;

class CartInSphTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ResetCoreParams(); }

  // Parent: 24 x 24 cells of half a minute from (139.5 E, 34.5 N), 6 s
  // steps. Child: 16 x 16 cells of 250 m with its corner on the corner of
  // parent cell (9, 9), three sub-steps per parent step.
  void Build(SyntheticCase& c, int childImax = 16, int childJmax = 16,
             float childXg = 139.5f + 8.0f / 120.0f, float childYg = 34.5f + 8.0f / 120.0f) {
    LayerSetup parent;
    parent.imax = 24;
    parent.jmax = 24;
    parent.spherical = true;
    parent.dx = 0.5f;
    parent.xg = 139.5f;
    parent.yg = 34.5f;
    parent.dt = 6.0f;
    LayerSetup child;
    child.imax = childImax;
    child.jmax = childJmax;
    child.dx = 250.0f;
    child.dt = 2.0f;
    child.npartT = 3;
    child.xg = childXg;
    child.yg = childYg;
    child.centralMeridian = 139.6;
    child.originLatitude = 34.6;
    c.Create({parent, child});
    c.LAYERS(1).H.fill(kDepth);
    c.LAYERS(2).H.fill(kDepth);
  }
};

// The parent cells that the four weights of an edge point belong to.
struct Stencil {
  int i[4], j[4];
};
Stencil CellsOf(int p, int q, int quadrant) {
  const int sx = quadrant == 1 || quadrant == 4 ? 1 : -1;
  const int sy = quadrant == 1 || quadrant == 2 ? 1 : -1;
  return {{p + sx, p, p + sx, p}, {q + sy, q + sy, q, q}};
}

// The incoming characteristic of parent cell (i, j) for a side, from the
// predicted level and the level-1 fluxes; a neighbour beyond the grid
// counts with the cell's own level.
double CharacteristicOf(const LAYER& p, int i, int j, int side) {
  if (p.H(i, j) < RUN_PARAMS.EPS) return 0.0;
  const double c = std::sqrt(double(RUN_PARAMS.GRAV) * p.H(i, j));
  const double t = c * p.DT / p.DX;
  const Grid& w = p.NEST_WORK;
  if (side <= 2) {
    const double next = j < p.JMAX ? w(i, j + 1) : w(i, j);
    const double flux = ((0.5 - t) * p.N(i, j - 1, 1) + (0.5 + t) * p.N(i, j, 1)) / c;
    const double lev = t * next + (1.0 - t) * w(i, j);
    return 0.5 * (side == 1 ? lev + flux : lev - flux);
  }
  const double next = i < p.IMAX ? w(i + 1, j) : w(i, j);
  const double flux = ((0.5 - t) * p.M(i - 1, j, 1) + (0.5 + t) * p.M(i, j, 1)) / c;
  const double lev = t * next + (1.0 - t) * w(i, j);
  return 0.5 * (side == 3 ? lev + flux : lev - flux);
}

struct SideArrays {
  const FArray2<float>& edge;
  const FArray1<std::int32_t>& ip;
  const FArray1<std::int32_t>& jp;
  const FArray1<std::int32_t>& quad;
  const FArray2<float>& w;
  int count;
};
SideArrays Side(const LAYER& c, int side) {
  switch (side) {
    case 1: return {c.EDGE_B, c.NSW_IB, c.NSW_JB, c.NSW_QB, c.NSW_WB, c.IMAX};
    case 2: return {c.EDGE_T, c.NSW_IT, c.NSW_JT, c.NSW_QT, c.NSW_WT, c.IMAX};
    case 3: return {c.EDGE_L, c.NSW_IL, c.NSW_JL, c.NSW_QL, c.NSW_WL, c.JMAX};
    default: return {c.EDGE_R, c.NSW_IR, c.NSW_JR, c.NSW_QR, c.NSW_WR, c.JMAX};
  }
}

// Weighted mean of the parent's characteristics around edge point k.
double ExpectedEdge(const LAYER& p, const SideArrays& s, int k, int side) {
  const Stencil st = CellsOf(s.ip(k), s.jp(k), s.quad(k));
  double sum = 0.0, v = 0.0;
  for (int q = 0; q < 4; ++q) {
    sum += s.w(k, q + 1);
    v += s.w(k, q + 1) * CharacteristicOf(p, st.i[q], st.j[q], side);
  }
  return v / sum;
}

// The boundary flux of digit 4 on each side of the child, from the state
// that the side boundary saw.
struct EdgeFluxes {
  double bottom, top, left, right;
};
EdgeFluxes ExpectedFluxes(const LAYER& l, int i, int j) {
  const double grav = RUN_PARAMS.GRAV;
  const auto speed = [&](int ie, int je, int in, int jn) {
    return std::sqrt(grav * l.H(ie, je) * l.MASK_LIN(ie, je) * l.MASK_LIN(in, jn));
  };
  const double k = double(l.DT) / l.DS;
  const int im = l.IMAX, jm = l.JMAX;
  EdgeFluxes f{};
  double c = speed(i, 1, i, 2), r = k * c;
  f.bottom = 0.5 * ((1 - r) * l.N(i, 0, 1) + r * l.N(i, 1, 1) -
                    c * ((1.5 - r) * l.Z(i, 1) + (r - 0.5) * l.Z(i, 2))) +
             c * l.EDGE_B(i, 2);
  c = speed(i, jm, i, jm - 1);
  r = k * c;
  f.top = 0.5 * (c * ((1.5 - r) * l.Z(i, jm) + (r - 0.5) * l.Z(i, jm - 1)) +
                 (1 - r) * l.N(i, jm, 1) + r * l.N(i, jm - 1, 1)) -
          c * l.EDGE_T(i, 2);
  c = speed(1, j, 2, j);
  r = k * c;
  f.left = 0.5 * ((1 - r) * l.M(0, j, 1) + r * l.M(1, j, 1) -
                  c * ((1.5 - r) * l.Z(1, j) + (r - 0.5) * l.Z(2, j))) +
           c * l.EDGE_L(j, 2);
  c = speed(im, j, im - 1, j);
  r = k * c;
  f.right = 0.5 * (c * ((1.5 - r) * l.Z(im, j) + (r - 0.5) * l.Z(im - 1, j)) +
                   (1 - r) * l.M(im, j, 1) + r * l.M(im - 1, j, 1)) -
            c * l.EDGE_R(j, 2);
  return f;
}

// A hump in the parent west of the child runs east into it. After every
// sub-step of the child: its boundary fluxes follow digit 4 of the side
// code; its edge values move from the old to the new parent value over the
// sub-steps and, in the first sub-step after the parent has stepped, take
// the weighted characteristic of the parent's predicted level; after every
// parent step that level is the parent's level advanced by one continuity
// step with its newest fluxes. The wave reaches the child's interior with
// the parent's amplitude.
TEST_F(CartInSphTest, WaveFromTheParentEntersTheChild) {
  SyntheticCase c;
  Build(c);
  LAYER& p = c.LAYERS(1);
  LAYER& k = c.LAYERS(2);
  ASSERT_EQ(k.CART_IN_SPH, 1);
  // Hump 3.5 parent cells west of the child's left edge, at its mid-height.
  const double cosLat = std::cos(34.6 * M_PI / 180.0);
  const double x0 = 4.5 * p.DX * cosLat, y0 = 12.5 * p.DX, r0 = 2000.0;
  for (int j = 1; j <= p.JMAX; ++j)
    for (int i = 1; i <= p.IMAX; ++i) {
      const double dx = (i - 0.5) * p.DX * cosLat - x0, dy = (j - 0.5) * p.DX - y0;
      p.Z(i, j) = static_cast<float>(std::exp(-(dx * dx + dy * dy) / (r0 * r0)));
    }
  c.Finish();
  ASSERT_EQ(c.NACTIVE, 2);
  // Every edge point lies strictly inside the parent, around its column 9..13.
  for (int side = 1; side <= 4; ++side) {
    const SideArrays s = Side(k, side);
    for (int q = 1; q <= s.count; ++q) {
      ASSERT_GT(s.ip(q), 1);
      ASSERT_LT(s.ip(q), p.IMAX);
      ASSERT_GT(s.jp(q), 1);
      ASSERT_LT(s.jp(q), p.JMAX);
    }
  }

  const int T = k.NPART_T;
  double maxEdge = 0.0, maxFluxError = 0.0, maxEdgeError = 0.0, maxWorkError = 0.0;
  double maxChildInterior = 0.0;
  int checkedUpdates = 0;
  Grid predicted;
  c.Run(40, [&](int, int m) {
    // Digit 4 on all four sides (the left side from row 2 up).
    for (int i = 1; i <= k.IMAX; ++i) {
      const EdgeFluxes f = ExpectedFluxes(k, i, 1);
      maxFluxError = std::max({maxFluxError, std::fabs(k.N(i, 0, 2) - f.bottom),
                               std::fabs(k.N(i, k.JMAX, 2) - f.top)});
    }
    for (int j = 1; j <= k.JMAX; ++j) {
      const EdgeFluxes f = ExpectedFluxes(k, 1, j);
      if (j >= 2) maxFluxError = std::max(maxFluxError, std::fabs(k.M(0, j, 2) - f.left));
      maxFluxError = std::max(maxFluxError, std::fabs(k.M(k.IMAX, j, 2) - f.right));
    }
    // Edge values in time, and their new value after the parent's step.
    const int s = EdgeSubstep(m, T);
    for (int side = 1; side <= 4; ++side) {
      const SideArrays a = Side(k, side);
      for (int q = 1; q <= a.count; ++q) {
        const double interp = a.edge(q, 0) + s * (a.edge(q, 1) - a.edge(q, 0)) / T;
        maxEdgeError = std::max(maxEdgeError, std::fabs(a.edge(q, 2) - interp));
        maxEdge = std::max(maxEdge, std::fabs(double(a.edge(q, 2))));
        if (s == 1) {
          maxEdgeError = std::max(maxEdgeError, std::fabs(a.edge(q, 1) - ExpectedEdge(p, a, q, side)));
          ++checkedUpdates;
        }
      }
    }
    // The parent has stepped in the middle sub-step: its predicted level.
    if (m == (T + 1) / 2) {
      predicted = p.Z;
      MASS(c.LAYERS, 1, predicted, p.H, p.MASK_MASS, 2);
      for (int j = 1; j <= p.JMAX; ++j)
        for (int i = 1; i <= p.IMAX; ++i)
          maxWorkError = std::max(maxWorkError, double(std::fabs(p.NEST_WORK(i, j) - predicted(i, j))));
    }
    for (int j = 4; j <= k.JMAX - 3; ++j)
      for (int i = 4; i <= k.IMAX - 3; ++i)
        maxChildInterior = std::max(maxChildInterior, double(k.Z(i, j)));
  });
  EXPECT_GT(checkedUpdates, 0);
  EXPECT_LT(maxFluxError, 1e-5 * kDepth);
  EXPECT_LT(maxEdgeError, 1e-5);
  EXPECT_EQ(maxWorkError, 0.0);
  // The wave has reached the edges and crossed into the child with an
  // amplitude like the parent's (the hump of 1 m has spread over a ring).
  EXPECT_GT(maxEdge, 0.05);
  EXPECT_GT(maxChildInterior, 0.1);
  EXPECT_LT(maxChildInterior, 1.0);
}

// A child whose top and right edges lie in the parent's last inner row and
// column, north and east of the cell centres: the characteristic of the
// parent cells in the last row and column has no neighbour beyond the grid
// and takes the cell's own level there.
TEST_F(CartInSphTest, EdgePointsNextToTheParentBorder) {
  SyntheticCase c;
  // Parent cell 23 (of 24) spans 22/120 .. 23/120 degrees from the parent's
  // corner; the child's top row and right column of centres lie past the
  // centres of parent row and column 23.
  Build(c, 24, 24, 139.5f + 15.0f / 120.0f, 34.5f + 16.4f / 120.0f);
  LAYER& p = c.LAYERS(1);
  LAYER& k = c.LAYERS(2);
  c.Finish();
  bool topAtBorder = false, rightAtBorder = false;
  for (int q = 1; q <= k.IMAX; ++q)
    if (k.NSW_JT(q) == p.JMAX - 1 && (k.NSW_QT(q) == 1 || k.NSW_QT(q) == 2)) topAtBorder = true;
  for (int q = 1; q <= k.JMAX; ++q)
    if (k.NSW_IR(q) == p.IMAX - 1 && (k.NSW_QR(q) == 1 || k.NSW_QR(q) == 4)) rightAtBorder = true;
  ASSERT_TRUE(topAtBorder);
  ASSERT_TRUE(rightAtBorder);
  for (int j = 1; j <= p.JMAX; ++j)
    for (int i = 1; i <= p.IMAX; ++i) p.NEST_WORK(i, j) = 0.01f * static_cast<float>(i + 3 * j);
  NEST_EDGE(c.LAYERS, 2, p.NEST_WORK, k.Z, 1, 0);
  for (int side = 1; side <= 4; ++side) {
    const SideArrays a = Side(k, side);
    for (int q = 1; q <= a.count; ++q) {
      SCOPED_TRACE(::testing::Message() << "side " << side << " point " << q);
      EXPECT_NEAR(a.edge(q, 1), ExpectedEdge(p, a, q, side), 1e-5);
    }
  }
}

// The rules of one edge point: dry parent cells lose their weight for good,
// a dry child edge cell or weights that vanish keep the old values, and
// with the write flag the edge cell of the child takes the value.
TEST_F(CartInSphTest, EdgePointRules) {
  SyntheticCase c;
  Build(c);
  LAYER& p = c.LAYERS(1);
  LAYER& k = c.LAYERS(2);
  c.Finish();
  p.NEST_WORK.fill(0.2f);
  const Stencil st = CellsOf(k.NSW_IB(3), k.NSW_JB(3), k.NSW_QB(3));
  p.MASK_SEA(st.i[0], st.j[0]) = 0;  // the diagonal neighbour is dry
  NEST_EDGE(c.LAYERS, 2, p.NEST_WORK, k.Z, 1, 0);
  EXPECT_EQ(k.NSW_WB(3, 1), 0.0f);
  EXPECT_NEAR(k.EDGE_B(3, 1), CharacteristicOf(p, st.i[3], st.j[3], 1), 1e-6);
  EXPECT_NEAR(k.EDGE_B(3, 1), 0.1, 1e-6);  // half the level at rest
  EXPECT_EQ(k.EDGE_B(3, 0), 0.0f);
  p.MASK_SEA(st.i[0], st.j[0]) = 1;  // wet again: the weight stays 0
  NEST_EDGE(c.LAYERS, 2, p.NEST_WORK, k.Z, 1, 0);
  EXPECT_EQ(k.NSW_WB(3, 1), 0.0f);

  // A dry edge cell of the child keeps its old levels.
  k.MASK_SEA(4, 1) = 0;
  k.EDGE_B(4, 0) = 0.5f;
  k.EDGE_B(4, 1) = 0.75f;
  p.NEST_WORK.fill(0.6f);
  NEST_EDGE(c.LAYERS, 2, p.NEST_WORK, k.Z, 1, 0);
  EXPECT_EQ(k.EDGE_B(4, 0), 0.5f);
  EXPECT_EQ(k.EDGE_B(4, 1), 0.75f);
  EXPECT_NEAR(k.EDGE_B(5, 1), 0.3, 1e-6);

  // Later sub-steps only interpolate; the write flag sets the child's level.
  k.Z.fill(0.0f);
  NEST_EDGE(c.LAYERS, 2, p.NEST_WORK, k.Z, 2, 1);
  EXPECT_FLOAT_EQ(k.EDGE_B(5, 2), k.EDGE_B(5, 0) + 2.0f * (k.EDGE_B(5, 1) - k.EDGE_B(5, 0)) / 3.0f);
  EXPECT_EQ(k.Z(5, 1), k.EDGE_B(5, 2));
  EXPECT_EQ(k.Z(1, 6), k.EDGE_L(6, 2));
  EXPECT_EQ(k.Z(k.IMAX, 6), k.EDGE_R(6, 2));
  EXPECT_EQ(k.Z(6, 6), 0.0f);

  // Digit 4 on the left side leaves the face of row 1 alone.
  k.M(0, 1, 2) = 7.0f;
  BOUNDARY(c.LAYERS, 2, 1, 4444, 0);
  EXPECT_EQ(k.M(0, 1, 2), 7.0f);
}

}  // namespace
}  // namespace tidemill
