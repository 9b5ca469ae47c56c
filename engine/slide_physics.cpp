// Per-step physics of the moving mass: momentum with shear resistance in x
// and y, the thickness update with its volume correction, and the update at
// the end of a step with the outflow over the border.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "engine/slide_movement.h"
#include "platform/number_format.h"

namespace {
constexpr double kG = 9.8;
constexpr double kDry = 0.01;
constexpr double kZero = 1e-10;

bool Wet(double h) { return !(h < kDry); }

// New flux from the old one, the driving impulse and the resistance
// impulse; resistance never reverses the flux.
double ApplyResistance(double s, double q, double minFlux) {
  if (s <= kZero)
    s = std::fabs(s) > q ? s + q : 0.0;
  else
    s = s > q ? s - q : 0.0;
  if (s != 0.0 && std::fabs(s) < minFlux) s = 0.0;
  return s;
}

// Own-direction advection at a face between cell i (depth hi, flux qi) and
// the cell before it (hl): the difference of the squared mean fluxes over
// the two cells on either side of the face, halved where one side is 0.
double OwnAdvection(double qi, double qNext, double qPrev, double hll, double hl, double hi,
                    double hr, bool wi, bool wl, double spacing) {
  const double l = wi ? (qi + qNext) * (qi + qNext) / (hl + 2 * hi + hr) : 0.0;
  const double m = wl ? (qi + qPrev) * (qi + qPrev) / (hll + 2 * hl + hi) : 0.0;
  double f = (l - m) / spacing;
  if (std::fabs(l) < kZero || std::fabs(m) < kZero) f *= 0.5;
  return f;
}

// Cross advection from the products of the mean fluxes on the far (b, over
// the depth sum u) and near (a, over m) side; one side missing gives half
// the other.
double CrossDifference(double a, double b, double m, double u, double spacing) {
  if (std::fabs(b) < kZero && m > kZero) return -a / m / spacing * 0.5;
  if (std::fabs(a) < kZero && u > kZero) return b / u / spacing * 0.5;
  return (b / u - a / m) / spacing;
}

// The pressure area of a face between cell i and the cell before it (l):
// false where a dry cell lies above the other cell's surface, so that no
// pressure acts; half the area where one cell is dry.
bool PressureArea(double hi, double hl, double zi, double zl, bool wi, bool wl, double& a) {
  a = 0.0;
  if (!wi) {
    if (zi > hl + zl || (!wl && zl > zi + hi)) return false;
    a = (hi + hl) * (hi - hl) * 0.5;
  } else if (!wl) {
    if (zl > zi + hi) return false;
    a = (hi + hl) * (hi - hl) * 0.5;
  } else {
    a = (hi + hl) * (hi - hl);
  }
  return true;
}

// Velocity across a face (flux q over the mean depth) and the mean velocity
// along it (the four neighbouring fluxes S over the depth sum J), halved
// and doubled as the face is half or wholly wet; speeds below the limit
// are 0.
void FaceVelocities(double q, double hbar, double S, double J, bool wi, bool wl, double minSpeed,
                    double& across, double& along) {
  across = q / hbar;
  if (!wi || !wl) {
    across *= 0.5;
    along = S / J;
  } else {
    along = 2 * S / J;
  }
  if (std::fabs(across) < minSpeed) across = 0.0;
  if (std::fabs(along) < minSpeed) along = 0.0;
}
}  // namespace

double CSlideMovement::SubmergedUnitWeight(std::size_t c) const {
  const double gamma = m_pGamma[c];
  if (m_CalcCondition.submergenceOn != 0) {
    const double w = m_WaterLevel, z = m_pZs[c];
    if (w > z) {
      const double t = z + m_pH[c];
      if (w > t) return gamma - m_GammaW;
      return ((t - w) * gamma + (gamma - m_GammaW) * (w - z)) / (t - z);
    }
  }
  return gamma;
}

// ---------------------------------------------------------------------------
// x pass
// ---------------------------------------------------------------------------

void CSlideMovement::CalcMomentumX() {
  // The pass keeps its running values in locals: the other pass writes the
  // neighbouring members at the same time.
  double maxAbs = 0.0, gravityTerm = 0.0, pressureTerm = 0.0;
  struct Publish {
    CSlideMovement* self;
    double& maxAbs;
    double& gravity;
    double& pressure;
    ~Publish() {
      self->m_MaxAbsU = maxAbs;
      self->m_GravityTermX = gravity;
      self->m_PressureTermX = pressure;
    }
  } publish{this, maxAbs, gravityTerm, pressureTerm};
  if (m_ny < 3) return;
  const CDataCalcCondition& cc = m_CalcCondition;
  const bool quake = cc.initiationRun == 1 && cc.quakeCase == 1;
  const double kPressure = (cc.quakeEarthPressureOn != 0 && quake) ? m_Kv : 0.0;
  const double kx = quake ? m_Kx : 0.0, kv = quake ? m_Kv : 0.0;
  const bool energyLoss = cc.energyLossOn != 0 && cc.energyLossTriggers != 0;
  const double dx = m_dx, dt = m_dt;

  for (std::int32_t r = 1; r <= m_ny - 2; ++r) {
    for (std::int32_t i = 1; i <= m_nx - 2; ++i) {
      const std::size_t c = Ix(i, r), cl = Ix(i - 1, r);
      const double hi = m_pH[c], hl = m_pH[cl], zi = m_pZs[c], zl = m_pZs[cl];
      const double Mi = m_pM[c];
      const bool wi = Wet(hi), wl = Wet(hl);

      double f = 0.0, e = 0.0;
      if (!(std::fabs(Mi) < kZero)) {
        const double hll = (i == 1) ? hl : m_pH[Ix(i - 2, r)];
        f = OwnAdvection(Mi, m_pM[Ix(i + 1, r)], m_pM[cl], hll, hl, hi, m_pH[Ix(i + 1, r)], wi, wl,
                         dx);
        e = CalcCrossAdvectionX(i, r);
      }

      double a = 0.0;
      const bool noPressure = !PressureArea(hi, hl, zi, zl, wi, wl, a);
      double P = noPressure ? 0.0 : m_pK[c] * (-kG) * a * (1 + kPressure) / dx * 0.5;
      pressureTerm = P;

      const double hbar = (hi + hl) * 0.5;
      if (hbar < kDry) {
        m_pMNew[c] = 0.0;
        continue;
      }

      const double sx = m_pTanX[c];
      const double sy = 0.25 * (m_pTanY[c] + m_pTanY[Ix(i, r + 1)] + m_pTanY[cl] + m_pTanY[Ix(i - 1, r + 1)]);
      const double w = kG * sx / (sx * sx + sy * sy + 1);
      double G = 0.0;
      if (!((sx > kZero && !wl) || (sx < kZero && !wi)))
        G = (1 + kv) * w * hbar + hbar * kG * kx / (sx * sx + 1);
      gravityTerm = G;

      double U = 0.0, Vu = 0.0;
      if (!(hbar < cc.minFlowDepth)) {
        const double S = m_pN[c] + m_pN[Ix(i, r + 1)] + m_pN[cl] + m_pN[Ix(i - 1, r + 1)];
        const double J = 2 * hi + 2 * hl + m_pH[Ix(i - 1, r - 1)] + m_pH[Ix(i, r - 1)] +
                         m_pH[Ix(i - 1, r + 1)] + m_pH[Ix(i, r + 1)];
        FaceVelocities(Mi, hbar, S, J, wi, wl, cc.minFlowSpeed, U, Vu);
      }
      m_pU[c] = U;
      m_pVatU[c] = Vu;
      if (std::fabs(U) > std::fabs(maxAbs)) maxAbs = std::fabs(U);

      double R = CalcShearResistanceX(i, r);

      const double E = energyLoss ? EnergyLossTerm(c, m_pUPrev[c]) : 0.0;

      if (cc.ridgeCrossingOn != 0 &&
          RidgeCrossing(c, zi, zl, hi, hl, wi, wl, dx, P, G, R)) {
        gravityTerm = G;
        pressureTerm = P;
      }

      const double S = Mi - (f + e) * dt + (G + P) * dt;
      const double Q = std::fabs(R) * dt + std::fabs(E) * dt;
      m_pMNew[c] = ApplyResistance(S, Q, cc.fluxThreshold);
    }
  }
}

double CSlideMovement::EnergyLossTerm(std::size_t c, double speed) const {
  const CDataCalcCondition& cc = m_CalcCondition;
  const double hp = m_pHPrev[c];
  const std::int32_t t = cc.energyLossTriggers;
  if (((t & 1) != 0 && speed > cc.energyLossSpeed && hp > kDry) ||
      ((t & 2) != 0 && hp > cc.energyLossThickness))
    return cc.energyLossAlpha * 0.5 *
           (std::max(0.0, SubmergedUnitWeight(c)) * hp * m_dx * m_dy / kG) * speed * speed;
  return 0.0;
}

bool CSlideMovement::RidgeCrossing(std::size_t c, double zi, double zl, double hi, double hl,
                                   bool wi, bool wl, double spacing, double& P, double& G,
                                   double& R) const {
  const double dz = std::fabs(zi - zl);
  double d = 0.0;
  if (!wi && zl < zi && zi < zl + hl) {
    d = hl - dz;
    P = kG * m_pK[c] * d * d / spacing * 0.5;
  } else if (wi && !wl && zi < zl && zl < zi + hi) {
    d = hi - dz;
    P = m_pK[c] * (-kG) * d * d / spacing * 0.5;
  } else {
    return false;
  }
  G = 0.0;
  R = kG * (d * m_pTPI[c] * 0.5 + m_CI / std::max(0.0, SubmergedUnitWeight(c)));
  return true;
}

double CSlideMovement::CalcCrossAdvectionX(std::int32_t i, std::int32_t r) {
  const std::size_t c = Ix(i, r);
  if (std::fabs(m_LastCrossX) > 1e30 && m_fpValue != nullptr)
    WriteTextLine(m_fpValue,
                  platform::Format(" Step=%6d Time=%8.3f %4d %4d %13.6lf%13.6lf%13.6lf%13.6lf%13.6lf\n",
                                   m_nStep, m_Time, i, r, m_pM[c], m_pM[Ix(i, r + 1)],
                                   m_pN[Ix(i, r + 1)], m_pN[Ix(i - 1, r + 1)], m_LastCrossX),
                  false);
  const double hi = m_pH[c], hl = m_pH[Ix(i - 1, r)];
  if (!Wet(hi) || !Wet(hl)) {
    m_LastCrossX = 0.0;
    return 0.0;
  }
  double b = (m_pM[c] + m_pM[Ix(i, r + 1)]) * (m_pN[Ix(i, r + 1)] + m_pN[Ix(i - 1, r + 1)]);
  const double u = hl + hi + m_pH[Ix(i, r + 1)] + m_pH[Ix(i - 1, r + 1)];
  if (u < kDry) b = 0.0;
  double a = (m_pM[c] + m_pM[Ix(i, r - 1)]) * (m_pN[c] + m_pN[Ix(i - 1, r)]);
  const double m = m_pH[Ix(i - 1, r - 1)] + m_pH[Ix(i, r - 1)] + hi + hl;
  if (m < kDry) a = 0.0;
  const double result = CrossDifference(a, b, m, u, m_dy);
  m_LastCrossX = b;
  return result;
}

double CSlideMovement::CalcShearResistanceX(std::int32_t i, std::int32_t r) const {
  const std::size_t c = Ix(i, r), cl = Ix(i - 1, r);
  const double sx = m_pTanX[c];
  const double sy = 0.25 * (m_pTanY[c] + m_pTanY[Ix(i, r + 1)] + m_pTanY[cl] + m_pTanY[Ix(i - 1, r + 1)]);
  return ShearResistance(c, cl, sx, sy, m_pU[c], m_pVatU[c]);
}

double CSlideMovement::ShearResistance(std::size_t c, std::size_t cl, double sOwn, double sCross,
                                       double vOwn, double vCross) const {
  const double hbar = 0.5 * (m_pH[c] + m_pH[cl]);
  const double tbar = 0.5 * (m_pTPA[c] + m_pTPA[cl]);
  const double s2 = sCross * sCross + sOwn * sOwn, v2 = vOwn * vOwn + vCross * vCross, T = 1 + s2;
  const double along = sOwn * vOwn + sCross * vCross;
  const double q = std::sqrt((along * along + v2) * T);
  const double F = q < 0.01 ? 0.0 : -kG * vOwn / q;

  double A = CohesionAt(c) / std::max(0.0, SubmergedUnitWeight(c)) * T;
  double B = 0.0;
  const CDataCalcCondition& cc = m_CalcCondition;
  if (cc.initiationRun == 1 && m_pSource[c] == 1.0 && cc.porePressureOn == 1) {
    const double D = 1000.0 * std::sqrt(m_pDispX[c] * m_pDispX[c] + m_pDispY[c] * m_pDispY[c]);
    const double ru = cc.GetPorePressureRatio(m_Time, &m_RuHistory);
    if (D >= cc.reductionEnd)
      B = 0.0;
    else if (D < cc.reductionStart)
      B = ru;
    else if (m_LogDU != m_LogDL)
      B = ru * (m_LogDU - (D == 0.0 ? 0.0 : std::log(D))) / (m_LogDU - m_LogDL);
  }
  A += tbar * (1 - B) * hbar;
  if (std::sqrt(v2) < kZero && s2 > kZero) return -kG * sOwn * A / (T * std::sqrt(s2));
  return F * A;
}

// ---------------------------------------------------------------------------
// y pass: the x pass with the directions exchanged
// ---------------------------------------------------------------------------

void CSlideMovement::CalcMomentumY() {
  // The pass keeps its running values in locals: the other pass writes the
  // neighbouring members at the same time.
  double maxAbs = 0.0, gravityTerm = 0.0, pressureTerm = 0.0;
  struct Publish {
    CSlideMovement* self;
    double& maxAbs;
    double& gravity;
    double& pressure;
    ~Publish() {
      self->m_MaxAbsV = maxAbs;
      self->m_GravityTermY = gravity;
      self->m_PressureTermY = pressure;
    }
  } publish{this, maxAbs, gravityTerm, pressureTerm};
  if (m_ny < 3) return;
  const CDataCalcCondition& cc = m_CalcCondition;
  const bool quake = cc.initiationRun == 1 && cc.quakeCase == 1;
  const double kPressure = (cc.quakeEarthPressureOn != 0 && quake) ? m_Kv : 0.0;
  const double ky = quake ? m_Ky : 0.0, kv = quake ? m_Kv : 0.0;
  const bool energyLoss = cc.energyLossOn != 0 && cc.energyLossTriggers != 0;
  const double dy = m_dy, dt = m_dt;

  for (std::int32_t r = 1; r <= m_ny - 2; ++r) {
    for (std::int32_t i = 1; i <= m_nx - 2; ++i) {
      const std::size_t c = Ix(i, r), cl = Ix(i, r - 1);
      const double hi = m_pH[c], hl = m_pH[cl], zi = m_pZs[c], zl = m_pZs[cl];
      const double Ni = m_pN[c];
      const bool wi = Wet(hi), wl = Wet(hl);

      double f = 0.0, e = 0.0;
      if (!(std::fabs(Ni) < kZero)) {
        const double hll = (r == 1) ? hl : m_pH[Ix(i, r - 2)];
        f = OwnAdvection(Ni, m_pN[Ix(i, r + 1)], m_pN[cl], hll, hl, hi, m_pH[Ix(i, r + 1)], wi, wl,
                         dy);
        e = CalcCrossAdvectionY(i, r);
      }

      double a = 0.0;
      const bool noPressure = !PressureArea(hi, hl, zi, zl, wi, wl, a);
      double P = noPressure ? 0.0 : m_pK[c] * (-kG) * a * (1 + kPressure) / dy * 0.5;
      pressureTerm = P;

      const double hbar = (hi + hl) * 0.5;
      if (hbar < kDry) {
        m_pNNew[c] = 0.0;
        continue;
      }

      const double sy = m_pTanY[c];
      const double sx = 0.25 * (m_pTanX[c] + m_pTanX[Ix(i + 1, r)] + m_pTanX[cl] + m_pTanX[Ix(i + 1, r - 1)]);
      const double w = kG * sy / (sy * sy + sx * sx + 1);
      double G = 0.0;
      if (!((sy > kZero && !wl) || (sy < kZero && !wi)))
        G = (1 + kv) * w * hbar + hbar * kG * ky / (sy * sy + 1);
      gravityTerm = G;

      double V = 0.0, Uv = 0.0;
      if (!(hbar < cc.minFlowDepth)) {
        const double S = m_pM[c] + m_pM[Ix(i + 1, r)] + m_pM[cl] + m_pM[Ix(i + 1, r - 1)];
        const double J = 2 * hi + 2 * hl + m_pH[Ix(i - 1, r - 1)] + m_pH[Ix(i - 1, r)] +
                         m_pH[Ix(i + 1, r - 1)] + m_pH[Ix(i + 1, r)];
        FaceVelocities(Ni, hbar, S, J, wi, wl, cc.minFlowSpeed, V, Uv);
      }
      m_pV[c] = V;
      m_pUatV[c] = Uv;
      if (std::fabs(V) > std::fabs(maxAbs)) maxAbs = std::fabs(V);

      double R = CalcShearResistanceY(i, r);

      const double E = energyLoss ? EnergyLossTerm(c, m_pVPrev[c]) : 0.0;

      if (cc.ridgeCrossingOn != 0 &&
          RidgeCrossing(c, zi, zl, hi, hl, wi, wl, dy, P, G, R)) {
        gravityTerm = G;
        pressureTerm = P;
      }

      const double S = Ni - (f + e) * dt + (G + P) * dt;
      const double Q = std::fabs(R) * dt + std::fabs(E) * dt;
      m_pNNew[c] = ApplyResistance(S, Q, cc.fluxThreshold);
    }
  }
}

double CSlideMovement::CalcCrossAdvectionY(std::int32_t i, std::int32_t r) {
  const std::size_t c = Ix(i, r);
  if (std::fabs(m_LastCrossY) > 1e30 && m_fpValue != nullptr)
    WriteTextLine(m_fpValue,
                  platform::Format(" Step=%6d Time=%8.3f %4d %4d %13.6lf%13.6lf%13.6lf%13.6lf%13.6lf\n",
                                   m_nStep, m_Time, i, r, m_pM[c], m_pM[Ix(i, r + 1)],
                                   m_pN[Ix(i, r + 1)], m_pN[Ix(i - 1, r + 1)], m_LastCrossY),
                  false);
  const double hi = m_pH[c], hl = m_pH[Ix(i, r - 1)];
  if (!Wet(hi) || !Wet(hl)) {
    m_LastCrossY = 0.0;
    return 0.0;
  }
  double b = (m_pM[Ix(i + 1, r)] + m_pM[Ix(i + 1, r - 1)]) * (m_pN[Ix(i + 1, r)] + m_pN[c]);
  const double u = hi + hl + m_pH[Ix(i + 1, r - 1)] + m_pH[Ix(i + 1, r)];
  if (u < kDry) b = 0.0;
  double a = (m_pM[c] + m_pM[Ix(i, r - 1)]) * (m_pN[c] + m_pN[Ix(i - 1, r)]);
  const double m = m_pH[Ix(i - 1, r)] + m_pH[Ix(i - 1, r - 1)] + hl + hi;
  if (m < kDry) a = 0.0;
  const double result = CrossDifference(a, b, m, u, m_dx);
  m_LastCrossY = b;
  return result;
}

double CSlideMovement::CalcShearResistanceY(std::int32_t i, std::int32_t r) const {
  const std::size_t c = Ix(i, r), cl = Ix(i, r - 1);
  const double sy = m_pTanY[c];
  const double sx = 0.25 * (m_pTanX[c] + m_pTanX[Ix(i + 1, r)] + m_pTanX[cl] + m_pTanX[Ix(i + 1, r - 1)]);
  return ShearResistance(c, cl, sy, sx, m_pV[c], m_pUatV[c]);
}

// ---------------------------------------------------------------------------
// Thickness
// ---------------------------------------------------------------------------

void CSlideMovement::LimitOutflowToContent() {
  // A mesh cannot give more than it holds: where the new fluxes would carry
  // more out of a mesh in this step than its thickness at the start of the
  // step, all its outgoing faces are scaled by one factor so that they
  // carry exactly its content. Incoming fluxes only add, so the thickness
  // after the continuity update is never negative and the clamp below
  // creates no volume. The flux of a face is limited by its upwind mesh
  // only (a face flows out of one mesh).
  const std::int32_t nx = m_nx, ny = m_ny;
  const double dt = m_dt;
  std::vector<double>& factor = m_OutflowFactor;
  bool limited = false;
  for (std::int32_t r = 0; r < ny; ++r)
    for (std::int32_t i = 0; i < nx; ++i) {
      const std::size_t c = Ix(i, r);
      double out = std::max(0.0, -m_pMNew[c]) * m_dy + std::max(0.0, -m_pNNew[c]) * m_dx;
      if (i + 1 < nx) out += std::max(0.0, m_pMNew[Ix(i + 1, r)]) * m_dy;
      if (r + 1 < ny) out += std::max(0.0, m_pNNew[Ix(i, r + 1)]) * m_dx;
      out *= dt;
      const double content = std::max(0.0, m_pH[c]) * m_dx * m_dy;
      factor[c] = out > content ? content / out : 1.0;
      if (factor[c] != 1.0) limited = true;
    }
  if (!limited) return;
  for (std::int32_t r = 0; r < ny; ++r)
    for (std::int32_t i = 0; i < nx; ++i) {
      const std::size_t c = Ix(i, r);
      const double m = m_pMNew[c], q = m_pNNew[c];
      if (m > 0.0 && i > 0)
        m_pMNew[c] = m * factor[Ix(i - 1, r)];
      else if (m < 0.0)
        m_pMNew[c] = m * factor[c];
      if (q > 0.0 && r > 0)
        m_pNNew[c] = q * factor[Ix(i, r - 1)];
      else if (q < 0.0)
        m_pNNew[c] = q * factor[c];
    }
}

void CSlideMovement::CalcSoilMathDepth() {
  const std::size_t n = MeshCount();
  std::unique_ptr<std::uint8_t[]> active(new (std::nothrow) std::uint8_t[n]());
  if (!active) throw std::bad_alloc();
  const std::int32_t nx = m_nx, ny = m_ny;
  const double minSpeed = m_CalcCondition.correctionSpeed;

  for (std::int32_t r = 1; r <= ny - 2; ++r)
    for (std::int32_t i = 1; i <= nx - 2; ++i) {
      const std::size_t c = Ix(i, r);
      if (std::sqrt(m_pU[c] * m_pU[c] + m_pV[c] * m_pV[c]) > minSpeed) {
        active[c] = 1;
        if (i < nx - 2) active[Ix(i + 1, r)] = 1;
        if (i > 1) active[Ix(i - 1, r)] = 1;
        if (r < ny - 2) active[Ix(i, r + 1)] = 1;
        if (r > 1) active[Ix(i, r - 1)] = 1;
      }
    }

  LimitOutflowToContent();

  for (std::int32_t r = 1; r <= ny - 2; ++r)
    for (std::int32_t i = 1; i <= nx - 2; ++i) {
      const std::size_t c = Ix(i, r);
      const double dM = (m_pMNew[Ix(i + 1, r)] - m_pMNew[c]) / m_dx;
      const double dN = (m_pNNew[Ix(i, r + 1)] - m_pNNew[c]) / m_dy;
      m_pHNew[c] = m_pH[c] - (dM + dN) * m_dt;
      if (m_pHNew[c] < kZero) {
        if (m_pHNew[c] < -0.5 && m_fpValue != nullptr)
          WriteTextLine(m_fpValue,
                        platform::Format(" Step=%6d Time=%10.3f %4d %4d %8.2f%8.2f%8.2f%8.2f%8.2f%8.2f%8.2f%8.2f\n",
                                         m_nStep, m_Time, i, r, m_pH[c], m_pHNew[c], m_GravityTermX,
                                         m_PressureTermX, dM, m_GravityTermY, m_PressureTermY, dN),
                        false);
        m_pHNew[c] = 0.0;
      }
    }

  double sa = 0, sb = 0, sc = 0;
  for (std::int32_t r = 1; r <= ny - 2; ++r)
    for (std::int32_t i = 1; i <= nx - 2; ++i) {
      const std::size_t c = Ix(i, r);
      if (active[c]) {
        sa += m_pH[c];
        sb += m_pHNew[c];
      }
      sc += m_pHNew[c];
    }
  if (sc * m_dx * m_dy / m_InitialVolume > 1 + m_CalcCondition.correctionVolumeRatio && std::fabs(sb) > 0.01)
    m_VolumeFactor = sa / sb;
  else
    m_VolumeFactor = 1.0;
  if (m_VolumeFactor != 1.0) m_CorrectedVolume += (sb - sa) * m_dx * m_dy;

  m_MaxHeight = 0;
  for (std::int32_t r = 1; r <= ny - 1; ++r)
    for (std::int32_t i = 1; i <= nx - 1; ++i) {
      const std::size_t c = Ix(i, r);
      if (active[c]) {
        m_pMNew[c] *= m_VolumeFactor;
        m_pNNew[c] *= m_VolumeFactor;
        m_pHNew[c] *= m_VolumeFactor;
      }
      m_MaxHeight = std::max(m_MaxHeight, m_pHNew[c]);
    }
}

// ---------------------------------------------------------------------------
// End of a step
// ---------------------------------------------------------------------------

void CSlideMovement::ResetLandSlideValue() {
  const std::size_t n = MeshCount();
  const CDataCalcCondition& cc = m_CalcCondition;

  for (std::size_t c = 0; c < n; ++c) {
    const double gamma = std::max(0.0, SubmergedUnitWeight(c));
    const double cos2 = m_CosSquared[c];
    const double hn = m_pHNew[c];
    const double sigma = gamma * hn * cos2;
    const double tau = (m_pTPM[c] * sigma - m_pTSS[c]) * (1 - m_pBSS[c]) + m_pTSS[c];
    m_pSigma[c] = sigma;
    m_pTau[c] = tau;
    if (m_nTpaMode != 0) {
      m_pTPA[c] = (hn > m_pTSS[c] / (gamma * cos2 * m_pTPM[c])) ? tau / sigma : m_pTPM[c];
      if (m_pU[c] * m_pU[c] + m_pV[c] * m_pV[c] < kZero && hn - m_pH[c] < kZero) m_pTPA[c] = m_pTPA0[c];
    }
  }
  if (m_nTpaMode == 0) std::copy(m_pTPA0, m_pTPA0 + n, m_pTPA);

  for (std::size_t c = 0; c < n; ++c) {
    m_pMaxSpeed[c] = std::max(m_pMaxSpeed[c], std::sqrt(m_pU[c] * m_pU[c] + m_pV[c] * m_pV[c]));
    m_pMaxH[c] = std::max(m_pMaxH[c], m_pHNew[c]);
  }

  bool reachedDU = false;
  for (std::int32_t r = 1; r <= m_ny - 2; ++r)
    for (std::int32_t i = 1; i <= m_nx - 2; ++i) {
      const std::size_t c = Ix(i, r);
      if (std::fabs(m_pU[c]) > 0.05) m_pDispX[c] = std::fabs(m_pDispX[c]) + std::fabs(m_dt * m_pU[c]);
      if (std::fabs(m_pV[c]) > 0.05) m_pDispY[c] = std::fabs(m_pDispY[c]) + std::fabs(m_dt * m_pV[c]);
      if (!reachedDU &&
          cc.reductionEnd <= 1000.0 * std::sqrt(m_pDispX[c] * m_pDispX[c] + m_pDispY[c] * m_pDispY[c]))
        reachedDU = true;
      const double change = std::fabs(m_pH[c] - m_pHNew[c]);
      if (change > 0.01) m_pSumDH[c] += change;
    }

  if (cc.initiationRun == 1) {
    const std::int32_t flags = cc.strengthReduction;
    if ((flags & 1) != 0)
      m_TravelLimit = reachedDU ? 0.0 : cc.reductionEnd / 1000.0 / m_TimeStep.reductionSteps;
    std::copy(m_pTPA, m_pTPA + n, m_FrictionCopy.begin());
    for (std::size_t c = 0; c < n; ++c) {
      const double P = m_pTPP[c], a = m_FrictionCopy[c];
      const bool source = std::trunc(m_pSource[c]) == 1.0;
      if (source && (flags & 1) != 0) {
        const double D = 1000.0 * std::sqrt(m_pDispX[c] * m_pDispX[c] + m_pDispY[c] * m_pDispY[c]);
        if (D >= cc.reductionEnd) {
          m_pTPA[c] = a;
        } else if (D < cc.reductionStart) {
          m_pTPA[c] = P;
        } else {
          const double lnD = D == 0.0 ? 0.0 : std::log(D);
          const double lambda = (m_LogDU == m_LogDL) ? 1.0 : (lnD - m_LogDL) / (m_LogDU - m_LogDL);
          m_pTPA[c] = P - (P - a) * lambda;
        }
      } else if (!source && (flags & 4) != 0) {
        m_pTPA[c] = m_pSumDH[c] > cc.criticalHeightDrop ? a : P;
      } else {
        m_pTPA[c] = a;
      }
    }
  }

  CalcBorderOutflow();

  std::copy(m_pMNew, m_pMNew + n, m_pM);
  std::copy(m_pNNew, m_pNNew + n, m_pN);
  std::copy(m_pHNew, m_pHNew + n, m_pH);
  if (cc.energyLossOn != 0 && cc.energyLossTriggers != 0) {
    std::copy(m_pU, m_pU + n, m_pUPrev);
    std::copy(m_pV, m_pV + n, m_pVPrev);
    std::copy(m_pH, m_pH + n, m_pHPrev);
  }
  m_CurrentVolume = 0.0;
  for (std::size_t c = 0; c < n; ++c) m_CurrentVolume += m_pH[c] * m_dx * m_dy;
}

namespace {
// End of the lobe that touches an edge: the scan walks inwards over the
// steps; it stops at the first non-falling step after a fall, a rise and a
// second fall. `falling(k)` says whether step k falls; nothing found gives
// `fallback`.
template <typename Falling>
std::int32_t LobeEnd(std::int32_t first, std::int32_t last, std::int32_t step, Falling falling,
                     std::int32_t fallback) {
  bool fall = false, rise = false, fall2 = false;
  for (std::int32_t k = first; step > 0 ? k <= last : k >= last; k += step) {
    const bool f = falling(k);
    if (fall2 && !f) return k;
    if (!fall) {
      if (f) fall = true;
    } else if (!rise) {
      if (!f) rise = true;
    } else if (f) {
      fall2 = true;
    }
  }
  return fallback;
}
}  // namespace

// A flux per unit width q over an edge of length w empties q*w*dt of a
// mesh of area dx*dy: the west and east edges (length dy) lower the
// thickness by |M|*dt/dx, the south and north edges by |N|*dt/dy.
void CSlideMovement::CalcBorderOutflow() {
  const std::int32_t nx = m_nx, ny = m_ny;
  if (nx < 3 || ny < 3) return;
  double S = 0;
  for (std::int32_t i = 0; i < nx; ++i) S += m_pHNew[Ix(i, 1)] + m_pHNew[Ix(i, ny - 2)];
  for (std::int32_t r = 0; r < ny; ++r) S += m_pHNew[Ix(1, r)] + m_pHNew[Ix(nx - 2, r)];
  if (S <= 0.01) return;
  const double dt = m_dt;

  for (std::int32_t r = 0; r < ny; ++r) {
    auto h = [&](std::int32_t k) { return m_pHNew[Ix(k, r)]; };
    if (h(1) > 0.01 && m_pU[Ix(1, r)] < -0.1) {
      const std::int32_t e = LobeEnd(1, nx - 2, 1, [&](std::int32_t k) { return h(k) > h(k + 1); }, 1);
      for (std::int32_t k = 1; k <= e; ++k) m_pMNew[Ix(k, r)] = std::min(0.0, m_pMNew[Ix(k, r)]);
      m_pHNew[Ix(1, r)] = std::max(0.0, h(1) - std::fabs(m_pM[Ix(1, r)]) * dt / m_dx);
    }
    if (h(nx - 2) > 0.01 && m_pU[Ix(nx - 2, r)] > 0.1) {
      const std::int32_t e =
          LobeEnd(nx - 2, 1, -1, [&](std::int32_t k) { return h(k) > h(k - 1); }, nx - 2);
      for (std::int32_t k = nx - 2; k >= e; --k) m_pMNew[Ix(k, r)] = std::max(0.0, m_pMNew[Ix(k, r)]);
      m_pHNew[Ix(nx - 2, r)] = std::max(0.0, h(nx - 2) - std::fabs(m_pM[Ix(nx - 2, r)]) * dt / m_dx);
    }
  }
  for (std::int32_t j = 0; j < nx; ++j) {
    auto h = [&](std::int32_t k) { return m_pHNew[Ix(j, k)]; };
    if (h(1) > 0.01 && m_pV[Ix(j, 1)] < -0.1) {
      const std::int32_t e = LobeEnd(1, ny - 2, 1, [&](std::int32_t k) { return h(k) > h(k + 1); }, 1);
      for (std::int32_t k = 1; k <= e; ++k) m_pNNew[Ix(j, k)] = std::min(0.0, m_pNNew[Ix(j, k)]);
      m_pHNew[Ix(j, 1)] = std::max(0.0, h(1) - std::fabs(m_pN[Ix(j, 1)]) * dt / m_dy);
    }
    if (h(ny - 2) > 0.01 && m_pV[Ix(j, ny - 2)] > 0.1) {
      const std::int32_t e =
          LobeEnd(ny - 2, 1, -1, [&](std::int32_t k) { return h(k) > h(k - 1); }, ny - 2);
      for (std::int32_t k = ny - 2; k >= e; --k) m_pNNew[Ix(j, k)] = std::max(0.0, m_pNNew[Ix(j, k)]);
      m_pHNew[Ix(j, ny - 2)] = std::max(0.0, h(ny - 2) - std::fabs(m_pN[Ix(j, ny - 2)]) * dt / m_dy);
    }
  }
}
