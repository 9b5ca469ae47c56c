// LANDSLIDE: continuity and momentum of the submarine landslide, a
// depth-averaged layer of thickness HBS - H under the water of its layer,
// with the shear resistance of its sliding surface.
#include <algorithm>
#include <cmath>

#include "solver/state/run_params.h"
#include "solver/subroutine/advection.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"
#include "solver/subroutine/mass_limiter.h"

namespace tidemill {

using core_detail::AdvSource;
using core_detail::BuildFaces;

// Continuity of the slide: where slide mass leaves a cell the depth H
// grows, where it arrives H shrinks, never beyond the sliding surface; the
// water surface follows the bottom, and where a rising bottom pierces the
// surface of a wet cell its water is pushed into the downstream neighbours.
void MASS_LS(LayerArray& LAYERS, int L, Grid& Q, const Grid& A, const Mask& K, int lev) {
  LAYER& l = LAYERS(L);
  const float eps = RUN_PARAMS.EPS, scale = RUN_PARAMS.SCALE;
  const int i1 = l.IS - 1, i2 = l.IE + 1, j1 = l.JS - 1, j2 = l.JE + 1;
  Levels& F = l.MLS;
  Levels& G = l.NLS;

  // The limiter receives the fluxes F and G before the divergence below reads them; its first
  // callback gives a cell's present slide thickness A - Q, the second the thickness left after a
  // divergence kdiv.
  core_detail::OutflowLimiter(
      l, F, G, lev, K, i1, i2, j1, j2, [&](int i, int j) { return A(i, j) - Q(i, j); },
      [&](int i, int j, float kdiv) { return A(i, j) - (Q(i, j) + kdiv); });

  const bool dispersive = l.DISPERSIVE > 0;
  // A cell pushes water into the rows above and below, so the rows are
  // treated in three colours, each colour in parallel: rows of one colour
  // never touch the same level.
  int bad = 0;
  for (int colour = 0; colour < 3; ++colour) {
#pragma omp parallel for schedule(static) reduction(|:bad) if(core_detail::ParallelWorth(l))
    // Rows of one colour are three apart and each writes Z only in its own row and the rows next
    // to it, so no two threads write the same row; the three colours run one after another.
    for (int j = j1 + colour; j <= j2; j += 3) {
      // Per-row factor that turns the flux divergence into a change of depth.
      const float kappa = scale * l.SPH1(j);
      const float s6 = l.SPH6(j), s6d = l.SPH6(j - 1);
      for (int i = i1; i <= i2; ++i) {
        if (K(i, j) <= 0) continue;
        // Net outflow of the cell: east face minus west face, plus north minus south, with the y
        // fluxes weighted by SPH6 of their own row.
        const float div =
            (F(i, j, lev) - F(i - 1, j, lev)) + (s6 * G(i, j, lev) - s6d * G(i, j - 1, lev));
        // Outflow deepens the water and thins the slide, e.g. A = 10, Q = 9.9 (0.1 m of slide) and
        // kappa * div = 0.3 give m = -0.2, thickness 0 and qnew = 10, so H never passes HBS.
        const float m = A(i, j) - (Q(i, j) + kappa * div);
        const float qold = Q(i, j);
        const float thickness = std::max(m, 0.0f);
        const float qnew = A(i, j) - thickness;
        Q(i, j) = qnew;
        // std::max passes a NaN in m through, so a NaN thickness is caught here; an infinite one
        // is not.
        bad |= core_detail::NotFinite(thickness);
        if (dispersive) l.HDISP(i, j) = qnew;
        // Positive where slide mass arrived and the bottom rose.
        const float rise = qold - qnew;
        // A wet cell whose surface now lies below its raised bottom at -qnew.
        if (l.MASK_SEA(i, j) == 1 && l.Z(i, j) < -qnew) {
          const float mx = (F(i, j, lev) + F(i - 1, j, lev)) / 2.0f;
          const float my = (G(i, j, lev) + G(i, j - 1, lev)) / 2.0f;
          const float sum = std::fabs(mx) + std::fabs(my);
          // With no slide flux at all there is no downstream side: the
          // water then stays and follows the bottom like any other cell.
          if (sum > 0.0f) {
            // The two weights sum to 1 and share the water between the x and y downstream sides by
            // the size of each mean flux.
            const float wx = std::fabs(mx) / sum, wy = std::fabs(my) / sum;
            // Each share is a fraction of the water depth D at this level; with D = 0.5 and all
            // flux eastward the east neighbour's Z rises by 0.5.
            const float d = l.D(i, j, lev);
            bool pushed = false;
            // Water goes the way the slide moves: westward flux to i - 1, eastward to i + 1; a
            // neighbour outside the grid receives nothing and that share is lost.
            if (mx < eps) {
              pushed = true;
              if (i >= 2) l.Z(i - 1, j) += d * wx;
            } else if (mx > eps) {
              pushed = true;
              if (i < l.IMAX) l.Z(i + 1, j) += d * wx;
            }
            if (my < eps) {
              pushed = true;
              if (j >= 2) l.Z(i, j - 1) += d * wy;
            } else if (my > eps) {
              pushed = true;
              if (j < l.JMAX) l.Z(i, j + 1) += d * wy;
            }
            // Only when water went somewhere are the cell's four water fluxes cleared and its
            // surface put on the bottom; the continue skips the plain rise below.
            if (pushed) {
              l.M(i, j, lev) = 0.0f;
              l.M(i - 1, j, lev) = 0.0f;
              l.N(i, j, lev) = 0.0f;
              l.N(i, j - 1, lev) = 0.0f;
              l.Z(i, j) = -qnew;
              continue;
            }
          }
        }
        // Otherwise the surface moves with the bottom by the same amount, keeping the water depth.
        l.Z(i, j) += rise;
      }
    }
  }
  // The time loop ends the run after the step (the core writes no messages).
  if (bad != 0) l.NONFINITE |= kNonfiniteSlideThickness;
}

namespace {

// The material and state grids of one face direction of the slide.
struct SlideFaces {
  // Per-face state of the shear law, accumulated shear displacement and the last direction cosine
  // of motion; the remaining grids are read only.
  FArray2<std::int8_t>& state;
  FArray2<float>& disp;
  FArray2<float>& dir;
  const FArray2<float>& tanpp;
  const FArray2<float>& tanpm;
  const FArray2<float>& cp;
  const FArray2<float>& tss;
  const FArray2<float>& rho;
  const FArray2<float>& bss;
  const FArray2<float>& rhor;
  const FArray2<float>& k1;
  const FArray2<float>& k2;
  const FArray2<float>& k3;
};

struct Resistance {
  float rm = 0.0f;  // moving resistance, signed along the face normal
  float rr = 0.0f;  // resting resistance, magnitude
  float b = 1.0f;   // buoyancy factor of the gravity term
};

// Shear resistance of the sliding surface at one face (times the time
// step): peak strength reduced by pore pressure and buoyancy, a reduction
// to the steady state over a range of shear displacement (or at once at a
// limit thickness), and the steady state blended by Bss.
Resistance Shear(SlideFaces& s, int i, int j, float d, float m1, float q, float u, float w,
                 float dt) {
  const RunParams& p = RUN_PARAMS;
  const float eps = p.EPS, grav = p.GRAV, ru = p.RU_NOW;
  // State codes: -1 waits for a thickness, 2 is the steady state, 1 is the reduction, and any
  // other value counts displacement from peak strength.
  std::int8_t st = s.state(i, j);
  if (st == 2) {
  } else if (st == -1) {
    // Goes to the steady state at once when the thickness reaches SR_HCR.
    if (d >= p.SR_HCR) st = 2;
  } else {
    // The displacement grows by u dt each step; passing SR_DSTART starts the reduction and passing
    // SR_DEND ends it, both checks run in the same step.
    s.disp(i, j) = s.disp(i, j) + dt * u;
    if (s.disp(i, j) >= p.SR_DSTART) st = 1;
    if (s.disp(i, j) > p.SR_DEND) st = 2;
  }
  s.state(i, j) = st;

  // A floor of 0.1 m on the thickness keeps the normal stress from vanishing.
  const float t = std::max(0.1f, d);
  Resistance res;
  float R;
  // With water over the face (w >= eps) the gravity term loses the fraction rhor; without water,
  // and in state 2, it is 1.
  if (st <= 0 || st == 1) res.b = w >= eps ? 1.0f - s.rhor(i, j) : 1.0f;
  if (st <= 0) {
    // Peak strength: friction on the normal stress reduced by the pore-pressure ratio, plus
    // cohesion, both times dt.
    R = ((1.0f - ru) * grav * t * res.b * s.tanpp(i, j) + s.cp(i, j)) * dt;
  } else if (st == 1) {
    const float disp = s.disp(i, j);
    // r grows logarithmically from 0 at SR_DSTART to 1 at SR_DEND and rp = 1 - r; with 0.01, 1 and
    // disp = 0.1, r = rp = 0.5.
    const float a = std::log(disp / p.SR_DSTART);
    const float b = std::log(p.SR_DEND / p.SR_DSTART);
    const float c = std::log(p.SR_DEND / disp);
    float r = 1.0f, rp = 0.0f;
    // With SR_DEND at or below 0.01 r stays 1, the full reduction at once.
    if (p.SR_DEND > 0.01f) {
      if (b != 0.0f) {
        r = a / b;
        rp = c / b;
      }
      // At or just past SR_DSTART there is no reduction yet.
      if (a < eps) {
        r = 0.0f;
        rp = 1.0f;
      }
      // At SR_DEND, or with SR_DEND not above SR_DSTART, the reduction is complete.
      if (c < eps || b < eps) {
        r = 1.0f;
        rp = 0.0f;
      }
    }
    const float sigma = s.rho(i, j) * grav * t;
    // Steady strength: bss = 1 gives tss, bss = 0 gives the larger of tss and sigma tanpm.
    const float tau = std::max(s.tss(i, j), (1.0f - s.bss(i, j)) * (sigma * s.tanpm(i, j) - s.tss(i, j)) +
                                                s.tss(i, j));
    // Steady friction coefficient, never above tanpm.
    const float mus = std::min(s.tanpm(i, j), tau / sigma);
    const float mup = res.b * s.tanpp(i, j);
    // A peak below the steady friction skips the reduction and uses the steady value.
    if (mup < mus) {
      r = 1.0f;
      rp = 0.0f;
    }
    const float mu = mup - (mup - mus) * r;
    // Cohesion fades with r and the pore pressure acts with weight rp.
    R = ((1.0f - r) * s.cp(i, j) + mu * (1.0f - rp * ru) * grav * t) * dt;
  } else {
    res.b = 1.0f;
    // A moving face uses the smaller of the frictional and steady strengths per unit density; a
    // resting face uses friction alone.
    if (q > eps) {
      const float nn = s.rho(i, j) * grav * t * s.tanpm(i, j);
      const float tau = std::max(s.tss(i, j), (1.0f - s.bss(i, j)) * (nn - s.tss(i, j)) + s.tss(i, j));
      R = std::min(nn, tau) / s.rho(i, j) * dt;
    } else {
      R = grav * t * s.tanpm(i, j) * dt;
    }
  }
  // Moving: the resistance acts against the flux direction m1 / q, which is stored for later
  // steps.
  if (q > eps) {
    s.dir(i, j) = m1 / q;
    res.rm = R * s.dir(i, j);
    res.rr = 0.0f;
  } else {
    res.rm = 0.0f;
    res.rr = R * std::fabs(s.dir(i, j));
  }
  return res;
}

// Velocity of the slide at a neighbouring face, 0 where there is none.
inline float FaceVelocity(const FaceLists& fl, std::int32_t k, float flux) {
  // Index 0 means no listed face; faces marked -99 and zero thickness also give 0.
  if (k == 0 || fl.front(k) == -99) return 0.0f;
  const float d = fl.list(k, 2);
  return d > 0.0f ? flux / d : 0.0f;
}

}  // namespace

void NLMOMENT_LS(LayerArray& LAYERS, int L, const FaceLists& wx, const FaceLists& wy, Mask& K,
                 Mask& W, FaceLists& sx, FaceLists& sy) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const float eps = p.EPS, zero = p.ZERO, scale = p.SCALE, grav = p.GRAV;
  const float dt = l.DT, dx = l.DX;
  const int is = l.IS, ie = l.IE, js = l.JS, je = l.JE, imax = l.IMAX, jmax = l.JMAX;

  // 1. Reset and thickness.
  core_detail::StartLayerMomentum(l.MLS, l.NLS, l.DLS, l.HBS, l.H, K, W, is, ie, js, je, eps, zero);

  // 2./3. Face lists of the slide.
  const auto clip = [&](float v) { return v < eps ? zero : v; };
  BuildFaces(
      sx, is - 1, ie, js - 1, je + 1,
      [&](int i, int j) {
        return core_detail::FaceListed(K, W, i, j, i + 1, j);
      },
      [&](int n, int i, int j) {
        // d1 averages the two cells over both levels, d2 over the new level only.
        float d1 = (l.DLS(i, j, 1) + l.DLS(i + 1, j, 1) + l.DLS(i, j, 2) + l.DLS(i + 1, j, 2)) / 4.0f;
        float d2 = (l.DLS(i, j, 2) + l.DLS(i + 1, j, 2)) / 2.0f;
        std::int8_t front = 0;
        // Where W is 0 on one side, d2 becomes that cell's HBS less the other cell's H and front
        // records the side; if both are 0, side 2 wins.
        if (W(i, j) == 0) {
          front = 1;
          d2 = l.HBS(i, j) - l.H(i + 1, j);
        }
        if (W(i + 1, j) == 0) {
          front = 2;
          d2 = l.HBS(i + 1, j) - l.H(i, j);
        }
        sx.list(n, 1) = clip(d1);
        sx.list(n, 2) = clip(d2);
        sx.front(n) = front;
        sx.adv(n) = 0;
      });
  BuildFaces(
      sy, is - 1, ie + 1, js - 1, je,
      [&](int i, int j) {
        return core_detail::FaceListed(K, W, i, j, i, j + 1);
      },
      [&](int n, int i, int j) {
        float d1 = (l.DLS(i, j, 1) + l.DLS(i, j + 1, 1) + l.DLS(i, j, 2) + l.DLS(i, j + 1, 2)) / 4.0f;
        float d2 = (l.DLS(i, j, 2) + l.DLS(i, j + 1, 2)) / 2.0f;
        std::int8_t front = 0;
        if (W(i, j) == 0) {
          front = 1;
          d2 = l.HBS(i, j) - l.H(i, j + 1);
        }
        if (W(i, j + 1) == 0) {
          front = 2;
          d2 = l.HBS(i, j + 1) - l.H(i, j);
        }
        sy.list(n, 1) = clip(d1);
        sy.list(n, 2) = clip(d2);
        sy.front(n) = front;
        sy.adv(n) = 0;
      });

  // 4. Interface drag between water and slide, cint dt |du| du.
  if (p.RHO_SEA >= eps) {
    const float big = 1000.0f * eps;
    for (int j = js - 1; j <= je + 1; ++j) {
      for (int i = is - 1; i <= ie; ++i) {
        const std::int32_t k = sx.map(i, j), m = wx.map(i, j);
        const float ds = sx.list(k, 2), dw = wx.list(m, 2);
        // ds, dw and P must all reach 1000 eps; the negated test also skips NaN.
        const float P = (ds * dw) * (ds * dw);
        if (!(ds >= big && dw >= big && P >= big)) continue;
        const float Mw = l.M(i, j, 1), Ms = l.MLS(i, j, 1);
        // y fluxes averaged over the four y faces around this x face.
        const float Nw = 0.25f * (l.N(i, j, 1) + l.N(i + 1, j, 1) + l.N(i, j - 1, 1) + l.N(i + 1, j - 1, 1));
        const float Ns = 0.25f * (l.NLS(i, j, 1) + l.NLS(i + 1, j, 1) + l.NLS(i, j - 1, 1) +
                                  l.NLS(i + 1, j - 1, 1));
        // Only faces away from any front, with a velocity difference of at most 10000.
        if (std::fabs(Mw / dw - Ms / ds) <= 10000.0f && wx.front(m) == 0 && sx.front(k) == 0) {
          // du = ds dw (uw - us), and likewise dv for the cross direction.
          const float du = Mw * ds - Ms * dw, dv = Nw * ds - Ns * dw;
          // P cancels the ds dw factors, leaving cint dt |du| du in velocities: a 2 m/s difference
          // with cint 0.001 and dt 0.2 gives 0.0008.
          float v = std::sqrt(dv * dv + du * du) * du * dt * p.CINT_LS / P;
          // LSA keeps its old value on faces skipped above.
          l.LSA(i, j) = std::fabs(v) < eps ? zero : v;
        }
      }
    }
    for (int j = js - 1; j <= je; ++j) {
      for (int i = is - 1; i <= ie + 1; ++i) {
        const std::int32_t k = sy.map(i, j), m = wy.map(i, j);
        const float ds = sy.list(k, 2), dw = wy.list(m, 2);
        const float P = (ds * dw) * (ds * dw);
        if (!(ds >= big && dw >= big && P >= big)) continue;
        const float Nw = l.N(i, j, 1), Ns = l.NLS(i, j, 1);
        const float Mw = 0.25f * (l.M(i, j, 1) + l.M(i - 1, j, 1) + l.M(i, j + 1, 1) + l.M(i - 1, j + 1, 1));
        const float Ms = 0.25f * (l.MLS(i, j, 1) + l.MLS(i - 1, j, 1) + l.MLS(i, j + 1, 1) +
                                  l.MLS(i - 1, j + 1, 1));
        if (std::fabs(Nw / dw - Ns / ds) <= 10000.0f && wy.front(m) == 0 && sy.front(k) == 0) {
          const float du = Nw * ds - Ns * dw, dv = Mw * ds - Ms * dw;
          float v = std::sqrt(dv * dv + du * du) * du * dt * p.CINT_LS / P;
          l.LSB(i, j) = std::fabs(v) < eps ? zero : v;
        }
      }
    }
  }

  SlideFaces xs{l.LSMASK3, l.LSC,   l.DIRX_LS, l.TANPP_X, l.TANPM_X, l.CP_X, l.TSS_X,
                l.RHO_X,   l.BSS_X, l.RHOR_X,  l.K1_X,    l.K2_X,    l.K3_X};
  SlideFaces ys{l.LSMASK4, l.LSD,   l.DIRY_LS, l.TANPP_Y, l.TANPM_Y, l.CP_Y, l.TSS_Y,
                l.RHO_Y,   l.BSS_Y, l.RHOR_Y,  l.K1_Y,    l.K2_Y,    l.K3_Y};
  const AdvSource adv{l, l.MLS, l.NLS, l.DLS, sx, sy, 0};
  // Smallest thickness used in the friction denominators.
  const float hmin = 100.0f * eps;
  // Vertical seismic ratio; it scales the gravity-driven pressure terms by 1 - kv.
  const float kv = p.KV_NOW;

  // Friction factor: Manning friction plus the energy consumption f u^2
  // beyond a speed or thickness.
  const auto friction = [&](float q, float d) {
    // The friction factor is split: (1 - ff) m1 enters the explicit part and update() divides by 1
    // + ff.
    const float u = q / d;
    const float df = std::max(hmin, d);
    // Extra loss only above the speed U_EC or the thickness H_EC.
    const float e = (std::fabs(u) >= p.U_EC || d >= p.H_EC) ? p.F_EC * dt / 2.0f : 0.0f;
    // Manning term with the thickness to the power 7/3, plus the loss term over the thickness
    // squared.
    return (grav * dt / 2.0f) * (p.N_LS * p.N_LS) * q / std::pow(df, 2.3333333f) + e * q / (df * df);
  };
  // Earth pressure ratios by stretching or compression of the slide.
  const auto ratios = [&](const SlideFaces& s, int i, int j, float up, float um, float dH,
                          float dB, float w, float& K, float& Kp) {
    // Speed rising toward the downstream face, or thickness and surface slopes of one sign, select
    // k2 with Kp = 1; otherwise k1 for both.
    if (up - um >= eps || dH * dB >= eps) {
      K = s.k2(i, j);
      Kp = 1.0f;
    } else {
      K = Kp = s.k1(i, j);
    }
    // Neighbours moving apart or one at rest, with opposite slopes, select k3 for both.
    if (up * um < eps && dH * dB < eps) K = Kp = s.k3(i, j);
    // Under water both ratios move toward 1 by the fraction rhor.
    if (w >= eps) {
      K = K + (1.0f - K) * s.rhor(i, j);
      Kp = Kp + (1.0f - Kp) * s.rhor(i, j);
    }
  };
  // Update with a resistance that stops the slide but never reverses it.
  const auto update = [&](float drive, float ff, const Resistance& r, float d) {
    // T is the flux without shear resistance; below eps the face is stopped.
    const float T = drive / (1.0f + ff);
    if (std::fabs(T) < eps) return zero;
    const float s = T >= 0.0f ? 1.0f : -1.0f;
    // The resting part rr always opposes T.
    const float m = (drive - r.rm - s * r.rr) / (1.0f + ff);
    // Resistance can stop the face but never reverse it: a result of opposite sign, or below eps,
    // gives zero; e.g. drive 2, ff 0, rr 3 gives -1 and so 0. The result is capped at 10000 m/s
    // times d.
    if (std::fabs(m) >= eps && (m >= 0.0f) == (s > 0.0f))
      return std::clamp(m, -10000.0f * d, 10000.0f * d);
    return zero;
  };

  // 5. x momentum.
  int badX = 0, badY = 0;
#pragma omp parallel for schedule(guided, 1) reduction(|:badX) if(core_detail::ParallelWorth(l))
  for (int j = js - 1; j <= je + 1; ++j) {
    for (int i = is - 1; i <= ie; ++i) {
      const std::int32_t k = sx.map(i, j);
      const float d = sx.list(k, 2);
      // Also skips a NaN thickness.
      if (!(d >= eps)) continue;
      const float nbar = 0.25f * (l.NLS(i, j, 1) + l.NLS(i + 1, j, 1) + l.NLS(i, j - 1, 1) +
                                  l.NLS(i + 1, j - 1, 1));
      const float m1 = l.MLS(i, j, 1);
      const float q = std::sqrt(m1 * m1 + nbar * nbar);
      const float ff = friction(q, d);
      const float w = wx.list(wx.map(i, j), 2);
      // The shear velocity passed is the speed q / d.
      const Resistance r = Shear(xs, i, j, d, m1, q, q / d, w, dt);
      float vx = zero, vy = zero;
      // The viscous terms read the rows j - 1 and j + 1 and the column i - 1, so they are left out
      // on those edges.
      if (j != jmax && i != 1 && j != 1) {
        const float s6dx = l.SPH6(j) * dx;
        vx = p.VISC_LSX * dt / (s6dx * s6dx) * (l.MLS(i + 1, j, 1) - 2.0f * m1 + l.MLS(i - 1, j, 1));
        vy = p.VISC_LSY * dt / l.SPH6(j) / (dx * dx) *
             ((l.MLS(i, j + 1, 1) - m1) * l.SPH7(j) - (m1 - l.MLS(i, j - 1, 1)) * l.SPH7(j - 1));
      }
      // The east neighbour's flux is read only inside the grid.
      const float up = FaceVelocity(sx, sx.map(i + 1, j), i + 1 <= imax ? l.MLS(i + 1, j, 1) : 0.0f);
      const float um = FaceVelocity(sx, sx.map(i - 1, j), l.MLS(i - 1, j, 1));
      const float dB = l.HBS(i + 1, j) - l.HBS(i, j), dH = l.H(i + 1, j) - l.H(i, j);
      float K, Kp;
      ratios(xs, i, j, up, um, dH, dB, w, K, Kp);
      // Pressure gradient: thickness difference times K less the sliding-surface slope times Kp
      // and buoyancy, reduced by kv, plus the water depth difference times rhor.
      const float inner = (((l.DLS(i + 1, j, 2) - l.DLS(i, j, 2)) * K - Kp * r.b * dB) * (1.0f - kv) +
                           (l.D(i + 1, j, 2) - l.D(i, j, 2)) * xs.rhor(i, j)) *
                          l.SPH2(j) * scale;
      // Horizontal seismic load, pressure and the explicit half of friction.
      float e = (grav * p.KX_NOW * dt - inner) * d + (1.0f - ff) * m1;
      // The exchange acts only under enough water, and a thin slide clears it afterwards.
      if (w >= p.DW_EXCH_LS) e = e + xs.rhor(i, j) * l.LSA(i, j);
      if (d < p.DD_EXCH_LS) l.LSA(i, j) = zero;
      float a = zero;
      // Advection only on faces not marked -99 with a mean thickness d1 of at least eps.
      if (sx.front(k) != -99 && sx.list(k, 1) >= eps)
        a = core_detail::AdvXOwn(adv, i, j) + core_detail::AdvXCross(adv, i, j);
      l.MLS(i, j, 2) = update(vx + vy + e - a, ff, r, d);
      badX |= core_detail::NotFinite(l.MLS(i, j, 2));
    }
  }

  // 6. y momentum.
#pragma omp parallel for schedule(guided, 1) reduction(|:badY) if(core_detail::ParallelWorth(l))
  for (int j = js - 1; j <= je; ++j) {
    // Same steps as the x faces, with the roles of the directions and of SPH6 and SPH7 swapped.
    for (int i = is - 1; i <= ie + 1; ++i) {
      const std::int32_t k = sy.map(i, j);
      const float d = sy.list(k, 2);
      if (!(d >= eps)) continue;
      const float mbar = 0.25f * (l.MLS(i, j, 1) + l.MLS(i - 1, j, 1) + l.MLS(i, j + 1, 1) +
                                  l.MLS(i - 1, j + 1, 1));
      const float n1 = l.NLS(i, j, 1);
      const float q = std::sqrt(n1 * n1 + mbar * mbar);
      const float ff = friction(q, d);
      const float w = wy.list(wy.map(i, j), 2);
      const Resistance r = Shear(ys, i, j, d, n1, q, q / d, w, dt);
      float vx = zero, vy = zero;
      if (i != imax && i != 1 && j != 1) {
        const float s7dx = l.SPH7(j) * dx;
        vx = p.VISC_LSX * dt / (s7dx * s7dx) * (l.NLS(i + 1, j, 1) - 2.0f * n1 + l.NLS(i - 1, j, 1));
        vy = p.VISC_LSY * dt / l.SPH7(j) / (dx * dx) *
             ((l.NLS(i, j + 1, 1) - n1) * l.SPH6(j + 1) - (n1 - l.NLS(i, j - 1, 1)) * l.SPH6(j));
      }
      const float up = FaceVelocity(sy, sy.map(i, j + 1), j + 1 <= jmax ? l.NLS(i, j + 1, 1) : 0.0f);
      const float um = FaceVelocity(sy, sy.map(i, j - 1), l.NLS(i, j - 1, 1));
      const float dB = l.HBS(i, j + 1) - l.HBS(i, j), dH = l.H(i, j + 1) - l.H(i, j);
      float K, Kp;
      ratios(ys, i, j, up, um, dH, dB, w, K, Kp);
      const float inner = (((l.DLS(i, j + 1, 2) - l.DLS(i, j, 2)) * K - Kp * r.b * dB) * (1.0f - kv) +
                           (l.D(i, j + 1, 2) - l.D(i, j, 2)) * ys.rhor(i, j)) *
                          l.SPH4(j) * scale;
      float e = (grav * p.KY_NOW * dt - inner) * d + (1.0f - ff) * n1;
      if (w >= p.DW_EXCH_LS) e = e + ys.rhor(i, j) * l.LSB(i, j);
      if (d < p.DD_EXCH_LS) l.LSB(i, j) = zero;
      float a = zero;
      if (sy.front(k) != -99 && sy.list(k, 1) >= eps)
        a = core_detail::AdvYOwn(adv, i, j) + core_detail::AdvYCross(adv, i, j);
      l.NLS(i, j, 2) = update(vx + vy + e - a, ff, r, d);
      badY |= core_detail::NotFinite(l.NLS(i, j, 2));
    }
  }
  // The flags are only set here; the time loop acts on them.
  if (badX != 0) l.NONFINITE |= kNonfiniteSlideXFlux;
  if (badY != 0) l.NONFINITE |= kNonfiniteSlideYFlux;
}

}  // namespace tidemill
