// The terrain colour dialog ("地形表現の配色"): the height colour ramp of
// nine stops with their balances, the water plane, the contour lines, the
// outline and background colours, the light source and the wave-surface
// colours. The rules (checks, what OK stores, patterns, harmonising) are
// field_color's (dialogs/display/field_color_rules.h); this window lays the
// controls out in dialog units and moves their state in and out. It
// changes nothing outside its own members: the opener applies them.
#pragma once

#include <array>

#include <wx/dialog.h>

#include "controls/wx/exp_edit.h"
#include "dialogs/display/field_color_rules.h"

class wxCheckBox;
class wxGridEvent;
class wxRadioButton;
class wxTextCtrl;
class CColorButton;
class CSmoothColorBox;
class CSpreadSheet;

class CDialogSetFieldColor : public CExpEditDialog {
 public:
  explicit CDialogSetFieldColor(wxWindow* parent = nullptr);

  // In before the dialog runs, out after OK.
  CDataFieldDraw m_fieldDraw;
  field_color::Ramp m_ramp{};
  // In only: where the light stands when it is placed automatically.
  Point3D m_autoLight;

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // The controls as they stand (what OK stores).
  field_color::ColorControls ReadControls();
  // Fills the controls from the members.
  void LoadControls();

  void OnPatternA() { ApplyPattern(0); }
  void OnPatternB() { ApplyPattern(1); }
  void OnHarmoniseTopBottom();
  void OnHarmoniseTopMiddleBottom();
  void OnHarmoniseWaveColors();
  void OnAutoLight();
  // The checks of the edits when they lose the focus (k = 1..7 for the
  // balances).
  void OnKillFocusBalance(int k);
  void OnKillFocusTransparency();
  void OnKillFocusInterval();
  void OnKillFocusEmphasis();
  void OnKillFocusWidth();
  void UpdateWaveLabels();

  // For the tests: the controls.
  wxTextCtrl* BalanceEdit(int k) const { return m_balance[k - 1]; }
  wxTextCtrl* ElevationEdit() const { return m_elevation; }
  wxTextCtrl* TransparencyEdit() const { return m_transparency; }
  wxTextCtrl* IntervalEdit() const { return m_interval; }
  wxTextCtrl* EmphasisEdit() const { return m_emphasis; }
  wxTextCtrl* WidthEdit() const { return m_width; }
  wxTextCtrl* SlopeEdit() const { return m_slope; }
  CColorButton* StopButton(int k) const { return m_stops[k]; }
  CColorButton* BackgroundButton() const { return m_background; }
  CSmoothColorBox* RampBox() const { return m_box; }
  CSpreadSheet* WaveSheet() const { return m_waveSheet; }
  CSpreadSheet* LightSheet() const { return m_lightSheet; }
  CSpreadSheet* AmountSheet() const { return m_amountSheet; }
  wxCheckBox* AutoLightCheck() const { return m_autoCheck; }

 private:
  void Build();
  void ApplyPattern(int which);
  void SetStopColors(const std::array<ColorRef, 9>& stops);
  std::array<ColorRef, 9> StopColors() const;
  void CheckEdit(wxTextCtrl* edit, const field_color::EditBounds& bounds);
  void OnWaveCellDblClick(wxGridEvent& event);
  void OnCharHook(wxKeyEvent& event);

  // The ramp as it was when the dialog opened: the balances' upper bounds.
  field_color::Ramp m_openingRamp{};

  std::array<CColorButton*, 9> m_stops{};
  std::array<wxTextCtrl*, 7> m_balance{};
  CSmoothColorBox* m_box = nullptr;
  wxTextCtrl *m_elevation = nullptr, *m_transparency = nullptr, *m_interval = nullptr,
             *m_emphasis = nullptr, *m_width = nullptr, *m_slope = nullptr;
  CColorButton *m_plane = nullptr, *m_contour = nullptr, *m_major = nullptr,
               *m_planeContour = nullptr, *m_area = nullptr, *m_background = nullptr;
  wxRadioButton *m_blendMix = nullptr, *m_blendAlpha = nullptr;
  wxCheckBox* m_autoCheck = nullptr;
  CSpreadSheet *m_lightSheet = nullptr, *m_amountSheet = nullptr, *m_waveSheet = nullptr;
};
