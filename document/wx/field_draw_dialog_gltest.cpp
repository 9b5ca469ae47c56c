// The terrain display dialog on a real display (run under xvfb-run).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include "controls/wx/exp_edit.h"
#include "controls/wx/sheet_typing.h"
#include "controls/wx/spread_sheet.h"
#include "document/wx/field_draw_dialog.h"
#include "platform/message_box.h"
#include "platform/wx/testing/pump.h"

namespace {

// A round trip through the data. Values shown from the data are read back, then an edited model is
// stored. The test shows that Store limits gridLineStep to 999999 and turns an empty threshold
// into 0.0.
TEST(FieldDrawDialog, ShowsAndReadsBackTheData) {
  CFieldDrawDialogData data;
  data.calcCondition.analysisMode = 0;
  data.fieldDraw.drawPlane = 0;
  data.fieldDraw.gridLineStep = 4;
  data.outputSetting.massDisplayMode = 2;
  // The dialog is made with new and ended with Destroy, and the last Pump runs the deferred
  // deletion.
  auto* dialog = new CDialogFieldDrawSet(nullptr, data);
  ASSERT_TRUE(dialog->TransferDataToWindow());
  CFieldDrawDialogModel shown = dialog->ReadModel();
  EXPECT_EQ(shown.gridStep, "4");
  EXPECT_EQ(shown.massStyle, 2);
  // drawPlane 0 in the data shows as an unchecked box.
  EXPECT_FALSE(shown.plane);

  shown.gridStep = "1000000";
  shown.plane = true;
  shown.massStyle = 0;
  shown.thresholds[3] = "";
  dialog->ShowModel(shown);
  ASSERT_TRUE(dialog->TransferDataFromWindow());
  EXPECT_EQ(data.fieldDraw.gridLineStep, 999999);
  EXPECT_EQ(data.fieldDraw.drawPlane, 1);
  EXPECT_EQ(data.outputSetting.massDisplayMode, 0);
  EXPECT_EQ(data.outputSetting.classThresholds[3], 0.0);
  dialog->Destroy();
  wx_testing::Pump();
}

// Each edit box refuses text that is not a number on OK (one warning, the
// dialog stays, the data keeps its value: Vcr no longer becomes 0.001);
// the thickness table refuses it when the cell's edit ends and keeps the
// cell, and its colour column still shows the class colours.
TEST(FieldDrawDialog, TextThatIsNoNumberIsRefused) {
  CFieldDrawDialogData data;
  data.outputSetting.staticSpeedLimit = 0.5;
  data.outputSetting.classThresholds[2] = 2.5;
  data.outputSetting.classColors[2] = Point3D(1, 0, 0);
  auto* dialog = new CDialogFieldDrawSet(nullptr, data);
  ASSERT_TRUE(dialog->TransferDataToWindow());
  dialog->Show();
  wx_testing::Pump();
  std::vector<CExpEdit*> edits;
  CSpreadSheet* table = nullptr;
  for (wxWindow* w : dialog->GetChildren()) {
    // Only enabled edit boxes are tried; disabled ones are not checked on OK.
    if (auto* e = dynamic_cast<CExpEdit*>(w); e != nullptr && e->IsEnabled()) edits.push_back(e);
    if (auto* s = dynamic_cast<CSpreadSheet*>(w)) table = s;
  }
  ASSERT_GE(edits.size(), 6u);
  ASSERT_NE(table, nullptr);
  wxWindow* ok = dialog->FindWindow(wxID_OK);
  ASSERT_NE(ok, nullptr);
  for (CExpEdit* edit : edits) {
    const wxString before = edit->GetValue();
    // A word, an unfinished exponent, a comma decimal and empty text must each be refused.
    for (const char* text : {"abc", "1e", "1,5", ""}) {
      platform::ScopedMessageBoxHook boxes;
      edit->ChangeValue(text);
      wx_testing::Press(ok);
      wx_testing::Pump();
      ASSERT_EQ(boxes.Shown().size(), 1u) << text;
      EXPECT_EQ(boxes.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
      EXPECT_TRUE(dialog->IsShown());
      // After the warning, focus is back in the refused box, ready for a correction.
      EXPECT_EQ(wxWindow::FindFocus(), edit);
    }
    edit->ChangeValue(before);
  }
  EXPECT_EQ(data.outputSetting.staticSpeedLimit, 0.5);

  EXPECT_EQ(table->GetBackColor(2, 3), MakeColorRef(255, 0, 0));
  const std::string threshold = table->GetText(1, 3);
  {
    platform::ScopedMessageBoxHook boxes;
    // Sheet row 3 is class 2. The refused text leaves the old threshold in place, while " 7.5 " in
    // row 4 is taken without a second warning.
    TypeIntoCell(*table, 1, 3, "abc");
    wx_testing::Pump();
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(table->GetText(1, 3), threshold);
    TypeIntoCell(*table, 1, 4, " 7.5 ");
    wx_testing::Pump();
    EXPECT_EQ(boxes.Shown().size(), 1u);
  }
  platform::ScopedMessageBoxHook none;
  wx_testing::Press(ok);
  wx_testing::Pump();
  EXPECT_TRUE(none.Shown().empty());
  EXPECT_FALSE(dialog->IsShown());
  // Sheet rows 3 and 4 map to classes 2 and 3: the refused edit left 2.5, and the accepted one
  // stored 7.5.
  EXPECT_EQ(data.outputSetting.classThresholds[2], 2.5);
  EXPECT_EQ(data.outputSetting.classThresholds[3], 7.5);
  dialog->Destroy();
  wx_testing::Pump();
}

}  // namespace
