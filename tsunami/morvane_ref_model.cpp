/*
 * Holds the state behind a view that lays a landslide case's ground grid over the tsunami
 * calculation grid. SetupControls must run first: it fills the tsunami grid and sets displayUnit,
 * the world units per screen pixel that painting, dragging and the coordinate readout all use.
 * ReadLandslideCase loads the case's grid and step count, and RebuildMapData then rebuilds the
 * shared colour table and contours. Mouse handlers change the placement point, pan and zoom, and
 * they set repaintMap. StorePlacement writes the placement and step timing back to the settings
 * object that the input points to.
 */
#include "tsunami/morvane_ref_model.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "core/file_helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "model/field.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "tsunami/landslide_case.h"
#include "tsunami/landslide_conversion.h"
#include "tsunami/tsunami_setting.h"

CMorvaneRefModel::CMorvaneRefModel(MorvaneRefInput input, ff::gdi::DpiInfo d)
    : in(std::move(input)), dpi(d) {
  landslideGrid.release();
  tsunamiGrid.release();
  landslideView.clear();
  tsunamiView.clear();
}

void CMorvaneRefModel::SetupControls(int mapWidth, int mapHeight) {
  const CDataCalcArea& a = in.tsunamiArea;
  tsunamiGrid.Allocate(a.nx, a.ny);
  for (std::int32_t j = 0; j < a.ny; ++j)
    for (std::int32_t i = 0; i < a.nx; ++i) {
      // Ground values are row-major with x varying fastest. When the vector is shorter than nx*ny,
      // the remaining nodes keep whatever Allocate left.
      const std::size_t k = static_cast<std::size_t>(j) * a.nx + i;
      if (k < in.ground.size()) tsunamiGrid(i, j) = static_cast<float>(in.ground[k]);
    }
  baseLevel = static_cast<float>(in.fieldDraw.referenceHeight);
  const double first = in.fieldDraw.contour.interval;
  // Major contours come every ratio minor lines, for example 50/10 gives every 5th. A zero minor
  // interval, or a non-finite or huge ratio, gives 0.
  const double ratio = first != 0.0 ? in.fieldDraw.majorContour.interval / first : 0.0;
  majorEvery = std::isfinite(ratio) && std::fabs(ratio) < 1e9 ? static_cast<std::int32_t>(ratio) : 0;
  contourInterval = first;
  RebuildMapData(false);

  const double W = std::max(mapWidth, 1), H = std::max(mapHeight, 1);
  // Fits the whole area into the map with a 5% margin, using the tighter axis. With nx=200, dx=10,
  // W=500 the ratio is 4. With ny=100, dy=10, H=400 it is 2.5. The result is 1.05*4=4.2 units per
  // pixel.
  displayUnit = 1.05 * std::max(a.nx * a.dx / W, a.ny * a.dy / H);
  // An empty area gives 0, and a degenerate size gives NaN; both fall back to 1 so the later
  // divisions stay finite.
  if (!(displayUnit > 0) || !std::isfinite(displayUnit)) displayUnit = 1.0;
  tsunamiGrid.pitchX = a.dx / displayUnit;
  tsunamiGrid.pitchY = a.dy / displayUnit;
  // Readouts show the last node index (nx-1), not the node count.
  readouts[0] = FormatNumber(-1, 0, a.nx - 1, false);
  readouts[1] = FormatNumber(-1, 0, a.ny - 1, false);
  readouts[2] = FormatNumber(-1, 3, a.dx, false);
  readouts[3] = FormatNumber(-1, 3, a.dy, false);
  tsunamiOriginX = a.xmin;
  tsunamiOriginY = a.ymin;
  readouts[4] = FormatNumber(-1, 3, a.xmin, false) + " ～ " + FormatNumber(-1, 3, a.xmax, false);
  readouts[5] = FormatNumber(-1, 3, a.ymin, false) + " ～ " + FormatNumber(-1, 3, a.ymax, false);
  mouse = MouseInfo();
}

void CMorvaneRefModel::LoadStoredPlacement() {
  casePath = in.settings->landslideCaseFile;
  ReadLandslideCase(casePath);
  // Stored coordinates override the case origin that ReadLandslideCase just set. A stored null
  // marker leaves that origin in place, because SetPlacementPoint skips markers.
  SetPlacementPoint(in.settings->placementX, in.settings->placementY);
}

void CMorvaneRefModel::RebuildMapData(bool withLandslide) {
  // The colour ramp and contour levels span the tsunami range, widened by the landslide range when
  // one is shown, so both grids share one scale.
  ValueRange range = tsunamiGrid.GetValueRange();
  if (withLandslide) {
    const ValueRange l = landslideGrid.GetValueRange();
    // A grid without valid values adds nothing to the range.
    if (!range.HasValues()) range = l;
    else if (l.HasValues()) range = range.Union(l);
  }
  // With no valid values at all, a zero-width range still lets the ramp and level list be built.
  if (!range.HasValues()) range = {0, 0};
  const ColorRamp ramp = ColorRamp::ForRange(range);
  colorTable.build(ramp, 1024);
  std::vector<float> levels;
  makeContourLevels(levels, baseLevel, contourInterval, range.first, range.second);
  tsunamiView.buildContours(tsunamiGrid, levels);
  if (withLandslide) landslideView.buildContours(landslideGrid, levels);
}

void CMorvaneRefModel::ReadLandslideCase(const std::string& rawPath) {
  const std::string path = NativeCasePath(rawPath);
  // Resets the property before reading, so every failure path leaves a default case behind.
  caseProperty.Copy(COrbeckProperty());
  if (!FileExists(path)) {
    ResetLandslideMap();
    return;
  }
  COrbeckProperty read;
  CField ground;
  if (!ReadLandslideCaseFile(path, read, &ground, true)) {
    ResetLandslideMap();
    return;
  }
  const std::string folder = ResolveLandslideResultFolder(path, read.GetOutputSettings());
  std::error_code ec;
  // The error_code overload does not throw; a filesystem error counts the same as a missing
  // folder.
  if (!std::filesystem::is_directory(folder, ec)) {
    platform::ShowMessageBox(LoadMessageText(1042, 0) + "\n\"" + folder + "\"", kConversionCaption,
                             platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    ResetLandslideMap();
    return;
  }
  stepInterval = LandslideStepInterval(read.GetOutputSettings(), read.timeStep);
  // The step count is the number of step files actually present in the result folder.
  stepCount = static_cast<std::int32_t>(ListLandslideStepFiles(folder, stepInterval).size());

  const CDataCalcArea area = read.GetCalcArea();
  landslideGrid.Allocate(area.nx, area.ny);
  for (std::int32_t j = 0; j < area.ny; ++j) {
    for (std::int32_t i = 0; i < area.nx; ++i) {
      double v = kNoValue;
      try {
        v = ground.GetNodeValue(i, j);
      } catch (const std::exception&) {
        // A surface smaller than its area: the node stays missing.
      }
      if (v != 1e300) landslideGrid(i, j) = static_cast<float>(v);
    }
  }
  // A newly read case starts placed at its own xmin/ymin corner.
  SetPlacementPoint(area.xmin, area.ymin);
  readouts[6] = FormatNumber(-1, 0, area.nx - 1, false);
  readouts[7] = FormatNumber(-1, 0, area.ny - 1, false);
  readouts[8] = FormatNumber(-1, 3, area.dx, false);
  readouts[9] = FormatNumber(-1, 3, area.dy, false);
  // Copied only after everything succeeded; PaintMap and InitialPlacement read the area from this
  // property.
  caseProperty.Copy(read);
  RebuildMapData(true);
  placementEnabled = true;
  repaintMap = true;
}

void CMorvaneRefModel::ResetLandslideMap() {
  landslideGrid.release();
  landslideView.clear();
  RebuildMapData(false);
  // Null markers make IsPlaced false, so the landslide layer and its contours stop drawing.
  placeX = placeY = kNoValueMarker;
  // Slots 6 to 9 are the landslide grid readouts filled in ReadLandslideCase.
  for (int k = 6; k < 10; ++k) readouts[k] = "-";
  placementEnabled = false;
  repaintMap = true;
}

void CMorvaneRefModel::ClearCase() {
  // Clearing the path first means a later StorePlacement writes an empty case file.
  casePath.clear();
  ReadLandslideCase("");
}

void CMorvaneRefModel::InitialPlacement() {
  const CDataCalcArea a = caseProperty.GetCalcArea();
  SetPlacementPoint(a.xmin, a.ymin);
}

void CMorvaneRefModel::SetPlacementPoint(double x, double y) {
  // A null marker on either axis means "leave that coordinate unchanged".
  if (x != kNoValueMarker) placeX = x;
  if (y != kNoValueMarker) placeY = y;
  repaintMap = true;
}

bool CMorvaneRefModel::IsPlaced() const {
  return placeX != kNoValueMarker && placeY != kNoValueMarker && std::isfinite(placeX) &&
         std::isfinite(placeY);
}

void CMorvaneRefModel::StorePlacement() {
  CDataTsunamiSetting& s = *in.settings;
  s.landslideCaseFile = casePath;
  s.placementX = placeX;
  s.placementY = placeY;
  s.timeStep = stepInterval;
  // Total time is step count times interval, for example 30 steps at 0.5 gives 15. A null interval
  // gives 0.
  s.calcTime = stepInterval == kNoValueMarker ? 0.0 : stepCount * stepInterval;
  // Enough solver steps for every landslide step (one per step).
  s.lastStep = StepsCoveringLandslide(stepCount, s.outputInterval, 0);
}

bool CMorvaneRefModel::ShiftDrag() const {
  // Shift+left or middle button is the placement-drag gesture; OnMouseMove tests the same flags.
  return ((mouse.flags & kMkLButton) && (mouse.flags & kMkShift)) || (mouse.flags & kMkMButton);
}

void CMorvaneRefModel::OnButtonDown(int flags, ff::Pos<int> p, bool inMap) {
  // Presses outside the map do not start a drag or pan.
  if (!inMap) return;
  mouse.prevFlags = mouse.flags;
  mouse.flags = flags;
  mouse.prevPos = mouse.curPos = p;
  dragLastX = p.x;
  dragLastY = p.y;
  mouse.dragging = true;
}

void CMorvaneRefModel::OnButtonUp(int flags) {
  mouse.prevFlags = mouse.flags;
  mouse.flags = flags;
  mouse.dragging = false;
}

bool CMorvaneRefModel::OnMouseMove(int flags, ff::Pos<int> p, bool inClient, bool inMap) {
  if (!inClient) return false;
  mouse.prevFlags = mouse.flags;
  mouse.flags = flags;
  bool repaint = false;
  if ((((flags & kMkLButton) && (flags & kMkShift)) || (flags & kMkMButton)) && landslideCheck) {
    double X = placeX, Y = placeY;
    // Equals displayUnit*zoom, the world units per screen pixel. With 4.2 and zoom 2, a 10-pixel
    // move shifts the point by 84.
    const double u = displayUnit / (1.0 / mouse.zoom);
    X = X + (p.x - dragLastX) * u;
    // Screen y grows downward while world y grows upward, hence the subtraction.
    Y = Y - (p.y - dragLastY) * u;
    // An empty edit stays empty: the null value plus a few metres is still
    // the null value.
    SetPlacementPoint(X == kNoValueMarker || placeX == kNoValueMarker ? kNoValueMarker : X,
                      Y == kNoValueMarker || placeY == kNoValueMarker ? kNoValueMarker : Y);
    dragLastX = p.x;
    dragLastY = p.y;
    repaint = true;
  } else if (flags & kMkLButton) {
    mouse.prevPos = mouse.curPos;
    mouse.curPos = p;
    // Pans only when the press began inside the map, since OnButtonDown sets dragging.
    if (mouse.dragging) {
      mouse.pan.x += mouse.curPos.x - mouse.prevPos.x;
      mouse.pan.y += mouse.curPos.y - mouse.prevPos.y;
    }
    dragLastX = p.x;
    dragLastY = p.y;
    repaint = true;
  }
  // Any move over the map repaints, so the coordinate readout stays current.
  if (inMap) repaint = true;
  if (repaint) repaintMap = true;
  return repaint;
}

bool CMorvaneRefModel::OnMouseWheel(int delta, bool inMap) {
  if (!inMap) return false;
  // zoom is world units per screen pixel, so a smaller value magnifies. With zoomStep 1.2,
  // wheeling up takes 1.0 to about 0.83.
  if (delta > 0) mouse.zoom /= mouse.zoomStep;
  else mouse.zoom *= mouse.zoomStep;
  // Orders the limits so clamp works even if min and max are swapped.
  const double lo = std::min(mouse.zoomMin, mouse.zoomMax), hi = std::max(mouse.zoomMin, mouse.zoomMax);
  mouse.zoom = std::clamp(mouse.zoom, lo, hi);
  repaintMap = true;
  return true;
}

CMorvaneRefModel::LayoutRects CMorvaneRefModel::LayoutControls(int cx, int cy,
                                                               const LayoutRects& b) const {
  // Margins are scaled by the horizontal DPI factor on both axes.
  const int m = static_cast<int>(9.0 * dpi.scaleX), t = static_cast<int>(11.0 * dpi.scaleX);
  const int wD = b.del.width(), wC = b.cancel.width(), hC = b.cancel.height();
  const int A = cx - 2 * m, B = A - 2 * wD, R = cx - m, Y = cy - t - hC;
  LayoutRects r = b;
  // The label stretches up to one margin left of the select button.
  r.label.right = r.label.left + (B - m - b.label.left);
  auto moveTo = [](PixelRect& rc, int x, int y) {
    const int w = rc.width(), h = rc.height();
    rc = {x, y, x + w, y + h};
  };
  moveTo(r.del, R - wD, t);
  moveTo(r.sel, B, t);
  moveTo(r.cancel, R - wC, Y);
  moveTo(r.ok, A - 2 * wC, Y);
  // The map fills to the right margin and down to just above the OK/Cancel row.
  r.map.right = r.map.left + (R - b.map.left);
  r.map.bottom = r.map.top + (Y - t - b.map.top);
  return r;
}

void CMorvaneRefModel::MinMaxTrackSize(int& minW, int& minH, int& maxW, int& maxH) const {
  minW = static_cast<int>(500 * dpi.scaleX);
  minH = static_cast<int>(300 * dpi.scaleY);
  maxW = static_cast<int>(9999 * dpi.scaleX);
  maxH = static_cast<int>(9999 * dpi.scaleY);
}

bool CMorvaneRefModel::PaintMap(MapImage& image, int w, int h) {
  // Refuses sizes under one logical pixel before creating the image.
  if (static_cast<float>(w) / dpi.scaleX < 1 || static_cast<float>(h) / dpi.scaleY < 1) return false;
  const double s = 1.0 / mouse.zoom;
  if (!image.create(w, h)) return false;
  const CDataCalcArea area = caseProperty.GetCalcArea();
  landslideGrid.pitchX = area.dx / displayUnit;
  landslideGrid.pitchY = area.dy / displayUnit;
  // Converts the placement offset from the tsunami origin into screen pixels. With an offset of
  // 420, displayUnit 4.2 and zoom 1, that is 100 pixels.
  landslideGrid.placeX = (placeX - in.tsunamiArea.xmin) / displayUnit * s;
  landslideGrid.placeY = (placeY - in.tsunamiArea.ymin) / displayUnit * s;
  // Frame style 1 marks an active placement drag.
  const int frameMode = ShiftDrag() && landslideCheck ? 1 : 2;
  // Pan is halved here, in DrawContours and in ReadoutText, so the image, the contours and the
  // readout stay aligned.
  drawGridImage(image, {mouse.pan.x * 0.5, mouse.pan.y * 0.5}, s, colorTable, kMapNoDataColor,
                tsunamiGrid, landslideGrid, landslideCheck && IsPlaced(), frameMode);
  return true;
}

void CMorvaneRefModel::DrawContours(ff::gdi::Device* dc, GridPlace& g, ViewConter& view) {
  view.coordScale = mouse.zoom;
  // Starts from a neutral 96-dpi state and then takes the device's real DPI.
  view.dpi = ff::gdi::DpiInfo{1, 96, 96, 1.0f, 1.0f};
  view.refreshDpi(dc);
  view.origin = ff::Pos<int>(mouse.pan.x / 2, mouse.pan.y / 2);
  const float left = static_cast<float>(std::trunc(g.x0)) / view.dpi.scaleX;
  const float right = static_cast<float>(std::trunc(g.nx() * g.dx) + std::trunc(g.x0)) / view.dpi.scaleX;
  const float top = static_cast<float>(std::trunc(g.y0)) / view.dpi.scaleY;
  const float bottom = static_cast<float>(std::trunc(g.ny() * g.dy) + std::trunc(g.y0)) / view.dpi.scaleY;
  // Maps node index times zoom onto the pixel span of the grid. Truncation matches the whole-pixel
  // placement of the painted image.
  const double sx[2] = {0.0, g.nx() * mouse.zoom}, sy[2] = {0.0, g.ny() * mouse.zoom};
  const float tx[2] = {left, right}, ty[2] = {top, bottom};
  view.info.mapX->setRange(sx, tx);
  view.info.mapY->setRange(sy, ty);
  if (view.begin(dc)) {
    view.drawContours(baseLevel, static_cast<float>(contourInterval), majorEvery);
    view.end();
  }
}

void CMorvaneRefModel::DrawTsunamiContours(ff::gdi::Device* dc) {
  if (tsunamiGrid.HasValues() && contourCheck) DrawContours(dc, tsunamiGrid, tsunamiView);
}

void CMorvaneRefModel::DrawLandslideContours(ff::gdi::Device* dc) {
  if (landslideCheck && IsPlaced() && landslideGrid.HasValues() && contourCheck)
    DrawContours(dc, landslideGrid, landslideView);
}

std::string CMorvaneRefModel::ReadoutText(ff::Pos<int> p) const {
  // Inverts the painting transform from pixel to world. Y is measured down from ymax because
  // screen rows grow downward.
  const double X = (p.x - tsunamiGrid.x0 - mouse.pan.x * 0.5) * displayUnit * mouse.zoom +
                   in.tsunamiArea.xmin;
  const double Y = in.tsunamiArea.ymax -
                   (p.y - tsunamiGrid.y0 - mouse.pan.y * 0.5) * displayUnit * mouse.zoom;
  return "X:" + platform::FormatC("%8.3f", X) + "  Y:" + platform::FormatC("%8.3f", Y);
}
