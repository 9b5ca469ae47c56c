// The calculation-area dialog "計算領域およびデータ入力設定": extent and
// pitch of the case's mesh with a preview of the old (grey) and the typed
// (red) area. The rules are CCalcAreaModel's.
#pragma once

#include <array>

#include <wx/dialog.h>

#include "dialogs/terrain/calc_area_model.h"

class wxTextCtrl;
class wxButton;
class CFigurePanel;

class CDialogInitial : public wxDialog {
 public:
  // `area` is shown now and written only by a successful OK.
  CDialogInitial(wxWindow* parent, CDataCalcArea& area);

  CalcAreaEdits ReadEdits() const;
  void WriteEdits(const CalcAreaEdits& edits);
  // What leaving an editable field does: counts, preview.
  void OnKillFocusEdit();
  // OK's checks; true when the dialog ended.
  bool TryOK();

 private:
  // The counts into their fields and the typed area into the preview.
  void ShowCounts(const CalcAreaEdits& edits);

  CDataCalcArea& m_area;
  CDataCalcArea m_start;
  bool m_fromEdits = false;
  // x min, x max, y min, y max, x pitch, y pitch, x count, y count
  std::array<wxTextCtrl*, 8> m_edits{};
  CFigurePanel* m_preview = nullptr;
  wxButton* m_ok = nullptr;
};

// Runs the dialog modally; true on OK (`area` then holds the new area).
bool RunCalcAreaDialog(wxWindow* parent, CDataCalcArea& area);
