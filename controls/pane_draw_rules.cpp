/*
 * Derives the display pane's check and radio states from the case's properties, decides which
 * controls a display mode enables, and turns each control click into the frame message and wParam
 * it sends. The stored soil-mass mode goes through ClampMassStyle before every use.
 */
#include "controls/pane_draw_rules.h"

#include <algorithm>

#include "conditions/orbeck_property.h"

namespace pane_draw {

int ClampMassStyle(std::int32_t style) { return std::clamp<std::int32_t>(style, 0, 2); }

Checks ChecksFromSettings(const COrbeckProperty& p) {
  const CDataFieldDraw& d = p.fieldDraw;
  Checks c;
  c.axes = d.drawAxes != 0;
  c.grid = d.drawGridLines != 0;
  c.contours = d.drawContours != 0;
  c.twoD = d.draw2D != 0;
  c.unstable = d.drawUnstableMass != 0;
  // A nonzero analysis mode or submergence turned on shows the plane ticked, whatever drawPlane
  // holds.
  c.plane = (p.calcCondition.analysisMode != 0 || p.calcCondition.submergenceOn != 0) ? true : d.drawPlane != 0;
  c.staticMass = p.outputSetting.hideStaticMass == 0;
  c.massStyle = ClampMassStyle(p.outputSetting.massDisplayMode);
  // Selections 3 and 4 pick the sliding-surface radio; any other value picks the ground surface.
  c.layer = (d.surfaceSelection == 3 || d.surfaceSelection == 4) ? 1 : 0;
  return c;
}

Enables EnablesFor(int displayMode, const COrbeckProperty& p) {
  Enables e;
  e.layerGround = displayMode == 0;
  e.massStyles = displayMode == 2;
  // In mode 2 a clamped style of 1 disables the static-mass box. layerSlide, unstable and plane
  // keep their false defaults in every mode.
  e.staticMass = displayMode == 2 && ClampMassStyle(p.outputSetting.massDisplayMode) != 1;
  return e;
}

Click ClickMessage(Control control, bool checked) {
  const std::intptr_t state = checked ? 1 : 0;
  switch (control) {
    case Control::Axes:
      return {FrameMessage::PaneAxes, state};
    case Control::Grid:
      return {FrameMessage::PaneGrid, state};
    case Control::Contours:
      return {FrameMessage::PaneContours, state};
    case Control::TwoD:
      return {FrameMessage::Pane2D, state};
    case Control::Unstable:
      return {FrameMessage::PaneUnstableMass, state};
    case Control::Plane:
      return {FrameMessage::PanePlane, state};
    case Control::StaticMass:
      // The setting is "hide static soil": 1 when the box is cleared.
      return {FrameMessage::PaneStaticMass, checked ? 0 : 1};
    case Control::ResetView:
      return {FrameMessage::PaneResetView, 0};
    case Control::MassSphere:
      // The third field tells the pane to enable the static-mass box for spheres and mesh and to
      // disable it for normal, which matches EnablesFor.
      return {FrameMessage::PaneMassStyle, 0, 1};
    case Control::MassNormal:
      return {FrameMessage::PaneMassStyle, 1, 0};
    case Control::MassMesh:
      return {FrameMessage::PaneMassStyle, 2, 1};
    case Control::LayerGround:
      return {FrameMessage::PaneTerrainLayer, 0};
    case Control::LayerSlide:
      return {FrameMessage::PaneTerrainLayer, 1};
  }
  return {FrameMessage::PaneResetView, 0};
}

}  // namespace pane_draw
