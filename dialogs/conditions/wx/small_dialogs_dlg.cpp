/*
 * Builds three small condition dialogs and a one-line input box with CConditionDialog's
 * placed-control helpers. CDialogCourse keeps its choice in its own state record and draws two
 * clickable pictures that follow that choice. The other-settings and time-step dialogs leave
 * loading, enabling and checking to their models, pulling and pushing the control states around
 * each model call. The input box pushes its prompt and initial text at ShowModal and keeps the
 * typed text after OK.
 */
#include "dialogs/conditions/wx/small_dialogs_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/wx/bitmap_item.h"
#include "controls/wx/exp_edit.h"
#include "core/messages.h"
#include "dialogs/conditions/wx/condition_bitmaps.h"
#include "platform/message_box.h"

// --- Analysis method -------------------------------------------------------------------

CDialogCourse::CDialogCourse(wxWindow* parent)
    : CConditionDialog(parent, "解析手法選択", 387, 172, EnterKey::OkConfirms, "MS Shell Dlg", 8) {
  using namespace course;
  // The landslide-only label and radio are created but hidden. kLandslide stays first in every
  // radio list, so mode 0 still has an index even though the user sees only the two visible
  // choices.
  Label(-1, "解析したいシミュレーションを選択してください。", 7, 153, 148, 12)->Hide();
  Radio(kLandslide, "地すべりシミュレーション (非表示)", 143, 153, 124, 12, true)->Hide();
  // As wide as the pictures below them: the CJK font is wider than the
  // layout's own, and the longer label would be cut.
  Radio(kLandslideTsunami, "地すべり+津波シミュレーション", 7, 7, 183, 12);
  Radio(kTsunami, "津波シミュレーション", 197, 7, 183, 12);
  // Each picture is a plain bordered window. A left click selects its choice, and painting redraws
  // both pictures.
  for (int id : {kPicture1, kPicture2}) {
    auto* frame = new wxWindow(this, id, At(id == kPicture1 ? 7 : 197, 19), Size(183, 124),
                               wxBORDER_SIMPLE);
    Register(id, frame);
    frame->Bind(wxEVT_LEFT_DOWN, [this, id](wxMouseEvent&) { ClickPicture(id); });
    frame->Bind(wxEVT_PAINT, [this, frame](wxPaintEvent&) {
      // A paint handler must create a wxPaintDC, even though the drawing is done by DrawPictures.
      // Without it, wxWidgets keeps sending paint events on some platforms.
      wxPaintDC dc(frame);
      DrawPictures();
    });
  }
  Button(1, "OK", 273, 150, 50, 14);
  Button(2, "キャンセル", 329, 150, 50, 14);
  // Any radio change in the dialog redraws both pictures, so they always follow the current
  // choice.
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { DrawPictures(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_states);
    // ModeOnOk gets both the pulled states and the mode the dialog opened with.
    m_nMode = course::ModeOnOk(m_states, m_nMode);
    Finish(wxID_OK);
  }, wxID_OK);
}

int CDialogCourse::ShowModal() {
  using namespace course;
  // The stored mode is mapped through InitialChoice and then used as an index into the three
  // radios. Index 0 selects the hidden landslide radio.
  m_nMode = InitialChoice(m_nMode);
  m_states.SetRadio({kLandslide, kLandslideTsunami, kTsunami}, m_nMode);
  PushStates(m_states);
  return CConditionDialog::ShowModal();
}

void CDialogCourse::ClickPicture(int pictureId) {
  using namespace course;
  // Picture 1 selects index 1 (landslide plus tsunami) and picture 2 selects index 2 (tsunami).
  // The push is needed because no radio event fires here.
  m_states.SetRadio({kLandslide, kLandslideTsunami, kTsunami}, pictureId == kPicture1 ? 1 : 2);
  PushStates(m_states);
  DrawPictures();
}

void CDialogCourse::DrawPictures() {
  using namespace course;
  CControlStates now;
  PullStates(now);
  // The choice is read from the controls, not from m_states, so a radio the user just clicked is
  // already counted.
  const int choice = now.RadioIndex({kLandslide, kLandslideTsunami, kTsunami});
  const wxBitmap first = ConditionBitmap(277), second = ConditionBitmap(279);
  DrawChoiceBitmap(this, kPicture1, first, first, choice, 1, 1, 3);
  DrawChoiceBitmap(this, kPicture2, second, second, choice, 2, 1, 3);
}

// --- Other settings ---------------------------------------------------------------------

CDialogCalcOtherSetting::CDialogCalcOtherSetting(wxWindow* parent)
    : CConditionDialog(parent, "その他の設定", 255, 277) {
  using namespace other_set;
  Group(-1, "非摩擦エネルギー消費", 6, 6, 243, 96);
  Check(kEnergyLoss, "「非摩擦エネルギー消費」 を導入する", 14, 18, 150, 12);
  Label(kAlphaLabel, "係数 (α)", 26, 34, 60, 12);
  ExpEdit(kAlpha, 100, 32, 50, 13);
  Check(kBySpeed, "速度で発動する", 26, 50, 80, 12);
  Label(kSpeedLabel, "発動速度", 40, 66, 56, 12);
  ExpEdit(kSpeed, 100, 64, 50, 13);
  Label(kSpeedUnit, "(m/sec)", 154, 66, 40, 12);
  Check(kByThickness, "土塊厚さで発動する", 120, 50, 90, 12);
  Label(kThicknessLabel, "発動厚さ", 40, 82, 56, 12);
  ExpEdit(kThickness, 100, 80, 50, 13);
  Label(kThicknessUnit, "(m)", 154, 82, 20, 12);
  Group(-1, "その他", 6, 106, 243, 96);
  Label(-1, "流量しきい値", 14, 120, 80, 12);
  ExpEdit(kFlowThreshold, 100, 118, 60, 13);
  Label(-1, "(m3/sec /m)", 164, 120, 60, 12);
  Check(kRidgeCrossing, "尾根超え計算をする", 14, 136, 120, 12);
  Check(kEarthPressure, "地震時の水平土圧増分を計算する", 14, 150, 160, 12);
  Label(-1, "土塊内部の粘着力 (Ci : 0.1-0.5 kPa)", 14, 168, 160, 12);
  ExpEdit(kCi, 180, 166, 50, 13);
  Label(-1, "すべり面の運動時の粘着力 (Cm : 0.1-0.5 kPa)", 14, 184, 164, 12);
  ExpEdit(kCm, 180, 182, 50, 13);
  Group(-1, "計算時土塊体積の補正パラメータ", 6, 206, 243, 48);
  Label(-1, "土塊補正対象速度", 14, 220, 80, 12);
  ExpEdit(kCorrectionSpeed, 100, 218, 50, 13);
  Label(-1, "(m/sec)", 154, 220, 40, 12);
  Label(-1, "計算前土塊から", 14, 236, 80, 12);
  ExpEdit(kCorrectionGrowth, 100, 234, 50, 13);
  Label(-1, "% 増加したら補正する", 154, 236, 90, 12);
  Check(kDebrisFlow, "土石流を考慮した計算をする", 14, 258, 120, 12);
  Button(1, "OK", 144, 258, 50, 14);
  Button(2, "キャンセル", 199, 258, 50, 14);
  // Only these three checks change which fields apply, so only they trigger Sync.
  for (int id : {kEnergyLoss, kBySpeed, kByThickness})
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Sync(); }, id);
  // This Store returns nothing to check, so OK always closes after storing.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    m_model.Store();
    Finish(wxID_OK);
  }, wxID_OK);
}

int CDialogCalcOtherSetting::ShowModal() {
  m_model.Load();
  PushStates(m_model.m_states);
  return CConditionDialog::ShowModal();
}

void CDialogCalcOtherSetting::Sync() {
  PullStates(m_model.m_states);
  m_model.ApplyEnabling();
  PushStates(m_model.m_states);
}

// --- Time step ----------------------------------------------------------------------------

CDialogTimeInterval::CDialogTimeInterval(wxWindow* parent,
                                         std::function<void(wxWindow* dialog)> showGuide)
    : CConditionDialog(parent, "タイムステップの設定", 198, 221), m_showGuide(std::move(showGuide)) {
  using namespace time_step;
  Check(kConstant, "常に一定のタイムステップで計算する", 8, 8, 180, 12);
  Label(kConstantLabel, "一定なタイムステップ値", 20, 24, 90, 12);
  ExpEdit(kConstantStep, 112, 22, 44, 13);
  Label(kConstantUnit, "(sec)", 160, 24, 30, 12);
  Group(kGeneralGroup, "一般的なタイムステップの設定", 6, 42, 186, 98);
  Label(kDT1Label, "初回タイムステップ (DT1)", 14, 56, 96, 12);
  ExpEdit(kDT1, 112, 54, 44, 13);
  Label(kDT1Unit, "(sec)", 160, 56, 30, 12);
  Label(kUpperLabel, "タイムステップの上限幅", 14, 72, 96, 12);
  ExpEdit(kUpper, 112, 70, 44, 13);
  Label(kUpperUnit, "(sec)", 160, 72, 30, 12);
  Label(kUpperNote, "(※通常は DT1 と同じ値を設定します)", 20, 86, 170, 12);
  Label(kNLabel, "1メッシュ当たりの計算回数 (N)", 14, 104, 110, 12);
  ExpEdit(kN, 130, 102, 40, 13);
  Label(kNRule, "(※ タイムステップ ⊿t = dx / N / v )", 20, 120, 170, 12);
  Group(kOccurrenceGroup, "「発生シミュレーション」用タイムステップ", 6, 144, 186, 50);
  Label(kMLabel, "低減終了距離(DU)までの計算回数 (M)", 14, 158, 130, 12);
  ExpEdit(kM, 146, 156, 40, 13);
  Label(kMRule, "(※ タイムステップ ⊿t = DU / M / v )", 20, 174, 170, 12);
  Button(time_step::kExplain, "解説", 6, 202, 40, 14);
  Button(1, "パラメータ確定", 88, 202, 54, 14);
  Button(2, "キャンセル", 146, 202, 46, 14);
  // The constant-step check switches which step fields apply, via ApplyEnabling.
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    m_model.ApplyEnabling();
    PushStates(m_model.m_states);
  }, kConstant);
  // Leaving one of these edits stores the entries without checking them. e.Skip lets wxWidgets
  // finish its normal focus handling.
  for (int id : {kDT1, kUpper, kConstantStep, kN})
    Control(id)->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      PullStates(m_model.m_states);
      m_model.StoreUnchecked();
      e.Skip();
    });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The guide callback may be empty; then the button does nothing.
    if (m_showGuide) m_showGuide(this);
  }, time_step::kExplain);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    // A refusal box takes the dialog's title as its caption, and the dialog stays open.
    if (auto box = m_model.Store()) {
      box->caption = GetTitle().utf8_string();
      platform::ShowMessageBox(*box);
      return;
    }
    Finish(wxID_OK);
  }, wxID_OK);
}

int CDialogTimeInterval::ShowModal() {
  m_model.Load();
  PushStates(m_model.m_states);
  return CConditionDialog::ShowModal();
}

// --- Input box -------------------------------------------------------------------------------

CInputBoxDlg::CInputBoxDlg(wxWindow* parent)
    : CConditionDialog(parent, "( Dialog Title )", 274, 55, EnterKey::OkConfirms, "MS Shell Dlg", 8) {
  Label(1676, "( Input Header )", 8, 6, 258, 10);
  // 1675 is the edit that 1676 prompts for. Its text mode is set from input_box::kMaxBytes.
  ExpEdit(1675, 8, 18, 260, 12, 0)->SetTextMode(input_box::kMaxBytes);
  Button(1, "OK", 164, 36, 50, 14);
  Button(2, "Cancel", 218, 36, 50, 14);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    CControlStates st;
    PullStates(st);
    // The typed text passes through input_box::Result before it is stored in m_strResult.
    m_strResult = input_box::Result(st.Text(1675));
    Finish(wxID_OK);
  }, wxID_OK);
}

// Call this before ShowModal: the prompt and the initial text are only stored here and are pushed
// into the controls when the dialog opens.
void CInputBoxDlg::SetTexts(const std::string& title, const std::string& prompt,
                            const std::string& initial) {
  SetTitle(U(title));
  m_strPrompt = prompt;
  m_strInitial = initial;
}

int CInputBoxDlg::ShowModal() {
  CControlStates st;
  st.SetText(1676, m_strPrompt);
  st.SetText(1675, m_strInitial);
  PushStates(st);
  // Focus goes to the edit and its whole text is selected, so typing replaces the initial text.
  Control(1675)->SetFocus();
  static_cast<wxTextCtrl*>(Control(1675))->SelectAll();
  return CConditionDialog::ShowModal();
}
