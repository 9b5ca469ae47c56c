// The output-settings dialogs: CDialogCalcStepTsunami (analysis modes 1
// and 2) and CDialogCalcStepSet (mode 0). The opener fills the working
// record (and the drawing content or the trigger-graph period) and copies
// back after OK.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dialogs/conditions/output_settings.h"
#include "dialogs/conditions/wx/condition_dialog.h"

class CDialogCalcStepTsunami : public CConditionDialog {
 public:
  // `dataPath`: the case's data file (suggests the prefix name).
  CDialogCalcStepTsunami(wxWindow* parent, std::string dataPath);
  CDataOutputSetting m_output;
  int m_nDrawContent = 0;
  // The save-file chooser for the prefix (start folder, suggested name).
  std::function<std::optional<std::string>(const std::string&, const std::string&)> m_choosePrefix;
  int ShowModal() override;

 private:
  output_set::CTsunamiOutputModel m_model;
  std::string m_dataPath;
};

class CDialogCalcStepSet : public CConditionDialog {
 public:
  CDialogCalcStepSet(wxWindow* parent, std::string dataPath);
  CDataOutputSetting m_output;
  double m_dTriggerPeriod = 0.0;
  int m_nHidePeriod = 1;
  std::function<std::optional<std::string>(const std::string&, const std::string&)> m_choosePrefix;
  std::function<std::optional<std::string>(const std::string&, const std::string&)> m_chooseFolder;
  int ShowModal() override;

 private:
  void Sync();
  output_set::CLandslideOutputModel m_model;
  std::string m_dataPath;
};
