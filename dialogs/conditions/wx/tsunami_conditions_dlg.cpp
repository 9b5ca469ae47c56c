/*
 * Implements the tsunami calculation-condition dialog and its fault variant. CDialogTsunamiParam
 * builds its controls according to m_model.WithFaults(). On ShowModal it loads m_settings through
 * the model into the controls. On OK it checks the typed entries, pulls the control states into
 * the model and stores them; a refusal shows the model's message and focuses the refused field.
 * The folder buttons and the Manning check box change the model's states and push them back to the
 * controls. CDialogTsunamiFault adds a sheet with one column per fault, widens the dialog to show
 * two faults, and extends Load and Store to fill and read m_faults.
 */
#include "dialogs/conditions/wx/tsunami_conditions_dlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/dirdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "controls/sheet_cells.h"
#include "controls/wx/exp_button.h"
#include "controls/wx/exp_edit.h"
#include "controls/wx/spread_sheet.h"
#include "core/messages.h"
#include "dialogs/conditions/wx/condition_bitmaps.h"
#include "platform/message_box.h"

using namespace tsunami_cond;

// Returns nullopt when the chooser is cancelled or gives an empty path; otherwise returns the path
// as UTF-8. Only existing folders can be chosen.
std::optional<std::string> ChooseFolderWithDialog(wxWindow* owner, const std::string& title,
                                                  const std::string& start) {
  wxDirDialog dlg(owner, U(title), U(start), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  const std::string path = dlg.GetPath().utf8_string();
  if (path.empty()) return std::nullopt;
  return path;
}

CDialogTsunamiParam::CDialogTsunamiParam(wxWindow* parent, IFrameMessageSink* frame)
    : CDialogTsunamiParam(parent, frame, false) {}

// withFaults chooses the size (363 by 255 or 214 by 303) and whether Enter confirms. m_model is
// built with the flag before Build, which reads it back.
CDialogTsunamiParam::CDialogTsunamiParam(wxWindow* parent, IFrameMessageSink* frame,
                                         bool withFaults)
    : CConditionDialog(parent, "計算条件の設定", withFaults ? 363 : 214, withFaults ? 255 : 303,
                       withFaults ? EnterKey::NeverConfirms : EnterKey::OkConfirms),
      m_model(withFaults),
      m_frame(frame) {
  // OnSelectFolder calls through m_chooseFolder, set here to a directory dialog owned by this
  // window.
  m_chooseFolder = [this](const std::string& title, const std::string& start) {
    return ChooseFolderWithDialog(this, title, start);
  };
  Build();
  Bind(wxEVT_BUTTON, &CDialogTsunamiParam::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CDialogTsunamiParam::OnSelectFolder, this, kFolderSelect);
  Bind(wxEVT_BUTTON, &CDialogTsunamiParam::OnClearFolder, this, kFolderClear);
  // The Manning mesh button exists only without faults (see Build), so its handlers are bound only
  // then.
  if (!withFaults) {
    Bind(wxEVT_CHECKBOX, &CDialogTsunamiParam::OnManningBox, this, kManningPerMesh);
    Bind(wxEVT_BUTTON, &CDialogTsunamiParam::OnManningButton, this, kManningMeshButton);
  }
  // Clicks on cells and on headings both go to OnBoundaryClick.
  m_boundary->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CDialogTsunamiParam::OnBoundaryClick, this);
  m_boundary->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &CDialogTsunamiParam::OnBoundaryClick, this);
}

void CDialogTsunamiParam::Build() {
  const bool faults = m_model.WithFaults();
  // The fault variant has the same left column, a little tighter.
  Group(-1, "津波シミュレーション設定", 6, 6, 202, faults ? 120 : 130);
  Label(-1, "計算時の CPU コアの数", 14, 20, 100, 12);
  ExpEdit(kCpuCores, 120, 18, 40, 13)->SetIntRange(3, 1, 999, INT32_MIN);
  Label(-1, "計算時間", 14, 36, 100, 12);
  ExpEdit(kCalcTime, 120, 34, 60, 13)->SetRealRange(10, 1, 0, 99999999.9, kNoValue);
  Label(-1, "(sec)", 182, 36, 22, 12);
  Label(-1, "1ステップあたりの時間", 14, 52, 100, 12);
  ExpEdit(kTimeStep, 120, 50, 60, 13)->SetRealRange(8, 3, 0, 9999.999, kNoValue);
  Label(-1, "(sec)", 182, 52, 22, 12);
  Label(-1, "データ出力間隔", 14, 68, 100, 12);
  ExpEdit(kOutputInterval, 120, 66, 60, 13)->SetIntRange(6, 1, 999999, INT32_MIN);
  Label(-1, faults ? "マニングの粗度係数" : "マニング粗度係数", 14, 84, 100, 12);
  const CExpEditRules manning = ManningEditRules();
  ExpEdit(kManning, 120, 82, 60, 13)
      ->SetRealRange(manning.m_nMaxLength, manning.m_nDecimals, manning.m_dMin, manning.m_dMax,
                     manning.m_dEmpty);
  Check(kManningPerMesh, faults ? "メッシュ上のパラメータを使う" : "メッシュ単位で指定", 14, 100,
        130, 12);
  if (!faults) Button(kManningMeshButton, "マニング粗度係数メッシュ編集", 30, 114, 170, 15);

  // The boundary group starts at y 130 with faults and at 142 without.
  const int by = faults ? 130 : 142;
  Group(-1, "津波波形の境界条件", 6, by, 202, 98);
  Radio(kWideArea, "広域計算時の対応", 14, by + 12, 90, 12, true);
  Radio(kNarrowArea, "狭域計算時の対応", 108, by + 12, 90, 12);
  // Two columns (reflecting, open) by four rows (one per edge). The sheet is locked, so only
  // clicks through BoundarySheetClick change it.
  m_boundary = new CSpreadSheet(this, kBoundarySheet, 2, 4, At(14, by + 28), Size(186, 64));
  Register(kBoundarySheet, m_boundary);
  const char* sides[4] = {"下端 (Bottom)", "上端 (Top)", "左端 (Left)", "右端 (Right)"};
  for (int r = 1; r <= 4; ++r) SheetSetText(*m_boundary, 0, r, sides[r - 1]);
  SheetSetText(*m_boundary, 1, 0, "反射");
  SheetSetText(*m_boundary, 2, 0, "開放");
  m_boundary->SetLocked(sheet::kAll, sheet::kAll, true);
  m_boundary->SetRowLabelSize(Size(60, 0).x);
  m_boundary->SetDefaultColSize(Size(60, 0).x);

  // The folder's two-line label lies above the confirm and cancel buttons.
  const int fy = faults ? 190 : 244;
  // With faults, the folder section sits in the right column at y 190; without, it sits below the
  // boundary group at y 244.
  const int fx = faults ? 214 : 6;
  // The fault variant's right column is narrower: its buttons end inside the dialog.
  const int bx = faults ? 326 : fx + 150;
  // The label spans up to the buttons: 156 - 6 - 8 = 142 without faults, 326 - 214 - 8 = 104 with
  // them.
  Label(-1, "津波結果出力先フォルダ指定", fx + 4, fy, bx - fx - 8, 12);
  auto* sel = new CExpButton(this, kFolderSelect, "Sel", At(bx, fy - 2), Size(12, 14));
  sel->SetBitmaps(ConditionBitmap(280), ConditionBitmap(316), false);
  Register(kFolderSelect, sel);
  auto* del = new CExpButton(this, kFolderClear, "Del", At(bx + 16, fy - 2), Size(12, 14));
  del->SetBitmaps(ConditionBitmap(281), ConditionBitmap(315), false);
  Register(kFolderClear, del);
  Label(kFolderLabel, "", fx + 4, fy + 14, faults ? 140 : 182, 22, wxBORDER_SUNKEN);

  // The confirm and cancel buttons sit 40 units below the folder label's row: y 230 with faults,
  // 284 without.
  const int oy = fy + 40;
  Button(1, "パラメータ確定", faults ? 248 : 100, oy, 54, 15);
  Button(2, "キャンセル", faults ? 306 : 158, oy, 50, 15);
}

int CDialogTsunamiParam::ShowModal() {
  // Loading on every show makes the controls reflect the current m_settings.
  Load();
  return CConditionDialog::ShowModal();
}

void CDialogTsunamiParam::Load() {
  // The model reads m_settings, the boundary sheet is filled from them, and then the model's
  // states are pushed to the controls.
  m_model.Load(m_settings);
  FillBoundarySheet(*m_boundary, m_settings);
  PushStates(m_model.m_states);
}

bool CDialogTsunamiParam::Store() {
  PullStates(m_model.m_states);
  // A returned message box means the model refused. The box is shown, the field from RefusedField
  // gets the focus if it exists, and false keeps the dialog open.
  const auto box = m_model.Store(m_settings, *m_boundary);
  if (!box) return true;
  platform::ShowMessageBox(*box);
  if (wxWindow* field = Control(m_model.RefusedField())) field->SetFocus();
  return false;
}

bool CDialogTsunamiParam::TryOk() {
  // Store runs only when the typed entries pass.
  if (!CheckTypedEntries(this) || !Store()) return false;
  Finish(wxID_OK);
  return true;
}

void CDialogTsunamiParam::OnOk(wxCommandEvent&) { TryOk(); }

// For example, a click on grid cell (row 2, column 0) arrives as sheet column 1, row 3, and a
// heading click arrives as row or column 0.
void CDialogTsunamiParam::OnBoundaryClick(wxGridEvent& event) {
  // The grid numbers from 0 with -1 for the headings.
  BoundarySheetClick(*m_boundary, event.GetCol() + 1, event.GetRow() + 1);
}

void CDialogTsunamiParam::OnSelectFolder(wxCommandEvent&) {
  // The chooser starts at the model's current folder, and the choice is converted by
  // ChosenFolderText before it is stored.
  const auto chosen = m_chooseFolder(LoadMessageText(1232, 1), m_model.Folder());
  // Cancelling the chooser keeps the folder that was there.
  if (!chosen) return;
  m_model.SetFolder(ChosenFolderText(*chosen));
  PushStates(m_model.m_states);
}

void CDialogTsunamiParam::OnClearFolder(wxCommandEvent&) {
  // Clearing stores an empty folder and shows it at once.
  m_model.SetFolder("");
  PushStates(m_model.m_states);
}

void CDialogTsunamiParam::OnManningBox(wxCommandEvent&) {
  // The states are pulled first, so ApplyManningEnabling sees the box's new value.
  PullStates(m_model.m_states);
  m_model.ApplyManningEnabling();
  PushStates(m_model.m_states);
}

void CDialogTsunamiParam::OnManningButton(wxCommandEvent&) {
  // After the typed entries pass and the warning is confirmed (Cancel is the default), the frame
  // is sent FlowManning before TryOk. TryOk can still refuse, which leaves the dialog open after
  // the message has been sent.
  if (!CheckTypedEntries(this)) return;
  platform::MessageBoxRequest r;
  r.text = LoadMessageText(1244, 0);
  r.caption = "地すべり・津波統合シミュレーション  Selvora";
  r.buttons = platform::MsgButtons::OkCancel;
  r.icon = platform::MsgIcon::Warning;
  r.defaultResult = platform::MsgResult::Cancel;
  if (platform::ShowMessageBox(r) != platform::MsgResult::Ok) return;
  if (m_frame != nullptr) m_frame->SendFrameMessage(FrameMessage::FlowManning, 0);
  TryOk();
}

// --- The fault variant ---------------------------------------------------------------

CDialogTsunamiFault::CDialogTsunamiFault(wxWindow* parent)
    : CDialogTsunamiParam(parent, nullptr, true) {
  // The fault controls are added after the base constructor has built the left part.
  BuildFaults();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddFault(); }, kAddFault);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteFault(); }, kDeleteFault);
  // On the fault sheet, Delete clears the selected block; other keys go on as usual.
  m_faultSheet->Bind(wxEVT_KEY_DOWN, &CDialogTsunamiFault::OnFaultKey, this);
}

void CDialogTsunamiFault::BuildFaults() {
  Label(-1, "水平変位成分の影響", 218, 8, 80, 12);
  Radio(kNoHorizontal, "なし", 300, 8, 26, 12, true);
  Radio(kWithHorizontal, "あり", 330, 8, 26, 12);
  Label(-1, "断層の設定", 218, 24, 60, 12);
  // The sheet starts with no columns and kFaultRows rows; Load and AddFault set the column count.
  m_faultSheet = new CSpreadSheet(this, kFaultSheet, 0, kFaultRows, At(214, 36), Size(143, 126));
  Register(kFaultSheet, m_faultSheet);
  // All ten rows show, also above the scroll bar of more than two faults.
  m_faultSheet->SetColLabelSize(GetCharHeight() + 8);
  // The height left after the headings, 4 pixels and the horizontal scroll bar is shared among the
  // rows, with each row at least the character height plus 4.
  const int rows = Size(0, 126).y - m_faultSheet->GetColLabelSize() - 4 -
                   wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, m_faultSheet);
  m_faultSheet->SetDefaultRowSize(std::max(GetCharHeight() + 4, rows / kFaultRows), true);
  for (int r = 0; r < kFaultRows; ++r) {
    const FaultRow& row = FaultRows()[r];
    SheetSetText(*m_faultSheet, 0, r + 1, std::string(row.name) + " " + row.unit);
  }
  Button(kAddFault, "追加", 250, 168, 50, 15);
  Button(kDeleteFault, "削除", 306, 168, 50, 15);

  // Two faults show whole and more scroll sideways a whole fault at a
  // time: the headings take what their texts need, a column what
  // "-99999.999" needs, and the dialog grows by what the sheet needs
  // beyond its place (the controls at its right edge move with it).
  wxClientDC dc(m_faultSheet);
  // The heading width is the widest of message 1240's text and the row headings in the label font.
  // The column width is the larger of 40 units and the width of "-99999.999" plus 12.
  dc.SetFont(m_faultSheet->GetLabelFont());
  int heading = dc.GetTextExtent(U(LoadMessageText(1240, 0))).x;
  for (int r = 1; r <= kFaultRows; ++r)
    heading = std::max(heading, dc.GetTextExtent(U(SheetGetText(*m_faultSheet, 0, r))).x);
  dc.SetFont(m_faultSheet->GetDefaultCellFont());
  const int column = std::max(Size(40, 0).x, dc.GetTextExtent("-99999.999").x + 12);
  m_faultSheet->SetRowLabelSize(heading + 12);
  m_faultSheet->SetDefaultColSize(column, true);
  m_faultSheet->SetScrollLineX(column);
  // grow is the width needed for the headings, two columns and the frame, less the sheet's width.
  // For example, 120 + 2 * 70 + 4 - 240 = 24. A zero or negative value leaves everything as built.
  const int frame = m_faultSheet->GetSize().x - m_faultSheet->GetClientSize().x;
  const int grow = m_faultSheet->GetRowLabelSize() + 2 * column + frame - m_faultSheet->GetSize().x;
  if (grow <= 0) return;
  // The folder label widens. Other children from x 248 units onward move right (fault buttons,
  // radios, folder buttons and OK); labels at x 218 stay.
  for (wxWindow* child : GetChildren()) {
    if (child == Control(kFolderLabel))
      child->SetSize(child->GetSize() + wxSize(grow, 0));
    else if (child != m_faultSheet && child->GetPosition().x >= At(248, 0).x)
      child->Move(child->GetPosition() + wxPoint(grow, 0));
  }
  m_faultSheet->SetSize(m_faultSheet->GetSize() + wxSize(grow, 0));
  SetClientSize(GetClientSize() + wxSize(grow, 0));
}

void CDialogTsunamiFault::Load() {
  // The base loads the settings first, then the fault sheet is filled and its buttons updated.
  CDialogTsunamiParam::Load();
  FillFaultSheet(*m_faultSheet, m_faults);
  UpdateFaultButtons();
}

void CDialogTsunamiFault::UpdateFaultButtons() {
  // The column count is the number of faults; the buttons are enabled as CanAddFault and
  // CanDeleteFault allow for that count.
  const int n = m_faultSheet->GetMaxCols();
  // Each fault's column is headed with its number.
  for (int c = 1; c <= n; ++c) SheetSetText(*m_faultSheet, c, 0, std::to_string(c));
  Control(kAddFault)->Enable(CanAddFault(n));
  Control(kDeleteFault)->Enable(CanDeleteFault(n));
}

void CDialogTsunamiFault::AddFault() {
  const int n = m_faultSheet->GetMaxCols();
  // Checked again here, since the handler runs even if the button state is stale.
  if (!CanAddFault(n)) return;
  m_faultSheet->SetMaxCols(n + 1);
  UpdateFaultButtons();
}

void CDialogTsunamiFault::DeleteFault() {
  // The grid cursor column is 0-based, while the sheet's fault columns start at 1.
  DeleteFaultColumn(*m_faultSheet, m_faultSheet->GetGridCursorCol() + 1);
  UpdateFaultButtons();
}

void CDialogTsunamiFault::OnFaultKey(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_DELETE) {
    m_faultSheet->Model().ClearBlock(SheetGetSelection(*m_faultSheet, false));
    m_faultSheet->ForceRefresh();
    return;
  }
  event.Skip();
}

bool CDialogTsunamiFault::Store() {
  // The faults are rebuilt at every OK, also when the folder is refused.
  m_faultSheet->SaveEditControlValue();
  ReadFaultSheet(*m_faultSheet, m_faults);
  return CDialogTsunamiParam::Store();
}
