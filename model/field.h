// One surface of a case on the calculation mesh: its scattered control
// points, the node mesh built from them or entered directly, the contour
// lines of the mesh, colour ramps for heights and slopes, an optional image
// texture, the outline of the block below it and the display settings with
// which it is drawn.
//
// The field is bound to the case's simulation-input object (not owned),
// through which it reads the calculation area and the terrain drawing
// settings; the document binds it before any operation that needs them.
// Operations that need the binding throw std::logic_error without one.
//
// Stored block (Serialize with the file version): the CDrawObj block, the
// control points, the mesh, the contour list (written empty), scales and
// rotations, five display modes, then under version gates the contour
// display (20020113), the height ramp (five stops from 20020128, nine from
// 20020135) and the texture (20020151).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/color.h"
#include "core/points.h"
#include "model/block_outline.h"
#include "model/contour.h"
#include "model/control_points.h"
#include "model/coordinate.h"
#include "model/draw_obj.h"
#include "model/grid_points.h"
#include "model/point_arrays.h"
#include "model/texture.h"

namespace platform {
class Archive;
}
namespace ff::data {
template <typename T>
class Array2;
}

class COrbeckProperty;
struct CDataCalcArea;
struct CDataFieldDraw;

class CField : public CDrawObj {
 public:
  // Values of the display members.
  enum MeshLineMode : std::int32_t {
    kMeshLinesNone = 0,
    kMeshLinesColumns = 1,
    kMeshLinesRows = 2,
    kMeshLinesBoth = 3,
    kMeshLinesWireFrame = 4
  };
  enum SurfaceMode : std::int32_t { kSurfaceNone = 0, kSurfaceColored = 1, kSurfacePlain = 2 };
  enum ProjectionMode : std::int32_t { kPlanView = 0, kOrthographic = 1, kPerspective = 2 };
  enum LightingMode : std::int32_t { kLightingOff = 0, kFlatShading = 1, kSmoothShading = 2 };
  enum ColorMode : std::int32_t { kColorUniform = 0, kColorByHeight = 1, kColorBySlope = 2 };

  CField();
  ~CField() override;
  CField(const CField&) = delete;
  CField& operator=(const CField&) = delete;

  // --- CDrawObj -----------------------------------------------------------
  // The base Serialize (archive) writes only the CDrawObj block.
  using CDrawObj::Serialize;
  std::int32_t GetObjectType() const override { return kDrawObjField; }
  double GetMinX() const override { return m_minX; }
  double GetMinY() const override { return m_minY; }
  double GetMinZ() const override { return m_minZ; }
  double GetMaxX() const override { return m_maxX; }
  double GetMaxY() const override { return m_maxY; }
  double GetMaxZ() const override { return m_maxZ; }

  // --- Added operations ----------------------------------------------------
  // The versioned block; `version` is the data file's version integer.
  virtual void Serialize(platform::Archive& ar, std::int32_t version);
  // Takes what a read of the block gave `source` (a scratch field that a
  // whole file was read into before the case takes it): the block's values,
  // the mesh with its normals and colours, control points, contours, height
  // ramp and texture files. The binding, the slope ramp, the colour mode,
  // the value-surface flag and the saved display modes stay this field's
  // (a read leaves them too, and they must be the source's already for its
  // colours to be these); the extents follow. `source` is left with this
  // field's old parts.
  void TakeReadState(CField& source);
  virtual double GetZRange() const { return m_maxZ - m_minZ; }
  virtual std::int32_t GetControlPointCount() const { return m_controlPoints->GetCount(); }
  // Union of the extents of control points, mesh and block outline; all 0
  // (and the result 0) when neither points nor mesh contribute.
  virtual std::int32_t UpdateExtents();
  // Draws the whole surface with the current model-view matrix as start.
  virtual void DrawField() const;

  // --- Binding ---------------------------------------------------------------
  void SetProperty(COrbeckProperty* property) { m_property = property; }
  COrbeckProperty* GetProperty() const { return m_property; }
  // The bound object's calculation area and terrain drawing settings.
  const CDataCalcArea& GetCalcArea() const;
  const CDataFieldDraw& GetFieldDraw() const;

  // --- Mesh values -------------------------------------------------------------
  // The largest magnitude a mesh value may have.
  static constexpr double kMaxMeshValue = 99999.999;
  // Whether the surface has a mesh on its calculation area.
  bool HasMesh() const { return GetMesh().GetNx() > 0 && GetMesh().GetNy() > 0; }
  // Builds a new mesh on the calculation area from nx*ny values (index
  // j*nx + i). 1 on success (extents updated, contours emptied); 0 when a
  // value's magnitude exceeds 99999.999 (empty mesh, extents and contours
  // unchanged).
  std::int32_t SetMeshValues(const double* values);
  // Every node of the calculation area set to the value, as SetMeshValues.
  std::int32_t FillMesh(double value);
  // nx*ny node values in calculation-area order; empty for an empty mesh.
  std::vector<double> GetMeshValues() const;
  // std::out_of_range outside the mesh.
  double GetNodeValue(std::int32_t column, std::int32_t row) const;
  // Stores the value and reruns the normal and colour passes.
  void SetNodeValue(std::int32_t column, std::int32_t row, double value);
  // (min x + column*dx, max y - row*dy) from the stored extents; the null
  // point for an empty mesh.
  Point2D GetNodePosition(std::int32_t column, std::int32_t row) const;
  // The mesh's min x, or the no-value for an empty mesh.
  double GetMeshMinX() const;
  // zmax - zmin of the mesh; 0 for an empty mesh.
  double GetHeightRange() const;
  // Rebuilds the mesh from an imported float32 grid: method 0 takes the
  // grid, 1 the grid with the current mesh copied over it shifted by the
  // offsets, 2 zeros with the shifted current mesh; the new mesh's south-west
  // corner is `origin` and its size and pitch those of `area`. The mesh is
  // then rebuilt on the bound calculation area. Returns false when the mesh
  // ended empty (unknown method, a grid smaller than the area, no overlap,
  // or a value out of range).
  bool ResampleFromGrid(const ff::data::Array2<float>& grid, std::int32_t method, Point2D origin,
                        const CDataCalcArea& area, std::int32_t columnOffset,
                        std::int32_t rowOffset);

  // --- Control points -------------------------------------------------------
  // Replaces the control points by count (x, y, z) triples; 0 (old points
  // kept) when a coordinate is out of range.
  std::int32_t SetControlPoints(const double* xyz, std::int32_t count);
  // 3*count values (x, y, z per point); empty without points.
  std::vector<double> GetControlPointArray() const;
  // std::out_of_range outside the points.
  const CCoordinate& GetControlPoint(std::int32_t index) const;
  void SetControlPoint(std::int32_t index, double x, double y, double z);
  void AddControlPoint(double x, double y, double z);
  // 1 when there are no control points (nothing changes); otherwise grids
  // them into the mesh, empties the contours, updates the extents and
  // returns 0.
  std::int32_t MakeMeshFromControlPoints(std::int32_t columns, std::int32_t rows);
  // New empty control points and mesh (extents and contours unchanged).
  void Clear();

  // --- Contours --------------------------------------------------------------
  // An interval <= 0 becomes 10.0.
  void SetContourInterval(double interval);
  // Rebuilds the contour lines with the reference height as extra level.
  void BuildContours();
  // 1 (nothing done) when there are lines already or the mesh is empty;
  // otherwise builds them and returns 0.
  std::int32_t EnsureContours();

  // --- Ramps ---------------------------------------------------------------------
  // Nine stops; pattern 1 sea tones, any other value land tones.
  void SetDefaultHeightPalette(std::int32_t pattern);
  // Nine stops from the records: t the stop value, x, y, z red, green, blue.
  void SetHeightPalette(const Point4D stops[9]);

  // --- Queries ------------------------------------------------------------------
  // Height at a plan point by planar interpolation on the two triangles of
  // the cell (split from the north-east to the south-west corner); the
  // no-value outside the mesh or for an empty mesh.
  double GetHeightAt(const Point2D& p) const;
  // (distance, height) pairs along the section at its end points and every
  // crossing with a mesh column or row; `out` is emptied first.
  void GetSectionProfile(const Line2D& section, Point2DArray& out) const;
  // Direction (radians) from the highest to the lowest node, optionally only
  // over nodes lying below the reference field; the no-value without nodes.
  double GetMaxToMinDirection(const CField* reference) const;

  // --- Display modes -------------------------------------------------------------
  void SaveDrawMode();
  void RestoreDrawMode();

  // --- Drawing (the 3D view owns context and viewport) ---------------------------
  // Projection for a viewport of width x height pixels by projection mode.
  void SetProjection(std::int32_t width, std::int32_t height) const;
  void SetupLighting() const;

  // --- Parts -----------------------------------------------------------------------
  CGridPoints& GetMesh() { return *m_mesh; }
  const CGridPoints& GetMesh() const { return *m_mesh; }
  CRndPoints& GetControlPoints() { return *m_controlPoints; }
  const CRndPoints& GetControlPoints() const { return *m_controlPoints; }
  CContourList& GetContourList() { return *m_contours; }
  const CContourList& GetContourList() const { return *m_contours; }
  CSmoothPal& GetHeightPalette() { return *m_heightPalette; }
  const CSmoothPal& GetHeightPalette() const { return *m_heightPalette; }
  CSmoothPal& GetSlopePalette() { return *m_slopePalette; }
  const CSmoothPal& GetSlopePalette() const { return *m_slopePalette; }
  CTextureInformation& GetTexture() { return m_texture; }
  const CTextureInformation& GetTexture() const { return m_texture; }
  CUnderground& GetUnderground() { return m_underground; }
  const CUnderground& GetUnderground() const { return m_underground; }

  // --- Display members, set directly by their users -------------------------------
  double scaleX = 1.0, scaleY = 1.0, scaleZ = 1.0;
  // Degrees.
  double rotationX = 45.0, rotationY = 0.0, rotationZ = 0.0;
  // 1: control points are drawn.
  std::int32_t controlPointDisplay = 0;
  std::int32_t meshLineMode = kMeshLinesNone;
  std::int32_t surfaceMode = kSurfaceColored;
  // 1: contour lines are drawn (and editors rebuild them after a change).
  std::int32_t contourDisplay = 0;
  std::int32_t projectionMode = kPerspective;
  std::int32_t lightingMode = kSmoothShading;
  // Only 0 to 2 are valid.
  std::int32_t colorMode = kColorByHeight;
  // Set for a surface that shows a value distribution rather than
  // elevations: no block outline, heights drawn without the reference height.
  bool valueSurface = false;

 private:
  void ReplaceMesh(std::unique_ptr<CGridPoints> mesh);
  void RebuildFromValues(const std::vector<double>& values);
  void TraceContours();

  std::unique_ptr<CSmoothPal> m_heightPalette;
  std::unique_ptr<CSmoothPal> m_slopePalette;
  CTextureInformation m_texture;
  std::unique_ptr<CContourList> m_contours;
  std::unique_ptr<CRndPoints> m_controlPoints;
  std::unique_ptr<CGridPoints> m_mesh;
  CUnderground m_underground;
  double m_minX = 0.0, m_minY = 0.0, m_minZ = 0.0;
  double m_maxX = 0.0, m_maxY = 0.0, m_maxZ = 0.0;
  std::int32_t m_savedModes[4] = {0, 3, 0, 0};
  COrbeckProperty* m_property = nullptr;
};
