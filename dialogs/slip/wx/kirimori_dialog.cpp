/*
 * Runs the cut-and-fill dialog over a grid model, m_data, that holds the per-node modes, the
 * levelling direction, the current cell and the mouse-input flag. The constructor builds the
 * controls, splits the ground contours into two sets with fields 0 and 1, and opens m_data on the
 * ground's node heights, the work copy and the sheet. Every handler edits m_data through the
 * sheet, the radios or plan clicks, and then refreshes the plan's overlay, which its second
 * painter draws from m_data. Accept turns the sheet back into m_work for the caller to store.
 */
#include "dialogs/slip/wx/kirimori_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/sheet_cells.h"
#include "controls/wx/resize_manage_wx.h"
#include "controls/wx/spread_sheet.h"
#include "core/messages.h"
#include "dialogs/slip/slip_common.h"
#include "dialogs/slip/wx/figure_panel.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"

namespace {
// The mode, direction and button ids start above wxID_HIGHEST; the cut, copy and paste ids are
// fixed values, used only to match the popup menu's selection in the cell right-click handler.
enum {
  kIdMode0 = wxID_HIGHEST + 301,
  kIdMode1,
  kIdMode2,
  kIdDirX,
  kIdDirY,
  kIdAssign,
  kIdRecalc,
  kIdCut = 32831,
  kIdCopy = 32829,
  kIdPaste = 32830,
};
}  // namespace

CDialogKirimori::CDialogKirimori(wxWindow* parent, COrbeckDoc& doc, const CKirimoriSystem& work)
    : CExpEditDialog(parent, wxID_ANY, wxString::FromUTF8("埋め戻し/はぎ取りの設定"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER),
      m_work(work),
      m_doc(doc) {
  // The size is in dialog units, like every position in Build, so the layout scales with the
  // dialog font.
  SetClientSize(ConvertDialogToPixels(wxSize(402, 385)));
  Build();
  // Opening: ground copy and its contours, split at the unstable mass.
  slip::BuildPlanContours(m_doc, m_groundCopy);
  kirimori::SplitContours(m_groundCopy.GetContourList(), m_doc.GetField(0), m_doc.GetField(1), m_outside,
                          m_inside);
  const CDataCalcArea area = m_doc.m_Property.GetCalcArea();
  // There is one height per node, stored by row: node (i, j) sits at j * nx + i, so with nx = 41
  // node (3, 2) is entry 85. Negative counts clamp to zero, and the vector stays all zeros when
  // field 0 has no node mesh.
  std::vector<double> ground(static_cast<std::size_t>(std::max(area.nx, 0)) * std::max(area.ny, 0), 0.0);
  if (slip::HasNodeMesh(m_doc.GetField(0)))
    for (int j = 0; j < area.ny; ++j)
      for (int i = 0; i < area.nx; ++i)
        ground[static_cast<std::size_t>(j) * area.nx + i] = m_doc.GetField(0).GetNodeValue(i, j);
  // Batching makes the sheet repaint once, after Open has filled every cell, rather than once per
  // cell.
  m_sheet->BeginBatch();
  m_data.Open(area, std::move(ground), m_work, *m_sheet);
  m_sheet->EndBatch();
  // m_nMode and m_nDirection index the three mode radios and the two direction radios, so Open
  // must leave them at 0..2 and 0..1.
  m_modes[m_data.m_nMode]->SetValue(true);
  m_directions[m_data.m_nDirection]->SetValue(true);
  // The template text set in Build only sizes the label; it stays blank until the cursor moves
  // over the plot.
  m_position->SetLabel("");
  m_clearBox->SetValue(true);

  // The resize host is created after Build. The rules queued by Build's CallAfter run later and
  // find it, and Init records the size reached here as the base size.
  m_resize = std::make_unique<CResizeHost>(this);
  const wxSize now = GetSize();
  m_resize->Init({now.x, now.y});
}

CDialogKirimori::~CDialogKirimori() = default;

void CDialogKirimori::Build() {
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  auto u = [](const char* s) { return wxString::FromUTF8(s); };
  new wxStaticText(this, wxID_ANY, u("平面領域図"), at(6, 3), size(45, 9));
  m_mouseBox = new wxCheckBox(this, wxID_ANY, u("マウス入力"), at(6, 18), size(48, 9));
  m_position = new wxStaticText(this, wxID_ANY, u("( X , Y ) = ( 00000.000, 00000.000 )"), at(57, 18), size(126, 9));
  m_plan = new CFigurePanel(this, at(6, 30), size(201, 234));
  new wxStaticText(this, wxID_ANY, u("メッシュ分布指定 (土塊厚みの編集)"), at(213, 3), size(118, 15));
  m_sheet = new CSpreadSheet(this, wxID_ANY, 0, 0, at(213, 21), size(183, 243));
  m_sheet->SetDefaultColSize(ConvertDialogToPixels(wxSize(24, 0)).x, true);
  // The corner's "Mesh[X]" shows whole, and so do five-digit mesh numbers.
  {
    wxClientDC dc(m_sheet);
    dc.SetFont(m_sheet->GetLabelFont());
    // The label column takes whichever is wider: 20 dialog units, or the text width of "Mesh[X]"
    // plus 12 pixels.
    m_sheet->SetRowLabelSize(std::max(ConvertDialogToPixels(wxSize(20, 0)).x, dc.GetTextExtent("Mesh[X]").x + 12));
  }
  auto* n1 = new wxStaticText(this, wxID_ANY, u("※ マウス入力の状態では、以下のような処理になります。"), at(6, 270), size(187, 9));
  auto* n2 = new wxStaticText(this, wxID_ANY, u("・[Shift]キーを押しながら領域図をクリックすると、\n  領域指定を同時に行います。"),
                              at(15, 282), size(170, 18));
  auto* n3 = new wxStaticText(this, wxID_ANY, u("・メッシュ分布指定のセルをクリックするたびに、\n  領域指定を行います。"), at(15, 300),
                              size(170, 18));
  auto* g1 = new wxStaticBox(this, wxID_ANY, u("地形変更の領域指定"), at(213, 270), size(87, 69));
  m_modes[0] = new wxRadioButton(this, kIdMode0, u("設定取消 [白色]"), at(225, 282), size(66, 9), wxRB_GROUP);
  m_modes[1] = new wxRadioButton(this, kIdMode1, u("埋め戻し [黄色]"), at(225, 294), size(66, 9));
  m_modes[2] = new wxRadioButton(this, kIdMode2, u("はぎ取り [緑色]"), at(225, 306), size(66, 9));
  auto* assign = new wxButton(this, kIdAssign, u("一括指定"), at(258, 318), size(36, 15));
  auto* g2 = new wxStaticBox(this, wxID_ANY, u("埋め戻し / はぎ取り実施"), at(306, 270), size(90, 69));
  auto* l1 = new wxStaticText(this, wxID_ANY, u("標高計算方向"), at(318, 282), size(45, 9));
  m_directions[0] = new wxRadioButton(this, kIdDirX, u("X 軸方向にならす"), at(318, 294), size(69, 9), wxRB_GROUP);
  m_directions[1] = new wxRadioButton(this, kIdDirY, u("Y 軸方向にならす"), at(318, 306), size(69, 9));
  auto* recalc = new wxButton(this, kIdRecalc, u("再計算"), at(354, 318), size(36, 15));
  m_clearBox = new wxCheckBox(this, wxID_ANY, u("切盛反映時に、領域指定を解消する"), at(213, 345), size(135, 12));
  auto* ok = new wxButton(this, wxID_OK, u("OK (切盛反映)"), at(279, 363), size(54, 15));
  auto* cancel = new wxButton(this, wxID_CANCEL, u("キャンセル"), at(342, 363), size(54, 15));
  ok->SetDefault();

  // Resize rules are added once the size is known (after Build).
  CallAfter([=, this] {
    if (!m_resize) return;
    for (wxWindow* w : {static_cast<wxWindow*>(n1), static_cast<wxWindow*>(n2), static_cast<wxWindow*>(n3)})
      m_resize->Add(w, false, true, false, false, true);
    m_resize->Add(m_sheet, false, false, true, true, true);
    for (wxWindow* w : {static_cast<wxWindow*>(g1), static_cast<wxWindow*>(g2), static_cast<wxWindow*>(m_clearBox),
                        static_cast<wxWindow*>(ok), static_cast<wxWindow*>(cancel)})
      m_resize->Add(w, true, true, false, false, true);
    for (wxWindow* w : {static_cast<wxWindow*>(l1), static_cast<wxWindow*>(m_directions[0]),
                        static_cast<wxWindow*>(m_directions[1]), static_cast<wxWindow*>(m_modes[0]),
                        static_cast<wxWindow*>(m_modes[1]), static_cast<wxWindow*>(m_modes[2]),
                        static_cast<wxWindow*>(recalc), static_cast<wxWindow*>(assign)})
      m_resize->Add(w, true, true, false, false, false);
  });

  m_plan->SetPainters(
      [this](CDrawFigureObject& f) {
        kirimori::LayoutPlanFigure(f, m_doc.m_Property.GetCalcArea(), f.m_right, f.m_bottom,
                                   m_plan->GetMinSize().x > 0 ? m_plan->GetMinSize().x : f.m_right,
                                   m_plan->GetMinSize().y > 0 ? m_plan->GetMinSize().y : f.m_bottom);
        f.DrawAxesAndGrid(true);
        IFigureCanvas& dc = *f.m_pDC;
        const FigurePen previous = dc.SelectPen(FigurePen{kirimori::kContourColor, 1, FigurePenStyle::Solid});
        // The contour arrays hold line segments as point pairs, and k + 1 < count drops an
        // unpaired last point: five points give two segments.
        for (int k = 0; k + 1 < m_outside.GetCount(); k += 2) f.DrawLine(m_outside[k], m_outside[k + 1]);
        dc.SelectPen(FigurePen{kirimori::kMassContourColor, 1, FigurePenStyle::Solid});
        for (int k = 0; k + 1 < m_inside.GetCount(); k += 2) f.DrawLine(m_inside[k], m_inside[k + 1]);
        dc.SelectPen(previous);
      },
      [this](CDrawFigureObject& f) {
        const CDataCalcArea& a = m_data.m_area;
        IFigureCanvas& dc = *f.m_pDC;
        for (int j = 0; j < a.ny; ++j)
          for (int i = 0; i < a.nx; ++i) {
            const int mode = m_data.m_modes[static_cast<std::size_t>(m_data.Index(i, j))];
            // Only modes 1 and 2 get a filled square, 0.4 mesh wide and centred on the node: with
            // dx = 5 that is 2 m. Mode 0 draws nothing.
            if (mode != 1 && mode != 2) continue;
            const Point2D c = a.GetMeshPoint(i, j);
            ScopedFigurePen pen(dc, FigurePen{kirimori::kModeColors[mode], 1, FigurePenStyle::Solid});
            f.FillWorldRect(Point2D(c.x - 0.2 * a.dx, c.y - 0.2 * a.dy), Point2D(c.x + 0.2 * a.dx, c.y + 0.2 * a.dy),
                            kirimori::kModeColors[mode]);
          }
        // The current column and row are 1-based, with 0 meaning none, so one is subtracted to
        // reach the mesh node.
        if (m_data.m_nCurrentCol >= 1 && m_data.m_nCurrentRow >= 1) {
          ScopedFigurePen pen(dc, FigurePen{kirimori::kMarkerColor, 2, FigurePenStyle::Solid});
          f.DrawCrossMarker(a.GetMeshPoint(m_data.m_nCurrentCol - 1, m_data.m_nCurrentRow - 1), 5);
        }
      });
  // Fixing the minimum size gives the layout painter a steady reference once the dialog is
  // resized.
  m_plan->SetMinSize(m_plan->GetSize());

  m_mouseBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_data.m_bMouseInput = m_mouseBox->GetValue();
    m_plan->RefreshOverlay();
  });
  for (int k = 0; k < 3; ++k)
    m_modes[k]->Bind(wxEVT_RADIOBUTTON, [this, k](wxCommandEvent&) { m_data.m_nMode = k; });
  for (int k = 0; k < 2; ++k) m_directions[k]->Bind(wxEVT_RADIOBUTTON, [this, k](wxCommandEvent&) { SetDirection(k); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AssignSelection(); }, kIdAssign);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Recalculate(); }, kIdRecalc);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // OK is handled here so that a Cancel on Accept's question keeps the dialog open.
    if (Accept()) EndModal(wxID_OK);
  }, wxID_OK);
  m_plan->Bind(wxEVT_MOTION, &CDialogKirimori::OnPlanMotion, this);
  m_plan->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    ClickPlan(e.GetX(), e.GetY(), e.ShiftDown());
    // Skip lets the panel's default handling, such as taking focus, go on.
    e.Skip();
  });
  m_plan->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
    // A right click ends mouse input; the check box is set to match the flag in m_data.
    if (m_data.m_bMouseInput) {
      m_data.m_bMouseInput = false;
      m_mouseBox->SetValue(false);
      m_plan->RefreshOverlay();
    }
    e.Skip();
  });
  m_sheet->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
    e.Skip();
    if (e.GetCol() >= 0 && e.GetRow() >= 0) {
      // The grid's 0-based cell becomes the 1-based current cell kept in m_data.
      m_data.m_nCurrentCol = e.GetCol() + 1;
      m_data.m_nCurrentRow = e.GetRow() + 1;
      m_plan->RefreshOverlay();
    }
  });
  m_sheet->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
    e.Skip();
    // Without mouse input, a cell click only moves the cursor and marks no node.
    if (!m_data.m_bMouseInput) return;
    m_data.ClickCell(e.GetCol() + 1, e.GetRow() + 1, *m_sheet);
    m_plan->RefreshOverlay();
  });
  m_sheet->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& e) {
    if (m_data.m_bMouseInput) {
      m_data.m_bMouseInput = false;
      m_mouseBox->SetValue(false);
    }
    wxMenu menu;
    menu.Append(kIdCut, "Cut (&X)");
    menu.Append(kIdCopy, "Copy (&C)");
    menu.Append(kIdPaste, "Paste (&V)");
    // The menu is popped up on the dialog, so the click point is converted from sheet coordinates
    // to the dialog's client coordinates.
    const int id = GetPopupMenuSelectionFromUser(menu, ScreenToClient(m_sheet->ClientToScreen(e.GetPosition())));
    if (id == kIdCut) m_sheet->CutSelection();
    if (id == kIdCopy) m_sheet->CopySelection();
    if (id == kIdPaste) m_sheet->PasteClipboard();
  });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    // Enter outside the sheet moves to the next control and never presses OK.
    if ((e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER)) {
      wxWindow* focus = FindFocus();
      bool inSheet = false;
      // The focus may be the cell editor, a child of the sheet, so the whole parent chain is
      // searched.
      for (wxWindow* w = focus; w; w = w->GetParent())
        if (w == m_sheet) inSheet = true;
      if (!inSheet) {
        Navigate();
        return;
      }
    }
    e.Skip();
  });
  m_plan->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    // The cached picture is dropped so that the next paint redraws the plan at its new size.
    m_plan->DropCache();
    e.Skip();
  });
}

void CDialogKirimori::SetMode(int mode) {
  // Out-of-range modes are ignored, leaving both the radios and m_data as they were.
  if (mode < 0 || mode > 2) return;
  m_modes[mode]->SetValue(true);
  m_data.m_nMode = mode;
}

void CDialogKirimori::SetDirection(int direction) {
  if (direction < 0 || direction > 1) return;
  m_directions[direction]->SetValue(true);
  m_data.m_nDirection = direction;
  Recalculate();
}

void CDialogKirimori::Recalculate() {
  // The direction is read back from the radio, so a recalculation started by the button uses
  // whatever the user last chose.
  m_data.m_nDirection = m_directions[1]->GetValue() ? 1 : 0;
  m_sheet->BeginBatch();
  m_data.Recalculate(*m_sheet);
  m_sheet->EndBatch();
  m_sheet->ForceRefresh();
}

void CDialogKirimori::AssignSelection() {
  // When m_data refuses the selection, only the warning is shown and the plan is left as it was.
  if (!m_data.AssignSelection(*m_sheet)) {
    platform::ShowMessageBox("Can't Change Palette.", slip::kBoxCaption, platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
    return;
  }
  m_plan->RefreshOverlay();
}

void CDialogKirimori::ClickPlan(int x, int y, bool shift) {
  if (!m_data.m_bMouseInput) return;
  CDrawFigureObject& f = m_plan->Figure();
  // Clicks outside the plot area are ignored, and m_cursor keeps its last value.
  if (!f.ContainsPixel(x, y)) return;
  m_cursor = f.PixelToWorld(x, y);
  m_data.PickAt(m_cursor, shift, *m_sheet);
  m_plan->RefreshOverlay();
}

void CDialogKirimori::OnPlanMotion(wxMouseEvent& event) {
  m_position->SetLabel("");
  if (m_data.m_bMouseInput) {
    // The cursor is null and the label blank whenever the pointer is outside the plot or mouse
    // input is off.
    m_cursor.SetNull();
    CDrawFigureObject& f = m_plan->Figure();
    if (f.ContainsPixel(event.GetX(), event.GetY())) {
      m_cursor = f.PixelToWorld(event.GetX(), event.GetY());
      m_position->SetLabel(wxString::FromUTF8(slip::CursorText(m_cursor)));
    }
  }
  event.Skip();
}

bool CDialogKirimori::Accept() {
  const std::string text = LoadMessageText(1222, 0);
  if (platform::ShowMessageBox(text, slip::kBoxCaption, platform::MsgButtons::OkCancel,
                               platform::MsgIcon::Information) != platform::MsgResult::Ok)
    return false;
  m_bApplied = true;
  // An edit still open in a cell is committed first; otherwise BuildResult would read the cell's
  // old value.
  if (m_sheet->IsCellEditControlEnabled()) m_sheet->SaveEditControlValue();
  m_work = m_data.BuildResult(*m_sheet);
  // The caller only tests this value against zero; 1 asks for the marks to be cleared when the
  // result is stored.
  m_nClearAreas = m_clearBox->GetValue() ? 1 : 0;
  return true;
}
