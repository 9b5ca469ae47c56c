/*
 * Converts tsunami calculation settings between CDataTsunamiSetting and the dialog's control
 * states, a boundary sheet and a fault sheet. Load fills the fields. Store reads every field back
 * into the settings and then returns the first warning as a message-box request, noting the
 * refused field in m_nRefusedField; an empty result means the input was accepted. The boundary
 * sheet marks each of four sides by which of two columns holds text, and the fault sheet has one
 * column per fault and one row per fault value. LastStepFor derives the last output step from the
 * time, step and interval Store has just read.
 */
#include "dialogs/conditions/tsunami_conditions.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/sheet_cells.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "tsunami/solver_input_writer.h"

namespace tsunami_cond {

CExpEditRules ManningEditRules() {
  CExpEditRules rules;
  // Accepts Manning values from kMinManning to 999.999; Store uses these rules only for their
  // out-of-range warning text.
  rules.SetRealRange(7, 3, kMinManning, 999.999, kNoValue);
  return rules;
}

// Flag 0 maps to the first-column text and any other flag to the second; the boundary sheet relies
// on this pairing.
const char* SideText(int flag) { return flag == 0 ? "反射" : "開放"; }

const std::array<FaultRow, kFaultRows>& FaultRows() {
  // Built once, on the first call, taking the row names from FaultValueNames. Each entry gives the
  // unit label and the decimals FillFaultSheet uses for that row.
  static const std::array<FaultRow, kFaultRows> rows = [] {
    const auto& names = FaultValueNames();
    return std::array<FaultRow, kFaultRows>{{
        {names[0], "(m)", 3},
        {names[1], "(m)", 3},
        {names[2], "(sec)", 1},
        {names[3], "(m)", 1},
        {names[4], "(m)", 1},
        {names[5], "(°)", 1},
        {names[6], "(°)", 1},
        {names[7], "(°)", 1},
        {names[8], "(m)", 1},
        {names[9], "(m)", 1},
    }};
  }();
  return rows;
}

std::string FolderLabelText(const std::string& folder) {
  return folder.empty() ? LoadMessageText(1040, 0) : folder;
}

std::string ChosenFolderText(const std::string& path) {
  // Drops one trailing slash but keeps the root: "/tmp/out/" becomes "/tmp/out" and "/" stays "/".
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

std::int32_t LastStepFor(double calcTime, double timeStep, std::int32_t interval) {
  // Missing values, a step that is not positive (NaN included, through the negated comparison) or
  // an interval below 1 give 0, which Store refuses as no output step.
  if (calcTime == kNoValue || timeStep == kNoValue || !(timeStep > 0.0) || interval <= 0)
    return 0;
  double ratio = calcTime / timeStep;
  // Infinite, NaN or larger than 2e9 steps give 0 instead of reaching the integer casts below.
  if (!std::isfinite(ratio) || std::fabs(ratio) > 2.0e9) return 0;
  // Both times are decimals typed with a few places; their binary
  // quotient may miss a whole number by a few units of the last place.
  const double whole = std::round(ratio);
  // Snaps a quotient lying within a relative 1e-9 of a whole number. 0.3 / 0.1 computes to
  // 2.9999999999999996, which would floor to 2 steps; snapped, it becomes 3.
  if (std::fabs(ratio - whole) <= 1e-9 * std::max(1.0, std::fabs(whole))) ratio = whole;
  // Rounds down to a multiple of the interval: 100 s at 0.5 s is 200 steps, and an interval of 30
  // gives floor(6.67) × 30 = 180.
  const std::int64_t last = static_cast<std::int64_t>(std::floor(ratio / interval)) * interval;
  if (last < INT_MIN || last > INT_MAX) return 0;
  return static_cast<std::int32_t>(last);
}

namespace {

// Sides 0 to 3 are bottom, top, left and right, shown in sheet rows 1 to 4; any other side falls
// to right.
int SideFlag(const CDataTsunamiSetting& s, int side) {
  switch (side) {
    case 0: return s.openBottom;
    case 1: return s.openTop;
    case 2: return s.openLeft;
    default: return s.openRight;
  }
}

std::int32_t& SideFlag(CDataTsunamiSetting& s, int side) {
  switch (side) {
    case 0: return s.openBottom;
    case 1: return s.openTop;
    case 2: return s.openLeft;
    default: return s.openRight;
  }
}

void SetRowChoice(ISheet& sheet, int col, int row) {
  // Clears the whole row first, so only the clicked column holds text: column 1 gets the flag-0
  // text and column 2 the other.
  SheetSetText(sheet, sheet::kAll, row, "");
  SheetSetText(sheet, col, row, SideText(col - 1));
}

}  // namespace

void FillBoundarySheet(ISheet& sheet, const CDataTsunamiSetting& settings) {
  SheetSetText(sheet, 0, 0, LoadMessageText(1239, 0));
  for (int side = 0; side < 4; ++side) {
    const int flag = SideFlag(settings, side) == 0 ? 0 : 1;
    SheetSetText(sheet, sheet::kAll, side + 1, "");
    SheetSetText(sheet, flag + 1, side + 1, SideText(flag));
  }
}

void BoundarySheetClick(ISheet& sheet, int col, int row) {
  // Clicks outside the two choice columns are ignored. A click on the header row sets all four
  // sides to that column, and rows past 4 do nothing.
  if (col < 1 || col > 2) return;
  if (row >= 1 && row <= 4) {
    SetRowChoice(sheet, col, row);
  } else if (row == 0) {
    for (int r = 1; r <= 4; ++r) SetRowChoice(sheet, col, r);
  }
}

void FillFaultSheet(ISheet& sheet, const CTsunamiFaultArray& faults) {
  sheet.SetMaxCols(faults.GetSize());
  // Every fault value is a number; an empty cell has no value.
  sheet.SetNumberColumn(sheet::kAll, {});
  SheetSetText(sheet, 0, 0, LoadMessageText(1240, 0));
  for (int k = 0; k < faults.GetSize(); ++k) {
    const CTsunamiFault& f = *faults.GetFault(k);
    for (int r = 0; r < kFaultRows; ++r)
      SheetSetDouble(sheet, k + 1, r + 1, FaultValue(f, r), FaultRows()[r].decimals);
  }
}

void ReadFaultSheet(const ISheet& sheet, CTsunamiFaultArray& faults) {
  faults.RemoveAll();
  // Every column becomes a fault, even an all-empty one whose values read kNoValue.
  for (int c = 1; c <= sheet.GetMaxCols(); ++c) {
    CTsunamiFault f;
    for (int r = 0; r < kFaultRows; ++r) FaultValue(f, r) = SheetGetDouble(sheet, c, r + 1, kNoValue);
    faults.Add(f);
  }
}

bool CanAddFault(int columns) { return columns < kMaxFaults; }
bool CanDeleteFault(int columns) { return columns > 0; }

bool DeleteFaultColumn(ISheet& sheet, int activeColumn) {
  const int n = sheet.GetMaxCols();
  if (activeColumn < 1 || activeColumn > n) return false;
  // Shifts every later column one place left over the deleted one, then drops the last column.
  // Only the value rows are copied, not row 0.
  for (int c = activeColumn; c < n; ++c)
    for (int r = 1; r <= kFaultRows; ++r) sheet.SetText(c, r, sheet.GetText(c + 1, r));
  sheet.SetMaxCols(n - 1);
  return true;
}

void CTsunamiConditionsModel::Load(const CDataTsunamiSetting& s) {
  CControlStates& st = m_states;
  // INT_MIN and kNoValue mark empty settings and are shown as empty fields.
  st.SetText(kCpuCores, s.cpuCores == INT_MIN ? "" : std::to_string(s.cpuCores));
  st.SetText(kCalcTime, s.calcTime == kNoValue ? "" : FormatDecimals(s.calcTime, 1));
  st.SetText(kTimeStep, s.timeStep == kNoValue ? "" : FormatDecimals(s.timeStep, 3));
  st.SetText(kOutputInterval,
             s.outputInterval == INT_MIN ? "" : std::to_string(s.outputInterval));
  st.SetText(kManning, s.manning == kNoValue ? "" : FormatDecimals(s.manning, 3));
  st.SetCheck(kManningPerMesh, s.manningMap != 0);
  st.SetRadio({kWideArea, kNarrowArea}, s.boundaryMode == 1 ? 1 : 0);
  SetFolder(s.chosenResultFolder);
  // The horizontal-effect radios exist only with faults. Without them, the Manning field and mesh
  // button are enabled to match the per-mesh tick.
  if (m_bWithFaults) {
    st.SetRadio({kNoHorizontal, kWithHorizontal}, s.horizontalEffect == 1 ? 1 : 0);
  } else {
    ApplyManningEnabling();
  }
}

void CTsunamiConditionsModel::SetFolder(const std::string& folder) {
  m_folder = folder;
  m_states.SetText(kFolderLabel, FolderLabelText(folder));
}

void CTsunamiConditionsModel::ApplyManningEnabling() {
  const bool perMesh = m_states.Checked(kManningPerMesh);
  m_states.Enable(kManning, !perMesh);
  m_states.Enable(kManningMeshButton, perMesh);
}

std::optional<platform::MessageBoxRequest> CTsunamiConditionsModel::Store(CDataTsunamiSetting& s,
                                                                           const ISheet& boundary) {
  m_nRefusedField = 0;
  const CControlStates& st = m_states;
  // Every field is written into s before any check, so a refused Store still leaves the values it
  // read there.
  s.cpuCores = ReadIntOr(st.Text(kCpuCores), INT_MIN);
  s.calcTime = ReadRealOr(st.Text(kCalcTime), kNoValue);
  s.timeStep = ReadRealOr(st.Text(kTimeStep), kNoValue);
  s.outputInterval = ReadIntOr(st.Text(kOutputInterval), INT_MIN);
  s.manning = ReadRealOr(st.Text(kManning), kNoValue);
  s.manningMap = st.Checked(kManningPerMesh) ? 1 : 0;
  s.firstStep = 0;
  s.lastStep = LastStepFor(s.calcTime, s.timeStep, s.outputInterval);
  s.boundaryMode = st.Checked(kNarrowArea) ? 1 : 0;
  for (int side = 0; side < 4; ++side)
    SideFlag(s, side) = boundary.GetText(1, side + 1).empty() ? 1 : 0;
  s.chosenResultFolder = m_folder;
  if (m_bWithFaults) s.horizontalEffect = st.Checked(kWithHorizontal) ? 1 : 0;

  platform::MessageBoxRequest box;
  box.icon = platform::MsgIcon::Warning;
  box.buttons = platform::MsgButtons::Ok;
  box.caption = kInputCheckCaption;
  const auto refuse = [&](int field, std::string text) {
    m_nRefusedField = field;
    box.text = std::move(text);
    return box;
  };
  // The values a run cannot do without.
  const struct {
    int field;
    bool empty;
    const char* name;
  } needed[] = {{kCpuCores, s.cpuCores == INT_MIN, "計算時の CPU コアの数"},
                {kCalcTime, s.calcTime == kNoValue, "計算時間"},
                {kTimeStep, s.timeStep == kNoValue, "1ステップあたりの時間"},
                {kOutputInterval, s.outputInterval == INT_MIN, "データ出力間隔"},
                // One roughness for the whole domain unless it is taken per mesh.
                {kManning, s.manningMap == 0 && s.manning == kNoValue,
                 m_bWithFaults ? "マニングの粗度係数" : "マニング粗度係数"}};
  // Missing values are refused in table order, so with several empty fields only the earliest in
  // the list is named.
  for (const auto& n : needed)
    if (n.empty) return refuse(n.field, std::string("「") + n.name + "」を入力してください。");
  // A step the case file's fixed column cannot carry (0 at three decimals)
  // is refused here, not only when a run starts.
  if (!IsWritableTimeStep(s.timeStep)) return refuse(kTimeStep, kTimeStepRangeText);
  // Only a typed value is range-checked, and the negated comparison also refuses NaN; with
  // per-mesh roughness an empty value passes.
  if (s.manning != kNoValue && !(s.manning >= kMinManning))
    return refuse(kManning, ManningEditRules().WarningText(exp_edit::kOutOfRange));
  // Tested before the last step, so a 20 s step against 10 s of calculation gets this message
  // rather than the no-output one.
  if (s.timeStep > s.calcTime)
    return refuse(kTimeStep, "1ステップあたりの時間が計算時間より長いため、計算するステップがありません。");
  // For example, 10 s at 1 s per step with an interval of 30 gives floor(10 / 30) = 0 output
  // steps.
  if (s.lastStep <= 0)
    return refuse(kOutputInterval,
                  "計算時間が「1ステップあたりの時間」×「データ出力間隔」より短いため、"
                  "出力するステップがありません。");
  // Folder refusals point at no field and use the folder-error caption.
  m_nRefusedField = 0;
  box.caption = kFolderErrorCaption;
  // Only the dialog without faults compares with the landslide result folder, and an empty folder
  // never conflicts.
  if (!m_bWithFaults && !s.chosenResultFolder.empty() &&
      s.chosenResultFolder == s.landslideResultFolder) {
    box.text = LoadMessageText(1014, 0);
    return box;
  }
  if (IsReservedFolder(s.chosenResultFolder)) {
    box.text = LoadMessageText(1010, 0) + "\n(" + LoadMessageText(1238, 0) + ")";
    return box;
  }
  return std::nullopt;
}

}  // namespace tsunami_cond
