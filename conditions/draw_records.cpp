/*
 * Reads and writes the display records of a case, with one Serialize per record serving both
 * directions and the archive's loading or storing state choosing the branch. A version number
 * gates which fields are in the stream, so older streams carry a shorter field list. Loaders that
 * call Reset first leave fields missing from an older stream at their defaults. CDataSectionView
 * does not reset, and neither do CDataPointRecord's pointC and pointD, so those keep their prior
 * values. Every colour passes through IoColor as an int32.
 */
#include "conditions/draw_records.h"

#include <cstdlib>

#include "platform/archive.h"

namespace {

// A ColorRef travels as an int32.
void IoColor(platform::Archive& ar, ColorRef& color) {
  // Copying through a local lets one call serve both directions: on store the colour comes back
  // unchanged, on load v holds the value read.
  std::int32_t v = static_cast<std::int32_t>(color);
  ar.Io(v);
  color = static_cast<ColorRef>(v);
}

// Builds a colour stop for waveColorStops, with r, g, b in x, y, z and the position in t.
Point4D Stop(double r, double g, double b, double t) {
  Point4D p;
  p.Set(r, g, b, t);
  return p;
}

}  // namespace

// The order interval, width, colour, rgb is the stream layout and must be the same on both sides.
void CContourSet::Serialize(platform::Archive& ar) {
  ar.Io(interval).Io(width);
  IoColor(ar, color);
  rgb.Serialize(ar);
}

// The contour and the major width are set before Reset because Reset keeps them; Reset then makes
// the major interval 5 x 10 = 50.
CDataFieldDraw::CDataFieldDraw() {
  contour.interval = 10.0;
  contour.width = 1.0;
  contour.color = 0xFF6000;
  contour.rgb = Point3D(0.0, 0.375, 1.0);
  majorContour.width = 1.0;
  Reset();
}

void CDataFieldDraw::Reset() {
  // Saved so the contour settings survive the Reset that Serialize calls on load.
  const CContourSet keptContour = contour;
  const double keptMajorWidth = majorContour.width;
  surfaceSelection = 2;
  inputCombination = 1;
  editedValueKind = 1;
  editedSurface = 0;
  unlitColoredSurface = 0;
  drawInitialMass = 0;
  drawMovementRange = 0;
  spareFlag1 = 0;
  spareFlag2 = 0;
  drawControlPoints = 0;
  drawGridLines = 0;
  draw2D = 0;
  drawContours = 0;
  initialMassColor = 0xFFFF00;
  movementRangeColor = 0xFF00FF;
  spareColor1 = 0x0080FF;
  spareColor2 = 0xFF8000;
  gridLineStep = 1;
  referenceHeight = 0.0;
  contour = keptContour;
  majorContour.interval = 5.0 * keptContour.interval;
  majorContour.width = keptMajorWidth;
  majorContour.color = 0x800000;
  majorContour.rgb = Point3D(0.0, 0.0, 0.5);
  drawUnstableMass = 0;
  thicknessThreshold = 0.01;
  drawAxes = 1;
  drawPlane = 1;
  planeTransparency = 0.0;
  planeColor = 0xFFFF00;
  referenceContourColor = 0xE0E0E0;
  selectedAreaColor = 0x00FFFF;
  // The stop positions run from 1 down to -1 over five stops, from blue through cyan to two greys.
  waveColorStops = {Stop(0, 0, 1, 1), Stop(0, 0.5, 1, 0.3), Stop(0, 1, 1, 0),
                    Stop(0.75, 0.75, 0.75, -0.3), Stop(0.45, 0.45, 0.45, -1)};
  verticalExaggeration = 1.0;
  autoLightPosition = 1;
  lightPosition = Point3D(0.0, 0.0, 0.0);
  ambientIntensity = 0.3;
  diffuseIntensity = 0.5;
  slopeEmphasis = 1.0;
  backgroundColor = 0xFFFFFF;
  autoSpherePosition = 1;
  sphereRadius = 0.0;
  sphereElevationOffset = 0.0;
  waveHeightMagnification = 1.0;
  planeBlendMode = 0;
}

void CDataFieldDraw::Serialize(platform::Archive& ar, std::int32_t v) {
  const bool load = ar.IsLoading();
  // Resetting first leaves every field that an older version does not carry at its default.
  if (load) Reset();

  ar.Io(surfaceSelection);
  if (load) {
    // Below 20020110 the writer puts 1 in this slot, so the loader ignores it and uses 0.
    ar >> unlitColoredSurface;
    if (v < 20020110) unlitColoredSurface = 0;
  } else {
    ar << (v < 20020110 ? std::int32_t{1} : unlitColoredSurface);
  }
  ar.Io(inputCombination);
  if (load) {
    ar >> editedValueKind >> editedSurface;
    // An edited surface of 2 becomes value kind 1, surface 1 both on read and on write, so 2 never
    // reaches the stream or survives a load.
    if (editedSurface == 2) editedValueKind = editedSurface = 1;
  } else if (editedSurface == 2) {
    ar << std::int32_t{1} << std::int32_t{1};
  } else {
    ar << editedValueKind << editedSurface;
  }

  // Items 5 to 15 stop at the first gate that fails.
  [&] {
    // Each gate checks the next threshold, and a return ends the item list there, so on load the
    // later items keep their Reset values. For example, v = 20020130 passes the gates up to
    // 20020128 and stops before selectedAreaColor.
    if (v < 20020110) return;
    ar.Io(drawInitialMass).Io(drawMovementRange).Io(spareFlag1).Io(spareFlag2);
    ar.Io(drawControlPoints).Io(drawGridLines).Io(draw2D).Io(drawContours);
    IoColor(ar, initialMassColor);
    IoColor(ar, movementRangeColor);
    IoColor(ar, spareColor1);
    IoColor(ar, spareColor2);
    ar.Io(gridLineStep).Io(referenceHeight);
    if (v < 20020113) return;
    ar.Io(drawUnstableMass);
    if (v < 20020125) return;
    ar.Io(thicknessThreshold);
    if (v < 20020128) return;
    ar.Io(drawAxes).Io(drawPlane).Io(planeTransparency);
    IoColor(ar, planeColor);
    IoColor(ar, referenceContourColor);
    if (v < 20020133) return;
    IoColor(ar, selectedAreaColor);
    if (v < 20020135) return;
    ar.Io(verticalExaggeration);
    if (v < 20020136) return;
    ar.Io(autoLightPosition).Io(ambientIntensity).Io(diffuseIntensity).Io(slopeEmphasis);
    if (v < 20020139) return;
    IoColor(ar, backgroundColor);
    if (v < 20020142) return;
    ar.Io(autoSpherePosition).Io(sphereRadius).Io(sphereElevationOffset);
    if (v < 20020143) return;
    ar.Io(waveHeightMagnification);
    if (v < 20020146) return;
    ar.Io(planeBlendMode);
  }();
  // A loaded input combination of 3 is taken as 1.
  if (load && inputCombination == 3) inputCombination = 1;

  // The contour sets, colour stops and light position come after all gated items, wherever the
  // gates stopped.
  if (v >= 20020110) {
    contour.Serialize(ar);
    majorContour.Serialize(ar);
  }
  if (v >= 20020134)
    for (auto& stop : waveColorStops) stop.Serialize(ar);
  // lightPosition shares the 20020136 gate with autoLightPosition but is stored after the colour
  // stops.
  if (v >= 20020136) lightPosition.Serialize(ar);
}

void CDataSectionView::Serialize(platform::Archive& ar, std::int32_t v) {
  std::int32_t pairs = 0;
  if (ar.IsStoring()) {
    // The pair count written is 0 below 20020132, exactly 3 at 20020133, and otherwise lineCount,
    // then clamped to 0..kLines; for example, a lineCount of 7 writes 5.
    pairs = v < 20020132 ? 0 : v == 20020133 ? 3 : lineCount;
    if (pairs > kLines) pairs = kLines;
    if (pairs < 0) pairs = 0;
    ar << pairs;
  } else {
    ar >> pairs;
    // A negative count passes this check, and the loop below then reads no pairs.
    ar.Check(pairs <= kLines, "section view: more than five drawing lines");
  }
  ar.Io(xSectionColumn).Io(ySectionRow).Io(xSectionPosition).Io(ySectionPosition);
  // Before 20020132 no colour and width pairs follow, even if a count was read.
  if (v >= 20020132) {
    for (std::int32_t k = 0; k < pairs; ++k) {
      IoColor(ar, lineColors[static_cast<std::size_t>(k)]);
      ar.Io(lineWidths[static_cast<std::size_t>(k)]);
    }
  }
  if (v >= 20020138) ar.Io(waveExaggeration);
  if (ar.IsLoading()) {
    // Applies to all five widths, including any not read: a width of 0 or of magnitude above 100
    // becomes 1, so -150 becomes 1 while -3 stays.
    for (auto& w : lineWidths)
      if (w == 0 || std::abs(static_cast<long long>(w)) > 100) w = 1;
    if (v < 20020138) waveExaggeration = 1.0;
    // lineCount becomes kLines whatever count the stream held.
    lineCount = kLines;
  }
}

void CDataViewPoint::NormalizeAngles() {
  for (double* a : {&rotationX, &rotationY, &rotationZ}) {
    // The long long cast truncates toward zero, so whole turns come off and the sign stays: 750
    // becomes 750 - 2 x 360 = 30, and -750 becomes -30. Values within +-360, including exactly
    // 360, are unchanged.
    if (*a > 360.0 || *a < -360.0) *a = *a - static_cast<double>(static_cast<long long>(*a / 360.0)) * 360.0;
  }
}

void CDataViewPoint::Serialize(platform::Archive& ar, std::int32_t /*version*/) {
  // The stream order, with flag first and zoom after the rotations, differs from the declaration
  // order, and the version is not used.
  ar.Io(flag).Io(offsetX).Io(offsetY).Io(offsetZ);
  ar.Io(rotationX).Io(rotationY).Io(rotationZ).Io(zoom);
  ar.Io(name);
}

void CDataModelRange::Serialize(platform::Archive& ar, std::int32_t v) {
  if (ar.IsLoading()) Reset();
  ar.Io(sizeX).Io(sizeY).Io(sizeZ).Io(minX).Io(minY).Io(minZ).Io(maxX).Io(maxY).Io(maxZ);
  if (v >= 20020106) {
    // From 20020106 a spare double follows; it is written as 0 and thrown away on read.
    double spare = 0.0;
    ar.Io(spare);
  }
}

CDataPointRecord::CDataPointRecord() {
  Reset();
}

void CDataPointRecord::Reset() {
  values.fill(0.0);
  pointA = Point3D(0.0, 0.0, 0.0);
  pointB = Point3D(0.0, 0.0, 0.0);
  valueC = valueD = valueF = valueG = 0.0;
  countE = countH = 0;
}

void CDataPointRecord::Serialize(platform::Archive& ar, std::int32_t v) {
  // Reset clears everything except pointC and pointD, which keep their values when the version
  // leaves them out.
  if (ar.IsLoading()) Reset();
  pointA.Serialize(ar);
  pointB.Serialize(ar);
  ar.Io(valueC).Io(valueD);
  for (auto& value : values) ar.Io(value);
  if (v >= 20020110) {
    ar.Io(countE).Io(valueF).Io(valueG);
    pointC.Serialize(ar);
    pointD.Serialize(ar);
  }
  // countH is in the stream only from 20020113, after pointC and pointD.
  if (v >= 20020113) ar.Io(countH);
}
