// "楕円すべり面作成用の断面設定": the modeless ellipsoid section editor that
// the 3D view owns through CEllipseSectionEditor (IEllipseSectionEditor). OK asks and hands the work
// systems to the view, which applies them; Cancel closes without a change.
#pragma once

#include <array>
#include <memory>

#include <wx/dialog.h>
#include <wx/weakref.h>

#include "controls/wx/exp_edit.h"
#include "dialogs/slip/ellipse_section_rules.h"
#include "model/field.h"
#include "view/view_editors.h"

class COrbeckDoc;
class COrbeckViewCore;
class CFigurePanel;
class CResizeHost;
class CSpreadSheet;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CDialogEllipseSection : public CExpEditDialog {
 public:
  // `editor` holds the work systems (copied in by the caller) and the mass
  // arrays that the 3D view draws; it outlives the window's use of them.
  CDialogEllipseSection(wxWindow* owner, COrbeckDoc& doc, COrbeckViewCore& view, IEllipseSectionEditor& editor);
  ~CDialogEllipseSection() override;

  // The editor is going away: no further use of its data.
  void Detach();

  ellipse::CEllipseSectionModel& Model() { return *m_model; }
  CSpreadSheet* Table(int view) { return m_tables[view]; }
  CFigurePanel* View(int view) { return m_views[view]; }
  // How much the plan view has grown since start-up: the smaller of its
  // width and height ratios.
  double PlanGrowth() const;
  wxTextCtrl* ResultText() { return m_result; }
  void SetMouseInput(int view, bool on);
  // A left click in a view at its client pixel.
  void ClickView(int view, int x, int y, bool shift);
  void TableChanged(int view);
  void OnOK();
  void OnCancel();
  void Initialize();
  void SwitchSection(int section);
  void SetResizeMode(int mode);

 private:
  void Build();
  void Refresh3();
  void AfterTableUpdate();
  void BuildResizeRules();

  COrbeckDoc& m_doc;
  COrbeckViewCore& m_view;
  IEllipseSectionEditor& m_editor;
  CField m_groundCopy;
  std::unique_ptr<ellipse::CEllipseSectionModel> m_model;
  std::array<CSpreadSheet*, 3> m_tables{};
  std::array<CFigurePanel*, 3> m_views{};
  std::array<wxCheckBox*, 3> m_mouseBoxes{};
  std::array<wxStaticText*, 3> m_labels{};
  wxRadioButton* m_main = nullptr;
  wxRadioButton* m_sub = nullptr;
  wxCheckBox* m_sameScale = nullptr;
  wxTextCtrl* m_result = nullptr;
  std::unique_ptr<CResizeHost> m_resize;
  int m_nResizeMode = 0;
  // Dialog units of height the views gave up to fit a short screen.
  static constexpr int kMaxCut = 120;
  int m_nCut = 0;
  wxSize m_initialSize;
  std::vector<std::pair<wxWindow*, wxRect>> m_initialRects;
};

// The view's slot: owns the window and destroys it (deferred) when the
// view drops the editor, so that OK and Cancel may close from inside the
// window's own handlers.
class CEllipseSectionEditor : public IEllipseSectionEditor {
 public:
  CEllipseSectionEditor(wxWindow* owner, COrbeckDoc& doc, COrbeckViewCore& view,
                        const std::array<CEllipseSystem, 2>& systems);
  ~CEllipseSectionEditor() override;
  void ShowEditor(bool show) override;
  bool IsEditorVisible() const override;
  CDialogEllipseSection* Dialog() { return m_dialog.get(); }

 private:
  // The owner may destroy the window first (when the main frame closes).
  wxWeakRef<CDialogEllipseSection> m_dialog;
};
