// The landslide calculation-conditions dialog (CDialogFieldcalcCondSetting)
// with its buttons to the waveform, rainfall and ru tables and the trigger
// graph. The opener fills the model's working copies, runs the dialog and
// copies them back after OK.
#pragma once

#include <functional>

#include "dialogs/conditions/landslide_conditions.h"
#include "dialogs/conditions/wx/condition_dialog.h"
#include "view/view_editors.h"

class CDialogFieldcalcCondSetting : public CConditionDialog {
 public:
  // `section`: the document's ellipsoid longitudinal-section line;
  // `showGraph` runs the trigger graph modally above this dialog (its
  // first argument) on copies of the working data (may be empty).
  using GraphRunner = std::function<void(wxWindow*, const TriggerGraphData&)>;
  CDialogFieldcalcCondSetting(wxWindow* parent, const Line2D& section, GraphRunner showGraph);

  landslide_cond::CLandslideConditionsModel m_model;
  // After OK: the values the document takes.
  double m_dGammaW = 9.8;
  double m_dWaterLevel = 0.0;

  int ShowModal() override;

 private:
  void Build();
  void Sync();
  void OnLeft(int id);
  void OpenWaveforms();
  void OpenRainTable();
  void OpenRuTable();

  Line2D m_section;
  GraphRunner m_showGraph;
};
