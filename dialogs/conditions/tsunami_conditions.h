// The tsunami calculation-conditions dialogs without their windows: the
// plain variant of analysis modes 0 and 1 (CDialogTsunamiParam) and the
// fault variant of mode 2 (CDialogTsunamiFault). Both edit a copy of the
// tsunami settings; the fault variant also a copy of the fault list, one
// sheet column per fault.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "controls/exp_edit_rules.h"
#include "controls/sheet_model.h"
#include "dialogs/conditions/control_states.h"
#include "platform/message_box.h"
#include "tsunami/tsunami_fault.h"
#include "tsunami/tsunami_setting.h"

namespace tsunami_cond {

// Control ids (the template's numbering, also the windows' ids).
enum : int {
  kCpuCores = 1619,
  kCalcTime = 1620,
  kTimeStep = 1621,
  kOutputInterval = 1622,
  kManning = 1626,
  kManningPerMesh = 1684,
  kManningMeshButton = 1685,
  kFolderSelect = 1134,
  kFolderClear = 1136,
  kFolderLabel = 1145,
  kWideArea = 1554,
  kNarrowArea = 1555,
  kBoundarySheet = 1519,
  kNoHorizontal = 1612,
  kWithHorizontal = 1613,
  kFaultSheet = 1518,
  kAddFault = 1550,
  kDeleteFault = 1418,
};

inline constexpr int kMaxFaults = 40;
inline constexpr int kFaultRows = kFaultValueCount;
inline constexpr const char* kFolderErrorCaption = "Folder Error";
inline constexpr const char* kInputCheckCaption = "入力確認";

// The Manning edit: 7 characters, 3 decimals, kMinManning to 999.999, an
// empty field the no-value. The case file keeps no coefficient below
// kMinManning (it reads one back as 0.025), so none is taken.
inline constexpr double kMinManning = 0.001;
CExpEditRules ManningEditRules();

// "反射" (0) and "開放" (1).
const char* SideText(int flag);

// Names, units and decimals of the ten rows of the fault sheet.
struct FaultRow {
  const char* name;
  const char* unit;
  int decimals;
};
const std::array<FaultRow, kFaultRows>& FaultRows();

// The label of a result folder: the folder, or message 1040 when empty.
// The label is only shown: the folder itself is kept beside it, so a
// folder whose name holds "[" stays what it is.
std::string FolderLabelText(const std::string& folder);
// The chooser's answer as the label takes it: one trailing '/' removed
// (except from "/" itself).
std::string ChosenFolderText(const std::string& path);

// The last step: the largest multiple of the output interval that does not
// exceed calculation time / time step. A quotient within a relative 1e-9 of
// a whole number counts as that number, so that 28 s / 0.14 s is 200 steps
// although its binary quotient lies just below. Values that give no such
// ratio (an unset or non-positive time step or interval, an unset
// calculation time, a ratio beyond the int32 range) give 0.
std::int32_t LastStepFor(double calcTime, double timeStep, std::int32_t interval);

// The boundary sheet (5 x 3 with headers): cell (flag + 1, side + 1)
// carries the text of the side's flag.
void FillBoundarySheet(ISheet& sheet, const CDataTsunamiSetting& settings);
// A click on (col, row): header column ignored; a row takes the clicked
// column's choice; the header row applies it to all four sides.
void BoundarySheetClick(ISheet& sheet, int col, int row);

// The fault sheet: one data column per fault, rows 1 to 10.
void FillFaultSheet(ISheet& sheet, const CTsunamiFaultArray& faults);
// Every data column becomes a fault, empty cells -9e32.
void ReadFaultSheet(const ISheet& sheet, CTsunamiFaultArray& faults);
// Enabled states of "追加" and "削除" for a column count.
bool CanAddFault(int columns);
bool CanDeleteFault(int columns);
// "削除": deletes the active column when it is above 0 (the columns right
// of it move left). Returns true when one was deleted.
bool DeleteFaultColumn(ISheet& sheet, int activeColumn);

class CTsunamiConditionsModel {
 public:
  // withFaults: the fault variant (no per-mesh Manning button, Enter never
  // confirms, the horizontal-displacement radios).
  explicit CTsunamiConditionsModel(bool withFaults) : m_bWithFaults(withFaults) {}

  // Fills the controls from the settings.
  void Load(const CDataTsunamiSetting& settings);
  // The plain variant: the Manning edit is enabled exactly while the box
  // is clear, the mesh button while it is checked.
  void ApplyManningEnabling();
  // Reads the controls and the boundary sheet into the settings (they stay
  // there even when refused), then checks them: an empty CPU-core count,
  // calculation time, time step or output interval, a time step or a
  // Manning coefficient the case file cannot carry (the latter with the
  // edit's range message), a run without a step or without an output step,
  // and the folder. The message to show when refused (RefusedField() then names
  // the edit to put the focus on, 0 for the folder), nothing when accepted.
  std::optional<platform::MessageBoxRequest> Store(CDataTsunamiSetting& settings, const ISheet& boundary);
  int RefusedField() const { return m_nRefusedField; }

  // The result folder ("" the default folder) and its label.
  const std::string& Folder() const { return m_folder; }
  void SetFolder(const std::string& folder);

  bool WithFaults() const { return m_bWithFaults; }
  CControlStates m_states;

 private:
  bool m_bWithFaults;
  std::string m_folder;
  int m_nRefusedField = 0;
};

}  // namespace tsunami_cond
