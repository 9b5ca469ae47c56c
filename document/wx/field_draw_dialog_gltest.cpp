// The terrain display dialog on a real display (run under xvfb-run).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include "document/wx/field_draw_dialog.h"
#include "platform/wx/testing/pump.h"

namespace {

TEST(FieldDrawDialog, ShowsAndReadsBackTheData) {
  CFieldDrawDialogData data;
  data.calcCondition.analysisMode = 0;
  data.fieldDraw.drawPlane = 0;
  data.fieldDraw.gridLineStep = 4;
  data.outputSetting.massDisplayMode = 2;
  auto* dialog = new CDialogFieldDrawSet(nullptr, data);
  ASSERT_TRUE(dialog->TransferDataToWindow());
  CFieldDrawDialogModel shown = dialog->ReadModel();
  EXPECT_EQ(shown.gridStep, "4");
  EXPECT_EQ(shown.massStyle, 2);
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

}  // namespace
