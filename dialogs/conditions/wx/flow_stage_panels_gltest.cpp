// The real stage panels inside the work-flow pane: what they show after
// initialisation, what a click sends, and enabling through the pane.
// With MORVANE_SHOT_DIR set, a picture of the panes is written there.
#include <cstdlib>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "conditions/orbeck_property.h"
#include "controls/wx/exp_button.h"
#include "controls/wx/pane_draw_dlg.h"
#include "dialogs/conditions/wx/flow_stage_calc_cond_dlg.h"
#include "dialogs/conditions/wx/flow_stage_ground_edit_dlg.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/testing/shots.h"

namespace {

struct RecordingSink : IFrameMessageSink {
  std::vector<std::pair<FrameMessage, std::intptr_t>> messages;
  std::intptr_t SendFrameMessage(FrameMessage message, std::intptr_t wParam) override {
    messages.emplace_back(message, wParam);
    return 0;
  }
};

using wx_testing::Pump;

void Click(wxWindow* w) {
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(5, 5));
    event.SetEventObject(w);
    w->ProcessWindowEvent(event);
  }
}

}  // namespace

TEST(FlowStagePanelsWx, PanelsInThePane) {
  RecordingSink sink;
  int notified = 0;
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8("フロー"), wxPoint(0, 0), wxSize(280, 770));
  auto* form = new wxPanel(frame);
  auto* flow = new CPaneFlowDlg(form, sink, MakeFlowStagePanelFactory(sink), [&] { ++notified; });
  auto* draw = new CPaneDrawDlg(form, sink);
  flow->SetSize(0, 0, 260, 350);
  draw->SetSize(0, 350, 260, 400);
  COrbeckProperty settings;
  draw->SetChecksFromSettings(settings);
  draw->EnableControls(0, settings);
  flow->EnableSteps(1, 1);
  flow->SetRunning(1);
  frame->Show();
  Pump();

  auto* ground = dynamic_cast<CFlowStageGroundEditDlg*>(flow->GetStagePanel(0));
  auto* calc = dynamic_cast<CFlowStageCalcCondDlg*>(flow->GetStagePanel(1));
  ASSERT_TRUE(ground && calc);
  // From the top: 解析手法選択, 計算領域, メッシュ編集; 不安定土塊成分 hidden.
  const int y8113 = ground->GetButton(8113)->GetPosition().y;
  const int y8110 = ground->GetButton(8110)->GetPosition().y;
  const int y8111 = ground->GetButton(8111)->GetPosition().y;
  EXPECT_LT(y8113, y8110);
  EXPECT_LT(y8110, y8111);
  EXPECT_FALSE(ground->GetButton(8112)->IsShown());
  EXPECT_LT(calc->GetButton(8135)->GetPosition().y, calc->GetButton(8133)->GetPosition().y);
  EXPECT_FALSE(calc->GetButton(8130)->IsShown());

  Click(ground->GetButton(8111));
  EXPECT_EQ(notified, 1);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].first, FrameMessage::FlowMeshEdit);
  EXPECT_EQ(ground->GetButton(8111)->GetCheck(), 1);
  EXPECT_EQ(ground->GetButton(8110)->GetCheck(), 0);

  // Analysis mode 2: the landslide result stays disabled.
  flow->EnableSteps(1, 2);
  EXPECT_FALSE(calc->GetButton(8135)->IsEnabled());
  EXPECT_TRUE(calc->GetButton(8133)->IsEnabled());
  flow->EnableSteps(1, 1);
  EXPECT_TRUE(calc->GetButton(8135)->IsEnabled());
  // No surface: mesh editing off, the area and the method stay.
  flow->EnableSteps(0, 1);
  EXPECT_FALSE(ground->GetButton(8111)->IsEnabled());
  EXPECT_TRUE(ground->GetButton(8110)->IsEnabled());
  flow->EnableSteps(1, 1);

  // The hover look, for a person to see.
  if (!wx_testing::ShotDir().empty()) {
    ground->GetButton(8113)->SetHover(true);
    wx_testing::Shot(frame, "flow_stage_hover");
  }
  frame->Destroy();
  Pump();
}
