// "埋め戻し/はぎ取りの設定": the cut-and-fill dialog over a work copy of the
// case's cut-and-fill grid; the caller stores it back after OK.
#pragma once

#include <memory>

#include <wx/dialog.h>

#include "controls/wx/exp_edit.h"

#include "dialogs/slip/kirimori_rules.h"
#include "model/field.h"

class COrbeckDoc;
class CFigurePanel;
class CResizeHost;
class CSpreadSheet;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;

class CDialogKirimori : public CExpEditDialog {
 public:
  CDialogKirimori(wxWindow* parent, COrbeckDoc& doc, const CKirimoriSystem& work);
  ~CDialogKirimori() override;

  CKirimoriSystem m_work;
  bool m_bApplied = false;
  int m_nClearAreas = 1;

  kirimori::CKirimoriDialogData& Data() { return m_data; }
  CSpreadSheet* Sheet() { return m_sheet; }
  CFigurePanel* PlanView() { return m_plan; }
  void SetMode(int mode);
  void SetDirection(int direction);
  void Recalculate();
  void AssignSelection();
  void ClickPlan(int x, int y, bool shift);
  // OK: the question, then the work copy; false when the user said Cancel.
  bool Accept();

 private:
  void Build();
  void OnPlanMotion(wxMouseEvent& event);

  COrbeckDoc& m_doc;
  kirimori::CKirimoriDialogData m_data;
  CField m_groundCopy;
  Point2DArray m_outside;
  Point2DArray m_inside;
  Point2D m_cursor;
  CSpreadSheet* m_sheet = nullptr;
  CFigurePanel* m_plan = nullptr;
  wxCheckBox* m_mouseBox = nullptr;
  wxCheckBox* m_clearBox = nullptr;
  wxStaticText* m_position = nullptr;
  wxRadioButton* m_modes[3] = {};
  wxRadioButton* m_directions[2] = {};
  std::unique_ptr<CResizeHost> m_resize;
};
