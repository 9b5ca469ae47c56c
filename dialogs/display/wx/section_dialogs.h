// The section position dialog (modeless, owned by the 3D view through its
// section slot) with its two profile charts, and the modal section
// coordinates dialog that it opens.
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/weakref.h>

#include "conditions/calc_area.h"
#include "controls/wx/exp_edit.h"
#include "conditions/draw_records.h"
#include "dialogs/display/section_rules.h"
#include "view/view_editors.h"

class wxCheckBox;
class wxSpinButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
class wxButton;
class CFigurePanel;
class CSpreadSheet;

class CDialogSectionSetting : public wxDialog {
 public:
  using SpinClock = std::function<section::SpinAcceleration::Clock::time_point()>;
  // `clock` times how long an up-down button has been held.
  CDialogSectionSetting(wxWindow* parent, COrbeckDoc& doc, COrbeckViewCore& view,
                        SpinClock clock = section::SpinAcceleration::Clock::now);

  // Clamps the document's section numbers to its area, stores them and
  // shows them (also when the view re-opens the dialog).
  void ApplySectionPosition();
  // The edits into the record and the document; the view and the charts
  // are redrawn.
  void UpdateSectionFromEdits();
  void RepaintCharts();

  // For the owner and tests.
  const CDataSectionView& WorkingRecord() const { return m_record; }
  void SetYSectionOnTop(bool onTop);
  std::string MouseReadoutText() const;
  std::string CrossingReadoutText() const;
  std::string GroupCaption(bool constantX) const;
  wxTextCtrl* MeshEdit(bool x) const { return x ? m_editX : m_editY; }
  wxSpinButton* MeshSpin(bool x) const { return x ? m_spinX : m_spinY; }
  CFigurePanel* ChartPanel(bool rowChart) const { return rowChart ? m_rowPanel : m_columnPanel; }
  wxButton* CoordinatesButton() const { return m_coordinates; }
  // Runs the coordinates dialog; `run` replaces ShowModal in tests.
  void ShowCoordinates(const std::function<int(wxDialog&)>& run = {});
  // Hands the mouse position (in the panel's pixels) to the readout.
  void TrackMouse(bool rowChart, int px, int py);

 private:
  void ArrangeControls(int cx, int cy);
  void ComputeChartRects();
  section::ChartRects RectsOf(const CFigurePanel* panel) const;
  void UpdateCrossingReadout();
  void SetCaptions();
  void OnSize(wxSizeEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnEditLostFocus(wxFocusEvent& event);

  COrbeckDoc& m_doc;
  COrbeckViewCore& m_view;
  CDataSectionView m_record;
  CDataCalcArea m_area;
  int m_nX = 1;
  int m_nY = 1;
  SpinClock m_clock;
  section::SpinAcceleration m_spinAcceleration;
  int m_nHeldKey = 0;  // the arrow key held on an up-down button
  bool m_bYOnTop = false;
  bool m_bInitialising = true;
  double m_sx = 1.0;
  double m_sy = 1.0;

  wxCheckBox* m_yOnTop = nullptr;
  wxButton* m_coordinates = nullptr;
  wxStaticText* m_labelY = nullptr;
  wxTextCtrl* m_editY = nullptr;
  wxSpinButton* m_spinY = nullptr;
  wxStaticBox* m_groupY = nullptr;  // 1275: section at constant Y (row chart)
  wxStaticText* m_labelX = nullptr;
  wxTextCtrl* m_editX = nullptr;
  wxSpinButton* m_spinX = nullptr;
  wxStaticBox* m_groupX = nullptr;  // 1274: section at constant X (column chart)
  CFigurePanel* m_rowPanel = nullptr;
  CFigurePanel* m_columnPanel = nullptr;
  wxStaticText* m_crossing = nullptr;  // 1284
  wxStaticText* m_mouse = nullptr;     // 1283
  wxButton* m_close = nullptr;
};

// The editor slot's object: owns the window and destroys it.
class CSectionEditor : public ISectionEditor {
 public:
  explicit CSectionEditor(CDialogSectionSetting* dialog) : m_dialog(dialog) {}
  ~CSectionEditor() override;
  void ShowEditor(bool show) override;
  bool IsEditorVisible() const override;
  void ApplySectionPosition() override;
  void RefreshEditor() override;
  CDialogSectionSetting* GetDialog() const { return m_dialog.get(); }

 private:
  // The window goes with its parent (the left pane) when the frame closes,
  // possibly before the view deletes this slot.
  wxWeakRef<CDialogSectionSetting> m_dialog;
};

class CDialogSectionValue : public CExpEditDialog {
 public:
  CDialogSectionValue(wxWindow* parent, const COrbeckDoc& doc, const CDataSectionView& record,
                      bool yOnTop);

  // The line colours and widths and the exaggeration factor from the
  // controls (what "閉じる" stores before the dialog ends with OK).
  void StoreControls();
  const CDataSectionView& Record() const { return m_record; }
  CSpreadSheet* Table(bool left) const { return left ? m_left : m_right; }
  CSpreadSheet* LineTable() const { return m_lines; }
  wxTextCtrl* FactorEdit() const { return m_factor; }
  std::string LocationText(bool left) const;
  // Copies the table's selection (all of it when nothing is selected).
  void CopyTable(bool left);

 private:
  void FillTables();
  void FillTable(CSpreadSheet& sheet, bool constantX);
  void OnLineCellClick(int col, int row);
  void OnCharHook(wxKeyEvent& event);

  const COrbeckDoc& m_doc;
  CDataSectionView m_record;
  bool m_bYOnTop = false;
  wxStaticText* m_leftLabel = nullptr;
  wxStaticText* m_rightLabel = nullptr;
  CSpreadSheet* m_left = nullptr;
  CSpreadSheet* m_right = nullptr;
  CSpreadSheet* m_lines = nullptr;
  wxTextCtrl* m_factor = nullptr;
};

// The view's creator of the section editor; its windows hang below `parent`
// (the frame's left pane).
void RegisterSectionEditorCreator(CViewEditorFactory& factory, wxWindow* parent);
