// The work-flow pane's rules without any window: where the caption, the
// three step buttons, the panel host and its scroll bar go for the current
// stage, the scroll bar of the current panel, the scroll codes, and the
// stage switch with the message it sends.
#pragma once

#include <array>
#include <optional>

#include "controls/frame_messages.h"

namespace pane_flow {

inline constexpr int kStages = 3;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct Layout {
  Rect caption;
  std::array<Rect, kStages> steps;
  Rect scrollBar;
  Rect host;
};

// W x H the pane, hc the caption's height, hb a step button's height, ws
// the scroll bar's width, stage the current stage (clamped to 0..2).
Layout LayoutSteps(int W, int H, int stage, int hc, int hb, int ws);

struct ScrollState {
  int range = 0;     // the panel's height (positions 0 .. range - 1)
  int page = 0;      // min(host height, panel height)
  int position = 0;  // 0 .. range - page
  bool enabled = false;
};
// The scroll bar of a panel of `panelHeight` in a host of `hostHeight`,
// with the stored position brought within range.
ScrollState ScrollFor(int panelHeight, int hostHeight, int storedPosition);

// Where the panel goes inside the host for scroll position p: top -p,
// height hostHeight + p, so that its bottom stays at the host's bottom.
Rect PanelPlace(int hostWidth, int hostHeight, int p);

enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Other };

// The stage message of stage 0, 1, 2.
FrameMessage StageMessage(int stage);

}  // namespace pane_flow

class CPaneFlowRules {
 public:
  // Clamps a stage number to 0..2.
  static int ClampStage(int stage);

  // A click on step button `target`: saves the current stage's scroll
  // position (the bar's), makes `target` current and returns its message;
  // nothing (no switch) when it is the current stage already.
  std::optional<FrameMessage> SwitchStage(int target, int barPosition);
  // The current panel's scroll bar; the stored position is brought within
  // range.
  pane_flow::ScrollState ShowCurrent(int hostHeight);
  // A scroll code on the bar holding `barPosition`; the new position (also
  // stored for the stage), or nothing for a code that changes nothing.
  std::optional<int> Scroll(pane_flow::ScrollCode code, int barPosition, int thumbPosition);

  int m_nStage = 0;
  std::array<int, pane_flow::kStages> m_nPanelHeight{};
  std::array<int, pane_flow::kStages> m_nScrollPos{};
};
