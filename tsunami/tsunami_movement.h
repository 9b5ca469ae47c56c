// The tsunami part of a case: result meshes on a calculation area (only the
// first is used), the run settings, the fault list, the playback state and
// the binding to the document's display surfaces.
//
// Mesh grids are flat arrays of nx*ny values, element r*nx + i for column i
// and row r counted from the SOUTH edge (row 0 at ymin) - the reverse of
// the document's surfaces, whose row 0 is the north edge.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conditions/calc_area.h"
#include "core/numeric.h"
#include "core/points.h"
#include "tsunami/tsunami_fault.h"
#include "tsunami/tsunami_setting.h"

namespace platform {
class Archive;
}
class CField;
class COrbeckProperty;

class CTsunamiMesh {
 public:
  CTsunamiMesh() = default;

  // Allocates the grids for the area (the landslide grids only when asked);
  // false, mesh unchanged, when nx or ny is not positive.
  bool Create(CDataCalcArea area, bool withLandslideGrids);

  void SetLevel(std::int32_t i, std::int32_t r, double value, bool track);
  double GetLevel(std::int32_t i, std::int32_t r) const;
  void ClearLevels();
  void SetSlideValue(std::int32_t i, std::int32_t r, double value);
  double GetSlideValue(std::int32_t i, std::int32_t r) const;
  void SetGroundLevel(std::int32_t i, std::int32_t r, double value);
  double GetGroundLevel(std::int32_t i, std::int32_t r) const;
  void UpdateSlideMax(std::int32_t i, std::int32_t r, double value);
  double GetSlideMax(std::int32_t i, std::int32_t r) const;
  void UpdateLevelMax(std::int32_t i, std::int32_t r, double value);
  double GetLevelMax(std::int32_t i, std::int32_t r) const;
  void SetColor(std::int32_t i, std::int32_t r, double red, double green, double blue);
  // White outside the grid or without colours.
  Point3D GetColor(std::int32_t i, std::int32_t r) const;
  void SetNormal(std::int32_t i, std::int32_t r, const Point3D& normal);
  // (0, 0, 1) outside the grid or without normals.
  Point3D GetNormal(std::int32_t i, std::int32_t r) const;
  // Largest level (|level| with absolute); the first node in column-major
  // order wins ties. The null value, point left undefined, without values.
  double FindMaxLevel(Point2D& at, bool absolute) const;
  // Mean of the node and its four neighbours that hold a value.
  double GetNeighbourAverage(std::int32_t i, std::int32_t r, bool absolute) const;

  bool HasLevels() const { return !m_level.empty(); }
  bool HasLandslideGrids() const { return !m_slide.empty(); }
  const std::vector<double>& Levels() const { return m_level; }
  const std::vector<double>& LevelMax() const { return m_levelMax; }
  const std::vector<double>& SlideValues() const { return m_slide; }

  // Stored with the case (the grids are not).
  CDataCalcArea area;
  double nullValue = kNoValue;
  // 0 to 3, the ground's slope direction class.
  std::int32_t slopeClass = 0;

 private:
  bool Inside(std::int32_t i, std::int32_t r) const {
    return i >= 0 && r >= 0 && i < area.nx && r < area.ny;
  }
  std::size_t Index(std::int32_t i, std::int32_t r) const {
    return static_cast<std::size_t>(r) * area.nx + i;
  }
  double Get(const std::vector<double>& g, std::int32_t i, std::int32_t r) const {
    return !g.empty() && Inside(i, r) ? g[Index(i, r)] : nullValue;
  }
  bool CanSet(const std::vector<double>& g, std::int32_t i, std::int32_t r) const {
    return !g.empty() && Inside(i, r);
  }

  std::vector<double> m_level;
  std::vector<double> m_slide;
  std::vector<double> m_ground;
  std::vector<double> m_slideMax;
  std::vector<double> m_levelMax;
  std::vector<Point3D> m_color;
  std::vector<Point3D> m_normal;
};

// What the tsunami model needs of the document that owns it: its surfaces
// and the emptying of the derived ones (3 to 6).
class CTsunamiDisplayHost {
 public:
  virtual ~CTsunamiDisplayHost() = default;
  virtual CField& GetField(int index) = 0;
  virtual void ClearDerivedFields() = 0;
};

class CTsunamiMovement {
 public:
  CTsunamiMovement() = default;
  CTsunamiMovement(const CTsunamiMovement&) = delete;
  CTsunamiMovement& operator=(const CTsunamiMovement&) = delete;

  // Deletes the meshes and resets the run state; with full also the
  // settings and the fault list.
  void Clear(bool full);
  // The block of the main data file: meshes as grid definitions, the
  // settings and (from 20020137) the faults. Loading clears fully first and
  // checks the mesh count against the bytes left.
  void Serialize(platform::Archive& ar, std::int32_t version);
  // Takes what a read of the block gave `source` (a scratch movement that a
  // whole file was read into): the clear that a read makes, then the
  // meshes, settings and faults. The display binding stays.
  void TakeReadState(CTsunamiMovement& source);

  std::int32_t GetSize() const { return static_cast<std::int32_t>(m_meshes.size()); }
  // Null outside the list.
  CTsunamiMesh* GetMesh(std::int32_t index);
  const CTsunamiMesh* GetMesh(std::int32_t index) const;
  // A new mesh on the area (with landslide grids when the landslide flag is
  // 1); "Failed to Create Mesh." and false when the area is empty.
  bool AddMesh(CDataCalcArea area);
  // Copy of a grid of the first mesh: kind 0 levels, 1 maximum levels, 2
  // landslide thickness. Empty when there is nothing to copy.
  std::vector<double> CopyLayerGrid(std::int32_t kind) const;
  double GetProgress() const;

  void BindDisplay(COrbeckProperty* property, CTsunamiDisplayHost* host);
  void UpdateSlideSurfaces(std::int32_t index);
  void UpdateMeshDisplay(std::int32_t index);

  CDataTsunamiSetting settings;
  CTsunamiFaultArray faults;
  double meshNullValue = kNoValue;
  std::int32_t pause = 0;
  std::int32_t stop = 0;
  double waveMagnification = 1.0;
  std::int32_t landslide = 0;
  std::int32_t currentStep = 0;
  std::string stepText;
  std::string maxText;

 private:
  double LandslideFactor() const;

  std::vector<std::unique_ptr<CTsunamiMesh>> m_meshes;
  COrbeckProperty* m_property = nullptr;
  CField* m_ground = nullptr;
  CField* m_sliding = nullptr;
  CField* m_thickness = nullptr;
  CField* m_display3 = nullptr;
  CField* m_display4 = nullptr;
  double m_lastFactor = -1.0;
};
