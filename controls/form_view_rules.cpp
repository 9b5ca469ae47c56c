/*
 * Turns the screen's dots per inch into a scale record, splits the form view's client area into
 * the work-flow and display panes, and reads the document's selection and calculation flags into
 * the refresh plan.
 */
#include "controls/form_view_rules.h"

#include <algorithm>

#include "document/orbeck_doc.h"

namespace form_view {

DpiRecord MeasureDpi(int dpiX, int dpiY) {
  DpiRecord r;
  r.mode = 1;
  r.dpiX = dpiX > 0 ? dpiX : 96;
  r.dpiY = dpiY > 0 ? dpiY : 96;
  r.scaleX = static_cast<float>(r.dpiX) / 96.0f;
  r.scaleY = static_cast<float>(r.dpiY) / 96.0f;
  return r;
}

Layout LayoutPanes(int cx, int cy, float scaleY) {
  const double s = static_cast<double>(scaleY);
  // The height truncates: at 120 dpi the scale is 1.25, and 350 x 1.25 = 437.5 becomes 437.
  const int flowHeight = static_cast<int>(350.0 * s);
  Layout l;
  l.flow = {0, 0, cx, flowHeight};
  l.draw = {0, flowHeight, cx, std::max(0, cy - flowHeight)};
  return l;
}

RefreshPlan PlanRefresh(const COrbeckDoc& doc) {
  RefreshPlan p;
  const bool selected = doc.m_Property.fieldDraw.surfaceSelection != 0;
  p.enableSteps = selected ? 1 : 0;
  p.analysisMode = doc.m_Property.calcCondition.analysisMode;
  p.displayMode = doc.m_nDisplayMode;
  p.setRunning = selected;
  p.running = doc.m_bCalculating == 0 ? 1 : 0;
  return p;
}

}  // namespace form_view
