/*
 * Computes the sea-floor displacement of one rectangular fault on one layer and adds it to the
 * layer's deformation table. DEFORM places the fault on the grid, clips a window of cells around
 * it, and evaluates the closed form for each cell in parallel at the four corners of the fault
 * plane. CORNER_POINT computes the shared distances, logarithms and arctangent pair once per
 * corner, DISLOC_A and DISLOC_B build the strike-slip and dip-slip terms from them, and the
 * corners are combined with signs + - - +. Cells where a logarithm or the p + R divisor was
 * truncated are masked and later replaced by the mean of their unmasked neighbours; then small
 * values are cleared, the extremes are logged and the fault's outline is stored.
 * SOURCES().FAULT_AREA sets the window size, and a longitude-latitude call may cap it for every
 * later fault.
 */
#include "solver/setup/deform.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "solver/fio/fio.h"
#include "solver/input/initial_file.h"
#include "solver/setup/projection.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// Grid numbers are held within a billion cells either way: a placement
// beyond lies outside every layer all the same, and the sums made with the
// numbers stay within the integer range.
constexpr long double kFarCell = 1e9L;

// NaN becomes 0, and the cast truncates toward zero, so Trunc(-0.7) is 0.
std::int32_t Trunc(long double x) {
  if (std::isnan(x)) return 0;
  return static_cast<std::int32_t>(std::clamp(x, -kFarCell, kFarCell));
}

// NINT of a placement quotient, held as Trunc holds it.
std::int32_t CellNumber(double x) {
  // Rounds instead of truncating, with the same NaN and range handling.
  if (std::isnan(x)) return 0;
  return NINT(std::clamp(x, -static_cast<double>(kFarCell), static_cast<double>(kFarCell)));
}

// A grid number worked out in wide integers, held as Trunc holds it.
std::int32_t Held(std::int64_t n) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(n, -static_cast<std::int64_t>(kFarCell),
                               static_cast<std::int64_t>(kFarCell)));
}

// Both arguments must be within 1e-6 of zero; one small argument alone is not guarded.
bool InGuardBand(long double n, long double d) { return std::fabs(n) <= 1e-6L && std::fabs(d) <= 1e-6L; }

}  // namespace

// A zero numerator gives 0 whatever the denominator. Example: n = -1 and d = 2 give -atan(0.5).
long double ATAN_GUARD(long double n, long double d) {
  if (InGuardBand(n, d)) {
    // Called inside the parallel loop of the deformation, where no
    // exception may leave: a note that cannot be formatted is left out.
    try {
      const std::string line = fio::Write(fio::Format("(1X,A,E15.7,2X,A,E15.7)"),
                                          {"ATAN --    AX=", static_cast<double>(n), "AY=", static_cast<double>(d)});
#pragma omp critical(tidemill_console)
      ConsoleLine(line);
    } catch (...) {
    }
    return 0.2;
  }
  if (n == 0.0) return 0.0;
  const long double a = std::atan(std::fabs(n) / std::fabs(d));
  return (n > 0.0) == (d > 0.0) ? a : -a;
}

CornerPoint CORNER_POINT(long double x1, long double x2, long double xi1, long double xi2, const DipTrig& dip,
                         long double logTrunc) {
  const long double s = dip.s, c = dip.c;
  CornerPoint k;
  // p runs along the strike, q and b split the down-dip offset, and R = sqrt(p^2 + q^2 + b^2); S0,
  // S1 and S2 are the sums whose logarithms the terms take.
  k.p = x1 - xi1;
  k.b = xi2 * s;
  k.q = x2 - xi2 * c;
  k.R = std::sqrt(k.p * k.p + k.q * k.q + k.b * k.b);
  k.h1 = x2 * s;
  k.h5 = xi2 - x2 * c;
  k.W1 = std::sqrt(k.p * k.p + k.h1 * k.h1);
  k.S0 = k.R - k.h5;
  k.S1 = k.R + k.b;
  k.S2 = k.R + k.h5;
  const auto ln = [&](long double z, long double& flagged) {
    // The argument is clamped at logTrunc so the logarithm stays finite; each clamped argument
    // counts one flag, and its flagged copy is 0.
    const long double v = std::log(std::max(z, logTrunc));
    if (z <= logTrunc) {
      ++k.logFlags;
      flagged = 0.0L;
    } else {
      flagged = v;
    }
    return v;
  };
  k.ln2 = ln(k.S2, k.lf2);
  k.ln0 = ln(k.S0, k.lf0);
  k.ln1 = ln(k.S1, k.lf1);
  // -h5 p and h5 p have the same magnitude, so one arctangent serves both.
  const long double n = -k.h5 * k.p, d = k.h1 * k.R;
  if (InGuardBand(n, d)) {
    // In the guard band nothing is stored, so each routine calls ATAN_GUARD itself and the note is
    // printed at every call.
    k.pairGuarded = true;
  } else if (n != 0.0) {
    const long double a = std::atan(std::fabs(n) / std::fabs(d));
    k.atanMinus = (n > 0.0) == (d > 0.0) ? a : -a;
    k.atanPlus = (-n > 0.0) == (d > 0.0) ? a : -a;
  }
  return k;
}

CornerTerms DISLOC_A(const CornerPoint& k, const DipTrig& dip, bool horizontal) {
  const long double s = dip.s, c = dip.c, T = dip.T;
  const long double p = k.p, q = k.q, R = k.R, h1 = k.h1, h5 = k.h5, W1 = k.W1;
  const long double S0 = k.S0, S1 = k.S1, S2 = k.S2;
  CornerTerms o;
  // o1 and o2 are needed only for the horizontal effect; o3 is always computed.
  if (horizontal) {
    const long double Aa = ATAN_GUARD((W1 - h1 * c) * (R - W1) + W1 * h5 * s, h5 * p * c);
    const long double Ab = k.pairGuarded ? ATAN_GUARD(-h5 * p, h1 * R) : k.atanMinus;
    const long double Ac = k.pairGuarded ? ATAN_GUARD(h5 * p, h1 * R) : k.atanPlus;
    o.o1 = p * (2.0 * h1 / (R * S0) - 4.0 * h1 / (R * S2) - 3.0 * T / S1) - 6.0 * T * T * Aa +
           3.0 * Ab - 3.0 * Ac;
    o.o2 = s * ((3.0 * T / c) * k.ln1 - k.ln0 - (1.0 + 3.0 * T * T) * k.ln2) +
           2.0 * h1 * h1 * s / (R * S0) - 4.0 * h1 * h1 * s / (R * S2) - 3.0 * T * q / S1 +
           6.0 * h1 * c / R;
  }
  // o3 takes the flagged logarithms, so a truncated logarithm contributes 0 here.
  o.o3 = 4.0 * h1 * h1 * c / (R * S2) + 6.0 * h1 * s / R - 2.0 * h1 * h1 * c / (R * S0) +
         c * ((1.0 + 3.0 * T * T) * k.lf2 + k.lf0 - (3.0 * T / c) * k.lf1);
  return o;
}

CornerTerms DISLOC_B(const CornerPoint& k, const DipTrig& dip, bool horizontal, long double logTrunc,
                     int& flags) {
  const long double s = dip.s, c = dip.c;
  const long double p = k.p, b = k.b, q = k.q, R = k.R, h1 = k.h1, h5 = k.h5, W1 = k.W1;
  const long double S1 = k.S1;
  const long double W2 = std::sqrt(h1 * h1 + h5 * h5);
  const long double A1 = ATAN_GUARD(p * q, (R + W2) * (W2 + b));
  const long double A2 = k.pairGuarded ? ATAN_GUARD(-h5 * p, h1 * R) : k.atanMinus;
  const long double A3 = k.pairGuarded ? ATAN_GUARD(p * h5, h1 * R) : k.atanPlus;
  const long double pR = p + R;
  // p + R divides several terms below; at or below logTrunc the cell gets two flags, and the terms
  // are still computed but DEFORM discards them.
  if (pR <= logTrunc) flags += 2;
  CornerTerms o;
  if (horizontal) {
    const long double A4 = ATAN_GUARD((W1 - h1 * c) * (R - W1) + W1 * h5 * s, c * p * h5);
    o.o1 = (3.0 / c) * (k.ln1 - s * k.ln2) + s * q * (6.0 / R - 3.0 / S1) + 6.0 * b * c / R -
           3.0 * c * k.ln1;
    o.o2 = s * (3.0 * p / S1 + 6.0 * q * q / (R * pR)) -
           c * (6.0 * (A1 + A3) - 6.0 * b * q / (R * pR) - 3.0 * A2) + 6.0 * A4 / c;
  }
  o.o3 = -6.0 * c * b * b / (R * pR) + s * (-6.0 * (A1 + A3) - 6.0 * b * q / (R * pR) + 3.0 * A2);
  return o;
}

float DipRadians(float dip) { return dip * RUN_PARAMS.DEG; }

// Both precisions are checked because DEFORM uses the double sine for D1 and the
// extended-precision one for the corner terms.
bool DipHasNoSine(float dip) {
  return std::sin(static_cast<double>(DipRadians(dip))) == 0.0 ||
         std::sin(static_cast<Real>(DipRadians(dip))) == 0.0L;
}

void DEFORM(LayerArray& LAYERS, int L, int fault, int r, float& originX, float& originY,
            float depth, float slip, float dip, float strike, float rake, float length,
            float width, std::int32_t& gx, std::int32_t& gy, int flag) {
  LAYER& l = LAYERS(L);
  SourceState& src = SOURCES();
  const RunParams& p = RUN_PARAMS;
  const float rho = p.DEG;
  const float re = p.EARTH_R;
  const float ds = l.DS;
  const bool sphere = l.COORD == 1;
  float area = src.FAULT_AREA;

  // ---- placement ----
  float X0 = 0.0f, Y0 = 0.0f;
  float LON = 0.0f, LAT = 0.0f, Dm = 0.0f;
  std::int32_t i1 = 0, i2 = 0, j1 = 0, j2 = 0;
  if (!sphere) {
    // Flags 0 and -1 take originX and originY as grid numbers, and flag 0 also shifts them from
    // file numbering to layer numbering: 120 with IMS 101 becomes 20.
    if (flag == 0 || flag == -1) {
      gx = CellNumber(originX);
      gy = CellNumber(originY);
      if (flag == 0) {
        gx = Held(std::int64_t{gx} - l.IMS + 1);
        gy = Held(std::int64_t{gy} - l.JMS + 1);
      }
      // After placement originX and originY hold the metre position of the cell centre, and X0 and
      // Y0 hold the cell's lower-left corner, from which the cell offsets below are measured.
      originX = (static_cast<float>(gx) - 0.5f) * ds;
      originY = (static_cast<float>(gy) - 0.5f) * ds;
      X0 = static_cast<float>(gx - 1) * ds;
      Y0 = static_cast<float>(gy - 1) * ds;
    } else {
      // The longitude and latitude are projected together with the layer corner, and the fault is
      // placed by its metre offset from that corner: dE 250 with DS 100 gives gx 3. The offsets
      // themselves, not the cell, become the origin.
      double nc = 0.0, ec = 0.0, nf = 0.0, ef = 0.0;
      LL2XY(l.CENTRAL_MERIDIAN, l.ORIGIN_LATITUDE, static_cast<double>(l.XG),
            static_cast<double>(l.YG), nc, ec);
      LL2XY(l.CENTRAL_MERIDIAN, l.ORIGIN_LATITUDE, static_cast<double>(originX),
            static_cast<double>(originY), nf, ef);
      const float dE = static_cast<float>(ef - ec);
      const float dN = static_cast<float>(nf - nc);
      gx = Trunc(dE / ds) + 1;
      gy = Trunc(dN / ds) + 1;
      originX = dE;
      originY = dN;
      X0 = dE;
      Y0 = dN;
    }
    // The window is FAULT_AREA metres wide around the fault cell: 1000 m with DS 100 around gx 20
    // gives columns 15 to 25.
    i1 = Trunc(static_cast<float>(gx) - 0.5f * area / ds);
    i2 = Trunc(static_cast<float>(gx) + 0.5f * area / ds);
    j1 = Trunc(static_cast<float>(gy) - 0.5f * area / ds);
    j2 = Trunc(static_cast<float>(gy) + 0.5f * area / ds);
  } else {
    const float lon0 = l.XG, lat0 = l.YG;
    if (flag == 0) {
      // Grid numbers of the bathymetry file: the layer's corner is the
      // corner of its first column and row in that file.
      LON = lon0 + static_cast<float>(std::int64_t{Trunc(originX)} - l.IMS) * ds / 60.0f;
      LAT = lat0 + static_cast<float>(std::int64_t{Trunc(originY)} - l.JMS) * ds / 60.0f;
      originX = LON;
      originY = LAT;
    } else {
      LON = originX;
      LAT = originY;
    }
    // In degrees: with DS 2 minutes, a point 1 degree east of XG gives gx 1 * 60 / 2 + 1 = 31, and
    // the window spans FAULT_AREA degrees.
    gx = CellNumber((LON - lon0) * 60.0f / ds) + 1;
    gy = CellNumber((LAT - lat0) * 60.0f / ds) + 1;
    // Y0 is the fault's distance north of the layer corner in metres, and Dm is the metre height
    // of one row, both on a sphere of radius EARTH_R.
    Y0 = (LAT - lat0) * rho * re;
    Dm = (ds / 60.0f) * rho * re;
    // The 180-degree cap is written back to the shared source state, so later faults on any layer
    // see the capped value.
    if (area > 180.0f) {
      area = 180.0f;
      src.FAULT_AREA = 180.0f;
    }
    i1 = CellNumber((LON - area / 2.0f - lon0) * 60.0f / ds) + 1;
    i2 = CellNumber((LON + area / 2.0f - lon0) * 60.0f / ds) + 1;
    j1 = CellNumber((LAT - area / 2.0f - lat0) * 60.0f / ds) + 1;
    j2 = CellNumber((LAT + area / 2.0f - lat0) * 60.0f / ds) + 1;
  }
  i1 = std::max(i1, 1);
  j1 = std::max(j1, 1);
  i2 = std::min(i2, l.IMAX);
  j2 = std::min(j2, l.JMAX);
  LogLine(fio::Write(fio::Format("(2A10)"), {"i0", "j0"}));
  LogLine(fio::WriteWhole(fio::Format("(2I10)"), {gx, gy}));
  LogLine(fio::Write(fio::Format("(4A10)"), {"is", " ie", " js", " je"}));
  LogLine(fio::WriteWhole(fio::Format("(4I10)"), {i1, i2, j1, j2}));
  // When the window lies wholly off the layer, this returns before DEFZ is touched, so no extremes
  // are logged and no outline row is stored.
  if (i2 <= 0 || j2 <= 0 || i1 > l.IMAX || j1 > l.JMAX) return;

  // ---- closed form over the window ----
  const float theta = strike * rho, delta = DipRadians(dip), psi = rake * rho;
  const double sT = std::sin(static_cast<double>(theta)), cT = std::cos(static_cast<double>(theta));
  const double sD = std::sin(static_cast<double>(delta));
  const double tD = std::tan(static_cast<double>(delta));
  // D1 is the down-dip distance from the surface to the fault's top edge, and D2 the distance to
  // its bottom edge.
  const double D1 = static_cast<double>(depth) / sD;
  const double D2 = D1 + static_cast<double>(width);
  // U1 and U2 weight the strike-slip (A) and dip-slip (B) terms by the rake.
  const Real U1 = -static_cast<Real>(slip) * std::cos(static_cast<Real>(psi));
  const Real U2 = static_cast<Real>(slip) * std::sin(static_cast<Real>(psi));
  const Real twelvePi = 12.0L * static_cast<Real>(p.PI);
  const bool horizontal = src.HORIZ_EFFECT != 0;
  const Real dipR = delta;
  const DipTrig trig{std::sin(dipR), std::cos(dipR), std::tan(dipR)};
  const Real logTrunc = p.LOG_EPS;
  const Real depthLimit = p.FAULT_DEPTH_LIMIT;
  const double lenD = length;
  const int imax = l.IMAX, jmax = l.JMAX;
  // The mask is local to this call and starts at 1 everywhere, so cells outside the window count
  // as good neighbours in the smoothing.
  FArray2<std::int32_t> mask;
  mask.allocate(1, imax, 1, jmax);
  mask.fill(1);
  FArray3<float>& F = l.DEFZ;
  float zmax = 0.0f, zmin = 0.0f;
  const int threads = std::max(1, p.NTHREADS);

#pragma omp parallel num_threads(threads)
  {
    // A row costs some milliseconds and every cell is its own: rows are
    // handed out one at a time, so that no thread waits for a slow one.
#pragma omp for schedule(dynamic)
    for (int j = j1; j <= j2; ++j) {
      for (int i = i1; i <= i2; ++i) {
        double x = 0.0, y = 0.0, hx = ds, hy = ds;
        if (!sphere) {
          x = static_cast<double>(static_cast<float>(i - 1) * ds - X0);
          y = static_cast<double>(static_cast<float>(j - 1) * ds - Y0);
        } else {
          const float phi = static_cast<float>(j - 1) * ds / 60.0f + l.YG;
          const float hxf = std::cos(phi * rho) * Dm;
          hx = hxf;
          hy = Dm;
          x = static_cast<double>(hxf * (static_cast<float>(i - 1) - (LON - l.XG) * 60.0f / ds));
          y = static_cast<double>(static_cast<float>(j - 1) * Dm - Y0);
        }
        // x1 is the offset along the strike and x2 the offset across it, shifted by depth /
        // tan(dip) so that it is measured from the line where the fault plane meets the surface.
        const Real x1 = x * sT + y * cT;
        Real x2 = x * cT - y * sT + static_cast<double>(depth) / tD;
        // For a fault at the surface, a cell within depthLimit of that line is moved out to
        // depthLimit.
        if (std::fabs(x2) < depthLimit && depth <= 0.001f) x2 = depthLimit;

        int flags = 0;
        CornerTerms a[4], b[4];
        // The corners are (length, D2), (length, D1), (0, D2) and (0, D1); comb below takes + - -
        // + in this order.
        const Real xi1[4] = {lenD, lenD, 0.0, 0.0};
        const Real xi2[4] = {D2, D1, D2, D1};
        for (int k = 0; k < 4; ++k) {
          const CornerPoint corner = CORNER_POINT(x1, x2, xi1[k], xi2[k], trig, logTrunc);
          flags += corner.logFlags;
          a[k] = DISLOC_A(corner, trig, horizontal);
          b[k] = DISLOC_B(corner, trig, horizontal, logTrunc, flags);
        }
        // A flagged cell gets nothing from this call in any slice; only slot r is refilled, by the
        // smoothing below.
        if (flags > 0) {
          mask(i, j) = 0;
          continue;
        }
        const auto comb = [](const CornerTerms* t, Real CornerTerms::*m) {
          return t[0].*m - t[1].*m - t[2].*m + t[3].*m;
        };
        const Real FA1 = comb(a, &CornerTerms::o1), FA2 = comb(a, &CornerTerms::o2),
                     FA3 = comb(a, &CornerTerms::o3);
        const Real FB1 = comb(b, &CornerTerms::o1), FB2 = comb(b, &CornerTerms::o2),
                     FB3 = comb(b, &CornerTerms::o3);
        // The division by 12 pi completes the closed form; P and Q are the horizontal
        // displacements along and across the strike, rotated below to east E and north Nn.
        const double uz = static_cast<double>((U1 * FA3 + U2 * FB3) / twelvePi);
        const double P = static_cast<double>(-(U1 * FA1 + U2 * FB1) / twelvePi);
        const double Q = static_cast<double>(-(U1 * FA2 + U2 * FB2) / twelvePi);
        double E = 0.0, Nn = 0.0, V = 0.0;
        // The slope term needs both neighbours in each direction, so the layer's edge rows and
        // columns get no horizontal part. V is each horizontal component times the centred
        // difference of H, with hx shrinking by the cosine of the latitude on a longitude-latitude
        // layer.
        if (horizontal && i != 1 && i != imax && j != 1 && j != jmax) {
          E = P * sT + Q * cT;
          Nn = P * cT - Q * sT;
          V = E * static_cast<double>(l.H(i + 1, j) - l.H(i - 1, j)) / (2.0 * hx) +
              Nn * static_cast<double>(l.H(i, j + 1) - l.H(i, j - 1)) / (2.0 * hy);
        }
        const float vertical = static_cast<float>(uz + V);
        // Rows are split among threads and each cell belongs to one row, so these additions need
        // no lock; they add to whatever the slices already hold.
        F(i, j, r) += vertical;
        F(i, j, 0) += vertical;
        F(i, j, -1) += static_cast<float>(E);
        F(i, j, -2) += static_cast<float>(Nn);
      }
    }

    // Flagged cells take the mean of their unflagged neighbours; they weigh
    // nothing themselves, so the order of the rows does not matter.
#pragma omp for schedule(static)
    for (int j = 2; j <= jmax - 1; ++j) {
      for (int i = 2; i <= imax - 1; ++i) {
        if (mask(i, j) != 0) continue;
        float sum = 0.0f, weight = 0.0f;
        for (int dj = -1; dj <= 1; ++dj) {
          for (int di = -1; di <= 1; ++di) {
            if (di == 0 && dj == 0) continue;
            const float w = static_cast<float>(mask(i + di, j + dj));
            sum += w * F(i + di, j + dj, r);
            weight += w;
          }
        }
        // With no unflagged neighbour the cell is left as it was.
        if (weight > 0.0f) F(i, j, r) = sum / weight;
      }
    }

#pragma omp for schedule(static)
    // The implicit barrier after each omp for ensures smoothing is finished before values are
    // cleared, and clearing is finished before the extremes are taken.
    for (int j = 1; j <= jmax; ++j) {
      for (int i = 1; i <= imax; ++i) {
        // Values within EPS_FAULT of zero are set to exactly 0 across the whole layer, not only
        // within the window.
        if (std::fabs(F(i, j, r)) <= p.EPS_FAULT) F(i, j, r) = 0.0f;
      }
    }

    // A thread that gets no rows keeps these starting values, which cannot win against zmax and
    // zmin starting at 0; so ZMAX is never below 0 and ZMIN never above 0.
    float localMax = -std::numeric_limits<float>::max();
    float localMin = std::numeric_limits<float>::max();
#pragma omp for schedule(static)
    for (int j = 1; j <= jmax; ++j) {
      for (int i = 1; i <= imax; ++i) {
        localMax = std::max(localMax, F(i, j, r));
        localMin = std::min(localMin, F(i, j, r));
      }
    }
#pragma omp critical(tidemill_deform_extremes)
    {
      zmax = std::max(zmax, localMax);
      zmin = std::min(zmin, localMin);
    }
  }

  LogLine(fio::WriteWhole(fio::Format("(A,F8.2)"), {" ZMAX:", zmax}));
  LogLine(fio::WriteWhole(fio::Format("(A,F8.2)"), {" ZMIN:", zmin}));

  // ---- the fault's outline ----
  if (fault >= 1 && fault <= kFaultAreaRows && l.FAULT_AREA.allocated()) {
    float ct = std::cos(theta), st = std::sin(theta);
    if (sphere) {
      // On a longitude-latitude layer the metre offsets become degrees: dividing by EARTH_R * DEG
      // gives degrees of latitude, and stretch divides by the cosine of the latitude to give
      // degrees of longitude.
      ct = ct / (re * rho);
      st = st / (re * rho);
    }
    // w is the fault width projected to the surface. Corner b lies a length along the strike from
    // origin a, and c and d lie w across the strike from b and a; the row stores the x, y pairs in
    // the order a, b, c, d.
    const float w = width * std::cos(delta);
    const auto stretch = [&](float yv) { return sphere ? 1.0f / std::cos(yv * rho) : 1.0f; };
    const float xa = originX, ya = originY;
    const float yb = ya + length * ct;
    const float xb = xa + length * st * stretch(yb);
    const float yc = yb - w * st;
    const float xc = xb + w * ct * stretch(yc);
    const float yd = ya - w * st;
    const float xd = xa + w * ct * stretch(yd);
    const float row[8] = {xa, ya, xb, yb, xc, yc, xd, yd};
    for (int k = 0; k < 8; ++k) l.FAULT_AREA(fault, k + 1) = row[k];
  }
}

}  // namespace tidemill
