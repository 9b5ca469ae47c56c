// The smaller condition dialogs without their windows: the analysis-method
// choice (CDialogCourse), the other settings (CDialogCalcOtherSetting),
// the time step (CDialogTimeInterval) and the one-line input box
// (CInputBoxDlg).
#pragma once

#include <optional>
#include <string>

#include "conditions/calc_condition.h"
#include "conditions/time_step.h"
#include "dialogs/conditions/control_states.h"
#include "platform/message_box.h"

// --- Analysis method -----------------------------------------------------------------

namespace course {
enum : int { kLandslide = 1545, kLandslideTsunami = 1546, kTsunami = 1547, kPicture1 = 1686, kPicture2 = 1687 };
// The radio checked at the start: a mode 0 handed in shows as 1.
int InitialChoice(int mode);
// OK: the index of the last checked radio; the mode stays when none is.
int ModeOnOk(const CControlStates& st, int mode);
}  // namespace course

// --- Other settings --------------------------------------------------------------------

namespace other_set {
enum : int {
  kEnergyLoss = 1197,
  kAlphaLabel = 1425,
  kAlpha = 1207,
  kBySpeed = 1239,
  kSpeedLabel = 1199,
  kSpeed = 1206,
  kSpeedUnit = 1200,
  kByThickness = 1240,
  kThicknessLabel = 1201,
  kThickness = 1205,
  kThicknessUnit = 1202,
  kFlowThreshold = 1319,
  kRidgeCrossing = 1728,
  kEarthPressure = 1315,
  kCi = 1249,
  kCm = 1251,
  kCorrectionSpeed = 1208,
  kCorrectionGrowth = 1213,
  kDebrisFlow = 1729,
};

struct COtherSettingsModel {
  CDataCalcCondition m_calc;
  double m_dCi = 0.1;
  double m_dCm = 0.1;
  CControlStates m_states;

  void Load();
  void ApplyEnabling();
  // OK: every value by its rule into m_calc, m_dCi and m_dCm.
  void Store();
};
}  // namespace other_set

// --- Time step ---------------------------------------------------------------------------

namespace time_step {
enum : int {
  kConstant = 1334,
  kConstantLabel = 1335,
  kConstantStep = 1233,
  kConstantUnit = 1336,
  kGeneralGroup = 1367,
  kDT1Label = 1368,
  kDT1 = 1229,
  kDT1Unit = 1369,
  kUpperLabel = 1370,
  kUpper = 1231,
  kUpperUnit = 1371,
  kUpperNote = 1372,
  kNLabel = 1373,
  kN = 1234,
  kNRule = 1458,
  kOccurrenceGroup = 1375,
  kMLabel = 1376,
  kM = 1236,
  kMRule = 1459,
  kExplain = 1237,
};

struct CTimeStepModel {
  CDataTimeStep m_step;
  // Handed in by the opener.
  std::int32_t m_nWaterPressure = 0;
  std::int32_t m_nRuFromTable = 0;
  double m_dRuPitch = 1.0;
  CControlStates m_states;

  void Load();
  void ApplyEnabling();
  // m_step with the values of the edits and the switch, rounded as they
  // are stored.
  CDataTimeStep TypedValues() const;
  // Leaving DT1, the upper limit, the constant step or N: the values go
  // into m_step without a check.
  void StoreUnchecked();
  // OK: the message when refused (nothing stored), else nothing and m_step
  // holds the values.
  std::optional<platform::MessageBoxRequest> Store();
};
}  // namespace time_step

// --- Input box ----------------------------------------------------------------------------

namespace input_box {
inline constexpr int kMaxBytes = 100;
// The result of OK: single-byte white space cut at both ends (a full-width
// blank stays).
std::string Result(const std::string& typed);
}  // namespace input_box
