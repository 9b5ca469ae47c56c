// Per-step physics of the moving mass: momentum with shear resistance in x
// and y (one pass written for either direction), the thickness update with
// its volume correction, and the update at the end of a step with the
// outflow over the border.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/slide_movement.h"
#include "platform/number_format.h"

namespace {
constexpr double kG = 9.8;
constexpr double kDry = 0.01;
constexpr double kZero = 1e-10;

bool Wet(double h) { return !(h < kDry); }

// 0 for a finite value, no number for one that is not: a sum of such terms
// is 0 exactly when every value is finite, and it cannot overflow.
inline double FiniteProbe(double v) { return v - v; }

// Shear displacements are compared with the strength-reduction range in mm.
constexpr double kMillimetresPerMetre = 1000.0;

// The lateral earth pressure of a column of depth h adds up to K g h^2 / 2
// per unit width: the pressure terms take this factor of their squared
// depths.
constexpr double kColumnPressure = 0.5;

// Below this speed along the sliding surface (m/s) the friction has no
// direction of motion to resist (a mass at rest is held by the slope term).
constexpr double kResistanceSpeed = 0.01;

// The mean of the values of a face's two meshes, and of four values around
// a face (the cross fluxes or slopes of the two meshes and their
// neighbours).
inline double Mean(double a, double b) { return (a + b) * 0.5; }
inline double Mean(double a, double b, double c, double d) { return 0.25 * (a + b + c + d); }

// A face that the forces accelerate keeps a flux below the minimum when it
// grows by at least the minimum within this time (s).
constexpr double kStartTime = 1.0;

// New flux from the old one (q0), the driving impulse and the resistance
// impulse; resistance never reverses the flux. A flux below the minimum
// becomes 0 unless the face is starting to move: it must grow by at least
// the minimum flux per kStartTime, which does not depend on the time step.
double ApplyResistance(double s, double q, double q0, double minFlux, double dt) {
  if (s <= kZero)
    s = std::fabs(s) > q ? s + q : 0.0;
  else
    s = s > q ? s - q : 0.0;
  if (s != 0.0 && std::fabs(s) < minFlux && std::fabs(s) - std::fabs(q0) < minFlux * dt / kStartTime) s = 0.0;
  return s;
}

// Velocity across a face between the depths hl (the cell before it) and hi:
// its flux over the mean depth; 0 where the face is dry.
inline double FaceSpeed(double q, double hl, double hi) {
  const double hbar = Mean(hi, hl);
  return hbar < kDry ? 0.0 : q / hbar;
}

// The mass a face with the velocity u carries: u times the depth on its
// upwind side. (The mean depth in its place makes the explicit step
// unstable wherever the flow is faster than its waves, and the mass then
// breaks into a saw-tooth of full and nearly empty meshes.)
inline double UpwindFlux(double u, double hl, double hi) { return u * (u > 0.0 ? hl : hi); }

inline double FaceMassFlux(double q, double hl, double hi) { return UpwindFlux(FaceSpeed(q, hl, hi), hl, hi); }

// The momentum that the mass flux qbar across a boundary of a face's cell
// carries: qbar times the velocity of the face upwind of it (uBehind for a
// flow in the positive direction, uAhead for the other way).
inline double UpwindMomentum(double qbar, double uBehind, double uAhead) {
  return qbar * (qbar > 0.0 ? uBehind : uAhead);
}

// Own-direction advection at the face between mesh i and the mesh before it
// (l), as the rate of change of its flux. The mean upwind mass fluxes
// through the centres of the two meshes change the mass the face holds at
// its own velocity; the mass coming in brings the velocity of the face it
// comes through (upwind), or of this face where nothing comes in through
// that one (the back of a mass). Mass coming in faster than the face, or
// against it, changes the face's velocity as momentum requires (a bore, a
// face starting from rest ahead of a front); where the face is the faster
// one the flow expands and its velocity is carried as its energy head
// requires, which does not hold back a front running onto dry ground.
// uPrev, ui and uNext are the velocities across the face before, this face
// and the face after (FaceSpeed); hll, hl, hi and hr the depths of the four
// meshes in line around them; spacing the distance between the faces.
double OwnAdvection(double uPrev, double ui, double uNext, double hll, double hl, double hi, double hr,
                    double spacing) {
  const double fPrev = UpwindFlux(uPrev, hll, hl), fi = UpwindFlux(ui, hl, hi);
  const double fNext = UpwindFlux(uNext, hi, hr);
  const double behind = Mean(fPrev, fi), ahead = Mean(fi, fNext);
  const double hbar = Mean(hi, hl);
  double d = ui * (ahead - behind);
  if (behind > 0.0) {
    const double du = ui - (fPrev > 0.0 ? uPrev : ui);
    d += (du > 0.0 ? hbar * ui : behind) * du;
  }
  if (ahead < 0.0) {
    const double du = ui - (fNext < 0.0 ? uNext : ui);
    d += (du < 0.0 ? -hbar * ui : -ahead) * du;
  }
  return d / spacing;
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

// The depth sum J around a face counts the face's own two meshes with this
// weight and their four neighbours across the face once.
constexpr double kFaceCellWeight = 2.0;
// The velocity along a face is the mean of its four neighbouring cross
// fluxes (S/4) over the weighted mean depth (J/8).
constexpr double kAlongVelocity = 8.0 / 4.0;
// A face with one dry mesh moves at half its velocities.
constexpr double kHalfWetFace = 0.5;

// Velocity across a face (flux q over the mean depth) and the mean velocity
// along it (from the four neighbouring cross fluxes S and the depth sum J),
// halved where the face is half wet; speeds below the limit are 0.
void FaceVelocities(double q, double hbar, double S, double J, bool wi, bool wl, double minSpeed,
                    double& across, double& along) {
  across = q / hbar;
  if (!wi || !wl) {
    across *= kHalfWetFace;
    along = kAlongVelocity * kHalfWetFace * S / J;
  } else {
    along = kAlongVelocity * S / J;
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
// Rows in parallel
// ---------------------------------------------------------------------------
//
// Every pass of a step is split by rows: a row's results depend only on the
// values of the previous pass, so the rows may run on any thread in any
// order. What a pass gathers over the whole mesh (maxima, the last value
// written, the terms of the ordered sums) is kept per row and combined in
// row order afterwards, so that nothing depends on the number of threads.

namespace {
template <typename Body>
void ForRows(CRowRunner& runner, std::int32_t minRows, std::int32_t first, std::int32_t last, const Body& body) {
  runner.Run(CSlideMovement::GetRegionThreads(), first, last, minRows, [&body](std::int32_t from, std::int32_t to) {
    for (std::int32_t r = from; r <= to; ++r) body(r);
  });
}

// The step's trace lines of a runaway cross advection.
std::string CrossTraceLine(std::int32_t step, double time, std::int32_t i, std::int32_t r, double m0, double m1,
                           double n1, double n2, double last) {
  return platform::Format(" Step=%6d Time=%8.3f %4d %4d %13.6lf%13.6lf%13.6lf%13.6lf%13.6lf\n", step, time, i, r,
                          m0, m1, n1, n2, last);
}

constexpr double kRunaway = 1e30;
}  // namespace

void CSlideMovement::PrepareStepWork() {
  const std::size_t n = MeshCount(), rows = static_cast<std::size_t>(std::max(0, m_ny));
  const std::size_t cols = static_cast<std::size_t>(std::max(0, m_nx));
  for (std::vector<PassRow>& passRows : m_PassRows)
    if (passRows.size() < rows) passRows.resize(rows);
  if (m_RowMax.size() < rows) m_RowMax.resize(rows);
  if (m_RowFlag.size() < rows) m_RowFlag.resize(rows);
  if (m_RowCount.size() < rows) m_RowCount.resize(rows);
  if (m_VolumeCount.size() < rows) m_VolumeCount.resize(rows);
  // The per-mesh buffers are written by each step before they are read;
  // new ones start cleared all the same.
  auto grow = [this, n](auto& buffer, const auto& value) {
    const std::size_t old = buffer.size();
    if (old >= n) return;
    buffer.resize(n);
    FillByBlocks(buffer.data() + old, n - old, value);
  };
  grow(m_Moving, std::uint8_t{0});
  grow(m_Active, std::uint8_t{0});
  grow(m_SumTerms, SumTerms{0, 0, 0, 0, 0});
  grow(m_VolumeTerms, 0.0);
  grow(m_OutflowFactor, 1.0);
  grow(m_FaceU, 0.0);
  grow(m_FaceV, 0.0);
  grow(m_CosSquared, 1.0);
  if (m_EdgeSave.size() < 2 * (rows + cols)) m_EdgeSave.resize(2 * (rows + cols));
}

// ---------------------------------------------------------------------------
// Momentum passes
// ---------------------------------------------------------------------------
//
// The pass along x moves the fluxes M across the faces between a mesh and
// the one before it in its row, the pass along y the fluxes N across the
// faces between a mesh and the one before it in its column. Each is written
// once for a direction fixed at compile time: "own" is the direction of the
// pass, "cross" the other one.

void CSlideMovement::FaceSpeedRow(std::int32_t r) {
  // The velocities across the faces of a row (0 on the border).
  const std::size_t nx = static_cast<std::size_t>(m_nx);
  double* const FU = m_FaceU.data();
  double* const FV = m_FaceV.data();
  const double* const H = m_pH;
  for (std::int32_t i = 0; i < m_nx; ++i) {
    const std::size_t c = Ix(i, r);
    FU[c] = i == 0 ? 0.0 : FaceSpeed(m_pM[c], H[c - 1], H[c]);
    FV[c] = r == 0 ? 0.0 : FaceSpeed(m_pN[c], H[c - nx], H[c]);
  }
}

void CSlideMovement::FaceSpeeds() {
  ForRows(m_Rows, MinimumBlockRows(), 0, m_ny - 1, [this](std::int32_t r) { FaceSpeedRow(r); });
}

template <CSlideMovement::Axis A>
void CSlideMovement::MomentumPass() {
  PrepareStepWork();
  FaceSpeeds();
  const double before = m_LastCross[Index(A)];
  std::vector<PassRow>& rows = m_PassRows[Index(A)];
  ForRows(m_Rows, MinimumBlockRows(), 1, m_ny - 2, [this, &rows](std::int32_t r) { MomentumRow<A>(r, rows[r]); });
  FinishMomentum<A>(before);
}

void CSlideMovement::CalcMomentumX() { MomentumPass<Axis::X>(); }

void CSlideMovement::CalcMomentumY() { MomentumPass<Axis::Y>(); }

void CSlideMovement::StepMomentum() {
  PrepareStepWork();
  FaceSpeeds();
  const double beforeX = m_LastCross[Index(Axis::X)], beforeY = m_LastCross[Index(Axis::Y)];
  ForRows(m_Rows, MinimumBlockRows(), 1, m_ny - 2, [this](std::int32_t r) {
    MomentumRow<Axis::X>(r, m_PassRows[Index(Axis::X)][r]);
    MomentumRow<Axis::Y>(r, m_PassRows[Index(Axis::Y)][r]);
    MovingRow(r);
  });
  FinishMomentum<Axis::X>(beforeX);
  FinishMomentum<Axis::Y>(beforeY);
}

template <CSlideMovement::Axis A>
void CSlideMovement::FinishMomentum(double lastCrossBefore) {
  const std::vector<PassRow>& rows = m_PassRows[Index(A)];
  double maxAbs = 0.0, gravity = 0.0, pressure = 0.0;
  double last = lastCrossBefore;
  bool runaway = std::fabs(lastCrossBefore) > kRunaway;
  for (std::int32_t r = 1; r <= m_ny - 2; ++r) {
    const PassRow& row = rows[r];
    if (row.maxAbs > maxAbs) maxAbs = row.maxAbs;
    if (row.hasGravity) gravity = row.gravity;
    if (row.hasPressure) pressure = row.pressure;
    if (row.hasCross) last = row.lastCross;
    if (row.runaway) runaway = true;
  }
  if constexpr (A == Axis::X) {
    m_MaxAbsU = maxAbs;
    m_GravityTermX = gravity;
    m_PressureTermX = pressure;
  } else {
    m_MaxAbsV = maxAbs;
    m_GravityTermY = gravity;
    m_PressureTermY = pressure;
  }
  m_LastCross[Index(A)] = last;
  if (runaway && m_fpValue != nullptr) ReplayCrossTrace<A>(lastCrossBefore);
}

template <CSlideMovement::Axis A>
void CSlideMovement::ReplayCrossTrace(double last) {
  // The trace lines are written in mesh order, as a single pass would.
  const std::size_t nx = static_cast<std::size_t>(m_nx);
  for (std::int32_t r = 1; r <= m_ny - 2; ++r)
    for (std::int32_t i = 1; i <= m_nx - 2; ++i) {
      const std::size_t c = Ix(i, r);
      // The passes carry momentum at every wet face.
      if (Mean(m_pH[c], m_pH[c - Stride<A>()]) < kDry) continue;
      if (std::fabs(last) > kRunaway)
        WriteTextLine(m_fpValue,
                      CrossTraceLine(m_nStep, m_Time, i, r, m_pM[c], m_pM[c + nx], m_pN[c + nx],
                                     m_pN[c - 1 + nx], last),
                      false);
      double b = 0.0;
      CrossAdvection<A>(c, b);
      last = b;
    }
}

template <CSlideMovement::Axis A>
void CSlideMovement::MomentumRow(std::int32_t r, PassRow& row) const {
  constexpr bool kAlongX = A == Axis::X;
  PassRow out;
  const CDataCalcCondition& cc = m_CalcCondition;
  const bool quake = cc.initiationRun == 1 && cc.quakeCase == 1;
  const double kPressure = (cc.quakeEarthPressureOn != 0 && quake) ? m_Kv : 0.0;
  const double kOwn = quake ? (kAlongX ? m_Kx : m_Ky) : 0.0, kv = quake ? m_Kv : 0.0;
  const bool energyLoss = cc.energyLossOn != 0 && cc.energyLossTriggers != 0;
  const bool ridge = cc.ridgeCrossingOn != 0;
  const double spacing = kAlongX ? m_dx : m_dy, dt = m_dt;
  const double minFlowDepth = cc.minFlowDepth, minFlowSpeed = cc.minFlowSpeed, fluxThreshold = cc.fluxThreshold;
  const std::size_t own = Stride<A>(), cross = Stride<Across(A)>();
  const double* const H = m_pH;
  const double* const Zs = m_pZs;
  const double* const K = m_pK;
  // Fluxes, slopes and velocities of the pass's own direction and of the
  // cross direction.
  const double* const Q = kAlongX ? m_pM : m_pN;
  const double* const QCross = kAlongX ? m_pN : m_pM;
  const double* const TanOwn = kAlongX ? m_pTanX : m_pTanY;
  const double* const TanCross = kAlongX ? m_pTanY : m_pTanX;
  const double* const SpeedBefore = kAlongX ? m_pUPrev : m_pVPrev;
  const double* const F = (kAlongX ? m_FaceU : m_FaceV).data();
  double* const QNew = kAlongX ? m_pMNew : m_pNNew;
  double* const Speed = kAlongX ? m_pU : m_pV;
  double* const CrossSpeed = kAlongX ? m_pVatU : m_pUatV;

  for (std::int32_t i = 1; i <= m_nx - 2; ++i) {
    const std::size_t c = Ix(i, r), cl = c - own;
    const double hi = H[c], hl = H[cl], zi = Zs[c], zl = Zs[cl];
    const double Qi = Q[c];
    const bool wi = Wet(hi), wl = Wet(hl);

    double a = 0.0;
    const bool noPressure = !PressureArea(hi, hl, zi, zl, wi, wl, a);
    double P = noPressure ? 0.0 : K[c] * (-kG) * a * (1 + kPressure) / spacing * kColumnPressure;
    out.pressure = P;
    out.hasPressure = true;

    const double hbar = Mean(hi, hl);
    if (hbar < kDry) {
      QNew[c] = 0.0;
      Speed[c] = 0.0;
      continue;
    }

    // Momentum carried along and across the face by the mass fluxes (also
    // into a face at rest, ahead of a front).
    const double hll = (kAlongX ? i : r) == 1 ? hl : H[cl - own];
    const double f = OwnAdvection(F[cl], F[c], F[c + own], hll, hl, hi, H[c + own], spacing);
    double b = 0.0;
    const double e = CrossAdvection<A>(c, b);
    out.hasCross = true;
    out.lastCross = b;
    if (std::fabs(b) > kRunaway) out.runaway = true;

    const double sOwn = TanOwn[c];
    const double sCross = Mean(TanCross[c], TanCross[c + cross], TanCross[cl], TanCross[cl + cross]);
    const double w = kG * sOwn / (sOwn * sOwn + sCross * sCross + 1);
    double G = 0.0;
    if (!((sOwn > kZero && !wl) || (sOwn < kZero && !wi)))
      G = (1 + kv) * w * hbar + hbar * kG * kOwn / (sOwn * sOwn + 1);
    out.gravity = G;
    out.hasGravity = true;

    double vOwn = 0.0, vCross = 0.0;
    if (!(hbar < minFlowDepth)) {
      const double S = QCross[c] + QCross[c + cross] + QCross[cl] + QCross[cl + cross];
      const double J = kFaceCellWeight * hi + kFaceCellWeight * hl + H[cl - cross] + H[c - cross] +
                       H[cl + cross] + H[c + cross];
      FaceVelocities(Qi, hbar, S, J, wi, wl, minFlowSpeed, vOwn, vCross);
    }
    Speed[c] = vOwn;
    CrossSpeed[c] = vCross;
    if (std::fabs(vOwn) > std::fabs(out.maxAbs)) out.maxAbs = std::fabs(vOwn);

    double R = ShearResistance(c, cl, sOwn, sCross, vOwn, vCross);

    const double E = energyLoss ? EnergyLossTerm(c, SpeedBefore[c]) : 0.0;

    if (ridge && RidgeCrossing(c, zi, zl, hi, hl, wi, wl, spacing, P, G, R)) {
      out.gravity = G;
      out.pressure = P;
    }

    const double S = Qi - (f + e) * dt + (G + P) * dt;
    const double Qr = std::fabs(R) * dt + std::fabs(E) * dt;
    // Mass leaves only a wet mesh: a face whose upwind mesh is dry is dry.
    const double q = ApplyResistance(S, Qr, Qi, fluxThreshold, dt);
    QNew[c] = (q > 0.0 && !wl) || (q < 0.0 && !wi) ? 0.0 : q;
  }
  row = out;
}

template <CSlideMovement::Axis A>
double CSlideMovement::CrossAdvection(std::size_t c, double& last) const {
  // The momentum along the pass crossing the two boundaries of the face's
  // cell that run along it (for x the upper and lower ones, for y the right
  // and left ones): the mean cross mass flux of the face's two meshes times
  // the velocity of the face upwind of the boundary (this face, or the
  // neighbouring face ahead or behind in the cross direction).
  const std::size_t own = Stride<A>(), cross = Stride<Across(A)>();
  const double* const H = m_pH;
  const double* const F = (A == Axis::X ? m_FaceU : m_FaceV).data();
  const double* const FCross = (A == Axis::X ? m_FaceV : m_FaceU).data();
  const std::size_t cl = c - own, ahead = c + cross, behind = c - cross;
  const double u = F[c], uAhead = F[ahead], uBehind = F[behind];
  const double qAhead =
      Mean(UpwindFlux(FCross[ahead], H[c], H[ahead]), UpwindFlux(FCross[ahead - own], H[cl], H[ahead - own]));
  const double qBehind =
      Mean(UpwindFlux(FCross[c], H[behind], H[c]), UpwindFlux(FCross[cl], H[behind - own], H[cl]));
  const double b = UpwindMomentum(qAhead, u, uAhead), a = UpwindMomentum(qBehind, uBehind, u);
  last = b;
  return (b - a) / (A == Axis::X ? m_dy : m_dx);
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
    P = kG * m_pK[c] * d * d / spacing * kColumnPressure;
  } else if (wi && !wl && zi < zl && zl < zi + hi) {
    d = hi - dz;
    P = m_pK[c] * (-kG) * d * d / spacing * kColumnPressure;
  } else {
    return false;
  }
  G = 0.0;
  R = kG * (d * m_pTPI[c] * 0.5 + m_CI / std::max(0.0, SubmergedUnitWeight(c)));
  return true;
}

template <CSlideMovement::Axis A>
double CSlideMovement::FaceShearResistance(std::int32_t i, std::int32_t r) const {
  const std::size_t c = Ix(i, r), cl = c - Stride<A>(), cross = Stride<Across(A)>();
  const double* const TanCross = A == Axis::X ? m_pTanY : m_pTanX;
  const double sOwn = (A == Axis::X ? m_pTanX : m_pTanY)[c];
  const double sCross = Mean(TanCross[c], TanCross[c + cross], TanCross[cl], TanCross[cl + cross]);
  if constexpr (A == Axis::X)
    return ShearResistance(c, cl, sOwn, sCross, m_pU[c], m_pVatU[c]);
  else
    return ShearResistance(c, cl, sOwn, sCross, m_pV[c], m_pUatV[c]);
}

double CSlideMovement::CalcShearResistanceX(std::int32_t i, std::int32_t r) const {
  return FaceShearResistance<Axis::X>(i, r);
}

double CSlideMovement::CalcShearResistanceY(std::int32_t i, std::int32_t r) const {
  return FaceShearResistance<Axis::Y>(i, r);
}

double CSlideMovement::ShearResistance(std::size_t c, std::size_t cl, double sOwn, double sCross,
                                       double vOwn, double vCross) const {
  const double hbar = Mean(m_pH[c], m_pH[cl]);
  const double tbar = Mean(m_pTPA[c], m_pTPA[cl]);
  const double s2 = sCross * sCross + sOwn * sOwn, v2 = vOwn * vOwn + vCross * vCross, T = 1 + s2;
  const double along = sOwn * vOwn + sCross * vCross;
  const double q = std::sqrt((along * along + v2) * T);
  const double F = q < kResistanceSpeed ? 0.0 : -kG * vOwn / q;

  double A = CohesionAt(c) / std::max(0.0, SubmergedUnitWeight(c)) * T;
  double B = 0.0;
  const CDataCalcCondition& cc = m_CalcCondition;
  if (cc.initiationRun == 1 && m_pSource[c] == 1.0 && cc.porePressureOn == 1) {
    const double D = kMillimetresPerMetre * std::sqrt(m_pDispX[c] * m_pDispX[c] + m_pDispY[c] * m_pDispY[c]);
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
// Thickness
// ---------------------------------------------------------------------------

void CSlideMovement::MovingRow(std::int32_t r) {
  const double minSpeed = m_CalcCondition.correctionSpeed;
  const double* const U = m_pU;
  const double* const V = m_pV;
  std::uint8_t* const moving = m_Moving.data();
  for (std::int32_t i = 1; i <= m_nx - 2; ++i) {
    const std::size_t c = Ix(i, r);
    moving[c] = std::sqrt(U[c] * U[c] + V[c] * V[c]) > minSpeed ? 1 : 0;
  }
}

template <CSlideMovement::Axis A>
double CSlideMovement::MassFlux(const double* q, std::size_t c) const {
  return q[c] == 0.0 ? 0.0 : FaceMassFlux(q[c], m_pH[c - Stride<A>()], m_pH[c]);
}

bool CSlideMovement::OutflowFactorRow(std::int32_t r) {
  const std::int32_t nx = m_nx, ny = m_ny;
  const double dt = m_dt, dx = m_dx, dy = m_dy;
  const double* const MNew = m_pMNew;
  const double* const NNew = m_pNNew;
  const double* const H = m_pH;
  double* const factor = m_OutflowFactor.data();
  bool limited = false;
  for (std::int32_t i = 0; i < nx; ++i) {
    const std::size_t c = Ix(i, r);
    double out = std::max(0.0, -MassFlux<Axis::X>(MNew, c)) * dy + std::max(0.0, -MassFlux<Axis::Y>(NNew, c)) * dx;
    if (i + 1 < nx) out += std::max(0.0, MassFlux<Axis::X>(MNew, c + 1)) * dy;
    if (r + 1 < ny) out += std::max(0.0, MassFlux<Axis::Y>(NNew, c + nx)) * dx;
    out *= dt;
    const double content = std::max(0.0, H[c]) * dx * dy;
    factor[c] = out > content ? content / out : 1.0;
    if (factor[c] != 1.0) limited = true;
  }
  return limited;
}

void CSlideMovement::ScaleOutflowRow(std::int32_t r) {
  const std::size_t nx = static_cast<std::size_t>(m_nx);
  const double* const factor = m_OutflowFactor.data();
  double* const MNew = m_pMNew;
  double* const NNew = m_pNNew;
  for (std::int32_t i = 0; i < m_nx; ++i) {
    const std::size_t c = Ix(i, r);
    const double m = MNew[c], q = NNew[c];
    if (m > 0.0 && i > 0)
      MNew[c] = m * factor[c - 1];
    else if (m < 0.0)
      MNew[c] = m * factor[c];
    if (q > 0.0 && r > 0)
      NNew[c] = q * factor[c - nx];
    else if (q < 0.0)
      NNew[c] = q * factor[c];
  }
}

void CSlideMovement::LimitOutflowToContent() {
  // A mesh cannot give more than it holds: where the new fluxes would carry
  // more out of a mesh in this step than its thickness at the start of the
  // step, all its outgoing faces are scaled by one factor so that they
  // carry exactly its content. Incoming fluxes only add, so the thickness
  // after the continuity update is never negative and the clamp below
  // creates no volume. The flux of a face is limited by its upwind mesh
  // only (a face flows out of one mesh).
  PrepareStepWork();
  LimitOutflow(false);
}

void CSlideMovement::LimitOutflow(bool fillSeismic) {
  const CDataCalcCondition& cc = m_CalcCondition;
  const bool seismic = fillSeismic && cc.initiationRun == 1 && cc.quakeCase == 1;
  std::uint8_t* const flags = m_RowFlag.data();
  ForRows(m_Rows, MinimumBlockRows(), 0, m_ny - 1, [&](std::int32_t r) {
    flags[r] = OutflowFactorRow(r) ? 1 : 0;
    if (seismic) {
      const std::size_t c = Ix(0, r), nx = static_cast<std::size_t>(m_nx);
      std::fill(m_pKx + c, m_pKx + c + nx, m_Kx);
      std::fill(m_pKy + c, m_pKy + c + nx, m_Ky);
      std::fill(m_pKv + c, m_pKv + c + nx, m_Kv);
    }
  });
  bool limited = false;
  for (std::int32_t r = 0; r < m_ny; ++r) limited = limited || flags[r] != 0;
  if (limited) ForRows(m_Rows, MinimumBlockRows(), 0, m_ny - 1, [this](std::int32_t r) { ScaleOutflowRow(r); });
}

void CSlideMovement::ThicknessRow(std::int32_t r) {
  const std::int32_t nx = m_nx, ny = m_ny;
  const std::size_t stride = static_cast<std::size_t>(nx);
  const double dx = m_dx, dy = m_dy, dt = m_dt;
  const double* const H = m_pH;
  const double* const MNew = m_pMNew;
  const double* const NNew = m_pNNew;
  const double* const U = m_pU;
  const double* const V = m_pV;
  double* const HNew = m_pHNew;
  const std::uint8_t* const moving = m_Moving.data();
  std::uint8_t* const active = m_Active.data();
  SumTerms* const terms = m_SumTerms.data() + Ix(0, r);
  std::int32_t count = 0;
  double rowMax = 0.0;
  bool negative = false;
  // The new thickness before the clamp is finite only when the thickness
  // and the new fluxes around the mesh are; with the speeds of its faces
  // this covers every value the step carries on.
  bool finite = true;
  for (std::int32_t i = 1; i <= nx - 2; ++i) {
    const std::size_t c = Ix(i, r);
    const double dM = (MassFlux<Axis::X>(MNew, c + 1) - MassFlux<Axis::X>(MNew, c)) / dx;
    const double dN = (MassFlux<Axis::Y>(NNew, c + stride) - MassFlux<Axis::Y>(NNew, c)) / dy;
    double h = H[c] - (dM + dN) * dt;
    finite &= std::isfinite(h) & std::isfinite(U[c]) & std::isfinite(V[c]);
    if (h < kZero) {
      if (h < -0.5) negative = true;
      h = 0.0;
    }
    HNew[c] = h;
    rowMax = std::max(rowMax, h);
    // Marked: a moving mesh and its interior neighbours.
    const bool marked = moving[c] != 0 || (i > 1 && moving[c - 1] != 0) || (i < nx - 2 && moving[c + 1] != 0) ||
                        (r > 1 && moving[c - stride] != 0) || (r < ny - 2 && moving[c + stride] != 0);
    active[c] = marked ? 1 : 0;
    if (marked || h != 0.0 || U[c] != 0.0 || V[c] != 0.0) {
      terms[count++] = SumTerms{marked ? H[c] : 0.0, marked ? h : 0.0, h, std::fabs(U[c]), std::fabs(V[c])};
    }
  }
  if (nx >= 2) rowMax = std::max(rowMax, HNew[Ix(nx - 1, r)]);
  m_RowCount[r] = count;
  m_RowMax[r] = rowMax;
  m_RowFlag[r] = static_cast<std::uint8_t>((negative ? 1 : 0) | (finite ? 0 : 2));
}

void CSlideMovement::ReplayNegativeDepthTrace() {
  for (std::int32_t r = 1; r <= m_ny - 2; ++r) {
    if ((m_RowFlag[r] & 1) == 0) continue;
    for (std::int32_t i = 1; i <= m_nx - 2; ++i) {
      const std::size_t c = Ix(i, r);
      const double dM = (MassFlux<Axis::X>(m_pMNew, Ix(i + 1, r)) - MassFlux<Axis::X>(m_pMNew, c)) / m_dx;
      const double dN = (MassFlux<Axis::Y>(m_pNNew, Ix(i, r + 1)) - MassFlux<Axis::Y>(m_pNNew, c)) / m_dy;
      const double h = m_pH[c] - (dM + dN) * m_dt;
      if (h < kZero && h < -0.5)
        WriteTextLine(m_fpValue,
                      platform::Format(" Step=%6d Time=%10.3f %4d %4d %8.2f%8.2f%8.2f%8.2f%8.2f%8.2f%8.2f%8.2f\n",
                                       m_nStep, m_Time, i, r, m_pH[c], h, m_GravityTermX, m_PressureTermX, dM,
                                       m_GravityTermY, m_PressureTermY, dN),
                      false);
    }
  }
}

void CSlideMovement::CalcSoilMathDepth() {
  PrepareStepWork();
  ForRows(m_Rows, MinimumBlockRows(), 1, m_ny - 2, [this](std::int32_t r) { MovingRow(r); });
  LimitOutflow(false);
  UpdateThickness(false);
}

void CSlideMovement::UpdateThickness(bool speeds) {
  const std::int32_t nx = m_nx, ny = m_ny;
  ForRows(m_Rows, MinimumBlockRows(), 1, ny - 2, [this](std::int32_t r) { ThicknessRow(r); });
  std::uint8_t flags = 0;
  for (std::int32_t r = 1; r <= ny - 2; ++r) flags |= m_RowFlag[r];
  m_bNotFinite = (flags & 2) != 0;
  if (m_fpValue != nullptr && (flags & 1) != 0) ReplayNegativeDepthTrace();

  // The sums that decide the volume correction and the mean speeds run over
  // the meshes in memory order whatever the threads (the rows kept their
  // terms in order; a mesh without a term adds nothing).
  double sa = 0, sb = 0, sc = 0;
  std::int64_t countU = 0, countV = 0;
  double sumU = 0, sumV = 0;
  const std::size_t N = m_TopU.size();
  std::size_t nu = 0, nv = 0;
  for (std::int32_t r = 1; r <= ny - 2; ++r) {
    const SumTerms* const terms = m_SumTerms.data() + Ix(0, r);
    const std::int32_t count = m_RowCount[r];
    for (std::int32_t k = 0; k < count; ++k) {
      const SumTerms& t = terms[k];
      sa += t.activeH;
      sb += t.activeHNew;
      sc += t.hNew;
      if (!speeds) continue;
      if (t.absU > 0.1) {
        ++countU;
        sumU += t.absU;
      }
      if (t.absV > 0.1) {
        ++countV;
        sumV += t.absV;
      }
      if (N != 0) {
        OfferTopValue(m_TopU, nu, t.absU);
        OfferTopValue(m_TopV, nv, t.absV);
      }
    }
  }
  if (speeds) {
    const std::int64_t samples = m_OutputSetting.umaxSamples;
    const std::int64_t cu = std::max(countU, samples), cv = std::max(countV, samples);
    m_MeanU = cu == 0 ? m_MaxAbsU : sumU / static_cast<double>(cu);
    m_MeanV = cv == 0 ? m_MaxAbsV : sumV / static_cast<double>(cv);
    m_Umax = MeanOfTopValues(m_TopU, nu);
    m_Vmax = MeanOfTopValues(m_TopV, nv);
  }

  if (sc * m_dx * m_dy / m_InitialVolume > 1 + m_CalcCondition.correctionVolumeRatio && std::fabs(sb) > 0.01)
    m_VolumeFactor = sa / sb;
  else
    m_VolumeFactor = 1.0;
  if (m_VolumeFactor != 1.0) m_CorrectedVolume += (sb - sa) * m_dx * m_dy;

  // The marked meshes take the factor with their fluxes (1 changes
  // nothing); the largest thickness is taken after it.
  if (m_VolumeFactor != 1.0) {
    const double factor = m_VolumeFactor;
    ForRows(m_Rows, MinimumBlockRows(), 1, ny - 1, [this, factor](std::int32_t r) {
      double rowMax = 0.0;
      for (std::int32_t i = 1; i <= m_nx - 1; ++i) {
        const std::size_t c = Ix(i, r);
        if (r <= m_ny - 2 && i <= m_nx - 2 && m_Active[c] != 0) {
          m_pMNew[c] *= factor;
          m_pNNew[c] *= factor;
          m_pHNew[c] *= factor;
        }
        rowMax = std::max(rowMax, m_pHNew[c]);
      }
      m_RowMax[r] = rowMax;
    });
  } else if (ny >= 2) {
    double rowMax = 0.0;
    for (std::int32_t i = 1; i <= nx - 1; ++i) rowMax = std::max(rowMax, m_pHNew[Ix(i, ny - 1)]);
    m_RowMax[ny - 1] = rowMax;
  }
  m_MaxHeight = 0;
  for (std::int32_t r = 1; r <= ny - 1; ++r) m_MaxHeight = std::max(m_MaxHeight, m_RowMax[r]);
}

// ---------------------------------------------------------------------------
// End of a step
// ---------------------------------------------------------------------------

void CSlideMovement::ResetLandSlideValue() {
  PrepareStepWork();
  FinishStep(false);
}

void CSlideMovement::FinishStep(bool exchange) {
  const std::int32_t nx = m_nx, ny = m_ny;
  const CDataCalcCondition& cc = m_CalcCondition;

  // The outflow over the border acts on the thickness after the per-mesh
  // update below has read it: the meshes it may change are kept first.
  const bool edges = nx >= 3 && ny >= 3;
  double* const rowLo = m_EdgeSave.data();
  double* const rowHi = rowLo + nx;
  double* const colLo = rowHi + nx;
  double* const colHi = colLo + ny;
  if (edges) {
    std::copy(m_pHNew + Ix(0, 1), m_pHNew + Ix(0, 1) + nx, rowLo);
    std::copy(m_pHNew + Ix(0, ny - 2), m_pHNew + Ix(0, ny - 2) + nx, rowHi);
    for (std::int32_t r = 0; r < ny; ++r) {
      colLo[r] = m_pHNew[Ix(1, r)];
      colHi[r] = m_pHNew[Ix(nx - 2, r)];
    }
  }
  CalcBorderOutflow();

  const bool energyLoss = cc.energyLossOn != 0 && cc.energyLossTriggers != 0;
  const bool initiation = cc.initiationRun == 1;
  const std::int32_t flags = cc.strengthReduction;
  ForRows(m_Rows, MinimumBlockRows(), 0, ny - 1, [&](std::int32_t r) {
    const double* const H = m_pH;
    const double* const HNew = m_pHNew;
    const double* const U = m_pU;
    const double* const V = m_pV;
    const double dt = m_dt;
    const bool interiorRow = r >= 1 && r <= ny - 2;
    const double* const before = !edges ? HNew + Ix(0, r) : r == 1 ? rowLo : r == ny - 2 ? rowHi : HNew + Ix(0, r);
    bool reached = false;
    // The state this update leaves for the next step (and for the monitors)
    // must be finite: the probes of its values add up to 0 exactly when all
    // are, and the row is marked with bit value 2 where they do not.
    double probe = 0.0;
    double* const volume = m_VolumeTerms.data() + Ix(0, r);
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < nx; ++i) {
      const std::size_t c = Ix(i, r);
      double hn = before[i];
      if (edges && !(r == 1 || r == ny - 2)) {
        if (i == 1)
          hn = colLo[r];
        else if (i == nx - 2)
          hn = colHi[r];
      }
      const double gamma = std::max(0.0, SubmergedUnitWeight(c));
      const double cos2 = m_CosSquared[c];
      const double sigma = gamma * hn * cos2;
      const double tau = (m_pTPM[c] * sigma - m_pTSS[c]) * (1 - m_pBSS[c]) + m_pTSS[c];
      m_pSigma[c] = sigma;
      m_pTau[c] = tau;
      double tpa;
      if (m_nTpaMode != 0) {
        tpa = (hn > m_pTSS[c] / (gamma * cos2 * m_pTPM[c])) ? tau / sigma : m_pTPM[c];
        if (U[c] * U[c] + V[c] * V[c] < kZero && hn - H[c] < kZero) tpa = m_pTPA0[c];
      } else {
        tpa = m_pTPA0[c];
      }
      const double maxSpeed = std::max(m_pMaxSpeed[c], std::sqrt(U[c] * U[c] + V[c] * V[c]));
      const double maxH = std::max(m_pMaxH[c], hn);
      m_pMaxSpeed[c] = maxSpeed;
      m_pMaxH[c] = maxH;
      probe += (FiniteProbe(sigma) + FiniteProbe(tau)) + (FiniteProbe(maxSpeed) + FiniteProbe(maxH));
      if (interiorRow && i >= 1 && i <= nx - 2) {
        if (std::fabs(U[c]) > 0.05) m_pDispX[c] = std::fabs(m_pDispX[c]) + std::fabs(dt * U[c]);
        if (std::fabs(V[c]) > 0.05) m_pDispY[c] = std::fabs(m_pDispY[c]) + std::fabs(dt * V[c]);
        if (cc.reductionEnd <= kMillimetresPerMetre * std::sqrt(m_pDispX[c] * m_pDispX[c] + m_pDispY[c] * m_pDispY[c]))
          reached = true;
        const double change = std::fabs(H[c] - hn);
        if (change > 0.01) m_pSumDH[c] += change;
        probe += (FiniteProbe(m_pDispX[c]) + FiniteProbe(m_pDispY[c])) + FiniteProbe(m_pSumDH[c]);
      }
      if (initiation) {
        const double P = m_pTPP[c], a = tpa;
        const bool source = std::trunc(m_pSource[c]) == 1.0;
        if (source && (flags & 1) != 0) {
          const double D = kMillimetresPerMetre * std::sqrt(m_pDispX[c] * m_pDispX[c] + m_pDispY[c] * m_pDispY[c]);
          if (D >= cc.reductionEnd) {
            tpa = a;
          } else if (D < cc.reductionStart) {
            tpa = P;
          } else {
            const double lnD = D == 0.0 ? 0.0 : std::log(D);
            const double lambda = (m_LogDU == m_LogDL) ? 1.0 : (lnD - m_LogDL) / (m_LogDU - m_LogDL);
            tpa = P - (P - a) * lambda;
          }
        } else if (!source && (flags & 4) != 0) {
          tpa = m_pSumDH[c] > cc.criticalHeightDrop ? a : P;
        }
      }
      m_pTPA[c] = tpa;
      probe += FiniteProbe(tpa);
      const double hf = HNew[c];
      if (energyLoss) {
        m_pUPrev[c] = U[c];
        m_pVPrev[c] = V[c];
        m_pHPrev[c] = hf;
      }
      if (hf != 0.0) volume[count++] = hf;
    }
    m_VolumeCount[r] = count;
    m_RowFlag[r] = static_cast<std::uint8_t>((reached ? 1 : 0) | (probe == 0.0 ? 0 : 2));
  });

  std::uint8_t rowFlags = 0;
  for (std::int32_t r = 0; r < ny; ++r) rowFlags |= m_RowFlag[r];
  if (initiation && (flags & 1) != 0) {
    const bool reachedDU = (rowFlags & 1) != 0;
    m_TravelLimit = reachedDU ? 0.0 : cc.reductionEnd / kMillimetresPerMetre / m_TimeStep.reductionSteps;
  }

  // The current volume in memory order (a mesh without a term holds none).
  double volume = 0.0;
  for (std::int32_t r = 0; r < ny; ++r) {
    const double* const terms = m_VolumeTerms.data() + Ix(0, r);
    for (std::int32_t k = 0; k < m_VolumeCount[r]; ++k) volume += terms[k] * m_dx * m_dy;
  }
  m_CurrentVolume = volume;
  m_bNotFinite = (rowFlags & 2) != 0 || !std::isfinite(volume);

  if (exchange) {
    // The new values become the current ones; the arrays of the new values
    // are written again in full by the next step (their border stays 0).
    std::swap(m_pM, m_pMNew);
    std::swap(m_pN, m_pNNew);
    std::swap(m_pH, m_pHNew);
    for (std::int32_t i = 0; i < nx; ++i) m_pHNew[Ix(i, 0)] = m_pHNew[Ix(i, ny - 1)] = 0.0;
    for (std::int32_t r = 0; r < ny; ++r) m_pHNew[Ix(0, r)] = m_pHNew[Ix(nx - 1, r)] = 0.0;
    m_bNewBehind = true;
  } else {
    ForRows(m_Rows, MinimumBlockRows(), 0, ny - 1, [&](std::int32_t r) {
      const std::size_t c = Ix(0, r);
      std::copy(m_pMNew + c, m_pMNew + c + nx, m_pM + c);
      std::copy(m_pNNew + c, m_pNNew + c + nx, m_pN + c);
      std::copy(m_pHNew + c, m_pHNew + c + nx, m_pH + c);
    });
  }
}

void CSlideMovement::SyncNewArrays() {
  if (!m_bNewBehind) return;
  m_bNewBehind = false;
  const std::size_t n = MeshCount();
  if (n == 0 || m_pM == nullptr) return;
  std::copy(m_pM, m_pM + n, m_pMNew);
  std::copy(m_pN, m_pN + n, m_pNNew);
  std::copy(m_pH, m_pH + n, m_pHNew);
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
