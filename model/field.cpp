#include "model/field.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "conditions/calc_area.h"
#include "conditions/draw_records.h"
#include "conditions/orbeck_property.h"
#include "core/numeric.h"
#include "ff/array2.h"
#include "platform/archive.h"

namespace {

// Versions of the data file at which members of the block were added.
constexpr std::int32_t kVersionContourDisplay = 20020113;
constexpr std::int32_t kVersionFiveStops = 20020128;
constexpr std::int32_t kVersionFiveStopValues = 20020131;
constexpr std::int32_t kVersionNineStops = 20020135;
constexpr std::int32_t kVersionTexture = 20020151;

constexpr int kHeightStops = 9;
constexpr double kStopValues[kHeightStops] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.55, 0.7, 0.85, 1.0};
// Stop values of the five-stop ramps of files before 20020131.
constexpr double kOldFiveStopValues[5] = {0.0, 0.2, 0.4, 0.7, 1.0};

constexpr double kSeaTones[kHeightStops][3] = {
    {0.0, 0.0, 0.8},  {0.05, 0.2, 0.8}, {0.1, 0.4, 0.8}, {0.15, 0.65, 0.8}, {0.2, 0.9, 0.8},
    {0.2, 0.95, 0.8}, {0.2, 1.0, 0.8},  {0.1, 1.0, 0.55}, {0.0, 1.0, 0.3}};
constexpr double kLandTones[kHeightStops][3] = {
    {0.4, 1.0, 0.0}, {0.2, 1.0, 0.0}, {0.0, 1.0, 0.0},  {0.0, 0.8, 0.0}, {0.0, 0.6, 0.0},
    {0.4, 0.7, 0.0}, {0.8, 0.8, 0.0}, {0.65, 0.4, 0.0}, {0.5, 0.0, 0.0}};

// One stop as it is stored: red, green, blue, value.
struct StopRecord {
  double r = 0.0, g = 0.0, b = 0.0, value = 0.0;
};

std::unique_ptr<CSmoothPal> MakeSlopePalette() {
  auto pal = std::make_unique<CSmoothPal>();
  pal->AddColor(0.0, 0.0f, 0.0f, 1.0f, 1.0f);
  pal->AddColor(0.39269908175, 0.0f, 1.0f, 1.0f, 1.0f);
  pal->AddColor(0.7853981635, 0.0f, 1.0f, 0.0f, 1.0f);
  pal->AddColor(1.17809724525, 1.0f, 1.0f, 0.0f, 1.0f);
  pal->AddColor(1.570796327, 1.0f, 0.0f, 0.0f, 1.0f);
  return pal;
}

// A ramp of nine stops, every value and component narrowed to float32.
std::unique_ptr<CSmoothPal> MakeNarrowedPalette(const StopRecord (&stops)[kHeightStops]) {
  auto pal = std::make_unique<CSmoothPal>();
  for (const StopRecord& s : stops)
    pal->AddColor(static_cast<double>(static_cast<float>(s.value)), static_cast<float>(s.r),
                  static_cast<float>(s.g), static_cast<float>(s.b), 1.0f);
  return pal;
}

StopRecord StopOf(const CSmoothPal& pal, int i) {
  StopRecord s;
  if (const CValColor* c = pal.GetAt(i)) {
    s.r = c->red;
    s.g = c->green;
    s.b = c->blue;
    s.value = c->value;
  }
  return s;
}

}  // namespace

CField::CField()
    : slopePalette_(MakeSlopePalette()),
      contours_(std::make_unique<CContourList>()),
      controlPoints_(std::make_unique<CRndPoints>()),
      mesh_(std::make_unique<CGridPoints>()) {
  color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
  SetDefaultHeightPalette(0);
}

CField::~CField() = default;

const CDataCalcArea& CField::GetCalcArea() const {
  if (property_ == nullptr) throw std::logic_error("CField: no simulation input bound");
  return property_->calcArea;
}

const CDataFieldDraw& CField::GetFieldDraw() const {
  if (property_ == nullptr) throw std::logic_error("CField: no simulation input bound");
  return property_->fieldDraw;
}

// --- Stored block ------------------------------------------------------------

void CField::Serialize(platform::Archive& ar, std::int32_t version) {
  CDrawObj::Serialize(ar);
  controlPoints_->Serialize(ar);
  mesh_->Serialize(ar);
  contours_->Serialize(ar);
  ar.Io(scaleX);
  ar.Io(scaleY);
  ar.Io(scaleZ);
  ar.Io(rotationX);
  ar.Io(rotationY);
  ar.Io(rotationZ);
  ar.Io(controlPointDisplay);
  ar.Io(meshLineMode);
  ar.Io(surfaceMode);
  ar.Io(projectionMode);
  ar.Io(lightingMode);
  if (version >= kVersionContourDisplay) ar.Io(contourDisplay);

  if (ar.IsStoring()) {
    if (version >= kVersionNineStops) {
      for (int i = 0; i < kHeightStops; ++i) {
        const StopRecord s = StopOf(*heightPalette_, i);
        ar << s.r << s.g << s.b << s.value;
      }
      if (version >= kVersionTexture) texture_.Serialize(ar, version);
    } else if (version >= kVersionFiveStops) {
      for (int i = 0; i < kHeightStops; i += 2) {
        const StopRecord s = StopOf(*heightPalette_, i);
        ar << s.r << s.g << s.b;
        if (version >= kVersionFiveStopValues) ar << s.value;
      }
    }
    return;
  }

  StopRecord stops[kHeightStops];
  bool stopsRead = false;
  if (version >= kVersionNineStops) {
    for (StopRecord& s : stops) ar >> s.r >> s.g >> s.b >> s.value;
    stopsRead = true;
    if (version >= kVersionTexture) texture_.Serialize(ar, version);
  } else if (version >= kVersionFiveStops) {
    for (int k = 0; k < 5; ++k) {
      StopRecord& s = stops[2 * k];
      ar >> s.r >> s.g >> s.b;
      if (version >= kVersionFiveStopValues)
        ar >> s.value;
      else
        s.value = kOldFiveStopValues[k];
    }
    // The stops in between are the means of their neighbours.
    for (int k = 1; k <= 4; ++k) {
      const StopRecord& a = stops[2 * k - 2];
      const StopRecord& b = stops[2 * k];
      stops[2 * k - 1] = {(a.r + b.r) / 2.0, (a.g + b.g) / 2.0, (a.b + b.b) / 2.0,
                          (a.value + b.value) / 2.0};
    }
    stopsRead = true;
  }
  if (stopsRead) heightPalette_ = MakeNarrowedPalette(stops);
  if (version < kVersionTexture) texture_.Reset(1);

  mesh_->UpdateNodeNormals(*this);
  mesh_->UpdateNodeColors(*this);
  UpdateExtents();
}

// --- Extents -----------------------------------------------------------------

std::int32_t CField::UpdateExtents() {
  minX_ = minY_ = minZ_ = 1e20;
  maxX_ = maxY_ = maxZ_ = -1e20;
  bool any = false;
  auto take = [&](const CDrawObj& o) {
    minX_ = std::min(minX_, o.GetMinX());
    minY_ = std::min(minY_, o.GetMinY());
    minZ_ = std::min(minZ_, o.GetMinZ());
    maxX_ = std::max(maxX_, o.GetMaxX());
    maxY_ = std::max(maxY_, o.GetMaxY());
    maxZ_ = std::max(maxZ_, o.GetMaxZ());
    any = true;
  };
  if (controlPoints_->GetCount() > 0) take(*controlPoints_);
  if (mesh_->GetNx() >= 1) {
    take(*mesh_);
    underground_.SetExtent(*mesh_);
    take(underground_);
  }
  if (!any) {
    minX_ = minY_ = minZ_ = maxX_ = maxY_ = maxZ_ = 0.0;
    return 0;
  }
  return 1;
}

// --- Mesh values ---------------------------------------------------------------

std::int32_t CField::SetMeshValues(const double* values) {
  auto mesh = std::make_unique<CGridPoints>();
  if (mesh->SetValues(values, *this) == 0) {
    mesh_ = std::make_unique<CGridPoints>();
    return 0;
  }
  mesh_ = std::move(mesh);
  UpdateExtents();
  contours_->RemoveAll();
  return 1;
}

std::int32_t CField::FillMesh(double value) {
  const CDataCalcArea& area = GetCalcArea();
  const std::size_t n = static_cast<std::size_t>(std::max(area.nx, 0)) *
                        static_cast<std::size_t>(std::max(area.ny, 0));
  const std::vector<double> values(n, value);
  return SetMeshValues(values.data());
}

std::vector<double> CField::GetMeshValues() const {
  const std::int32_t nx = mesh_->GetNx(), ny = mesh_->GetNy();
  std::vector<double> values;
  if (nx <= 0 || ny <= 0) return values;
  values.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
  for (std::int32_t j = 0; j < ny; ++j)
    for (std::int32_t i = 0; i < nx; ++i)
      values[static_cast<std::size_t>(j) * nx + i] = mesh_->GetNode(i, j).value;
  return values;
}

double CField::GetNodeValue(std::int32_t column, std::int32_t row) const {
  return mesh_->GetNode(column, row).value;
}

void CField::SetNodeValue(std::int32_t column, std::int32_t row, double value) {
  mesh_->GetNode(column, row).value = value;
  mesh_->UpdateNodeNormals(*this);
  mesh_->UpdateNodeColors(*this);
}

Point2D CField::GetNodePosition(std::int32_t column, std::int32_t row) const {
  if (mesh_->GetNx() == 0) return Point2D();
  return Point2D(minX_ + column * mesh_->GetDx(), maxY_ - row * mesh_->GetDy());
}

double CField::GetMeshMinX() const { return mesh_->GetNx() == 0 ? kNoValue : mesh_->GetMinX(); }

double CField::GetHeightRange() const { return mesh_->GetNx() == 0 ? 0.0 : mesh_->GetSizeZ(); }

bool CField::ResampleFromGrid(const ff::data::Array2<float>& grid, std::int32_t method,
                              Point2D origin, const CDataCalcArea& area,
                              std::int32_t columnOffset, std::int32_t rowOffset) {
  auto target = std::make_unique<CGridPoints>();
  switch (method) {
    case 0:
      mesh_->FillFromImport(*target, grid, area, origin.x, origin.y);
      break;
    case 1:
      mesh_->FillFromImportKeepOverlap(*target, grid, columnOffset, rowOffset, area, origin.x,
                                       origin.y);
      break;
    case 2:
      mesh_->CopyShifted(*target, columnOffset, rowOffset, area, origin.x, origin.y);
      break;
    default:
      break;
  }
  mesh_ = std::move(target);
  if (mesh_->GetNodeCount() == 0) return false;

  const std::vector<double> values = GetMeshValues();
  const CDataCalcArea& calc = GetCalcArea();
  // The values are laid out for the resampled size; a calculation area of
  // another size cannot take them.
  if (static_cast<std::int64_t>(calc.nx) * calc.ny != static_cast<std::int64_t>(values.size()) ||
      calc.nx != mesh_->GetNx()) {
    mesh_ = std::make_unique<CGridPoints>();
    return false;
  }
  return SetMeshValues(values.data()) == 1;
}

// --- Control points ------------------------------------------------------------

std::int32_t CField::SetControlPoints(const double* xyz, std::int32_t count) {
  auto points = std::make_unique<CRndPoints>();
  if (points->SetFromXyz(xyz, count, *this) == 0) return 0;
  points->reservedValue = controlPoints_->reservedValue;
  controlPoints_ = std::move(points);
  UpdateExtents();
  return 1;
}

std::vector<double> CField::GetControlPointArray() const {
  std::vector<double> xyz;
  xyz.reserve(static_cast<std::size_t>(controlPoints_->GetCount()) * 3);
  for (const CCoordinate& p : controlPoints_->Points()) {
    xyz.push_back(p.x);
    xyz.push_back(p.y);
    xyz.push_back(p.z);
  }
  return xyz;
}

const CCoordinate& CField::GetControlPoint(std::int32_t index) const {
  return controlPoints_->GetAt(index);
}

void CField::SetControlPoint(std::int32_t index, double x, double y, double z) {
  controlPoints_->GetAt(index).Set(x, y, z);
  controlPoints_->UpdateExtents();
  UpdateExtents();
}

void CField::AddControlPoint(double x, double y, double z) {
  controlPoints_->AddPoint(x, y, z);
  controlPoints_->UpdateExtents();
  UpdateExtents();
}

std::int32_t CField::MakeMeshFromControlPoints(std::int32_t columns, std::int32_t rows) {
  if (controlPoints_->GetCount() == 0) return 1;
  mesh_->BuildFromControlPoints(*this, *controlPoints_, columns, rows);
  contours_->RemoveAll();
  UpdateExtents();
  return 0;
}

void CField::Clear() {
  controlPoints_ = std::make_unique<CRndPoints>();
  mesh_ = std::make_unique<CGridPoints>();
}

// --- Contours --------------------------------------------------------------------

void CField::SetContourInterval(double interval) {
  contours_->SetInterval(interval > 0.0 ? interval : 10.0);
}

void CField::BuildContours() {
  contours_->RemoveAll();
  if (mesh_->GetNx() >= 1 && mesh_->GetNy() >= 1)
    contours_->Build(*mesh_, GetFieldDraw().referenceHeight);
}

std::int32_t CField::EnsureContours() {
  if (contours_->GetCount() > 0 || mesh_->GetNx() == 0 || mesh_->GetNy() == 0) return 1;
  BuildContours();
  return 0;
}

// --- Ramps -------------------------------------------------------------------------

void CField::SetDefaultHeightPalette(std::int32_t pattern) {
  const auto& tones = pattern == 1 ? kSeaTones : kLandTones;
  auto pal = std::make_unique<CSmoothPal>();
  for (int i = 0; i < kHeightStops; ++i)
    pal->AddColor(kStopValues[i], static_cast<float>(tones[i][0]), static_cast<float>(tones[i][1]),
                  static_cast<float>(tones[i][2]), 1.0f);
  heightPalette_ = std::move(pal);
}

void CField::SetHeightPalette(const Point4D stops[9]) {
  StopRecord records[kHeightStops];
  for (int i = 0; i < kHeightStops; ++i)
    records[i] = {stops[i].x, stops[i].y, stops[i].z, stops[i].t};
  heightPalette_ = MakeNarrowedPalette(records);
}

// --- Queries -------------------------------------------------------------------------

double CField::GetHeightAt(const Point2D& p) const {
  const std::int32_t nx = mesh_->GetNx(), ny = mesh_->GetNy();
  if (nx == 0 || ny == 0 || p.x == kNoValue || p.y == kNoValue) return kNoValue;
  const double dx = mesh_->GetDx(), dy = mesh_->GetDy();
  const double xmin = mesh_->GetMinX(), ymin = mesh_->GetMinY();
  const double xmax = xmin + (nx - 1) * dx, ymax = ymin + (ny - 1) * dy;
  if (p.x < xmin - kTolerance || p.x > xmax + kTolerance || p.y < ymin - kTolerance ||
      p.y > ymax + kTolerance)
    return kNoValue;

  const double u = dx != 0.0 ? (p.x - xmin) / dx : 0.0;
  const double v = dy != 0.0 ? (ymax - p.y) / dy : 0.0;
  std::int32_t i = static_cast<std::int32_t>(std::trunc(u));
  std::int32_t j = static_cast<std::int32_t>(std::trunc(v));
  double fu = u - i, fv = v - j;
  if (std::fabs(fu) < kTolerance) fu = 0.0;
  if (std::fabs(fv) < kTolerance) fv = 0.0;
  if (std::fabs(fu - 1.0) < kTolerance) {
    fu = 0.0;
    ++i;
  }
  if (std::fabs(fv - 1.0) < kTolerance) {
    fv = 0.0;
    ++j;
  }
  i = std::clamp(i, 0, nx - 1);
  j = std::clamp(j, 0, ny - 1);
  if (fu == 0.0 && fv == 0.0) return GetNodeValue(i, j);

  const std::int32_t i1 = std::min(i + 1, nx - 1), j1 = std::min(j + 1, ny - 1);
  const double nw = GetNodeValue(i, j), ne = GetNodeValue(i1, j);
  const double sw = GetNodeValue(i, j1), se = GetNodeValue(i1, j1);
  if (fu + fv <= 1.0) return nw * (1.0 - fu - fv) + ne * fu + sw * fv;
  return se * (fu + fv - 1.0) + sw * (1.0 - fu) + ne * (1.0 - fv);
}

void CField::GetSectionProfile(const Line2D& section, Point2DArray& out) const {
  out.RemoveAll();
  const std::int32_t nx = mesh_->GetNx(), ny = mesh_->GetNy();
  if (!section.IsValid() || nx == 0 || ny == 0) return;
  const double dx = mesh_->GetDx(), dy = mesh_->GetDy();
  const double xmin = mesh_->GetMinX(), ymin = mesh_->GetMinY();
  const double xmax = xmin + (nx - 1) * dx, ymax = ymin + (ny - 1) * dy;
  const Point2D s = section.GetStart(), e = section.GetEnd();

  auto inside = [&](double x, double y) {
    return x >= xmin - kTolerance && x <= xmax + kTolerance && y >= ymin - kTolerance &&
           y <= ymax + kTolerance;
  };
  // Index of a crossing, truncated; limited to just outside the mesh so that
  // a far-off section cannot overflow or loop for long (such indices give no
  // point inside the mesh anyway).
  auto index = [](double q, std::int32_t n) {
    const double t = std::trunc(q);
    if (!(t > -2.0)) return -2;
    if (t > n + 1.0) return n + 1;
    return static_cast<std::int32_t>(t);
  };

  std::vector<Point2D> points;
  points.push_back(s);
  if (dx != 0.0) {
    const std::int32_t k0 = index((s.x - xmin) / dx, nx), k1 = index((e.x - xmin) / dx, nx);
    if (k0 != k1) {
      const std::int32_t step = k1 > k0 ? 1 : -1;
      for (std::int32_t k = k0;; k += step) {
        const double x = xmin + k * dx;
        const double y = section.GetYAtX(x);
        if (y != kNoValue && inside(x, y) && section.ContainsPoint(x, y, kTolerance))
          points.emplace_back(x, y);
        if (k == k1) break;
      }
    }
  }
  if (dy != 0.0) {
    const std::int32_t j0 = index((ymax - s.y) / dy, ny), j1 = index((ymax - e.y) / dy, ny);
    if (j0 != j1) {
      const std::int32_t step = j1 > j0 ? 1 : -1;
      for (std::int32_t k = j0;; k += step) {
        const double y = ymax - k * dy;
        const double x = section.GetXAtY(y);
        if (x != kNoValue && inside(x, y) && section.ContainsPoint(x, y, kTolerance))
          points.emplace_back(x, y);
        if (k == j1) break;
      }
    }
  }
  points.push_back(e);

  auto dist = [&](const Point2D& p) { return p.DistanceTo(s.x, s.y); };
  for (std::size_t a = 0; a < points.size(); ++a)
    for (std::size_t b = a + 1; b < points.size(); ++b)
      if (dist(points[b]) < dist(points[a])) std::swap(points[a], points[b]);
  for (std::size_t a = points.size(); a-- > 1;)
    if (std::fabs(dist(points[a]) - dist(points[a - 1])) < kTolerance)
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(a));

  for (const Point2D& p : points) {
    if (!p.DiffersFrom(kNoValue)) continue;
    const double d = RoundToDecimals(dist(p), 3);
    const double h = RoundToDecimals(GetHeightAt(p), 3);
    if (h != kNoValue) out.Add(d, h);
  }
}

double CField::GetMaxToMinDirection(const CField* reference) const {
  bool any = false;
  double low = 0.0, high = 0.0;
  Point2D lowPos, highPos;
  const std::int32_t nx = mesh_->GetNx(), ny = mesh_->GetNy();
  for (std::int32_t c = 0; c < nx; ++c) {
    for (std::int32_t r = 0; r < ny; ++r) {
      const double v = mesh_->GetNode(c, r).value;
      if (v == kNoValue) continue;
      if (reference != nullptr) {
        const CGridPoints& ref = reference->GetMesh();
        // A reference without this node cannot confirm it.
        if (c >= ref.GetNx() || r >= ref.GetNy()) continue;
        const double rv = ref.GetNode(c, r).value;
        if (rv == kNoValue || rv <= v) continue;
      }
      if (!any) {
        low = high = v;
        lowPos = highPos = GetNodePosition(c, r);
        any = true;
        continue;
      }
      if (v < low) {
        low = v;
        lowPos = GetNodePosition(c, r);
      }
      if (v > high) {
        high = v;
        highPos = GetNodePosition(c, r);
      }
    }
  }
  if (!any) return kNoValue;
  return Line2D(highPos.x, highPos.y, lowPos.x, lowPos.y).GetAngle();
}

// --- Display modes ---------------------------------------------------------------------

void CField::SaveDrawMode() {
  savedModes_[0] = controlPointDisplay;
  savedModes_[1] = meshLineMode;
  savedModes_[2] = surfaceMode;
  savedModes_[3] = contourDisplay;
  controlPointDisplay = 0;
  meshLineMode = 3;
  surfaceMode = 0;
  contourDisplay = 0;
}

void CField::RestoreDrawMode() {
  controlPointDisplay = savedModes_[0];
  meshLineMode = savedModes_[1];
  surfaceMode = savedModes_[2];
  contourDisplay = savedModes_[3];
}
