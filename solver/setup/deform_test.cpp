// The rectangular-fault deformation against an independent evaluation of
// Okada's (1985) closed-form surface displacements, and the bookkeeping of
// the deformation table (slots, totals, smoothing, clearing, outline).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "solver/input/initial_file.h"
#include "solver/setup/deform.h"
#include "solver/state/run_params.h"

namespace tidemill {
namespace {

// ---- Okada (1985), surface displacements of a finite rectangular source ----
//
// Coordinates as in the paper: x along the strike, y perpendicular to it, z
// up; the reference point of the fault lies at (0, 0, -d), d being the depth
// of its lower edge; the fault spans 0..L along the strike and 0..W up the
// dip (towards +y). U1, U2, U3: strike-slip, dip-slip and tensile
// dislocation of the hanging wall relative to the foot wall. Here the Lamé
// constants are equal, mu / (lambda + mu) = 1/2.
struct Disp {
  double ux = 0.0, uy = 0.0, uz = 0.0;
};

Disp OkadaCorner(double xi, double eta, double q, double dip, double U1, double U2, double U3) {
  const double a = 0.5;  // mu / (lambda + mu)
  const double sd = std::sin(dip), cd = std::cos(dip);
  const double R = std::sqrt(xi * xi + eta * eta + q * q);
  const double X = std::sqrt(xi * xi + q * q);
  const double yt = eta * cd + q * sd;
  const double dt = eta * sd - q * cd;
  double I1, I2, I3, I4, I5;
  if (std::fabs(cd) > 1e-9) {
    I5 = xi == 0.0 ? 0.0
                   : a * 2.0 / cd *
                         std::atan((eta * (X + q * cd) + X * (R + X) * sd) / (xi * (R + X) * cd));
    I4 = a / cd * (std::log(R + dt) - sd * std::log(R + eta));
    I3 = a * (yt / (cd * (R + dt)) - std::log(R + eta)) + sd / cd * I4;
    I1 = a * (-xi / (cd * (R + dt))) - sd / cd * I5;
    I2 = a * (-std::log(R + eta)) - I3;
  } else {
    const double rd = R + dt;
    I1 = -a / 2.0 * xi * q / (rd * rd);
    I3 = a / 2.0 * (eta / rd + yt * q / (rd * rd) - std::log(R + eta));
    I2 = a * (-std::log(R + eta)) - I3;
    I4 = -a * q / rd;
    I5 = -a * xi * sd / rd;
  }
  const double at = std::atan(xi * eta / (q * R));
  const double twoPi = 2.0 * std::numbers::pi;
  Disp u;
  // Strike slip.
  u.ux += -U1 / twoPi * (xi * q / (R * (R + eta)) + at + I1 * sd);
  u.uy += -U1 / twoPi * (yt * q / (R * (R + eta)) + q * cd / (R + eta) + I2 * sd);
  u.uz += -U1 / twoPi * (dt * q / (R * (R + eta)) + q * sd / (R + eta) + I4 * sd);
  // Dip slip.
  u.ux += -U2 / twoPi * (q / R - I3 * sd * cd);
  u.uy += -U2 / twoPi * (yt * q / (R * (R + xi)) + cd * at - I1 * sd * cd);
  u.uz += -U2 / twoPi * (dt * q / (R * (R + xi)) + sd * at - I5 * sd * cd);
  // Tensile.
  u.ux += U3 / twoPi * (q * q / (R * (R + eta)) - I3 * sd * sd);
  u.uy += U3 / twoPi * (-dt * q / (R * (R + xi)) - sd * (xi * q / (R * (R + eta)) - at) - I1 * sd * sd);
  u.uz += U3 / twoPi * (yt * q / (R * (R + xi)) + cd * (xi * q / (R * (R + eta)) - at) - I5 * sd * sd);
  return u;
}

// Chinnery's notation: f(x, p) - f(x, p - W) - f(x - L, p) + f(x - L, p - W).
Disp Okada(double x, double y, double d, double dip, double L, double W, double U1, double U2,
           double U3) {
  const double p = y * std::cos(dip) + d * std::sin(dip);
  const double q = y * std::sin(dip) - d * std::cos(dip);
  const Disp a = OkadaCorner(x, p, q, dip, U1, U2, U3);
  const Disp b = OkadaCorner(x, p - W, q, dip, U1, U2, U3);
  const Disp c = OkadaCorner(x - L, p, q, dip, U1, U2, U3);
  const Disp e = OkadaCorner(x - L, p - W, q, dip, U1, U2, U3);
  return {a.ux - b.ux - c.ux + e.ux, a.uy - b.uy - c.uy + e.uy, a.uz - b.uz - c.uz + e.uz};
}

struct Fault {
  double depth, slip, dip, strike, rake, length, width;
};

// East, north and up displacement at a surface point (east, north metres
// from the point above the start of the top edge), the fault dipping to
// the right of its strike.
Disp OkadaEastNorth(const Fault& f, double east, double north, double U3 = 0.0) {
  const double deg = std::numbers::pi / 180.0;
  const double th = f.strike * deg, dip = f.dip * deg, rake = f.rake * deg;
  const double along = east * std::sin(th) + north * std::cos(th);
  const double right = east * std::cos(th) - north * std::sin(th);
  const double W = f.width;
  // Okada's y grows up the dip, towards the left of the strike; his origin
  // lies above the start of the lower edge.
  const double y = W * std::cos(dip) - right;
  const double d = f.depth + W * std::sin(dip);
  const Disp u = Okada(along, y, d, dip, f.length, W, f.slip * std::cos(rake),
                       f.slip * std::sin(rake), U3);
  const double uRight = -u.uy;
  return {u.ux * std::sin(th) + uRight * std::cos(th), u.ux * std::cos(th) - uRight * std::sin(th),
          u.uz};
}

// ---- fixture -------------------------------------------------------------

class DeformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunParams();
    SetRunConstants();
    ResetSources();
    RUN_PARAMS.EARTH_R = 6370000.0f;
    RUN_PARAMS.LOG_EPS = 1e-4f;
    RUN_PARAMS.FAULT_DEPTH_LIMIT = 1.0f;
    RUN_PARAMS.EPS_FAULT = 0.0f;
    RUN_PARAMS.NTHREADS = 1;
    SOURCES().HORIZ_EFFECT = 1;
  }

  LAYER& MetreLayer(int imax, int jmax, float ds) {
    LAYER& l = LAYERS(1);
    l.IMAX = imax;
    l.JMAX = jmax;
    l.IMS = l.JMS = 1;
    l.DS = l.DX = ds;
    l.COORD = 0;
    Allocate(l);
    return l;
  }

  LAYER& SphereLayer(int imax, int jmax, float minutes, float lon0, float lat0) {
    LAYER& l = LAYERS(1);
    l.IMAX = imax;
    l.JMAX = jmax;
    l.IMS = l.JMS = 1;
    l.DS = minutes;
    l.COORD = 1;
    l.XG = lon0;
    l.YG = lat0;
    Allocate(l);
    return l;
  }

  static void Allocate(LAYER& l) {
    l.H.allocate(1, l.IMAX, 1, l.JMAX);
    l.H.fill(1000.0f);
    l.DEFZ.allocate(1, l.IMAX, 1, l.JMAX, -2, 41);
    l.FAULT_AREA.allocate(1, kFaultAreaRows, 1, 8);
    l.FAULT_AREA.fill(-999.0f);
  }

  void Run(const Fault& f, float ox, float oy, int flag, int slot = 41, int fault = 1) {
    std::int32_t gx = 0, gy = 0;
    DEFORM(LAYERS, 1, fault, slot, ox, oy, static_cast<float>(f.depth), static_cast<float>(f.slip),
           static_cast<float>(f.dip), static_cast<float>(f.strike), static_cast<float>(f.rake),
           static_cast<float>(f.length), static_cast<float>(f.width), gx, gy, flag);
    m_gx = gx;
    m_gy = gy;
    m_ox = ox;
    m_oy = oy;
  }

  LayerArray LAYERS;
  int m_gx = 0, m_gy = 0;
  float m_ox = 0.0f, m_oy = 0.0f;
};

// Compares the three displacement slices of every interior cell that is
// not on a singular line of the closed form with Okada's values.
int CompareWithOkada(const LAYER& l, const Fault& f, int slot,
                     const std::function<void(int, int, double&, double&)>& offset,
                     bool horizontal = true) {
  const double deg = std::numbers::pi / 180.0;
  const double tol = 2e-4 * std::fabs(f.slip);
  int compared = 0;
  for (int j = 2; j <= l.JMAX - 1; ++j) {
    for (int i = 2; i <= l.IMAX - 1; ++i) {
      double east = 0.0, north = 0.0;
      offset(i, j, east, north);
      const double th = f.strike * deg;
      const double along = east * std::sin(th) + north * std::cos(th);
      const double right = east * std::cos(th) - north * std::sin(th);
      // Okada's terms are singular above the ends of the fault and, for a
      // vertical fault, above its plane.
      if (std::fabs(along) < 1.0 || std::fabs(along - f.length) < 1.0) continue;
      if (f.dip > 89.0 && std::fabs(right) < 1.0) continue;
      const Disp u = OkadaEastNorth(f, east, north);
      const double rel = 1e-3;
      EXPECT_NEAR(l.DEFZ(i, j, slot), u.uz, tol + rel * std::fabs(u.uz))
          << "vertical at cell " << i << "," << j << " dip " << f.dip << " strike " << f.strike
          << " rake " << f.rake;
      EXPECT_NEAR(l.DEFZ(i, j, 0), u.uz, tol + rel * std::fabs(u.uz));
      if (!horizontal) {
        ++compared;
        continue;
      }
      EXPECT_NEAR(l.DEFZ(i, j, -1), u.ux, tol + rel * std::fabs(u.ux))
          << "east at cell " << i << "," << j << " dip " << f.dip << " strike " << f.strike
          << " rake " << f.rake;
      EXPECT_NEAR(l.DEFZ(i, j, -2), u.uy, tol + rel * std::fabs(u.uy))
          << "north at cell " << i << "," << j << " dip " << f.dip << " strike " << f.strike
          << " rake " << f.rake;
      if (::testing::Test::HasFailure()) return compared;
      ++compared;
    }
  }
  return compared;
}

TEST(OkadaReference, StrikeSlipSymmetryAndFarField) {
  // The reference itself: a strike-slip source gives a vertical motion
  // that is antisymmetric about the middle of its length and an along-strike
  // motion that is symmetric, and nothing far away.
  const double dip = 70.0 * std::numbers::pi / 180.0;
  const Disp a = Okada(1.5 - 1.0, 0.7, 4.0, dip, 3.0, 2.0, 1.0, 0.0, 0.0);
  const Disp b = Okada(1.5 + 1.0, 0.7, 4.0, dip, 3.0, 2.0, 1.0, 0.0, 0.0);
  EXPECT_NEAR(a.uz, -b.uz, 1e-12);
  EXPECT_NEAR(a.ux, b.ux, 1e-12);
  // Far from the source the displacement vanishes.
  const Disp far = Okada(1e6, 1e6, 4.0, dip, 3.0, 2.0, 1.0, 1.0, 1.0);
  EXPECT_LT(std::fabs(far.uz) + std::fabs(far.ux) + std::fabs(far.uy), 1e-9);
}

TEST_F(DeformTest, MetreLayerMatchesOkadaForManyFaults) {
  const std::vector<Fault> faults = {
      {1000.0, 2.0, 30.0, 0.0, 90.0, 20000.0, 10000.0},   // thrust
      {3000.0, 1.5, 60.0, 45.0, 0.0, 15000.0, 8000.0},    // strike slip
      {500.0, 3.0, 90.0, 120.0, 90.0, 12000.0, 6000.0},   // vertical, dip slip
      {2000.0, 1.0, 90.0, 200.0, 30.0, 10000.0, 7000.0},  // vertical, oblique
      {1500.0, -2.5, 15.0, 300.0, -60.0, 25000.0, 12000.0},
      {4000.0, 2.0, 45.0, 330.0, 150.0, 8000.0, 16000.0},
  };
  for (const Fault& f : faults) {
    SetUp();
    LAYER& l = MetreLayer(60, 50, 1000.0f);
    SOURCES().FAULT_AREA = 200000.0f;
    Run(f, 30.0f, 24.0f, 0);
    EXPECT_EQ(m_gx, 30);
    EXPECT_EQ(m_gy, 24);
    const float X0 = 29 * 1000.0f, Y0 = 23 * 1000.0f;
    const int n = CompareWithOkada(l, f, 41, [&](int i, int j, double& e, double& nn) {
      e = (i - 1) * 1000.0 - X0;
      nn = (j - 1) * 1000.0 - Y0;
    });
    EXPECT_GT(n, 2000);
  }
}

TEST_F(DeformTest, SphericalLayerMatchesOkada) {
  const std::vector<Fault> faults = {
      {5000.0, 5.0, 20.0, 200.0, 90.0, 100000.0, 50000.0},
      {2000.0, 3.0, 90.0, 30.0, 0.0, 60000.0, 20000.0},
      {8000.0, 4.0, 50.0, 100.0, -120.0, 80000.0, 40000.0},
  };
  for (const Fault& f : faults) {
    SetUp();
    const float minutes = 1.0f, lon0 = 141.0f, lat0 = 36.0f;
    LAYER& l = SphereLayer(120, 120, minutes, lon0, lat0);
    SOURCES().FAULT_AREA = 10.0f;  // degrees
    const float lon = 142.0f, lat = 37.0f;
    Run(f, lon, lat, 1);
    // Distances along the parallel of each row and along the meridian, on
    // a sphere of the option file's radius.
    const double rho = static_cast<double>(RUN_PARAMS.DEG);
    const double re = RUN_PARAMS.EARTH_R;
    const double dm = minutes / 60.0 * rho * re;
    const int n = CompareWithOkada(l, f, 41, [&](int i, int j, double& e, double& nn) {
      const double phi = (j - 1) * minutes / 60.0 + lat0;
      e = std::cos(phi * rho) * dm * ((i - 1) - (lon - lon0) * 60.0 / minutes);
      nn = (j - 1) * dm - (lat - lat0) * rho * re;
    });
    EXPECT_GT(n, 5000);
  }
}

TEST_F(DeformTest, HorizontalEffectOffLeavesHorizontalSlicesEmpty) {
  LAYER& l = MetreLayer(40, 40, 500.0f);
  SOURCES().HORIZ_EFFECT = 0;
  SOURCES().FAULT_AREA = 100000.0f;
  const Fault f{1000.0, 2.0, 30.0, 0.0, 90.0, 8000.0, 5000.0};
  Run(f, 15.0f, 10.0f, 0);
  double peak = 0.0;
  for (int j = 1; j <= 40; ++j)
    for (int i = 1; i <= 40; ++i) {
      EXPECT_EQ(l.DEFZ(i, j, -1), 0.0f);
      EXPECT_EQ(l.DEFZ(i, j, -2), 0.0f);
      peak = std::max(peak, static_cast<double>(l.DEFZ(i, j, 41)));
    }
  EXPECT_GT(peak, 0.3);
  const int n = CompareWithOkada(
      l, f, 41,
      [&](int i, int j, double& e, double& nn) {
        e = (i - 15) * 500.0;
        nn = (j - 10) * 500.0;
      },
      false);
  EXPECT_GT(n, 1000);
}

TEST_F(DeformTest, SlopeTermAddsHorizontalShiftTimesDepthGradient) {
  LAYER& l = MetreLayer(40, 40, 500.0f);
  // Depth growing eastwards by 0.1 m per metre.
  for (int j = 1; j <= 40; ++j)
    for (int i = 1; i <= 40; ++i) l.H(i, j) = 100.0f + 50.0f * static_cast<float>(i);
  SOURCES().FAULT_AREA = 100000.0f;
  const Fault f{1000.0, 2.0, 30.0, 0.0, 90.0, 8000.0, 5000.0};
  Run(f, 15.0f, 10.0f, 0);
  for (int j = 2; j <= 39; j += 5) {
    for (int i = 2; i <= 39; i += 3) {
      const double along = (j - 10) * 500.0;
      if (std::fabs(along) < 1.0 || std::fabs(along - f.length) < 1.0) continue;
      const Disp u = OkadaEastNorth(f, (i - 15) * 500.0, (j - 10) * 500.0);
      EXPECT_NEAR(l.DEFZ(i, j, 41), u.uz + u.ux * 0.1, 5e-4 + 1e-3 * std::fabs(u.uz))
          << i << "," << j;
    }
  }
}

TEST_F(DeformTest, PlacementWindowSlotsAndOutline) {
  LAYER& l = MetreLayer(50, 50, 100.0f);
  l.IMS = 1;
  l.JMS = 1;
  SOURCES().FAULT_AREA = 0.0f;
  const Fault f{1000.0, 2.0, 30.0, 90.0, 90.0, 5000.0, 3000.0};
  // A grid-numbered origin: column 10, row 20, 100 m cells.
  Run(f, 10.0f, 20.0f, 0, 3, 7);
  EXPECT_EQ(m_gx, 10);
  EXPECT_EQ(m_gy, 20);
  EXPECT_FLOAT_EQ(m_ox, 950.0f);
  EXPECT_FLOAT_EQ(m_oy, 1950.0f);
  // Area 0: only the origin's cell is computed.
  int touched = 0;
  for (int j = 1; j <= 50; ++j)
    for (int i = 1; i <= 50; ++i)
      if (l.DEFZ(i, j, 3) != 0.0f) ++touched;
  EXPECT_LE(touched, 1);
  // Outline of fault 7: strike east, dip 30 to the south.
  EXPECT_FLOAT_EQ(l.FAULT_AREA(7, 1), 950.0f);
  EXPECT_FLOAT_EQ(l.FAULT_AREA(7, 2), 1950.0f);
  EXPECT_NEAR(l.FAULT_AREA(7, 3), 950.0f + 5000.0f, 0.01f);
  EXPECT_NEAR(l.FAULT_AREA(7, 4), 1950.0f, 0.01f);
  EXPECT_NEAR(l.FAULT_AREA(7, 8), 1950.0f - 3000.0f * std::cos(30.0f * RUN_PARAMS.DEG), 0.05f);
  EXPECT_EQ(l.FAULT_AREA(1, 1), -999.0f);

  // Two faults of one slot add up; a window outside the layer changes
  // nothing and leaves the outline row alone.
  SOURCES().FAULT_AREA = 3000.0f;
  Run(f, 25.0f, 25.0f, 0, 5, 1);
  FArray3<float> once = l.DEFZ;
  Run(f, 25.0f, 25.0f, 0, 5, 1);
  for (int j = 1; j <= 50; ++j)
    for (int i = 1; i <= 50; ++i) EXPECT_NEAR(l.DEFZ(i, j, 5), 2.0f * once(i, j, 5), 1e-5f);
  const FArray3<float> before = l.DEFZ;
  Run(f, 500.0f, 500.0f, 0, 5, 9);
  for (std::size_t k = 0; k < before.size(); ++k) ASSERT_EQ(before.data()[k], l.DEFZ.data()[k]);
  EXPECT_EQ(l.FAULT_AREA(9, 1), -999.0f);
}

// Grid numbers of a fault count the cells of the bathymetry file, as the
// start grid counts them. A longitude-latitude layer that starts at file
// cell (5, 3) has its corner moved to that cell; the fault must still land
// on the same file cell, one that lies 4 columns and 2 rows further left and
// down in the layer, and deform the sea floor there exactly as on the
// whole file, and as a fault given by the longitude and latitude of that
// cell's corner.
TEST_F(DeformTest, GridNumberedFaultOnASphericalLayerCountsFileCells) {
  const Fault f{3000.0, 2.0, 30.0, 20.0, 90.0, 30000.0, 20000.0};
  const float minutes = 1.0f, lon0 = 141.0f, lat0 = 36.0f;
  const float fileColumn = 30.0f, fileRow = 28.0f;

  SphereLayer(60, 60, minutes, lon0, lat0);
  SOURCES().FAULT_AREA = 1.0f;
  Run(f, fileColumn, fileRow, 0);
  const FArray3<float> whole = LAYERS(1).DEFZ;
  const int wholeGx = m_gx, wholeGy = m_gy;
  const float wholeLon = m_ox, wholeLat = m_oy;
  EXPECT_EQ(wholeGx, 30);
  EXPECT_EQ(wholeGy, 28);
  EXPECT_FLOAT_EQ(wholeLon, lon0 + 29.0f / 60.0f);
  EXPECT_FLOAT_EQ(wholeLat, lat0 + 27.0f / 60.0f);

  // The same file, computed from cell (5, 3) on: the corner as the domain
  // adjustment leaves it.
  const int ims = 5, jms = 3;
  const float xg = lon0 + static_cast<float>(ims - 1) * minutes / 60.0f;
  const float yg = lat0 + static_cast<float>(jms - 1) * minutes / 60.0f;
  for (int flag : {0, 1}) {
    SetUp();
    LAYER& l = SphereLayer(60 - ims + 1, 60 - jms + 1, minutes, xg, yg);
    l.IMS = ims;
    l.JMS = jms;
    SOURCES().FAULT_AREA = 1.0f;
    if (flag == 0)
      Run(f, fileColumn, fileRow, 0);
    else
      Run(f, wholeLon, wholeLat, 1);
    EXPECT_EQ(m_gx, wholeGx - (ims - 1)) << flag;
    EXPECT_EQ(m_gy, wholeGy - (jms - 1)) << flag;
    EXPECT_NEAR(m_ox, wholeLon, 1e-4f) << flag;
    EXPECT_NEAR(m_oy, wholeLat, 1e-4f) << flag;
    float peak = 0.0f;
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) {
        const float expected = whole(i + ims - 1, j + jms - 1, 41);
        peak = std::max(peak, std::fabs(expected));
        ASSERT_NEAR(l.DEFZ(i, j, 41), expected, 1e-3f + 1e-3f * std::fabs(expected))
            << "flag " << flag << " cell " << i << "," << j;
      }
    EXPECT_GT(peak, 0.3f);
  }
}

TEST_F(DeformTest, SmallValuesAreClearedAndThreadsAgree) {
  RUN_PARAMS.EPS_FAULT = 0.01f;
  const Fault f{2000.0, 2.0, 40.0, 30.0, 70.0, 10000.0, 6000.0};
  LAYER& l = MetreLayer(60, 60, 500.0f);
  SOURCES().FAULT_AREA = 100000.0f;
  Run(f, 25.0f, 25.0f, 0, 2);
  int cleared = 0;
  for (int j = 1; j <= 60; ++j)
    for (int i = 1; i <= 60; ++i) {
      const float v = l.DEFZ(i, j, 2);
      EXPECT_TRUE(v == 0.0f || std::fabs(v) > 0.01f);
      if (v == 0.0f) ++cleared;
    }
  EXPECT_GT(cleared, 0);
  const FArray3<float> single = l.DEFZ;

  SetUp();
  RUN_PARAMS.EPS_FAULT = 0.01f;
  RUN_PARAMS.NTHREADS = 8;
  MetreLayer(60, 60, 500.0f);
  SOURCES().FAULT_AREA = 100000.0f;
  Run(f, 25.0f, 25.0f, 0, 2);
  for (std::size_t k = 0; k < single.size(); ++k)
    ASSERT_EQ(single.data()[k], LAYERS(1).DEFZ.data()[k]);
}

// The strike-slip and dip-slip terms written out on their own, each with
// its own trigonometry, logarithms and arctangents: the shared corner
// evaluation must give the very same bits and the same flags.
CornerTerms StandAloneA(Real x1, Real x2, Real xi1, Real xi2, Real dip, bool horizontal, Real logTrunc,
                        int& flags) {
  const auto lnT = [&](Real z) { return std::log(std::max(z, logTrunc)); };
  const auto lnFlag = [&](Real z) -> Real {
    if (z <= logTrunc) {
      ++flags;
      return 0.0L;
    }
    return std::log(z);
  };
  const Real s = std::sin(dip), c = std::cos(dip), T = std::tan(dip);
  const Real p = x1 - xi1, b = xi2 * s, q = x2 - xi2 * c;
  const Real R = std::sqrt(p * p + q * q + b * b);
  const Real h1 = x2 * s, h5 = xi2 - x2 * c;
  const Real W1 = std::sqrt(p * p + h1 * h1);
  const Real S0 = R - h5, S1 = R + b, S2 = R + h5;
  CornerTerms o;
  if (horizontal) {
    const Real Aa = ATAN_GUARD((W1 - h1 * c) * (R - W1) + W1 * h5 * s, h5 * p * c);
    const Real Ab = ATAN_GUARD(-h5 * p, h1 * R);
    const Real Ac = ATAN_GUARD(h5 * p, h1 * R);
    o.o1 = p * (2.0 * h1 / (R * S0) - 4.0 * h1 / (R * S2) - 3.0 * T / S1) - 6.0 * T * T * Aa +
           3.0 * Ab - 3.0 * Ac;
    o.o2 = s * ((3.0 * T / c) * lnT(S1) - lnT(S0) - (1.0 + 3.0 * T * T) * lnT(S2)) +
           2.0 * h1 * h1 * s / (R * S0) - 4.0 * h1 * h1 * s / (R * S2) - 3.0 * T * q / S1 +
           6.0 * h1 * c / R;
  }
  const Real l2 = lnFlag(S2), l0 = lnFlag(S0), l1 = lnFlag(S1);
  o.o3 = 4.0 * h1 * h1 * c / (R * S2) + 6.0 * h1 * s / R - 2.0 * h1 * h1 * c / (R * S0) +
         c * ((1.0 + 3.0 * T * T) * l2 + l0 - (3.0 * T / c) * l1);
  return o;
}

CornerTerms StandAloneB(Real x1, Real x2, Real xi1, Real xi2, Real dip, bool horizontal, Real logTrunc,
                        int& flags) {
  const auto lnT = [&](Real z) { return std::log(std::max(z, logTrunc)); };
  const Real s = std::sin(dip), c = std::cos(dip);
  const Real p = x1 - xi1, b = xi2 * s, q = x2 - xi2 * c;
  const Real R = std::sqrt(p * p + q * q + b * b);
  const Real h1 = x2 * s, h5 = xi2 - x2 * c;
  const Real W1 = std::sqrt(p * p + h1 * h1);
  const Real W2 = std::sqrt(h1 * h1 + h5 * h5);
  const Real S1 = R + b, S2 = R + h5;
  const Real A1 = ATAN_GUARD(p * q, (R + W2) * (W2 + b));
  const Real A2 = ATAN_GUARD(-h5 * p, h1 * R);
  const Real A3 = ATAN_GUARD(p * h5, h1 * R);
  const Real pR = p + R;
  if (pR <= logTrunc) flags += 2;
  CornerTerms o;
  if (horizontal) {
    const Real A4 = ATAN_GUARD((W1 - h1 * c) * (R - W1) + W1 * h5 * s, c * p * h5);
    o.o1 = (3.0 / c) * (lnT(S1) - s * lnT(S2)) + s * q * (6.0 / R - 3.0 / S1) + 6.0 * b * c / R -
           3.0 * c * lnT(S1);
    o.o2 = s * (3.0 * p / S1 + 6.0 * q * q / (R * pR)) -
           c * (6.0 * (A1 + A3) - 6.0 * b * q / (R * pR) - 3.0 * A2) + 6.0 * A4 / c;
  }
  o.o3 = -6.0 * c * b * b / (R * pR) + s * (-6.0 * (A1 + A3) - 6.0 * b * q / (R * pR) + 3.0 * A2);
  return o;
}

bool SameBits(Real a, Real b) { return a == b ? std::signbit(a) == std::signbit(b) : a != a && b != b; }

TEST(DeformCorners, SharedCornerEvaluationEqualsEachRoutineOnItsOwn) {
  const Real logTrunc = 1e-4L;
  // Points off the fault, on its surface trace (x2 = 0, the arctangent
  // guard band when p = 0 too), on its edges (flagged logarithms) and far
  // away, for shallow, steep and vertical dips.
  const Real points[][4] = {{1234.5L, 987.25L, 20000.0L, 15000.0L}, {-5000.0L, 3000.0L, 0.0L, 2000.0L},
                            {0.0L, 0.0L, 0.0L, 2000.0L},            {0.0L, 0.0L, 0.0L, 0.0L},
                            {20000.0L, -40.0L, 20000.0L, 5847.6L},  {1.0e6L, -2.0e5L, 6000.0L, 17000.0L},
                            {3000.0L, 0.0L, 3000.0L, 1.0e-3L},      {-7.5L, 12000.0L, 0.0L, 12000.0L}};
  const Real dips[] = {0.349065850L, 1.2L, 1.5707963L, 0.01L};
  for (const Real dipValue : dips) {
    const DipTrig trig{std::sin(dipValue), std::cos(dipValue), std::tan(dipValue)};
    for (const auto& pt : points) {
      for (const bool horizontal : {false, true}) {
        int flagsAlone = 0, flagsShared = 0;
        const CornerTerms a = StandAloneA(pt[0], pt[1], pt[2], pt[3], dipValue, horizontal, logTrunc, flagsAlone);
        const CornerTerms b = StandAloneB(pt[0], pt[1], pt[2], pt[3], dipValue, horizontal, logTrunc, flagsAlone);
        const CornerPoint k = CORNER_POINT(pt[0], pt[1], pt[2], pt[3], trig, logTrunc);
        flagsShared += k.logFlags;
        const CornerTerms sa = DISLOC_A(k, trig, horizontal);
        const CornerTerms sb = DISLOC_B(k, trig, horizontal, logTrunc, flagsShared);
        SCOPED_TRACE(::testing::Message() << "dip " << static_cast<double>(dipValue) << " point "
                                          << static_cast<double>(pt[0]) << "," << static_cast<double>(pt[1])
                                          << " horizontal " << horizontal);
        EXPECT_EQ(flagsAlone, flagsShared);
        for (const auto m : {&CornerTerms::o1, &CornerTerms::o2, &CornerTerms::o3}) {
          EXPECT_TRUE(SameBits(a.*m, sa.*m)) << static_cast<double>(a.*m) << " " << static_cast<double>(sa.*m);
          EXPECT_TRUE(SameBits(b.*m, sb.*m)) << static_cast<double>(b.*m) << " " << static_cast<double>(sb.*m);
        }
      }
    }
  }
}

TEST_F(DeformTest, ThrustRaisesTheDipSideAndSurfaceFaultsStayFinite) {
  LAYER& l = MetreLayer(60, 60, 500.0f);
  SOURCES().FAULT_AREA = 100000.0f;
  // Strike north, dipping east: the uplift lies east of the trace.
  const Fault thrust{0.0, 2.0, 30.0, 0.0, 90.0, 10000.0, 8000.0};
  Run(thrust, 20.0f, 20.0f, 0);
  float best = -1.0f;
  int bestI = 0;
  for (int i = 2; i <= 59; ++i) {
    const float v = l.DEFZ(i, 30, 41);
    ASSERT_TRUE(std::isfinite(v));
    if (v > best) {
      best = v;
      bestI = i;
    }
  }
  // A thrust that breaks the surface lifts its hanging wall most at the
  // trace (column 20) and east of it; the foot wall west of it barely moves.
  EXPECT_GE(bestI, 20);
  EXPECT_GT(best, 0.3f);
  EXPECT_LT(l.DEFZ(17, 30, 41), 0.5f * best);
}

// A fault placed far beyond the layer, or given a window wider than any
// grid, keeps its grid numbers within the integer range (the sanitizer
// build stops on a conversion that overflows): nothing far away is
// deformed, and a huge window covers the layer with finite values. So
// does a layer that starts at a far cell of its grid files.
TEST_F(DeformTest, FaultsFarAwayOrWithHugeWindowsKeepTheirGridNumbers) {
  const Fault f{1000.0, 2.0, 30.0, 90.0, 90.0, 5000.0, 3000.0};
  struct Case {
    const char* what;
    bool sphere;
    int flag;
    float ox, oy, area;
    bool deforms;
    int start = 1;  // the layer's start grid in x and y
  };
  const Case cases[] = {
      {"grid numbers far away", false, 0, 1e30f, -1e30f, 3000.0f, false},
      {"coordinates far away", false, 1, 1e30f, 1e30f, 3000.0f, false},
      {"huge window on a metre layer", false, 0, 25.0f, 25.0f, 1e30f, true},
      {"huge window in coordinates", false, 1, 2500.0f, 2500.0f, 1e30f, true},
      {"longitude far away", true, 1, 1e30f, -1e30f, 1.0f, false},
      {"grid numbers far away on a sphere", true, 0, -1e30f, 1e30f, 1.0f, false},
      {"grid numbers far away, layer from a far cell", false, 0, -1e30f, -1e30f, 3000.0f, false,
       2000000000},
      {"grid numbers far away on a sphere, layer from a far cell", true, 0, -1e30f, -1e30f, 1.0f,
       false, 2000000000},
  };
  for (const Case& c : cases) {
    SetUp();
    LAYER& l = c.sphere ? SphereLayer(50, 50, 1.0f, 141.0f, 36.0f) : MetreLayer(50, 50, 100.0f);
    l.IMS = c.start;
    l.JMS = c.start;
    SOURCES().FAULT_AREA = c.area;
    const FArray3<float> before = l.DEFZ;
    Run(f, c.ox, c.oy, c.flag, 5, 1);
    bool changed = false;
    for (std::size_t k = 0; k < before.size(); ++k) {
      ASSERT_TRUE(std::isfinite(l.DEFZ.data()[k])) << c.what;
      changed = changed || before.data()[k] != l.DEFZ.data()[k];
    }
    EXPECT_EQ(changed, c.deforms) << c.what;
  }
}

}  // namespace
}  // namespace tidemill
