/*
 * Holds a field's control points, grid mesh, contours, underground block, height and slope ramps
 * and texture, and stores them in a fixed order gated by file version. After a load, the mesh
 * normals, colours and extents are refreshed. Mesh edits build a new mesh aside and swap it in,
 * dropping contours and recomputing extents. Queries interpolate heights on two triangles per
 * cell, trace section profiles and find the direction from the highest to the lowest node. Calls
 * that need the calculation area or draw settings throw until simulation input is bound.
 */
#include "model/field.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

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

// The ramp has nine stops; each row of the land and sea tables is the RGB of one stop value.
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

// Five stops evenly spaced from 0 to about 1.5708, coloured blue, cyan, green, yellow and red.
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
  // Loading and SetHeightPalette both pass through this, so stops from either source carry the
  // same float precision.
  for (const StopRecord& s : stops)
    pal->AddColor(static_cast<double>(static_cast<float>(s.value)), static_cast<float>(s.r),
                  static_cast<float>(s.g), static_cast<float>(s.b), 1.0f);
  return pal;
}

// An index past the palette gives all zeros, so storing still writes a full record.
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

// Starts with empty points, mesh and contours, a white colour and the land ramp.
CField::CField()
    : m_slopePalette(MakeSlopePalette()),
      m_contours(std::make_unique<CContourList>()),
      m_controlPoints(std::make_unique<CRndPoints>()),
      m_mesh(std::make_unique<CGridPoints>()) {
  color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
  SetDefaultHeightPalette(0);
}

CField::~CField() = default;

// Throws std::logic_error until simulation input is bound; the same holds for GetFieldDraw.
const CDataCalcArea& CField::GetCalcArea() const {
  if (m_property == nullptr) throw std::logic_error("CField: no simulation input bound");
  return m_property->calcArea;
}

const CDataFieldDraw& CField::GetFieldDraw() const {
  if (m_property == nullptr) throw std::logic_error("CField: no simulation input bound");
  return m_property->fieldDraw;
}

// --- Stored block ------------------------------------------------------------

void CField::Serialize(platform::Archive& ar, std::int32_t version) {
  // Order: base block, control points, mesh, contours, three scales, three rotations, five modes,
  // then contour display from 20020113, then the ramp and the texture by version.
  CDrawObj::Serialize(ar);
  m_controlPoints->Serialize(ar);
  m_mesh->Serialize(ar);
  m_contours->Serialize(ar);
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

  // Storing returns here, so the refresh after loading never runs on a save.
  if (ar.IsStoring()) {
    if (version >= kVersionNineStops) {
      for (int i = 0; i < kHeightStops; ++i) {
        const StopRecord s = StopOf(*m_heightPalette, i);
        ar << s.r << s.g << s.b << s.value;
      }
      if (version >= kVersionTexture) m_texture.Serialize(ar, version);
    } else if (version >= kVersionFiveStops) {
      // A five-stop layout writes stops 0, 2, 4, 6 and 8, and writes their values only from
      // 20020131.
      for (int i = 0; i < kHeightStops; i += 2) {
        const StopRecord s = StopOf(*m_heightPalette, i);
        ar << s.r << s.g << s.b;
        if (version >= kVersionFiveStopValues) ar << s.value;
      }
    }
    return;
  }

  // A file before 20020128 has no ramp, so stopsRead stays false and the current ramp is kept.
  StopRecord stops[kHeightStops];
  bool stopsRead = false;
  if (version >= kVersionNineStops) {
    for (StopRecord& s : stops) ar >> s.r >> s.g >> s.b >> s.value;
    stopsRead = true;
    if (version >= kVersionTexture) m_texture.Serialize(ar, version);
  } else if (version >= kVersionFiveStops) {
    // The five stored stops fill the even slots. Files before 20020131 take the fixed values 0,
    // 0.2, 0.4, 0.7 and 1.0.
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
      // For example, values 0 and 0.2 give slot 1 the value 0.1.
      const StopRecord& a = stops[2 * k - 2];
      const StopRecord& b = stops[2 * k];
      stops[2 * k - 1] = {(a.r + b.r) / 2.0, (a.g + b.g) / 2.0, (a.b + b.b) / 2.0,
                          (a.value + b.value) / 2.0};
    }
    stopsRead = true;
  }
  if (stopsRead) m_heightPalette = MakeNarrowedPalette(stops);
  // Files before 20020151 carry no texture, so it is reset.
  if (version < kVersionTexture) m_texture.Reset(1);

  // These take the whole field, so they run only after every member is read.
  m_mesh->UpdateNodeNormals(*this);
  m_mesh->UpdateNodeColors(*this);
  UpdateExtents();
}

// Swaps the base block, height ramp, points, mesh, contours, scales, rotations and the six modes
// with source. The slope ramp, underground, property and saved modes stay put, and source keeps
// its texture. Both sides' extents are recomputed because each now holds the other's content.
void CField::TakeReadState(CField& source) {
  std::swap(static_cast<CDrawObj&>(*this), static_cast<CDrawObj&>(source));
  m_heightPalette.swap(source.m_heightPalette);
  m_contours.swap(source.m_contours);
  m_controlPoints.swap(source.m_controlPoints);
  m_mesh.swap(source.m_mesh);
  for (double CField::*m : {&CField::scaleX, &CField::scaleY, &CField::scaleZ, &CField::rotationX,
                            &CField::rotationY, &CField::rotationZ})
    std::swap(this->*m, source.*m);
  for (std::int32_t CField::*m : {&CField::controlPointDisplay, &CField::meshLineMode,
                                  &CField::surfaceMode, &CField::projectionMode,
                                  &CField::lightingMode, &CField::contourDisplay})
    std::swap(this->*m, source.*m);
  // A read resets the texture and takes its file names and corners.
  m_texture.Reset(1);
  m_texture.Copy(&source.m_texture);
  UpdateExtents();
  source.UpdateExtents();
}

// --- Extents -----------------------------------------------------------------

std::int32_t CField::UpdateExtents() {
  // Starting inverted lets the first object's extents replace them.
  m_minX = m_minY = m_minZ = 1e20;
  m_maxX = m_maxY = m_maxZ = -1e20;
  bool any = false;
  auto take = [&](const CDrawObj& o) {
    m_minX = std::min(m_minX, o.GetMinX());
    m_minY = std::min(m_minY, o.GetMinY());
    m_minZ = std::min(m_minZ, o.GetMinZ());
    m_maxX = std::max(m_maxX, o.GetMaxX());
    m_maxY = std::max(m_maxY, o.GetMaxY());
    m_maxZ = std::max(m_maxZ, o.GetMaxZ());
    any = true;
  };
  // Only a non-empty point set and a mesh with at least one column take part.
  if (m_controlPoints->GetCount() > 0) take(*m_controlPoints);
  if (m_mesh->GetNx() >= 1) {
    take(*m_mesh);
    // The underground's extent is fitted to the mesh before it widens the box.
    m_underground.SetExtent(*m_mesh);
    take(m_underground);
  }
  // With nothing taken, the box is all zeros and 0 is returned; otherwise 1 is returned.
  if (!any) {
    m_minX = m_minY = m_minZ = m_maxX = m_maxY = m_maxZ = 0.0;
    return 0;
  }
  return 1;
}

// --- Mesh values ---------------------------------------------------------------

std::int32_t CField::SetMeshValues(const double* values) {
  // If building fails, the field is left with an empty mesh, not the old one, and its extents and
  // contours are left unchanged.
  auto mesh = std::make_unique<CGridPoints>();
  if (mesh->SetValues(values, *this) == 0) {
    m_mesh = std::make_unique<CGridPoints>();
    return 0;
  }
  m_mesh = std::move(mesh);
  UpdateExtents();
  // The contours belonged to the replaced mesh.
  m_contours->RemoveAll();
  return 1;
}

std::int32_t CField::FillMesh(double value) {
  const CDataCalcArea& area = GetCalcArea();
  // Negative sizes count as 0. For example, nx 4 and ny 3 give 12 copies of value.
  const std::size_t n = static_cast<std::size_t>(std::max(area.nx, 0)) *
                        static_cast<std::size_t>(std::max(area.ny, 0));
  const std::vector<double> values(n, value);
  return SetMeshValues(values.data());
}

std::vector<double> CField::GetMeshValues() const {
  const std::int32_t nx = m_mesh->GetNx(), ny = m_mesh->GetNy();
  std::vector<double> values;
  if (nx <= 0 || ny <= 0) return values;
  // Values are laid out row by row with index j*nx + i. For example, with nx 3, node (2, 1) is
  // index 5.
  values.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
  for (std::int32_t j = 0; j < ny; ++j)
    for (std::int32_t i = 0; i < nx; ++i)
      values[static_cast<std::size_t>(j) * nx + i] = m_mesh->GetNode(i, j).value;
  return values;
}

double CField::GetNodeValue(std::int32_t column, std::int32_t row) const {
  return m_mesh->GetNode(column, row).value;
}

void CField::SetNodeValue(std::int32_t column, std::int32_t row, double value) {
  m_mesh->GetNode(column, row).value = value;
  // Each change refreshes normals and colours; the extents and contours stay as they were.
  m_mesh->UpdateNodeNormals(*this);
  m_mesh->UpdateNodeColors(*this);
}

Point2D CField::GetNodePosition(std::int32_t column, std::int32_t row) const {
  if (m_mesh->GetNx() == 0) return Point2D();
  // Columns run from the field's min x and rows down from its max y, using the field's extents and
  // the mesh pitch. For example, min x 100, max y 50 and pitch 10 place (2,1) at (120, 40).
  return Point2D(m_minX + column * m_mesh->GetDx(), m_maxY - row * m_mesh->GetDy());
}

// An empty mesh gives the no-value here and a height range of 0 below.
double CField::GetMeshMinX() const { return m_mesh->GetNx() == 0 ? kNoValue : m_mesh->GetMinX(); }

double CField::GetHeightRange() const { return m_mesh->GetNx() == 0 ? 0.0 : m_mesh->GetSizeZ(); }

bool CField::ResampleFromGrid(const ff::data::Array2<float>& grid, std::int32_t method,
                              Point2D origin, const CDataCalcArea& area,
                              std::int32_t columnOffset, std::int32_t rowOffset) {
  auto target = std::make_unique<CGridPoints>();
  // Method 0, 1 or 2 picks which current-mesh routine fills the target. Any other value leaves the
  // target empty, and the call fails below.
  switch (method) {
    case 0:
      m_mesh->FillFromImport(*target, grid, area, origin.x, origin.y);
      break;
    case 1:
      m_mesh->FillFromImportKeepOverlap(*target, grid, columnOffset, rowOffset, area, origin.x,
                                        origin.y);
      break;
    case 2:
      m_mesh->CopyShifted(*target, columnOffset, rowOffset, area, origin.x, origin.y);
      break;
    default:
      break;
  }
  // The old mesh is replaced even when the target has no nodes.
  m_mesh = std::move(target);
  if (m_mesh->GetNodeCount() == 0) return false;

  // The values go back through SetMeshValues so that the extents and contours are updated as for
  // any new mesh.
  const std::vector<double> values = GetMeshValues();
  const CDataCalcArea& calc = GetCalcArea();
  // The values are laid out for the resampled size; a calculation area of
  // another size cannot take them.
  if (static_cast<std::int64_t>(calc.nx) * calc.ny != static_cast<std::int64_t>(values.size()) ||
      calc.nx != m_mesh->GetNx()) {
    m_mesh = std::make_unique<CGridPoints>();
    return false;
  }
  return SetMeshValues(values.data()) == 1;
}

// --- Control points ------------------------------------------------------------

std::int32_t CField::SetControlPoints(const double* xyz, std::int32_t count) {
  auto points = std::make_unique<CRndPoints>();
  // On failure the old points stay. On success the new set inherits the reserved value.
  if (points->SetFromXyz(xyz, count, *this) == 0) return 0;
  points->reservedValue = m_controlPoints->reservedValue;
  m_controlPoints = std::move(points);
  UpdateExtents();
  return 1;
}

std::vector<double> CField::GetControlPointArray() const {
  std::vector<double> xyz;
  // The result is flat x, y, z triples in point order.
  xyz.reserve(static_cast<std::size_t>(m_controlPoints->GetCount()) * 3);
  for (const CCoordinate& p : m_controlPoints->Points()) {
    xyz.push_back(p.x);
    xyz.push_back(p.y);
    xyz.push_back(p.z);
  }
  return xyz;
}

const CCoordinate& CField::GetControlPoint(std::int32_t index) const {
  return m_controlPoints->GetAt(index);
}

void CField::SetControlPoint(std::int32_t index, double x, double y, double z) {
  // The point set's extents are refreshed before the field's, which reads them.
  m_controlPoints->GetAt(index).Set(x, y, z);
  m_controlPoints->UpdateExtents();
  UpdateExtents();
}

void CField::AddControlPoint(double x, double y, double z) {
  m_controlPoints->AddPoint(x, y, z);
  m_controlPoints->UpdateExtents();
  UpdateExtents();
}

std::int32_t CField::MakeMeshFromControlPoints(std::int32_t columns, std::int32_t rows) {
  // Returns 1 without points and leaves the mesh alone. Returns 0 after building, which also drops
  // the contours.
  if (m_controlPoints->GetCount() == 0) return 1;
  m_mesh->BuildFromControlPoints(*this, *m_controlPoints, columns, rows);
  m_contours->RemoveAll();
  UpdateExtents();
  return 0;
}

// Only the points and mesh are replaced; the extents and contours are not touched here.
void CField::Clear() {
  m_controlPoints = std::make_unique<CRndPoints>();
  m_mesh = std::make_unique<CGridPoints>();
}

// --- Contours --------------------------------------------------------------------

void CField::SetContourInterval(double interval) {
  // A non-positive interval falls back to 10.
  m_contours->SetInterval(interval > 0.0 ? interval : 10.0);
}

void CField::BuildContours() {
  m_contours->RemoveAll();
  // Building needs at least one node in each direction, plus bound simulation input for the
  // reference height.
  if (m_mesh->GetNx() >= 1 && m_mesh->GetNy() >= 1)
    m_contours->Build(*m_mesh, GetFieldDraw().referenceHeight);
}

// Returns 1 when nothing was built because contours exist or the mesh is empty, and 0 after a
// build.
std::int32_t CField::EnsureContours() {
  if (m_contours->GetCount() > 0 || m_mesh->GetNx() == 0 || m_mesh->GetNy() == 0) return 1;
  BuildContours();
  return 0;
}

// --- Ramps -------------------------------------------------------------------------

void CField::SetDefaultHeightPalette(std::int32_t pattern) {
  // Pattern 1 picks the sea tones and any other value the land tones; both use the same nine stop
  // values.
  const auto& tones = pattern == 1 ? kSeaTones : kLandTones;
  auto pal = std::make_unique<CSmoothPal>();
  for (int i = 0; i < kHeightStops; ++i)
    pal->AddColor(kStopValues[i], static_cast<float>(tones[i][0]), static_cast<float>(tones[i][1]),
                  static_cast<float>(tones[i][2]), 1.0f);
  m_heightPalette = std::move(pal);
}

// Each stop's x, y and z are red, green and blue, and t is its value.
void CField::SetHeightPalette(const Point4D stops[9]) {
  StopRecord records[kHeightStops];
  for (int i = 0; i < kHeightStops; ++i)
    records[i] = {stops[i].x, stops[i].y, stops[i].z, stops[i].t};
  m_heightPalette = MakeNarrowedPalette(records);
}

// --- Queries -------------------------------------------------------------------------

double CField::GetHeightAt(const Point2D& p) const {
  const std::int32_t nx = m_mesh->GetNx(), ny = m_mesh->GetNy();
  if (nx == 0 || ny == 0 || p.x == kNoValue || p.y == kNoValue) return kNoValue;
  const double dx = m_mesh->GetDx(), dy = m_mesh->GetDy();
  const double xmin = m_mesh->GetMinX(), ymin = m_mesh->GetMinY();
  const double xmax = xmin + (nx - 1) * dx, ymax = ymin + (ny - 1) * dy;
  // Points up to kTolerance outside the mesh are still accepted and are clamped to the edge nodes
  // below.
  if (p.x < xmin - kTolerance || p.x > xmax + kTolerance || p.y < ymin - kTolerance ||
      p.y > ymax + kTolerance)
    return kNoValue;

  // A mesh whose pitch is no number, or so small that the cell number of
  // the point passes the integers, has no cell for it.
  const double u = dx != 0.0 ? (p.x - xmin) / dx : 0.0;
  // Rows count down from the north edge ymax, matching GetNodePosition.
  const double v = dy != 0.0 ? (ymax - p.y) / dy : 0.0;
  constexpr double kCellLimit = 2147483647.0;
  if (!(std::fabs(u) < kCellLimit && std::fabs(v) < kCellLimit)) return kNoValue;
  std::int32_t i = static_cast<std::int32_t>(std::trunc(u));
  std::int32_t j = static_cast<std::int32_t>(std::trunc(v));
  double fu = u - i, fv = v - j;
  if (std::fabs(fu) < kTolerance) fu = 0.0;
  if (std::fabs(fv) < kTolerance) fv = 0.0;
  // A fraction within kTolerance of 0 or 1 snaps onto the node, so a point on a grid line uses
  // exact node values. For example, u just below 3 becomes column 3 with fu 0.
  if (std::fabs(fu - 1.0) < kTolerance) {
    fu = 0.0;
    ++i;
  }
  if (std::fabs(fv - 1.0) < kTolerance) {
    fv = 0.0;
    ++j;
  }
  // Clamping also covers the tolerance band, where u or v may be slightly negative or past the
  // last node.
  i = std::clamp(i, 0, nx - 1);
  j = std::clamp(j, 0, ny - 1);
  if (fu == 0.0 && fv == 0.0) return GetNodeValue(i, j);

  // At the last column or row the neighbour repeats the same node.
  const std::int32_t i1 = std::min(i + 1, nx - 1), j1 = std::min(j + 1, ny - 1);
  const double nw = GetNodeValue(i, j), ne = GetNodeValue(i1, j);
  const double sw = GetNodeValue(i, j1), se = GetNodeValue(i1, j1);
  // Each cell is split along its NE-SW diagonal: the upper-left triangle blends NW, NE and SW, and
  // the lower-right blends SE, SW and NE. For example, fu 0.25 and fv 0.5 give 0.25*nw + 0.25*ne +
  // 0.5*sw.
  if (fu + fv <= 1.0) return nw * (1.0 - fu - fv) + ne * fu + sw * fv;
  return se * (fu + fv - 1.0) + sw * (1.0 - fu) + ne * (1.0 - fv);
}

// Collects the start, the end, and each crossing of a column or row grid line that lies inside the
// mesh and on the section. It sorts them by distance from the start, drops near-duplicates, and
// outputs the distance and height, each rounded to 3 decimals.
void CField::GetSectionProfile(const Line2D& section, Point2DArray& out) const {
  out.RemoveAll();
  const std::int32_t nx = m_mesh->GetNx(), ny = m_mesh->GetNy();
  if (!section.IsValid() || nx == 0 || ny == 0) return;
  const double dx = m_mesh->GetDx(), dy = m_mesh->GetDy();
  const double xmin = m_mesh->GetMinX(), ymin = m_mesh->GetMinY();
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
    // Written as !(t > -2) so that NaN also maps to -2.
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
  // An exchange sort by distance from the start; the start, at distance 0, comes first.
  for (std::size_t a = 0; a < points.size(); ++a)
    for (std::size_t b = a + 1; b < points.size(); ++b)
      if (dist(points[b]) < dist(points[a])) std::swap(points[a], points[b]);
  // Walking backward, each point within kTolerance of its predecessor's distance is erased, so the
  // earlier one survives.
  for (std::size_t a = points.size(); a-- > 1;)
    if (std::fabs(dist(points[a]) - dist(points[a - 1])) < kTolerance)
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(a));

  for (const Point2D& p : points) {
    if (!p.DiffersFrom(kNoValue)) continue;
    const double d = RoundToDecimals(dist(p), 3);
    const double h = RoundToDecimals(GetHeightAt(p), 3);
    // Heights equal to the no-value after rounding are left out, so the profile can skip parts off
    // the mesh.
    if (h != kNoValue) out.Add(d, h);
  }
}

// Scans nodes column by column and returns the angle of the line from the highest node's position
// to the lowest's. With a reference field, a node counts only where the reference has it and is
// strictly higher there. The first counted node sets both ends, and ties keep the earlier node.
double CField::GetMaxToMinDirection(const CField* reference) const {
  bool any = false;
  double low = 0.0, high = 0.0;
  Point2D lowPos, highPos;
  const std::int32_t nx = m_mesh->GetNx(), ny = m_mesh->GetNy();
  for (std::int32_t c = 0; c < nx; ++c) {
    for (std::int32_t r = 0; r < ny; ++r) {
      const double v = m_mesh->GetNode(c, r).value;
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
  // If no node qualifies, the result is the no-value.
  if (!any) return kNoValue;
  return Line2D(highPos.x, highPos.y, lowPos.x, lowPos.y).GetAngle();
}

// --- Display modes ---------------------------------------------------------------------

void CField::SaveDrawMode() {
  // Pairs with RestoreDrawMode. A second save before a restore overwrites the saved values.
  m_savedModes[0] = controlPointDisplay;
  m_savedModes[1] = meshLineMode;
  m_savedModes[2] = surfaceMode;
  m_savedModes[3] = contourDisplay;
  controlPointDisplay = 0;
  // The temporary setting is mesh line mode 3, with the other three modes set to 0.
  meshLineMode = 3;
  surfaceMode = 0;
  contourDisplay = 0;
}

void CField::RestoreDrawMode() {
  controlPointDisplay = m_savedModes[0];
  meshLineMode = m_savedModes[1];
  surfaceMode = m_savedModes[2];
  contourDisplay = m_savedModes[3];
}
