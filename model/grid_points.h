// The node mesh of one terrain surface: nx x ny nodes on a regular grid,
// each holding a value and, for drawing, a colour and a unit normal that are
// computed once per change of values.
//
// Node (i, j) is column i from the west and row j from the north; it lies at
// (xmin + i*dx, ymin + (ny - 1 - j)*dy). A flat value array in calculation-
// area order holds node (i, j) at index j*nx + i.
//
// Stored block (no version): the CDrawObj block of the mesh, the CDrawObj
// block of the mesh-line attributes, int32 nx, ny, float64 xmin, ymin, dx,
// dy, zmin, zmax, then nx*ny float64 values column by column from the west,
// within a column from the north.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/color.h"
#include "model/coordinate.h"
#include "model/draw_obj.h"

namespace platform {
class Archive;
}
namespace ff::data {
template <typename T>
class Array2;
}

class CField;
class CRndPoints;
struct CDataCalcArea;

// One node: its value, and the colour and normal of the last colour and
// normal passes (absent until computed; not stored).
class CGridPt {
 public:
  CGridPt() = default;
  explicit CGridPt(double v) : value(v) {}
  // Copies are deep: colour and normal are duplicated.
  CGridPt(const CGridPt& other);
  CGridPt& operator=(const CGridPt& other);
  CGridPt(CGridPt&&) noexcept = default;
  CGridPt& operator=(CGridPt&&) noexcept = default;
  virtual ~CGridPt() = default;

  // The value as float64; loading drops colour and normal.
  virtual void Serialize(platform::Archive& ar);

  double value = 0.0;
  std::unique_ptr<CColor> color;
  std::unique_ptr<CVector> normal;
};

class CGridPoints : public CDrawObj {
 public:
  CGridPoints();
  ~CGridPoints() override = default;

  void Serialize(platform::Archive& ar) override;

  std::int32_t GetObjectType() const override { return kDrawObjGridPoints; }
  double GetMinX() const override { return m_xmin; }
  double GetMinY() const override { return m_ymin; }
  double GetMinZ() const override { return m_zmin; }
  double GetMaxX() const override { return (m_nx - 1) * m_dx + m_xmin; }
  double GetMaxY() const override { return (m_ny - 1) * m_dy + m_ymin; }
  double GetMaxZ() const override { return m_zmax; }
  double GetSizeX() const override { return (m_nx - 1) * m_dx; }
  double GetSizeY() const override { return (m_ny - 1) * m_dy; }
  double GetSizeZ() const override { return m_zmax - m_zmin; }
  void Draw(const CField& owner) const override;

  // Deletes every node; the mesh becomes empty (all sizes and values 0).
  void Clear();

  // Replaces all nodes by the values in the geometry of the owner's
  // calculation area; 0 when a value's magnitude exceeds 99999.999 (the
  // nodes filled before it keep their values, no normals or colours). An
  // area without columns or rows gives an empty mesh and 1.
  std::int32_t SetValues(const double* values, const CField& owner);
  // Largest and smallest node value; -1e20 and 1e20 for an empty mesh.
  void GetValueRange(double& max, double& min) const;
  // The node at (column, row); std::out_of_range outside the mesh.
  CGridPt& GetNode(std::int32_t column, std::int32_t row);
  const CGridPt& GetNode(std::int32_t column, std::int32_t row) const;

  // Normal and colour passes (the owner supplies colour mode and ramps).
  void UpdateNodeNormals(const CField& owner);
  void UpdateNodeColors(const CField& owner);

  // Grids the control points onto the owner's calculation area by inverse
  // distance weighting; nothing when there are no points or columns or rows
  // is below 2.
  void BuildFromControlPoints(const CField& owner, const CRndPoints& points,
                              std::int32_t columns, std::int32_t rows);

  // Resampling into a new mesh `target` of area.nx x area.ny nodes with the
  // area's pitch and the south-west corner (x0, y0). Imported values are
  // float32 at index c + r*width, 0 when their magnitude exceeds 99999.999,
  // rounded to one decimal. Normals, colours and the value range of the
  // target are not computed.
  //
  // Node (c, r) takes imported value (c, r). False, with the target left
  // empty, when the imported grid has fewer columns or rows than the area.
  bool FillFromImport(CGridPoints& target, const ff::data::Array2<float>& grid,
                      const CDataCalcArea& area, double x0, double y0) const;
  // As FillFromImport, then the nodes of this mesh shifted by the offsets
  // (source node (c0 + c, r0 + r) to target node (c, r)) replace the
  // imported values where they overlap. False, target empty, when the grid
  // is too small or the meshes do not overlap.
  bool FillFromImportKeepOverlap(CGridPoints& target, const ff::data::Array2<float>& grid,
                                 std::int32_t columnOffset, std::int32_t rowOffset,
                                 const CDataCalcArea& area, double x0, double y0) const;
  // Nodes of value 0 over which this mesh is copied with the offsets (value,
  // colour and normal). False, target empty, when the meshes do not overlap.
  bool CopyShifted(CGridPoints& target, std::int32_t columnOffset, std::int32_t rowOffset,
                   const CDataCalcArea& area, double x0, double y0) const;

  // The two surface walks of Draw: one triangle strip per column pair.
  void DrawColoredSurface(const CField& owner) const;
  void DrawPlainSurface(const CField& owner) const;

  std::int32_t GetNx() const { return m_nx; }
  std::int32_t GetNy() const { return m_ny; }
  double GetDx() const { return m_dx; }
  double GetDy() const { return m_dy; }
  double GetZMin() const { return m_zmin; }
  double GetZMax() const { return m_zmax; }
  std::int32_t GetNodeCount() const { return m_nx * m_ny; }

  // Colour, line width and offset of the mesh lines.
  CDrawObj meshLine;

 private:
  void Create(std::int32_t nx, std::int32_t ny);
  // An empty mesh of the nodes of a calculation area, its value range reset.
  void CreateOver(const CDataCalcArea& area);
  CGridPt& Node(std::int32_t i, std::int32_t j) { return m_nodes[static_cast<std::size_t>(i) * m_ny + j]; }
  const CGridPt& Node(std::int32_t i, std::int32_t j) const {
    return m_nodes[static_cast<std::size_t>(i) * m_ny + j];
  }
  CCoordinate Position(std::int32_t i, std::int32_t j) const;
  std::unique_ptr<CColor> TriangleColor(const CField& owner, const CCoordinate& p0,
                                        const CCoordinate& p1, const CCoordinate& p2,
                                        const CGridPt& own) const;
  bool CopyOverlap(CGridPoints& target, std::int32_t columnOffset, std::int32_t rowOffset,
                   const CDataCalcArea& area) const;
  void DrawSurface(const CField& owner, bool colored) const;

  std::int32_t m_nx = 0;
  std::int32_t m_ny = 0;
  double m_xmin = 0.0;
  double m_ymin = 0.0;
  double m_dx = 0.0;
  double m_dy = 0.0;
  double m_zmin = 0.0;
  double m_zmax = 0.0;
  // Column by column from the west; within a column from the north.
  std::vector<CGridPt> m_nodes;
};
