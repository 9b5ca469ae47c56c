// Side boundaries of the flux arrays, the boundary levels of layer 1 and
// its active window.
#include <cmath>
#include <string>

#include "solver/fio/fio.h"
#include "solver/input/input_files.h"
#include "solver/input/value_lines.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

using core_detail::DecodeSides;

namespace {

// Shallow-water wave speed at an edge cell, 0 where the edge cell or the
// next cell inward is dry.
inline float EdgeSpeed(const LAYER& l, int ie, int je, int in, int jn) {
  const int m = static_cast<int>(l.MASK_LIN(ie, je)) * static_cast<int>(l.MASK_LIN(in, jn));
  return std::sqrt(RUN_PARAMS.GRAV * l.H(ie, je) * static_cast<float>(static_cast<std::int8_t>(m)));
}

}  // namespace

// Water fluxes on the four outer faces of level 2: wall (0), open by a
// second-order radiation of the flux (1, only in open mode 1), incident
// sine wave with radiation of the rest (2), file levels (3, nothing here),
// and the characteristic edge values of a metre child in a spherical
// parent (4).
void BOUNDARY(LayerArray& LAYERS, int L, int n, int code, int open) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const int imax = l.IMAX, jmax = l.JMAX;
  const float scale = p.SCALE, zero = p.ZERO;
  const auto sides = DecodeSides(code, 4);
  const float t = static_cast<float>(n - 1) * l.DT;
  const auto amplitude = [&](float c) {
    if (t < p.SIN_DURATION) return p.SIN_AMP * c * std::sin(t * 2.0f * p.PI / p.SIN_PERIOD);
    return zero;
  };
  const float courant = l.DT / l.DS;  // r = DT / DS * c

  // Bottom: N(i, 0).
  switch (sides.d[0]) {
    case 0:
      for (int i = 1; i <= imax; ++i) l.N(i, 0, 2) = zero;
      break;
    case 1:
      if (open != 1) break;
      for (int i = 1; i <= imax; ++i) {
        const float c = EdgeSpeed(l, i, 1, i, 2);
        l.N(i, 0, 2) = l.N(i, 0, 1) - scale * c * (l.SPH1(0) + l.SPH1(1)) / 4.0f *
                                          (3.0f * l.N(i, 0, 1) * l.SPH7(0) -
                                           4.0f * l.N(i, 1, 1) * l.SPH7(1) +
                                           l.N(i, 2, 1) * l.SPH7(2));
      }
      break;
    case 2:
      for (int i = 1; i <= imax; ++i) {
        const float c = EdgeSpeed(l, i, 1, i, 2);
        l.N(i, 0, 2) = 2.0f * amplitude(c) - c * l.Z(i, 1);
      }
      break;
    case 4:
      for (int i = 1; i <= imax; ++i) {
        const float c = EdgeSpeed(l, i, 1, i, 2);
        const float r = courant * c;
        l.N(i, 0, 2) = 0.5f * ((1.0f - r) * l.N(i, 0, 1) + r * l.N(i, 1, 1) -
                               c * ((1.5f - r) * l.Z(i, 1) + (r - 0.5f) * l.Z(i, 2))) +
                       c * l.EDGE_B(i, 2);
      }
      break;
    default:
      break;
  }
  // Top: N(i, JMAX).
  switch (sides.d[1]) {
    case 0:
      for (int i = 1; i <= imax; ++i) l.N(i, jmax, 2) = zero;
      break;
    case 1:
      if (open != 1) break;
      for (int i = 1; i <= imax; ++i) {
        const float c = EdgeSpeed(l, i, jmax, i, jmax - 1);
        l.N(i, jmax, 2) = l.N(i, jmax, 1) - scale * c * l.SPH1(jmax) / 2.0f *
                                                (3.0f * l.N(i, jmax, 1) * l.SPH7(jmax) -
                                                 4.0f * l.N(i, jmax - 1, 1) * l.SPH7(jmax - 1) +
                                                 l.N(i, jmax - 2, 1) * l.SPH7(jmax - 2));
      }
      break;
    case 2:
      for (int i = 1; i <= imax; ++i) {
        const float c = EdgeSpeed(l, i, jmax, i, jmax - 1);
        l.N(i, jmax, 2) = c * l.Z(i, jmax) - 2.0f * amplitude(c);
      }
      break;
    case 4:
      for (int i = 1; i <= imax; ++i) {
        const float c = EdgeSpeed(l, i, jmax, i, jmax - 1);
        const float r = courant * c;
        l.N(i, jmax, 2) =
            0.5f * (c * ((1.5f - r) * l.Z(i, jmax) + (r - 0.5f) * l.Z(i, jmax - 1)) +
                    (1.0f - r) * l.N(i, jmax, 1) + r * l.N(i, jmax - 1, 1)) -
            c * l.EDGE_T(i, 2);
      }
      break;
    default:
      break;
  }
  // Left: M(0, j).
  switch (sides.d[2]) {
    case 0:
      for (int j = 1; j <= jmax; ++j) l.M(0, j, 2) = zero;
      break;
    case 1:
      if (open != 1) break;
      for (int j = 1; j <= jmax; ++j) {
        const float c = EdgeSpeed(l, 1, j, 2, j);
        l.M(0, j, 2) = l.M(0, j, 1) - scale * c * l.SPH1(j) / 2.0f *
                                          (3.0f * l.M(0, j, 1) - 4.0f * l.M(1, j, 1) + l.M(2, j, 1));
      }
      break;
    case 2:
      for (int j = 1; j <= jmax; ++j) {
        const float c = EdgeSpeed(l, 1, j, 2, j);
        l.M(0, j, 2) = 2.0f * amplitude(c) - c * l.Z(1, j);
      }
      break;
    case 4:
      for (int j = 2; j <= jmax; ++j) {
        const float c = EdgeSpeed(l, 1, j, 2, j);
        const float r = courant * c;
        l.M(0, j, 2) = 0.5f * ((1.0f - r) * l.M(0, j, 1) + r * l.M(1, j, 1) -
                               c * ((1.5f - r) * l.Z(1, j) + (r - 0.5f) * l.Z(2, j))) +
                       c * l.EDGE_L(j, 2);
      }
      break;
    default:
      break;
  }
  // Right: M(IMAX, j).
  switch (sides.d[3]) {
    case 0:
      for (int j = 1; j <= jmax; ++j) l.M(imax, j, 2) = zero;
      break;
    case 1:
      if (open != 1) break;
      for (int j = 1; j <= jmax; ++j) {
        const float c = EdgeSpeed(l, imax, j, imax - 1, j);
        l.M(imax, j, 2) = l.M(imax, j, 1) - scale * c * l.SPH1(j) / 2.0f *
                                                (3.0f * l.M(imax, j, 1) -
                                                 4.0f * l.M(imax - 1, j, 1) + l.M(imax - 2, j, 1));
      }
      break;
    case 2:
      for (int j = 1; j <= jmax; ++j) {
        const float c = EdgeSpeed(l, imax, j, imax - 1, j);
        l.M(imax, j, 2) = c * l.Z(imax, j) - 2.0f * amplitude(c);
      }
      break;
    case 4:
      for (int j = 1; j <= jmax; ++j) {
        const float c = EdgeSpeed(l, imax, j, imax - 1, j);
        const float r = courant * c;
        l.M(imax, j, 2) =
            0.5f * (c * ((1.5f - r) * l.Z(imax, j) + (r - 0.5f) * l.Z(imax - 1, j)) +
                    (1.0f - r) * l.M(imax, j, 1) + r * l.M(imax - 1, j, 1)) -
            c * l.EDGE_R(j, 2);
      }
      break;
    default:
      break;
  }
}

// Landslide fluxes: wall (0) or zero gradient (1).
void BOUNDARY_LS(LayerArray& LAYERS, int L, int code) {
  LAYER& l = LAYERS(L);
  const int imax = l.IMAX, jmax = l.JMAX;
  const float zero = RUN_PARAMS.ZERO;
  const auto sides = DecodeSides(code, 1);
  if (sides.d[0] >= 0)
    for (int i = 1; i <= imax; ++i) l.NLS(i, 0, 2) = sides.d[0] == 0 ? zero : l.NLS(i, 1, 2);
  if (sides.d[1] >= 0)
    for (int i = 1; i <= imax; ++i)
      l.NLS(i, jmax, 2) = sides.d[1] == 0 ? zero : l.NLS(i, jmax - 1, 2);
  if (sides.d[2] >= 0)
    for (int j = 1; j <= jmax; ++j) l.MLS(0, j, 2) = sides.d[2] == 0 ? zero : l.MLS(1, j, 2);
  if (sides.d[3] >= 0)
    for (int j = 1; j <= jmax; ++j)
      l.MLS(imax, j, 2) = sides.d[3] == 0 ? zero : l.MLS(imax - 1, j, 2);
}

// Debris fluxes: wall (0), or open (1), which lets debris out and none in.
void BOUNDARY_DS(LayerArray& LAYERS, int L, int code) {
  LAYER& l = LAYERS(L);
  const int imax = l.IMAX, jmax = l.JMAX;
  const float zero = RUN_PARAMS.ZERO, eps = RUN_PARAMS.EPS;
  const auto sides = DecodeSides(code, 1);
  if (sides.d[0] >= 0)
    for (int i = 1; i <= imax; ++i)
      l.NDS(i, 0, 2) = (sides.d[0] == 1 && l.NDS(i, 0, 1) < eps) ? l.NDS(i, 1, 2) : zero;
  if (sides.d[1] >= 0)
    for (int i = 1; i <= imax; ++i)
      l.NDS(i, jmax, 2) =
          (sides.d[1] == 1 && l.NDS(i, jmax, 1) > eps) ? l.NDS(i, jmax - 1, 2) : zero;
  if (sides.d[2] >= 0)
    for (int j = 1; j <= jmax; ++j)
      l.MDS(0, j, 2) = (sides.d[2] == 1 && l.MDS(0, j, 1) < eps) ? l.MDS(1, j, 2) : zero;
  if (sides.d[3] >= 0)
    for (int j = 1; j <= jmax; ++j)
      l.MDS(imax, j, 2) =
          (sides.d[3] == 1 && l.MDS(imax, j, 1) > eps) ? l.MDS(imax - 1, j, 2) : zero;
}

namespace {

// The next value of boundary file `number` (1..4): the first value of its
// next line that holds anything; the rest of that line is not read. A file
// that ends before the run does stops the run, and so does a line whose
// first item is a null value in place of the level (",5", "1*", "/"),
// which would leave the side at a level of 0, or is no finite number
// ("nan", "inf", a number beyond the range of a real).
float NextBoundaryValue(int number) {
  fio::Reader& file = Files().boundary[static_cast<std::size_t>(number - 1)];
  const std::string name = file.Path().string();
  if (!file.IsOpen()) INPUT_ERROR_STOP(fio::kEndOfFileDuringRead, " " + name);
  std::string line;
  for (;;) {
    const int status = file.ReadLine(line);
    if (status != 0) INPUT_ERROR_STOP(status < 0 ? fio::kEndOfFileDuringRead : status, " " + name);
    if (line.find_first_not_of(" \t\r") != std::string::npos) break;
  }
  const std::string_view text(line);
  const std::size_t first = text.find_first_not_of(" \t");
  const std::string refusal =
      NullValueRefusal(text.substr(first, text.find_last_not_of(" \t\r") + 1 - first),
                       "each line of a boundary file begins with its level");
  const auto refuse = [&](const std::string& message) {
    ConsoleLine(message);
    ConsoleLine(LineLocator(static_cast<int>(file.RecordsRead()), " of " + name));
    StopRun(message);
  };
  if (!refusal.empty()) refuse(refusal);
  float v = 0.0f;
  const int status = fio::ReadListInternal(line, {v});
  if (status > 0) INPUT_ERROR_STOP(status, " " + name);
  if (!std::isfinite(v)) {
    const std::string_view level = text.substr(first, text.find_first_of(" \t\r,", first) - first);
    refuse(" ERROR; the level \"" + std::string(level) + "\" is not a finite number");
  }
  return v;
}

// Radiated level of an edge cell from the normal flux Q and the mean
// tangential flux T: flow into the domain lowers, flow out raises it.
inline float Radiated(float coef, float q, float t, bool inflow) {
  const float a = coef * std::sqrt(q * q + t * t);
  return inflow ? -a : a;
}

}  // namespace

void BOUNDARY_FILE(LayerArray& LAYERS, int L, const Mask& /*MASK_LIN*/, int code, int open) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const int imax = l.IMAX, jmax = l.JMAX;
  const float eps = p.EPS;
  const auto sides = DecodeSides(code, 3);
  int files = 0;
  const auto H = [&](int i, int j) { return l.H(i, j); };

  // Bottom.
  if (sides.d[0] == 3) {
    const float v = NextBoundaryValue(++files);
    for (int i = 1; i <= imax; ++i) l.Z(i, 1) = v;
  } else if (sides.d[0] == 1 && open == 0 && l.JS <= 2 && imax - 1 >= 2) {
    for (int i = 2; i <= imax - 1; ++i) {
      if (H(i, 1) < eps || H(i, 2) < eps) continue;
      const float q = l.N(i, 1, 1);
      const float ta = H(i + 1, 1) < eps ? 0.0f : l.M(i, 1, 1);
      const float tb = H(i - 1, 1) < eps ? 0.0f : l.M(i - 1, 1, 1);
      l.Z(i, 1) = Radiated(l.OBC_B(i), q, (ta + tb) / 2.0f, q > 0.0f);
    }
  }
  // Top.
  if (sides.d[1] == 3) {
    const float v = NextBoundaryValue(++files);
    for (int i = 1; i <= imax; ++i) l.Z(i, jmax) = v;
  } else if (sides.d[1] == 1 && open == 0 && l.JE >= jmax - 1 && imax - 1 >= 2) {
    for (int i = 2; i <= imax - 1; ++i) {
      if (H(i, jmax) < eps || H(i, jmax - 1) < eps) continue;
      const float q = l.N(i, jmax - 1, 1);
      const float ta = H(i + 1, jmax) < eps ? 0.0f : l.M(i, jmax, 1);
      const float tb = H(i - 1, jmax) < eps ? 0.0f : l.M(i - 1, jmax, 1);
      l.Z(i, jmax) = Radiated(l.OBC_T(i), q, (ta + tb) / 2.0f, q < 0.0f);
    }
  }
  // Left.
  if (sides.d[2] == 3) {
    const float v = NextBoundaryValue(++files);
    for (int j = 1; j <= jmax; ++j) l.Z(1, j) = v;
  } else if (sides.d[2] == 1 && open == 0 && l.IS <= 2 && jmax - 1 >= 2) {
    for (int j = 2; j <= jmax - 1; ++j) {
      if (H(1, j) < eps || H(2, j) < eps) continue;
      const float q = l.M(1, j, 1);
      const float ta = H(1, j + 1) < eps ? 0.0f : l.N(1, j, 1);
      const float tb = H(1, j - 1) < eps ? 0.0f : l.N(1, j - 1, 1);
      l.Z(1, j) = Radiated(l.OBC_L(j), q, (ta + tb) / 2.0f, q > 0.0f);
    }
  }
  // Right.
  if (sides.d[3] == 3) {
    const float v = NextBoundaryValue(++files);
    for (int j = 1; j <= jmax; ++j) l.Z(imax, j) = v;
  } else if (sides.d[3] == 1 && open == 0 && l.IE >= imax - 1 && jmax - 1 >= 2) {
    for (int j = 2; j <= jmax - 1; ++j) {
      if (H(imax, j) < eps || H(imax - 1, j) < eps) continue;
      const float q = l.M(imax - 1, j, 1);
      const float ta = H(imax, j + 1) < eps ? 0.0f : l.N(imax, j, 1);
      const float tb = H(imax, j - 1) < eps ? 0.0f : l.N(imax, j - 1, 1);
      l.Z(imax, j) = Radiated(l.OBC_R(j), q, (ta + tb) / 2.0f, q < 0.0f);
    }
  }

  // Corners where both sides are open (a wall or file side is closed).
  if (open != 0 || imax < 2 || jmax < 2) return;
  const auto isOpen = [&](int k) { return sides.d[k] != 0 && sides.d[k] != 3; };
  const bool bottom = isOpen(0), top = isOpen(1), left = isOpen(2), right = isOpen(3);
  const auto corner = [](float coef, float a, float b, bool negate) {
    const float v = std::sqrt(a * a + b * b) * coef;
    return negate ? -v : v;
  };
  if (bottom && left && H(1, 1) > 0.0f)
    l.Z(1, 1) = corner(l.OBC_B(1), l.M(1, 1, 1), l.N(1, 1, 1), l.N(1, 1, 1) > 0.0f);
  if (bottom && right && H(imax, 1) > 0.0f)
    l.Z(imax, 1) = corner(l.OBC_B(imax), l.M(imax - 1, 1, 1), l.N(imax, 1, 1),
                          l.N(imax, 1, 1) > 0.0f);
  if (top && left && H(1, jmax) > 0.0f)
    l.Z(1, jmax) = corner(l.OBC_T(1), l.M(1, jmax, 1), l.N(1, jmax - 1, 1),
                          l.N(1, jmax - 1, 1) < 0.0f);
  if (top && right && H(imax, jmax) > 0.0f)
    l.Z(imax, jmax) = corner(l.OBC_T(imax), l.M(imax - 1, jmax, 1), l.N(imax, jmax - 1, 1),
                             l.N(imax, jmax - 1, 1) < 0.0f);
}

// Widens the active window of layer 1 by one cell towards every side where
// the flux two faces inside the window's edge exceeds EPS at a wet cell.
void ACTIVE_WINDOW(LayerArray& LAYERS, int L, const Mask& MASK) {
  if (RUN_PARAMS.WINDOW_FULL == 1) return;
  LAYER& l = LAYERS(L);
  const float eps = RUN_PARAMS.EPS;
  const int imax = l.IMAX, jmax = l.JMAX;
  // Test value of a face; a face or cell beyond the grid (a window narrower
  // than the stencil next to the far edge) counts as quiet.
  const auto xtest = [&](int i, int j) {
    if (i < 1 || i > imax) return false;
    return std::fabs(l.M(i, j, 2)) * static_cast<float>(MASK(i, j)) > eps;
  };
  const auto ytest = [&](int i, int j) {
    if (j < 1 || j > jmax) return false;
    return std::fabs(l.N(i, j, 2)) * static_cast<float>(MASK(i, j)) > eps;
  };
  int atLimit = 0;
  if (l.IS == 2) {
    ++atLimit;
  } else {
    for (int j = l.JS; j <= l.JE; ++j)
      if (xtest(l.IS + 2, j)) {
        --l.IS;
        break;
      }
  }
  if (l.IE == imax - 1) {
    ++atLimit;
  } else {
    for (int j = l.JS; j <= l.JE; ++j)
      if (xtest(l.IE - 2, j)) {
        ++l.IE;
        break;
      }
  }
  if (l.JS == 2) {
    ++atLimit;
  } else {
    for (int i = l.IS; i <= l.IE; ++i)
      if (ytest(i, l.JS + 2)) {
        --l.JS;
        break;
      }
  }
  if (l.JE == jmax - 1) {
    ++atLimit;
  } else {
    for (int i = l.IS; i <= l.IE; ++i)
      if (ytest(i, l.JE - 2)) {
        ++l.JE;
        break;
      }
  }
  if (atLimit == 4) RUN_PARAMS.WINDOW_FULL = 1;
}

}  // namespace tidemill
