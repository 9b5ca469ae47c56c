/*
 * Keeps a terrain mesh of nodes in a flat vector, fills it from value arrays, gridded control
 * points or imported float grids, and draws it with OpenGL. Paths that replace values go through
 * Clear or CreateOver and then Create before setting the value range. SetValues and
 * BuildFromControlPoints then run UpdateNodeNormals before UpdateNodeColors, because slope colours
 * read the normals. Loading checks the stored sizes against the bytes left before it allocates.
 * The resampling methods write into a separate target mesh and leave its normals and colours
 * unset, and Draw renders the filled surface first and the mesh lines over it.
 */
#include "model/grid_points.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "conditions/calc_area.h"
#include "conditions/draw_records.h"
#include "core/numeric.h"
#include "ff/array2.h"
#include "model/control_points.h"
#include "model/field.h"
#include "model/gridding.h"
#include "platform/archive.h"

namespace {

constexpr double kValueLimit = 99999.999;
constexpr double kHalfPi = 1.570796327;
const CColor kMeshLineColor(0.5f, 0.75f, 0.4f, 0.5f);

// An imported grid value: float32 widened, 0 when out of range, one decimal.
double ImportedValue(const ff::data::Array2<float>& grid, std::int32_t c, std::int32_t r) {
  double v = static_cast<double>(grid(c, r));
  if (std::fabs(v) > kValueLimit) v = 0.0;
  // Example: 0.26f widens to about 0.2599999 and rounds to 0.3, while 123456 becomes 0.
  return RoundToDecimals(v, 1);
}

// The normal of a triangle, pointing upwards for the mesh's vertex order.
std::unique_ptr<CVector> TriangleNormal(const CCoordinate& p0, const CCoordinate& p1,
                                        const CCoordinate& p2) {
  CVector n(p0, p1, p2, 1);
  return std::make_unique<CVector>(-n.x, -n.y, -n.z);
}

}  // namespace

// Each present colour and normal gets its own allocation, so nodes copied by CopyOverlap share
// nothing with the source mesh.
CGridPt::CGridPt(const CGridPt& other) : value(other.value) {
  if (other.color) color = std::make_unique<CColor>(*other.color);
  if (other.normal) normal = std::make_unique<CVector>(*other.normal);
}

CGridPt& CGridPt::operator=(const CGridPt& other) {
  if (this != &other) {
    value = other.value;
    // An absent colour or normal in the source clears the one held here.
    color = other.color ? std::make_unique<CColor>(*other.color) : nullptr;
    normal = other.normal ? std::make_unique<CVector>(*other.normal) : nullptr;
  }
  return *this;
}

void CGridPt::Serialize(platform::Archive& ar) {
  // Colour and normal are never stored, so loaded nodes drop them until the passes run again.
  if (ar.IsLoading()) {
    color.reset();
    normal.reset();
  }
  ar.Io(value);
}

// The default mesh colour is opaque green; it is the uniform mode's colour and the fallback for
// nodes without a colour.
CGridPoints::CGridPoints() {
  color = CColor(0.0f, 0.7f, 0.0f, 1.0f);
  meshLine.color = kMeshLineColor;
  meshLine.SetLineWidth(0.75f);
}

void CGridPoints::Clear() {
  m_nodes.clear();
  // shrink_to_fit requests that the node storage be released, not only the elements.
  m_nodes.shrink_to_fit();
  m_nx = m_ny = 0;
  m_xmin = m_ymin = m_dx = m_dy = m_zmin = m_zmax = 0.0;
}

// Replaces every node with a default one (value 0, no colour or normal). A non-positive dimension
// leaves both sizes 0, so a 4 x 0 request gives a 0 x 0 mesh. The size_t product avoids int32
// overflow.
void CGridPoints::Create(std::int32_t nx, std::int32_t ny) {
  m_nodes.clear();
  if (nx <= 0 || ny <= 0) {
    m_nx = m_ny = 0;
    return;
  }
  m_nx = nx;
  m_ny = ny;
  m_nodes.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
}

void CGridPoints::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    CDrawObj::Serialize(ar);
    meshLine.Serialize(ar);
    ar << m_nx << m_ny << m_xmin << m_ymin << m_dx << m_dy << m_zmin << m_zmax;
    for (CGridPt& node : m_nodes) node.Serialize(ar);
    return;
  }
  // Clear first, so no node of the previous mesh survives a load.
  Clear();
  CDrawObj::Serialize(ar);
  meshLine.Serialize(ar);
  std::int32_t nx = 0, ny = 0;
  ar >> nx >> ny;
  // Check raises platform::BadFormat when its condition fails, as the tests expect.
  ar.Check(nx >= 0 && ny >= 0, "mesh size is negative");
  // The product is taken in 64 bits, so 65536 x 65536 gives 4294967296 instead of wrapping in
  // int32.
  const std::uint64_t count = static_cast<std::uint64_t>(nx) * static_cast<std::uint64_t>(ny);
  // Each node needs 8 bytes after the six float64 header fields (48 bytes). With 80 bytes left,
  // (80 - 48) / 8 = 4 nodes fit, so 2 x 2 passes and 3 x 2 is refused before any allocation.
  ar.Check(count <= (ar.Remaining() < 48 ? 0 : (ar.Remaining() - 48) / 8),
           "mesh size exceeds the data");
  // zmin and zmax are taken as stored, not recomputed from the values.
  ar >> m_xmin >> m_ymin >> m_dx >> m_dy >> m_zmin >> m_zmax;
  // A mesh with columns but no rows (or the reverse) holds no node.
  Create(nx, ny);
  // Create zeroed both sizes; restoring them keeps a stored 4 x 0 mesh at nx 4, which
  // GetValueRange and the passes check for.
  if (count == 0) {
    m_nx = nx;
    m_ny = ny;
  }
  for (CGridPt& node : m_nodes) node.Serialize(ar);
  // After each load the fixed colour replaces whatever mesh-line colour was stored.
  meshLine.color = kMeshLineColor;
}

void CGridPoints::CreateOver(const CDataCalcArea& area) {
  Clear();
  m_xmin = area.xmin;
  m_ymin = area.ymin;
  m_dx = area.dx;
  m_dy = area.dy;
  Create(area.nx, area.ny);
  // These sentinels make the first value compared become both the maximum and the minimum.
  m_zmax = -1e20;
  m_zmin = 1e20;
}

// values must hold at least nx*ny doubles, with row j of the area, counted from the north,
// starting at j*nx. Example with nx 3: values[4] goes to node (1, 1).
std::int32_t CGridPoints::SetValues(const double* values, const CField& owner) {
  const CDataCalcArea& area = owner.GetCalcArea();
  CreateOver(area);
  for (std::int32_t j = 0; j < m_ny; ++j) {
    for (std::int32_t i = 0; i < m_nx; ++i) {
      const double v = values[static_cast<std::size_t>(j) * m_nx + i];
      // Returning here skips both passes, so no node gets a normal or colour, and the range covers
      // only the values before the bad one.
      if (std::fabs(v) > kValueLimit) return 0;
      Node(i, j).value = v;
      if (v > m_zmax) m_zmax = v;
      if (v < m_zmin) m_zmin = v;
    }
  }
  // Normals come first because the slope colour mode reads them.
  UpdateNodeNormals(owner);
  UpdateNodeColors(owner);
  return 1;
}

void CGridPoints::GetValueRange(double& max, double& min) const {
  max = -1e20;
  min = 1e20;
  // A mesh stored with columns but no rows (or the reverse) has no node;
  // walking its empty columns could take very long.
  if (m_nx <= 0 || m_ny <= 0) return;
  for (std::int32_t i = 0; i < m_nx; ++i) {
    for (std::int32_t j = m_ny - 1; j >= 0; --j) {
      const double v = Node(i, j).value;
      if (v > max) max = v;
      if (v < min) min = v;
    }
  }
}

CGridPt& CGridPoints::GetNode(std::int32_t column, std::int32_t row) {
  if (column < 0 || row < 0 || column >= m_nx || row >= m_ny)
    throw std::out_of_range("CGridPoints: node outside the mesh");
  return Node(column, row);
}

const CGridPt& CGridPoints::GetNode(std::int32_t column, std::int32_t row) const {
  // The const overload reuses the checked one, so both throw the same out_of_range.
  return const_cast<CGridPoints*>(this)->GetNode(column, row);
}

CCoordinate CGridPoints::Position(std::int32_t i, std::int32_t j) const {
  // Rows count from the north: with ny 3 and dy 5, row 0 lies at ymin + 10 and row 2 at ymin.
  return CCoordinate(m_xmin + i * m_dx, m_ymin + (m_ny - 1 - j) * m_dy, Node(i, j).value);
}

void CGridPoints::UpdateNodeNormals(const CField& /*owner*/) {
  // Each cell with corners (i-1..i, j-1..j) gives two triangles. The north-west one (nw, ne, sw)
  // sets its south-west node's normal only when that node has none. The south-east one (se, sw,
  // ne) overwrites its south-east node's normal. Columns from 1 on were already set as south-east
  // nodes, so only column 0 takes north-west normals and keeps them on later passes. Row 0, and a
  // mesh of one row or column, get none.
  if (m_nx <= 0 || m_ny <= 0) return;
  for (std::int32_t i = 1; i < m_nx; ++i) {
    for (std::int32_t j = 1; j < m_ny; ++j) {
      const CCoordinate nw = Position(i - 1, j - 1);
      const CCoordinate ne = Position(i, j - 1);
      const CCoordinate sw = Position(i - 1, j);
      const CCoordinate se = Position(i, j);
      CGridPt& west = Node(i - 1, j);
      if (!west.normal) west.normal = TriangleNormal(nw, ne, sw);
      Node(i, j).normal = TriangleNormal(se, sw, ne);
    }
  }
}

std::unique_ptr<CColor> CGridPoints::TriangleColor(const CField& owner, const CCoordinate& p0,
                                                   const CCoordinate& p1, const CCoordinate& p2,
                                                   const CGridPt& own) const {
  // The palette's alpha is discarded; every colour returned here is opaque.
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
  switch (owner.colorMode) {
    case CField::kColorUniform:
      return std::make_unique<CColor>(color.red, color.green, color.blue, 1.0f);
    case CField::kColorByHeight: {
      // A flat mesh has no height range: it takes the ramp's lowest colour.
      const double range = m_zmax - m_zmin;
      // Example: zmin 0, zmax 128 and corner heights 0, 1 and 4 give pos (5/3)/128, about 0.013.
      const double pos = range != 0.0 ? ((p0.z + p1.z + p2.z) / 3.0 - m_zmin) / range : 0.0;
      owner.GetHeightPalette().GetColorAt(pos, r, g, b, a);
      return std::make_unique<CColor>(r, g, b, 1.0f);
    }
    case CField::kColorBySlope: {
      // The slope uses the node's own normal, not the triangle's; a node without one counts as
      // flat.
      double slope = 0.0;
      if (own.normal) {
        const CVector& n = *own.normal;
        // atan2 gives the normal's elevation above horizontal, so pi/2 minus it is the surface
        // tilt in radians, 0 for a normal of (0, 0, 1).
        slope = kHalfPi - std::atan2(n.z, std::sqrt(n.x * n.x + n.y * n.y));
      }
      owner.GetSlopePalette().GetColorAt(slope, r, g, b, a);
      return std::make_unique<CColor>(r, g, b, 1.0f);
    }
    default:
      // An unknown colour mode gives no colour, and DrawSurface then uses the mesh colour.
      return nullptr;
  }
}

void CGridPoints::UpdateNodeColors(const CField& owner) {
  // Later writes win. Node (i-1, j) takes the north-west triangle of the cell whose south-west
  // corner it is, overwriting the south-east colour it got at the previous i, so only the last
  // column keeps south-east colours. Row 0 nodes are never a cell's southern corner, so they are
  // filled separately below, with a row-1 node supplying the normal for slope colours because row
  // 0 has none.
  if (m_nx <= 0 || m_ny <= 0) return;
  for (std::int32_t i = 1; i < m_nx; ++i) {
    for (std::int32_t j = 1; j < m_ny; ++j) {
      const CCoordinate nw = Position(i - 1, j - 1);
      const CCoordinate ne = Position(i, j - 1);
      const CCoordinate sw = Position(i - 1, j);
      const CCoordinate se = Position(i, j);
      Node(i - 1, j).color = TriangleColor(owner, nw, ne, sw, Node(i - 1, j));
      // (0, 0) takes the north-west triangle of the first cell.
      if (j == 1 && i == 1) Node(0, 0).color = TriangleColor(owner, nw, ne, sw, Node(0, 1));
      Node(i, j).color = TriangleColor(owner, se, sw, ne, Node(i, j));
      // (i, 0) takes the south-east triangle of the cell whose north-east corner it is.
      if (j == 1) Node(i, 0).color = TriangleColor(owner, se, sw, ne, Node(i, 1));
    }
  }
}

void CGridPoints::BuildFromControlPoints(const CField& owner, const CRndPoints& points,
                                         std::int32_t columns, std::int32_t rows) {
  // columns and rows only gate the call; the node count comes from the CCalcGrid's area.
  if (points.GetCount() == 0 || columns < 2 || rows < 2) return;
  const CCalcGrid grid(owner, points);
  const CDataCalcArea& area = grid.GetArea();
  CreateOver(area);
  for (std::int32_t i = 0; i < m_nx; ++i) {
    for (std::int32_t k = 0; k < m_ny; ++k) {
      const double v = grid.GetValue(i, k);
      // Grid row k counts from the south, so it lands in mesh row ny - 1 - k; with ny 3, k 0 fills
      // the southern row 2.
      Node(i, m_ny - 1 - k).value = v;
      if (v > m_zmax) m_zmax = v;
      if (v < m_zmin) m_zmin = v;
    }
  }
  UpdateNodeNormals(owner);
  UpdateNodeColors(owner);
}

bool CGridPoints::FillFromImport(CGridPoints& target, const ff::data::Array2<float>& grid,
                                 const CDataCalcArea& area, double x0, double y0) const {
  // Clearing first means a refused import leaves the target empty. On success the value range
  // stays 0 and no colours or normals are set.
  target.Clear();
  // The imported grid may be larger than the area; only its first area.nx columns and area.ny rows
  // are read.
  if (area.nx <= 0 || area.ny <= 0 || grid.columns() < area.nx || grid.rows() < area.ny)
    return false;
  target.Create(area.nx, area.ny);
  target.m_xmin = x0;
  target.m_ymin = y0;
  target.m_dx = area.dx;
  target.m_dy = area.dy;
  for (std::int32_t c = 0; c < area.nx; ++c)
    for (std::int32_t r = 0; r < area.ny; ++r) target.Node(c, r).value = ImportedValue(grid, c, r);
  return true;
}

namespace {

// Source start, target start and length of the copied span along one axis.
struct Span {
  std::int32_t source = 0;
  std::int32_t target = 0;
  std::int32_t length = 0;
};

// With a negative offset, the source starts at its first node and the target is entered -offset
// nodes in: offset -2 with target 4 gives target start 2 and length 2. With a positive offset, the
// source starts offset nodes in and the span ends where the source or target ends first: offset 1
// with source 4 and target 4 gives source start 1 and length 3. The clamp turns a span past either
// end into length 0.
Span OverlapSpan(std::int32_t offset, std::int32_t targetSize, std::int32_t sourceSize) {
  Span s;
  if (offset < 0) {
    s.source = 0;
    s.target = -offset;
    s.length = offset + targetSize;
  } else {
    s.source = offset;
    s.target = 0;
    s.length = sourceSize < offset + targetSize ? sourceSize - offset : targetSize;
  }
  s.length = std::clamp(s.length, 0, std::max(sourceSize, 0));
  return s;
}

}  // namespace

bool CGridPoints::CopyOverlap(CGridPoints& target, std::int32_t c0, std::int32_t r0,
                              const CDataCalcArea& area) const {
  // The target must already hold area.nx x area.ny nodes. Assignment copies the value, colour and
  // normal of each overlapping node.
  const Span cols = OverlapSpan(c0, area.nx, m_nx);
  const Span rows = OverlapSpan(r0, area.ny, m_ny);
  for (std::int32_t c = 0; c < cols.length; ++c)
    for (std::int32_t r = 0; r < rows.length; ++r)
      target.Node(cols.target + c, rows.target + r) = Node(cols.source + c, rows.source + r);
  return true;
}

bool CGridPoints::CopyShifted(CGridPoints& target, std::int32_t c0, std::int32_t r0,
                              const CDataCalcArea& area, double x0, double y0) const {
  target.Clear();
  // Refused when the shifted source lies wholly outside the target: for a 4 x 3 source and area, a
  // column offset of 5 or a row offset of -4.
  if (c0 > m_nx || c0 + area.nx < 0 || r0 > m_ny || r0 + area.ny < 0) return false;
  if (area.nx <= 0 || area.ny <= 0) return false;
  // Nodes outside the overlap keep Create's value 0.
  target.Create(area.nx, area.ny);
  target.m_xmin = x0;
  target.m_ymin = y0;
  target.m_dx = area.dx;
  target.m_dy = area.dy;
  return CopyOverlap(target, c0, r0, area);
}

bool CGridPoints::FillFromImportKeepOverlap(CGridPoints& target,
                                            const ff::data::Array2<float>& grid,
                                            std::int32_t c0, std::int32_t r0,
                                            const CDataCalcArea& area, double x0,
                                            double y0) const {
  target.Clear();
  // Overlap is checked before importing, so a refused offset never reads the grid.
  if (c0 > m_nx || c0 + area.nx < 0 || r0 > m_ny || r0 + area.ny < 0) return false;
  // FillFromImport clears the target again and fails on a grid smaller than the area.
  if (!FillFromImport(target, grid, area, x0, y0)) return false;
  return CopyOverlap(target, c0, r0, area);
}

// --- Drawing -----------------------------------------------------------------

void CGridPoints::Draw(const CField& owner) const {
  const CDataCalcArea& area = owner.GetCalcArea();
  const CDataFieldDraw& settings = owner.GetFieldDraw();
  const double e = settings.verticalExaggeration;
  // With valueSurface set, values are drawn as they are; otherwise they are drawn relative to the
  // reference height, then scaled by the exaggeration.
  const double h0 = owner.valueSurface ? 0.0 : settings.referenceHeight;

  if (owner.lightingMode != CField::kLightingOff) {
    const GLfloat specular[4] = {0.0f, 0.7f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  }
  glPushMatrix();
  glTranslated(origin.x, origin.y, origin.z);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // The polygon offset pushes the filled surface slightly back in depth, so the mesh lines drawn
  // afterwards at the same heights are not hidden by it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  switch (owner.surfaceMode) {
    case CField::kSurfaceColored:
      // Uniform mode draws in the mesh's own colour without per-vertex colours; the other modes
      // use the node colours.
      if (owner.colorMode == CField::kColorUniform) {
        ApplyColor(owner.lightingMode, color);
        DrawPlainSurface(owner);
      } else {
        DrawColoredSurface(owner);
      }
      break;
    case CField::kSurfacePlain:
      ApplyColor(owner.lightingMode, owner.color);
      DrawPlainSurface(owner);
      break;
    default:
      // Any other surface mode draws no surface, only the lines.
      break;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPopMatrix();

  glLineWidth(1.0f);
  glPushMatrix();
  glTranslated(meshLine.origin.x, meshLine.origin.y, meshLine.origin.z);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const CColor& lc = meshLine.color;
  glColor4f(lc.red, lc.green, lc.blue, lc.alpha);
  const GLfloat lineMaterial[4] = {lc.red, lc.green, lc.blue, lc.alpha};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, lineMaterial);

  // Steps below 2 draw every line. Column c is drawn when it is a multiple of step. Rows count
  // from the south, so with ny 5 and step 2 rows 4, 2 and 0 are drawn, including the southern row.
  const std::int32_t step = settings.gridLineStep >= 2 ? settings.gridLineStep : 1;
  // The lines follow the calculation area's geometry; nodes that the mesh
  // does not have (an area changed since the mesh was built) are skipped.
  const std::int32_t nx = std::min(area.nx, m_nx);
  const std::int32_t ny = std::min(area.ny, m_ny);
  auto vertex = [&](std::int32_t c, std::int32_t r) {
    // Line vertices use the area's pitch relative to the translated origin, not m_xmin or m_dx.
    glVertex3d(c * area.dx, (area.ny - 1 - r) * area.dy, (Node(c, r).value - h0) * e);
  };
  const bool columns = owner.meshLineMode == CField::kMeshLinesColumns ||
                       owner.meshLineMode == CField::kMeshLinesBoth;
  const bool rows = owner.meshLineMode == CField::kMeshLinesRows ||
                    owner.meshLineMode == CField::kMeshLinesBoth;
  // A single-row area has no column segments, and a single-column area has no row segments.
  if (columns && area.ny > 1) {
    glBegin(GL_LINES);
    for (std::int32_t c = 0; c < nx; ++c) {
      if (c % step != 0) continue;
      for (std::int32_t r = 0; r + 1 < ny; ++r) {
        vertex(c, r);
        vertex(c, r + 1);
      }
    }
    glEnd();
  }
  if (rows && area.nx > 1) {
    glBegin(GL_LINES);
    for (std::int32_t r = 0; r < ny; ++r) {
      if ((area.ny - 1 - r) % step != 0) continue;
      for (std::int32_t c = 0; c + 1 < nx; ++c) {
        vertex(c, r);
        vertex(c + 1, r);
      }
    }
    glEnd();
  }
  // Wire frame: the polygon mode is still GL_LINE, so the plain surface's strips come out as edges
  // in the line colour and material set above.
  if (owner.meshLineMode == CField::kMeshLinesWireFrame) DrawPlainSurface(owner);
  glDisable(GL_BLEND);
  glPopMatrix();
}

void CGridPoints::DrawColoredSurface(const CField& owner) const { DrawSurface(owner, true); }

void CGridPoints::DrawPlainSurface(const CField& owner) const { DrawSurface(owner, false); }

void CGridPoints::DrawSurface(const CField& owner, bool colored) const {
  // Strips need two columns; with one row each strip holds only two vertices and draws nothing.
  if (m_nx < 2 || m_ny < 1) return;
  const CDataCalcArea& area = owner.GetCalcArea();
  const CDataFieldDraw& settings = owner.GetFieldDraw();
  const double e = settings.verticalExaggeration;
  const double h0 = owner.valueSurface ? 0.0 : settings.referenceHeight;
  const CTextureInformation& texture = owner.GetTexture();
  // Lighting is switched off only for coloured surfaces with the unlit setting, and switched back
  // on at the end.
  const bool unlit = colored && settings.unlitColoredSurface != 0;
  const bool textured = colored && texture.HasImage();

  if (unlit) glDisable(GL_LIGHTING);
  if (textured) {
    glEnable(GL_TEXTURE_2D);
    texture.BindTexture();
    // The texture spans the area's extent from its south-west corner, matching the x and y
    // computed for each vertex.
    texture.SetPlacement(0.0, 0.0, std::fabs(area.xmax - area.xmin),
                         std::fabs(area.ymax - area.ymin));
  }
  auto normal = [&](const CGridPt& node) {
    if (node.normal)
      glNormal3d(node.normal->x * e, node.normal->y * e, node.normal->z);
    else
      glNormal3d(0.0, 0.0, 1.0);
  };
  auto vertex = [&](std::int32_t c, std::int32_t r) {
    const CGridPt& node = Node(c, r);
    // Positions are relative to the area's south-west corner, with rows counted from the north as
    // in Position.
    const double x = m_xmin + c * m_dx - area.xmin;
    const double y = m_ymin + (m_ny - 1 - r) * m_dy - area.ymin;
    if (textured) {
      const Point2D st = texture.GetTexCoord(x, y);
      glTexCoord2d(st.x, st.y);
    } else if (colored) {
      // A node without a colour (colour mode outside 0..2) takes the mesh's.
      ApplyColor(owner.lightingMode, node.color ? *node.color : color);
    }
    glVertex3d(x, y, (node.value - h0) * e);
  };
  for (std::int32_t c = 1; c < m_nx; ++c) {
    glBegin(GL_TRIANGLE_STRIP);
    // Row 0 has no normal, so both row-0 vertices use node (c-1, 1)'s normal; a single-row mesh
    // uses straight up.
    const CGridPt* rowZeroNormal = m_ny > 1 ? &Node(c - 1, 1) : nullptr;
    if (rowZeroNormal) normal(*rowZeroNormal); else glNormal3d(0.0, 0.0, 1.0);
    vertex(c - 1, 0);
    if (rowZeroNormal) normal(*rowZeroNormal); else glNormal3d(0.0, 0.0, 1.0);
    vertex(c, 0);
    // Alternating (c-1, r) and (c, r) from north to south gives the strip two triangles per cell.
    for (std::int32_t r = 1; r < m_ny; ++r) {
      normal(Node(c - 1, r));
      vertex(c - 1, r);
      normal(Node(c, r));
      vertex(c, r);
    }
    glEnd();
  }
  if (textured) glDisable(GL_TEXTURE_2D);
  // GL_LIGHTING is re-enabled only when this call disabled it.
  if (unlit) glEnable(GL_LIGHTING);
}
