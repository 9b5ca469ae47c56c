// Stand-ins for the view's window and main frame, for tests that open a
// view core without a main window: the window draws nothing, and the frame
// counts the data-modified messages and keeps the display mode it is given.
#pragma once

#include <cstdint>
#include <string>

#include "view/view_core.h"

namespace view_testing {

class StubViewWindow : public IViewWindow {
 public:
  void InvalidateWindow(bool) override {}
  void GetClientSize(int& w, int& h) const override { w = h = 100; }
  bool RenderForCapture(RgbImage*, int, int, float*) override { return false; }
  bool ChooseMovieCodec(MovieCodec&) override { return false; }
};

class StubViewFrame : public IViewFrame {
 public:
  std::intptr_t SendFrameMessage(FrameMessage m, std::intptr_t w) override {
    if (m == FrameMessage::DataModified && w == 1) ++modified;
    return 0;
  }
  std::string GetAppTitle() const override { return "地すべり・津波統合シミュレーション  Selvora"; }
  void ShowRunProgress(const std::string&) override {}
  void SetDisplayMode(std::int32_t mode) override { displayMode = mode; }
  int modified = 0;
  int displayMode = -1;
};

}  // namespace view_testing
