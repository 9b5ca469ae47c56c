/*
 * Runs the control-point editor as a modeless window. CControlPointEditor creates the dialog and
 * then a CControlPointPage built over the dialog's two sheets; the dialog calls back into the
 * editor through m_editor. While the editor is open, the document's surface selection is forced to
 * 1, and the old value is saved in m_nSavedSelection. Every dialog handler first checks m_editor,
 * which the destructor clears before Destroy, so late events do nothing. Close, Esc and the close
 * box all lead to OnClose, which stores a valid capacity and has the host delete the editor. Sheet
 * edits, selection and clipboard actions go to the page.
 */
#include "dialogs/terrain/wx/control_point_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "controls/wx/exp_edit.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/terrain/control_point_model.h"
#include "dialogs/terrain/mesh_editor_core.h"
#include "dialogs/terrain/wx/terrain_wx_common.h"
#include "document/orbeck_doc.h"
#include "platform/wx/wx_platform.h"
#include "view/view_core.h"

using terrainwx::DU;

namespace {

using terrainwx::kCmdCut;
using terrainwx::kCmdCopy;
using terrainwx::kCmdPaste;

// Declared ahead because the dialog keeps a pointer to the editor and the editor creates the
// dialog.
class CControlPointEditor;

// The window itself. All editing rules live in the page reached through m_editor, and m_editor is
// null once the editor has been destroyed.
class CDialogControlPointBase : public CExpEditDialog {
 public:
  CDialogControlPointBase(wxWindow* parent, CControlPointEditor& editor);
  CSpreadSheet* m_ground = nullptr;
  CSpreadSheet* m_second = nullptr;
  CExpEdit* m_capacity = nullptr;
  wxPanel* m_page = nullptr;
  // Back pointer to the owning editor; every handler tests it before use.
  CControlPointEditor* m_editor;
  void ShowSheets();

 private:
  void BindSheet(CSpreadSheet* sheet);
  void Menu(CSpreadSheet* sheet);
};

// Owns the page and the dialog window, and serves as the view's IControlPointEditor.
class CControlPointEditor : public IControlPointEditor {
 public:
  // The dialog must exist first, because the page is built on references to its two sheets.
  CControlPointEditor(COrbeckDoc& doc, COrbeckViewCore& view, wxWindow* parent) : m_doc(doc), m_host(view) {
    m_dlg = new CDialogControlPointBase(parent, *this);
    m_page = std::make_unique<CControlPointPage>(doc, m_host, *m_dlg->m_ground, *m_dlg->m_second);
    // When the page raises the capacity, the new value is written into the capacity field.
    m_page->m_onCapacityRaised = [this](std::int32_t capacity) { m_dlg->m_capacity->SetInt(capacity); };
    m_nSavedSelection = doc.m_Property.fieldDraw.surfaceSelection;
    // The current surface selection is saved before it is overwritten with 1.
    doc.m_Property.fieldDraw.surfaceSelection = 1;
    m_dlg->m_capacity->SetInt(doc.m_Property.calcArea.controlPointCapacity);
    m_page->RefreshPage();
    m_page->FillBothSheets();
    m_page->m_nSurface = 0;
    m_dlg->ShowSheets();
  }
  // The page goes first because it references sheets the dialog owns. m_editor is cleared so that
  // queued callbacks and late events ignore the editor. Destroy then hands the window to wx's
  // deferred deletion.
  ~CControlPointEditor() override {
    m_page.reset();
    m_dlg->m_editor = nullptr;
    m_dlg->Destroy();
  }
  void ShowEditor(bool show) override {
    m_dlg->Show(show);
    if (show) m_dlg->Raise();
  }
  bool IsEditorVisible() const override { return m_dlg->IsShown(); }
  void GetSelectedRows(std::int32_t& column, std::int32_t& row) const override {
    column = m_page->m_nActiveCol;
    row = m_page->m_nActiveRow;
  }
  // The sheets are resized only when ApplyControlPointCapacity reports a change. A non-forced call
  // also rewrites the field with the value returned, so the field shows what was applied.
  void OnCapacity(bool force) {
    bool changed = false;
    const std::string text = m_dlg->m_capacity->GetValue().utf8_string();
    const std::int32_t value = ApplyControlPointCapacity(m_doc, text, force, &changed);
    if (changed) m_page->SetSheetRowCount(value);
    if (!force) m_dlg->m_capacity->SetInt(value);
  }
  // Close, Esc and the close box: the capacity stored, the editor ended.
  // Text in the field that is not a valid capacity was never accepted (Close
  // refuses it first): it is dropped, and the capacity stays as it was.
  void OnClose() {
    if (m_dlg->m_capacity->Validate() == exp_edit::kValid) OnCapacity(true);
    m_bAccepted = true;
    // This call returns into a deleted object, so nothing after it may touch a member.
    m_host.CloseControlPointEditor();  // deletes this editor
  }
  CControlPointPage& Page() { return *m_page; }

 private:
  COrbeckDoc& m_doc;
  CViewEditorHost m_host;
  CDialogControlPointBase* m_dlg = nullptr;
  std::unique_ptr<CControlPointPage> m_page;
};

// Builds a single tab holding both sheets stacked, with the capacity row and Close below it.
CDialogControlPointBase::CDialogControlPointBase(wxWindow* parent, CControlPointEditor& editor)
    : CExpEditDialog(parent, wxID_ANY, "Control Point 編集", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER),
      m_editor(&editor) {
  SetTitle(wxString::FromUTF8("Control Point 編集"));
  auto* tabs = new wxNotebook(this, 1689);
  m_page = new wxPanel(tabs);
  m_ground = new CSpreadSheet(m_page, 1487);
  m_second = new CSpreadSheet(m_page, 1488);
  auto* ps = new wxBoxSizer(wxVERTICAL);
  ps->Add(m_ground, 1, wxEXPAND | wxALL, 6);
  ps->Add(m_second, 1, wxEXPAND | wxALL, 6);
  m_page->SetSizer(ps);
  tabs->AddPage(m_page, wxString::FromUTF8("地表面標高"));
  BindSheet(m_ground);
  BindSheet(m_second);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(new wxStaticText(this, 1721, wxString::FromUTF8("Control Point の入力可能数量")), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 4);
  m_capacity = new CExpEdit(this, 1720, wxString(), wxDefaultPosition, DU(this, 0, 0, 40, 11).GetSize(), wxTE_RIGHT);
  m_capacity->SetIntRange(8, 0, 9999999, INT32_MIN);
  bottom->Add(m_capacity, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  bottom->Add(new wxStaticText(this, 1722, wxString::FromUTF8("( 個 )")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  bottom->AddStretchSpacer();
  auto* close = new wxButton(this, wxID_OK, "Close");
  close->SetDefault();
  bottom->Add(close, 0, wxALL, 4);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(tabs, 1, wxEXPAND | wxALL, 4);
  sizer->Add(bottom, 0, wxEXPAND);
  SetSizer(sizer);
  // The height may shrink by 224 pixels from the initial size and grow freely, while the width is
  // pinned because min and max widths are equal.
  SetSize(DU(this, 0, 0, 259, 290).GetSize());
  const wxSize initial = GetSize();
  SetMinSize(wxSize(initial.x, initial.y - 224));
  SetMaxSize(wxSize(initial.x, initial.y + 9999));
  // Leaving the capacity field applies it without force, deferred until the focus change is done.
  m_capacity->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    platform::CallAfterWhileOpen(this, [this] {
      if (m_editor) m_editor->OnCapacity(false);
    });
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_editor) m_editor->OnClose();
  }, wxID_OK);
  // Esc closes the editor as Close does, so that it can be opened again.
  Bind(wxEVT_CHAR_HOOK, [this, close](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) {
      if (m_editor) m_editor->OnClose();
      return;
    }
    const int key = e.GetKeyCode();
    // Enter in the capacity field moves the focus on instead of pressing the default Close button.
    // Leaving the field then applies the capacity through the kill-focus handler.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && wxWindow::FindFocus() == m_capacity) {
      m_capacity->Navigate();
      return;
    }
    e.Skip();
  });
  // The event is neither skipped nor vetoed here; the window is destroyed by the editor's
  // destructor once OnClose has run.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (m_editor) m_editor->OnClose();
  });
}

// Shows the sheet whose index the page reports, 0 or 1; any other value hides both.
void CDialogControlPointBase::ShowSheets() {
  if (!m_editor) return;
  const int shown = m_editor->Page().ShownSheet();
  m_ground->Show(shown == 0);
  m_second->Show(shown == 1);
  m_page->Layout();
}

// Cut and Paste are offered only when the page's target is not locked, and TakesBlockEdit gates
// them again after the choice.
void CDialogControlPointBase::Menu(CSpreadSheet* sheet) {
  if (!m_editor) return;
  wxMenu menu;
  const bool locked = m_editor->Page().IsTargetLocked();
  if (!locked) menu.Append(kCmdCut, "Cut (&X)");
  menu.Append(kCmdCopy, "Copy (&C)");
  if (!locked) menu.Append(kCmdPaste, "Paste (&V)");
  const int cmd = sheet->GetPopupMenuSelectionFromUser(menu);
  // The popup runs its own event loop, during which the editor may have been closed, so m_editor
  // is tested again.
  if (!m_editor) return;
  CControlPointPage& page = m_editor->Page();
  if (cmd == kCmdCopy) terrainwx::SetClipboardText(page.CopyText());
  if (cmd == kCmdCut && page.TakesBlockEdit()) sheet->CutSelection();
  if (cmd == kCmdPaste && page.TakesBlockEdit()) {
    wxBusyCursor busy;
    sheet->PasteClipboard();
  }
}

// Wires a sheet's events to the page, converting wx's 0-based column and row to the page's 1-based
// ones.
void CDialogControlPointBase::BindSheet(CSpreadSheet* sheet) {
  // A pasted, cut or emptied block rewrites the points once, whole; the
  // sheet grows to hold the rows pasted.
  sheet->SetPasteRowGrowth(CControlPointPage::kMaxPasteRows);
  sheet->Bind(wxEVT_GRID_CELL_CHANGED, [this, sheet](wxGridEvent& e) {
    e.Skip();
    // Cells written as part of a block are skipped, because the block-change event that follows
    // hands them to the page all at once.
    if (m_editor && !sheet->IsWritingBlock()) m_editor->Page().OnSheetChange(e.GetCol() + 1, e.GetRow() + 1);
  });
  sheet->Bind(EVT_SHEET_BLOCK_CHANGED, [this, sheet](wxCommandEvent&) {
    if (!m_editor) return;
    // The locker holds back repainting while the page rewrites the points.
    wxGridUpdateLocker lock(sheet);
    m_editor->Page().OnSheetBlockChange();
  });
  sheet->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
    e.Skip();
    if (m_editor) m_editor->Page().OnActiveCell(e.GetCol() + 1, e.GetRow() + 1);
  });
  sheet->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this, sheet](wxGridEvent& e) {
    // The grid cursor moves to the clicked cell first, so the menu acts on that cell.
    sheet->SetGridCursor(e.GetRow(), e.GetCol());
    Menu(sheet);
  });
  sheet->Bind(wxEVT_KEY_DOWN, [this, sheet](wxKeyEvent& e) {
    if (!m_editor) return e.Skip();
    CControlPointPage& page = m_editor->Page();
    const int key = e.GetKeyCode();
    // Copy is handled here and the event is not skipped, so the grid's own copy never runs.
    if (e.ControlDown() && (key == 'C' || key == WXK_INSERT)) return terrainwx::SetClipboardText(page.CopyText());
    // Cut, Delete and paste are the sheet's, where the page takes them.
    const bool cut = (e.ControlDown() && key == 'X') || (key == WXK_DELETE && !sheet->IsCellEditControlEnabled());
    const bool paste = (e.ControlDown() && key == 'V') || (e.ShiftDown() && key == WXK_INSERT);
    // When the page refuses block edits, cut, Delete and paste keys are swallowed.
    if ((cut || paste) && !page.TakesBlockEdit()) return;
    if (paste) {
      wxBusyCursor busy;
      sheet->PasteClipboard();
      return;
    }
    // Cut and Delete go on to the sheet's own handling.
    e.Skip();
  });
}

}  // namespace

// The caller owns the editor; destroying it also destroys the window.
std::unique_ptr<IControlPointEditor> CreateControlPointEditor(COrbeckDoc& doc, COrbeckViewCore& view,
                                                              wxWindow* parent) {
  return std::make_unique<CControlPointEditor>(doc, view, parent);
}
