/*
 * Asks how a slip surface should be made and then starts the matching editor. CDialogSlideMake
 * sets m_nMethod from its radio buttons when OK is pressed, and RunSlideMakeChoice reads the value
 * after the modal loop. Choice 0 opens the ellipsoid section editor through the view; choice 1
 * runs the cut-and-fill dialog and reloads the mesh editor only when that dialog returns true.
 */
#include "dialogs/terrain/wx/slide_make_dialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "dialogs/slip/wx/slip_dialogs.h"
#include "dialogs/terrain/wx/terrain_wx_common.h"
#include "view/view_core.h"

using terrainwx::DU;

CDialogSlideMake::CDialogSlideMake(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("すべり面作成手段")) {
  SetClientSize(DU(this, 0, 0, 249, 80).GetSize());
  new wxStaticText(this, wxID_ANY, wxString::FromUTF8("すべり面を作成する方法を選択してください。"),
                   DU(this, 6, 6, 159, 9).GetPosition());
  // wxRB_GROUP makes the two radios exclusive, and the first is checked at the start, so OK always
  // finds one of them checked.
  const wxRect r0 = DU(this, 12, 24, 202, 12), r1 = DU(this, 12, 39, 230, 12);
  m_ellipse = new wxRadioButton(this, 1364,
                                wxString::FromUTF8("すべり面を断面の「楕円体」から作成する (新規の地すべり)"),
                                r0.GetPosition(), r0.GetSize(), wxRB_GROUP);
  m_fill = new wxRadioButton(this, 1365,
                             wxString::FromUTF8("すべり面を「埋め戻し/はぎ取り」設定から作成する\u3000（過去の地すべり）"),
                             r1.GetPosition(), r1.GetSize());
  const wxRect ok = DU(this, 71, 60, 48, 15), cancel = DU(this, 125, 60, 48, 15);
  auto* okButton = new wxButton(this, wxID_OK, "OK", ok.GetPosition(), ok.GetSize());
  new wxButton(this, wxID_CANCEL, wxString::FromUTF8("キャンセル"), cancel.GetPosition(), cancel.GetSize());
  okButton->SetDefault();
  m_ellipse->SetValue(true);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  CentreOnParent();
}

void CDialogSlideMake::OnOK() {
  // Both radios are tested, and the later check overrides the earlier one.
  if (m_ellipse->GetValue()) m_nMethod = 0;
  if (m_fill->GetValue()) m_nMethod = 1;
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
}

void RunSlideMakeChoice(wxWindow* parent, COrbeckDoc& doc, COrbeckViewCore& view, IViewFrame& frame) {
  int method = -1;
  {
    CDialogSlideMake dlg(parent);
    if (dlg.ShowModal() != wxID_OK) return;
    method = dlg.m_nMethod;
  }
  // A value of -1, or a cut-and-fill dialog that returns false, starts nothing further.
  if (method == 0)
    view.OpenEllipseSectionDialog();
  else if (method == 1 && RunFillExcavateDialog(parent, doc, frame))
    view.ReloadMeshSetDialog();
}
