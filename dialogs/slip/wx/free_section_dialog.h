// "任意断面形状の出力": the free-section dialog. The section line is placed in
// the end-point table or by clicks in the plan view; the profiles along it
// are charted and listed for copying. The caller hands in a copy of the
// stored line and takes it back on "閉じる".
#pragma once

#include <wx/dialog.h>

#include "controls/wx/exp_edit.h"

#include "dialogs/slip/free_section_rules.h"
#include "model/field.h"
#include "model/free_section.h"

class COrbeckDoc;
class CFigurePanel;
class CSpreadSheet;
class wxCheckBox;
class wxStaticText;

class CDialogFreeSection : public CExpEditDialog {
 public:
  CDialogFreeSection(wxWindow* parent, COrbeckDoc& doc, const CFreeSectionSystem& work);

  CFreeSectionSystem m_work;

  // For tests and the display: the parts of the window.
  CSpreadSheet* EndpointTable() { return m_endpoints; }
  CSpreadSheet* CoordinateTable() { return m_coordinates; }
  CFigurePanel* PlanView() { return m_plan; }
  CFigurePanel* ProfileView() { return m_profile; }
  wxCheckBox* MouseInputBox() { return m_mouseBox; }
  // A left click in the plan view at client pixel (x, y).
  void ClickPlan(int x, int y);
  void OnEndpointChange();

 private:
  void Build();
  void InitContents();
  void Update();
  void OnPlanMotion(wxMouseEvent& event);
  void OnPlanLeft(wxMouseEvent& event);
  void OnPlanRight(wxMouseEvent& event);
  void OnCopy(wxCommandEvent& event);
  int ActiveRow() const;

  COrbeckDoc& m_doc;
  CField m_groundCopy;
  freesection::Profiles m_profiles;
  CDataCalcArea m_profileRange;
  bool m_bMouseInput = false;
  Point2D m_cursor;
  CSpreadSheet* m_endpoints = nullptr;
  CSpreadSheet* m_coordinates = nullptr;
  CFigurePanel* m_plan = nullptr;
  CFigurePanel* m_profile = nullptr;
  wxCheckBox* m_mouseBox = nullptr;
  wxCheckBox* m_sameScale = nullptr;
  wxStaticText* m_position = nullptr;
};
