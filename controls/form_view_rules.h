// The left form view's arithmetic: the screen-resolution record of its
// first update, the layout of the work-flow and display panes, and what a
// pane refresh asks of the two panes.
#pragma once

#include <cstdint>

class COrbeckDoc;

namespace form_view {

// Dots per inch of the screen and their ratio to 96.
struct DpiRecord {
  std::int32_t mode = 0;
  std::int32_t dpiX = 0;
  std::int32_t dpiY = 0;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
};
// The record after the first update; a dpi of 0 or less (no screen) keeps 96.
DpiRecord MeasureDpi(int dpiX, int dpiY);

struct PaneRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PaneRect&) const = default;
};
struct Layout {
  PaneRect flow;
  PaneRect draw;
};
// The work-flow pane takes 350 x scale pixels from the top, the display
// pane the rest of the client height below it (it scrolls what does not
// fit). A client lower than the work-flow pane leaves the display pane 0
// pixels high (never negative).
Layout LayoutPanes(int clientWidth, int clientHeight, float scaleY);

// What RefreshPanes tells the panes.
struct RefreshPlan {
  int enableSteps = 0;     // 1 when a surface is selected
  int analysisMode = 1;    // the case's mode
  int displayMode = 0;     // the document's display mode
  bool setRunning = false; // only with a selected surface
  int running = 0;         // the value SetRunning gets: 1 when not calculating
};
RefreshPlan PlanRefresh(const COrbeckDoc& doc);

}  // namespace form_view
