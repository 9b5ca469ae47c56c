/*
 * Turns a control-point text file into grid node elevations. The user picks a file, whose path is
 * kept as the label text. A scan can optionally fill the range sheet and the grid sheet, and the
 * grid sheet is recounted on every cell edit. 取込開始 runs MakeMeshData, which reads the reference
 * distance and the grid, checks them, works out the result area and reads the file into m_nodes.
 * During either read SetBusy disables the controls and blocks Esc and the close box. Progress
 * updates its label and pumps events so the window stays live. RunDemToolDialog then moves the
 * results out.
 */
#include "dialogs/terrain/wx/dem_tool_dialog.h"

#include <filesystem>
#include <fstream>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "controls/wx/spread_sheet.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/ui_helpers.h"
#include "dialogs/terrain/wx/terrain_wx_common.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/wx/utf8_text.h"

using terrainwx::DU;

namespace {

// Caption shared by every message box this dialog shows.
constexpr const char* kCaption = "DEM making";

void Box(const std::string& text, platform::MsgIcon icon) {
  platform::ShowMessageBox(text, kCaption, platform::MsgButtons::Ok, icon);
}


}  // namespace

CDialogDemTool::CDialogDemTool(wxWindow* parent, COrbeckDoc& doc)
    : CExpEditDialog(parent, wxID_ANY, wxString::FromUTF8("Control Point から Mesh Data を作成する")), m_doc(doc) {
  SetClientSize(DU(this, 0, 0, 423, 205).GetSize());
  const auto at = [this](int x, int y, int w, int h) { return DU(this, x, y, w, h); };
  const wxRect b1 = at(9, 9, 87, 15), b2 = at(9, 45, 87, 15);
  auto* read = new wxButton(this, 1460, wxString::FromUTF8("Control Point Data 読込"), b1.GetPosition(), b1.GetSize());
  // The label doubles as the chosen path; an empty label means no file has been chosen yet.
  m_fileName = new wxStaticText(this, 1462, wxString(), at(9, 27, 381, 12).GetPosition(), at(9, 27, 381, 12).GetSize(),
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
  auto* scan = new wxButton(this, 1461, wxString::FromUTF8("座標範囲情報を取得"), b2.GetPosition(), b2.GetSize());
  const wxRect rr = at(105, 45, 153, 38);
  m_range = new CSpreadSheet(this, 1465, 2, 3, rr.GetPosition(), rr.GetSize());
  m_range->SetText(1, 0, "Min");
  m_range->SetText(2, 0, "Max");
  m_range->SetText(0, 1, "X");
  m_range->SetText(0, 2, "Y");
  m_range->SetText(0, 3, "Z");
  m_range->EnableEditing(false);
  // The heading and the three rows X, Y, Z fit the template's height.
  m_range->SetColLabelSize(rr.height / 4);
  m_range->SetDefaultRowSize(rr.height / 4, true);
  const wxRect g = at(6, 90, 410, 87);
  new wxStaticBox(this, wxID_ANY, wxString::FromUTF8("領域設定"), g.GetPosition(), g.GetSize());
  new wxStaticText(this, wxID_ANY, wxString::FromUTF8("任意点標高をグリッドに反映させる基準距離"),
                   at(27, 101, 152, 12).GetPosition());
  const wxRect er = at(179, 99, 48, 12);
  // Starts at 0.0000, which MakeMeshData treats as zero.
  auto* reference = new CExpEdit(this, 1464, "0.0000", er.GetPosition(), er.GetSize(), wxTE_RIGHT);
  reference->SetNumberMode(CDemToolModel::kReferenceRule);
  m_reference = reference;
  const wxRect gr = at(12, 114, 400, 46);
  m_grid = new CSpreadSheet(this, 1466, CDemToolModel::kGridCols, CDemToolModel::kGridRows, gr.GetPosition(),
                            gr.GetSize());
  m_grid->SetHeaderRows(2);
  m_grid->SetText(1, sheet::kHeading, "Control Point データファイル側の設定");
  m_grid->SetText(5, sheet::kHeading, "解析領域側の設定");
  const char* titles[7] = {"Min", "Max", "Pitch", "Grid", "Shift Size", "Width Scale", "Height Scale"};
  for (int c = 0; c < 7; ++c) m_grid->SetText(c + 1, sheet::kHeading + 1, titles[c]);
  m_grid->SetText(0, 1, "X");
  m_grid->SetText(0, 2, "Y");
  m_grid->SetRowLabelSize(30);
  // The seven columns share the width left beside the 30-wide row label.
  for (int c = 0; c < 7; ++c) m_grid->SetColSize(c, (gr.width - 34) / 7);
  new wxStaticText(this, wxID_ANY,
                   wxString::FromUTF8("※ Grid からの距離が基準距離以下なら、その任意点の標高を一番近い Grid の標高とするツールです。"),
                   at(12, 164, 400, 9).GetPosition());
  m_progress = new wxStaticText(this, 1463, wxString(), at(6, 185, 231, 12).GetPosition(), at(6, 185, 231, 12).GetSize(),
                                wxST_NO_AUTORESIZE);
  const wxRect ok = at(307, 183, 51, 15), cancel = at(367, 183, 51, 15);
  m_ok = new wxButton(this, wxID_OK, wxString::FromUTF8("取込開始"), ok.GetPosition(), ok.GetSize());
  m_cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("キャンセル"), cancel.GetPosition(), cancel.GetSize());
  m_ok->SetDefault();

  // The grid sheet starts from the document's area, and the result area starts equal to it.
  CDemToolModel::FillGridSheet(*m_grid, m_doc.m_Property.calcArea);
  m_resultArea = m_doc.m_Property.calcArea;

  read->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    wxFileDialog fd(this, wxFileSelectorPromptStr, wxString(), wxString(), "Control Point Text File(*.*)|*.*",
                    wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Only a non-empty chosen path replaces the label; cancelling keeps the earlier file.
    if (fd.ShowModal() == wxID_OK && !fd.GetPath().IsEmpty()) m_fileName->SetLabel(fd.GetPath());
  });
  scan->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGetCoordinateRange(); });
  m_grid->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    e.Skip();
    CDemToolModel::RecountGrid(*m_grid);
  });
  // OK is routed through MakeMeshData, so the dialog ends only through its EndModal.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MakeMeshData(); }, wxID_OK);
  terrainwx::BindEnterMovesFocus(this, nullptr);
  // While the file is read, Esc and the close box must not end the dialog
  // from inside the progress pump.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    // Returning without Skip swallows Esc while busy.
    if (m_bBusy && e.GetKeyCode() == WXK_ESCAPE) return;
    e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    // Only a close that can be vetoed is blocked; a forced close still goes through.
    if (m_bBusy && e.CanVeto()) {
      e.Veto();
      return;
    }
    e.Skip();
  });
  CentreOnParent();
}

// m_bBusy is what the Esc and close handlers test.
void CDialogDemTool::SetBusy(bool busy) {
  // Nothing of the dialog may be used while the file is read.
  m_bBusy = busy;
  // Only the dialog's direct children are disabled.
  for (wxWindow* w : GetChildren()) w->Enable(!busy);
}

void CDialogDemTool::Progress(std::int64_t lines, double seconds, const DemRange* range, bool scanning) {
  // While scanning, the partial range seen so far is written to the range sheet.
  if (range != nullptr && scanning) CDemToolModel::WriteRangeSheet(*m_range, *range);
  // The first call always writes the label, and later calls only when more than 0.5 s have passed
  // since the last label. For example, calls at 0.2, 0.6, 0.8 and 1.2 s write the label at 0.2 and
  // 0.8.
  if (m_lastProgress < 0 || seconds - m_lastProgress > 0.5) {
    m_progress->SetLabel(U(platform::Format("Now Reading : Point %d , Time %.0f sec", static_cast<int>(lines), seconds)));
    m_lastProgress = seconds;
  }
  // Events are pumped on every call, unthrottled, which is why the busy guards are needed.
  PumpWaitingMessages();
}

void CDialogDemTool::OnGetCoordinateRange() {
  const std::string name = m_fileName->GetLabel().utf8_string();
  if (name.empty()) return Box(kChooseFileFirstText, platform::MsgIcon::Warning);
  std::ifstream in(std::filesystem::u8path(name), std::ios::binary);
  if (!in) return Box("File Can't Open.", platform::MsgIcon::Warning);
  SetBusy(true);
  // A reset to -1 makes the first progress call always show.
  m_lastProgress = -1;
  const DemRange range = CDemToolModel::ScanRange(
      in, [this](std::int64_t l, double s, const DemRange* r) { Progress(l, s, r, true); });
  m_progress->SetLabel(U(platform::Format(kScannedText, static_cast<int>(range.lines))));
  SetBusy(false);
  // The scanned range is written only after the controls are enabled again.
  CDemToolModel::WriteScannedRange(*m_grid, *m_range, range);
}

bool CDialogDemTool::MakeMeshData() {
  const std::string name = m_fileName->GetLabel().utf8_string();
  if (name.empty()) {
    Box(kChooseFileFirstText, platform::MsgIcon::Warning);
    return false;
  }
  // The distance is rounded to 4 decimals, and a non-finite result counts as 0. Zero becomes 1e-9,
  // so the default "0.0000" passes 1e-9 on.
  double t = RoundToDecimals(platform::ParseLeadingDouble(m_reference->GetValue().utf8_string()), 4);
  if (!std::isfinite(t)) t = 0;
  if (t == 0) t = 1e-9;
  DemGrid grid = CDemToolModel::ReadGrid(*m_grid);
  bool snapped = false;
  // CheckGrid returns a message to refuse the grid. When it reports snapped, the read still goes
  // ahead after an information box.
  if (const auto refused = CDemToolModel::CheckGrid(grid, &snapped)) {
    Box(*refused, platform::MsgIcon::Information);
    return false;
  }
  if (snapped) Box(LoadMessageText(1206, 1), platform::MsgIcon::Information);
  m_resultArea = CDemToolModel::ResultArea(grid, m_doc.m_Property.calcArea);
  // The flag records whether the computed area differs from the document's current one.
  m_bAreaChanged = !(m_resultArea == m_doc.m_Property.calcArea);
  std::ifstream in(std::filesystem::u8path(name), std::ios::binary);
  if (!in) {
    Box("File Can't Open.", platform::MsgIcon::Warning);
    return false;
  }
  // The buttons are hidden during the read, on top of SetBusy disabling them.
  m_ok->Hide();
  m_cancel->Hide();
  SetBusy(true);
  m_lastProgress = -1;
  std::int64_t lines = 0;
  m_nodes = CDemToolModel::MakeMeshData(
      in, grid, t, [this](std::int64_t l, double s, const DemRange* r) { Progress(l, s, r, false); }, &lines);
  m_progress->SetLabel(U(platform::Format("Finish Reading : Point %d", static_cast<int>(lines))));
  // The finish box appears while the controls are still disabled.
  Box("DEM Making Finish.", platform::MsgIcon::Information);
  SetBusy(false);
  m_ok->Show();
  m_cancel->Show();
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
  return true;
}

// Returns false on cancel or when no nodes were made, leaving nodes, area and areaChanged
// untouched.
bool RunDemToolDialog(wxWindow* parent, COrbeckDoc& doc, std::vector<double>& nodes, CDataCalcArea& area,
                      bool& areaChanged) {
  CDialogDemTool dlg(parent, doc);
  if (dlg.ShowModal() != wxID_OK || dlg.m_nodes.empty()) return false;
  nodes = std::move(dlg.m_nodes);
  area = dlg.m_resultArea;
  areaChanged = dlg.m_bAreaChanged;
  // After the move, FreeMeshData also releases whatever storage the dialog still holds.
  dlg.FreeMeshData();
  return true;
}
