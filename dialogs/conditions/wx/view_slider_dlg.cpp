/*
 * Builds the modeless view-point editor: boxes for the X, Y, Z offsets and zoom, three angle boxes
 * each paired with a slider, a comment box, a reset button, and a history sheet with save and
 * take-out buttons. Every handler follows the same steps. ToModel copies the editor's current
 * point, saved point and tsunami mode into the view_slider model. The model then does the work,
 * and Apply copies the result back, refreshes the controls and sliders, and calls the view's apply
 * callback. Handlers that change the view from user edits also call the modified callback.
 */
#include "dialogs/conditions/wx/view_slider_dlg.h"

#include <wx/button.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/exp_edit_rules.h"
#include "controls/wx/spread_sheet.h"

using namespace view_slider;

CDialogViewSlider::CDialogViewSlider(wxWindow* parent, std::function<void()> apply,
                                     std::function<void()> modified)
    : CConditionDialog(parent, "地形の視点設定", 247, 301, EnterKey::NeverConfirms, "ＭＳ Ｐゴシック",
                       9, wxCAPTION),
      m_apply(std::move(apply)),
      m_modified(std::move(modified)) {
  Group(-1, "視点位置 設定 (平行移動量・拡大量)", 7, 7, 232, 35);
  const char* names[4] = {"X", "Y", "Z", "Zoom"};
  // boxes[k] goes with names[k]; only the Zoom label (k == 3) is widened, from 9 to 20 units.
  const int boxes[4] = {kOffsetX, kOffsetY, kOffsetZ, kZoom};
  const int lx[4] = {14, 65, 116, 176}, ex[4] = {26, 77, 128, 197};
  for (int k = 0; k < 4; ++k) {
    Label(-1, names[k], lx[k], 25, k == 3 ? 20 : 9, 12);
    ExpEdit(boxes[k], ex[k], 22, 33, 15);
  }
  Group(-1, "回転角 設定 （ 単位：度 ）", 7, 49, 232, 85);
  const int angles[3] = {kAngleX, kAngleY, kAngleZ}, tracks[3] = {kTrackX, kTrackY, kTrackZ};
  for (int k = 0; k < 3; ++k) {
    const int y = 61 + 24 * k;
    Label(-1, names[k], 10, y, 15, 12, wxALIGN_CENTRE_HORIZONTAL);
    ExpEdit(angles[k], 28, y, 21, 15);
    // Each slider spans -kAngleLimit..kAngleLimit, with a tick every 30 units.
    m_tracks[k] = new wxSlider(this, tracks[k], 0, -kAngleLimit, kAngleLimit, At(52, y), Size(179, 20),
                               wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    m_tracks[k]->SetTickFreq(30);
    Register(tracks[k], m_tracks[k]);
    m_tracks[k]->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnTrack(); });
    // Thumb-track events make the view follow while the thumb is dragged, not only when it is
    // released; Skip lets the default scroll handling run as well.
    m_tracks[k]->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& e) {
      e.Skip();
      OnTrack();
    });
  }
  Label(-1, "Comment", 13, 139, 36, 12);
  Edit(kComment, 55, 139, 131, 15, wxTE_LEFT);
  Button(kReset, "Reset View", 196, 139, 42, 15);
  Group(-1, "視点の履歴", 7, 160, 231, 111);
  Button(kSave, "↓ 履歴登録", 77, 172, 42, 15);
  Button(kTakeOut, "↑ 取り出し", 131, 172, 42, 15);
  m_sheet = new CSpreadSheet(this, kSheet, kCols, kRows, At(14, 194), Size(218, 71));
  Register(kSheet, m_sheet);
  m_sheet->SetHeaderRows(2);
  // Five rows, two heading lines and eight columns within the space laid
  // out for the table: sizes in dialog units, plain headings.
  m_sheet->SetLabelFont(m_sheet->GetDefaultCellFont());
  // Size converts dialog units to pixels; only the width of each converted size is used.
  m_sheet->SetRowLabelSize(Size(11, 0).x);
  m_sheet->SetDefaultColSize(Size(22, 0).x);
  m_sheet->SetColSize(kCols - 1, Size(40, 0).x);
  int lineWidth = 0, lineHeight = 0;
  const wxFont labelFont = m_sheet->GetLabelFont();
  m_sheet->GetTextExtent("Ag", &lineWidth, &lineHeight, nullptr, nullptr, &labelFont);
  // The column-label height is three label lines plus 4 pixels; for example, a 13-pixel line gives
  // 43.
  const int heading = 3 * lineHeight + 4;
  m_sheet->SetColLabelSize(heading);
  // The client height left under the heading is split evenly over kRows rows; integer division can
  // leave a few pixels unused at the bottom.
  m_sheet->SetDefaultRowSize((m_sheet->GetClientSize().y - heading) / kRows, true);
  m_sheet->SetCellCheck([](int col, int, const std::string& text) { return CheckHistoryCell(col, text); });
  Button(1, "閉じる", 196, 278, 42, 15);
  // The offset, zoom and angle boxes are applied only when focus leaves them, not on each
  // keystroke.
  for (int id : {kOffsetX, kOffsetY, kOffsetZ, kZoom, kAngleX, kAngleY, kAngleZ})
    ApplyWhenLeft(Control(id), [this, id] { OnBoxLeft(id); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetView(); }, kReset);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveToHistory(); }, kSave);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TakeFromHistory(); }, kTakeOut);
  // OK, Cancel and the close box only hide the dialog, because its owner keeps and deletes it.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Show(false); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Show(false); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Show(false); });
  // The model's history rows are 1-based and the grid cursor is 0-based, hence the +1. The Delete
  // key is consumed whether or not the row changed, and the sheet is refreshed either way.
  m_sheet->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_DELETE) {
      ToModel();
      if (m_model.ClearRow(*m_sheet, m_sheet->GetGridCursorRow() + 1)) FromModel();
      m_sheet->ForceRefresh();
      return;
    }
    e.Skip();
  });
}

// Control states are not copied here; handlers that read the boxes call PullStates after this.
void CDialogViewSlider::ToModel() {
  m_model.m_current = m_current;
  m_model.m_saved = m_saved;
  m_model.m_nTsunamiMode = m_nTsunamiMode;
}

void CDialogViewSlider::FromModel() {
  m_current = m_model.m_current;
  m_saved = m_model.m_saved;
}

void CDialogViewSlider::Apply() {
  // The model's result goes back into the editor first, so the controls and the view callback see
  // the new point.
  FromModel();
  PushStates(m_model.m_states);
  for (int k = 0; k < 3; ++k) m_tracks[k]->SetValue(m_model.m_track[k]);
  if (m_apply) m_apply();
}

void CDialogViewSlider::ShowEditor(bool show) {
  // The sheet is set up and the values are shown only on the first show; later calls only change
  // visibility.
  if (show && !m_initialised) {
    m_initialised = true;
    ToModel();
    m_model.InitSheet(*m_sheet);
    m_model.ShowValues();
    Apply();
  }
  Show(show);
}

void CDialogViewSlider::ShowViewValues() {
  ToModel();
  m_model.ShowValues();
  Apply();
}

void CDialogViewSlider::OnTrack() {
  ToModel();
  // A false return means there is nothing to apply, so neither the view nor the modified callback
  // is touched.
  if (!m_model.OnTrack(m_tracks[0]->GetValue(), m_tracks[1]->GetValue(), m_tracks[2]->GetValue()))
    return;
  Apply();
  if (m_modified) m_modified();
}

void CDialogViewSlider::OnBoxLeft(int id) {
  ToModel();
  // The boxes are read into the model before it decides which kind of box was left.
  PullStates(m_model.m_states);
  if (id == kAngleX || id == kAngleY || id == kAngleZ)
    m_model.OnAngleLeft();
  else
    m_model.OnOffsetLeft();
  Apply();
  if (m_modified) m_modified();
}

void CDialogViewSlider::ResetView() {
  ToModel();
  // A reset calls apply but not the modified callback.
  m_model.ResetView();
  Apply();
}

void CDialogViewSlider::SaveToHistory() {
  ToModel();
  PullStates(m_model.m_states);
  // The cursor row, made 1-based, is the history slot written; Apply runs only when the model
  // accepts it.
  if (m_model.SaveToHistory(*m_sheet, m_sheet->GetGridCursorRow() + 1)) Apply();
}

void CDialogViewSlider::TakeFromHistory() {
  ToModel();
  // This commits a cell still being edited, so the model reads the typed text.
  m_sheet->SaveEditControlValue();
  std::string refusal;
  // An empty refusal text means the take-out failed without any warning to show.
  if (m_model.TakeFromHistory(*m_sheet, m_sheet->GetGridCursorRow() + 1, &refusal))
    Apply();
  else if (!refusal.empty())
    exp_edit::ShowWarning(refusal);
}
