// The condition dialogs on a real display: each opens, OK hands back what
// its controls hold, Cancel hands back nothing.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/textctrl.h>

#include "controls/wx/spread_sheet.h"
#include "dialogs/conditions/wx/landslide_conditions_dlg.h"
#include "dialogs/conditions/wx/tsunami_conditions_dlg.h"
#include "platform/message_box.h"

namespace {

void Type(CConditionDialog& dlg, int id, const char* text) {
  static_cast<wxTextCtrl*>(dlg.Control(id))->ChangeValue(text);
}

void Press(CConditionDialog& dlg, int id) {
  wxCommandEvent e(wxEVT_BUTTON, CConditionDialog::WxId(id));
  e.SetEventObject(dlg.Control(id));
  dlg.GetEventHandler()->ProcessEvent(e);
}

}  // namespace

TEST(ConditionDialogs, LandslideConditionsOkAndCancel) {
  for (bool ok : {true, false}) {
    CDialogFieldcalcCondSetting dlg(nullptr, Line2D(), {});
    dlg.m_model.m_calc.initiationRun = 1;
    dlg.m_model.m_calc.quakeCase = 1;
    wxTheApp->CallAfter([&dlg, ok] {
      Type(dlg, landslide_cond::kDL, "5000");
      Type(dlg, landslide_cond::kDU, "300");
      Type(dlg, landslide_cond::kWaterLevel, "12.7");
      if (ok)
        Press(dlg, 1);
      else
        dlg.EndModal(wxID_CANCEL);
    });
    const int result = dlg.ShowModal();
    EXPECT_EQ(result, ok ? wxID_OK : wxID_CANCEL);
    if (ok) {
      EXPECT_EQ(dlg.m_model.m_calc.reductionStart, 300);
      EXPECT_EQ(dlg.m_model.m_calc.reductionEnd, 5000);
      EXPECT_EQ(dlg.m_dWaterLevel, 12);
    }
  }
}

TEST(ConditionDialogs, FaultDialogAddsColumnsAndRefusesAReservedFolder) {
  CDialogTsunamiFault dlg(nullptr);
  dlg.m_settings.chosenResultFolder = "/";
  platform::ScopedMessageBoxHook hook;
  wxTheApp->CallAfter([&dlg] {
    dlg.AddFault();
    dlg.AddFault();
    dlg.FaultSheet()->SetText(1, 5, "2.5");
    Press(dlg, 1);  // refused: the folder is "/"
    EXPECT_TRUE(dlg.IsShown());
    Press(dlg, tsunami_cond::kFolderClear);
    Press(dlg, 1);
  });
  ASSERT_EQ(dlg.ShowModal(), wxID_OK);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].caption, "Folder Error");
  ASSERT_EQ(dlg.m_faults.GetSize(), 2);
  EXPECT_EQ(dlg.m_faults.GetFault(0)->slip, 2.5);
  EXPECT_EQ(dlg.m_faults.GetFault(1)->slip, kNoValue);
  EXPECT_TRUE(dlg.m_settings.chosenResultFolder.empty());
}
