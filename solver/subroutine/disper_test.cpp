// Dispersive correction: phase speed of a standing wave against the
// dispersion relation of the coefficients, and the preconditioned
// BiCGSTAB solver against a direct solve.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstring>
#include <random>
#include <vector>

#include "solver/input/control_file.h"
#include "solver/subroutine/core_test_support.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {
namespace {

using testing::LayerSetup;
using testing::SyntheticCase;

class DispersionTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ResetCoreParams(); }

  // Period of a standing wave of wavenumber k on depth h, measured at an
  // antinode in the middle of a closed basin three wavelengths long. Next to
  // the frame of the grid and to land the potential is held at 0, which
  // weakens the dispersion within a few depths of the edges; the basin is
  // made wide enough that this news does not reach the middle within the
  // measured period and a quarter.
  double StandingWavePhaseSpeed(double kh, int nonlinear) {
    SyntheticCase c;
    const double h = 10.0, lambda = 2.0 * M_PI * h / kh;
    LayerSetup s;
    s.imax = 90;  // 30 cells per wavelength
    s.jmax = 90;
    s.dx = static_cast<float>(lambda / 30.0);
    s.dt = static_cast<float>(0.4 * s.dx / std::sqrt(9.8 * h));
    s.nonlinear = nonlinear;
    s.dispersive = 1;
    c.Create({s});
    LAYER& l = c.LAYERS(1);
    l.H.fill(static_cast<float>(h));
    const double k = 2.0 * M_PI / lambda;
    c.Fill(1, l.Z, [&](double x, double) { return static_cast<float>(0.001 * std::cos(k * x)); });
    c.Finish();
    std::vector<double> t, z;
    const int ic = l.IMAX / 2, jc = l.JMAX / 2;
    for (int n = 0; n < 130; ++n) {
      c.Run(1);
      t.push_back(RUN_PARAMS.TIME);
      // The antinode at the centre lies on the face between two cells.
      z.push_back(0.5 * (l.Z(ic, jc) + l.Z(ic + 1, jc)));
    }
    const auto zc = testing::ZeroCrossings(t, z);
    EXPECT_GE(zc.size(), 3u);
    if (zc.size() < 3) return 0.0;
    return lambda / (zc[2] - zc[0]);
  }
};

// c^2 / (g h) = (1 + b (kh)^2) / (1 + a (kh)^2) for the pair in use; with
// a = 1/3, b = 0 it stays within 1 % of the linear-wave value
// tanh(kh) / kh at kh = 1, where the long-wave speed is 13 % too fast.
TEST_F(DispersionTest, PhaseSpeedFollowsTheDispersionRelation) {
  struct Case {
    float a, b;
    double kh;
  };
  for (const Case& k : {Case{0.33333334f, 0.0f, 1.0}, Case{0.33333334f, 0.0f, 0.5},
                        Case{0.4f, 0.06666667f, 1.0}}) {
    SCOPED_TRACE(::testing::Message() << "a=" << k.a << " b=" << k.b << " kh=" << k.kh);
    testing::ResetCoreParams();
    RUN_PARAMS.DISP_A = k.a;
    RUN_PARAMS.DISP_B = k.b;
    const double c = StandingWavePhaseSpeed(k.kh, 0);
    const double c0 = std::sqrt(9.8 * 10.0);
    const double x = k.kh * k.kh;
    const double relation = c0 * std::sqrt((1.0 + k.b * x) / (1.0 + k.a * x));
    EXPECT_NEAR(c, relation, 0.006 * relation);
    if (k.b == 0.0f) {
      const double linear = c0 * std::sqrt(std::tanh(k.kh) / k.kh);
      EXPECT_NEAR(c, linear, 0.01 * linear);
      EXPECT_LT(c, 0.99 * c0);
    }
  }
}

// The second form ("Dispersive term" 2) follows linear wave theory,
// c^2 = g tanh(kh) / k, in deeper water than Peregrine's: at kh = 1.4 its
// relation is within 0.1 % of it (where the long-wave speed is 26 % too
// fast and Peregrine's form 2.2 % too slow), and so is the run. A pair
// whose a - b is not 1/3 misses the (kh)^2 term of the theory: (0.4, 2/15)
// runs 5.7 % too fast here.
TEST_F(DispersionTest, SecondFormFollowsLinearTheory) {
  const double kh = 1.4;
  const double c0 = std::sqrt(9.8 * 10.0);
  const double linear = c0 * std::sqrt(std::tanh(kh) / kh);
  double error[3] = {};
  for (const std::int32_t term : {1, 2}) {
    testing::ResetCoreParams();
    const DispersiveCoefficients form = DispersiveForm(term);
    RUN_PARAMS.DISP_A = form.a;
    RUN_PARAMS.DISP_B = form.b;
    error[term] = StandingWavePhaseSpeed(kh, 0) / linear - 1.0;
  }
  EXPECT_NEAR(error[2], 0.0, 0.01);
  EXPECT_LT(std::fabs(error[2]), std::fabs(error[1]));
}

// The same on a nonlinear layer with a small wave.
TEST_F(DispersionTest, NonlinearLayerDisperses) {
  const double c = StandingWavePhaseSpeed(1.0, 1);
  const double c0 = std::sqrt(9.8 * 10.0);
  EXPECT_NEAR(c, c0 * std::sqrt(1.0 / (1.0 + 1.0 / 3.0)), 0.01 * c0);
}

// Water at rest: no potential and no change of the fluxes.
TEST_F(DispersionTest, RestIsUntouched) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 12;
  s.jmax = 10;
  s.dispersive = 1;
  s.nonlinear = 1;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(20.0f);
  c.Finish();
  c.Run(3);
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i) {
      EXPECT_EQ(l.DSOL(i, j), 0.0f);
      EXPECT_EQ(l.M(i, j, 2), 0.0f);
    }
}

// ---- the solver ------------------------------------------------------------

struct System {
  int ni, nj;
  Grid C, W, S, E, N, b, x;
  Mask mask;
  System(int ni_, int nj_) : ni(ni_), nj(nj_) {
    for (Grid* g : {&C, &W, &S, &E, &N, &b, &x}) g->allocate(1, ni, 1, nj);
    mask.allocate(1, ni, 1, nj);
  }
  bool active(int i, int j) const {
    return i >= 2 && i <= ni - 1 && j >= 2 && j <= nj - 1 && mask(i, j) == 1;
  }
};

// Dense Gaussian elimination in double precision over the active cells.
std::vector<double> DirectSolve(const System& s) {
  std::vector<std::pair<int, int>> cells;
  for (int j = 2; j <= s.nj - 1; ++j)
    for (int i = 2; i <= s.ni - 1; ++i)
      if (s.active(i, j)) cells.push_back({i, j});
  const std::size_t n = cells.size();
  std::vector<double> a(n * n, 0.0), rhs(n);
  const auto index = [&](int i, int j) -> long {
    for (std::size_t k = 0; k < n; ++k)
      if (cells[k].first == i && cells[k].second == j) return static_cast<long>(k);
    return -1;
  };
  for (std::size_t r = 0; r < n; ++r) {
    const auto [i, j] = cells[r];
    rhs[r] = s.b(i, j);
    a[r * n + r] = s.C(i, j);
    const struct { int di, dj; float v; } nb[] = {
        {-1, 0, s.W(i, j)}, {0, -1, s.S(i, j)}, {1, 0, s.E(i, j)}, {0, 1, s.N(i, j)}};
    for (const auto& q : nb) {
      const long c = index(i + q.di, j + q.dj);
      if (c >= 0) a[r * n + static_cast<std::size_t>(c)] += q.v;
    }
  }
  for (std::size_t p = 0; p < n; ++p) {
    std::size_t best = p;
    for (std::size_t r = p + 1; r < n; ++r)
      if (std::fabs(a[r * n + p]) > std::fabs(a[best * n + p])) best = r;
    for (std::size_t c = 0; c < n; ++c) std::swap(a[p * n + c], a[best * n + c]);
    std::swap(rhs[p], rhs[best]);
    for (std::size_t r = p + 1; r < n; ++r) {
      const double f = a[r * n + p] / a[p * n + p];
      for (std::size_t c = p; c < n; ++c) a[r * n + c] -= f * a[p * n + c];
      rhs[r] -= f * rhs[p];
    }
  }
  std::vector<double> x(n);
  for (std::size_t p = n; p-- > 0;) {
    double v = rhs[p];
    for (std::size_t c = p + 1; c < n; ++c) v -= a[p * n + c] * x[c];
    x[p] = v / a[p * n + p];
  }
  return x;
}

// A dispersive-like system (diagonal 1 + sum of the off-diagonal
// magnitudes, unequal neighbours) with holes in the mask.
System RandomSystem(int ni, int nj, unsigned seed) {
  System s(ni, nj);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(0.1f, 2.0f), v(-1.0f, 1.0f);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      s.W(i, j) = -u(gen);
      s.S(i, j) = -u(gen);
      s.E(i, j) = -u(gen);
      s.N(i, j) = -u(gen);
      s.C(i, j) = 1.0f - (s.W(i, j) + s.S(i, j) + s.E(i, j) + s.N(i, j));
      s.b(i, j) = v(gen);
      s.mask(i, j) = 1;
    }
  if (ni >= 5 && nj >= 4) {
    s.mask(4, 4) = 0;
    s.mask(5, 3) = 0;
  }
  return s;
}

TEST(BicgstabTest, MatchesADirectSolve) {
  System s = RandomSystem(10, 8, 7u);
  float bnorm = 0, rnorm = 0;
  int status = 0;
  M1BCGS(s.C, s.W, s.S, s.E, s.N, s.b, s.x, 0.95f, 1e-6f, 1e-6f, 1e30f, bnorm, rnorm, s.mask,
         s.ni, s.nj, 1, 200, status);
  ASSERT_GE(status, 1);
  ASSERT_LE(status, 200);
  const std::vector<double> exact = DirectSolve(s);
  std::size_t k = 0;
  for (int j = 2; j <= s.nj - 1; ++j) {
    for (int i = 2; i <= s.ni - 1; ++i) {
      if (s.active(i, j)) {
        EXPECT_NEAR(s.x(i, j), exact[k++], 1e-4) << i << "," << j;
      }
    }
  }
  // Cells outside the active set are never written.
  EXPECT_EQ(s.x(4, 4), 0.0f);
  EXPECT_EQ(s.x(1, 1), 0.0f);
}

// Kept work grids: a solve after one with another mask (cells active then
// and inactive now hold old values) gives the bits of a solve with fresh
// grids.
TEST(BicgstabTest, KeptWorkGridsGiveTheFreshResult) {
  BcgWork work;
  {
    System first = RandomSystem(10, 8, 11u);
    first.mask.fill(1);
    float bnorm = 0, rnorm = 0;
    int status = 0;
    M1BCGS(first.C, first.W, first.S, first.E, first.N, first.b, first.x, 0.95f, 1e-6f, 1e-6f,
           1e30f, bnorm, rnorm, first.mask, first.ni, first.nj, 1, 200, status, &work);
    ASSERT_GE(status, 1);
  }
  System fresh = RandomSystem(10, 8, 7u), kept = RandomSystem(10, 8, 7u);
  float bnorm[2] = {}, rnorm[2] = {};
  int status[2] = {};
  M1BCGS(fresh.C, fresh.W, fresh.S, fresh.E, fresh.N, fresh.b, fresh.x, 0.95f, 1e-6f, 1e-6f,
         1e30f, bnorm[0], rnorm[0], fresh.mask, fresh.ni, fresh.nj, 1, 200, status[0]);
  M1BCGS(kept.C, kept.W, kept.S, kept.E, kept.N, kept.b, kept.x, 0.95f, 1e-6f, 1e-6f, 1e30f,
         bnorm[1], rnorm[1], kept.mask, kept.ni, kept.nj, 1, 200, status[1], &work);
  ASSERT_GE(status[0], 1);
  EXPECT_EQ(status[0], status[1]);
  EXPECT_EQ(rnorm[0], rnorm[1]);
  EXPECT_EQ(0, std::memcmp(fresh.x.data(), kept.x.data(), fresh.x.size() * sizeof(float)));
}

// The factorisation and the triangular solves run as column blocks that
// follow one another along each row, the dot products as row sums added in
// row order: the solution, its residual and its iteration count are the
// same bits on one thread and on several.
TEST(BicgstabTest, SolutionDoesNotDependOnTheThreadCount) {
  struct Result {
    std::vector<float> x;
    float rnorm = 0;
    int status = 0;
  };
  const auto solve = [&](int threads) {
    System s = RandomSystem(300, 40, 5u);
    for (int j = 5; j <= 30; j += 7) s.mask(150 + j, j) = 0;  // holes across the blocks
    const testing::ScopedThreads guard(threads);
    float bnorm = 0;
    Result r;
    M1BCGS(s.C, s.W, s.S, s.E, s.N, s.b, s.x, 0.95f, 1e-6f, 1e-6f, 1e30f, bnorm, r.rnorm, s.mask,
           s.ni, s.nj, 1, 200, r.status);
    r.x.assign(s.x.begin(), s.x.end());
    return r;
  };
  const Result one = solve(1);
  ASSERT_GE(one.status, 2);  // a few iterations at least
  ASSERT_LE(one.status, 200);
  for (const int threads : {2, 3, 4}) {
    const Result many = solve(threads);
    EXPECT_EQ(one.status, many.status) << threads;
    EXPECT_EQ(one.rnorm, many.rnorm) << threads;
    EXPECT_EQ(0, std::memcmp(one.x.data(), many.x.data(), one.x.size() * sizeof(float))) << threads;
  }
}

// The preconditioner's sweeps, however they group rows and columns and
// share them among threads, give each cell the bits of the plain loops:
// rows and columns in order, every cell formed from the stored values of
// the cells before it. Narrow rows, a last group of fewer rows, holes and
// zero values outside the active cells are covered.
TEST(BicgstabTest, PreconditionerSweepsGiveTheBitsOfThePlainLoops) {
  struct Size {
    int ni, nj;
  };
  for (const Size size : {Size{3, 3}, Size{5, 9}, Size{7, 6}, Size{37, 23}, Size{300, 14}}) {
    for (const int threads : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << size.ni << " x " << size.nj << ", threads " << threads);
      System s = RandomSystem(size.ni, size.nj, 11u);
      std::mt19937 gen(7u);
      for (int j = 2; j < size.nj; ++j)
        for (int i = 2; i < size.ni; ++i)
          if (gen() % 9 == 0) s.mask(i, j) = 0;
      Grid piv, want, got;
      for (Grid* g : {&piv, &want, &got}) {
        g->allocate(1, size.ni, 1, size.nj);
        g->fill(0.0f);
      }
      int ok = 0;
      MPFACT(s.C, s.W, s.S, s.E, s.N, piv, 0.95f, s.mask, size.ni, size.nj, 1, ok);
      ASSERT_EQ(ok, 1);
      // Plain loops; cells outside the active ones hold 0, as in the solver.
      for (int j = 2; j < size.nj; ++j)
        for (int i = 2; i < size.ni; ++i)
          if (s.mask(i, j) == 1)
            want(i, j) = s.b(i, j) - s.W(i, j) * piv(i - 1, j) * want(i - 1, j) -
                         s.S(i, j) * piv(i, j - 1) * want(i, j - 1);
      for (int j = size.nj - 1; j >= 2; --j)
        for (int i = size.ni - 1; i >= 2; --i)
          if (s.mask(i, j) == 1)
            want(i, j) = (want(i, j) - s.E(i, j) * want(i + 1, j) - s.N(i, j) * want(i, j + 1)) *
                         piv(i, j);
      {
        const testing::ScopedThreads guard(threads);
        MPSOLVE(piv, s.W, s.S, s.E, s.N, got, s.b, s.mask, size.ni, size.nj);
      }
      int differ = 0;
      for (int j = 1; j <= size.nj; ++j)
        for (int i = 1; i <= size.ni; ++i)
          if (std::memcmp(&got(i, j), &want(i, j), sizeof(float)) != 0) ++differ;
      EXPECT_EQ(differ, 0);
    }
  }
}

TEST(BicgstabTest, StatusOfFailuresAndLimits) {
  // A non-positive pivot: nothing is solved, x is kept.
  {
    System s = RandomSystem(6, 6, 3u);
    s.C(3, 3) = -1.0f;
    s.x.fill(5.0f);
    float bnorm = 1, rnorm = 1;
    int status = 0;
    M1BCGS(s.C, s.W, s.S, s.E, s.N, s.b, s.x, 0.95f, 1e-6f, 1e-6f, 1e30f, bnorm, rnorm, s.mask,
           s.ni, s.nj, 1, 200, status);
    EXPECT_EQ(status, kBcgPivotFailure);
    EXPECT_EQ(s.x(3, 3), 5.0f);
    EXPECT_EQ(bnorm, 0.0f);
  }
  // b = 0 and x = 0: converged before the first iteration.
  {
    System s = RandomSystem(6, 6, 4u);
    s.b.fill(0.0f);
    float bnorm = 1, rnorm = 1;
    int status = 0;
    M1BCGS(s.C, s.W, s.S, s.E, s.N, s.b, s.x, 0.95f, 1e-6f, 1e-6f, 1e30f, bnorm, rnorm, s.mask,
           s.ni, s.nj, 1, 200, status);
    EXPECT_EQ(status, 1);
  }
  // An iteration limit of 1 on a system that needs more.
  {
    System s = RandomSystem(12, 12, 5u);
    float bnorm = 0, rnorm = 0;
    int status = 0;
    M1BCGS(s.C, s.W, s.S, s.E, s.N, s.b, s.x, 0.95f, 1e-12f, 1e-12f, 1e30f, bnorm, rnorm, s.mask,
           s.ni, s.nj, 0, 1, status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(s.x(5, 5), 0.0f);
  }
}

// A system that the factorisation solves exactly (one row of cells, no
// dropped fill): s becomes exactly 0 in the first iteration, so <T, T> = 0.
// The step is taken without dividing by zero and the solve converges.
TEST(BicgstabTest, ExactPreconditionerDoesNotDivideByZero) {
  System s(5, 3);
  for (int i = 1; i <= 5; ++i) {
    s.C(i, 2) = 4.0f;
    s.W(i, 2) = -1.0f;
    s.E(i, 2) = -1.0f;
    s.b(i, 2) = static_cast<float>(i);
    s.mask(i, 2) = 1;
  }
  float bnorm = 0, rnorm = 0;
  int status = 0;
  M1BCGS(s.C, s.W, s.S, s.E, s.N, s.b, s.x, 0.95f, 0.0f, 0.0f, 1e30f, bnorm, rnorm, s.mask, s.ni,
         s.nj, 0, 200, status);
  EXPECT_EQ(status, 1);
  const std::vector<double> exact = DirectSolve(s);
  for (int i = 2; i <= 4; ++i) {
    ASSERT_TRUE(std::isfinite(s.x(i, 2)));
    EXPECT_NEAR(s.x(i, 2), exact[static_cast<std::size_t>(i - 2)], 1e-5);
  }
}

// A dispersive step whose factorisation fails leaves the fluxes as the
// momentum step made them.
TEST_F(DispersionTest, PivotFailureKeepsTheFluxes) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 12;
  s.jmax = 10;
  s.dispersive = 1;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(20.0f);
  c.Fill(1, l.Z, [](double x, double) { return static_cast<float>(0.1 * std::sin(x / 200.0)); });
  c.Finish();
  c.Run(2);
  RUN_PARAMS.DISP_A = -50.0f;  // negative diagonal: every pivot fails
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i) {
      l.M(i, j, 1) = 0.0f;
      l.M(i, j, 2) = 0.3f;
    }
  const Levels before = l.M;
  DISPER(c.LAYERS, 1);
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i) EXPECT_EQ(l.M(i, j, 2), before(i, j, 2));
}

// A wave running up a beach changes the dispersion mask from step to step;
// the correction that keeps its matrix and factorisation while mask and
// depths stay the same (and forms them again when they change) gives the
// fluxes, levels and depths of the one that forms them every step, bit for
// bit, on one and on three threads.
TEST_F(DispersionTest, KeptFactorisationGivesTheResultsOfAFreshOne) {
  // A core that forms the matrix and its factorisation every step.
  class FreshFactorisationCore : public NumericalCore {
   public:
    void DISPER(LayerArray& LAYERS, int L, int n) override {
      Work(L).bcg.factored = false;
      NumericalCore::DISPER(LAYERS, L, n);
    }
  };
  const auto run = [&](bool kept, int threads) {
    testing::ResetCoreParams();
    RUN_PARAMS.GX2 = 2.0f;
    auto c = kept ? std::make_unique<SyntheticCase>()
                  : std::make_unique<SyntheticCase>(std::make_unique<FreshFactorisationCore>());
    LayerSetup s;
    s.imax = 40;
    s.jmax = 12;
    s.dx = 20.0f;
    s.dt = 0.5f;
    s.nonlinear = 1;
    s.dispersive = 1;
    s.manning = 0.025f;
    c->Create({s});
    LAYER& l = c->LAYERS(1);
    c->Fill(1, l.H, [](double x, double) { return static_cast<float>(4.0 - x / 150.0); });
    c->Fill(1, l.Z, [](double x, double) {
      return static_cast<float>(x < 500.0 ? 0.4 * std::cos(x / 50.0) : 0.0);
    });
    c->Finish();
    const testing::ScopedThreads guard(threads);
    int changes = 0;
    for (int n = 0; n < 200; ++n) {
      const Mask before = l.MASK_DISP;
      c->Run(1);
      if (n > 0 && !std::equal(before.begin(), before.end(), l.MASK_DISP.begin())) ++changes;
    }
    EXPECT_GT(changes, 5);
    const BcgWork* work = c->core.DispersiveWork(1);
    EXPECT_TRUE(work != nullptr && (kept ? work->factorisations < 200 : work->factorisations == 200));
    return c;
  };
  const auto fresh = run(false, 1);
  const LAYER& a = fresh->LAYERS(1);
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const auto kept = run(true, threads);
    const LAYER& b = kept->LAYERS(1);
    EXPECT_EQ(testing::NamedLevelBits(a.M), testing::NamedLevelBits(b.M));
    EXPECT_EQ(testing::NamedLevelBits(a.N), testing::NamedLevelBits(b.N));
    EXPECT_EQ(testing::NamedLevelBits(a.D), testing::NamedLevelBits(b.D));
    EXPECT_TRUE(std::equal(a.Z.begin(), a.Z.end(), b.Z.begin()));
    EXPECT_TRUE(std::equal(a.MASK_DISP.begin(), a.MASK_DISP.end(), b.MASK_DISP.begin()));
  }
}

// The factorisation is made once and kept while the dispersion mask, the
// still-water depths and the run's constants stay the same; a change of any
// of them makes it again. Every correction equals, bit for bit, the one made
// with fresh work grids from the same state.
TEST_F(DispersionTest, FactorisationIsMadeAgainOnlyWhenTheMatrixChanges) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 30;
  s.jmax = 24;
  s.dx = 20.0f;
  s.dt = 0.5f;
  s.nonlinear = 1;
  s.dispersive = 1;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(8.0f);
  c.Fill(1, l.Z, [](double x, double y) {
    return static_cast<float>(0.2 * std::cos(x / 60.0) * std::cos(y / 80.0));
  });
  c.Finish();
  c.Run(2);
  LayerWork kept;
  const auto correct = [&]() {
    const Levels m = l.M, n = l.N;
    DISPER(c.LAYERS, 1, &kept);
    const Grid solution = l.DSOL;
    const Levels mKept = l.M, nKept = l.N;
    l.M = m;
    l.N = n;
    DISPER(c.LAYERS, 1);  // fresh work grids, matrix and factorisation
    EXPECT_TRUE(std::equal(solution.begin(), solution.end(), l.DSOL.begin()));
    EXPECT_EQ(testing::NamedLevelBits(mKept), testing::NamedLevelBits(l.M));
    EXPECT_EQ(testing::NamedLevelBits(nKept), testing::NamedLevelBits(l.N));
    EXPECT_GE(kept.bcg.iterations, 1);
    return kept.bcg.factorisations;
  };
  EXPECT_EQ(correct(), 1);
  EXPECT_EQ(correct(), 1);
  EXPECT_EQ(correct(), 1);
  l.HDISP(10, 9) = 7.5f;  // a depth
  EXPECT_EQ(correct(), 2);
  EXPECT_EQ(correct(), 2);
  RUN_PARAMS.DISP_A = 0.4f;  // a constant of the coefficients
  EXPECT_EQ(correct(), 3);
  l.MASK_DISP2(15, 12) = 0;  // a cell of the mask
  EXPECT_EQ(correct(), 4);
  EXPECT_EQ(correct(), 4);
  l.SPH6(12) *= 1.01f;  // a row factor
  EXPECT_EQ(correct(), 5);
  EXPECT_EQ(correct(), 5);
  EXPECT_EQ(kept.bcg.solves, 10);
}

}  // namespace
}  // namespace tidemill
