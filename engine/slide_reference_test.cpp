// The engine against references that owe nothing to its own formulas: a
// small finite-volume solver of the same depth-averaged equations along a
// channel (below), the exact front of a dam break, the speed that a drop can
// give, and the volume of the mass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/test_support.h"

using engine_test::Case;
using engine_test::Soil;

namespace {

using engine_test::kG;

// ---------------------------------------------------------------------------
// The reference: one-dimensional finite volumes
// ---------------------------------------------------------------------------
//
// The depth-averaged equations of a mass of depth h and velocity u along a
// channel whose sliding surface falls s metres per metre:
//
//   h_t + (h u)_x = 0
//   (h u)_t + (h u^2 + K g h^2 / 2)_x = g h (s - mu sgn u) / (1 + s^2)
//
// (gravity along the surface and Coulomb friction on it; a mass at rest
// stays at rest while its driving force stays within the friction). Cells
// of equal width, HLL fluxes with the dry-bed wave speeds, explicit steps of
// Courant number 0.45, closed ends. The friction acts after the flux and
// gravity update and never reverses the flow.
class ChannelReference {
 public:
  // Cells of width dx; the surface elevation z(x) at the cell edges, the
  // initial depth h(x) at the cell centres.
  template <typename Bed, typename Depth>
  ChannelReference(double length, double dx, double K, double mu, Bed z, Depth h0)
      : m_dx(dx), m_K(K), m_mu(mu) {
    const int n = static_cast<int>(std::lround(length / dx));
    m_s.resize(n);
    m_h.resize(n);
    m_q.assign(n, 0.0);
    for (int j = 0; j < n; ++j) {
      m_s[j] = (z(j * dx) - z((j + 1) * dx)) / dx;
      m_h[j] = h0((j + 0.5) * dx);
    }
  }

  // Runs until the mass rests (or tEnd); returns the time reached.
  double Run(double tEnd) {
    const int n = static_cast<int>(m_h.size());
    std::vector<double> fh(n + 1, 0.0), fq(n + 1, 0.0);
    double t = 0.0;
    while (t < tEnd) {
      double fastest = 0.0;
      for (int j = 0; j < n; ++j)
        fastest = std::max(fastest, std::fabs(Velocity(j)) + 2 * std::sqrt(m_K * kG * m_h[j]));
      if (fastest == 0.0 && t > 0.0) break;
      const double dt = std::min({fastest > 0.0 ? 0.45 * m_dx / fastest : kMaxStep, kMaxStep, tEnd - t});
      for (int j = 1; j < n; ++j) Flux(j - 1, j, fh[j], fq[j]);
      bool moving = false;
      for (int j = 0; j < n; ++j) {
        const double h = m_h[j] - dt / m_dx * (fh[j + 1] - fh[j]);
        double q = m_q[j] - dt / m_dx * (fq[j + 1] - fq[j]);
        const double cos2 = 1.0 / (1.0 + m_s[j] * m_s[j]);
        q += dt * kG * h * m_s[j] * cos2;
        const double friction = dt * kG * m_mu * h * cos2;
        q = std::fabs(q) <= friction ? 0.0 : q - std::copysign(friction, q);
        m_h[j] = h < 1e-12 ? 0.0 : h;
        m_q[j] = m_h[j] == 0.0 ? 0.0 : q;
        if (m_h[j] > 0.01 && std::fabs(Velocity(j)) > 0.01) moving = true;
      }
      t += dt;
      if (!moving && t > 1.0) break;
    }
    return t;
  }

  const std::vector<double>& Depth() const { return m_h; }
  double Pitch() const { return m_dx; }

 private:
  // The gravity and friction terms are explicit too: the step stays short
  // while the mass is slow.
  static constexpr double kMaxStep = 0.01;

  double Velocity(int j) const { return m_h[j] > 1e-8 ? m_q[j] / m_h[j] : 0.0; }

  void Flux(int l, int r, double& fh, double& fq) const {
    const double hl = m_h[l], hr = m_h[r], ul = Velocity(l), ur = Velocity(r);
    const double cl = std::sqrt(m_K * kG * hl), cr = std::sqrt(m_K * kG * hr);
    double sl, sr;
    if (hl <= 0.0 && hr <= 0.0) {
      fh = fq = 0.0;
      return;
    }
    if (hl <= 0.0) {
      sl = ur - 2 * cr;
      sr = ur + cr;
    } else if (hr <= 0.0) {
      sl = ul - cl;
      sr = ul + 2 * cl;
    } else {
      sl = std::min(ul - cl, ur - cr);
      sr = std::max(ul + cl, ur + cr);
    }
    const double fhl = hl * ul, fql = hl * ul * ul + 0.5 * m_K * kG * hl * hl;
    const double fhr = hr * ur, fqr = hr * ur * ur + 0.5 * m_K * kG * hr * hr;
    if (sl >= 0.0) {
      fh = fhl;
      fq = fql;
    } else if (sr <= 0.0) {
      fh = fhr;
      fq = fqr;
    } else {
      fh = (sr * fhl - sl * fhr + sl * sr * (hr - hl)) / (sr - sl);
      fq = (sr * fql - sl * fqr + sl * sr * (hr * ur - hl * ul)) / (sr - sl);
    }
  }

  double m_dx, m_K, m_mu;
  std::vector<double> m_s, m_h, m_q;
};

// Where a mass lies along the channel: its centre and its front (the far
// edge of the last cell deeper than 0.1 m).
struct Spread {
  double centre = 0.0, front = 0.0, volume = 0.0;
};

// Cells of width dx whose centres lie at first + k*dx.
Spread SpreadOf(const std::vector<double>& h, double first, double dx) {
  Spread s;
  double moment = 0.0;
  for (std::size_t k = 0; k < h.size(); ++k) {
    const double x = first + static_cast<double>(k) * dx;
    s.volume += h[k] * dx;
    moment += h[k] * dx * x;
    if (h[k] > 0.1) s.front = x + 0.5 * dx;
  }
  s.centre = s.volume > 0.0 ? moment / s.volume : 0.0;
  return s;
}

// ---------------------------------------------------------------------------
// A block released on a slope with a toe onto flat ground
// ---------------------------------------------------------------------------
//
// The sliding surface falls 0.3 m per metre down to the toe at 600 m and is
// flat beyond; a block 400 m long and 10 m thick lies on the slope between
// 150 m and 550 m. In the engine it runs along a channel one mesh wide
// between walls of the sliding surface.
struct Block {
  static constexpr double kLength = 1500.0, kToe = 600.0, kSlope = 0.3;
  static constexpr double kBack = 150.0, kFront = 550.0, kThickness = 10.0;
  static double Bed(double x) { return x < kToe ? kSlope * (kToe - x) : 0.0; }
  static double Depth(double x) { return x >= kBack && x < kFront ? kThickness : 0.0; }
};

struct BlockCase : Case {
  BlockCase(double d, double mu, double K)
      : Case(static_cast<int>(std::lround(Block::kLength / d)) + 1, 3, d, d) {
    auto wall = [](int, int r) { return r != 1; };
    SetSurfaces([=](int i, int r) { return wall(i, r) ? 1000.0 : Block::Bed(i * d) + Block::Depth(i * d); },
                [=](int i, int r) { return wall(i, r) ? 1000.0 : Block::Bed(i * d); });
    Soil soil;
    soil.k = K;
    soil.tpa = soil.tpm = mu;
    SetSoil(soil);
    CDataTimeStep& t = property.timeStep;
    t.useConstantStep = 0;
    t.firstTimeStep = 0.005;
    t.maxTimeStep = 0.05;
    t.stepsPerMesh = 10;
    CDataOutputSetting& o = property.outputSetting;
    o.stepLimit = 1000000;
    o.minSimulationTime = 5.0;
  }
};

struct BlockRun {
  Spread start, end;
  double maxSpeed = 0.0, time = 0.0, volume = 0.0, initialVolume = 0.0;
  int steps = 0;
  bool ok = false;
};

BlockRun RunBlock(double d, double mu, double K, double dt = 0.0) {
  BlockCase c(d, mu, K);
  if (dt > 0.0) {
    c.property.timeStep.useConstantStep = 1;
    c.property.timeStep.constantTimeStep = dt;
  }
  CSlideMovement e;
  c.Attach(e);
  BlockRun run;
  std::vector<double> h0(c.nx());
  for (int i = 0; i < c.nx(); ++i) h0[i] = Block::Depth(i * d);
  run.start = SpreadOf(h0, 0.0, d);
  run.ok = e.SimulationReadyGo();
  std::vector<double> h(c.nx());
  for (int i = 0; i < c.nx(); ++i) {
    h[i] = e.GetMeshValue(e.m_pH, i, 1);
    run.maxSpeed = std::max(run.maxSpeed, e.GetMeshValue(e.m_pMaxSpeed, i, 1));
  }
  run.end = SpreadOf(h, 0.0, d);
  run.time = e.m_Time;
  run.steps = e.m_nStep;
  run.volume = e.m_CurrentVolume;
  run.initialVolume = e.m_InitialVolume;
  return run;
}

struct ReferenceRun {
  Spread start, end;
  double time = 0.0;
};

ReferenceRun RunReference(double dx, double mu, double K) {
  ChannelReference ref(Block::kLength, dx, K, mu, Block::Bed, Block::Depth);
  ReferenceRun run;
  run.start = SpreadOf(ref.Depth(), 0.5 * dx, dx);
  run.time = ref.Run(60.0);
  run.end = SpreadOf(ref.Depth(), 0.5 * dx, dx);
  return run;
}

// The block with mu = 0.20 and K = 1 on 10 m and 5 m meshes against the
// finite-volume solution on 0.5 m cells: the centre of the mass travels as
// far, the front converges to the reference's as the meshes get finer, no
// mesh is faster than the drop of the mass allows, and the volume is kept.
// (Mass fluxes with the mean depth of each face broke the fast flow into a
// saw-tooth of full and nearly empty meshes with speeds of hundreds of m/s,
// and the centre of the mass stopped a tenth short, more so on finer
// meshes.)
TEST(Reference, BlockRunoutConvergesToTheFiniteVolumeSolution) {
  const ReferenceRun ref = RunReference(0.5, 0.2, 1.0);
  const double refTravel = ref.end.centre - ref.start.centre;
  const double refRunout = ref.end.front - ref.start.front;
  ASSERT_GT(refTravel, 250.0);
  // The highest point of the mass lies 145 m above the plain.
  const double bound = std::sqrt(2 * kG * (Block::Bed(Block::kBack) + Block::kThickness));
  std::vector<double> frontErrors;
  for (const double d : {10.0, 5.0}) {
    SCOPED_TRACE(testing::Message() << d << " m meshes");
    const BlockRun run = RunBlock(d, 0.2, 1.0);
    ASSERT_TRUE(run.ok);
    const double travel = run.end.centre - run.start.centre;
    const double runout = run.end.front - run.start.front;
    EXPECT_NEAR(travel, refTravel, 0.02 * refTravel);
    frontErrors.push_back(std::fabs(runout - refRunout) / refRunout);
    EXPECT_LT(run.maxSpeed, bound);
    EXPECT_NEAR(run.volume, run.initialVolume, 1e-12 * run.initialVolume);
  }
  EXPECT_LT(frontErrors[0], 0.12);
  EXPECT_LT(frontErrors[1], frontErrors[0]);
}

// A frictionless dam break (K = 1) in a channel one mesh wide: 10 m of mass
// behind a dam at 100 m, dry bed ahead; the front (the furthest mesh deeper
// than 0.01 m) at 1 s and at 2 s, a time step of 1/100 s per metre of mesh.
struct DamFront {
  double at1 = 0.0, at2 = 0.0;
};

DamFront RunDamBreak(double d) {
  const int n = static_cast<int>(std::lround(200.0 / d)) + 1;
  Case c(n, 3, d, d);
  auto wall = [n](int i, int r) { return r != 1 || i == 0 || i == n - 1; };
  c.SetSurfaces([=](int i, int r) { return wall(i, r) ? 1000.0 : (i * d <= 100.0 ? 10.0 : 0.0); },
                [=](int i, int r) { return wall(i, r) ? 1000.0 : 0.0; });
  Soil soil;
  soil.k = 1.0;
  c.SetSoil(soil);
  const int perSecond = static_cast<int>(std::lround(100.0 / d));
  c.property.timeStep.constantTimeStep = 1.0 / perSecond;
  c.property.outputSetting.outputInterval = perSecond;
  c.property.outputSetting.stepLimit = 2 * perSecond;
  CSlideMovement e;
  c.Attach(e);
  DamFront front;
  c.host.onProgress = [&](const std::string& text) {
    if (text.empty()) return;
    double x = 0.0;
    for (int i = 1; i < n - 1; ++i)
      if (e.GetMeshValue(e.m_pH, i, 1) > 0.01) x = i * d;
    (e.m_nStep <= perSecond ? front.at1 : front.at2) = x;
  };
  EXPECT_TRUE(e.SimulationReadyGo());
  return front;
}

// The same dam break solved by the reference on cells of the same width.
DamFront RunReferenceDamBreak(double dx) {
  ChannelReference ref(200.0, dx, 1.0, 0.0, [](double) { return 0.0; },
                       [](double x) { return x <= 100.0 ? 10.0 : 0.0; });
  auto front = [&] {
    double x = 0.0;
    for (std::size_t j = 0; j < ref.Depth().size(); ++j)
      if (ref.Depth()[j] > 0.01) x = (static_cast<double>(j) + 0.5) * dx;
    return x;
  };
  DamFront f;
  ref.Run(1.0);
  f.at1 = front();
  ref.Run(1.0);
  f.at2 = front();
  return f;
}

TEST(Reference, DamBreakFrontApproachesTheExactSpeedOnFinerMeshes) {
  // The exact front runs at 2 sqrt(g h0) = 19.8 m/s, its 0.01 m contour at
  // 18.9 m/s. A first-order solution approaches it slowly; the engine's
  // front must get faster as the meshes get finer (it got slower when the
  // flow broke into a saw-tooth) and keep up with the reference's.
  const double exact = 2 * std::sqrt(kG * 10.0) - 3 * std::sqrt(kG * 0.01);
  double previous = 0.0;
  for (const double d : {1.0, 0.5, 0.25}) {
    SCOPED_TRACE(testing::Message() << d << " m meshes");
    const DamFront engine = RunDamBreak(d), ref = RunReferenceDamBreak(d);
    const double speed = engine.at2 - engine.at1, refSpeed = ref.at2 - ref.at1;
    EXPECT_GE(speed, previous);
    EXPECT_GT(speed, 0.8 * refSpeed);
    EXPECT_LT(speed, exact + 2 * d);
    previous = speed;
  }
  EXPECT_GT(previous, 0.75 * exact);
}

// A block without earth pressure (K = 0) whose friction (0.28) leaves it
// little of the slope's pull (0.30): the faces start from rest whatever the
// time step, the run ends where the reference's rigid block would, and no
// mesh is faster than the drop allows. (The minimum flux set every face to
// 0 after a first step shorter than about 1/200 s: the block never moved.)
TEST(Reference, ASlowBlockStartsAndStopsAlikeWithEveryTimeStep) {
  const double bound = std::sqrt(2 * kG * (Block::Bed(Block::kBack) + Block::kThickness));
  std::vector<double> travels;
  for (const double dt : {0.004, 0.02}) {
    SCOPED_TRACE(testing::Message() << "time step " << dt);
    const BlockRun run = RunBlock(10.0, 0.28, 0.0, dt);
    ASSERT_TRUE(run.ok);
    travels.push_back(run.end.centre - run.start.centre);
    EXPECT_LT(run.maxSpeed, bound);
    EXPECT_NEAR(run.volume, run.initialVolume, 1e-12 * run.initialVolume);
    // It stopped (the step limit is far).
    EXPECT_LT(run.time, 200.0);
  }
  // A rigid block would move its centre 266 m, from 350 m to 16 m past the
  // toe; the mass piles up at the toe.
  EXPECT_GT(travels[0], 230.0);
  EXPECT_NEAR(travels[1], travels[0], 0.01 * travels[0]);
}

}  // namespace
