// The terrain display dialog ("地形表示における設定"): what the 3D view
// draws and how. The state of its controls and the rules behind them are
// CFieldDrawDialogModel's (document/field_draw_dialog_data.h); this class
// lays the controls out (in dialog units) and moves that state in and out.
#pragma once

#include <wx/dialog.h>

#include <array>

#include "controls/wx/exp_edit.h"
#include "document/field_draw_dialog_data.h"

class wxCheckBox;
class CSpreadSheet;
class wxGridEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class CColorButton;

class CDialogFieldDrawSet : public CExpEditDialog {
 public:
  // `data` is read now and written by TransferDataFromWindow on OK.
  CDialogFieldDrawSet(wxWindow* parent, CFieldDrawDialogData& data);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // The controls' state as the window shows it.
  CFieldDrawDialogModel ReadModel() const;
  void ShowModel(const CFieldDrawDialogModel& model);

 private:
  void Build();
  void OnStyleOrAuto(wxCommandEvent& event);
  void OnColorDefault(wxCommandEvent& event);
  void OnGridDoubleClick(wxGridEvent& event);
  void OnCharHook(wxKeyEvent& event);

  CFieldDrawDialogData& m_data;
  CFieldDrawDialogModel m_model;

  wxCheckBox *m_controlPoints = nullptr, *m_gridLines = nullptr, *m_contours = nullptr,
             *m_plane = nullptr, *m_axes = nullptr, *m_draw2D = nullptr, *m_noGloss = nullptr,
             *m_initialMass = nullptr, *m_motionRange = nullptr, *m_hideStatic = nullptr,
             *m_autoSphere = nullptr;
  wxTextCtrl *m_gridStep = nullptr, *m_exaggeration = nullptr, *m_magnification = nullptr,
             *m_wave = nullptr, *m_radius = nullptr, *m_elevation = nullptr, *m_speed = nullptr,
             *m_threshold = nullptr;
  std::array<wxRadioButton*, 3> m_style{};
  wxStaticText *m_magLabel = nullptr, *m_magUnit = nullptr, *m_radiusLabel = nullptr,
               *m_elevationLabel = nullptr;
  CColorButton *m_initialColor = nullptr, *m_rangeColor = nullptr, *m_staticColor = nullptr,
               *m_extensionColor = nullptr;
  CSpreadSheet* m_classes = nullptr;
};

// Runs the dialog modally on the data; true on OK (the data then holds the
// edited values).
bool RunFieldDrawDialog(wxWindow* parent, CFieldDrawDialogData& data);
