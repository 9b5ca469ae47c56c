// The two output-settings dialogs without their windows: the tsunami one
// of analysis modes 1 and 2 (CDialogCalcStepTsunami) and the landslide
// one of mode 0 (CDialogCalcStepSet). Both edit a working copy of the
// case's output settings and refuse nothing silently: bad steps are
// corrected, refused entries keep the dialog open with a message (output
// files ticked without an output path among them).
#pragma once

#include <optional>
#include <string>

#include "conditions/output_setting.h"
#include "dialogs/conditions/control_states.h"
#include "platform/message_box.h"

namespace output_set {

enum : int {
  kSecondsOnly = 1183,
  kTimeDisplay = 1184,
  kNote = 1195,
  kWaitTime = 1551,
  kContentTsunami = 1557,
  kContentBoth = 1558,
  kContentLandslide = 1559,
  kContentLabel = 1560,
  kSelectPath = 1132,
  kClearPath = 1134,
  kPathLabel = 1139,
  kJpeg = 1154,
  kAvi = 1168,
  kFrameRate = 1677,
  kApplicationArea = 1401,
  kViewArea = 1399,
  kFirstStep = 1252,
  kLastStep = 1253,
  kExplain = 1508,
  // Landslide dialog only.
  kStepLimit = 1250,
  kIntervalSteps = 1251,
  kIntervalSeconds = 1254,
  kBySteps = 1181,
  kByTime = 1182,
  kMinTime = 1215,
  kSamples = 1276,
  kTimeUnit = 1607,
  kPeriod = 1658,
  kPeriodUnit = 1659,
  kPeriodLabel = 1660,
  kValueText = 1140,
  kGraphText = 1141,
  kUText = 1142,
  kVText = 1143,
  kUVBarText = 1145,
  kSpace = 1185,
  kComma = 1186,
  kDigits0 = 1666,
  kDigits1 = 1667,
  kDigits2 = 1668,
  kMatrix = 1189,
  kControlPoint = 1190,
  kSaveResults = 1629,
  kNoViewUpdate = 1556,
  kSaveFolderLabel = 1144,
  kSaveFolderCaption = 1630,
  kSelectSaveFolder = 1133,
  kClearSaveFolder = 1135,
};

// The second line of the box that refuses output files chosen without an
// output path (the first is message 1210).
inline constexpr const char* kMissingPathHint = "出力先フォルダおよびファイル名の接頭語を指定してください。";

// "(sec)", "(min)", "(hour)" and their factors 1, 60, 3600.
const char* TimeUnitText(int unit);
double TimeUnitFactor(int unit);

// The file name that the prefix chooser suggests: the file-name part of
// the label's path (extension cut unless keepLabelExtension), or of the
// data file's path (extension always cut) when the label is empty.
std::string SuggestedPrefixName(const std::string& label, const std::string& dataPath,
                                bool keepLabelExtension);
// The folder the prefix chooser starts in: the folder of the label's path
// (or the data file's), else the given fallback.
std::string PrefixStartFolder(const std::string& label, const std::string& dataPath,
                              const std::string& fallback);
// The path as the explanation shows it: "..." and the last 25 bytes (code
// page 932 bytes, whole characters) of a longer path.
std::string ShortenedName(const std::string& path);
// The folder of an output prefix path as the reserved-folder check sees
// it ("/" for a prefix directly in the root).
std::string PrefixFolder(const std::string& path);
// The "Folder Error" box of a refused folder.
platform::MessageBoxRequest ReservedFolderBox();

class CTsunamiOutputModel {
 public:
  void Load(const CDataOutputSetting& s, int drawContent);
  // The explanation of the file names for the current controls.
  std::string Explanation() const;
  // OK: the controls into the record and the drawing content; a refused
  // output folder, or pictures ticked without an output path, give the
  // message and change nothing.
  std::optional<platform::MessageBoxRequest> Store(CDataOutputSetting& s, int& drawContent) const;

  CControlStates m_states;
};

class CLandslideOutputModel {
 public:
  // Before Load: the trigger-graph period (s) and whether its controls
  // are hidden.
  double m_dTriggerPeriod = 0.0;
  int m_nHidePeriod = 1;
  // The unit the period edit shows (0 s, 1 min, 2 h).
  int m_nTimeUnit = 0;
  // The time-unit list's selection.
  int m_nUnitSelection = 0;

  void Load(const CDataOutputSetting& s);
  void OnIntervalBasis(int basis);
  void OnSaveResultsClicked();
  void OnIntervalSecondsLeft();
  void OnTimeUnitChanged(int selection);
  std::string Explanation() const;
  // OK: on success the record and the period are replaced; otherwise the
  // message and nothing changes.
  std::optional<platform::MessageBoxRequest> Store(CDataOutputSetting& s, double& period) const;
  // The folder the results are saved in ("" the default) and its label.
  const std::string& SaveFolder() const { return m_saveFolder; }
  void SetSaveFolder(const std::string& folder);

  CControlStates m_states;

 private:
  void ApplySaveEnabling(bool save);

  std::string m_saveFolder;
};

}  // namespace output_set
