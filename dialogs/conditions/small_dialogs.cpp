/*
 * Moves values between the records and the control states of four small dialogs: the
 * analysis-method choice, the other settings, the time step and the one-line input box. Each Load
 * fills CControlStates from its record and ends in ApplyEnabling, so that enabled controls match
 * the checks just set. Each Store reads the controls back, rounding and, where a range is given,
 * clamping. The time-step Store checks in a fixed order: non-number text first, then empty edits,
 * then values not above 0. It replaces m_step only when every check passes.
 */
#include "dialogs/conditions/small_dialogs.h"

#include <cmath>

#include "core/file_helpers.h"
#include "core/messages.h"
#include "core/numeric.h"

namespace course {

// Mode 0 and any mode outside 0..2 all show radio 1: InitialChoice(0) and InitialChoice(-3) give
// 1, InitialChoice(2) gives 2.
int InitialChoice(int mode) { return (mode == 0 || mode < 0 || mode > 2) ? 1 : mode; }

int ModeOnOk(const CControlStates& st, int mode) {
  // A negative index, as a CControlStates with no radio checked gives, keeps the mode handed in.
  const int index = st.RadioIndex({kLandslide, kLandslideTsunami, kTsunami});
  return index >= 0 ? index : mode;
}

}  // namespace course

namespace other_set {

namespace {
double Read(const CControlStates& st, int id, double low, double high, int decimals) {
  // The value is clamped before it is rounded, so the result never leaves [low, high]: "123456"
  // with high 99999.999 gives 99999.999, and "-1" with low 0 gives 0.
  return RoundToDecimals(ClampToRange(low, high, st.Number(id)), decimals);
}
}  // namespace

void COtherSettingsModel::Load() {
  CControlStates& st = m_states;
  // Declaring these edits as numbers lets RefusedNumber name any of them that holds text that is
  // not a number.
  st.DeclareNumbers({kFlowThreshold, kCorrectionSpeed, kCorrectionGrowth, kAlpha, kSpeed, kThickness, kCi, kCm});
  const CDataCalcCondition& c = m_calc;
  st.SetCheck(kEarthPressure, c.quakeEarthPressureOn != 0);
  st.SetCheck(kRidgeCrossing, c.ridgeCrossingOn != 0);
  st.SetCheck(kDebrisFlow, c.debrisFlowOn != 0);
  // The debris-flow box is hidden but still checked from the record, and Store reads it back, so
  // the switch survives the dialog unchanged.
  st.Show(kDebrisFlow, false);
  st.SetNumber(kFlowThreshold, c.fluxThreshold, 5);
  st.SetNumber(kCorrectionSpeed, c.correctionSpeed, 3);
  // The ratio is shown as a percent with one decimal: 0.123 shows as "12.3".
  st.SetNumber(kCorrectionGrowth, c.correctionVolumeRatio * 100.0, 1);
  st.SetCheck(kEnergyLoss, c.energyLossOn != 0);
  // Bit 1 of the triggers is the speed trigger and bit 2 the thickness trigger; Store packs them
  // the same way.
  st.SetCheck(kBySpeed, (c.energyLossTriggers & 1) != 0);
  st.SetCheck(kByThickness, (c.energyLossTriggers & 2) != 0);
  st.SetNumber(kAlpha, c.energyLossAlpha, 3);
  st.SetNumber(kSpeed, c.energyLossSpeed, 1);
  st.SetNumber(kThickness, c.energyLossThickness, 1);
  st.SetNumber(kCi, m_dCi, 3);
  st.SetNumber(kCm, m_dCm, 3);
  ApplyEnabling();
}

void COtherSettingsModel::ApplyEnabling() {
  CControlStates& st = m_states;
  const bool e = st.Checked(kEnergyLoss);
  // The speed and thickness rows need both energy loss and their own trigger, while the two
  // trigger boxes follow energy loss alone.
  const bool s = e && st.Checked(kBySpeed);
  const bool t = e && st.Checked(kByThickness);
  st.Enable({kAlphaLabel, kAlpha, kBySpeed, kByThickness}, e);
  st.Enable({kSpeedLabel, kSpeedUnit, kSpeed}, s);
  st.Enable({kThicknessLabel, kThicknessUnit, kThickness}, t);
}

void COtherSettingsModel::Store() {
  const CControlStates& st = m_states;
  CDataCalcCondition& c = m_calc;
  c.quakeEarthPressureOn = st.Checked(kEarthPressure) ? 1 : 0;
  c.ridgeCrossingOn = st.Checked(kRidgeCrossing) ? 1 : 0;
  c.debrisFlowOn = st.Checked(kDebrisFlow) ? 1 : 0;
  // The flux threshold has no range and is only rounded to 5 decimals: "-0.123456" becomes
  // -0.12346.
  c.fluxThreshold = RoundToDecimals(st.Number(kFlowThreshold), 5);
  c.correctionSpeed = Read(st, kCorrectionSpeed, 0.0, 999.999, 3);
  // The percent is clamped and rounded before the division: "12.34" becomes 12.3, then 0.123.
  c.correctionVolumeRatio = Read(st, kCorrectionGrowth, 0.0, 999.9, 1) / 100.0;
  c.energyLossOn = st.Checked(kEnergyLoss) ? 1 : 0;
  // The triggers are stored from their checks even while energy loss is off and the boxes are
  // disabled.
  c.energyLossTriggers = (st.Checked(kBySpeed) ? 1 : 0) | (st.Checked(kByThickness) ? 2 : 0);
  c.energyLossAlpha = Read(st, kAlpha, 0.0, 99999.999, 3);
  c.energyLossSpeed = Read(st, kSpeed, 0.0, 9999.9, 1);
  c.energyLossThickness = Read(st, kThickness, 0.0, 9999.9, 1);
  m_dCi = Read(st, kCi, 0.0, 9999.999, 3);
  m_dCm = Read(st, kCm, 0.0, 9999.999, 3);
}

}  // namespace other_set

namespace time_step {

void CTimeStepModel::Load() {
  CControlStates& st = m_states;
  st.DeclareNumbers({kDT1, kUpper, kConstantStep});
  // N and M take only whole numbers: "0.7" and "1e1" are refused, while "+2" and " 2 " are
  // accepted.
  st.DeclareNumbers({kN, kM}, kWholeNumberRule);
  st.SetNumber(kDT1, m_step.firstTimeStep, 4);
  st.SetNumber(kUpper, m_step.maxTimeStep, 4);
  st.SetNumber(kConstantStep, m_step.constantTimeStep, 4);
  st.SetNumber(kN, m_step.stepsPerMesh, 0);
  st.SetNumber(kM, m_step.reductionSteps, 0);
  st.SetCheck(kConstant, m_step.useConstantStep != 0);
  // The unit labels read "(unit)" only with water pressure 1, Ru from the table 1 and a pitch
  // other than 1.0, for example 60.
  const bool units = m_nWaterPressure == 1 && m_nRuFromTable == 1 && m_dRuPitch != 1.0;
  for (int id : {kConstantUnit, kDT1Unit, kUpperUnit}) st.SetText(id, units ? "(unit)" : "(sec)");
  ApplyEnabling();
}

void CTimeStepModel::ApplyEnabling() {
  const bool c = m_states.Checked(kConstant);
  m_states.Enable({kConstantLabel, kConstantUnit, kConstantStep}, c);
  // The constant switch enables its own row and disables every general and occurrence control, and
  // unticking it does the reverse.
  m_states.Enable({kGeneralGroup, kOccurrenceGroup, kDT1Label, kUpperLabel, kNLabel, kMLabel,
                   kUpperNote, kNRule, kMRule, kDT1Unit, kUpperUnit, kDT1, kUpper, kN, kM},
                  !c);
}

CDataTimeStep CTimeStepModel::TypedValues() const {
  const CControlStates& st = m_states;
  // The copy starts from m_step, so fields of the record that the dialog does not show keep their
  // values.
  CDataTimeStep step = m_step;
  step.firstTimeStep = RoundToDecimals(st.Number(kDT1), 4);
  step.maxTimeStep = RoundToDecimals(st.Number(kUpper), 4);
  step.constantTimeStep = RoundToDecimals(st.Number(kConstantStep), 4);
  // N and M are rounded to 0 decimals and then cut to an int: " 2 " stores 2.
  step.stepsPerMesh = TruncateToInt(RoundToDecimals(st.Number(kN), 0));
  step.reductionSteps = TruncateToInt(RoundToDecimals(st.Number(kM), 0));
  step.useConstantStep = st.Checked(kConstant) ? 1 : 0;
  return step;
}

// Nothing is checked here, so values that Store would refuse, such as an N of 0, still reach
// m_step.
void CTimeStepModel::StoreUnchecked() { m_step = TypedValues(); }

std::optional<platform::MessageBoxRequest> CTimeStepModel::Store() {
  const CControlStates& st = m_states;
  if (auto refused = RefusedNumberBox(st)) return refused;
  platform::MessageBoxRequest box;
  box.icon = platform::MsgIcon::Information;
  for (int id : {kDT1, kUpper, kConstantStep, kN, kM})
    if (st.IsEmpty(id)) {
      box.text = LoadMessageText(1215, 0);
      return box;
    }
  // The time steps are judged as they are stored (4 decimals), so that
  // none that rounds to 0 stops the clock; N and M by their whole part.
  const CDataTimeStep typed = TypedValues();
  const bool constant = typed.useConstantStep != 0;
  const double values[5] = {typed.firstTimeStep, typed.maxTimeStep, typed.constantTimeStep,
                            std::trunc(st.Number(kN)), std::trunc(st.Number(kM))};
  for (int k = 0; k < 5; ++k) {
    // The constant step is judged only while the constant switch is on, so a "0" there is accepted
    // when it is off.
    if (k == 2 && !constant) continue;
    // The time steps are judged by their rounded form: a DT1 of "0.00004" stores as 0 and gives
    // message 1216, while "0.00005" stores as 0.0001 and passes.
    if (!(values[k] > 0.0)) {
      box.text = LoadMessageText(1216, 0);
      return box;
    }
  }
  // m_step is replaced only after every check has passed, so a refused OK leaves it exactly as it
  // was.
  m_step = typed;
  return std::nullopt;
}

}  // namespace time_step

namespace input_box {
// Text made only of blanks and tabs becomes empty.
std::string Result(const std::string& typed) { return TrimWhiteSpace(typed); }
}  // namespace input_box
