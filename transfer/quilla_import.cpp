/*
 * Reads a terrain model through an IQuillaSource, checks its mesh layout and heights, then
 * rebuilds the document's calculation area and three surfaces from it. CQldLoaderSource forwards
 * each call to the QLD_ loader functions. Load must succeed before any getter is called, and
 * Release is called once on every path after that. Every refusal happens before the document is
 * changed. After the checks pass, the import replaces the area, the meshes, the first layer's soil
 * values and the contour settings.
 */
#include "transfer/quilla_import.h"

#include <cmath>
#include <vector>

#include "core/messages.h"
#include "core/numeric.h"
#include "document/orbeck_doc.h"
#include "loader/qld_loader.h"

namespace {

constexpr double kLimit = 99999.999;

// NaN and infinities fail, as does any magnitude above 99999.999. For example, 100000.0 is refused
// and -99999.999 is accepted.
bool Usable(double v) { return std::isfinite(v) && std::fabs(v) <= kLimit; }

// Releases the loader's soil layers on every way out.
class ReleaseGuard {
 public:
  explicit ReleaseGuard(IQuillaSource& source) : m_source(source) {}
  ~ReleaseGuard() { m_source.Release(); }
  ReleaseGuard(const ReleaseGuard&) = delete;
  ReleaseGuard& operator=(const ReleaseGuard&) = delete;

 private:
  IQuillaSource& m_source;
};

std::int32_t Refuse() {
  // Callers return this from inside ImportQuillaData, where the ReleaseGuard already exists, so
  // the loader is still released.
  ShowDocumentWarning(LoadMessageText(1001, 0));
  return 0;
}

}  // namespace

// --- QldLoader ------------------------------------------------------------------

CQldLoaderSource::CQldLoaderSource(std::optional<std::filesystem::path> path)
    : m_path(std::move(path)) {}

bool CQldLoaderSource::Load() {
  // A given path loads that file. Without one, the loader's own data is read, and success means a
  // return of exactly 1.
  if (m_path) return QLD_LoadFile(m_path->string().c_str()) == 1;
  return QLD_LoadData() == 1;
}

void CQldLoaderSource::GetRange(double& xmin, double& xmax, double& ymin, double& ymax) {
  QLD_GetRange(&xmin, &xmax, &ymin, &ymax);
}

void CQldLoaderSource::GetMeshLayout(std::int32_t& nx, std::int32_t& ny, double& dx, double& dy) {
  QLD_MeshLayout(&nx, &ny, &dx, &dy);
}

double CQldLoaderSource::GetHeightGeo(std::int32_t i, std::int32_t j) {
  return QLD_GetHeightGeo(i, j);
}

double CQldLoaderSource::GetHeightSlide(std::int32_t i, std::int32_t j) {
  return QLD_GetHeightSlide(i, j);
}

void CQldLoaderSource::GetTisoInfo(std::int32_t layer, double& cohesion, double& unitWeight,
                                   double& frictionDegrees) {
  QLD_GetTisoInfo(layer, &cohesion, &unitWeight, &frictionDegrees);
}

void CQldLoaderSource::GetContourInterval(double& interval1, double& interval2) {
  QLD_ContourInterval(&interval1, &interval2);
}

void CQldLoaderSource::Release() { QLD_Release(); }

// --- The import -------------------------------------------------------------------

std::int32_t ImportQuillaData(COrbeckDoc& doc, IQuillaSource& source) {
  if (!source.Load()) {
    // The guard is not yet built, so this failure path releases the loader itself and shows no
    // message.
    source.Release();
    return 0;
  }
  ReleaseGuard release(source);

  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  source.GetRange(xmin, xmax, ymin, ymax);
  std::int32_t nx = 0, ny = 0;
  double dx = 0, dy = 0;
  source.GetMeshLayout(nx, ny, dx, dy);
  // The node count is multiplied in 64 bits so a large nx times ny cannot overflow. The !(dx >
  // 0.0) form also rejects NaN spacing.
  if (nx < 2 || ny < 2 || static_cast<std::int64_t>(nx) * ny > kMaxQuillaNodes ||
      !(dx > 0.0) || !(dy > 0.0) || !std::isfinite(dx) || !std::isfinite(dy) ||
      !Usable(xmin) || !Usable(ymin))
    return Refuse();

  // Heights per node: ground and slip surface, row 0 at the north edge.
  const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  std::vector<double> ground(n), slip(n), thickness(n);
  for (std::int32_t j = 0; j < ny; ++j) {
    for (std::int32_t i = 0; i < nx; ++i) {
      // Row-major index: for example, with nx 4, node (i 1, j 2) gives c = 9.
      const std::size_t c = static_cast<std::size_t>(j) * nx + i;
      const double g = source.GetHeightGeo(i, j);
      // A single unusable ground height refuses the whole import.
      if (!Usable(g)) return Refuse();
      double s = source.GetHeightSlide(i, j);
      // A missing slip height or one above the ground is clamped to the ground. For example, g 120
      // and s 125 give s 120 and a thickness of 0.
      if (!Usable(s) || s > g) s = g;
      ground[c] = g;
      slip[c] = s;
      thickness[c] = g - s;
    }
  }

  double cohesion = 0, unitWeight = 0, friction = 0;
  source.GetTisoInfo(0, cohesion, unitWeight, friction);
  double interval1 = 0, interval2 = 0;
  source.GetContourInterval(interval1, interval2);

  // The case takes the model's area; what lies on the mesh moves with it.
  const CDataCalcArea oldArea = doc.m_Property.GetCalcArea();
  CDataCalcArea area = oldArea;
  area.xmin = xmin;
  area.ymin = ymin;
  area.nx = nx;
  area.ny = ny;
  area.dx = dx;
  area.dy = dy;
  area.UpdateMaximum();
  // Both calls run while calcArea still holds the old area, so values are moved from old nodes to
  // new ones before the area is replaced.
  doc.m_Property.RemapMeshValues(oldArea, area);
  doc.ResampleFields(oldArea, area);
  doc.m_Property.calcArea = area;
  doc.m_Property.AllocateMeshParam();
  doc.ClearDerivedFields();
  doc.m_bHasResults = 0;

  const std::vector<double>* arrays[3] = {&ground, &slip, &thickness};
  for (int s = 0; s < 3; ++s) {
    CField& field = doc.GetField(s);
    field.SetProperty(&doc.m_Property);
    // A field that rejects its values is cleared, but the array is still kept in meshValues.
    if (field.SetMeshValues(arrays[s]->data()) != 1) field.Clear();
    doc.m_Property.meshValues[s] = *arrays[s];
  }
  doc.SyncFieldGeometry(false);

  // The first soil layer's parameters, where the model gives them.
  CDataMeshParam& param = doc.m_Property.meshParam;
  const auto fill = [](std::vector<double>& values, double v) {
    for (double& x : values) x = v;
  };
  // Only positive, usable values replace the existing parameters. Friction is stored as a tangent,
  // so 30 degrees becomes about 0.577.
  if (cohesion > 0.0 && Usable(cohesion)) fill(param.peakCohesion, cohesion);
  if (unitWeight > 0.0 && Usable(unitWeight)) fill(param.unitWeight, unitWeight);
  if (friction > 0.0 && friction < 90.0) fill(param.peakFriction, std::tan(DegToRad(friction)));
  param.RoundValues();

  CDataFieldDraw& draw = doc.m_Property.fieldDraw;
  // Zero, negative or unusable intervals leave the current settings in place.
  if (interval1 > 0.0 && Usable(interval1)) draw.contour.interval = interval1;
  if (interval2 > 0.0 && Usable(interval2)) draw.majorContour.interval = interval2;
  // The ground mesh is what the views show and edit next.
  draw.surfaceSelection = 2;
  draw.inputCombination = 1;
  // Every field takes the minor interval, including fields other than the three filled here.
  for (int k = 0; k < COrbeckDoc::kFieldCount; ++k)
    doc.GetField(k).SetContourInterval(draw.contour.interval);
  doc.ApplyFieldDrawSetting(1);
  doc.UpdateContours();
  // The case now differs from any saved file, so it is marked modified.
  doc.SetModified(true);
  return 1;
}
