#include "conditions/orbeck_property.h"

#include <algorithm>
#include <string>

#include "core/numeric.h"
#include "platform/archive.h"

namespace {

std::size_t NodeCount(const CDataCalcArea& area) {
  if (area.nx <= 0 || area.ny <= 0) return 0;
  return static_cast<std::size_t>(area.nx) * static_cast<std::size_t>(area.ny);
}

// An area of up to this many nodes gets its per-node arrays on load whether
// or not the file holds its mesh: they cost next to nothing.
constexpr std::size_t kFreeNodeCount = std::size_t{256} * 256;

}  // namespace

COrbeckProperty::COrbeckProperty() {
  version = kPropertyVersion;
  polyAreas.Reset();
  planeRangePolygon.RemoveAll();
  planeRangeFlags.RemoveAll();
  ResetMeshValues(true);
}

void COrbeckProperty::Reset() {
  version = kPropertyVersion;
  polyAreas.Reset();
  rainHistory.Clear();
  planeRangePolygon.RemoveAll();
  planeRangeFlags.RemoveAll();
  ruHistory.Clear();
  for (auto& vp : viewPoints) vp.Reset();
  fsrateList.RemoveAll();
  freeSection.Clear();
  cutAndFill.Clear();
  for (auto& e : ellipses) e.Clear();
  quakeWaves.Reset();
  timeStep.Reset();
  calcCondition.Reset();
  reservedAreas.Reset();
  meshParam.FreeArrays();
  meshParam.Init();
  modelRange.Reset();
  fieldDraw.Reset();
  outputSetting.Reset();
  sectionView.Reset();
  pointRecord.Reset();
  calcArea.Reset();
  ResetMeshValues(true);
}

void COrbeckProperty::Copy(const COrbeckProperty& source) {
  if (this == &source) return;
  Reset();
  version = source.version;
  planeRangePolygon.Copy(source.planeRangePolygon);
  planeRangeFlags.Copy(source.planeRangeFlags);
  ruHistory.Copy(source.ruHistory);
  rainHistory.Copy(source.rainHistory);
  polyAreas.Copy(source.polyAreas);
  reservedAreas.Copy(source.reservedAreas);
  viewPoints = source.viewPoints;
  freeSection = source.freeSection;
  cutAndFill.Copy(source.cutAndFill);
  ellipses = source.ellipses;
  quakeWaves.Copy(source.quakeWaves);
  timeStep = source.timeStep;
  calcCondition = source.calcCondition;
  modelRange = source.modelRange;
  fieldDraw = source.fieldDraw;
  sectionView = source.sectionView;
  pointRecord = source.pointRecord;
  calcArea = source.calcArea;
  outputSetting = source.outputSetting;
  meshParam.Copy(source.meshParam);
  ResetMeshValues(true);
  for (int s = 0; s < kMeshValueSurfaces; ++s) {
    const auto& from = source.meshValues[s];
    auto& to = meshValues[s];
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
  }
}

void COrbeckProperty::AllocateMeshParam() {
  if ((meshParam.nx != 0 || meshParam.ny != 0) && meshParam.nx == calcArea.nx &&
      meshParam.ny == calcArea.ny)
    return;
  // A case that claims a large area without holding its mesh gets no
  // per-node parameters for it: what a save writes stays bounded by what
  // the case holds.
  if (!HoldsMeshValues() && !HoldsAreaNodes(0)) return;
  meshParam.Allocate(calcArea.nx, calcArea.ny);
}

void COrbeckProperty::ResetMeshValues(bool reallocate) {
  for (auto& values : meshValues) {
    values.clear();
    values.shrink_to_fit();
    if (reallocate) values.assign(NodeCount(calcArea), kUnsetMeshValue);
  }
}

void COrbeckProperty::RemapMeshValues(CDataCalcArea oldArea, CDataCalcArea newArea) {
  const std::size_t oldCount = NodeCount(oldArea);
  const bool sameArea = newArea.Equals(oldArea);
  for (auto& values : meshValues) {
    // Laying a case out again on the area it has (after a load, an image
    // import) keeps what it holds: a case whose file claimed an area
    // without holding its mesh gets no arrays of that area's size.
    if (sameArea && values.empty()) continue;
    std::vector<double> remapped(NodeCount(newArea), 0.0);
    if (!values.empty() && oldCount > 0) {
      for (std::int32_t j = 0; j < oldArea.ny; ++j) {
        const double y = oldArea.ymax - j * oldArea.dy;
        if (!IsBetween(newArea.ymin, newArea.ymax, y)) continue;
        for (std::int32_t k = 0; k < oldArea.nx; ++k) {
          const CMeshIndex to = newArea.GetMeshIndex(oldArea.GetMeshPoint(k, j));
          if (to.i == -1) continue;
          const std::size_t from = static_cast<std::size_t>(j) * oldArea.nx + k;
          const std::size_t target = static_cast<std::size_t>(to.j) * newArea.nx + to.i;
          // Nodes past the new mesh's own node count (an area whose extent
          // does not match its counts) have no slot.
          if (from < std::min(oldCount, values.size()) && target < remapped.size())
            remapped[target] = values[from];
        }
      }
    }
    values = std::move(remapped);
  }
}

void COrbeckProperty::UpdatePlaneAreaFlags() {
  planeRangeFlags.RemoveAll();
  // An area with no nodes (a count of 0 beside a huge other count, say)
  // has no flags: walking its empty rows would take minutes.
  if (planeRangePolygon.GetCount() == 0 || NodeCount(calcArea) == 0) return;
  for (std::int32_t j = 0; j < calcArea.ny; ++j) {
    for (std::int32_t i = 0; i < calcArea.nx; ++i) {
      const Point2D p = calcArea.GetMeshPoint(i, j);
      const bool inside = planeRangePolygon.Contains(p.x, p.y, 0.0);
      planeRangeFlags.Add(j * 100000.0 + i, inside ? 1.0 : 0.0);
    }
  }
}

bool COrbeckProperty::HoldsAreaNodes(std::size_t storedNodes) const {
  return NodeCount(calcArea) <= std::max(storedNodes, kFreeNodeCount);
}

std::size_t COrbeckProperty::SerializeMeshValues(platform::Archive& ar) {
  const std::size_t count = NodeCount(calcArea);
  if (ar.IsStoring()) {
    // A case without mesh values (one that claimed an area whose mesh its
    // file did not hold) writes an empty block, which reads back the same.
    if (count > 0 && !HoldsMeshValues()) {
      ar << std::int32_t{0} << std::int32_t{0};
      return 0;
    }
    ar << calcArea.nx << calcArea.ny;
    if (count == 0) return count;
    // Every array is written with the area's node count, so that what is
    // written can always be read back; missing values are unset.
    for (const auto& values : meshValues)
      for (std::size_t k = 0; k < count; ++k) ar << (k < values.size() ? values[k] : kUnsetMeshValue);
    return count;
  }
  std::int32_t storedNx = 0, storedNy = 0;
  ar >> storedNx >> storedNy;
  // Both sizes negative give a positive product but describe no mesh.
  ar.Check(!(storedNx < 0 && storedNy < 0), "mesh values: negative mesh size");
  const std::int64_t stored = static_cast<std::int64_t>(storedNx) * storedNy;
  if (stored > 0)
    ar.Check(static_cast<std::uint64_t>(stored) <= ar.Remaining() / 24,
             "mesh values: mesh size exceeds the data");
  const std::size_t storedNodes = stored > 0 ? static_cast<std::size_t>(stored) : 0;
  // The arrays are built only when the file holds a mesh for the area (as
  // every file the program writes does): a few bytes that claim a huge
  // area must not cost memory and time in proportion to it. Otherwise the
  // values are absent.
  const bool held = HoldsAreaNodes(storedNodes);
  ResetMeshValues(held);
  if (stored <= 0) return storedNodes;
  for (auto& values : meshValues) {
    for (std::int32_t j = 0; j < storedNy; ++j) {
      for (std::int32_t i = 0; i < storedNx; ++i) {
        double v = 0.0;
        ar >> v;
        // A block of another shape keeps the nodes that both meshes have.
        if (held && i < calcArea.nx && j < calcArea.ny)
          values[static_cast<std::size_t>(j) * calcArea.nx + i] = v;
      }
    }
  }
  return storedNodes;
}

void COrbeckProperty::Serialize(platform::Archive& ar) {
  const std::int32_t v = version;
  const bool load = ar.IsLoading();

  modelRange.Serialize(ar, v);
  outputSetting.Serialize(ar, v);
  fieldDraw.Serialize(ar, v);
  sectionView.Serialize(ar, v);
  pointRecord.Serialize(ar, v);
  calcArea.Serialize(ar);
  if (load)
    ar.Check(calcArea.nx >= 0 && calcArea.ny >= 0 &&
                 std::int64_t{calcArea.nx} * calcArea.ny <= kMaxCalcAreaNodes,
             "calculation area of " + std::to_string(calcArea.nx) + " x " +
                 std::to_string(calcArea.ny) + " nodes is too large");

  std::int32_t present = 1;
  ar.Io(present);
  if (present != 0) {
    if (v >= 20020161) {
      if (load)
        meshParam.Load(ar, v);
      else
        meshParam.Store(ar, v);
    } else if (load) {
      meshParam.LoadLegacy(ar, v);
    } else {
      meshParam.StoreLegacy(ar, v);
    }
  }
  std::size_t storedNodes = 0;
  if (v >= 20020105 && v != 20020106) storedNodes = SerializeMeshValues(ar);

  // Every gate below ends the block when it fails, except those of the
  // second ellipse system and the legacy single polygon.
  [&] {
    if (v < 20020110) return;
    timeStep.Serialize(ar, v);
    calcCondition.Serialize(ar, v);
    if (v < 20020118) return;
    quakeWaves.Serialize(ar, v);
    if (v < 20020119) return;
    ellipses[0].Serialize(ar, v);
    if (v >= 20020127) ellipses[1].Serialize(ar, v);
    if (v < 20020121) return;
    cutAndFill.Serialize(ar, v);
    if (v < 20020122) return;
    freeSection.Serialize(ar, v);
    if (v < 20020129) return;
    for (auto& vp : viewPoints) vp.Serialize(ar, v);
    if (v >= 20020133 && v <= 20020156) {
      if (load) {
        polyAreas.Reset();
        auto area = std::make_unique<CPolyArea>();
        area->Clear();
        area->outline.Serialize(ar);
        polyAreas.Add(std::move(area));
      } else if (polyAreas.GetCount() == 0) {
        ar << std::int32_t{0};
      } else {
        Point2DArray outline = polyAreas.GetAt(0).outline;
        outline.Serialize(ar);
      }
    }
    if (v < 20020134) return;
    ruHistory.Serialize(ar, v);
    if (v < 20020147) return;
    planeRangePolygon.Serialize(ar);
    if (v < 20020151) return;
    rainHistory.Serialize(ar, v);
    if (v < 20020154) return;
    reservedAreas.Reset();
    if (load)
      reservedAreas.Load(ar, v);
    else
      reservedAreas.Store(ar, v);
    if (v < 20020157) return;
    if (load)
      polyAreas.Load(ar, v);
    else
      polyAreas.Store(ar, v);
  }();

  if (!load) return;
  if (v < 20020161) {
    polyAreas.Append(meshParam.legacyAreasA);
    polyAreas.Append(meshParam.legacyAreasC);
    polyAreas.Append(meshParam.legacyAreasB);
    polyAreas.RemoveEmpty();
  }
  // Like the mesh values, the per-node flags are built only for an area
  // whose mesh the file holds.
  if (HoldsAreaNodes(storedNodes))
    UpdatePlaneAreaFlags();
  else
    planeRangeFlags.RemoveAll();
}
