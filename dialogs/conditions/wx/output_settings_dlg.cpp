/*
 * Builds the two output-settings dialogs, one for the tsunami analysis modes and one for the
 * landslide mode, on output_set models that hold the control states and check the values. Both
 * dialogs use the helpers below for the prefix file chooser, the select and clear buttons, and the
 * explanation box. ShowModal loads the model from the public record and pushes it into the
 * controls. Handlers pull the states into the model, change them and push them back. OK asks the
 * model to store; when Store returns a message box, the box is shown and the dialog stays open.
 * The chooser members are public std::function values: the constructors install ones that open
 * real dialogs, and they can be replaced afterwards.
 */
#include "dialogs/conditions/wx/output_settings_dlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/wx/exp_button.h"
#include "controls/wx/exp_edit.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "dialogs/conditions/tsunami_conditions.h"
#include "dialogs/conditions/wx/condition_bitmaps.h"
#include "dialogs/conditions/wx/tsunami_conditions_dlg.h"
#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"

using namespace output_set;

namespace {

// Returns nullopt when the user cancels, and otherwise the chosen path as UTF-8.
// wxFD_OVERWRITE_PROMPT makes the dialog ask before an existing file is chosen.
std::optional<std::string> ChoosePrefixFile(wxWindow* owner, const char* filter, const std::string& folder,
                                            const std::string& name) {
  wxFileDialog dlg(owner, U("保存データファイルの接頭語"), U(folder), U(name), filter,
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  return dlg.GetPath().utf8_string();
}

// The clear flag picks both the caption ("Del" or "Sel") and the bitmap pair, so one helper serves
// all four select and clear buttons.
CExpButton* FolderButton(wxWindow* parent, int id, bool clear, wxPoint at, wxSize size) {
  auto* b = new CExpButton(parent, id, clear ? "Del" : "Sel", at, size);
  b->SetBitmaps(ConditionBitmap(clear ? 281 : 280), ConditionBitmap(clear ? 315 : 316), false);
  return b;
}

// Shows the model's file-name explanation as an information box with the application caption.
void Explain(const std::string& text) {
  platform::MessageBoxRequest r;
  r.text = text;
  r.caption = "地すべり・津波統合シミュレーション  Selvora";
  r.icon = platform::MsgIcon::Information;
  platform::ShowMessageBox(r);
}

}  // namespace

// --- Tsunami output settings ----------------------------------------------------------

CDialogCalcStepTsunami::CDialogCalcStepTsunami(wxWindow* parent, std::string dataPath)
    : CConditionDialog(parent, "計算出力設定", 247, 260, EnterKey::OkConfirms, "ＭＳ Ｐゴシック", 9,
                       wxCAPTION),
      m_dataPath(std::move(dataPath)) {
  // The filter is passed on unchanged as the file dialog's wildcard.
  m_choosePrefix = [this](const std::string& folder, const std::string& name) {
    return ChoosePrefixFile(this, "Result Output File - Prefix|*.*", folder, name);
  };
  Group(-1, "描画内容の設定", 6, 6, 234, 70);
  Label(-1, "画面上の経過時間表示方法", 12, 18, 92, 12);
  Radio(kSecondsOnly, "秒のみ表示", 110, 18, 48, 12, true);
  Radio(kTimeDisplay, "時間表示", 160, 18, 42, 12);
  Label(-1, "注釈欄", 12, 32, 46, 12);
  Edit(kNote, 12, 44, 222, 12, wxTE_LEFT);
  Label(1632, "データファイル表示更新時のウェイト時間", 12, 60, 138, 12);
  ExpEdit(kWaitTime, 154, 60, 32, 12);
  Label(1633, "(sec)", 188, 60, 16, 12);
  Radio(kContentTsunami, "津波のみ", 38, 228, 42, 12, true);
  Radio(kContentBoth, "津波+地すべり", 86, 228, 56, 12);
  Radio(kContentLandslide, "地すべりのみ", 148, 228, 56, 12);
  Label(kContentLabel, "描画内容", 0, 228, 34, 12);
  Group(-1, "出力ファイルのオプション", 6, 84, 234, 146);
  Label(-1, "出力先フォルダおよびファイル名の接頭語を指定", 14, 98, 159, 10);
  // These buttons are built by FolderButton for their bitmaps instead of by the Button helper, and
  // registered under their own ids.
  Register(kSelectPath, FolderButton(this, kSelectPath, false, At(204, 94), Size(12, 14)));
  Register(kClearPath, FolderButton(this, kClearPath, true, At(220, 94), Size(12, 14)));
  Label(kPathLabel, "", 14, 110, 218, 26, wxBORDER_SUNKEN);
  Label(-1, "計算結果の出力ステップの範囲", 14, 142, 102, 12);
  ExpEdit(kFirstStep, 117, 142, 38, 12);
  Label(-1, "～", 158, 142, 9, 12);
  ExpEdit(kLastStep, 170, 142, 38, 12);
  Group(1548, "< Picture Files >", 14, 160, 218, 64);
  Check(kJpeg, "' JPEG ' Files", 22, 172, 54, 12);
  Check(kAvi, "' AVI ' File", 82, 172, 50, 12);
  ExpEdit(kFrameRate, 134, 172, 26, 12)->SetIntRange(5, 1, 99999, -1);
  Label(1678, "(frames/sec)", 162, 172, 46, 12);
  Group(1516, "Picture Clipping Area", 22, 188, 140, 30);
  Radio(kApplicationArea, "Application Area", 30, 200, 63, 12, true);
  Radio(kViewArea, "3D-View Area", 100, 200, 58, 12);
  Button(kExplain, "ファイル名の説明", 166, 198, 60, 16);
  Button(1, "パラメータ確定", 132, 236, 53, 16);
  Button(2, "キャンセル", 190, 236, 51, 16);

  // The start folder and the suggested name both come from the current path label and the data
  // path, with the module folder passed as the third input. The false argument here differs from
  // the true given by the landslide dialog. On cancel the label and the controls stay unchanged.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    const std::string label = m_model.m_states.Text(kPathLabel);
    const auto path = m_choosePrefix(PrefixStartFolder(label, m_dataPath, GetModuleFolder().string()),
                                     SuggestedPrefixName(label, m_dataPath, false));
    if (!path) return;
    m_model.m_states.SetText(kPathLabel, *path);
    PushStates(m_model.m_states);
  }, kSelectPath);
  // Clearing sets the path label to empty and pushes the state record. No chooser is involved.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_model.m_states.SetText(kPathLabel, "");
    PushStates(m_model.m_states);
  }, kClearPath);
  // States are pulled first, so the explanation reflects the options currently shown.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    Explain(m_model.Explanation());
  }, kExplain);
  // Store writes into m_output and m_nDrawContent. A returned box means the values were refused:
  // the box is shown and the dialog stays open.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    if (auto box = m_model.Store(m_output, m_nDrawContent)) {
      platform::ShowMessageBox(*box);
      return;
    }
    Finish(wxID_OK);
  }, wxID_OK);
}

// The model loads from the record and the draw content that the opener filled, and the push shows
// them before the modal loop starts.
int CDialogCalcStepTsunami::ShowModal() {
  m_model.Load(m_output, m_nDrawContent);
  PushStates(m_model.m_states);
  return CConditionDialog::ShowModal();
}

// --- Landslide output settings ---------------------------------------------------------

CDialogCalcStepSet::CDialogCalcStepSet(wxWindow* parent, std::string dataPath)
    : CConditionDialog(parent, "計算出力設定", 471, 336, EnterKey::OkConfirms, "ＭＳ Ｐゴシック", 9,
                       wxCAPTION),
      m_dataPath(std::move(dataPath)) {
  // The landslide chooser uses its own filter text; otherwise it is the same helper as the tsunami
  // one.
  m_choosePrefix = [this](const std::string& folder, const std::string& name) {
    return ChoosePrefixFile(this, "Result Output File - prefix name|*", folder, name);
  };
  // The folder chooser gets a title and a start folder and returns nullopt on cancel, as the
  // save-folder handler expects.
  m_chooseFolder = [this](const std::string& title, const std::string& start) {
    return ChooseFolderWithDialog(this, title, start);
  };
  Group(-1, "計算ステップの設定", 6, 6, 228, 105);
  Label(-1, "制限ステップ数", 16, 20, 48, 12);
  ExpEdit(kStepLimit, 66, 20, 44, 12);
  Label(-1, "出力間隔", 16, 36, 48, 12);
  ExpEdit(kIntervalSteps, 66, 36, 44, 12);
  ExpEdit(kIntervalSeconds, 66, 52, 44, 12);
  Radio(kBySteps, "ステップ", 114, 38, 58, 10, true);
  Radio(kByTime, "経過時間 （sec）", 114, 52, 60, 10);
  Label(-1, "最低シミュレーション時間", 14, 72, 83, 12);
  ExpEdit(kMinTime, 98, 72, 40, 12);
  // The choice takes its own height, centred on the row of its edit, and
  // is wide enough to show each unit whole.
  auto* unit = new wxChoice(this, kTimeUnit, At(140, 72), wxSize(Size(34, 0).x, -1));
  // The three unit texts are appended in index order, so a selection index 0 to 2 matches
  // TimeUnitText(index).
  for (int u = 0; u < 3; ++u) unit->Append(TimeUnitText(u));
  // The width becomes the larger of the 34-unit start width and the best width, so the choice is
  // never narrower than its slot.
  unit->SetSize(std::max(unit->GetSize().x, unit->GetBestSize().x), unit->GetSize().y);
  // The choice is centred on y = 78, the middle of the minimum-time edit row (72 + 12 / 2). A
  // choice 22 pixels high moves up by 11 from that point.
  unit->Move(unit->GetPosition().x, At(0, 78).y - unit->GetSize().y / 2);
  // The hand-built choice is registered under kTimeUnit like the helper-made controls.
  Register(kTimeUnit, unit);
  Label(-1, "Umax, Vmax の表示に必要なサンプリング数", 11, 92, 138, 12);
  ExpEdit(kSamples, 150, 92, 24, 12);
  Group(-1, "計算結果の保存", 6, 115, 228, 90);
  Check(kSaveResults, "計算結果を保存する", 16, 129, 120, 12);
  Check(kNoViewUpdate, "保存中は3D 画面を更新しない", 16, 143, 120, 12);
  Label(kSaveFolderCaption, "保存フォルダ指定", 16, 161, 66, 10);
  Register(kSelectSaveFolder, FolderButton(this, kSelectSaveFolder, false, At(196, 155), Size(12, 14)));
  Register(kClearSaveFolder, FolderButton(this, kClearSaveFolder, true, At(214, 155), Size(12, 14)));
  Label(kSaveFolderLabel, "", 16, 171, 210, 26, wxBORDER_SUNKEN);
  Group(-1, "描画設定", 6, 210, 228, 95);
  Label(-1, "画面上の経過時間表示方法", 16, 224, 90, 12);
  Radio(kSecondsOnly, "秒のみ表示", 111, 224, 48, 12, true);
  Radio(kTimeDisplay, "時間表示", 161, 224, 42, 12);
  Label(-1, "注釈欄", 16, 242, 46, 8);
  Edit(kNote, 16, 252, 210, 14, wxTE_LEFT);
  Label(1632, "結果表示時のウェイト時間", 16, 270, 87, 12);
  ExpEdit(kWaitTime, 105, 270, 32, 12);
  Label(1633, "(sec)", 139, 270, 16, 12);
  Label(kPeriodLabel, "誘因グラフの描画期間", 16, 289, 71, 10);
  ExpEdit(kPeriod, 105, 287, 32, 12);
  Label(kPeriodUnit, "(sec)", 139, 287, 30, 12);

  Group(-1, "出力ファイルのオプション", 242, 6, 222, 300);
  Label(-1, "出力先フォルダおよびファイル名の接頭語を指定", 250, 20, 154, 10);
  Register(kSelectPath, FolderButton(this, kSelectPath, false, At(424, 16), Size(12, 14)));
  Register(kClearPath, FolderButton(this, kClearPath, true, At(442, 16), Size(12, 14)));
  Label(kPathLabel, "", 250, 32, 204, 26, wxBORDER_SUNKEN);
  Label(-1, "計算結果の出力ステップの範囲", 250, 66, 103, 12);
  ExpEdit(kFirstStep, 354, 66, 38, 12);
  Label(-1, "～", 396, 66, 9, 12);
  ExpEdit(kLastStep, 408, 66, 38, 12);
  Group(1549, "< Text files >", 250, 84, 206, 120);
  Group(-1, "", 256, 92, 180, 62);
  Label(1513, "区切り文字 -", 262, 102, 40, 12);
  Radio(kSpace, "スペース区切り", 306, 102, 58, 12, true);
  Radio(kComma, "カンマ区切り", 372, 102, 58, 12);
  Label(1514, "出力桁 -", 274, 118, 28, 12);
  Radio(kDigits0, "整数", 306, 118, 34, 12, true);
  Radio(kDigits1, "小数1桁", 349, 118, 39, 12);
  Radio(kDigits2, "小数2桁", 394, 118, 37, 12);
  Label(1515, "出力形態 -", 268, 136, 36, 12);
  Radio(kMatrix, "行列表記", 306, 136, 40, 12, true);
  Radio(kControlPoint, "Control point表記", 349, 133, 70, 18);
  Check(kValueText, "土塊厚さ ' VALUE '", 258, 161, 90, 12);
  Check(kGraphText, "土塊厚さ記号 ' GRAPH '", 352, 162, 100, 12);
  Check(kUText, "速度 ' U '", 258, 180, 40, 12);
  Check(kVText, "速度 ' V '", 306, 180, 42, 12);
  Check(kUVBarText, "速度 ' UV Bar '", 352, 180, 60, 12);
  Group(1548, "< Picture files >", 250, 211, 206, 66);
  Check(kJpeg, "' JPEG ' Files", 258, 223, 54, 12);
  Check(kAvi, "' AVI ' File", 318, 223, 50, 12);
  ExpEdit(kFrameRate, 370, 223, 26, 12)->SetIntRange(5, 1, 99999, -1);
  Label(1678, "(frames/sec)", 398, 223, 46, 12);
  Group(1516, "Picture clipping area", 258, 237, 136, 32);
  Radio(kApplicationArea, "Application area", 266, 249, 63, 12, true);
  Radio(kViewArea, "3D-View area", 334, 249, 54, 12);
  Button(kExplain, "ファイル名の説明", 250, 282, 60, 16);
  Button(1, "パラメータ確定", 358, 312, 53, 16);
  Button(2, "キャンセル", 414, 312, 51, 16);

  // Each basis radio first tells the model its basis (0 for steps, 1 for elapsed time), then Sync
  // refreshes the controls.
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    m_model.OnIntervalBasis(0);
    Sync();
  }, kBySteps);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    m_model.OnIntervalBasis(1);
    Sync();
  }, kByTime);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    m_model.OnSaveResultsClicked();
    PushStates(m_model.m_states);
  }, kSaveResults);
  // The unit index is read straight from the choice and passed to the model between a pull and a
  // push.
  Bind(wxEVT_CHOICE, [this, unit](wxCommandEvent&) {
    PullStates(m_model.m_states);
    m_model.OnTimeUnitChanged(unit->GetSelection());
    PushStates(m_model.m_states);
  }, kTimeUnit);
  ApplyWhenLeft(Control(kIntervalSeconds), [this] {
    PullStates(m_model.m_states);
    m_model.OnIntervalSecondsLeft();
    PushStates(m_model.m_states);
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    const std::string label = m_model.m_states.Text(kPathLabel);
    const auto path = m_choosePrefix(PrefixStartFolder(label, m_dataPath, GetModuleFolder().string()),
                                     SuggestedPrefixName(label, m_dataPath, true));
    if (!path) return;
    m_model.m_states.SetText(kPathLabel, *path);
    PushStates(m_model.m_states);
  }, kSelectPath);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_model.m_states.SetText(kPathLabel, "");
    PushStates(m_model.m_states);
  }, kClearPath);
  // The chooser starts at the model's current save folder, and its title is message text 1232. The
  // chosen text goes through tsunami_cond::ChosenFolderText before the model stores it. On cancel
  // nothing changes.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const auto chosen = m_chooseFolder(LoadMessageText(1232, 0), m_model.SaveFolder());
    if (!chosen) return;
    m_model.SetSaveFolder(tsunami_cond::ChosenFolderText(*chosen));
    PushStates(m_model.m_states);
  }, kSelectSaveFolder);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_model.SetSaveFolder("");
    PushStates(m_model.m_states);
  }, kClearSaveFolder);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    Explain(m_model.Explanation());
  }, kExplain);
  // Store writes into m_output and m_dTriggerPeriod. A refusal box without a caption gets the
  // application caption before it is shown.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    if (auto box = m_model.Store(m_output, m_dTriggerPeriod)) {
      if (box->caption.empty()) box->caption = "地すべり・津波統合シミュレーション  Selvora";
      platform::ShowMessageBox(*box);
      return;
    }
    Finish(wxID_OK);
  }, wxID_OK);
}

// Pulls into a fresh record and copies only its text entries into the model's record. Typed text
// is kept, while checks, radios and enabling that the model has just set (as OnIntervalBasis may)
// are not overwritten by the controls' old state.
void CDialogCalcStepSet::Sync() {
  CControlStates now;
  PullStates(now);
  for (const auto& [id, text] : now.text) m_model.m_states.text[id] = text;
  PushStates(m_model.m_states);
}

// The trigger period and the hide flag go into the model before Load. The hand-built choice then
// gets its selection directly from m_nUnitSelection, before the other states are pushed.
int CDialogCalcStepSet::ShowModal() {
  m_model.m_dTriggerPeriod = m_dTriggerPeriod;
  m_model.m_nHidePeriod = m_nHidePeriod;
  m_model.Load(m_output);
  static_cast<wxChoice*>(Control(kTimeUnit))->SetSelection(m_model.m_nUnitSelection);
  PushStates(m_model.m_states);
  return CConditionDialog::ShowModal();
}
