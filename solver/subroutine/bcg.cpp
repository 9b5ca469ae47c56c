// BCG: BiCGSTAB on the five-point system of the dispersive correction,
// left-preconditioned with a modified incomplete LU factorisation of the
// same pattern.
#include <algorithm>
#include <cmath>

#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

using core_detail::Row0;

// Masked dot product over the active cells, summed row by row in ascending
// order in double precision on one thread, so that the result does not
// depend on the number of threads.
float MDOT(const Grid& x, const Grid& y, const Mask& mask, int ni, int nj) {
  double sum = 0.0;
  for (int j = 2; j <= nj - 1; ++j) {
    const float* a = Row0(x, j);
    const float* b = Row0(y, j);
    const std::int8_t* m = Row0(mask, j);
    for (int i = 2; i <= ni - 1; ++i)
      if (m[i] == 1) sum += static_cast<double>(a[i]) * static_cast<double>(b[i]);
  }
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

void MPFACT(const Grid& C, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
            Grid& PIV, float relax, const Mask& mask, int ni, int nj, int milu, int& ok) {
  const float c = milu != 0 ? relax : 0.0f;
  ok = 1;
  for (int j = 2; j <= nj - 1; ++j) {
    for (int i = 2; i <= ni - 1; ++i) {
      if (mask(i, j) != 1) continue;
      const float v = C(i, j) - W(i, j) * PIV(i - 1, j) * (E(i - 1, j) + c * N(i - 1, j)) -
                      S(i, j) * PIV(i, j - 1) * (N(i, j - 1) + c * E(i, j - 1));
      // A pivot of 0 is as unusable as a negative one; it is not inverted.
      if (v <= 0.0f) ok = 0;
      PIV(i, j) = v == 0.0f ? 0.0f : 1.0f / v;
    }
  }
}

void MPSOLVE(const Grid& PIV, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
             Grid& z, const Grid& r, const Mask& mask, int ni, int nj) {
  for (int j = 2; j <= nj - 1; ++j) {
    for (int i = 2; i <= ni - 1; ++i) {
      if (mask(i, j) != 1) continue;
      z(i, j) = r(i, j) - W(i, j) * PIV(i - 1, j) * z(i - 1, j) - S(i, j) * PIV(i, j - 1) * z(i, j - 1);
    }
  }
  for (int j = nj - 1; j >= 2; --j) {
    for (int i = ni - 1; i >= 2; --i) {
      if (mask(i, j) != 1) continue;
      z(i, j) = (z(i, j) - E(i, j) * z(i + 1, j) - N(i, j) * z(i, j + 1)) * PIV(i, j);
    }
  }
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
  for (Grid* g : {&PIV, &X, &RH, &R, &P, &V, &T, &Y}) {
    if (g->allocated() && g->ubound(1) == ni && g->ubound(2) == nj && g->lbound(1) == 1 &&
        g->lbound(2) == 1) {
      float* data = g->data();
      const std::size_t row = static_cast<std::size_t>(ni);
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(static_cast<long>(ni) * nj))
      for (int j = 0; j < nj; ++j) std::fill(data + j * row, data + (j + 1) * row, 0.0f);
    } else {
      g->allocate(1, ni, 1, nj);
    }
  }
  ForActive(mask, ni, nj, [&](int i, int j) { X(i, j) = x(i, j); });

  bnorm = 0.0f;
  rnorm = 0.0f;
  status = kBcgPivotFailure;
  int ok = 0;
  MPFACT(C, W, S, E, N, PIV, relax, mask, ni, nj, milu, ok);
  if (ok == 0) return;

  MPSOLVE(PIV, W, S, E, N, Y, b, mask, ni, nj);
  const float bn2 = MDOT(Y, Y, mask, ni, nj);
  status = 1;
  MZAX(C, W, S, E, N, X, Y, mask, ni, nj);
  ForActive(mask, ni, nj, [&](int i, int j) { Y(i, j) = b(i, j) - Y(i, j); });
  MPSOLVE(PIV, W, S, E, N, RH, Y, mask, ni, nj);
  float rho = MDOT(RH, RH, mask, ni, nj);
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
    const float rhv = MDOT(RH, V, mask, ni, nj);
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
    const float tt = MDOT(T, T, mask, ni, nj);
    // <T, T> = 0 means s = 0: X + alpha P solves the system; omega = 0
    // takes that step alone.
    const float omega = tt == 0.0f ? 0.0f : MDOT(R, T, mask, ni, nj) / tt;
    ForActive(mask, ni, nj, [&](int i, int j) { X(i, j) = X(i, j) + alpha * P(i, j) + omega * R(i, j); });
    ForActive(mask, ni, nj, [&](int i, int j) { R(i, j) = R(i, j) - omega * T(i, j); });
    rr = MDOT(R, R, mask, ni, nj);
    if (rr <= tol) break;
    if (static_cast<double>(rr) > divlim2) {
      status = kBcgDiverged;
      break;
    }
    const float rho1 = MDOT(RH, R, mask, ni, nj);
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
