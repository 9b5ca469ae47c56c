// The work-flow pane's layout, scrolling and stage switches and the display
// pane's states, enabling and messages.
#include <gtest/gtest.h>

#include "conditions/orbeck_property.h"
#include "controls/pane_draw_rules.h"
#include "controls/pane_flow_rules.h"

using FlowRect = pane_flow::Rect;
using pane_flow::ScrollCode;

// The stage decides which buttons sit at the top: stage 0 keeps only button 0 under the caption,
// while stage 2 stacks all three there.
TEST(PaneFlowRules, LayoutStacksEarlierStepsAtTheTopAndLaterOnesAtTheBottom) {
  // Pane 180 x 350, caption 18, buttons 24, scroll bar 15.
  const auto s0 = pane_flow::LayoutSteps(180, 350, 0, 18, 24, 15);
  EXPECT_EQ(s0.caption, (FlowRect{0, 0, 180, 18}));
  EXPECT_EQ(s0.steps[0], (FlowRect{0, 18, 180, 24}));
  // Later buttons stack up from the bottom, so button 1 sits at 350 - 2 x 24 = 302 and button 2 at
  // 326.
  EXPECT_EQ(s0.steps[1], (FlowRect{0, 350 - 48, 180, 24}));
  EXPECT_EQ(s0.steps[2], (FlowRect{0, 350 - 24, 180, 24}));
  // The host starts under button 0 at 18 + 24 = 42 and ends at 302, and its width is the 180 less
  // the scroll bar's 15.
  EXPECT_EQ(s0.host, (FlowRect{0, 42, 165, 350 - 48 - 42})) << "two button heights free at the bottom";
  EXPECT_EQ(s0.scrollBar, (FlowRect{165, 42, 15, 350 - 48 - 42}));

  const auto s2 = pane_flow::LayoutSteps(180, 350, 2, 18, 24, 15);
  // In stage 2 all three buttons stack under the caption, so button 2 sits at 18 + 2 x 24 = 66.
  EXPECT_EQ(s2.steps[2], (FlowRect{0, 18 + 48, 180, 24}));
  EXPECT_EQ(s2.host.y + s2.host.height, 350) << "the panel reaches the bottom in stage 2";

  // A stage outside 0..2 is clamped.
  const auto bad = pane_flow::LayoutSteps(180, 350, 7, 18, 24, 15);
  // Stage 7 clamps to 2, so its host matches the host of stage 2.
  EXPECT_EQ(bad.host, s2.host);
}

TEST(PaneFlowRules, StageSwitchesSendOneMessageAndKeepScrollPositions) {
  CPaneFlowRules p;
  p.m_nPanelHeight = {400, 500, 300};
  EXPECT_FALSE(p.SwitchStage(0, 10).has_value()) << "the current stage sends nothing";
  EXPECT_EQ(p.m_nScrollPos[0], 0) << "and saves nothing";

  // Leaving stage 0 stores the bar's 120 under stage 0, not under the target stage 2.
  EXPECT_EQ(p.SwitchStage(2, 120), FrameMessage::FlowStageSimulation);
  EXPECT_EQ(p.m_nScrollPos[0], 120);
  EXPECT_EQ(p.m_nStage, 2);
  // Each switch saves the position passed with it under the stage being left: 0 for stage 2 here,
  // then 30 for stage 1.
  EXPECT_EQ(p.SwitchStage(1, 0), FrameMessage::FlowStageCalc);
  EXPECT_EQ(p.SwitchStage(0, 30), FrameMessage::FlowStageGround);
  EXPECT_EQ(p.m_nScrollPos[1], 30);

  // Back on stage 0 in a host of 200: the saved 120 fits (max 400 - 200).
  auto state = p.ShowCurrent(200);
  EXPECT_EQ(state.position, 120);
  EXPECT_EQ(state.page, 200);
  // The bar is enabled because the page of 200 is less than the range of 400.
  EXPECT_TRUE(state.enabled);
  // The pane grew: 120 no longer fits and becomes h - page.
  state = p.ShowCurrent(350);
  // Range 400 minus page 350 leaves 50 as the highest position, and ShowCurrent also writes that
  // 50 back into stage 0's slot.
  EXPECT_EQ(state.position, 50);
  EXPECT_EQ(p.m_nScrollPos[0], 50);
  // A host taller than the panel: one position, disabled bar.
  state = p.ShowCurrent(600);
  // The page is capped at the panel's 400, so range minus page is 0 and the only position left is
  // 0.
  EXPECT_EQ(state.page, 400);
  EXPECT_EQ(state.position, 0);
  EXPECT_FALSE(state.enabled);

  // Scrolled by 30, the panel moves up 30 and grows by 30, so its bottom stays at the host's 200.
  const auto place = pane_flow::PanelPlace(165, 200, 30);
  EXPECT_EQ(place, (FlowRect{0, -30, 165, 230}));
}

// Each row scrolls stage 0, the current stage of a fresh object. The panel of 100 puts the lower
// limit of line and page steps at 0 and the upper limit at 99.
TEST(PaneFlowRules, ScrollCodes) {
  CPaneFlowRules p;
  p.m_nPanelHeight = {100, 100, 100};
  struct {
    ScrollCode code;
    int pos, thumb;
    std::optional<int> expected;
  } cases[] = {
      {ScrollCode::LineUp, 0, 0, 0},          {ScrollCode::LineUp, 10, 0, 9},
      {ScrollCode::LineDown, 99, 0, 99},      {ScrollCode::LineDown, 10, 0, 11},
      {ScrollCode::PageUp, 3, 0, 0},          {ScrollCode::PageDown, 97, 0, 99},
      {ScrollCode::PageDown, 10, 0, 15},      {ScrollCode::ThumbTrack, 10, 42, 42},
      {ScrollCode::ThumbPosition, 10, 7, 7},  {ScrollCode::Other, 10, 7, std::nullopt},
  };
  // The stored position stays at or below 99 after every row: thumb rows store their thumbs of 42
  // and 7, and Other stores nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(p.Scroll(c.code, c.pos, c.thumb), c.expected) << static_cast<int>(c.code) << " " << c.pos;
    EXPECT_LE(p.m_nScrollPos[0], 99);
  }
}

namespace {
// Baseline settings: axes, contours and unstable mass are on; grid, 2D and plane are off; the mass
// style is mesh and the surface selection is 2.
COrbeckProperty Settings() {
  COrbeckProperty p;
  p.fieldDraw.drawAxes = 1;
  p.fieldDraw.drawGridLines = 0;
  p.fieldDraw.drawContours = 1;
  p.fieldDraw.draw2D = 0;
  p.fieldDraw.drawUnstableMass = 1;
  p.fieldDraw.drawPlane = 0;
  p.calcCondition.analysisMode = 0;
  p.calcCondition.submergenceOn = 0;
  p.outputSetting.hideStaticMass = 0;
  p.outputSetting.massDisplayMode = 2;
  p.fieldDraw.surfaceSelection = 2;
  return p;
}
}  // namespace

TEST(PaneDrawRules, ChecksFromSettings) {
  COrbeckProperty p = Settings();
  auto c = pane_draw::ChecksFromSettings(p);
  // The fields follow declaration order. The plane stays false because mode 0 without submergence
  // leaves drawPlane's 0, static mass shows because hide is 0, and selection 2 gives layer 0.
  EXPECT_EQ(c, (pane_draw::Checks{true, false, true, false, true, false, true, 2, 0}));

  // Analysis modes 1 and 2, or submergence, show the plane ticked.
  for (int mode : {1, 2}) {
    p.calcCondition.analysisMode = mode;
    EXPECT_TRUE(pane_draw::ChecksFromSettings(p).plane) << mode;
  }
  p.calcCondition.analysisMode = 0;
  p.calcCondition.submergenceOn = 1;
  EXPECT_TRUE(pane_draw::ChecksFromSettings(p).plane);

  p.outputSetting.hideStaticMass = 1;
  EXPECT_FALSE(pane_draw::ChecksFromSettings(p).staticMass);

  // Only selections 3 and 4 give the sliding-surface layer 1.
  for (int sel = 0; sel <= 4; ++sel) {
    p.fieldDraw.surfaceSelection = sel;
    EXPECT_EQ(pane_draw::ChecksFromSettings(p).layer, sel >= 3 ? 1 : 0) << sel;
  }
  // A stored mass style outside 0..2 is clamped before it picks a radio.
  p.outputSetting.massDisplayMode = 7;
  // 7 clamps to the upper bound 2 (mesh), and -3 clamps to the lower bound 0 (spheres).
  EXPECT_EQ(pane_draw::ChecksFromSettings(p).massStyle, 2);
  p.outputSetting.massDisplayMode = -3;
  EXPECT_EQ(pane_draw::ChecksFromSettings(p).massStyle, 0);
}

TEST(PaneDrawRules, EnablingByDisplayMode) {
  COrbeckProperty p = Settings();
  using E = pane_draw::Enables;
  // layerGround, layerSlide, massStyles, staticMass, unstable, plane
  EXPECT_EQ(pane_draw::EnablesFor(0, p), (E{true, false, false, false, false, false}));
  EXPECT_EQ(pane_draw::EnablesFor(1, p), (E{false, false, false, false, false, false}));
  // Mode 2 with the mesh style enables the mass-style radios and the static-mass box. None of
  // these modes enables layerSlide, unstable or plane.
  EXPECT_EQ(pane_draw::EnablesFor(2, p), (E{false, false, true, true, false, false}));
  EXPECT_EQ(pane_draw::EnablesFor(4, p), (E{false, false, false, false, false, false}));
  // Switching the stored style to 1 (normal) is the one case here that turns the static-mass box
  // off in mode 2.
  p.outputSetting.massDisplayMode = 1;
  EXPECT_EQ(pane_draw::EnablesFor(2, p), (E{false, false, true, false, false, false}))
      << "normal drawing: static box disabled, radios enabled";
}

// Each row gives the control, the box's state after the click, and the expected message, wParam
// and static-box instruction.
TEST(PaneDrawRules, EachClickSendsItsMessage) {
  using pane_draw::Control;
  struct {
    Control control;
    bool checked;
    FrameMessage message;
    std::intptr_t wParam;
    int enableStatic;
  } cases[] = {
      {Control::Axes, true, FrameMessage::PaneAxes, 1, -1},
      {Control::Grid, false, FrameMessage::PaneGrid, 0, -1},
      {Control::Contours, true, FrameMessage::PaneContours, 1, -1},
      {Control::TwoD, true, FrameMessage::Pane2D, 1, -1},
      {Control::Unstable, false, FrameMessage::PaneUnstableMass, 0, -1},
      {Control::Plane, true, FrameMessage::PanePlane, 1, -1},
      {Control::StaticMass, false, FrameMessage::PaneStaticMass, 1, -1},
      {Control::StaticMass, true, FrameMessage::PaneStaticMass, 0, -1},
      {Control::ResetView, false, FrameMessage::PaneResetView, 0, -1},
      {Control::MassSphere, true, FrameMessage::PaneMassStyle, 0, 1},
      {Control::MassNormal, true, FrameMessage::PaneMassStyle, 1, 0},
      {Control::MassMesh, true, FrameMessage::PaneMassStyle, 2, 1},
      {Control::LayerGround, true, FrameMessage::PaneTerrainLayer, 0, -1},
      {Control::LayerSlide, true, FrameMessage::PaneTerrainLayer, 1, -1},
  };
  // On a failure the control's number is streamed out, so the failing row can be told apart.
  for (const auto& c : cases) {
    const auto click = pane_draw::ClickMessage(c.control, c.checked);
    EXPECT_EQ(click.message, c.message) << static_cast<int>(c.control);
    EXPECT_EQ(click.wParam, c.wParam) << static_cast<int>(c.control);
    EXPECT_EQ(click.enableStatic, c.enableStatic) << static_cast<int>(c.control);
  }
  // Pins one message's raw value to kApp 0x8000 plus 1807, so any renumbering of the enumeration
  // shows up here.
  EXPECT_EQ(static_cast<int>(FrameMessage::PaneStaticMass), 0x8000 + 1807);
}
