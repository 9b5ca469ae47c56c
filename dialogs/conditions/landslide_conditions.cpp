/*
 * Converts between a landslide calculation-condition record and the dialog's control states, and
 * keeps the controls' enabled, shown and read-only states in step with the choices made. Load
 * writes m_calc, the water unit weight and the water level into m_states, then runs
 * UpdateControlStates. StoreControls reads the states back into m_calc, limiting and rounding each
 * number, and copies the start times into the Ru, quake and rain histories. The Left handlers
 * recompute coefficients that depend on each other when the user leaves an edit, and skip that
 * while any number field refuses its text.
 */
#include "dialogs/conditions/landslide_conditions.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"

namespace landslide_cond {

namespace {

// The field's number is first limited to low..high, then rounded to the given decimals.
double Read(const CControlStates& st, int id, double low, double high, int decimals) {
  return RoundToDecimals(ClampToRange(low, high, st.Number(id)), decimals);
}

// Radio groups in index order: simulation 0 is motion, 1 ordinary, 2 earthquake and 3 heavy rain;
// the other groups store their index directly in one field.
const std::initializer_list<int> kSimulation = {kMotion, kOrdinary, kEarthquake, kHeavyRain};
const std::initializer_list<int> kRuInput = {kRuStatic, kRuSurvey};
const std::initializer_list<int> kSeismicType = {kStatic, kCyclic, kSeismic};
const std::initializer_list<int> kCoefficientInput = {kByDirection, kByHorizontal};
// These controls are enabled exactly while the submergence box is checked.
const std::initializer_list<int> kSubmergenceControls = {kWaterLevelLabel, kWaterLevelUnit,
                                                         kGammaUnit, kGammaLabel, kGamma,
                                                         kWaterLevel};

}  // namespace

void CLandslideConditionsModel::Load() {
  CControlStates& st = m_states;
  const CDataCalcCondition& c = m_calc;
  st.SetCheck(kSubmergence, c.submergenceOn != 0);
  st.Enable(kSubmergenceControls, c.submergenceOn != 0);
  st.SetCheck(kOrdinaryWater, c.normalWaterChoice != 0);
  st.SetCheck(kEarthquakeWater, c.quakeWaterChoice != 0);
  // A record with no initiation run means motion; otherwise rain wins over earthquake, and
  // ordinary is used when neither case is set.
  int kind = 1;
  if (c.initiationRun == 0)
    kind = 0;
  else if (c.rainCase != 0)
    kind = 3;
  else if (c.quakeCase != 0)
    kind = 2;
  st.SetRadio(kSimulation, kind);

  // RefusedNumber checks declared fields on OK and before each derived update.
  st.DeclareNumbers({kRuValue, kRuMax, kRuRamp, kRuDuration, kRuStart, kHz, kDuration, kSeismicStart, kRise,
                     kKx, kKy, kKh, kTheta, kKv, kKxMax, kKyMax, kKvMax, kEW, kNS, kUD, kHcr, kGamma});
  // Cycle counts, the reduction steps and the water level are stored as
  // whole numbers.
  st.DeclareNumbers({kCycles, kRiseCycles, kDL, kDU, kWaterLevel}, kWholeNumberRule);
  st.SetNumber(kRuValue, c.ruValue, 2);
  st.SetNumber(kRuMax, c.ruMax, 2);
  st.SetNumber(kRuRamp, c.ruRampTime, 1);
  st.SetNumber(kRuDuration, c.ruDuration, 1);
  st.SetNumber(kRuStart, c.ruStartTime, 1);
  st.SetNumber(kHz, c.quakeFrequency, 2);
  st.SetNumber(kCycles, c.quakeCycles, 0);
  st.SetNumber(kDuration, c.quakeDuration, 1);
  st.SetNumber(kSeismicStart, c.quakeStartTime, 1);
  st.SetNumber(kRise, c.quakeTaperTime, 1);
  st.SetNumber(kRiseCycles, c.quakeRampCycles, 0);
  st.SetNumber(kKx, c.kx, 3);
  st.SetNumber(kKy, c.ky, 3);
  st.SetNumber(kKh, c.kh, 3);
  // The direction is held in radians and shown in degrees.
  st.SetNumber(kTheta, RadToDeg(c.loadDirection), 1);
  st.SetNumber(kKv, c.kv, 3);
  st.SetNumber(kKxMax, c.kxMax, 3);
  st.SetNumber(kKyMax, c.kyMax, 3);
  st.SetNumber(kKvMax, c.kvMax, 3);
  st.SetNumber(kEW, c.ewMultiplier, 3);
  st.SetNumber(kNS, c.nsMultiplier, 3);
  st.SetNumber(kUD, c.udMultiplier, 3);
  st.SetNumber(kDL, c.reductionStart, 0);
  st.SetNumber(kDU, c.reductionEnd, 0);
  st.SetNumber(kHcr, c.criticalHeightDrop, 2);
  st.SetNumber(kGamma, m_dGammaW, 3);
  st.SetNumber(kWaterLevel, m_dWaterLevel, 0);
  st.SetCheck(kRuVaries, c.ruRampOn != 0);
  st.SetCheck(kTaper, c.quakeTaperOn != 0);
  // quakeComponents keeps the horizontal component in bit value 1 and the vertical in bit value 2,
  // so 3 means both.
  st.SetCheck(kHorizontal, (c.quakeComponents & 1) != 0);
  st.SetCheck(kVertical, (c.quakeComponents & 2) != 0);
  // A stored index outside a group's range leaves every control of that group unchecked.
  st.SetRadio(kRuInput, c.ruFromTable);
  st.SetRadio(kSeismicType, c.quakeType);
  st.SetRadio(kCoefficientInput, c.horizontalInput);
  // This runs last so the enabled states match the loaded checks and radios.
  UpdateControlStates();
}

// Everything here is derived from the current checks and radios, so it can run again after any
// click.
void CLandslideConditionsModel::UpdateControlStates() {
  CControlStates& st = m_states;
  const int S = st.RadioIndex(kSimulation);
  const bool O = S != 0;
  // P means pore water applies: ordinary with its water box checked, earthquake with its water box
  // checked, or heavy rain always.
  const bool P = (S == 1 && st.Checked(kOrdinaryWater)) || (S == 2 && st.Checked(kEarthquakeWater)) ||
                 S == 3;
  const int M = st.RadioIndex(kRuInput);
  // R means Ru is typed in (static input) while pore water applies; V turns that single value into
  // a minimum with a maximum and a ramp.
  const bool R = P && M == 0;
  const bool V = st.Checked(kRuVaries);
  const bool Q = S == 2;
  const int T = st.RadioIndex(kSeismicType);
  const bool W = st.Checked(kTaper);
  // H and Z mean the horizontal and vertical coefficient edits apply, only for an earthquake whose
  // type is not the waveform (T 2).
  const bool H = Q && st.Checked(kHorizontal) && T != 2;
  const bool Z = Q && st.Checked(kVertical) && T != 2;
  // With D 0, kx and ky are typed; with D 1, kh and theta are typed.
  const int D = st.RadioIndex(kCoefficientInput);

  st.SetText(kRuValueLabel, V ? "Min =" : "Ru =");
  // Every run-dependent control is first set from O and then refined below, so with motion
  // selected (S 0) they all stay off.
  st.Enable({kOrdinaryWater, kEarthquakeWater, kGraphButton, kRuGroup, kRuStartLabel, kRuStartUnit,
             kRuStart, kRuStatic, kRuSurvey, kRuVaries, kRuValueLabel, kRuValue, kRuMaxLabel, kRuMax,
             kRuRampLabel, kRuRamp, kRuRampUnit, kRuDurationLabel, kRuDuration, kRuDurationUnit,
             kRuButton, kRainButton, kSeismicGroup, kSeismicStartLabel, kSeismicStartUnit,
             kSeismicStart, kStatic, kCyclic, kSeismic, kWaveButton, kTaper, kHorizontal, kVertical,
             kTimingGroup, kDurationLabel, kDuration, kDurationUnit, kRiseLabel, kRise, kRiseUnit,
             kHzLabel, kHz, kCyclesLabel, kCycles, kRiseCyclesLabel, kRiseCycles,
             kStaticCyclicGroup, kByDirection, kByHorizontal, kKxLabel, kKyLabel, kKhLabel,
             kThetaUnit, kThetaLabel, kKx, kKy, kKh, kTheta, kKvLabel, kKv, kEllipseButton,
             kWaveGroup, kKxMaxLabel, kKyMaxLabel, kKvMaxLabel, kEWLabel, kNSLabel, kUDLabel,
             kEWUnit, kNSUnit, kUDUnit, kKxMax, kKyMax, kKvMax, kEW, kNS, kUD},
            O);
  // Each water box is shown only with its own simulation kind.
  st.Show(kOrdinaryWater, S == 1);
  st.Show(kEarthquakeWater, S == 2);
  if (O) {
    st.Enable(kRuGroup, P);
    st.Enable({kRuValue, kRuValueLabel, kRuVaries}, R);
    st.Enable({kRuMax, kRuRamp, kRuMaxLabel, kRuRampLabel, kRuRampUnit}, R && V);
    st.Enable({kRuDurationLabel, kRuDurationUnit, kRuDuration}, R);
    st.Enable({kRuStartLabel, kRuStartUnit, kRuStart, kRuStatic, kRuSurvey}, P);
    st.Enable(kRuButton, P && M == 1);
    st.Enable(kRainButton, S == 3);
    st.Enable({kSeismicStartLabel, kSeismicStartUnit, kSeismicStart, kSeismicGroup, kStatic, kCyclic,
               kSeismic},
              Q);
    st.Enable({kTimingGroup, kStaticCyclicGroup, kTaper, kHorizontal, kVertical}, Q && T != 2);
    st.Enable({kByDirection, kByHorizontal, kKxLabel, kKyLabel, kKhLabel, kThetaUnit, kThetaLabel,
               kKx, kKy, kKh, kTheta, kEllipseButton},
              H);
    st.Enable({kKvLabel, kKv}, Z);
    st.Enable({kWaveGroup, kKxMaxLabel, kKyMaxLabel, kKvMaxLabel, kEWLabel, kNSLabel, kUDLabel,
               kEWUnit, kNSUnit, kUDUnit, kKxMax, kKyMax, kKvMax, kEW, kNS, kUD, kWaveButton},
              Q && T == 2);
    // The static type (T 0) uses a duration and, with tapering, a rise time; the cyclic type (T 1)
    // uses frequency and cycles and, with tapering, rise cycles.
    st.Enable({kDuration, kDurationLabel, kDurationUnit}, Q && T == 0);
    st.Enable({kRise, kRiseLabel, kRiseUnit}, Q && T == 0 && W);
    st.Enable({kHz, kHzLabel, kCycles, kCyclesLabel}, Q && T == 1);
    st.Enable({kRiseCycles, kRiseCyclesLabel}, Q && T == 1 && W);
    // The derived pair is made read-only: by direction locks kh and theta, by horizontal locks kx
    // and ky. Without H the flags keep their last values on edits that are disabled anyway.
    if (H) {
      st.SetReadOnly(kKx, D == 1);
      st.SetReadOnly(kKy, D == 1);
      st.SetReadOnly(kKh, D == 0);
      st.SetReadOnly(kTheta, D == 0);
    }
  }
  // The strength-reduction controls follow only O.
  st.Enable({kReductionGroup, kDLLabel, kDULabel, kDUUnit, kDL, kDU, kReductionInside,
             kReductionOutside, kHcr, kHcrLabel, kHcrUnit},
            O);
}

void CLandslideConditionsModel::OnSubmergenceClicked() {
  m_states.Enable(kSubmergenceControls, m_states.Checked(kSubmergence));
}

void CLandslideConditionsModel::StoreControls() {
  const CControlStates& st = m_states;
  CDataCalcCondition& c = m_calc;
  // A group with nothing checked (-1) leaves the run flags as they were, and heavy rain always
  // turns pore pressure on.
  switch (st.RadioIndex(kSimulation)) {
    case 0: c.initiationRun = 0; break;
    case 1:
      c.initiationRun = 1;
      c.rainCase = 0;
      c.quakeCase = 0;
      c.porePressureOn = st.Checked(kOrdinaryWater) ? 1 : 0;
      break;
    case 2:
      c.initiationRun = 1;
      c.rainCase = 0;
      c.quakeCase = 1;
      c.porePressureOn = st.Checked(kEarthquakeWater) ? 1 : 0;
      break;
    case 3:
      c.initiationRun = 1;
      c.rainCase = 1;
      c.quakeCase = 0;
      c.porePressureOn = 1;
      break;
    default: break;
  }
  // Both water choices are kept whatever kind is chosen, so Load restores them when the user
  // switches back.
  c.quakeWaterChoice = st.Checked(kEarthquakeWater) ? 1 : 0;
  c.normalWaterChoice = st.Checked(kOrdinaryWater) ? 1 : 0;
  c.submergenceOn = st.Checked(kSubmergence) ? 1 : 0;
  // Every number is read whether or not its edit is enabled, each with its own range and decimals.
  c.ruValue = Read(st, kRuValue, 0.0, 1.0, 2);
  c.ruRampOn = st.Checked(kRuVaries) ? 1 : 0;
  c.ruMax = Read(st, kRuMax, 0.0, 1.0, 2);
  c.ruRampTime = Read(st, kRuRamp, 0.1, 9999999.9, 1);
  c.ruDuration = Read(st, kRuDuration, 0.1, 9999999.9, 1);
  c.ruStartTime = Read(st, kRuStart, 0.0, 9999999.9, 1);
  // A radio group with nothing checked keeps the stored index.
  if (const int m = st.RadioIndex(kRuInput); m >= 0) c.ruFromTable = m;
  c.quakeTaperOn = st.Checked(kTaper) ? 1 : 0;
  c.quakeTaperTime = Read(st, kRise, 0.0, 9999.9, 1);
  c.quakeRampCycles = TruncateToInt(Read(st, kRiseCycles, 0.0, 9999.0, 0));
  if (const int t = st.RadioIndex(kSeismicType); t >= 0) c.quakeType = t;
  c.quakeDuration = Read(st, kDuration, 0.1, 9999.9, 1);
  c.quakeFrequency = Read(st, kHz, 0.0, 99.99, 2);
  // Cycles have a floor of 1, while rise cycles have a floor of 0.
  c.quakeCycles = TruncateToInt(Read(st, kCycles, 1.0, 9999.0, 0));
  // For example, only the vertical box checked gives 2.
  c.quakeComponents = (st.Checked(kHorizontal) ? 1 : 0) | (st.Checked(kVertical) ? 2 : 0);
  c.quakeStartTime = Read(st, kSeismicStart, 0.0, 9999999.9, 1);
  if (const int d = st.RadioIndex(kCoefficientInput); d >= 0) c.horizontalInput = d;
  c.kx = Read(st, kKx, -9.999, 9.999, 3);
  c.ky = Read(st, kKy, -9.999, 9.999, 3);
  c.kh = Read(st, kKh, 0.0, 9.999, 3);
  c.loadDirection = DegToRad(Read(st, kTheta, -180.0, 180.0, 1));
  c.kv = Read(st, kKv, 0.0, 9.999, 3);
  c.kxMax = Read(st, kKxMax, 0.0, 9.999, 3);
  c.kyMax = Read(st, kKyMax, 0.0, 9.999, 3);
  c.kvMax = Read(st, kKvMax, 0.0, 9.999, 3);
  c.ewMultiplier = Read(st, kEW, 0.0, 9999.999, 3);
  c.nsMultiplier = Read(st, kNS, 0.0, 9999.999, 3);
  c.udMultiplier = Read(st, kUD, 0.0, 9999.999, 3);
  // The reduction setting is always 5, whatever was loaded.
  c.strengthReduction = 5;
  // DL and DU are rounded to whole numbers before clamping, then ordered, so DL 40 and DU 10 store
  // start 10 and end 40.
  const double a = ClampToRange(1.0, 99999.0, RoundToDecimals(st.Number(kDL), 0));
  const double b = ClampToRange(1.0, 99999.0, RoundToDecimals(st.Number(kDU), 0));
  c.reductionStart = std::min(a, b);
  c.reductionEnd = std::max(a, b);
  c.criticalHeightDrop = ClampToRange(0.0, 999.99, RoundToDecimals(st.Number(kHcr), 2));
  // The histories take the start times just stored; rainStartTime is not read from any control
  // here, so the rain history gets whatever m_calc already held.
  m_ru.start = c.ruStartTime;
  m_quake.timeOffset = c.quakeStartTime;
  m_rain.start = c.rainStartTime;
}

void CLandslideConditionsModel::StoreForOk(double& gammaW, double& waterLevel) {
  // The conditions are stored first; the unit weight and water level go back to the caller instead
  // of into m_calc.
  StoreControls();
  gammaW = Read(m_states, kGamma, 0.0, 9999.999, 3);
  // The water level is truncated, not rounded and not clamped, so 12.8 gives 12 and -3.7 gives -3;
  // a non-finite value becomes 0.
  waterLevel = std::trunc(m_states.Number(kWaterLevel));
  if (!std::isfinite(waterLevel)) waterLevel = 0.0;
}

void CLandslideConditionsModel::OnHorizontalCoefficientLeft() {
  if (m_states.RefusedNumber()) return;  // nothing is derived from text that is no number
  CControlStates& st = m_states;
  // kx = kh cos theta and ky = kh sin theta, from the clamped values, so kh 0.2 at 90 degrees
  // gives kx 0.000 and ky 0.200.
  const double kh = Read(st, kKh, 0.0, 9.999, 3);
  const double theta = DegToRad(Read(st, kTheta, -180.0, 180.0, 1));
  st.SetNumber(kKx, kh * std::cos(theta), 3);
  st.SetNumber(kKy, kh * std::sin(theta), 3);
}

void CLandslideConditionsModel::OnDirectionCoefficientsLeft() {
  if (m_states.RefusedNumber()) return;  // nothing is derived from text that is no number
  CControlStates& st = m_states;
  const double kx = Read(st, kKx, -9.999, 9.999, 3);
  const double ky = Read(st, kKy, -9.999, 9.999, 3);
  // kh is the length of (kx, ky) and is written unclamped: 0.3 and 0.4 give 0.500, while 9.999 and
  // 9.999 give 14.141, which StoreControls later clamps to 9.999.
  st.SetNumber(kKh, std::sqrt(kx * kx + ky * ky), 3);
  const Line2D line(0.0, 0.0, kx, ky);
  st.SetNumber(kTheta, RadToDeg(line.GetAngle()), 1);
}

void CLandslideConditionsModel::OnPeakCoefficientLeft() {
  if (m_states.RefusedNumber()) return;  // nothing is derived from text that is no number
  // StoreControls runs first so m_calc holds the peak coefficients just typed; the multipliers in
  // m_calc after UpdateCoefficientScale are then shown.
  StoreControls();
  m_quake.UpdateCoefficientScale(m_calc);
  m_states.SetNumber(kEW, m_calc.ewMultiplier, 3);
  m_states.SetNumber(kNS, m_calc.nsMultiplier, 3);
  m_states.SetNumber(kUD, m_calc.udMultiplier, 3);
}

void CLandslideConditionsModel::OnScaleFactorLeft() {
  if (m_states.RefusedNumber()) return;  // nothing is derived from text that is no number
  // This is the reverse of the peak handler: the typed multipliers go in, and the peak
  // coefficients in m_calc after UpdateCoefficients are shown.
  StoreControls();
  m_quake.UpdateCoefficients(m_calc);
  m_states.SetNumber(kKxMax, m_calc.kxMax, 3);
  m_states.SetNumber(kKyMax, m_calc.kyMax, 3);
  m_states.SetNumber(kKvMax, m_calc.kvMax, 3);
}

void CLandslideConditionsModel::TakeDirectionFromSection(const Line2D& section) {
  // A section that is not valid leaves the direction unchanged.
  if (!section.IsValid(kNoValue)) return;
  // The section's angle goes in with its sign flipped, and kx and ky then follow from kh and the
  // new theta, unless some number field refuses its text.
  m_states.SetNumber(kTheta, -RadToDeg(section.GetAngle()), 1);
  OnHorizontalCoefficientLeft();
}

void CLandslideConditionsModel::AfterWaveformEdited() {
  // Unlike OnPeakCoefficientLeft there is no refusal check, so the store runs even while a number
  // field holds text its rule refuses.
  StoreControls();
  m_quake.UpdateCoefficientScale(m_calc);
  m_states.SetNumber(kEW, m_calc.ewMultiplier, 3);
  m_states.SetNumber(kNS, m_calc.nsMultiplier, 3);
  m_states.SetNumber(kUD, m_calc.udMultiplier, 3);
}

}  // namespace landslide_cond
