/*
 * Builds and runs a modal dialog that shows three integer flags of the settings store as check
 * boxes. The constructor reads the flags into the boxes once. Only the OK handler writes them
 * back, through StoreFlags, so Cancel leaves the store unchanged. RunSystemConditionDialog then
 * saves the store and turns a save exception into a warning box.
 */
#include "dialogs/display/wx/system_condition_dialog.h"

#include <exception>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "conditions/system_data.h"
#include "controls/wx/control_helpers.h"
#include "core/messages.h"
#include "dialogs/display/display_common.h"
#include "platform/message_box.h"

CDialogSystemCondition::CDialogSystemCondition(wxWindow* parent, CSystemData& data)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("システム環境設定")), m_data(data) {
  SetFont(DialogFont("ＭＳ Ｐゴシック", 9));
  static constexpr const char* kTexts[3] = {
      "起動時にタイトル画面を表示しない",
      "シミュレーション計算中はマウスで 3D-View を動かさない",
      "計算結果表示の際に \"0.0\" 値をデフォルトで表示する"};
  static constexpr int kIds[3] = {1390, 1393, 1394};
  // Same order as kTexts and kIds, so box k shows the k-th field, and StoreFlags must keep it. Any
  // nonzero value shows as checked, and storing writes only 0 or 1, so a stored 2 comes back as 1.
  const std::int32_t flags[3] = {data.skipTitleScreen, data.noMouseWhileCalculating,
                                 data.showZeroValues};
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  for (int k = 0; k < 3; ++k) {
    m_boxes[k] = new wxCheckBox(this, kIds[k], wxString::FromUTF8(kTexts[k]));
    m_boxes[k]->SetValue(flags[k] != 0);
    sizer->Add(m_boxes[k], 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
  }
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  auto* cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("キャンセル"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, FromDIP(8));
  buttons->Add(cancel);
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, FromDIP(10));
  SetSizerAndFit(sizer);
  // This handler replaces OK's default ending so the flags are stored before EndModal. Cancel
  // keeps the default handling and ends without storing.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    StoreFlags();
    EndModal(wxID_OK);
  });
}

void CDialogSystemCondition::StoreFlags() {
  m_data.skipTitleScreen = m_boxes[0]->GetValue() ? 1 : 0;
  m_data.noMouseWhileCalculating = m_boxes[1]->GetValue() ? 1 : 0;
  m_data.showZeroValues = m_boxes[2]->GetValue() ? 1 : 0;
}

bool RunSystemConditionDialog(wxWindow* parent, CSystemData& data) {
  CDialogSystemCondition dialog(parent, data);
  if (dialog.ShowModal() != wxID_OK) return false;
  try {
    data.Save();
  } catch (const std::exception& e) {
    platform::ShowMessageBox(std::string("設定ファイルを保存できませんでした。\n") + ErrorDetailText(e),
                             display_dialogs::kAppTitle, platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
  }
  // True even when the save failed, because the store already holds the new flags.
  return true;
}
