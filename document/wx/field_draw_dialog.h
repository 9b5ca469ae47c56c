// The terrain display dialog ("地形表示における設定"): what the 3D view
// draws and how. The state of its controls and the rules behind them are
// CFieldDrawDialogModel's (document/field_draw_dialog_data.h); this class
// lays the controls out (in dialog units) and moves that state in and out.
#pragma once

#include <wx/dialog.h>

#include <array>

#include "document/field_draw_dialog_data.h"

class wxCheckBox;
class wxGrid;
class wxGridEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class CColorButton;

class CDialogFieldDrawSet : public wxDialog {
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

  CFieldDrawDialogData& data_;
  CFieldDrawDialogModel model_;

  wxCheckBox *controlPoints_ = nullptr, *gridLines_ = nullptr, *contours_ = nullptr,
             *plane_ = nullptr, *axes_ = nullptr, *draw2D_ = nullptr, *noGloss_ = nullptr,
             *initialMass_ = nullptr, *motionRange_ = nullptr, *hideStatic_ = nullptr,
             *autoSphere_ = nullptr;
  wxTextCtrl *gridStep_ = nullptr, *exaggeration_ = nullptr, *magnification_ = nullptr,
             *wave_ = nullptr, *radius_ = nullptr, *elevation_ = nullptr, *speed_ = nullptr,
             *threshold_ = nullptr;
  std::array<wxRadioButton*, 3> style_{};
  wxStaticText *magLabel_ = nullptr, *magUnit_ = nullptr, *radiusLabel_ = nullptr,
               *elevationLabel_ = nullptr;
  CColorButton *initialColor_ = nullptr, *rangeColor_ = nullptr, *staticColor_ = nullptr,
               *extensionColor_ = nullptr;
  wxGrid* classes_ = nullptr;
};

// Runs the dialog modally on the data; true on OK (the data then holds the
// edited values).
bool RunFieldDrawDialog(wxWindow* parent, CFieldDrawDialogData& data);
