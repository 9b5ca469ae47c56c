/*
 * Lets the user mark one data item in a two-column sheet and name one output text file, and hands
 * the choice back without writing anything. Clicks on the sheet go to output_text::Click, and the
 * save dialog puts the chosen path into a static text. The OK button runs Confirm, which reads the
 * marks and the path into m_choice through output_text::ReadChoice and keeps the dialog open when
 * that fails. RunOutputTextDialog returns m_choice only after OK, and RunSelectedTextExport first
 * refuses while no surface is selected, then passes the choice to the caller's writer.
 */
#include "dialogs/display/wx/output_text_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

#include "controls/wx/spread_sheet.h"
#include "dialogs/display/display_common.h"
#include "core/messages.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/wx/utf8_text.h"

namespace {


// The only custom id, used by the "…" button that opens the save dialog.
enum { kIdChooseFile = wxID_HIGHEST + 1 };

}  // namespace

CDialogOutputText::CDialogOutputText(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, U("テキストファイル出力"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  SetClientSize(size(261, 236));
  auto* ok = new wxButton(this, wxID_OK, U("テキスト保存"), at(159, 216), size(45, 15));
  ok->SetDefault();
  new wxButton(this, wxID_CANCEL, U("キャンセル"), at(210, 216), size(45, 15));
  new wxStaticText(this, wxID_ANY, U("テキストファイルで出力したい内容を1つ選択してください。"),
                   at(6, 6), size(181, 9));
  new wxStaticText(this, wxID_ANY, U("出力ファイル名"), at(6, 180), size(51, 9));
  // Ellipsizing at the start keeps the file name end of a long path visible.
  m_path = new wxStaticText(this, wxID_ANY, wxString(), at(6, 192), size(248, 18),
                            wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
  new wxButton(this, kIdChooseFile, U("…"), at(60, 180), size(18, 12));
  // Two data columns and one row per item; row 0 and column 0 are headers, as the SetText calls
  // below show.
  m_sheet = new CSpreadSheet(this, wxID_ANY, 2, output_text::kItemCount, at(6, 18),
                             size(248, 153));
  m_sheet->EnableEditing(false);
  m_sheet->SetText(1, 0, "Contents");
  m_sheet->SetText(2, 0, "Select");
  output_text::FillTable(*m_sheet);
  // Widths follow the sheet's character width: 40 characters for column 0 and 4.25 characters plus
  // 4 pixels for the row labels.
  const int cw = m_sheet->GetCharWidth();
  m_sheet->SetColSize(0, 40 * cw);
  // The header text decides where five characters are too few.
  m_sheet->SetColSize(1, std::max(5 * cw, m_sheet->GetTextExtent("Select").x + 12));
  m_sheet->SetRowLabelSize(static_cast<int>(4.25 * cw) + 4);

  m_sheet->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& event) {
    // Grid events are 0-based while the sheet's data starts at column and row 1, hence the +1;
    // Skip keeps the grid's own click handling.
    ClickCell(event.GetCol() + 1, event.GetRow() + 1);
    event.Skip();
  });
  Bind(wxEVT_BUTTON, &CDialogOutputText::OnChooseFile, this, kIdChooseFile);
  // Binding wxID_OK without Skip replaces the default close, so the dialog ends only when Confirm
  // succeeds.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Confirm() && IsModal()) EndModal(wxID_OK);
  }, wxID_OK);
}

void CDialogOutputText::ClickCell(int col, int row) { output_text::Click(*m_sheet, col, row); }

void CDialogOutputText::SetShownPath(const std::string& path) {
  m_path->SetLabel(wxString::FromUTF8(path));
}

std::string CDialogOutputText::ShownPath() const { return m_path->GetLabel().utf8_string(); }

bool CDialogOutputText::Confirm() {
  // ReadChoice fills m_choice from the marked row and the shown path; on failure a message box
  // appears and the dialog stays open.
  if (output_text::ReadChoice(*m_sheet, ShownPath(), m_choice)) return true;
  platform::ShowMessageBox(output_text::kSelectFileMessage, display_dialogs::kAppTitle,
                           platform::MsgButtons::Ok, platform::MsgIcon::Information);
  return false;
}

void CDialogOutputText::OnChooseFile(wxCommandEvent&) {
  // Only .txt files are offered, and an existing file asks before being overwritten.
  wxFileDialog dialog(this, wxFileSelectorPromptStr, wxString(), wxString(),
                      "Data Output Text File(*.txt)|*.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  // Cancelling the file dialog keeps the path shown before.
  if (dialog.ShowModal() != wxID_OK) return;
  SetShownPath(dialog.GetPath().utf8_string());
}

std::optional<output_text::TextExportChoice> RunOutputTextDialog(wxWindow* parent) {
  CDialogOutputText dialog(parent);
  // m_choice is returned only after OK, which only a successful Confirm produces.
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.m_choice;
}

void RunSelectedTextExport(const COrbeckDoc& doc, wxWindow* parent,
                           const std::function<void(const output_text::TextExportChoice&)>& write) {
  // A surface selection of 0 gives warning 1031 and no dialog at all.
  if (doc.m_Property.fieldDraw.surfaceSelection == 0) {
    platform::ShowMessageBox(LoadMessageText(1031, 0), display_dialogs::kAppTitle,
                             platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    return;
  }
  const std::optional<output_text::TextExportChoice> choice = RunOutputTextDialog(parent);
  // An empty write function drops the choice.
  if (choice && write) write(*choice);
}
