/*
 * Moves the terrain-display settings between the data records and the dialog's control state. Load
 * formats each number as text with a fixed number of decimals, sets the check boxes from the flags
 * and finishes with ApplyEnabling. ApplyEnabling is also called on its own when the controls
 * change; it works out which controls are enabled and fills the sphere edits when placement is
 * automatic. Store parses every text back through ClampValue, so an out-of-range or unparsable
 * entry is clamped rather than refused. ColorDefault touches only the colours and the hide flag.
 */
#include "document/field_draw_dialog_data.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "core/ui_helpers.h"

// A NaN returns low without rounding. Otherwise the value is clamped first and then rounded; for
// example, 1000.04 with limits 0.1..999.9 and 1 decimal gives 999.9.
double CFieldDrawDialogData::ClampValue(double value, double low, double high,
                                        std::int32_t decimals) {
  if (std::isnan(value)) return low;
  return RoundToDecimals(std::clamp(value, low, high), decimals);
}

namespace {

// x, y and z are taken as red, green and blue.
ColorRef ToColorRef(const Point3D& c) { return RgbToColorRef(c.x, c.y, c.z); }

double Read(const std::string& text, double low, double high, std::int32_t decimals) {
  return CFieldDrawDialogData::ClampValue(ParseWindowDouble(text), low, high, decimals);
}

}  // namespace

void CFieldDrawDialogModel::Load(CFieldDrawDialogData& data) {
  CDataFieldDraw& d = data.fieldDraw;
  const CDataOutputSetting& o = data.outputSetting;
  // Message 1219, variant 1 when data.analysisMode is 2 or the simulation type is not 1, otherwise
  // variant 0. The plane rule below reads calcCondition.analysisMode instead.
  initialMassLabel =
      LoadMessageText(1219, (data.analysisMode == 2 || data.simulationType != 1) ? 1 : 0);
  controlPoints = d.drawControlPoints != 0;
  gridLines = d.drawGridLines != 0;
  contours = d.drawContours != 0;
  draw2D = d.draw2D != 0;
  noGloss = d.unlitColoredSurface != 0;
  gridStep = FormatDecimals(d.gridLineStep, 0);
  // With a nonzero analysis mode or submergence, the plane is forced on and locked, and Store then
  // writes drawPlane as 1.
  if (data.calcCondition.analysisMode != 0 || data.calcCondition.submergenceOn != 0) {
    plane = true;
    planeEnabled = false;
  } else {
    plane = d.drawPlane != 0;
    planeEnabled = true;
  }
  axes = d.drawAxes != 0;
  exaggeration = FormatDecimals(d.verticalExaggeration, 1);
  initialMass = d.drawInitialMass != 0;
  motionRange = d.drawMovementRange != 0;
  initialMassColor = d.initialMassColor;
  motionRangeColor = d.movementRangeColor;
  // No control shows these two flags, so Load zeroes them in data itself; that is why data is not
  // const here.
  d.spareFlag1 = 0;
  d.spareFlag2 = 0;
  massMagnification = FormatDecimals(o.massMagnification, 1);
  speedLimit = FormatDecimals(o.staticSpeedLimit, 3);
  thicknessThreshold = FormatDecimals(d.thicknessThreshold, 3);
  waveMagnification = FormatDecimals(d.waveHeightMagnification, 1);
  massStyle = o.massDisplayMode;
  for (int i = 0; i < 6; ++i) {
    classColors[i] = ToColorRef(o.classColors[i]);
    thresholds[i] = FormatDecimals(o.classThresholds[i], 2);
  }
  staticMassColor = ToColorRef(o.staticMassColor);
  hideStaticMass = o.hideStaticMass != 0;
  extensionColor = ToColorRef(o.extensionAreaColor);
  autoSphere = d.autoSpherePosition != 0;
  sphereRadius = FormatDecimals(d.sphereRadius, 1);
  sphereElevation = FormatDecimals(d.sphereElevationOffset, 1);
  ApplyEnabling(data);
}

void CFieldDrawDialogModel::ApplyEnabling(const CFieldDrawDialogData& data) {
  // Style 0 (spheres) disables the magnification edit.
  magnificationEnabled = massStyle != 0;
  sphereEditsEnabled = !autoSphere;
  if (autoSphere) {
    const CDataCalcArea& a = data.calcArea;
    // Radius is sqrt(|width| x |height|) / 75 and elevation is dy / 5. For example, an area of
    // 1500 x 600 with dy 10 gives sqrt(900000) / 75 = 12.65, shown as "12.6", and "2.0".
    sphereRadius =
        FormatDecimals(std::sqrt(std::fabs(a.xmax - a.xmin) * std::fabs(a.ymax - a.ymin)) / 75.0, 1);
    sphereElevation = FormatDecimals(a.dy / 5.0, 1);
  }
}

void CFieldDrawDialogModel::ColorDefault() {
  // Default-constructed records supply the default colours.
  const CDataFieldDraw d;
  const CDataOutputSetting o;
  for (int i = 0; i < 6; ++i) classColors[i] = ToColorRef(o.classColors[i]);
  staticMassColor = ToColorRef(o.staticMassColor);
  extensionColor = ToColorRef(o.extensionAreaColor);
  initialMassColor = d.initialMassColor;
  motionRangeColor = d.movementRangeColor;
  hideStaticMass = false;
}

void CFieldDrawDialogModel::Store(CFieldDrawDialogData& data) const {
  CDataFieldDraw& d = data.fieldDraw;
  CDataOutputSetting& o = data.outputSetting;
  d.drawControlPoints = controlPoints;
  d.draw2D = draw2D;
  d.unlitColoredSurface = noGloss;
  d.drawGridLines = gridLines;
  // The step is clamped to 1..999999 with no decimals before the cast, so it always fits in int32.
  d.gridLineStep = static_cast<std::int32_t>(Read(gridStep, 1.0, 999999.0, 0));
  d.drawContours = contours;
  d.drawPlane = plane;
  d.drawAxes = axes;
  d.verticalExaggeration = Read(exaggeration, 0.1, 999.9, 1);
  d.drawInitialMass = initialMass;
  d.initialMassColor = initialMassColor;
  d.drawMovementRange = motionRange;
  d.movementRangeColor = motionRangeColor;
  o.massMagnification = Read(massMagnification, 0.1, 999.9, 1);
  o.staticSpeedLimit = Read(speedLimit, 0.001, 99.999, 3);
  d.thicknessThreshold = Read(thicknessThreshold, 0.001, 99.999, 3);
  d.waveHeightMagnification = Read(waveMagnification, 0.0, 99999.9, 1);
  // A style outside 0..2, which checks no radio, leaves the stored mode unchanged.
  if (massStyle >= 0 && massStyle <= 2) o.massDisplayMode = massStyle;
  d.autoSpherePosition = autoSphere;
  d.sphereRadius = Read(sphereRadius, 0.1, 9999.9, 1);
  d.sphereElevationOffset = Read(sphereElevation, -9999.9, 9999.9, 1);
  // An empty cell stores 0.0 directly; passed through ClampValue, its NaN would have become the
  // lower limit.
  for (int i = 0; i < 6; ++i) {
    o.classColors[i] = ColorRefToRgb(classColors[i]);
    // The table's cells hold numbers of -99999999.99 .. 99999999.99.
    o.classThresholds[i] =
        thresholds[i].empty()
            ? 0.0
            : CFieldDrawDialogData::ClampValue(ParseWindowDouble(thresholds[i]), -99999999.99,
                                               99999999.99, 2);
  }
  o.staticMassColor = ColorRefToRgb(staticMassColor);
  o.hideStaticMass = hideStaticMass;
  o.extensionAreaColor = ColorRefToRgb(extensionColor);
}
