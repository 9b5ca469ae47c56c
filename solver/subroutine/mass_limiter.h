// The outflow limiter shared by the landslide and debris continuity: keeps
// a cell from losing more than it holds in one step.
#pragma once

#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill::core_detail {

// Runs the limiter passes (at most 11) over rows j1..j2, cells i1..i2 of
// the mask K. `holding(i, j)` is what the cell holds before the step (slide
// thickness, debris thickness) and `margin(i, j, kdiv)` what it would hold
// after a change of -kdiv. A cell whose margin is negative scales its
// outflowing faces so that it ends empty and closes its inflowing faces.
//
// A cell rescales the faces it shares with the rows above and below, so
// the rows are treated in two colours (even rows, then odd rows), each
// colour in parallel: rows of one colour share no face, and the result does
// not depend on the number of threads.
template <typename Holding, typename Margin>
void OutflowLimiter(const LAYER& l, Levels& F, Levels& G, int lev, const Mask& K, int i1, int i2,
                    int j1, int j2, Holding holding, Margin margin) {
  const float eps = RUN_PARAMS.EPS, scale = RUN_PARAMS.SCALE;
  for (int pass = 1; pass <= 11; ++pass) {
    bool corrected = false;
    for (int colour = 0; colour < 2; ++colour) {
#pragma omp parallel for schedule(static) reduction(|| : corrected) if(core_detail::ParallelWorth(l))
      for (int j = j1 + colour; j <= j2; j += 2) {
        const float kappa = scale * l.SPH1(j);
        const float s6 = l.SPH6(j), s6d = l.SPH6(j - 1);
        for (int i = i1; i <= i2; ++i) {
          if (K(i, j) <= 0) continue;
          const float div = (F(i, j, lev) - F(i - 1, j, lev)) +
                            (s6 * G(i, j, lev) - s6d * G(i, j - 1, lev));
          const float m = margin(i, j, kappa * div);
          if (m >= 0.0f) continue;
          corrected = true;
          const float fR = F(i, j, lev) > eps ? 1.0f : 0.0f;
          const float fL = F(i - 1, j, lev) < eps ? 1.0f : 0.0f;
          const float fU = G(i, j, lev) > eps ? 1.0f : 0.0f;
          const float fD = G(i, j - 1, lev) < eps ? 1.0f : 0.0f;
          const float out = fR * F(i, j, lev) - fL * F(i - 1, j, lev) +
                            fU * s6 * G(i, j, lev) - fD * s6d * G(i, j - 1, lev);
          const float in = div - out;
          if (out >= eps) {
            const float r = (holding(i, j) + kappa * in) / (kappa * out);
            F(i, j, lev) = F(i, j, lev) * r * fR;
            F(i - 1, j, lev) = F(i - 1, j, lev) * r * fL;
            G(i, j, lev) = G(i, j, lev) * r * fU;
            G(i, j - 1, lev) = G(i, j - 1, lev) * r * fD;
          }
        }
      }
    }
    if (!corrected) break;
  }
}

}  // namespace tidemill::core_detail
