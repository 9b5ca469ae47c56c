// BCG: BiCGSTAB on the five-point system of the dispersive correction,
// left-preconditioned with a modified incomplete LU factorisation of the
// same pattern.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

using core_detail::Row0;

// Masked dot product over the active cells in double precision: each row
// is summed in ascending order (rows in parallel), and the row sums are
// added in ascending row order, so that the result does not depend on the
// number of threads.
float MDOT(const Grid& x, const Grid& y, const Mask& mask, int ni, int nj,
           std::vector<double>* rowSums) {
  std::vector<double> local;
  std::vector<double>& kept = rowSums ? *rowSums : local;
  if (kept.size() < static_cast<std::size_t>(std::max(nj, 0)) + 1) kept.resize(nj + 1);
  double* sums = kept.data();
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(static_cast<long>(ni) * nj))
  for (int j = 2; j <= nj - 1; ++j) {
    const float* a = Row0(x, j);
    const float* b = Row0(y, j);
    const std::int8_t* m = Row0(mask, j);
    double row = 0.0;
    for (int i = 2; i <= ni - 1; ++i)
      if (m[i] == 1) row += static_cast<double>(a[i]) * static_cast<double>(b[i]);
    sums[j] = row;
  }
  double sum = 0.0;
  for (int j = 2; j <= nj - 1; ++j) sum += sums[j];
  return static_cast<float>(sum);
}

void MZAX(const Grid& C, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
          const Grid& x, Grid& y, const Mask& mask, int ni, int nj) {
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(static_cast<long>(ni) * nj))
  for (int j = 2; j <= nj - 1; ++j) {
    const float* c = Row0(C, j);
    const float* w = Row0(W, j);
    const float* s = Row0(S, j);
    const float* e = Row0(E, j);
    const float* n = Row0(N, j);
    const float* xd = Row0(x, j - 1);
    const float* xc = Row0(x, j);
    const float* xu = Row0(x, j + 1);
    const std::int8_t* m = Row0(mask, j);
    float* yy = Row0(y, j);
    for (int i = 2; i <= ni - 1; ++i) {
      if (m[i] != 1) continue;
      yy[i] = c[i] * xc[i] + w[i] * xc[i - 1] + s[i] * xd[i] + e[i] * xc[i + 1] + n[i] * xu[i];
    }
  }
}

namespace {

// Runs `rowBlock(j, lo, hi)` over the rows j1..j2 and columns i1..i2 of a
// sweep in which a cell needs the cells before it in its row and in its
// column: rows and columns ascending (`forward`) or both descending. On
// several threads the columns are cut into one block per thread, and the
// blocks of a row follow one another along the sweep: a thread starts its
// block of a row once the block before it has finished that row (the row
// before in its own block it has done itself). Every cell is formed from
// the same values as in the plain sweep, so the result does not depend on
// the number of threads.
template <typename RowBlock>
void Sweep(int i1, int i2, int j1, int j2, bool forward, RowBlock rowBlock) {
  constexpr int kMaxBlocks = 64, kMinWidth = 64;
  const int width = i2 - i1 + 1, rows = j2 - j1 + 1;
  if (width <= 0 || rows <= 0) return;
  int blocks = 1;
  if (core_detail::ParallelWorth(static_cast<long>(width) * rows))
    blocks = std::min({omp_get_max_threads(), kMaxBlocks, width / kMinWidth});
  if (blocks <= 1) {
    for (int k = 0; k < rows; ++k) rowBlock(forward ? j1 + k : j2 - k, i1, i2);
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
    for (int k = 0; k < rows; ++k) {
      if (before >= 0 && before < nt) {
        for (int spins = 0; done[before].rows.load(std::memory_order_acquire) <= k; ++spins)
          if (spins >= 64) std::this_thread::yield();
      }
      rowBlock(forward ? j1 + k : j2 - k, lo, hi);
      done[t].rows.store(k + 1, std::memory_order_release);
    }
  }
}

}  // namespace

void MPFACT(const Grid& C, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
            Grid& PIV, float relax, const Mask& mask, int ni, int nj, int milu, int& ok) {
  const float c = milu != 0 ? relax : 0.0f;
  std::atomic<bool> failed{false};
  Sweep(2, ni - 1, 2, nj - 1, true, [&](int j, int lo, int hi) {
    const float* cc = Row0(C, j);
    const float* w = Row0(W, j);
    const float* s = Row0(S, j);
    const float* e = Row0(E, j);
    const float* n = Row0(N, j);
    const float* eb = Row0(E, j - 1);
    const float* nb = Row0(N, j - 1);
    const float* pb = Row0(PIV, j - 1);
    const std::int8_t* m = Row0(mask, j);
    float* piv = Row0(PIV, j);
    bool bad = false;
    for (int i = lo; i <= hi; ++i) {
      if (m[i] != 1) continue;
      const float v = cc[i] - w[i] * piv[i - 1] * (e[i - 1] + c * n[i - 1]) -
                      s[i] * pb[i] * (nb[i] + c * eb[i]);
      // A pivot of 0 is as unusable as a negative one; it is not inverted.
      if (v <= 0.0f) bad = true;
      piv[i] = v == 0.0f ? 0.0f : 1.0f / v;
    }
    if (bad) failed.store(true, std::memory_order_relaxed);
  });
  ok = failed.load() ? 0 : 1;
}

void MPSOLVE(const Grid& PIV, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
             Grid& z, const Grid& r, const Mask& mask, int ni, int nj) {
  Sweep(2, ni - 1, 2, nj - 1, true, [&](int j, int lo, int hi) {
    const float* rr = Row0(r, j);
    const float* w = Row0(W, j);
    const float* s = Row0(S, j);
    const float* piv = Row0(PIV, j);
    const float* pb = Row0(PIV, j - 1);
    const float* zb = Row0(z, j - 1);
    const std::int8_t* m = Row0(mask, j);
    float* zz = Row0(z, j);
    for (int i = lo; i <= hi; ++i) {
      if (m[i] != 1) continue;
      zz[i] = rr[i] - w[i] * piv[i - 1] * zz[i - 1] - s[i] * pb[i] * zb[i];
    }
  });
  Sweep(2, ni - 1, 2, nj - 1, false, [&](int j, int lo, int hi) {
    const float* e = Row0(E, j);
    const float* n = Row0(N, j);
    const float* piv = Row0(PIV, j);
    const float* za = Row0(z, j + 1);
    const std::int8_t* m = Row0(mask, j);
    float* zz = Row0(z, j);
    for (int i = hi; i >= lo; --i) {
      if (m[i] != 1) continue;
      zz[i] = (zz[i] - e[i] * zz[i + 1] - n[i] * za[i]) * piv[i];
    }
  });
}

namespace {

// y = a * x + b * y style updates over the active cells, in parallel.
template <typename Op>
void ForActive(const Mask& mask, int ni, int nj, Op op) {
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(static_cast<long>(ni) * nj))
  for (int j = 2; j <= nj - 1; ++j) {
    const std::int8_t* m = Row0(mask, j);
    for (int i = 2; i <= ni - 1; ++i)
      if (m[i] == 1) op(i, j);
  }
}

// An update over the active cells that also forms two dot products of its
// results, in one pass: `op(i, j, a, b)` adds the products of cell (i, j) to
// the row sums a and b. Each row is summed in ascending order and the rows
// in ascending order, as MDOT sums them, so the two results are MDOT's bit
// for bit whatever the number of threads.
template <typename Op>
void ForActiveWithDots(const Mask& mask, int ni, int nj, std::vector<double>& sumsA,
                       std::vector<double>& sumsB, float& dotA, float& dotB, Op op) {
  const std::size_t rows = static_cast<std::size_t>(std::max(nj, 0)) + 1;
  if (sumsA.size() < rows) sumsA.resize(rows);
  if (sumsB.size() < rows) sumsB.resize(rows);
  double* a = sumsA.data();
  double* b = sumsB.data();
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(static_cast<long>(ni) * nj))
  for (int j = 2; j <= nj - 1; ++j) {
    const std::int8_t* m = Row0(mask, j);
    double rowA = 0.0, rowB = 0.0;
    for (int i = 2; i <= ni - 1; ++i)
      if (m[i] == 1) op(i, j, rowA, rowB);
    a[j] = rowA;
    b[j] = rowB;
  }
  double totalA = 0.0, totalB = 0.0;
  for (int j = 2; j <= nj - 1; ++j) {
    totalA += a[j];
    totalB += b[j];
  }
  dotA = static_cast<float>(totalA);
  dotB = static_cast<float>(totalB);
}

}  // namespace

void M1BCGS(const Grid& C, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
            const Grid& b, Grid& x, float relax, float tola, float tolr, float divlim,
            float& bnorm, float& rnorm, const Mask& mask, int ni, int nj, int milu, int maxit,
            int& status, BcgWork* work) {
  // Work grids, zero outside the active cells for the whole iteration:
  // kept grids of the right size are cleared (in parallel, by rows), others
  // are created zero-filled.
  BcgWork local;
  BcgWork& w = work ? *work : local;
  Grid &PIV = w.PIV, &X = w.X, &RH = w.RH, &R = w.R, &P = w.P, &V = w.V, &T = w.T, &Y = w.Y;
  const auto fits = [&](const Grid& g) {
    return g.allocated() && g.ubound(1) == ni && g.ubound(2) == nj && g.lbound(1) == 1 &&
           g.lbound(2) == 1;
  };
  // A kept factorisation of the same matrix is used again.
  const bool keepFactor = w.keepFactor && w.factored && fits(PIV);
  w.keepFactor = false;
  w.factored = false;
  for (Grid* g : {&PIV, &X, &RH, &R, &P, &V, &T, &Y}) {
    if (g == &PIV && keepFactor) continue;
    if (fits(*g)) {
      core_detail::ParallelFill(*g, 0.0f);
    } else {
      g->allocate(1, ni, 1, nj);
    }
  }
  ForActive(mask, ni, nj, [&](int i, int j) { X(i, j) = x(i, j); });

  bnorm = 0.0f;
  rnorm = 0.0f;
  status = kBcgPivotFailure;
  int ok = 1;
  if (!keepFactor) MPFACT(C, W, S, E, N, PIV, relax, mask, ni, nj, milu, ok);
  if (ok == 0) return;
  w.factored = true;

  MPSOLVE(PIV, W, S, E, N, Y, b, mask, ni, nj);
  const float bn2 = MDOT(Y, Y, mask, ni, nj, &w.rowSums);
  status = 1;
  MZAX(C, W, S, E, N, X, Y, mask, ni, nj);
  ForActive(mask, ni, nj, [&](int i, int j) { Y(i, j) = b(i, j) - Y(i, j); });
  MPSOLVE(PIV, W, S, E, N, RH, Y, mask, ni, nj);
  float rho = MDOT(RH, RH, mask, ni, nj, &w.rowSums);
  const float tol = tola * tola + tolr * tolr * bn2;
  const auto copyBack = [&] { ForActive(mask, ni, nj, [&](int i, int j) { x(i, j) = X(i, j); }); };
  if (rho <= tol) {
    bnorm = std::sqrt(bn2);
    rnorm = std::sqrt(rho);
    copyBack();
    return;
  }
  ForActive(mask, ni, nj, [&](int i, int j) {
    R(i, j) = RH(i, j);
    P(i, j) = RH(i, j);
  });
  const double divlim2 = static_cast<double>(divlim) * static_cast<double>(divlim);
  float rr = rho;
  while (status <= maxit) {
    MZAX(C, W, S, E, N, P, Y, mask, ni, nj);
    MPSOLVE(PIV, W, S, E, N, V, Y, mask, ni, nj);
    const float rhv = MDOT(RH, V, mask, ni, nj, &w.rowSums);
    // A zero denominator is a breakdown of the iteration: it ends with its
    // status instead of dividing by zero.
    if (rhv == 0.0f || !std::isfinite(rhv)) {
      status = kBcgBreakdown;
      break;
    }
    const float alpha = rho / rhv;
    ForActive(mask, ni, nj, [&](int i, int j) { R(i, j) = R(i, j) - alpha * V(i, j); });
    MZAX(C, W, S, E, N, R, Y, mask, ni, nj);
    MPSOLVE(PIV, W, S, E, N, T, Y, mask, ni, nj);
    // <T, T> and <R, T> in one pass.
    float tt = 0.0f, rt = 0.0f;
    ForActiveWithDots(mask, ni, nj, w.rowSums, w.rowSums2, tt, rt,
                      [&](int i, int j, double& a, double& b) {
                        const double t = T(i, j);
                        a += t * t;
                        b += static_cast<double>(R(i, j)) * t;
                      });
    // <T, T> = 0 means s = 0: X + alpha P solves the system; omega = 0
    // takes that step alone.
    const float omega = tt == 0.0f ? 0.0f : rt / tt;
    // The new X and R, <R, R> and <RH, R> in one pass.
    float rho1 = 0.0f;
    ForActiveWithDots(mask, ni, nj, w.rowSums, w.rowSums2, rr, rho1,
                      [&](int i, int j, double& a, double& b) {
                        const float r = R(i, j);
                        X(i, j) = X(i, j) + alpha * P(i, j) + omega * r;
                        const float rn = r - omega * T(i, j);
                        R(i, j) = rn;
                        a += static_cast<double>(rn) * static_cast<double>(rn);
                        b += static_cast<double>(RH(i, j)) * static_cast<double>(rn);
                      });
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
    ForActive(mask, ni, nj, [&](int i, int j) {
      P(i, j) = beta * (P(i, j) - omega * V(i, j)) + R(i, j);
    });
    rho = rho1;
    ++status;
  }
  bnorm = std::sqrt(bn2);
  rnorm = std::sqrt(rr);
  if (status >= 0) copyBack();
}

}  // namespace tidemill
