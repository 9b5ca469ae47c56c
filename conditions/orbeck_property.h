// Every simulation input of one case apart from the terrain surfaces: the
// calculation area and mesh parameters, calculation conditions and time
// step, output and display settings, view points, slip-surface, section and
// cut-and-fill systems, loading tables, polygon areas and the mesh values
// entered directly for surfaces 0 (ground), 1 (sliding surface) and 2
// (unstable-mass thickness). Stored as one versioned block of the main
// data file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "conditions/calc_area.h"
#include "conditions/calc_condition.h"
#include "conditions/draw_records.h"
#include "conditions/mesh_param.h"
#include "conditions/output_setting.h"
#include "conditions/time_step.h"
#include "model/ellipse_system.h"
#include "model/free_section.h"
#include "model/point_arrays.h"
#include "model/poly_area.h"
#include "model/quake_wave.h"
#include "model/time_history.h"

namespace platform {
class Archive;
}

// The current data-file version and the oldest one that is read.
inline constexpr std::int32_t kPropertyVersion = 20020161;
inline constexpr std::int32_t kOldestPropertyVersion = 20020105;
// Marks a node without a directly entered mesh value.
inline constexpr double kUnsetMeshValue = 1e300;

class COrbeckProperty {
 public:
  static constexpr int kViewPoints = 5;
  static constexpr int kMeshValueSurfaces = 3;

  COrbeckProperty();
  virtual ~COrbeckProperty() = default;
  // Deep copies (Copy).
  COrbeckProperty(const COrbeckProperty& other) : COrbeckProperty() { Copy(other); }
  COrbeckProperty& operator=(const COrbeckProperty& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  // Moves take every member as it is (what a read gave a scratch property
  // goes to the case without copying its arrays).
  COrbeckProperty(COrbeckProperty&&) = default;
  COrbeckProperty& operator=(COrbeckProperty&&) = default;

  // Every member back to its defaults; mesh values 51 x 51, all unset.
  void Reset();
  void Copy(const COrbeckProperty& source);
  // Stores or loads the block under `version`. A bad count or size in the
  // block raises platform::BadFormat.
  virtual void Serialize(platform::Archive& ar);

  // Sizes meshParam to the calculation area unless it already is.
  void AllocateMeshParam();
  // Frees the mesh-value arrays; with reallocate, new arrays for calcArea
  // with every value unset.
  void ResetMeshValues(bool reallocate);
  // Carries the mesh values from the old mesh to the new one by position;
  // nodes that no old node reaches hold 0.0. With the area unchanged an
  // absent array stays absent.
  void RemapMeshValues(CDataCalcArea oldArea, CDataCalcArea newArea);
  // Rebuilds planeRangeFlags from planeRangePolygon and calcArea.
  void UpdatePlaneAreaFlags();
  // True when a file whose mesh-value block holds `storedNodes` nodes holds
  // the mesh of calcArea (or the area is small enough not to matter). A load
  // builds meshValues and planeRangeFlags only then; otherwise both are
  // empty: the area claims nodes that the file has no data for.
  bool HoldsAreaNodes(std::size_t storedNodes) const;

  CDataCalcArea GetCalcArea() const { return calcArea; }
  CDataOutputSetting GetOutputSettings() const { return outputSetting; }
  void GetFieldDrawSettings(CDataFieldDraw& out) const { out = fieldDraw; }
  void GetQuakeWaveSet(QuakeWaveSet& out) const { out.Copy(quakeWaves); }
  void GetRuHistory(RuHistory& out) const { out.Copy(ruHistory); }

  // True when mesh-value array s exists.
  bool HasMeshValues(int s) const { return !meshValues[s].empty(); }
  // True when any of the mesh-value arrays exists.
  bool HoldsMeshValues() const {
    for (int s = 0; s < kMeshValueSurfaces; ++s)
      if (HasMeshValues(s)) return true;
    return false;
  }

  // File version under which Serialize reads or writes.
  std::int32_t version = kPropertyVersion;
  RainHistory rainHistory;
  // Drawing range of the horizontal plane (closed polygon; empty = none).
  Point2DArray planeRangePolygon;
  // Per node: x = j*100000 + i, y = 1 inside the polygon, 0 outside.
  Point2DArray planeRangeFlags;
  RuHistory ruHistory;
  CPolyAreaArray polyAreas;
  std::array<CDataViewPoint, kViewPoints> viewPoints;
  CFsrateArray fsrateList;
  CFreeSectionSystem freeSection;
  CKirimoriSystem cutAndFill;
  std::array<CEllipseSystem, 2> ellipses;
  QuakeWaveSet quakeWaves;
  CDataTimeStep timeStep;
  CDataCalcCondition calcCondition;
  CDataModelRange modelRange;
  CDataFieldDraw fieldDraw;
  CDataOutputSetting outputSetting;
  CDataSectionView sectionView;
  CDataPointRecord pointRecord;
  CDataCalcArea calcArea;
  CDataMeshParam meshParam;
  CPolyAreaArray reservedAreas;
  // Ground, sliding surface, thickness: nx*ny values each (empty = absent).
  std::array<std::vector<double>, kMeshValueSurfaces> meshValues;

 private:
  // Returns the number of nodes the block holds (stored or loaded).
  std::size_t SerializeMeshValues(platform::Archive& ar);
};

// The largest main data file that a case can make. Per node of the
// calculation area (at most kMaxCalcAreaNodes) it holds the eleven mesh
// parameters, the three mesh values and the meshes of the three saved
// surfaces that the mesh values belong to, eight bytes each. Everything
// else a case holds (the records, control points, waveforms, areas, texts
// and the heads of the blocks) is given kMaxCaseRecordBytes, many times
// what a real case holds.
inline constexpr std::uintmax_t kCaseBytesPerNode =
    sizeof(double) * (CDataMeshParam::kArrayCount + 2 * COrbeckProperty::kMeshValueSurfaces);
inline constexpr std::uintmax_t kMaxCaseRecordBytes = std::uintmax_t(256) << 20;
inline constexpr std::uintmax_t kMaxCaseFileBytes =
    kCaseBytesPerNode * static_cast<std::uintmax_t>(kMaxCalcAreaNodes) + kMaxCaseRecordBytes;
