/*
 * Shows one result quantity per mesh in a read-only sheet, one column per X mesh and one row per Y
 * mesh, with the quantities, cell texts and extremes coming from the owned CMeshMonitorModel. The
 * constructor builds the controls, captures the sheet's base sizes, fills the sheet once and only
 * then binds the events. The item choice and the zero check box both end in FillSheet, which
 * refills every cell and the extremes line. The size choice rescales from the captured base
 * values, OnSize moves the sheet and the copy button relative to the first client size, and the
 * key hook adds two clipboard shortcuts and handles Enter and Escape.
 */
#include "dialogs/display/wx/mesh_value_monitor.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/stattext.h>

#include "conditions/system_data.h"
#include "controls/sheet_cells.h"
#include "controls/wx/spread_sheet.h"
#include "core/color.h"
#include "platform/wx/utf8_text.h"

namespace {


// Custom ids start above wxID_HIGHEST so they cannot clash with stock ids; the Bind calls in the
// constructor route events by these ids.
enum { kIdItems = wxID_HIGHEST + 1, kIdSizes, kIdShowZero, kIdCopy };

// Background given to the model's source-area cells in InitSheet.
constexpr ColorRef kSourceAreaColor = MakeColorRef(255, 208, 208);

}  // namespace

// The clipboard takes ownership of the wxTextDataObject; true only says that the clipboard could
// be opened.
bool PutTextOnClipboard(const std::string& text) {
  if (!wxTheClipboard->Open()) return false;
  wxTheClipboard->SetData(new wxTextDataObject(U(text)));
  wxTheClipboard->Close();
  return true;
}

// The check box is set before InitSheet and FillSheet, so the first fill already honours the
// stored show-zero flag.
CDialogMonitorValue::CDialogMonitorValue(wxWindow* parent, const COrbeckDoc& doc,
                                         const CSystemData& settings)
    : wxDialog(parent, wxID_ANY, "Mesh value monitor", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_model(std::make_unique<mesh_monitor::CMeshMonitorModel>(doc)) {
  Build();
  m_showZero->SetValue(settings.showZeroValues != 0);
  InitSheet();
  FillSheet();
  // Bound after the first fill, so setting the initial selections does not trigger a refill.
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SelectItem(m_items->GetSelection()); }, kIdItems);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SelectTextSize(m_sizes->GetSelection()); },
       kIdSizes);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetShowZero(m_showZero->GetValue()); },
       kIdShowZero);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopyCells(); }, kIdCopy);
  Bind(wxEVT_SIZE, &CDialogMonitorValue::OnSize, this);
  Bind(wxEVT_CHAR_HOOK, &CDialogMonitorValue::OnCharHook, this);
}

void CDialogMonitorValue::Build() {
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  SetClientSize(size(402, 323));
  // Only the width comes from dialog units; -1 lets the choice take its own default height.
  m_items = new wxChoice(this, kIdItems, at(27, 3), wxSize(size(150, 12).x, -1));
  m_step = new wxStaticText(this, wxID_ANY, "Static", at(182, 6), size(150, 9),
                            wxST_NO_AUTORESIZE);
  m_copy = new wxButton(this, kIdCopy, "DataCopy", at(351, 6), size(36, 12));
  m_showZero = new wxCheckBox(this, kIdShowZero, U("'0' 値を表示する"), at(100, 22),
                              size(70, 9));
  m_sheet = new CSpreadSheet(this, wxID_ANY, 0, 0, at(3, 36), size(396, 282));
  m_minMax = new wxStaticText(this, wxID_ANY, "Min = xxx.xxx (999,999) Max = xxx.xxx (999,999)",
                              at(182, 22), size(161, 9), wxST_NO_AUTORESIZE);
  m_sizes = new wxChoice(this, kIdSizes, at(26, 20), wxSize(size(58, 12).x, -1));
  m_sheet->EnableEditing(false);
  m_sheet->SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
  // The first client size and control rectangles are the origin for every later OnSize offset.
  m_initialClient = GetClientSize();
  m_sheetRect = m_sheet->GetRect();
  m_copyRect = m_copy->GetRect();
  // The frame cannot become smaller than 650 x 250 pixels.
  SetMinSize(wxSize(650, 250));
  // The maximum is the starting frame size plus 9999 pixels each way, which leaves resizing
  // practically unbounded.
  const wxSize start = GetSize();
  SetMaxSize(wxSize(start.x + 9999, start.y + 9999));
}

void CDialogMonitorValue::InitSheet() {
  m_minMax->SetLabel(wxString());
  // The size choice is filled from kTextSizeNames; index 1 is the starting entry and
  // SelectTextSize accepts only 0 to 2.
  for (const char* name : mesh_monitor::kTextSizeNames) m_sizes->Append(name);
  m_sizes->SetSelection(1);
  // The bases are read before any scaling, so each size choice multiplies the originals: a base
  // column of 60 with a factor of 1.5 always gives 90, however often the entry is chosen.
  m_baseColumn = m_sheet->GetDefaultColSize();
  m_baseRow = m_sheet->GetDefaultRowSize();
  m_baseRowLabel = m_sheet->GetRowLabelSize();
  m_baseText = m_sheet->GetDefaultCellFont().GetFractionalPointSize();

  // Columns 1..nx and rows 1..ny hold the meshes; row 0 holds the column numbers written just
  // below.
  const int nx = m_model->Nx(), ny = m_model->Ny();
  m_sheet->BeginBatch();
  m_sheet->SetMaxCols(nx);
  m_sheet->SetMaxRows(ny);
  CSheetModel& cells = m_sheet->Model();
  for (int c = 1; c <= nx; ++c) cells.SetText(c, 0, std::to_string(c));
  for (const std::string& item : m_model->Items()) m_items->Append(U(item));
  m_items->SetSelection(0);
  for (const auto& [c, r] : m_model->SourceAreaCells()) cells.SetBackColor(c, r, kSourceAreaColor);
  // Two text lines plus padding, enough for the two-line corner text written in FillSheet.
  m_sheet->SetColLabelSize(2 * (GetCharHeight() + 4));
  m_sheet->EndBatch();
  m_step->SetLabel(U(m_model->StepText()));
  // Applies the starting scale; the choice already shows index 1, so it is not selected again.
  SelectTextSize(1);
}

void CDialogMonitorValue::FillSheet() {
  m_sheet->BeginBatch();
  // The model writes every cell; the check box decides whether zero values are shown.
  m_model->Fill(m_sheet->Model(), m_showZero->GetValue());
  m_sheet->EndBatch();
  // Through the sheet once, so that it drops its cached cell attributes
  // and repaints.
  m_sheet->SetText(0, 0, "Mesh[X]\n[Y]");
  // The extremes are computed from the sheet's cells, so they describe exactly what was just
  // filled.
  m_minMax->SetLabel(U(mesh_monitor::MinMaxText(m_sheet->Model())));
}

void CDialogMonitorValue::SelectItem(int index) {
  // Skips reselecting when the call comes from the choice's own event.
  if (m_items->GetSelection() != index) m_items->SetSelection(index);
  m_model->SelectItem(index);
  FillSheet();
}

void CDialogMonitorValue::SetShowZero(bool show) {
  m_showZero->SetValue(show);
  FillSheet();
}

void CDialogMonitorValue::SelectTextSize(int index) {
  // Anything outside 0 to 2 is ignored, including the -1 that GetSelection returns when nothing is
  // selected.
  if (index < 0 || index > 2) return;
  if (m_sizes->GetSelection() != index) m_sizes->SetSelection(index);
  const mesh_monitor::TextSize& f = mesh_monitor::kTextSizes[index];
  m_sheet->BeginBatch();
  wxFont font = m_sheet->GetDefaultCellFont();
  // The column factor scales both the column width and the row label width; true also resizes the
  // rows and columns that already exist.
  font.SetFractionalPointSize(m_baseText * f.text);
  m_sheet->SetDefaultCellFont(font);
  m_sheet->SetDefaultColSize(static_cast<int>(m_baseColumn * f.column), true);
  m_sheet->SetRowLabelSize(static_cast<int>(m_baseRowLabel * f.column));
  m_sheet->SetDefaultRowSize(static_cast<int>(m_baseRow * f.row), true);
  m_sheet->EndBatch();
  m_sheet->ForceRefresh();
}

void CDialogMonitorValue::CopyCells() {
  // The reported block is selected again so that CopySelection works on exactly that block.
  const sheet::Block block = SheetGetSelection(*m_sheet, false);
  m_sheet->SelectBlock(block.col1, block.row1, block.col2, block.row2);
  m_sheet->CopySelection();
}

void CDialogMonitorValue::CopyOutline() { PutTextOnClipboard(m_model->OutlineText()); }

void CDialogMonitorValue::CopySurface() { PutTextOnClipboard(m_model->SurfaceText()); }

std::string CDialogMonitorValue::StepText() const { return m_step->GetLabel().utf8_string(); }

std::string CDialogMonitorValue::MinMaxText() const { return m_minMax->GetLabel().utf8_string(); }

std::vector<std::string> CDialogMonitorValue::ItemTexts() const {
  std::vector<std::string> texts;
  for (unsigned k = 0; k < m_items->GetCount(); ++k)
    texts.push_back(m_items->GetString(k).utf8_string());
  return texts;
}

void CDialogMonitorValue::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (m_sheet == nullptr) return;
  const wxSize client = GetClientSize();
  const int dx = client.x - m_initialClient.x;
  const int dy = client.y - m_initialClient.y;
  m_sheet->SetSize(m_sheetRect.x, m_sheetRect.y, std::max(1, m_sheetRect.width + dx),
                   std::max(1, m_sheetRect.height + dy));
  // The copy button follows only the right edge and stays on its row, while the sheet grows both
  // ways, never below 1 pixel.
  m_copy->Move(m_copyRect.x + dx, m_copyRect.y);
}

void CDialogMonitorValue::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Ctrl+Shift+M copies the outline text and Ctrl+Shift+S the surface text; the key is consumed.
  if (event.ControlDown() && event.ShiftDown() && (key == 'M' || key == 'S')) {
    if (key == 'M')
      CopyOutline();
    else
      CopySurface();
    return;
  }
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    // Enter never closes the monitor: it moves to the next control.
    Navigate();
    return;
  }
  // Escape ends a modal run with Cancel and closes a modeless window.
  if (key == WXK_ESCAPE) {
    if (IsModal())
      EndModal(wxID_CANCEL);
    else
      Close();
    return;
  }
  // Every other key goes on to the default handling.
  event.Skip();
}
