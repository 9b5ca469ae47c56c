/*
 * Each layout row measures its dpi, lays the panes out at the resulting scale and compares both
 * rectangles; the refresh case walks through the selection and calculation states.
 */
#include "controls/form_view_rules.h"

#include <gtest/gtest.h>

#include "document/orbeck_doc.h"

namespace {

using form_view::LayoutPanes;
using form_view::PaneRect;

TEST(FormViewLayout, PanesFollowTheScreenResolution) {
  struct Row {
    int dpi, cx, cy;
    PaneRect flow, draw;
  };
  // At 144 dpi the scale is 1.5, so the work-flow pane takes 525 and the display pane gets 800 -
  // 525 = 275.
  const Row table[] = {
      {96, 220, 700, {0, 0, 220, 350}, {0, 350, 220, 350}},
      {120, 220, 700, {0, 0, 220, 437}, {0, 437, 220, 263}},
      {144, 300, 800, {0, 0, 300, 525}, {0, 525, 300, 275}},
      // A client lower than the work-flow pane: the display pane is empty.
      {96, 220, 200, {0, 0, 220, 350}, {0, 350, 220, 0}},
  };
  for (const Row& r : table) {
    const auto dpi = form_view::MeasureDpi(r.dpi, r.dpi);
    const auto l = LayoutPanes(r.cx, r.cy, dpi.scaleY);
    EXPECT_EQ(l.flow, r.flow) << r.dpi;
    EXPECT_EQ(l.draw, r.draw) << r.dpi;
  }
}

TEST(FormViewLayout, NoScreenKeepsNinetySix) {
  // A zero dpi and a negative one both fall back to 96, and mode is set to 1 either way.
  const auto dpi = form_view::MeasureDpi(0, -1);
  EXPECT_EQ(dpi.mode, 1);
  EXPECT_EQ(dpi.dpiX, 96);
  EXPECT_FLOAT_EQ(dpi.scaleY, 1.0f);
}

TEST(FormViewRefresh, RunningStateOnlyWithASelectedSurface) {
  COrbeckDoc doc;
  doc.m_Property.fieldDraw.surfaceSelection = 0;
  doc.m_bCalculating = 1;
  auto p = form_view::PlanRefresh(doc);
  EXPECT_EQ(p.enableSteps, 0);
  EXPECT_FALSE(p.setRunning);
  // Any nonzero selection counts as selected; with the calculation flag still 1, running stays 0.
  doc.m_Property.fieldDraw.surfaceSelection = 3;
  p = form_view::PlanRefresh(doc);
  EXPECT_EQ(p.enableSteps, 1);
  EXPECT_TRUE(p.setRunning);
  EXPECT_EQ(p.running, 0);
  doc.m_bCalculating = 0;
  EXPECT_EQ(form_view::PlanRefresh(doc).running, 1);
}

}  // namespace
