// BCG: BiCGSTAB on the five-point system of the dispersive correction,
// left-preconditioned with a modified incomplete LU factorisation of the
// same pattern.
#include <omp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

using core_detail::Row0;

namespace {

// Rows advanced side by side: the recurrences of the triangular sweeps and
// the row sums of the dot products are chains of dependent operations, and
// several rows give as many chains that overlap: eight in the sweeps, whose
// chains are long, four in the sums.
constexpr int kGroup = 8;
constexpr int kDotRows = 4;

// The grids of one solve share their row length (ni): the cells of a group
// of rows are addressed from the first row's pointer.
template <typename... G>
long RowLength(int ni, const G&... grids) {
  const bool same = ((grids.lbound(1) == 1 && grids.ubound(1) == ni) && ...);
  if (!same) throw std::invalid_argument("BiCGSTAB grids must have rows of ni cells from 1");
  return ni;
}

// Calls body(j0, count) for the rows 2..nj-1 in groups of kDotRows rows
// (j0..j0+count-1), the groups in parallel.
template <typename Body>
void ForRowGroups(int ni, int nj, Body body) {
  const int groups = nj >= 3 ? (nj - 2 + kDotRows - 1) / kDotRows : 0;
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(static_cast<long>(ni) * nj))
  for (int g = 0; g < groups; ++g) {
    const int j0 = 2 + g * kDotRows;
    body(j0, std::min(kDotRows, nj - j0));
  }
}

// Row sums over the active cells of a group of rows: cell(p, sums[k])
// adds the terms of the cell at offset p = k * ld + i to the row's sums.
// Each row is summed in ascending i whatever the group; the rows of a full
// group advance side by side.
template <int Dots, typename Cell>
inline void GroupSums(const std::int8_t* m, int count, int ni, long ld,
                      double (&sums)[kDotRows][Dots], Cell cell) {
  for (auto& row : sums)
    for (double& v : row) v = 0.0;
  if (count == kDotRows) {
    for (int i = 2; i <= ni - 1; ++i)
      for (int k = 0; k < kDotRows; ++k) {
        const long p = k * ld + i;
        if (m[p] == 1) cell(p, sums[k]);
      }
  } else {
    for (int k = 0; k < count; ++k)
      for (int i = 2; i <= ni - 1; ++i) {
        const long p = k * ld + i;
        if (m[p] == 1) cell(p, sums[k]);
      }
  }
}

// Dot products over the active cells in double precision, formed with an
// update in the same pass: rows(j0) gives the cell function of the group of
// rows from j0, which updates the cell at offset p (from row j0) and adds
// its products to the row's sums. Each row is summed in ascending order
// (groups of rows in parallel), and the row sums are added in ascending row
// order, so that the results do not depend on the number of threads.
template <int Dots, typename Rows>
std::array<float, Dots> ActiveDots(const Mask& mask, int ni, int nj, long ld,
                                   std::vector<double>& rowSums, Rows rows) {
  const std::size_t count = static_cast<std::size_t>(std::max(nj, 0)) + 1;
  if (rowSums.size() < count * Dots) rowSums.resize(count * Dots);
  double* kept = rowSums.data();
  ForRowGroups(ni, nj, [&](int j0, int n) {
    double sums[kDotRows][Dots];
    GroupSums<Dots>(Row0(mask, j0), n, ni, ld, sums, rows(j0));
    for (int k = 0; k < n; ++k)
      for (int d = 0; d < Dots; ++d) kept[static_cast<std::size_t>(j0 + k) * Dots + d] = sums[k][d];
  });
  std::array<double, Dots> total{};
  for (int j = 2; j <= nj - 1; ++j)
    for (int d = 0; d < Dots; ++d) total[d] += kept[static_cast<std::size_t>(j) * Dots + d];
  std::array<float, Dots> result{};
  for (int d = 0; d < Dots; ++d) result[d] = static_cast<float>(total[d]);
  return result;
}

}  // namespace

// Masked dot product over the active cells in double precision (see
// ActiveDots for the order of the sums).
float MDOT(const Grid& x, const Grid& y, const Mask& mask, int ni, int nj,
           std::vector<double>* rowSums) {
  if (nj < 3) return 0.0f;
  const long ld = RowLength(ni, x, y, mask);
  std::vector<double> local;
  return ActiveDots<1>(mask, ni, nj, ld, rowSums ? *rowSums : local, [&](int j0) {
    const float* a = Row0(x, j0);
    const float* b = Row0(y, j0);
    return [a, b](long p, double(&s)[1]) {
      s[0] += static_cast<double>(a[p]) * static_cast<double>(b[p]);
    };
  })[0];
}

namespace {

// Runs group(j, count, lo, hi) over the rows j1..j2 and columns i1..i2 of a
// sweep in which a cell needs the cells before it in its row and in its
// column: rows and columns ascending (`forward`) or both descending. The
// rows come in groups of kGroup (from j upward when forward, downward
// otherwise). On several threads the columns are cut into one block per
// thread, and the blocks of a group follow one another along the sweep: a
// thread starts its block of a group once the block before it has finished
// those rows (the rows before in its own block it has done itself). Every
// cell is formed from the same values as in the plain sweep, so the result
// does not depend on the number of threads.
template <typename Group>
void Sweep(int i1, int i2, int j1, int j2, bool forward, Group group) {
  constexpr int kMaxBlocks = 64, kMinWidth = 64;
  const int width = i2 - i1 + 1, rows = j2 - j1 + 1;
  if (width <= 0 || rows <= 0) return;
  int blocks = 1;
  if (core_detail::ParallelWorth(static_cast<long>(width) * rows))
    blocks = std::min({omp_get_max_threads(), kMaxBlocks, width / kMinWidth});
  if (blocks <= 1) {
    for (int k = 0; k < rows; k += kGroup)
      group(forward ? j1 + k : j2 - k, std::min(kGroup, rows - k), i1, i2);
    return;
  }
  struct alignas(64) Progress {
    std::atomic<int> rows{0};  // rows of the block finished
  };
  Progress done[kMaxBlocks];
#pragma omp parallel num_threads(blocks)
  {
    const int nt = omp_get_num_threads(), t = omp_get_thread_num();
    const int lo = i1 + static_cast<int>(static_cast<long>(width) * t / nt);
    const int hi = i1 + static_cast<int>(static_cast<long>(width) * (t + 1) / nt) - 1;
    const int before = forward ? t - 1 : t + 1;
    for (int k = 0; k < rows; k += kGroup) {
      const int count = std::min(kGroup, rows - k);
      if (before >= 0 && before < nt) {
        for (int spins = 0; done[before].rows.load(std::memory_order_acquire) < k + count; ++spins)
          if (spins >= 64) std::this_thread::yield();
      }
      group(forward ? j1 + k : j2 - k, count, lo, hi);
      done[t].rows.store(k + count, std::memory_order_release);
    }
  }
}

// Visits cell(k, i) for the rows k = 0..count-1 of a group and the columns
// lo..hi, each row in ascending (`Ascending`) or descending i, and each
// cell after the cell of row k - 1 in the same column. A full group runs
// its rows staggered by one column, so that their four chains interleave.
template <bool Ascending, typename Cell>
inline void Staggered(int count, int lo, int hi, Cell cell) {
  if (count < kGroup || hi - lo + 1 < kGroup) {
    for (int k = 0; k < count; ++k) {
      if (Ascending) {
        for (int i = lo; i <= hi; ++i) cell(k, i);
      } else {
        for (int i = hi; i >= lo; --i) cell(k, i);
      }
    }
    return;
  }
  const auto all = [&]<int... K>(std::integer_sequence<int, K...>, int c) {
    (cell(K, Ascending ? c - K : c + K), ...);
  };
  const auto rows = std::make_integer_sequence<int, kGroup>{};
  if (Ascending) {
    for (int c = lo; c < lo + kGroup - 1; ++c)
      for (int k = 0; k <= c - lo; ++k) cell(k, c - k);
    for (int c = lo + kGroup - 1; c <= hi; ++c) all(rows, c);
    for (int c = hi + 1; c < hi + kGroup; ++c)
      for (int k = c - hi; k < kGroup; ++k) cell(k, c - k);
  } else {
    for (int c = hi; c > hi - (kGroup - 1); --c)
      for (int k = 0; k <= hi - c; ++k) cell(k, c + k);
    for (int c = hi - (kGroup - 1); c >= lo; --c) all(rows, c);
    for (int c = lo - 1; c > lo - kGroup; --c)
      for (int k = lo - c; k < kGroup; ++k) cell(k, c + k);
  }
}

// Visits the cells of a full group of rows (kGroup rows, at least kGroup
// columns lo..hi) in the order of Staggered, with the values that a cell
// needs from the cells before it carried in registers rather than read
// back from the grid just after they were stored:
// cell(k, i, along, across) forms cell (k, i) from `along`, the value of
// the cell before it in its row, and `across`, the value of the cell before
// it in its column (row k - 1; row 0 reads its own, which lies in the rows
// before the group), and returns the cell's value after the sweep. On entry
// along[k] holds the value of the cell before row k's first column.
// At step s row k is at its column s - k; the rows of a step are visited
// from the last, so that along[k - 1] still holds the value row k - 1 gave
// at the step before, which is the cell before (k, i) in its column.
template <bool Ascending, typename Cell>
[[gnu::always_inline]] inline void StaggeredCarried(int lo, int hi, float (&along)[kGroup],
                                                    Cell cell) {
  const int n = hi - lo + 1;
  const auto visit = [&](int s, int k) {
    const int i = Ascending ? lo + s - k : hi - s + k;
    along[k] = cell(k, i, along[k], k > 0 ? along[k - 1] : 0.0f);
  };
  const auto some = [&](int s) {
    for (int k = kGroup - 1; k >= 0; --k)
      if (s - k >= 0 && s - k < n) visit(s, k);
  };
  const auto all = [&]<int... K>(std::integer_sequence<int, K...>, int s) {
    (visit(s, kGroup - 1 - K), ...);
  };
  for (int s = 0; s < kGroup - 1; ++s) some(s);
  for (int s = kGroup - 1; s < n; ++s) all(std::make_integer_sequence<int, kGroup>{}, s);
  for (int s = std::max(n, kGroup - 1); s < n + kGroup - 1; ++s) some(s);
}

// Whether a group of rows of a sweep is formed from the gathered
// coefficients (SweepCoefficients) with its values carried.
inline bool CarriedGroup(int count, int lo, int hi) {
  return count == kGroup && hi - lo + 1 >= kGroup;
}

// The sweep coefficients of the full groups of rows: group g of the
// forward sweep holds rows 2 + kGroup g upwards, group g of the backward
// sweep rows nj - 1 - kGroup g downwards; (i, k) of a group lies at
// i * kGroup + k from the group's first entry, ld * kGroup entries a group.
void GatherSweepCoefficients(const Grid& PIV, const Grid& W, const Grid& S, const Grid& E,
                             const Grid& N, const Mask& mask, int ni, int nj, long ld,
                             SweepCoefficients& out) {
  const int groups = nj > 2 ? (nj - 2) / kGroup : 0;
  const std::size_t size = static_cast<std::size_t>(groups) * ld * kGroup;
  out.forward.resize(size);
  out.backward.resize(size);
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(static_cast<long>(ni) * nj))
  for (int g = 0; g < groups; ++g) {
    SweepCoefficients::Forward* f = out.forward.data() + static_cast<std::size_t>(g) * ld * kGroup;
    SweepCoefficients::Backward* b = out.backward.data() + static_cast<std::size_t>(g) * ld * kGroup;
    for (int k = 0; k < kGroup; ++k) {
      const int fj = 2 + g * kGroup + k, bj = nj - 1 - g * kGroup - k;
      const float* w = Row0(W, fj);
      const float* s = Row0(S, fj);
      const float* pf = Row0(PIV, fj);
      const float* pd = Row0(PIV, fj - 1);
      const std::int8_t* mf = Row0(mask, fj);
      const float* e = Row0(E, bj);
      const float* n = Row0(N, bj);
      const float* pb = Row0(PIV, bj);
      const std::int8_t* mb = Row0(mask, bj);
      for (int i = 2; i <= ni - 1; ++i) {
        f[i * kGroup + k] = {w[i] * pf[i - 1], s[i] * pd[i], mf[i]};
        b[i * kGroup + k] = {e[i], n[i], pb[i], mb[i]};
      }
    }
  }
}

// Forward sweep of the preconditioner, z = (Δ⁻¹ + L)⁻¹ r, where
// rows(j0, count, lo, hi) gives the right-hand side of the group of rows
// from j0 (columns lo..hi) as a function of the cell offset p from row j0.
// Full groups take their coefficients from `coef` (gathered from the same
// grids).
template <typename Rhs>
void ForwardSweep(const Grid& PIV, const Grid& W, const Grid& S, const SweepCoefficients& coef,
                  Grid& z, const Mask& mask, int ni, int nj, long ld, Rhs rows) {
  Sweep(2, ni - 1, 2, nj - 1, true, [&](int j0, int count, int lo, int hi) {
    const auto r = rows(j0, count, lo, hi);
    float* zz = Row0(z, j0);
    if (!CarriedGroup(count, lo, hi)) {
      const float* w = Row0(W, j0);
      const float* s = Row0(S, j0);
      const float* piv = Row0(PIV, j0);
      const std::int8_t* m = Row0(mask, j0);
      Staggered<true>(count, lo, hi, [&](int k, int i) {
        const long p = k * ld + i;
        if (m[p] != 1) return;
        zz[p] = r(p) - w[p] * piv[p - 1] * zz[p - 1] - s[p] * piv[p - ld] * zz[p - ld];
      });
      return;
    }
    const SweepCoefficients::Forward* c =
        coef.forward.data() + static_cast<std::size_t>((j0 - 2) / kGroup) * ld * kGroup;
    float along[kGroup];
    for (int k = 0; k < kGroup; ++k) along[k] = zz[k * ld + lo - 1];
    StaggeredCarried<true>(lo, hi, along, [&](int k, int i, float left, float below) {
      const SweepCoefficients::Forward& f = c[i * kGroup + k];
      const long p = k * ld + i;
      if (f.active != 1) return zz[p];
      if (k == 0) below = zz[p - ld];
      const float v = r(p) - f.wp * left - f.sp * below;
      zz[p] = v;
      return v;
    });
  });
}

// Backward sweep of the preconditioner, in place.
void BackwardSweep(const Grid& PIV, const Grid& E, const Grid& N, const SweepCoefficients& coef,
                   Grid& z, const Mask& mask, int ni, int nj, long ld) {
  Sweep(2, ni - 1, 2, nj - 1, false, [&](int j0, int count, int lo, int hi) {
    float* zz = Row0(z, j0);
    if (!CarriedGroup(count, lo, hi)) {
      const float* e = Row0(E, j0);
      const float* n = Row0(N, j0);
      const float* piv = Row0(PIV, j0);
      const std::int8_t* m = Row0(mask, j0);
      Staggered<false>(count, lo, hi, [&](int k, int i) {
        const long p = i - k * ld;
        if (m[p] != 1) return;
        zz[p] = (zz[p] - e[p] * zz[p + 1] - n[p] * zz[p + ld]) * piv[p];
      });
      return;
    }
    const SweepCoefficients::Backward* c =
        coef.backward.data() + static_cast<std::size_t>((nj - 1 - j0) / kGroup) * ld * kGroup;
    float along[kGroup];
    for (int k = 0; k < kGroup; ++k) along[k] = zz[hi + 1 - k * ld];
    StaggeredCarried<false>(lo, hi, along, [&](int k, int i, float right, float above) {
      const SweepCoefficients::Backward& b = c[i * kGroup + k];
      const long p = i - k * ld;
      if (b.active != 1) return zz[p];
      if (k == 0) above = zz[p + ld];
      const float v = (zz[p] - b.e * right - b.n * above) * b.piv;
      zz[p] = v;
      return v;
    });
  });
}

// The right-hand side read from a grid.
auto GridRows(const Grid& r) {
  return [&r](int j0, int, int, int) {
    const float* rr = Row0(r, j0);
    return [rr](long p) { return rr[p]; };
  };
}

// Cell i of a row of A·x, the row pointers of the coefficients and of x
// at the cell's row; ld is the row length of the grids. Every product of
// the solver forms this sum in this order.
[[gnu::always_inline]] inline float FivePointProduct(const float* __restrict c,
                                                     const float* __restrict w,
                                                     const float* __restrict s,
                                                     const float* __restrict e,
                                                     const float* __restrict n,
                                                     const float* __restrict x, long ld, int i) {
  return c[i] * x[i] + w[i] * x[i - 1] + s[i] * x[i - ld] + e[i] * x[i + 1] + n[i] * x[i + ld];
}

// One row of A·x over the columns lo..hi, into out.
TIDEMILL_ROW_KERNEL void ProductRow(float* __restrict out, const float* __restrict c,
                                    const float* __restrict w, const float* __restrict s,
                                    const float* __restrict e, const float* __restrict n,
                                    const float* __restrict x, long ld, int lo, int hi) {
  for (int i = lo; i <= hi; ++i) out[i] = FivePointProduct(c, w, s, e, n, x, ld, i);
}

// A·x over the columns lo..hi of a group of rows from j0, formed as vector
// rows into a buffer of the thread (it stays in the cache) and addressed
// like the grids from row j0.
const float* ProductRows(const Grid& C, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
                         const Grid& x, long ld, int j0, int count, int lo, int hi) {
  thread_local std::vector<float> buffer;
  if (buffer.size() < static_cast<std::size_t>(kGroup * ld)) buffer.resize(kGroup * ld);
  float* y = buffer.data();
  for (int k = 0; k < count; ++k)
    ProductRow(y + k * ld, Row0(C, j0 + k), Row0(W, j0 + k), Row0(S, j0 + k), Row0(E, j0 + k),
               Row0(N, j0 + k), Row0(x, j0 + k), ld, lo, hi);
  return y;
}

}  // namespace

void MPFACT(const Grid& C, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
            Grid& PIV, float relax, const Mask& mask, int ni, int nj, int milu, int& ok) {
  const long ld = RowLength(ni, C, W, S, E, N, PIV, mask);
  const float c = milu != 0 ? relax : 0.0f;
  std::atomic<bool> failed{false};
  Sweep(2, ni - 1, 2, nj - 1, true, [&](int j0, int count, int lo, int hi) {
    const float* cc = Row0(C, j0);
    const float* w = Row0(W, j0);
    const float* s = Row0(S, j0);
    const float* e = Row0(E, j0);
    const float* n = Row0(N, j0);
    const std::int8_t* m = Row0(mask, j0);
    float* piv = Row0(PIV, j0);
    bool bad = false;
    Staggered<true>(count, lo, hi, [&](int k, int i) {
      const long p = k * ld + i;
      if (m[p] != 1) return;
      const float v = cc[p] - w[p] * piv[p - 1] * (e[p - 1] + c * n[p - 1]) -
                      s[p] * piv[p - ld] * (n[p - ld] + c * e[p - ld]);
      // A pivot of 0 is as unusable as a negative one; it is not inverted.
      if (v <= 0.0f) bad = true;
      piv[p] = v == 0.0f ? 0.0f : 1.0f / v;
    });
    if (bad) failed.store(true, std::memory_order_relaxed);
  });
  ok = failed.load() ? 0 : 1;
}

void MPSOLVE(const Grid& PIV, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
             Grid& z, const Grid& r, const Mask& mask, int ni, int nj,
             const SweepCoefficients* sweeps) {
  const long ld = RowLength(ni, PIV, W, S, E, N, z, r, mask);
  SweepCoefficients local;
  if (!sweeps) {
    GatherSweepCoefficients(PIV, W, S, E, N, mask, ni, nj, ld, local);
    sweeps = &local;
  }
  ForwardSweep(PIV, W, S, *sweeps, z, mask, ni, nj, ld, GridRows(r));
  BackwardSweep(PIV, E, N, *sweeps, z, mask, ni, nj, ld);
}

namespace {

// Runs row(j, m) over the rows 2..nj-1 in parallel, with m the row of the
// mask.
template <typename Row>
void ForRows(const Mask& mask, int ni, int nj, Row row) {
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(static_cast<long>(ni) * nj))
  for (int j = 2; j <= nj - 1; ++j) row(j, Row0(mask, j));
}

// Vector updates of one row over the active cells i = 2..ni-1, written as
// selects so that they run as vector loops.
TIDEMILL_ROW_KERNEL void CopyActive(float* __restrict to, const float* __restrict from,
                                    const std::int8_t* __restrict m, int ni) {
  for (int i = 2; i <= ni - 1; ++i) to[i] = m[i] == 1 ? from[i] : to[i];
}

// r = r - a v
TIDEMILL_ROW_KERNEL void SubtractScaled(float* __restrict r, const float* __restrict v, float a,
                                        const std::int8_t* __restrict m, int ni) {
  for (int i = 2; i <= ni - 1; ++i) r[i] = m[i] == 1 ? r[i] - a * v[i] : r[i];
}

// p = beta (p - omega v) + r
TIDEMILL_ROW_KERNEL void NextDirection(float* __restrict p, const float* __restrict v,
                                       const float* __restrict r, float beta, float omega,
                                       const std::int8_t* __restrict m, int ni) {
  for (int i = 2; i <= ni - 1; ++i) p[i] = m[i] == 1 ? beta * (p[i] - omega * v[i]) + r[i] : p[i];
}

// Whether b - A x has the bits of b on every active cell of row j (as when
// x is 0 there): the preconditioned residual of the start value is then
// M⁻¹ b, which is already formed.
TIDEMILL_ROW_KERNEL bool ResidualIsB(const float* __restrict b, const float* __restrict c,
                                     const float* __restrict w, const float* __restrict s,
                                     const float* __restrict e, const float* __restrict n,
                                     const float* __restrict x, const std::int8_t* __restrict m,
                                     long ld, int ni) {
  std::uint32_t differ = 0;
  for (int i = 2; i <= ni - 1; ++i) {
    const float ax = FivePointProduct(c, w, s, e, n, x, ld, i);
    const std::uint32_t other = std::bit_cast<std::uint32_t>(b[i] - ax) ^ std::bit_cast<std::uint32_t>(b[i]);
    differ |= m[i] == 1 ? other : 0u;
  }
  return differ == 0;
}

}  // namespace

void M1BCGS(const Grid& C, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
            const Grid& b, Grid& x, float relax, float tola, float tolr, float divlim,
            float& bnorm, float& rnorm, const Mask& mask, int ni, int nj, int milu, int maxit,
            int& status, BcgWork* work) {
  const long ld = RowLength(ni, C, W, S, E, N, b, x, mask);
  BcgWork local;
  BcgWork& w = work ? *work : local;
  ++w.solves;
  Grid &PIV = w.PIV, &X = w.X, &RH = w.RH, &R = w.R, &P = w.P, &V = w.V, &T = w.T, &Y = w.Y;
  const auto fits = [&](const Grid& g) {
    return g.allocated() && g.ubound(1) == ni && g.ubound(2) == nj && g.lbound(1) == 1 &&
           g.lbound(2) == 1;
  };
  // A kept factorisation of the same matrix is used again. Work grids, zero
  // outside the active cells for the whole iteration: new ones are created
  // zero-filled; kept ones are cleared (in parallel) unless the mask is that
  // of the last call, which wrote only its active cells.
  const bool keepFactor = w.keepFactor && w.factored && fits(PIV);
  w.keepFactor = false;
  w.factored = false;
  for (Grid* g : {&PIV, &X, &RH, &R, &P, &V, &T, &Y}) {
    if (fits(*g)) {
      if (!keepFactor) core_detail::ParallelFill(*g, 0.0f);
    } else {
      g->allocate(1, ni, 1, nj);
    }
  }
  ForRows(mask, ni, nj, [&](int j, const std::int8_t* m) { CopyActive(Row0(X, j), Row0(x, j), m, ni); });

  bnorm = 0.0f;
  rnorm = 0.0f;
  status = kBcgPivotFailure;
  int ok = 1;
  if (!keepFactor) {
    MPFACT(C, W, S, E, N, PIV, relax, mask, ni, nj, milu, ok);
    ++w.factorisations;
    if (ok != 0) GatherSweepCoefficients(PIV, W, S, E, N, mask, ni, nj, ld, w.sweeps);
  }
  if (ok == 0) return;
  w.factored = true;

  // z = M⁻¹ r with r given per group of rows (a grid, or A v formed there).
  const auto precondition = [&](Grid& z, auto rows) {
    ForwardSweep(PIV, W, S, w.sweeps, z, mask, ni, nj, ld, rows);
    BackwardSweep(PIV, E, N, w.sweeps, z, mask, ni, nj, ld);
  };
  // z = M⁻¹ A v
  const auto preconditionProduct = [&](Grid& z, const Grid& v) {
    precondition(z, [&](int j0, int count, int lo, int hi) {
      return [y = ProductRows(C, W, S, E, N, v, ld, j0, count, lo, hi)](long p) { return y[p]; };
    });
  };
  MPSOLVE(PIV, W, S, E, N, Y, b, mask, ni, nj, &w.sweeps);
  const float bn2 = MDOT(Y, Y, mask, ni, nj, &w.rowSums);
  status = 1;
  // RH = M⁻¹ (b - A X), which is Y where b - A X is b.
  bool residualIsB = true;
#pragma omp parallel for schedule(static) reduction(&& : residualIsB) if(core_detail::ParallelWorth(static_cast<long>(ni) * nj))
  for (int j = 2; j <= nj - 1; ++j)
    residualIsB = ResidualIsB(Row0(b, j), Row0(C, j), Row0(W, j), Row0(S, j), Row0(E, j), Row0(N, j),
                              Row0(X, j), Row0(mask, j), ld, ni) && residualIsB;
  if (residualIsB) {
    // Both grids are zero outside the active cells: exchanging them gives
    // the copy.
    std::swap(RH, Y);
  } else {
    precondition(RH, [&](int j0, int count, int lo, int hi) {
      const float* y = ProductRows(C, W, S, E, N, X, ld, j0, count, lo, hi);
      return [bb = Row0(b, j0), y](long p) { return bb[p] - y[p]; };
    });
  }
  // <RH, RH> is <Y, Y> when RH is Y.
  float rho = residualIsB ? bn2 : MDOT(RH, RH, mask, ni, nj, &w.rowSums);
  const float tol = tola * tola + tolr * tolr * bn2;
  const auto copyBack = [&] {
    ForRows(mask, ni, nj, [&](int j, const std::int8_t* m) { CopyActive(Row0(x, j), Row0(X, j), m, ni); });
  };
  const auto countIterations = [&](int n) {
    w.iterations += n;
    w.mostIterations = std::max(w.mostIterations, n);
  };
  if (rho <= tol) {
    bnorm = std::sqrt(bn2);
    rnorm = std::sqrt(rho);
    copyBack();
    countIterations(0);
    return;
  }
  ForRows(mask, ni, nj, [&](int j, const std::int8_t* m) {
    CopyActive(Row0(R, j), Row0(RH, j), m, ni);
    CopyActive(Row0(P, j), Row0(RH, j), m, ni);
  });
  const double divlim2 = static_cast<double>(divlim) * static_cast<double>(divlim);
  float rr = rho;
  int iterations = 0;
  while (status <= maxit) {
    ++iterations;
    // V = M⁻¹ A P, <RH, V>
    preconditionProduct(V, P);
    const float rhv = MDOT(RH, V, mask, ni, nj, &w.rowSums);
    // A zero denominator is a breakdown of the iteration: it ends with its
    // status instead of dividing by zero.
    if (rhv == 0.0f || !std::isfinite(rhv)) {
      status = kBcgBreakdown;
      break;
    }
    const float alpha = rho / rhv;
    ForRows(mask, ni, nj, [&](int j, const std::int8_t* m) {
      SubtractScaled(Row0(R, j), Row0(V, j), alpha, m, ni);
    });
    // T = M⁻¹ A R; <T, T> and <R, T> in one pass.
    preconditionProduct(T, R);
    const auto [tt, rt] = ActiveDots<2>(mask, ni, nj, ld, w.rowSums, [&](int j0) {
      const float* t = Row0(T, j0);
      const float* r = Row0(R, j0);
      return [t, r](long p, double(&s)[2]) {
        const double tp = t[p];
        s[0] += tp * tp;
        s[1] += static_cast<double>(r[p]) * tp;
      };
    });
    // <T, T> = 0 means s = 0: X + alpha P solves the system; omega = 0
    // takes that step alone.
    const float omega = tt == 0.0f ? 0.0f : rt / tt;
    // The new X and R, <R, R> and <RH, R> in one pass.
    const auto [rrNew, rho1] = ActiveDots<2>(mask, ni, nj, ld, w.rowSums, [&](int j0) {
      float* xx = Row0(X, j0);
      float* r = Row0(R, j0);
      const float* pp = Row0(P, j0);
      const float* t = Row0(T, j0);
      const float* rh = Row0(RH, j0);
      return [=](long p, double(&s)[2]) {
        const float rp = r[p];
        xx[p] = xx[p] + alpha * pp[p] + omega * rp;
        const float rn = rp - omega * t[p];
        r[p] = rn;
        s[0] += static_cast<double>(rn) * static_cast<double>(rn);
        s[1] += static_cast<double>(rh[p]) * static_cast<double>(rn);
      };
    });
    rr = rrNew;
    if (rr <= tol) break;
    if (static_cast<double>(rr) > divlim2) {
      status = kBcgDiverged;
      break;
    }
    if (rho * omega == 0.0f) {
      status = kBcgBreakdown;
      break;
    }
    const float beta = (rho1 * alpha) / (rho * omega);
    ForRows(mask, ni, nj, [&](int j, const std::int8_t* m) {
      NextDirection(Row0(P, j), Row0(V, j), Row0(R, j), beta, omega, m, ni);
    });
    rho = rho1;
    ++status;
  }
  countIterations(iterations);
  bnorm = std::sqrt(bn2);
  rnorm = std::sqrt(rr);
  if (status >= 0) copyBack();
}

}  // namespace tidemill
