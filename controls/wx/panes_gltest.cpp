// The two panes of the left form view under a frame, with fake stage
// panels: clicks reach the recording sink as the main frame would get them.
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>

#include "conditions/orbeck_property.h"
#include "controls/wx/exp_button.h"
#include "controls/wx/pane_draw_dlg.h"
#include "controls/wx/pane_flow_dlg.h"
#include "platform/wx/testing/pump.h"

namespace {

// Keeps every message with its wParam in arrival order and answers 0, so that a test can compare
// the whole sequence at once.
struct RecordingSink : IFrameMessageSink {
  std::vector<std::pair<FrameMessage, std::intptr_t>> messages;
  std::intptr_t SendFrameMessage(FrameMessage message, std::intptr_t wParam) override {
    messages.emplace_back(message, wParam);
    return 0;
  }
};

// A stage panel whose window is a plain wxPanel 150 wide and `height` high inside the host; each
// enabling call is logged as "stage:Call(args)" so that tests can check the order of the calls.
struct FakePanel : IFlowStagePanel {
  FakePanel(wxWindow* host, int height, std::vector<std::string>& log, int stage)
      : window(new wxPanel(host, wxID_ANY, wxDefaultPosition, wxSize(150, height))), log(log), stage(stage) {}
  void EnableButtons(int flag, int mode) override {
    log.push_back(std::to_string(stage) + ":EnableButtons(" + std::to_string(flag) + "," + std::to_string(mode) + ")");
  }
  void EnableRunButtons(int flag) override {
    log.push_back(std::to_string(stage) + ":EnableRunButtons(" + std::to_string(flag) + ")");
  }
  wxWindow* GetWindow() override { return window; }
  wxPanel* window;
  std::vector<std::string>& log;
  int stage;
};

using wx_testing::Pump;

// Sends a left press and release at (5, 5) to the window's own handlers, so it reaches only what
// the window binds to these mouse events.
void Click(wxWindow* w) {
  const wxPoint inside(5, 5);
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetPosition(inside);
  down.SetEventObject(w);
  w->ProcessWindowEvent(down);
  wxMouseEvent up(wxEVT_LEFT_UP);
  up.SetPosition(inside);
  up.SetEventObject(w);
  w->ProcessWindowEvent(up);
}

// Flips the box, then sends the checkbox event with the new state in its int, as a click on the
// box would.
void Toggle(wxCheckBox* box) {
  box->SetValue(!box->GetValue());
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetInt(box->GetValue() ? 1 : 0);
  event.SetEventObject(box);
  box->ProcessWindowEvent(event);
}

// Selects the button and sends the radio event with int 1.
void Choose(wxRadioButton* radio) {
  radio->SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
  event.SetInt(1);
  event.SetEventObject(radio);
  radio->ProcessWindowEvent(event);
}

class PanesTest : public ::testing::Test {
 protected:
  // The factory makes panels 400, 500 and 600 pixels high for stages 0 to 2, so every stage needs
  // scrolling; the notify callback counts the clicks the form view would hear of.
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "panes", wxDefaultPosition, wxSize(260, 720));
    auto* form = new wxPanel(frame);
    flow = new CPaneFlowDlg(
        form, sink,
        [this](int stage, wxWindow* host, std::function<void()>) -> std::unique_ptr<IFlowStagePanel> {
          return std::make_unique<FakePanel>(host, 400 + 100 * stage, log, stage);
        },
        [this] { ++notified; });
    draw = new CPaneDrawDlg(form, sink);
    // Fixed sizes: the flow pane is 350 high, and the step-button checks below measure from that
    // bottom edge.
    flow->SetSize(0, 0, 240, 350);
    draw->SetSize(0, 350, 240, 330);
    frame->Show();
    Pump();
  }
  void TearDown() override {
    // Destroy on a top-level window is delayed, so events are pumped afterwards for the panes to
    // go before the fixture's sink and log do.
    frame->Destroy();
    Pump();
  }

  RecordingSink sink;
  std::vector<std::string> log;
  int notified = 0;
  wxFrame* frame = nullptr;
  CPaneFlowDlg* flow = nullptr;
  CPaneDrawDlg* draw = nullptr;
};

}  // namespace

// Stage 0 starts shown and checked. A click on step 2 notifies once, sends one FlowStageSimulation
// message with wParam 0, and swaps the shown panels and the checks.
TEST_F(PanesTest, StepButtonsSwitchStagesAndSendOneMessage) {
  ASSERT_EQ(flow->GetStage(), 0);
  EXPECT_TRUE(flow->GetStagePanel(0)->GetWindow()->IsShown());
  EXPECT_FALSE(flow->GetStagePanel(2)->GetWindow()->IsShown());
  EXPECT_EQ(flow->GetStepButton(0)->GetCheck(), 1);
  // Stage 0: buttons 1 and 2 sit at the bottom of the pane.
  const int hb = flow->GetStepButton(0)->GetSize().y;
  // The buttons after the current stage stack upward from the pane's bottom: button 2 at 350 - hb,
  // button 1 one button height above it.
  EXPECT_EQ(flow->GetStepButton(2)->GetPosition().y, 350 - hb);
  EXPECT_EQ(flow->GetStepButton(1)->GetPosition().y, 350 - 2 * hb);

  Click(flow->GetStepButton(2));
  Pump();
  EXPECT_EQ(notified, 1);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0], std::make_pair(FrameMessage::FlowStageSimulation, std::intptr_t{0}));
  EXPECT_EQ(flow->GetStage(), 2);
  EXPECT_TRUE(flow->GetStagePanel(2)->GetWindow()->IsShown());
  EXPECT_FALSE(flow->GetStagePanel(0)->GetWindow()->IsShown());
  EXPECT_EQ(flow->GetStepButton(2)->GetCheck(), 1);
  EXPECT_EQ(flow->GetStepButton(0)->GetCheck(), 0);
  const wxWindow* host = flow->GetPanelHost();
  // At the last stage no button lies below the host, so the host ends at the pane's bottom.
  EXPECT_EQ(host->GetPosition().y + host->GetSize().y, 350) << "stage 2's panel reaches the bottom";

  // The current stage's button: the form view hears of it, nothing else.
  Click(flow->GetStepButton(2));
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(sink.messages.size(), 1u);
}

// A thumb at 30 moves stage 0's panel top to -30. Stage 1 shows its own position 0, and switching
// back to stage 0 restores 30 along with the offset.
TEST_F(PanesTest, ScrollingMovesThePanelAndEachStageKeepsItsPosition) {
  wxScrollBar* bar = flow->GetScrollBar();
  ASSERT_TRUE(bar->IsEnabled()) << "a 400-pixel panel does not fit the host";
  bar->SetThumbPosition(30);
  // The bar is moved first, then an event with the same position is sent, because OnScroll reads
  // both the bar and the event.
  wxScrollEvent track(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), 30, wxVERTICAL);
  track.SetEventObject(bar);
  bar->ProcessWindowEvent(track);
  EXPECT_EQ(flow->GetStagePanel(0)->GetWindow()->GetPosition().y, -30);

  flow->OnStep(1);
  EXPECT_EQ(bar->GetThumbPosition(), 0);
  flow->OnStep(0);
  EXPECT_EQ(bar->GetThumbPosition(), 30);
  EXPECT_EQ(flow->GetStagePanel(0)->GetWindow()->GetPosition().y, -30);
}

// The expected log: stage 0 gets flag 0 with its default mode 0, stage 1 the given mode 1, stage 2
// its run buttons, and then SetRunning(1) reaches only stage 2's EnableButtons.
TEST_F(PanesTest, EnablingGoesToThePanelsInOrder) {
  flow->EnableSteps(0, 1);
  flow->SetRunning(1);
  EXPECT_EQ(log, (std::vector<std::string>{"0:EnableButtons(0,0)", "1:EnableButtons(0,1)",
                                           "2:EnableRunButtons(0)", "2:EnableButtons(1,0)"}));
}

// Showing the settings sends nothing. Each toggle or choice then sends one message with its new
// value: 1 for a checked box, or the mass style's index for a radio button (normal 1, mesh 2).
TEST_F(PanesTest, DisplayPaneClicksSendTheirMessages) {
  auto* axes = wxDynamicCast(draw->FindWindow(CPaneDrawDlg::kIdAxes), wxCheckBox);
  auto* stat = wxDynamicCast(draw->FindWindow(CPaneDrawDlg::kIdStatic), wxCheckBox);
  auto* normal = wxDynamicCast(draw->FindWindow(CPaneDrawDlg::kIdMassNormal), wxRadioButton);
  auto* mesh = wxDynamicCast(draw->FindWindow(CPaneDrawDlg::kIdMassMesh), wxRadioButton);
  ASSERT_TRUE(axes && stat && normal && mesh);

  COrbeckProperty settings;
  settings.fieldDraw.drawAxes = 0;
  settings.outputSetting.hideStaticMass = 0;
  settings.outputSetting.massDisplayMode = 9;  // out of range: clamped to mesh
  draw->SetChecksFromSettings(settings);
  EXPECT_TRUE(sink.messages.empty()) << "showing the settings sends nothing";
  EXPECT_TRUE(mesh->GetValue());
  // With hideStaticMass at 0 the static-mass box shows as checked.
  EXPECT_TRUE(stat->GetValue());

  Toggle(axes);
  Toggle(stat);
  Choose(normal);
  EXPECT_FALSE(stat->IsEnabled()) << "normal drawing disables the static-mass box at once";
  Choose(mesh);
  EXPECT_TRUE(stat->IsEnabled());
  const std::vector<std::pair<FrameMessage, std::intptr_t>> expected{
      {FrameMessage::PaneAxes, 1},
      {FrameMessage::PaneStaticMass, 1},
      {FrameMessage::PaneMassStyle, 1},
      {FrameMessage::PaneMassStyle, 2},
  };
  EXPECT_EQ(sink.messages, expected);

  // Display mode 0 with these settings leaves the ground layer and axes enabled, and disables the
  // slide layer, the mesh choice and the plane box.
  draw->EnableControls(0, settings);
  EXPECT_TRUE(draw->FindWindow(CPaneDrawDlg::kIdLayerGround)->IsEnabled());
  EXPECT_FALSE(draw->FindWindow(CPaneDrawDlg::kIdLayerSlide)->IsEnabled());
  EXPECT_FALSE(mesh->IsEnabled());
  EXPECT_FALSE(draw->FindWindow(CPaneDrawDlg::kIdPlane)->IsEnabled());
  EXPECT_TRUE(axes->IsEnabled());
}
