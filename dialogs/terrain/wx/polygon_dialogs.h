// The named-region editor "領域編集" and the water-plane range "水平面描画
// 範囲の設定" as windows: a corner table, a plan view with mouse input and
// OK / Cancel. The rules are CPolyRegionModel's and CPlaneAreaModel's.
#pragma once

#include <memory>

#include <wx/dialog.h>

#include "controls/wx/exp_edit.h"

#include "dialogs/terrain/polygon_editors.h"
#include "model/field.h"

class COrbeckDoc;
class CSpreadSheet;
class CFigurePanel;
class CResizeHost;
class wxCheckBox;
class wxChoice;
class wxButton;
class wxStaticText;

// What both dialogs share: the table, the plan view, the mouse-input box
// and the position label.
class CPlanEditorDialog : public CExpEditDialog {
 public:
  // Sizes and rectangles in dialog units; `enlarge`: the plot's base size
  // follows the plan view's enlargement (the plane editor).
  CPlanEditorDialog(wxWindow* parent, const wxString& title, COrbeckDoc& doc, wxSize sizeDu, wxRect tableDu,
                    wxRect planDu, int checkId, int labelId, bool enlarge);
  ~CPlanEditorDialog() override;

  CSpreadSheet* m_table = nullptr;
  CFigurePanel* m_plan = nullptr;
  wxCheckBox* m_mouseInput = nullptr;
  wxStaticText* m_position = nullptr;
  wxButton* m_ok = nullptr;
  Point2D m_cursor;

  // The world point of a pixel in the plan view, when inside.
  bool WorldOfPixel(const wxPoint& p, Point2D& world) const;
  void SetMouseInput(bool on);

 protected:
  double BaseSize() const;
  virtual void OnPlanClick(const Point2D& world, bool shift) = 0;
  virtual void DrawOverlay(CDrawFigureObject& figure) = 0;
  // A cell typed, and a block pasted, cut or emptied.
  virtual void OnTableEdited() = 0;
  virtual void OnTableBlockEdited() = 0;

  COrbeckDoc& m_doc;
  CField m_groundCopy;
  planview::ContourSegments m_contours;
  std::unique_ptr<CResizeHost> m_resize;
  wxSize m_planOpening;
  bool m_bEnlarge = false;
};

class CDialogPolyArea : public CPlanEditorDialog {
 public:
  CDialogPolyArea(wxWindow* parent, COrbeckDoc& doc);

  CPolyRegionModel m_model;
  wxChoice* m_combo = nullptr;
  wxButton *m_add = nullptr, *m_rename = nullptr, *m_delete = nullptr;

  void FillRegionCombo();
  void OnAddRegion();
  void OnRenameRegion();
  void OnDeleteRegion();
  void OnSelectRegion();

 private:
  void ApplyEnabling();
  void OnPlanClick(const Point2D& world, bool shift) override;
  void DrawOverlay(CDrawFigureObject& figure) override;
  void OnTableEdited() override;
  void OnTableBlockEdited() override;
  void OnTableMenu();
};

class CDialogPlaneArea : public CPlanEditorDialog {
 public:
  CDialogPlaneArea(wxWindow* parent, COrbeckDoc& doc);
  CPlaneAreaModel m_model;

 private:
  void OnPlanClick(const Point2D& world, bool shift) override;
  void DrawOverlay(CDrawFigureObject& figure) override;
  void OnTableEdited() override;
  void OnTableBlockEdited() override;
  void OnTableMenu();
};

// The dialogs as the frame runs them; true after OK.
bool RunPolyAreaDialog(wxWindow* parent, COrbeckDoc& doc);
bool RunPlaneAreaDialog(wxWindow* parent, COrbeckDoc& doc);
