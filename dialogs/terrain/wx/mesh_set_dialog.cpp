/*
 * Builds the wxWidgets windows for the mesh-setting editor and connects them to a
 * CMeshSetEditorCore, which holds the editing logic. The main dialog has a header-mode choice, a
 * polygon-area toggle, and notebook pages for ground, unstable area, soil parameters and Manning
 * values, each with spreadsheets. A separate face-panel dialog lists polygon faces. Control events
 * go to the core, and the core drives the windows back through CMeshSetUi and RefreshControls.
 * AttachMeshSetWindow must run once per core, and RegisterTerrainEditors installs factories so the
 * view can create these editors.
 */
#include "dialogs/terrain/wx/mesh_set_dialog.h"

#include <algorithm>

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
#include "dialogs/display/wx/html_guide.h"
#include "dialogs/terrain/wx/control_point_dialog.h"
#include "dialogs/terrain/wx/slide_make_dialog.h"
#include "dialogs/terrain/wx/terrain_wx_common.h"
#include "document/orbeck_doc.h"
#include "platform/user_dirs.h"
#include "view/view_core.h"

using terrainwx::DU;

namespace {

using terrainwx::kCmdCopy;
using terrainwx::kCmdPaste;

// Maps the core's tab item codes to their pages; only 0, 3, 4 and 5 have pages, and any other code
// gives nullptr, which InsertTab, IsPageShown and the constructor rely on.
wxWindow* PageOf(CDialogMeshSetBase* dlg, std::int32_t item) {
  switch (item) {
    case 0: return dlg->m_groundPage;
    case 3: return dlg->m_unstablePage;
    case 4: return dlg->m_soilPage;
    case 5: return dlg->m_manningPage;
  }
  return nullptr;
}

// The core's window part: owned by the core, it destroys the windows
// (deferred, as the deletion may come from one of their own handlers).
class CMeshSetUi : public IMeshSetUi {
 public:
  explicit CMeshSetUi(CDialogMeshSetBase* dlg) : m_dlg(dlg) {}
  // Detach runs first, so the core is cut loose before the face panel and then the dialog are
  // destroyed.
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
  // An out-of-range index does nothing. m_tabBusy stays set while the page changes, so the
  // notebook's page-changed handler does not report the change back to the core as a user choice.
  void SelectTab(int index) override {
    if (index < 0 || static_cast<size_t>(index) >= m_dlg->m_tabs->GetPageCount()) return;
    m_dlg->m_tabBusy = true;
    m_dlg->m_tabs->ChangeSelection(index);
    m_dlg->m_tabBusy = false;
  }
  // A code without a page, or a page already in the notebook, is ignored, so inserting twice adds
  // one tab.
  void InsertTab(int index, std::int32_t item) override {
    wxWindow* page = PageOf(m_dlg, item);
    if (page == nullptr || m_dlg->m_tabs->FindPage(page) != wxNOT_FOUND) return;
    m_dlg->m_tabBusy = true;
    m_dlg->m_tabs->InsertPage(static_cast<size_t>(index), page, wxString::FromUTF8(CPolyFacePanel::ItemLabel(item)));
    m_dlg->m_tabBusy = false;
  }
  void ShowPageOf(std::int32_t) override {}
  // True only while the whole dialog is shown and the page itself is on screen, so a page on a
  // hidden tab reports false.
  bool IsPageShown(std::int32_t item) const override {
    wxWindow* page = PageOf(m_dlg, item);
    return m_dlg->IsShown() && page != nullptr && page->IsShownOnScreen();
  }
  void ShowPanel(bool show) override {
    CDialogPolyAreaAry* panel = m_dlg->m_panel;
    if (!show) {
      panel->Hide();
      return;
    }
    // Beside the editor's right edge when the screen has room, so that it
    // covers neither the editor nor the 3D view's middle; else over the
    // lower right of the shown sheet, clear of the editor's buttons and
    // fields. Painted at once.
    const wxRect r = m_dlg->GetScreenRect();
    const wxSize size = panel->GetSize();
    // Only the screen width is checked. Example: dialog right edge 1700, panel 300 wide, screen
    // 1920: 1704 + 300 = 2004 > 1920, so the fallback placement is used.
    const int screenW = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
    wxPoint at(r.GetRight() + 4, r.y);
    if (at.x + size.x > screenW) {
      wxRect sheet = r;
      // When the page holds several shown sheets, the last one in child order wins. When it has
      // none, the dialog's own rectangle is used.
      if (wxWindow* page = m_dlg->m_tabs->GetCurrentPage())
        for (wxWindow* child : page->GetChildren())
          if (child->IsShown() && dynamic_cast<CSpreadSheet*>(child) != nullptr) sheet = child->GetScreenRect();
      // The right edge is clamped to the screen. The top is kept at or below the sheet's top, so a
      // panel taller than the sheet aligns with the sheet's top rather than rising above it.
      at = wxPoint(std::min(sheet.GetRight(), screenW) - size.x, std::max(sheet.y, sheet.GetBottom() - size.y));
      at.x = std::max(0, at.x);
    }
    panel->Move(at);
    panel->Show();
    panel->Raise();
    panel->Refresh();
    panel->Update();
  }
  bool IsPanelVisible() const override { return m_dlg->m_panel->IsShown(); }
  // Each toggle widget is shown or hidden on its own, and Layout repacks the header row around
  // whichever are visible.
  void ShowPolygonToggle(bool label, bool off, bool on) override {
    m_dlg->m_polyLabel->Show(label);
    m_dlg->m_polyOff->Show(off);
    m_dlg->m_polyOn->Show(on);
    m_dlg->Layout();
  }
  void EnableEditModeRadios(bool) override {}
  void RefreshControls() override { m_dlg->RefreshControls(); }
  // The parent is repainted so the view shows the core's changes.
  void InvalidateFrame() override {
    if (m_dlg->GetParent()) m_dlg->GetParent()->Refresh();
  }

 private:
  CDialogMeshSetBase* m_dlg;
};

}  // namespace

CDialogMeshSetBase::CDialogMeshSetBase(wxWindow* parent, CMeshSetEditorCore& core)
    : CExpEditDialog(parent, wxID_ANY, wxString::FromUTF8("メッシュ編集"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER | wxCLOSE_BOX),
      m_core(&core) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* headerBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString::FromUTF8("ヘッダ標記"));
  // Ids 1701 and 1702 match header modes 0 and 1, and wxRB_GROUP makes them exclusive.
  m_headerIndex = new wxRadioButton(headerBox->GetStaticBox(), 1701, wxString::FromUTF8("インデックス"),
                                    wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_headerCoord = new wxRadioButton(headerBox->GetStaticBox(), 1702, wxString::FromUTF8("座標"));
  headerBox->Add(m_headerIndex, 0, wxALL, 3);
  headerBox->Add(m_headerCoord, 0, wxALL, 3);
  m_headerIndex->SetValue(true);
  // Every handler checks m_core, so events arriving before attach or after the core is gone are
  // ignored.
  m_headerIndex->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    if (m_core) m_core->OnHeaderMode(0);
  });
  m_headerCoord->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    if (m_core) m_core->OnHeaderMode(1);
  });
  top->Add(headerBox, 0, wxALL, 4);
  top->AddStretchSpacer();
  m_polyLabel = new wxStaticText(this, 1503, wxString::FromUTF8("多角形領域"));
  // Both buttons get the same fixed size. ShowPolygonToggle chooses which of them is visible.
  m_polyOff = new wxButton(this, 1501, "OFF", wxDefaultPosition, DU(this, 0, 0, 29, 14).GetSize());
  m_polyOn = new wxButton(this, 1502, "ON", wxDefaultPosition, DU(this, 0, 0, 29, 14).GetSize());
  m_polyOn->SetForegroundColour(*wxRED);
  m_polyOff->SetToolTip(wxString::FromUTF8(LoadMessageText(1221, 0).c_str()));
  m_polyOn->SetToolTip(wxString::FromUTF8(LoadMessageText(1221, 1).c_str()));
  // The button labelled OFF starts polygon editing and the one labelled ON ends it, so the visible
  // button shows the current state and a click switches it.
  m_polyOff->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_core) m_core->OnPolygonEditOn();
  });
  m_polyOn->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_core) m_core->OnPolygonEditOff();
  });
  top->Add(m_polyLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  top->Add(m_polyOff, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  top->Add(m_polyOn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

  // All four pages are built before tabs are added, because PageOf must return real windows.
  m_tabs = new wxNotebook(this, 1689);
  BuildGroundPage();
  BuildUnstablePage();
  BuildSoilPage();
  BuildManningPage();
  // The same tabs as the core will list (it is attached right after).
  const std::vector<std::int32_t> tabs = CMeshSetEditorCore::TabItems(core.Document(), true);
  // Tabs are always added in the fixed order 0, 3, 4, 5. A page not listed for this document stays
  // a hidden child of the notebook, so InsertTab can add it later.
  for (std::int32_t item : {0, 3, 4, 5}) {
    wxWindow* page = PageOf(this, item);
    if (std::find(tabs.begin(), tabs.end(), item) != tabs.end())
      m_tabs->AddPage(page, wxString::FromUTF8(CPolyFacePanel::ItemLabel(item)));
    else
      page->Hide();
  }
  // Skip lets the notebook finish its own page switch before the core is told.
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
    // The OK path passes the document's input combination to the core. The close and Escape paths
    // below go to OnCancel instead.
    if (m_core) m_core->OnOK(m_core->Document().m_Property.fieldDraw.inputCombination);
  }, wxID_OK);
  // Esc and the close box: closed without the write-back, as Cancel.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (m_core) m_core->OnCancel();
  });
  // Escape is consumed here, before any control sees it. All other keys continue normally.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) {
      if (m_core) m_core->OnCancel();
      return;
    }
    e.Skip();
  });

  // Enter in a value field moves on to the next control; on "閉じる" and in
  // a cell's editor it keeps its meaning.
  terrainwx::BindEnterMovesFocus(this, close);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(top, 0, wxEXPAND);
  sizer->Add(m_tabs, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
  sizer->Add(buttons, 0, wxEXPAND);
  SetSizer(sizer);
  SetSize(DU(this, 0, 0, 525, 319).GetSize());
  const wxSize initial = GetSize();
  // The minimum width is the initial width and only the height may shrink, by up to 200 pixels.
  // Example: an initial 800 by 500 gives a minimum of 800 by 300.
  SetMinSize(wxSize(initial.x, initial.y - 200));

  // The face panel's parent is the dialog's parent, not the dialog, so it is a separate top-level
  // window that ShowPanel can place beside the editor.
  m_panel = new CDialogPolyAreaAry(parent, *this);
}

void CDialogMeshSetBase::BuildGroundPage() {
  m_groundPage = new wxPanel(m_tabs);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_groundValue = new wxTextCtrl(m_groundPage, 1284, "0.0", wxDefaultPosition, DU(this, 0, 0, 48, 13).GetSize(),
                                 wxTE_RIGHT);
  m_groundAssign = new wxButton(m_groundPage, 1285, wxString::FromUTF8("選択矩形内代入"));
  m_slipSurface = new wxButton(m_groundPage, 1116, wxString::FromUTF8("すべり面設定"));
  row->Add(m_slipSurface, 0, wxALIGN_CENTER_VERTICAL);
  row->AddStretchSpacer();
  row->Add(m_groundValue, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  row->Add(m_groundAssign, 0, wxALIGN_CENTER_VERTICAL);
  // The ground page keeps two sheets in the same slot. RefreshControls shows the first only when
  // the ground page's m_nItem is 0, and shows the second otherwise.
  m_groundFirst = new CSpreadSheet(m_groundPage, 1489);
  m_groundSecond = new CSpreadSheet(m_groundPage, 1490);
  m_groundSecond->Hide();
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(row, 0, wxEXPAND | wxALL, 8);
  col->Add(m_groundFirst, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  col->Add(m_groundSecond, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  m_groundPage->SetSizer(col);
  // Both ground sheets are locked during the assignment so they repaint once at the end, not after
  // every cell.
  m_groundAssign->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!m_core) return;
    wxBusyCursor busy;
    wxGridUpdateLocker l1(m_groundFirst), l2(m_groundSecond);
    m_core->GroundPage()->AssignInRectangle(m_groundValue->GetValue().utf8_string());
  });
  // The handler may end this editor (a changed case closes the view's
  // dialogs): nothing is touched after it.
  m_slipSurface->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_core && m_onSlipSurface) m_onSlipSurface();
  });
  // Both sheets share item code 0, so their copy, paste and change events all go to the ground
  // page.
  BindSheet(m_groundFirst, 0);
  BindSheet(m_groundSecond, 0);
}

void CDialogMeshSetBase::BuildUnstablePage() {
  m_unstablePage = new wxPanel(m_tabs);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // Every button in the row gets the same fixed size and a 6-pixel gap on its right.
  const auto button = [&](int id, const char* text) {
    auto* b = new wxButton(m_unstablePage, id, wxString::FromUTF8(text), wxDefaultPosition,
                           DU(this, 0, 0, 55, 15).GetSize());
    row->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    return b;
  };
  auto* source = button(1278, "発生域指定 [赤]");
  button(1279, "拡大域指定 [青]");  // no marking of its own
  auto* clear = button(1280, "指定解除");
  m_unstableZero = new wxCheckBox(m_unstablePage, 1281, wxString::FromUTF8("厚さ 0 の領域も更新する"));
  row->Add(m_unstableZero, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  m_unstable = new CSpreadSheet(m_unstablePage, 1468);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(row, 0, wxEXPAND | wxALL, 8);
  col->Add(m_unstable, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  m_unstablePage->SetSizer(col);
  // Code 1 with the source colour marks the selection, and code 0 with the clear colour unmarks
  // it. The checkbox decides whether zero-thickness regions are updated too.
  const auto mark = [this](int code, ColorRef colour) {
    if (!m_core || !m_core->UnstablePage()) return;
    wxGridUpdateLocker lock(m_unstable);
    m_core->UnstablePage()->MarkSelection(code, colour, m_unstableZero->GetValue());
  };
  source->Bind(wxEVT_BUTTON, [mark](wxCommandEvent&) { mark(1, CMeshUnstablePage::kSourceColour); });
  clear->Bind(wxEVT_BUTTON, [mark](wxCommandEvent&) { mark(0, CMeshUnstablePage::kClearColour); });
  // This sheet is not passed to BindSheet, so it has no copy or paste keys, context menu or font
  // sizes. It only reports the cell being left, converted to 1-based column and row.
  m_unstable->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
    e.Skip();
    if (m_core && m_core->UnstablePage()) m_core->UnstablePage()->OnSheetLeaveCell(e.GetCol() + 1, e.GetRow() + 1);
  });
}

void CDialogMeshSetBase::BuildSoilPage() {
  m_soilPage = new wxPanel(m_tabs);
  // Column 0 is a narrow marker column and column 1 holds the item names. Drag-resizing is
  // disabled so these widths stay fixed.
  m_soilItems = new CSpreadSheet(m_soilPage, 1469, 2, 9, wxDefaultPosition, DU(this, 0, 0, 278, 93).GetSize());
  m_soilItems->SetRowLabelSize(0);
  m_soilItems->SetColSize(0, DU(this, 0, 0, 16, 0).GetWidth());
  m_soilItems->SetColSize(1, DU(this, 0, 0, 240, 0).GetWidth());
  m_soilItems->DisableDragColSize();
  m_soilItems->DisableDragRowSize();
  // All nine items show, Cp and γ included.
  m_soilItems->SetMinSize(wxSize(m_soilItems->GetSize().x, m_soilItems->SizeShowingAll().y));
  m_soilHelp = new wxButton(m_soilPage, 1291, wxString::FromUTF8("土質パラメータについて"));
  m_soilNote = new wxStaticText(m_soilPage, 1271, wxString(), wxDefaultPosition, DU(this, 0, 0, 142, 27).GetSize());
  m_soilValue = new wxTextCtrl(m_soilPage, 1249, "0.000", wxDefaultPosition, DU(this, 0, 0, 39, 13).GetSize(),
                               wxTE_RIGHT);
  m_soilAssign = new wxButton(m_soilPage, 1118, wxString::FromUTF8("選択矩形内代入"));
  m_soilValues = new CSpreadSheet(m_soilPage, 1484);
  auto* side = new wxBoxSizer(wxVERTICAL);
  side->Add(m_soilHelp, 0, wxALIGN_RIGHT | wxBOTTOM, 6);
  side->Add(m_soilNote, 1, wxEXPAND | wxBOTTOM, 6);
  auto* assign = new wxBoxSizer(wxHORIZONTAL);
  assign->AddStretchSpacer();
  assign->Add(m_soilValue, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  assign->Add(m_soilAssign, 0, wxALIGN_CENTER_VERTICAL);
  side->Add(assign, 0, wxEXPAND);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(m_soilItems, 0, wxRIGHT, 8);
  top->Add(side, 1, wxEXPAND);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(top, 0, wxEXPAND | wxALL, 8);
  col->Add(m_soilValues, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  m_soilPage->SetSizer(col);
  // Wrap runs even without a core, so the current text is re-wrapped to the static text's present
  // width.
  const auto showNote = [this] {
    if (m_core && m_core->SoilPage()) m_soilNote->SetLabel(wxString::FromUTF8(m_core->SoilPage()->Note().c_str()));
    m_soilNote->Wrap(m_soilNote->GetSize().x);
  };
  // Clicking an item makes the core rewrite the values sheet, so that sheet is locked during the
  // call. The items sheet is then force-refreshed to show the new highlight.
  m_soilItems->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this, showNote](wxGridEvent& e) {
    e.Skip();
    if (!m_core || !m_core->SoilPage()) return;
    wxGridUpdateLocker lock(m_soilValues);
    m_core->SoilPage()->OnItemClick(e.GetCol() + 1, e.GetRow() + 1);
    showNote();
    m_soilItems->ForceRefresh();
  });
  m_soilAssign->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!m_core || !m_core->SoilPage()) return;
    wxGridUpdateLocker lock(m_soilValues);
    m_core->SoilPage()->AssignInRectangle(m_soilValue->GetValue().utf8_string());
  });
  m_soilHelp->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    RunHtmlGuide(this, 1241);
  });
  // Refreshing the note when the page becomes visible keeps the text current and wraps it to the
  // width the page has once it is shown.
  m_soilPage->Bind(wxEVT_SHOW, [showNote](wxShowEvent& e) {
    e.Skip();
    if (e.IsShown()) showNote();
  });
  BindSheet(m_soilValues, 4);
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
  // Unlike the soil and unstable handlers, this one does not check whether the page exists.
  m_manningAssign->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!m_core) return;
    wxGridUpdateLocker lock(m_manning);
    m_core->ManningPage()->AssignInRectangle(m_manningValue->GetValue().utf8_string());
  });
  BindSheet(m_manning, 5);
}

void CDialogMeshSetBase::RecordSheetBase(CSpreadSheet* sheet) {
  // The sizes are taken once, when the sheet is bound, so every later font choice scales from
  // these originals instead of compounding.
  m_sheetBase[sheet] = SheetBase{sheet->GetDefaultCellFont().GetFractionalPointSize(), sheet->GetDefaultColSize(),
                                 sheet->GetDefaultRowSize()};
}

// Does nothing when the command is not a font-size command or the sheet was never recorded.
// Example: base width 80 and a width scale of 1.25 give 100, and choosing the same size again
// still gives 100.
void CDialogMeshSetBase::ApplyFontSize(CSpreadSheet* sheet, int command) {
  const auto scale = meshsheet::FontScaleFor(command);
  const auto base = m_sheetBase.find(sheet);
  if (!scale || base == m_sheetBase.end()) return;
  wxGridUpdateLocker lock(sheet);
  wxFont font = sheet->GetDefaultCellFont();
  font.SetFractionalPointSize(base->second.font * scale->font);
  sheet->SetDefaultCellFont(font);
  // The true argument also resizes existing columns and rows. std::max keeps every size at least 1
  // pixel.
  sheet->SetDefaultColSize(std::max(1, static_cast<int>(base->second.width * scale->width)), true);
  sheet->SetDefaultRowSize(std::max(1, static_cast<int>(base->second.height * scale->height)), true);
  sheet->ForceRefresh();
}

// Item 0 reads the ground page and item 4 the soil page. Every other item, including 5, reads the
// Manning page.
std::string CDialogMeshSetBase::CopyText(int item) {
  if (!m_core) return {};
  if (item == 0) return m_core->GroundPage()->CopyText();
  if (item == 4 && m_core->SoilPage()) return m_core->SoilPage()->CopyText();
  return m_core->ManningPage()->CopyText();
}

void CDialogMeshSetBase::Paste(CSpreadSheet* sheet, int item) {
  // The ground page can refuse a paste through TakesPaste. The other pages always accept one while
  // a core is attached.
  if (!m_core || (item == 0 && !m_core->GroundPage()->TakesPaste())) return;
  wxBusyCursor busy;
  sheet->PasteClipboard();
}

void CDialogMeshSetBase::OnSheetMenu(CSpreadSheet* sheet, int item) {
  if (!m_core) return;
  wxMenu menu;
  menu.Append(kCmdCopy, "Copy (&C)");
  // Paste is left out of the menu while the ground page's shown sheet is locked. Copy is always
  // offered.
  if (!(item == 0 && m_core->GroundPage()->IsShownSheetLocked())) menu.Append(kCmdPaste, "Paste (&V)");
  if (item != 0) {
    // The per-mesh parameter sheets also offer the font sizes.
    menu.AppendSeparator();
    menu.Append(meshsheet::kCmdFontSizeSS, "FontSize - SS");
    menu.Append(meshsheet::kCmdFontSizeS, "FontSize - S");
    menu.Append(meshsheet::kCmdFontSizeM, "FontSize - M");
  }
  // The popup runs its own event loop, so m_core is checked again after it returns before any
  // command is acted on.
  const int cmd = sheet->GetPopupMenuSelectionFromUser(menu);
  if (!m_core) return;
  if (cmd == kCmdCopy) terrainwx::SetClipboardText(CopyText(item));
  if (cmd == kCmdPaste) Paste(sheet, item);
  if (meshsheet::FontScaleFor(cmd)) ApplyFontSize(sheet, cmd);
}

void CDialogMeshSetBase::BindSheet(CSpreadSheet* sheet, int item) {
  RecordSheetBase(sheet);
  // Every typed cell is checked with the same rule, whatever its row or column.
  sheet->SetCellCheck([](int, int, const std::string& text) { return meshsheet::CheckTypedCell(text); });
  sheet->Bind(wxEVT_GRID_CELL_CHANGED, [this, sheet, item](wxGridEvent& e) {
    e.Skip();
    if (!m_core) return;
    // The ground page stores a pasted block once, whole.
    if (item == 0 && sheet->IsWritingBlock()) return;
    // The pages take 1-based column and row, so the grid's 0-based indices are shifted by one.
    if (item == 0)
      m_core->GroundPage()->OnSheetChange(e.GetCol() + 1, e.GetRow() + 1, true);
    else if (item == 4 && m_core->SoilPage())
      m_core->SoilPage()->OnSheetChange(e.GetCol() + 1, e.GetRow() + 1);
    else if (item == 5)
      m_core->ManningPage()->OnSheetChange(e.GetCol() + 1, e.GetRow() + 1);
  });
  // Only the ground page reacts to block changes, and the sheet is locked so it repaints once
  // after the page stores the block.
  sheet->Bind(EVT_SHEET_BLOCK_CHANGED, [this, sheet, item](wxCommandEvent&) {
    if (!m_core || item != 0) return;
    wxGridUpdateLocker lock(sheet);
    m_core->GroundPage()->OnSheetBlockChange();
  });
  sheet->Bind(wxEVT_GRID_SELECT_CELL, [this, item](wxGridEvent& e) {
    e.Skip();
    if (!m_core) return;
    if (item == 0)
      m_core->GroundPage()->OnSheetLeaveCell(e.GetCol() + 1, e.GetRow() + 1);
    else if (item == 4 && m_core->SoilPage())
      m_core->SoilPage()->OnSheetLeaveCell(e.GetCol() + 1, e.GetRow() + 1);
    else if (item == 5)
      m_core->ManningPage()->OnSheetLeaveCell(e.GetCol() + 1, e.GetRow() + 1);
  });
  // Only the ground page is told when a cell editor opens.
  sheet->Bind(wxEVT_GRID_EDITOR_SHOWN, [this, item](wxGridEvent& e) {
    e.Skip();
    if (m_core && item == 0) m_core->GroundPage()->OnSheetEditMode(e.GetCol() + 1, e.GetRow() + 1, 1);
  });
  sheet->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this, sheet, item](wxGridEvent& e) {
    // The grid cursor moves to the clicked cell first, so copy and paste from the menu act at the
    // clicked position.
    sheet->SetGridCursor(e.GetRow(), e.GetCol());
    OnSheetMenu(sheet, item);
  });
  // The clipboard keys go through the page's rules; the pages offer no cut
  // and no clearing.
  sheet->Bind(wxEVT_KEY_DOWN, [this, sheet, item](wxKeyEvent& e) {
    const int key = e.GetKeyCode();
    // Without a core, every key passes through unchanged.
    if (!m_core) return e.Skip();
    // Ctrl+C and Ctrl+Insert copy the page's text, and Ctrl+V and Shift+Insert paste. These keys
    // are consumed, so the grid's own clipboard handling never runs.
    if (e.ControlDown() && (key == 'C' || key == WXK_INSERT)) {
      terrainwx::SetClipboardText(CopyText(item));
      return;
    }
    if ((e.ControlDown() && key == 'V') || (e.ShiftDown() && key == WXK_INSERT)) {
      Paste(sheet, item);
      return;
    }
    // Ctrl+X is always swallowed. Delete is swallowed only outside a cell editor, so inside an
    // editor it still deletes characters.
    if ((e.ControlDown() && key == 'X') || (key == WXK_DELETE && !sheet->IsCellEditControlEnabled())) return;
    e.Skip();
  });
}

void CDialogMeshSetBase::RefreshControls() {
  if (!m_core) return;
  CMeshGroundPage* g = m_core->GroundPage();
  if (g) {
    // The slot's two ground sheets are always shown one at a time, chosen by the ground page's
    // m_nItem.
    m_groundFirst->Show(g->m_nItem == 0);
    m_groundSecond->Show(g->m_nItem != 0);
    const bool shown = g->AssignControlsShown();
    m_groundValue->Show(shown);
    m_groundAssign->Show(shown);
    // The assign controls are shown when the page allows them and enabled only when it is
    // editable, so they can be visible but disabled.
    m_groundValue->Enable(g->IsEditable());
    m_groundAssign->Enable(g->IsEditable());
    m_slipSurface->Show(g->m_nItem == 0);
    m_slipSurface->Enable(g->IsEditable());
    // Layout is needed because Show changes which controls take space in the sizers.
    m_groundPage->Layout();
  }
  if (CMeshSoilParamPage* soil = m_core->SoilPage()) {
    m_soilNote->SetLabel(wxString::FromUTF8(soil->Note().c_str()));
    m_soilNote->Wrap(m_soilNote->GetSize().x);
  }
  if (m_panel && m_core->Panel()) m_panel->ApplyState(m_core->Panel()->m_state);
  // These radios take their state from the core. SetValue does not raise radio events, so this
  // does not call OnHeaderMode again.
  m_headerIndex->SetValue(m_core->m_nHeaderMode == 0);
  m_headerCoord->SetValue(m_core->m_nHeaderMode == 1);
}

// --- Face panel -------------------------------------------------------------------------------------

CDialogPolyAreaAry::CDialogPolyAreaAry(wxWindow* parent, CDialogMeshSetBase& owner)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("多角形領域"), wxDefaultPosition, wxDefaultSize, wxCAPTION),
      m_owner(owner) {
  // The panel has a fixed layout with explicit positions and no sizer.
  SetClientSize(DU(this, 0, 0, 145, 178).GetSize());
  const auto at = [this](int x, int y, int w, int h) { return DU(this, x, y, w, h); };
  m_label = new wxStaticText(this, 1694, wxString::FromUTF8("選択されている面"), at(7, 7, 130, 10).GetPosition());
  const wxRect lr = at(7, 20, 60, 150);
  // The face list is read-only; faces change only through the buttons and the core.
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
  // The assign group and the mark group begin at the same height (y 60) and overlap. ApplyState
  // shows each group by its own flag.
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
  // The panel core is looked up on every event, so a handler does nothing once the owner has no
  // core or the core has no panel.
  const auto core = [this]() -> CPolyFacePanel* { return m_owner.Core() ? m_owner.Core()->Panel() : nullptr; };
  m_add->Bind(wxEVT_BUTTON, [core](wxCommandEvent&) { if (auto* p = core()) p->OnAddFace(); });
  // After a delete the panel state is reapplied at once. Adding a face does not reapply it here.
  m_delete->Bind(wxEVT_BUTTON, [this, core](wxCommandEvent&) {
    if (auto* p = core()) {
      p->OnDeleteFace();
      ApplyState(p->m_state);
    }
  });
  m_assign->Bind(wxEVT_BUTTON, [this, core](wxCommandEvent&) {
    if (auto* p = core()) {
      wxBusyCursor busy;
      // An empty value field is sent as kNoValue. Otherwise its number is sent.
      p->OnAssignInFace(m_value->GetValue().IsEmpty() ? kNoValue : m_value->GetDouble());
    }
  });
  m_markSource->Bind(wxEVT_BUTTON, [this, core](wxCommandEvent&) { if (auto* p = core()) p->OnMarkSource(m_zero->GetValue()); });
  m_clearMark->Bind(wxEVT_BUTTON, [this, core](wxCommandEvent&) { if (auto* p = core()) p->OnClearMark(m_zero->GetValue()); });
  m_markWide->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {});
  // The panel core takes a 1-based row number only.
  m_list->Bind(wxEVT_GRID_SELECT_CELL, [core](wxGridEvent& e) {
    e.Skip();
    if (auto* p = core()) p->OnSheetLeaveCell(e.GetRow() + 1);
  });
  // Close goes to the panel core's OnOK, the same call as Escape below.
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
  // After the range changes, a non-empty value is written back through SetDouble so it is shown in
  // the new format. An empty field stays empty.
  m_value->SetRealRange(s.valueMaxLength, s.valueDecimals, s.valueMin, s.valueMax, kNoValue);
  const wxString text = m_value->GetValue();
  if (!text.IsEmpty()) m_value->SetDouble(m_value->GetDouble());
  // The three mark buttons and the zero-thickness checkbox are shown or hidden together.
  for (wxWindow* w : {static_cast<wxWindow*>(m_markSource), static_cast<wxWindow*>(m_markWide),
                      static_cast<wxWindow*>(m_clearMark), static_cast<wxWindow*>(m_zero)})
    w->Show(s.markGroupShown);
  m_assign->Show(s.assignGroupShown);
  m_value->Show(s.assignGroupShown);
  // Add, delete, assign and the value field share one enabled flag.
  for (wxWindow* w : {static_cast<wxWindow*>(m_add), static_cast<wxWindow*>(m_delete),
                      static_cast<wxWindow*>(m_assign), static_cast<wxWindow*>(m_value)})
    w->Enable(s.enabled);
  // The list is redrawn after the state changes.
  m_list->ForceRefresh();
}

CDialogMeshSetBase* AttachMeshSetWindow(CMeshSetEditorCore& core, wxWindow* parent) {
  auto* dlg = new CDialogMeshSetBase(parent, core);
  // The core takes ownership of the CMeshSetUi, so its destructor later tears down both windows.
  // The soil and unstable sheets are passed as pointers and the others as references.
  core.Attach(std::make_unique<CMeshSetUi>(dlg), *dlg->m_groundFirst, *dlg->m_groundSecond, *dlg->m_manning,
              *dlg->m_panel->m_list, dlg->m_soilItems, dlg->m_soilValues, dlg->m_unstable);
  // The controls are refreshed only after Attach, because RefreshControls reads the core's pages
  // and panel.
  dlg->RefreshControls();
  return dlg;
}

// --- Registration -------------------------------------------------------------------------------------

namespace {

// The editor object the view holds: the core plus its host.
class CMeshSetEditor : public CMeshSetEditorCore {
 public:
  CMeshSetEditor(COrbeckDoc& doc, COrbeckViewCore& view, wxWindow* parent)
      : CMeshSetEditorCore(doc, m_hostImpl), m_hostImpl(view) {
    m_dlg = AttachMeshSetWindow(*this, parent);
    // The slip-surface callback captures the dialog pointer and references to the document and
    // view, so it must not outlive them.
    m_dlg->m_onSlipSurface = [dlg = m_dlg, &doc, &view] { RunSlideMakeChoice(dlg, doc, view, view.GetFrame()); };
  }

  // The sheets are redrawn once, after all their cells are written.
  void ReloadFromCase() override {
    // The manning and soil sheets are not locked here.
    wxGridUpdateLocker l1(m_dlg->m_groundFirst), l2(m_dlg->m_groundSecond), l3(m_dlg->m_unstable);
    CMeshSetEditorCore::ReloadFromCase();
  }

 private:
  CViewEditorHost m_hostImpl;
  CDialogMeshSetBase* m_dlg = nullptr;
};

}  // namespace

void RegisterTerrainEditors(COrbeckViewCore& view, wxWindow* parent) {
  // Each factory call builds a new editor whose windows hang under the parent captured at
  // registration.
  view.EditorFactory().meshSet = [parent](COrbeckDoc& doc, COrbeckViewCore& v) -> std::unique_ptr<IMeshSetEditor> {
    return std::make_unique<CMeshSetEditor>(doc, v, parent);
  };
  view.EditorFactory().controlPoint = [parent](COrbeckDoc& doc,
                                               COrbeckViewCore& v) -> std::unique_ptr<IControlPointEditor> {
    return CreateControlPointEditor(doc, v, parent);
  };
}
