#include "dialogs/terrain/wx/mesh_set_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "controls/wx/exp_edit.h"
#include "controls/wx/spread_sheet.h"
#include "core/messages.h"
#include "dialogs/terrain/wx/control_point_dialog.h"
#include "dialogs/terrain/wx/terrain_wx_common.h"
#include "document/orbeck_doc.h"
#include "view/view_core.h"

using terrainwx::DU;

namespace {

enum { kCmdCopy = 32829, kCmdPaste = 32830 };

// The core's window part: owned by the core, it destroys the windows
// (deferred, as the deletion may come from one of their own handlers).
class CMeshSetUi : public IMeshSetUi {
 public:
  explicit CMeshSetUi(CDialogMeshSetBase* dlg) : m_dlg(dlg) {}
  ~CMeshSetUi() override {
    m_dlg->Detach();
    m_dlg->m_panel->Destroy();
    m_dlg->Destroy();
  }
  void ShowWindow(bool show) override {
    m_dlg->Show(show);
    if (show) m_dlg->Raise();
  }
  bool IsWindowVisible() const override { return m_dlg->IsShown(); }
  void SelectTab(int index) override {
    if (index < 0 || static_cast<size_t>(index) >= m_dlg->m_tabs->GetPageCount()) return;
    m_dlg->m_tabBusy = true;
    m_dlg->m_tabs->ChangeSelection(index);
    m_dlg->m_tabBusy = false;
  }
  void ShowPageOf(std::int32_t) override {}
  bool IsPageShown(std::int32_t item) const override {
    return m_dlg->IsShown() && ((item == 0 && m_dlg->m_groundPage->IsShownOnScreen()) ||
                                (item == 5 && m_dlg->m_manningPage->IsShownOnScreen()));
  }
  void ShowPanel(bool show) override {
    CDialogPolyAreaAry* panel = m_dlg->m_panel;
    if (!show) {
      panel->Hide();
      return;
    }
    // Beside the editor's right edge (inside the screen), so that it covers
    // neither the sheet nor the 3D view's middle; painted at once.
    const wxRect r = m_dlg->GetScreenRect();
    const wxSize size = panel->GetSize();
    const int screenW = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
    const int x = r.GetRight() + 4 + size.x <= screenW ? r.GetRight() + 4 : std::max(0, screenW - size.x);
    panel->Move(x, r.y);
    panel->Show();
    panel->Raise();
    panel->Refresh();
    panel->Update();
  }
  bool IsPanelVisible() const override { return m_dlg->m_panel->IsShown(); }
  void ShowPolygonToggle(bool label, bool off, bool on) override {
    m_dlg->m_polyLabel->Show(label);
    m_dlg->m_polyOff->Show(off);
    m_dlg->m_polyOn->Show(on);
    m_dlg->Layout();
  }
  void EnableEditModeRadios(bool) override {}
  void RefreshControls() override { m_dlg->RefreshControls(); }
  void InvalidateFrame() override {
    if (m_dlg->GetParent()) m_dlg->GetParent()->Refresh();
  }

 private:
  CDialogMeshSetBase* m_dlg;
};

}  // namespace

CDialogMeshSetBase::CDialogMeshSetBase(wxWindow* parent, CMeshSetEditorCore& core)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("メッシュ編集"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER | wxCLOSE_BOX),
      m_core(&core) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* headerBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString::FromUTF8("ヘッダ標記"));
  m_headerIndex = new wxRadioButton(headerBox->GetStaticBox(), 1701, wxString::FromUTF8("インデックス"),
                                    wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_headerCoord = new wxRadioButton(headerBox->GetStaticBox(), 1702, wxString::FromUTF8("座標"));
  headerBox->Add(m_headerIndex, 0, wxALL, 3);
  headerBox->Add(m_headerCoord, 0, wxALL, 3);
  m_headerIndex->SetValue(true);
  for (wxRadioButton* r : {m_headerIndex, m_headerCoord})
    r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
      if (m_core) m_core->OnHeaderMode();
    });
  top->Add(headerBox, 0, wxALL, 4);
  top->AddStretchSpacer();
  m_polyLabel = new wxStaticText(this, 1503, wxString::FromUTF8("多角形領域"));
  m_polyOff = new wxButton(this, 1501, "OFF", wxDefaultPosition, DU(this, 0, 0, 29, 14).GetSize());
  m_polyOn = new wxButton(this, 1502, "ON", wxDefaultPosition, DU(this, 0, 0, 29, 14).GetSize());
  m_polyOn->SetForegroundColour(*wxRED);
  m_polyOff->SetToolTip(wxString::FromUTF8(LoadMessageText(1221, 0).c_str()));
  m_polyOn->SetToolTip(wxString::FromUTF8(LoadMessageText(1221, 1).c_str()));
  m_polyOff->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_core) m_core->OnPolygonEditOn();
  });
  m_polyOn->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_core) m_core->OnPolygonEditOff();
  });
  top->Add(m_polyLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  top->Add(m_polyOff, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  top->Add(m_polyOn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

  m_tabs = new wxNotebook(this, 1689);
  BuildGroundPage();
  BuildManningPage();
  m_tabs->AddPage(m_groundPage, wxString::FromUTF8("地表面標高"));
  if (core.Document().m_Property.fieldDraw.surfaceSelection != 0)
    m_tabs->AddPage(m_manningPage, wxString::FromUTF8("マニング粗度係数"));
  else
    m_manningPage->Hide();
  m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
    e.Skip();
    if (!m_tabBusy && m_core) m_core->OnTabSelChange(e.GetSelection());
  });

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* close = new wxButton(this, wxID_OK, wxString::FromUTF8("閉じる"));
  close->SetDefault();
  buttons->AddStretchSpacer();
  buttons->Add(close, 0, wxALL, 4);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_core) m_core->OnOK(m_core->Document().m_Property.fieldDraw.inputCombination);
  }, wxID_OK);
  // Esc and the close box: closed without the write-back, as Cancel.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (m_core) m_core->OnCancel();
  });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) {
      if (m_core) m_core->OnCancel();
      return;
    }
    e.Skip();
  });

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(top, 0, wxEXPAND);
  sizer->Add(m_tabs, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
  sizer->Add(buttons, 0, wxEXPAND);
  SetSizer(sizer);
  SetSize(DU(this, 0, 0, 525, 319).GetSize());
  const wxSize initial = GetSize();
  SetMinSize(wxSize(initial.x, initial.y - 200));

  m_panel = new CDialogPolyAreaAry(parent, *this);
}

void CDialogMeshSetBase::BuildGroundPage() {
  m_groundPage = new wxPanel(m_tabs);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_groundValue = new wxTextCtrl(m_groundPage, 1284, "0.0", wxDefaultPosition, DU(this, 0, 0, 48, 13).GetSize(),
                                 wxTE_RIGHT);
  m_groundAssign = new wxButton(m_groundPage, 1285, wxString::FromUTF8("選択矩形内代入"));
  row->AddStretchSpacer();
  row->Add(m_groundValue, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  row->Add(m_groundAssign, 0, wxALIGN_CENTER_VERTICAL);
  m_groundFirst = new CSpreadSheet(m_groundPage, 1489);
  m_groundSecond = new CSpreadSheet(m_groundPage, 1490);
  m_groundSecond->Hide();
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(row, 0, wxEXPAND | wxALL, 8);
  col->Add(m_groundFirst, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  col->Add(m_groundSecond, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  m_groundPage->SetSizer(col);
  m_groundAssign->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!m_core) return;
    wxBusyCursor busy;
    wxGridUpdateLocker l1(m_groundFirst), l2(m_groundSecond);
    m_core->GroundPage()->AssignInRectangle(m_groundValue->GetValue().utf8_string());
  });
  BindSheet(m_groundFirst, true);
  BindSheet(m_groundSecond, true);
}

void CDialogMeshSetBase::BuildManningPage() {
  m_manningPage = new wxPanel(m_tabs);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_manningValue = new wxTextCtrl(m_manningPage, 1682, "0.000", wxDefaultPosition,
                                  DU(this, 0, 0, 48, 13).GetSize(), wxTE_RIGHT);
  m_manningAssign = new wxButton(m_manningPage, 1681, wxString::FromUTF8("選択矩形内代入"));
  row->AddStretchSpacer();
  row->Add(m_manningValue, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  row->Add(m_manningAssign, 0, wxALIGN_CENTER_VERTICAL);
  m_manning = new CSpreadSheet(m_manningPage, 1679);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(row, 0, wxEXPAND | wxALL, 8);
  col->Add(m_manning, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  m_manningPage->SetSizer(col);
  m_manningAssign->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!m_core) return;
    wxGridUpdateLocker lock(m_manning);
    m_core->ManningPage()->AssignInRectangle(m_manningValue->GetValue().utf8_string());
  });
  BindSheet(m_manning, false);
}

void CDialogMeshSetBase::OnSheetMenu(CSpreadSheet* sheet, bool ground) {
  if (!m_core) return;
  wxMenu menu;
  menu.Append(kCmdCopy, "Copy (&C)");
  if (!(ground && m_core->GroundPage()->IsShownSheetLocked())) menu.Append(kCmdPaste, "Paste (&V)");
  const int cmd = sheet->GetPopupMenuSelectionFromUser(menu);
  if (!m_core) return;
  if (cmd == kCmdCopy)
    terrainwx::SetClipboardText(ground ? m_core->GroundPage()->CopyText() : m_core->ManningPage()->CopyText());
  if (cmd == kCmdPaste) {
    wxBusyCursor busy;
    wxGridUpdateLocker lock(sheet);
    const std::string text = terrainwx::ClipboardText();
    ground ? m_core->GroundPage()->Paste(text) : m_core->ManningPage()->Paste(text);
  }
}

void CDialogMeshSetBase::BindSheet(CSpreadSheet* sheet, bool ground) {
  sheet->Bind(wxEVT_GRID_CELL_CHANGED, [this, ground](wxGridEvent& e) {
    e.Skip();
    if (!m_core) return;
    if (ground)
      m_core->GroundPage()->OnSheetChange(e.GetCol() + 1, e.GetRow() + 1, true);
    else
      m_core->ManningPage()->OnSheetChange(e.GetCol() + 1, e.GetRow() + 1);
  });
  sheet->Bind(wxEVT_GRID_SELECT_CELL, [this, ground](wxGridEvent& e) {
    e.Skip();
    if (!m_core) return;
    if (ground)
      m_core->GroundPage()->OnSheetLeaveCell(e.GetCol() + 1, e.GetRow() + 1);
    else
      m_core->ManningPage()->OnSheetLeaveCell(e.GetCol() + 1, e.GetRow() + 1);
  });
  sheet->Bind(wxEVT_GRID_EDITOR_SHOWN, [this, ground](wxGridEvent& e) {
    e.Skip();
    if (m_core && ground) m_core->GroundPage()->OnSheetEditMode(e.GetCol() + 1, e.GetRow() + 1, 1);
  });
  sheet->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this, sheet, ground](wxGridEvent& e) {
    sheet->SetGridCursor(e.GetRow(), e.GetCol());
    OnSheetMenu(sheet, ground);
  });
  // The clipboard keys go through the page's rules (stored once); the
  // pages offer no cut and no clearing.
  sheet->Bind(wxEVT_KEY_DOWN, [this, sheet, ground](wxKeyEvent& e) {
    const int key = e.GetKeyCode();
    if (!m_core) return e.Skip();
    if (e.ControlDown() && (key == 'C' || key == WXK_INSERT)) {
      terrainwx::SetClipboardText(ground ? m_core->GroundPage()->CopyText() : m_core->ManningPage()->CopyText());
      return;
    }
    if ((e.ControlDown() && key == 'V') || (e.ShiftDown() && key == WXK_INSERT)) {
      wxBusyCursor busy;
      wxGridUpdateLocker lock(sheet);
      const std::string text = terrainwx::ClipboardText();
      ground ? m_core->GroundPage()->Paste(text) : m_core->ManningPage()->Paste(text);
      return;
    }
    if ((e.ControlDown() && key == 'X') || (key == WXK_DELETE && !sheet->IsCellEditControlEnabled())) return;
    e.Skip();
  });
}

void CDialogMeshSetBase::RefreshControls() {
  if (!m_core) return;
  CMeshGroundPage* g = m_core->GroundPage();
  if (g) {
    m_groundFirst->Show(g->m_nItem == 0);
    m_groundSecond->Show(g->m_nItem != 0);
    const bool shown = g->AssignControlsShown();
    m_groundValue->Show(shown);
    m_groundAssign->Show(shown);
    m_groundValue->Enable(g->IsEditable());
    m_groundAssign->Enable(g->IsEditable());
    m_groundPage->Layout();
  }
  if (m_panel && m_core->Panel()) m_panel->ApplyState(m_core->Panel()->m_state);
  m_headerIndex->SetValue(m_core->m_nHeaderMode == 0);
  m_headerCoord->SetValue(m_core->m_nHeaderMode == 1);
}

// --- Face panel -------------------------------------------------------------------------------------

CDialogPolyAreaAry::CDialogPolyAreaAry(wxWindow* parent, CDialogMeshSetBase& owner)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("多角形領域"), wxDefaultPosition, wxDefaultSize, wxCAPTION),
      m_owner(owner) {
  SetClientSize(DU(this, 0, 0, 145, 178).GetSize());
  const auto at = [this](int x, int y, int w, int h) { return DU(this, x, y, w, h); };
  m_label = new wxStaticText(this, 1694, wxString::FromUTF8("選択されている面"), at(7, 7, 130, 10).GetPosition());
  const wxRect lr = at(7, 20, 60, 150);
  m_list = new CSpreadSheet(this, 1699, 1, 0, lr.GetPosition(), lr.GetSize());
  m_list->SetText(1, 0, "面");
  m_list->SetRowLabelSize(0);
  m_list->EnableEditing(false);
  const auto button = [&](int id, const char* text, int y, int h = 14) {
    const wxRect r = at(74, y, 64, h);
    return new wxButton(this, id, wxString::FromUTF8(text), r.GetPosition(), r.GetSize());
  };
  m_add = button(1670, "追加", 20);
  m_delete = button(1671, "削除", 38);
  m_assign = button(1672, "選択多角形内\n代入", 60, 24);
  const wxRect vr = at(74, 88, 64, 12);
  m_value = new CExpEdit(this, 1696, wxString(), vr.GetPosition(), vr.GetSize(), wxTE_RIGHT);
  m_markSource = button(1698, "発生域指定 [赤]", 60);
  m_markWide = button(1697, "拡大域指定 [青]", 76);
  m_clearMark = button(1695, "指定解除", 92);
  const wxRect zr = at(74, 110, 68, 20);
  m_zero = new wxCheckBox(this, 1700, wxString::FromUTF8("厚さ 0 の領域も更新する"), zr.GetPosition(), zr.GetSize());
  auto* close = button(wxID_OK, "閉じる", 156);
  close->SetDefault();
  const auto core = [this]() -> CPolyFacePanel* { return m_owner.Core() ? m_owner.Core()->Panel() : nullptr; };
  m_add->Bind(wxEVT_BUTTON, [core](wxCommandEvent&) { if (auto* p = core()) p->OnAddFace(); });
  m_delete->Bind(wxEVT_BUTTON, [this, core](wxCommandEvent&) {
    if (auto* p = core()) {
      p->OnDeleteFace();
      ApplyState(p->m_state);
    }
  });
  m_assign->Bind(wxEVT_BUTTON, [this, core](wxCommandEvent&) {
    if (auto* p = core()) {
      wxBusyCursor busy;
      p->OnAssignInFace(m_value->GetValue().IsEmpty() ? kNoValue : m_value->GetDouble());
    }
  });
  m_markSource->Bind(wxEVT_BUTTON, [this, core](wxCommandEvent&) { if (auto* p = core()) p->OnMarkSource(m_zero->GetValue()); });
  m_clearMark->Bind(wxEVT_BUTTON, [this, core](wxCommandEvent&) { if (auto* p = core()) p->OnClearMark(m_zero->GetValue()); });
  m_markWide->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {});
  m_list->Bind(wxEVT_GRID_SELECT_CELL, [core](wxGridEvent& e) {
    e.Skip();
    if (auto* p = core()) p->OnSheetLeaveCell(e.GetRow() + 1);
  });
  Bind(wxEVT_BUTTON, [core](wxCommandEvent&) { if (auto* p = core()) p->OnOK(); }, wxID_OK);
  // Esc ends polygon editing as Close does.
  Bind(wxEVT_CHAR_HOOK, [core](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) {
      if (auto* p = core()) p->OnOK();
      return;
    }
    e.Skip();
  });
  terrainwx::BindEnterMovesFocus(this, close);
}

void CDialogPolyAreaAry::ApplyState(const FacePanelState& s) {
  m_label->SetLabel(wxString::FromUTF8(s.label.c_str()));
  m_value->SetRealRange(s.valueMaxLength, s.valueDecimals, s.valueMin, s.valueMax, kNoValue);
  const wxString text = m_value->GetValue();
  if (!text.IsEmpty()) m_value->SetDouble(m_value->GetDouble());
  for (wxWindow* w : {static_cast<wxWindow*>(m_markSource), static_cast<wxWindow*>(m_markWide),
                      static_cast<wxWindow*>(m_clearMark), static_cast<wxWindow*>(m_zero)})
    w->Show(s.markGroupShown);
  m_assign->Show(s.assignGroupShown);
  m_value->Show(s.assignGroupShown);
  for (wxWindow* w : {static_cast<wxWindow*>(m_add), static_cast<wxWindow*>(m_delete),
                      static_cast<wxWindow*>(m_assign), static_cast<wxWindow*>(m_value)})
    w->Enable(s.enabled);
  m_list->ForceRefresh();
}

void AttachMeshSetWindow(CMeshSetEditorCore& core, wxWindow* parent) {
  auto* dlg = new CDialogMeshSetBase(parent, core);
  core.Attach(std::make_unique<CMeshSetUi>(dlg), *dlg->m_groundFirst, *dlg->m_groundSecond, *dlg->m_manning,
              *dlg->m_panel->m_list);
  dlg->RefreshControls();
}

// --- Registration -------------------------------------------------------------------------------------

namespace {

// The editor object the view holds: the core plus its host.
class CMeshSetEditor : public CMeshSetEditorCore {
 public:
  CMeshSetEditor(COrbeckDoc& doc, COrbeckViewCore& view, wxWindow* parent)
      : CMeshSetEditorCore(doc, m_hostImpl), m_hostImpl(view) {
    AttachMeshSetWindow(*this, parent);
  }

 private:
  CViewEditorHost m_hostImpl;
};

}  // namespace

void RegisterTerrainEditors(COrbeckViewCore& view, wxWindow* parent) {
  view.EditorFactory().meshSet = [parent](COrbeckDoc& doc, COrbeckViewCore& v) -> std::unique_ptr<IMeshSetEditor> {
    return std::make_unique<CMeshSetEditor>(doc, v, parent);
  };
  view.EditorFactory().controlPoint = [parent](COrbeckDoc& doc,
                                               COrbeckViewCore& v) -> std::unique_ptr<IControlPointEditor> {
    return CreateControlPointEditor(doc, v, parent);
  };
}
