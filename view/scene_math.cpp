/*
 * Geometry and presentation helpers for the 3D view, written as free functions that share no
 * state. Column-major 4x4 matrix arithmetic supports projection, unprojection and box culling in
 * the style of OpenGL's fixed pipeline. Mouse and wheel input edits a CField's origin, scale and
 * rotation, and a field converts to and from a stored view point. Other helpers give the model's
 * bounding box, the per-frame choice of field and layers, colours, sphere and marker sizes, the
 * axis triad, soil-mass outlines and the status texts with their time stamps. Picking goes through
 * PickWorldPoint, FramebufferRow and UnProject, which uses Invert, Multiply and Transform.
 */
#include "view/scene_math.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "model/field.h"
#include "platform/number_format.h"

namespace scene {

// --- Matrices and picking ------------------------------------------------------

Matrix4 IdentityMatrix() {
  // Column-major as in OpenGL: element (row, column) is m[column * 4 + row], so indices 0, 5, 10
  // and 15 are the diagonal.
  Matrix4 m{};
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0.0;
      // r = a * b: entry (row, c) is the sum over k of a's row entry times b's column c entry.
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  return r;
}

bool Invert(const Matrix4& m, Matrix4& out) {
  // Gauss-Jordan elimination with partial pivoting on a row-major copy.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The matrix is transposed into a row-major [M | I] block; reducing M to the identity leaves
      // the inverse in the right half.
      a[r][c] = m[c * 4 + r];
      a[r][c + 4] = (r == c) ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // A pivot below 1e-300 or not finite marks the matrix as singular, and false is returned
    // before out is written.
    if (std::fabs(a[pivot][c]) < 1e-300 || !std::isfinite(a[pivot][c])) return false;
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[pivot][k], a[c][k]);
    const double d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = a[r][c];
      if (f == 0.0) continue;
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[c * 4 + r] = a[r][c + 4];
  return true;
}

namespace {
std::array<double, 4> Transform(const Matrix4& m, const std::array<double, 4>& v) {
  std::array<double, 4> r{};
  for (int row = 0; row < 4; ++row)
    r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
  return r;
}
}  // namespace

bool Project(const Point3D& object, const Matrix4& modelview, const Matrix4& projection,
             const Viewport& viewport, Point3D& window) {
  const auto eye = Transform(modelview, {object.x, object.y, object.z, 1.0});
  const auto clip = Transform(projection, eye);
  // A w of 0 means the point lies in the eye plane and has no window position.
  if (clip[3] == 0.0) return false;
  const double nx = clip[0] / clip[3], ny = clip[1] / clip[3], nz = clip[2] / clip[3];
  // Normalised coordinates in -1..1 map onto the viewport, and depth maps to 0..1; nx = 0 with
  // viewport x 0 and width 800 gives window x 400.
  window.x = viewport.x + viewport.width * (nx * 0.5 + 0.5);
  window.y = viewport.y + viewport.height * (ny * 0.5 + 0.5);
  window.z = nz * 0.5 + 0.5;
  return true;
}

bool BoxOutsideView(const Point3D& lo, const Point3D& hi, const Matrix4& clip) {
  // For each of the six planes (-w <= x, y, z <= w) count the corners on
  // its outer side; all eight outside one plane means the box is out.
  std::array<int, 6> outside{};
  // The corner's bits choose hi or lo per axis: corner 5 (binary 101) is (hi.x, lo.y, hi.z).
  for (int corner = 0; corner < 8; ++corner) {
    const std::array<double, 4> p{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                                  (corner & 4) ? hi.z : lo.z, 1.0};
    const auto c = Transform(clip, p);
    for (int axis = 0; axis < 3; ++axis) {
      if (c[static_cast<std::size_t>(axis)] < -c[3]) ++outside[static_cast<std::size_t>(2 * axis)];
      if (c[static_cast<std::size_t>(axis)] > c[3]) ++outside[static_cast<std::size_t>(2 * axis + 1)];
    }
  }
  // A box whose corners lie outside different planes is kept even when it misses the view, so the
  // test can only err on the side of drawing.
  return std::find(outside.begin(), outside.end(), 8) != outside.end();
}

bool UnProject(const Point3D& window, const Matrix4& modelview, const Matrix4& projection,
               const Viewport& viewport, Point3D& object) {
  // A zero-sized viewport would divide by zero in the mapping below.
  if (viewport.width == 0 || viewport.height == 0) return false;
  Matrix4 inverse;
  if (!Invert(Multiply(projection, modelview), inverse)) return false;
  const std::array<double, 4> ndc{(window.x - viewport.x) / viewport.width * 2.0 - 1.0,
                                  (window.y - viewport.y) / viewport.height * 2.0 - 1.0,
                                  window.z * 2.0 - 1.0, 1.0};
  const auto r = Transform(inverse, ndc);
  // A w of 0 or an infinite w means the window point maps to no finite object point.
  if (r[3] == 0.0 || !std::isfinite(r[3])) return false;
  object = Point3D(r[0] / r[3], r[1] / r[3], r[2] / r[3]);
  return std::isfinite(object.x) && std::isfinite(object.y) && std::isfinite(object.z);
}

// Client rows count from the top and framebuffer rows from the bottom: with height 600, client row
// 0 is framebuffer row 599.
int FramebufferRow(int clientHeight, int clientY) { return clientHeight - 1 - clientY; }

std::optional<Point3D> PickWorldPoint(int clientX, int clientY, float depth, int clientHeight,
                                      const Matrix4& modelview, const Matrix4& projection,
                                      const Viewport& viewport, double xmin, double ymin) {
  // The pixel centre (+0.5) is unprojected, at the depth read for that pixel.
  const Point3D window(clientX + 0.5, FramebufferRow(clientHeight, clientY) + 0.5, depth);
  Point3D object;
  if (!UnProject(window, modelview, projection, viewport, object)) return std::nullopt;
  // Drawing coordinates are relative to the area's minimum corner, so xmin and ymin are added back
  // to give world x and y; z is not shifted.
  return Point3D(object.x + xmin, object.y + ymin, object.z);
}

// --- Navigation ----------------------------------------------------------------

double PanStep(const CDataCalcArea& area) {
  const double extent =
      std::max(std::fabs(area.xmax - area.xmin), std::fabs(area.ymax - area.ymin));
  // One pan step per pixel is a four-hundredth of the larger extent but never below 1: an area
  // 2000 wide pans 5 per pixel, and one 100 wide pans 1.
  return std::max(1.0, extent / 400.0);
}

void ApplyDrag(CField& field, int dx, int dy, const DragKeys& keys, bool planView,
               double step) {
  // Shift or a middle-button drag pans instead of rotating. A vertical drag moves y in plan view
  // and z otherwise, with dy subtracted.
  if (keys.shift || keys.middleDrag) {
    field.origin.x += step * dx;
    if (planView)
      field.origin.y -= step * dy;
    else
      field.origin.z -= step * dy;
    return;
  }
  // Otherwise each pixel of drag turns by 0.5; a horizontal drag turns about Y with Ctrl held and
  // about Z without it.
  field.rotationX += 0.5 * dy;
  if (keys.ctrl)
    field.rotationY += 0.5 * dx;
  else
    field.rotationZ += 0.5 * dx;
}

void ApplyWheel(CField& field, int delta) {
  // Scale grows by delta / 1200, so a wheel delta of 120 adds 0.1. The floor of 0.001 keeps the
  // scale positive, and all three axes share it.
  const double s = std::max(0.001, field.scaleX + delta / 1200.0);
  field.scaleX = field.scaleY = field.scaleZ = s;
}

// --- View points -------------------------------------------------------------------

CDataViewPoint ViewPointFromField(const CField& field) {
  CDataViewPoint v;
  // The stored offsets negate x and z but not y, matching ApplyViewPoint. Offsets and angles are
  // rounded to whole numbers while zoom is kept exactly, so a round trip loses fractions.
  v.offsetX = RoundToDecimals(-field.origin.x, 0);
  v.offsetY = RoundToDecimals(field.origin.y, 0);
  v.offsetZ = RoundToDecimals(-field.origin.z, 0);
  v.zoom = field.scaleX;
  v.rotationX = RoundToDecimals(field.rotationX, 0);
  v.rotationY = RoundToDecimals(field.rotationY, 0);
  v.rotationZ = RoundToDecimals(field.rotationZ, 0);
  v.NormalizeAngles();
  return v;
}

void ApplyViewPoint(CField& field, const CDataViewPoint& v) {
  field.origin.x = -v.offsetX;
  field.origin.y = v.offsetY;
  field.origin.z = -v.offsetZ;
  field.scaleX = field.scaleY = field.scaleZ = v.zoom;
  field.rotationX = v.rotationX;
  field.rotationY = v.rotationY;
  field.rotationZ = v.rotationZ;
}

void ResetFieldPlacement(CField& field, std::int32_t analysisMode) {
  field.origin.x = field.origin.y = field.origin.z = 0.0;
  field.scaleX = field.scaleY = field.scaleZ = 1.0;
  // A non-zero analysis mode starts tilted to 80, any other to 45, with no Y or Z rotation.
  field.rotationX = analysisMode != 0 ? 80.0 : 45.0;
  field.rotationY = field.rotationZ = 0.0;
}

// --- Model range box ------------------------------------------------------------------

bool HasMesh(const CField& field) { return field.GetMesh().GetNx() >= 1; }

CDataModelRange ComputeModelRange(const CDataCalcArea& area, const CDataFieldDraw& draw,
                                  const CField& ground, const CField& slip) {
  CDataModelRange r;
  r.minX = area.xmin;
  r.minY = area.ymin;
  r.maxX = area.xmax;
  r.maxY = area.ymax;
  r.sizeX = area.xmax - area.xmin;
  r.sizeY = area.ymax - area.ymin;
  r.sizeZ = 0.0;
  // With no mesh, sizeZ stays 0, and the fallback below replaces this reference height too.
  r.minZ = r.maxZ = draw.referenceHeight;
  const bool g = HasMesh(ground), s = HasMesh(slip);
  // With both meshes, z spans from the lower minimum to the higher maximum of the two.
  if (g && s) {
    r.minZ = std::min(ground.GetMinZ(), slip.GetMinZ());
    r.maxZ = std::max(ground.GetMaxZ(), slip.GetMaxZ());
    r.sizeZ = r.maxZ - r.minZ;
  } else if (g || s) {
    const CField& f = g ? ground : slip;
    r.minZ = f.GetMinZ();
    r.maxZ = f.GetMaxZ();
    r.sizeZ = f.GetSizeZ();
  }
  // A flat or missing z range falls back to plus or minus 0.75 of the larger horizontal extent: an
  // area 1000 by 400 gives -750..750.
  if (r.sizeZ == 0.0) {
    const double m =
        0.75 * std::max(std::fabs(area.xmax - area.xmin), std::fabs(area.ymax - area.ymin));
    r.minZ = -m;
    r.maxZ = m;
    r.sizeZ = 2.0 * m;
  }
  return r;
}

// --- Frame plan -------------------------------------------------------------------

const char* LayerName(Layer layer) {
  switch (layer) {
    case Layer::UnstableSpheres: return "unstable spheres";
    case Layer::EditMarker: return "edit marker";
    case Layer::AxisTriad: return "axis triad";
    case Layer::SectionLines: return "section lines";
    case Layer::PolygonAreas: return "polygon areas";
    case Layer::WaterSurface: return "water surface";
    case Layer::BasePlane: return "base plane";
    case Layer::MaximumContours: return "maximum contours";
    case Layer::SectionPlanes: return "section planes";
    case Layer::StatusTexts: return "status texts";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

FramePlan PlanFrame(const FrameInputs& in) {
  FramePlan plan;
  int preselected = 0;
  // Surface selection 1 or 2 preselects field 1 only when unstable mass is shown and no
  // calculation runs; 3 or 4 always preselect 1; any other value preselects 0.
  switch (in.surfaceSelection) {
    case 1:
    case 2:
      preselected = (in.showUnstableMass && !in.calculating) ? 1 : 0;
      break;
    case 3:
    case 4:
      preselected = 1;
      break;
    default:
      preselected = 0;
  }
  // The order of the branches sets priority: a running calculation shows field 3 whatever the
  // display mode. Display modes 3 and 4 need results, mode 1 does not, and anything else falls
  // back to the preselected field and asks for the display mode to be reset.
  if (in.calculating || (in.hasResults && in.displayMode == 2)) {
    plan.field = 3;
    plan.scene = (in.massDisplayMode == 0 || in.massDisplayMode == 2) ? BaseScene::MovingMass
                                                                      : BaseScene::Terrain;
    plan.movementRangeOutline = in.drawMovementRange;
    plan.initialMassOutline = in.drawInitialMass;
  } else if (in.hasResults && in.displayMode == 3) {
    plan.field = 4;
  } else if (in.hasResults && in.displayMode == 4) {
    plan.field = 0;
  } else if (in.displayMode == 1) {
    plan.field = 2;
  } else {
    plan.field = preselected;
    plan.resetDisplayMode = true;
    plan.initialMassOutline = in.drawInitialMass;
  }

  // Layers are appended in this order; the edit marker, polygon areas and either the water surface
  // or the base plane are always present.
  if (in.showUnstableMass && !in.calculating) plan.layers.push_back(Layer::UnstableSpheres);
  plan.layers.push_back(Layer::EditMarker);
  if (in.drawAxes) plan.layers.push_back(Layer::AxisTriad);
  if (in.ellipseEditorOpen) plan.layers.push_back(Layer::SectionLines);
  plan.layers.push_back(Layer::PolygonAreas);
  const bool water =
      in.hasMesh[static_cast<std::size_t>(plan.field)] && (in.analysisMode != 0 || in.submergence);
  plan.layers.push_back(water ? Layer::WaterSurface : Layer::BasePlane);
  // Contours of maxima need display mode 4 with results, a mesh in slot 5 and contour data.
  if (in.hasResults && in.displayMode == 4 && in.hasMesh[5] && in.maximumHasContours)
    plan.layers.push_back(Layer::MaximumContours);
  if (in.sectionEditorVisible) plan.layers.push_back(Layer::SectionPlanes);
  if ((plan.field == 3 || plan.field == 4) && (in.calculating || in.hasResults))
    plan.layers.push_back(Layer::StatusTexts);
  return plan;
}

// --- Colours ----------------------------------------------------------------------

Point4DArray MakeWaveRamp(const CDataFieldDraw& draw) {
  Point4DArray ramp;
  const auto& s = draw.waveColorStops;
  // Stops 0 and 4 are repeated at 9999.9 and -9999.9, bracketing the listed stops with samples of
  // the first and fifth stop colours.
  ramp.AddSample(9999.9, s[0].x, s[0].y, s[0].z);
  for (const Point4D& p : s) ramp.AddSample(p.t, p.x, p.y, p.z);
  ramp.AddSample(-9999.9, s[4].x, s[4].y, s[4].z);
  return ramp;
}

std::optional<Point3D> MassColor(const CDataOutputSetting& out, double h, bool moving) {
  const std::int32_t c = out.GetValueClass(h);
  // A negative class means the height is in no class, so nothing is drawn.
  if (c < 0) return std::nullopt;
  if (!moving) {
    if (out.hideStaticMass == 1) return std::nullopt;
    return out.staticMassColor;
  }
  return out.classColors[static_cast<std::size_t>(c)];
}

// --- Spheres, marker, triad ---------------------------------------------------------

SpherePlacement PlaceSphere(const CDataCalcArea& area, const CDataFieldDraw& draw,
                            std::int32_t valueClass) {
  // The size factor grows with the value class: class 0 gives 0.25 and class 5 gives 1.0.
  const double k = 0.25 + 0.15 * valueClass;
  SpherePlacement p;
  if (draw.autoSpherePosition == 1) {
    // The automatic radius scales with the square root of the area: 1500 by 600 gives sqrt(900000)
    // ≈ 948.7, then / 75 ≈ 12.65, and times 0.25 for class 0 ≈ 3.16.
    p.radius =
        std::sqrt(std::fabs(area.xmax - area.xmin) * std::fabs(area.ymax - area.ymin)) / 75.0 * k;
    p.lift = area.dy / 5.0;
  } else {
    p.radius = draw.sphereRadius * k;
    p.lift = draw.sphereElevationOffset;
  }
  return p;
}

double MarkerRadius(const CDataCalcArea& area) {
  // The marker is 1/150 of the smaller extent, e.g. 6 for an area 1500 by 900.
  return std::min(std::fabs(area.xmax - area.xmin), std::fabs(area.ymax - area.ymin)) / 150.0;
}

std::string FormatNodeReadout(int column, int row, double x, double y, double z) {
  // A z of magnitude 1e6 or more is shown as "---" rather than as a number.
  if (std::fabs(z) < 1e6)
    return platform::Format(" No.(%d,%d)   ( X, Y, Z ) = ( %.3f , %.3f , %.1f )", column, row, x,
                            y, z);
  return platform::Format(" No.(%d,%d)   ( X, Y, Z ) = ( %.3f , %.3f , --- )", column, row, x, y);
}

std::optional<AxisTriad> MakeAxisTriad(const CDataCalcArea& area, bool planView) {
  const double w = std::fabs(area.xmax - area.xmin);
  // A zero-width area gets no triad.
  if (w == 0.0) return std::nullopt;
  // Arrows start at (-L, -L), where L is a twentieth of the larger extent; the shafts are 1.4 L
  // long and the arrow heads 0.2 L.
  const double L = std::max(w, std::fabs(area.ymax - area.ymin)) / 20.0;
  const double o = -L, h = 0.2 * L;
  AxisTriad t;
  t.strokeScale = (L / 3.0) / 100.0;
  const double tx = o + 1.4 * L, ty = o + 1.4 * L, tz = 1.4 * L;
  t.xy = {{{o, o, 0}, {tx, o, 0}},
          {{tx, o, 0}, {tx - h, o + h / 2, 0}},
          {{tx, o, 0}, {tx - h, o - h / 2, 0}},
          {{o, o, 0}, {o, ty, 0}},
          {{o, ty, 0}, {o + h / 2, ty - h, 0}},
          {{o, ty, 0}, {o - h / 2, ty - h, 0}}};
  t.labels.push_back({"(X)", {tx + 6 * h, o - 1.4 * h, 0}, 90.0, 0.0, 0.0});
  t.labels.push_back({"(Y)", {o - 1.4 * h, ty + 4 * h, 0}, 0.0, 0.0, 0.0});
  // Plan view draws only the X and Y arrows.
  if (!planView) {
    t.z = {{{o, o, 0}, {o, o, tz}},
           {{o, o, tz}, {o + h / 2, o, tz - h}},
           {{o, o, tz}, {o - h / 2, o, tz - h}}};
    t.labels.push_back({"(Z)", {o - 1.4 * h, o, tz + 4 * h}, 0.0, 0.0, 90.0});
  }
  return t;
}

// --- Soil-mass outline ---------------------------------------------------------------

std::vector<NodeEdge> OutlineEdges(std::span<const double> v, int nx, int ny) {
  std::vector<NodeEdge> edges;
  if (nx < 2 || ny < 2 || v.size() < static_cast<std::size_t>(nx) * ny) return edges;
  const auto at = [nx](int i, int j) { return static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * nx; };
  // Nodes are indexed i + j * nx. For each node, a counts the marked cells in its row that have it
  // as a bottom corner, and b counts the marked cells in its column that have it as a left corner.
  std::vector<std::int32_t> a(v.size(), 0), b(v.size(), 0);
  for (int j = 0; j < ny - 1; ++j)
    for (int i = 0; i < nx - 1; ++i) {
      // A cell (i, j) is marked when either node of its bottom edge has a positive value.
      if (!(v[at(i, j)] > 0.0 || v[at(i + 1, j)] > 0.0)) continue;
      ++a[at(i, j)];
      ++a[at(i + 1, j)];
      ++b[at(i, j)];
      ++b[at(i, j + 1)];
    }
  for (int j = 0; j < ny - 1; ++j)
    for (int i = 0; i < nx; ++i)
      if (a[at(i, j)] == 1) edges.push_back({i, j, i, j + 1});
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx - 1; ++i)
      if (b[at(i, j)] == 1) edges.push_back({i, j, i + 1, j});
  return edges;
}

// --- Texts --------------------------------------------------------------------------

std::string ClipText(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // Three bytes are kept for "..."; with maxBytes 10 and a 12-byte text, cut starts at 7.
  std::size_t cut = maxBytes >= 3 ? maxBytes - 3 : 0;
  // Never cut inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // For maxBytes of 3 or more, the result is at most maxBytes long.
  return text.substr(0, cut) + "...";
}

std::vector<TextLine> MakeStatusLines(const StatusTextInputs& in) {
  std::vector<TextLine> lines;
  const Point3D white(1, 1, 1);
  // A dark background turns every text white.
  const auto colour = [&](Point3D c) { return in.darkBackground ? white : c; };
  const bool landslide = in.analysisMode == 0;
  const std::string line1 = landslide ? in.stepText : in.tsunamiStepText;
  // An empty text is skipped, but later lines keep their fixed heights, leaving a gap.
  if (!line1.empty())
    lines.push_back({ClipText(line1), -0.97, 0.94, colour(Point3D(0, 0, 0.6)), true});
  const std::string line2 = landslide ? in.umaxText + "   " + in.vmaxText : in.tsunamiMaxText;
  if (!line2.empty())
    lines.push_back({ClipText(line2), -0.97, 0.87, colour(Point3D(0, 0.4, 0)), true});
  const std::string& note = landslide ? in.engineNote : in.settingsNote;
  if (!note.empty()) {
    // The landslide layout puts the note at 0.81; the tsunami texts have
    // two lines as well, so their note goes to the same third line rather
    // than over the wave-height line.
    lines.push_back({ClipText("Notes : " + note), -0.97, 0.81, colour(Point3D(0.4, 0, 0)), false});
  }
  return lines;
}

std::string FormatMessageTime(double seconds) {
  // The negated test also sends NaN to 0, and the cap keeps seconds * 10 within long long range.
  if (!(seconds >= 0.0)) seconds = 0.0;
  if (seconds > 1e12) seconds = 1e12;
  // Whole tenths: a part of a tenth is cut off, never carried into the
  // next second or minute (59.96 s is 0:00:59.9).
  const long long tenths = static_cast<long long>(seconds * 10.0 + 1e-7);
  const long long hours = tenths / 36000;
  const long long rest = tenths - hours * 36000;
  const long long minutes = rest / 600;
  const double secs = static_cast<double>(rest - minutes * 600) / 10.0;
  return platform::Format("%d:%02d:%04.1f", hours, minutes, secs);
}

}  // namespace scene
