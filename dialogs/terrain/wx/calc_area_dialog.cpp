/*
 * Edits the calculation area's extent and mesh pitch and previews it. The constructor builds six
 * editable number fields, two read-only count fields, a preview panel and OK/Cancel. It keeps a
 * copy of the area as opened in m_start, while m_area stays the caller's object. Leaving an
 * editable field recounts the meshes from the typed text and redraws the preview. OK runs TryOK,
 * which checks the typed entries and asks CCalcAreaModel::Confirm, passing it m_area. The dialog
 * ends only when Confirm returns no message.
 */
#include "dialogs/terrain/wx/calc_area_dialog.h"

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/wx/exp_edit.h"
#include "dialogs/slip/wx/figure_panel.h"
#include "dialogs/terrain/terrain_common.h"
#include "dialogs/terrain/wx/terrain_wx_common.h"
#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"

using terrainwx::DU;

CDialogInitial::CDialogInitial(wxWindow* parent, CDataCalcArea& area)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("計算領域およびデータ入力設定")), m_area(area), m_start(area) {
  // Sizes are in dialog units, so the layout follows the dialog font rather than fixed pixels.
  SetClientSize(DU(this, 0, 0, 244, 321).GetSize());
  // The label sits 2 units below y so its text lines up with a 12-unit-high field placed at the
  // same y.
  const auto label = [this](const char* text, int x, int y, int w = 60) {
    new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text), DU(this, x, y + 2, w, 10).GetPosition());
  };
  const wxRect g1 = DU(this, 6, 6, 230, 54);
  new wxStaticBox(this, wxID_ANY, wxString::FromUTF8("計算領域の座標設定"), g1.GetPosition(), g1.GetSize());
  label("X 方向 Min =", 18, 22);
  label("Y 方向 Min =", 18, 40);
  label("Max =", 122, 22, 26);
  label("Max =", 122, 40, 26);
  label("( m )", 200, 22, 30);
  label("( m )", 200, 40, 30);
  const wxRect g2 = DU(this, 6, 66, 230, 64);
  new wxStaticBox(this, wxID_ANY, wxString::FromUTF8("計算領域のメッシュ設定"), g2.GetPosition(), g2.GetSize());
  label("( ピッチ )", 18, 76);
  label("( メッシュの数 )", 124, 76, 80);
  label("X 方向", 19, 90, 26);
  label("Y 方向", 19, 108, 26);
  label("X 方向", 124, 90, 28);
  label("Y 方向", 124, 108, 28);
  label("( m )", 90, 90, 24);
  label("( m )", 90, 108, 24);
  label("( 個 )", 190, 90, 30);
  label("( 個 )", 190, 108, 30);
  // The array index, not the control id, fixes each field's role: xmin, xmax, ymin, ymax, dx, dy,
  // countX, countY. ReadEdits and WriteEdits index m_edits in this same order.
  const int ids[8] = {1252, 1253, 1254, 1255, 1258, 1259, 1256, 1257};
  const wxRect rects[8] = {DU(this, 66, 22, 48, 12), DU(this, 148, 22, 48, 12), DU(this, 66, 40, 48, 12),
                           DU(this, 148, 40, 48, 12), DU(this, 45, 90, 42, 12),  DU(this, 45, 108, 42, 12),
                           DU(this, 154, 90, 33, 12), DU(this, 154, 108, 33, 12)};
  for (int k = 0; k < 8; ++k) {
    long style = wxTE_RIGHT | wxTE_PROCESS_ENTER;
    // The two count fields are plain read-only text controls with no number rule and no kill-focus
    // handler; only WriteEdits and ShowCounts fill them.
    if (k >= 6) style |= wxTE_READONLY;
    if (k < 6) {
      auto* edit = new CExpEdit(this, ids[k], wxString(), rects[k].GetPosition(), rects[k].GetSize(), style);
      edit->SetNumberMode(CCalcAreaModel::kEditRule);
      m_edits[k] = edit;
    } else {
      m_edits[k] = new wxTextCtrl(this, ids[k], wxString(), rects[k].GetPosition(), rects[k].GetSize(), style);
    }
    // Skip keeps the normal focus handling; the recount is deferred so it runs after the focus
    // change has finished.
    if (k < 6) m_edits[k]->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        platform::CallAfterWhileOpen(this, [this] { OnKillFocusEdit(); });
      });
  }
  const wxRect pv = DU(this, 32, 136, 178, 158);
  m_preview = new CFigurePanel(this, pv.GetPosition(), pv.GetSize());
  // The painter rereads the fields on every paint. Until the first ShowCounts, m_fromEdits is
  // false and PreviewMapping gets nullptr, so it maps from m_start alone.
  m_preview->SetPainters({}, [this](CDrawFigureObject& f) {
    const CalcAreaEdits typed = ReadEdits();
    CCalcAreaModel::PreviewMapping(m_start, m_fromEdits ? &typed : nullptr, f);
    CCalcAreaModel::DrawPreview(f, m_start, typed);
  });
  const wxRect ok = DU(this, 142, 300, 45, 15), cancel = DU(this, 192, 300, 45, 15);
  m_ok = new wxButton(this, wxID_OK, "OK", ok.GetPosition(), ok.GetSize());
  new wxButton(this, wxID_CANCEL, wxString::FromUTF8("キャンセル"), cancel.GetPosition(), cancel.GetSize());
  m_ok->SetDefault();
  // OK is routed through TryOK so the dialog cannot close before the checks run.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TryOK(); }, wxID_OK);
  terrainwx::BindEnterMovesFocus(this, m_ok);
  // The fields start from m_start's values; ChangeValue inside WriteEdits raises no text events.
  WriteEdits(CCalcAreaModel::InitialEdits(m_start));
  CentreOnParent();
}

CalcAreaEdits CDialogInitial::ReadEdits() const {
  CalcAreaEdits e;
  std::string* fields[8] = {&e.xmin, &e.xmax, &e.ymin, &e.ymax, &e.dx, &e.dy, &e.countX, &e.countY};
  for (int k = 0; k < 8; ++k) *fields[k] = m_edits[k]->GetValue().utf8_string();
  return e;
}

void CDialogInitial::WriteEdits(const CalcAreaEdits& e) {
  const std::string* fields[8] = {&e.xmin, &e.xmax, &e.ymin, &e.ymax, &e.dx, &e.dy, &e.countX, &e.countY};
  // ChangeValue, unlike SetValue, sends no text-change event.
  for (int k = 0; k < 8; ++k) m_edits[k]->ChangeValue(wxString::FromUTF8(fields[k]->c_str()));
}

void CDialogInitial::ShowCounts(const CalcAreaEdits& e) {
  m_edits[6]->ChangeValue(wxString::FromUTF8(e.countX.c_str()));
  m_edits[7]->ChangeValue(wxString::FromUTF8(e.countY.c_str()));
  // Once set, m_fromEdits is never cleared, so the typed area stays in the preview mapping from
  // then on.
  m_fromEdits = true;
  m_preview->RefreshOverlay();
}

void CDialogInitial::OnKillFocusEdit() {
  // RecountMeshes works on e in place, and ShowCounts then shows the counts it leaves there.
  CalcAreaEdits e = ReadEdits();
  CCalcAreaModel::RecountMeshes(e);
  ShowCounts(e);
}

bool CDialogInitial::TryOK() {
  // A refused typed entry keeps the dialog open and reads nothing.
  if (!CheckTypedEntries(this)) return false;
  CalcAreaEdits e = ReadEdits();
  const auto message = CCalcAreaModel::Confirm(e, m_start, m_area);
  // The counts shown are the ones OK checked, whether or not a field was
  // left before the click.
  ShowCounts(e);
  // A message means Confirm refused the values; the dialog stays open with the counts already
  // shown.
  if (message) {
    platform::ShowMessageBox(*message, terrain::kAppTitle, platform::MsgButtons::Ok, platform::MsgIcon::Information);
    return false;
  }
  // EndModal applies only under ShowModal; otherwise only the return code is recorded.
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
  return true;
}

// The dialog lives on the stack; any result other than wxID_OK returns false.
bool RunCalcAreaDialog(wxWindow* parent, CDataCalcArea& area) {
  CDialogInitial dlg(parent, area);
  return dlg.ShowModal() == wxID_OK;
}
