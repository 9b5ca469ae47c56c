/*
 * Computes the work-flow pane's geometry and scroll bar for its three stages, while CPaneFlowRules
 * keeps the current stage plus one panel height and one saved scroll position per stage.
 * SwitchStage saves the position of the stage being left, ShowCurrent clamps the new stage's saved
 * position to its panel, and Scroll moves that position and stores it.
 */
#include "controls/pane_flow_rules.h"

#include <algorithm>

namespace pane_flow {

Layout LayoutSteps(int W, int H, int stage, int hc, int hb, int ws) {
  const int s = CPaneFlowRules::ClampStage(stage);
  Layout layout;
  layout.caption = {0, 0, W, hc};
  for (int j = 0; j < kStages; ++j) {
    // Buttons up to the current stage stack under the caption, and later ones stack up from the
    // bottom. With H 350 and hb 24 at stage 0, buttons 1 and 2 sit at 302 and 326.
    const int top = j <= s ? hc + j * hb : H - (kStages - j) * hb;
    layout.steps[static_cast<std::size_t>(j)] = {0, top, W, hb};
  }
  const int T = hc + (s + 1) * hb;
  const int B = H - (kStages - 1 - s) * hb;
  layout.scrollBar = {W - ws, T, ws, B - T};
  layout.host = {0, T, W - ws, B - T};
  return layout;
}

ScrollState ScrollFor(int panelHeight, int hostHeight, int storedPosition) {
  ScrollState state;
  state.range = std::max(panelHeight, 0);
  state.page = std::max(std::min(hostHeight, state.range), 0);
  // A panel of 400 in a host of 350 with 120 stored gives page 350 and position clamp(120, 0, 50)
  // = 50.
  state.position = std::clamp(storedPosition, 0, state.range - state.page);
  state.enabled = state.page < state.range;
  return state;
}

Rect PanelPlace(int hostWidth, int hostHeight, int p) { return {0, -p, hostWidth, hostHeight + p}; }

FrameMessage StageMessage(int stage) {
  switch (CPaneFlowRules::ClampStage(stage)) {
    case 0:
      return FrameMessage::FlowStageGround;
    case 1:
      return FrameMessage::FlowStageCalc;
    default:
      return FrameMessage::FlowStageSimulation;
  }
}

}  // namespace pane_flow

int CPaneFlowRules::ClampStage(int stage) { return std::clamp(stage, 0, pane_flow::kStages - 1); }

std::optional<FrameMessage> CPaneFlowRules::SwitchStage(int target, int barPosition) {
  target = ClampStage(target);
  if (target == m_nStage) return std::nullopt;
  // The position is saved under the old stage before m_nStage changes; in the other order it would
  // land on the target stage.
  m_nScrollPos[static_cast<std::size_t>(m_nStage)] = barPosition;
  m_nStage = target;
  return pane_flow::StageMessage(target);
}

pane_flow::ScrollState CPaneFlowRules::ShowCurrent(int hostHeight) {
  const auto s = static_cast<std::size_t>(ClampStage(m_nStage));
  const auto state = pane_flow::ScrollFor(m_nPanelHeight[s], hostHeight, m_nScrollPos[s]);
  if (m_nScrollPos[s] > state.position) m_nScrollPos[s] = state.position;
  return state;
}

std::optional<int> CPaneFlowRules::Scroll(pane_flow::ScrollCode code, int pos, int thumbPosition) {
  using pane_flow::ScrollCode;
  const auto s = static_cast<std::size_t>(ClampStage(m_nStage));
  // Line and page steps stop at the panel height minus 1: for a panel of 100, PageDown from 97
  // gives 99.
  const int m = std::max(m_nPanelHeight[s] - 1, 0);
  int next = pos;
  switch (code) {
    case ScrollCode::LineUp:
      next = std::max(pos - 1, 0);
      break;
    case ScrollCode::LineDown:
      next = std::min(pos + 1, m);
      break;
    case ScrollCode::PageUp:
      next = std::max(pos - 5, 0);
      break;
    case ScrollCode::PageDown:
      next = std::min(pos + 5, m);
      break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
      next = thumbPosition;
      break;
    case ScrollCode::Other:
      return std::nullopt;
  }
  m_nScrollPos[s] = next;
  return next;
}
