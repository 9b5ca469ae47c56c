/*
 * Implements the polyline: storing and loading its vertices, extents by linear scans, checked
 * vertex access and OpenGL drawing. Loading reads the CDrawObj block first and then replaces the
 * vertex list, in the same order storing writes them. DrawLine maps vertices from map coordinates
 * into the calculation area and colours each vertex from the field's contour settings.
 */
#include "model/line_obj.h"

#include <GL/gl.h>

#include <limits>
#include <stdexcept>

#include "conditions/calc_area.h"
#include "conditions/draw_records.h"
#include "core/numeric.h"
#include "model/field.h"
#include "platform/archive.h"

namespace {
constexpr double kBig = 1e20;
}

void CLineObj::Serialize(platform::Archive& ar) {
  CDrawObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << GetCount();
    for (CCoordinate& p : m_vertices) p.Serialize(ar);
    return;
  }
  RemoveAll();
  // 24 is the stored size of one vertex, so ReadCount can compare the count with the bytes that
  // are left before the reserve.
  const std::int32_t n =
      ar.ReadCount(24, std::numeric_limits<std::int32_t>::max(), "vertex count");
  m_vertices.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    CCoordinate p;
    p.Serialize(ar);
    m_vertices.push_back(p);
  }
}

double CLineObj::GetMinX() const {
  // Seed for the scan; a line without vertices returns it unchanged.
  double v = kBig;
  for (const CCoordinate& p : m_vertices)
    if (p.x < v) v = p.x;
  return v;
}
double CLineObj::GetMinY() const {
  double v = kBig;
  for (const CCoordinate& p : m_vertices)
    if (p.y < v) v = p.y;
  return v;
}
double CLineObj::GetMinZ() const {
  double v = kBig;
  for (const CCoordinate& p : m_vertices)
    if (p.z < v) v = p.z;
  return v;
}
double CLineObj::GetMaxX() const {
  double v = -kBig;
  for (const CCoordinate& p : m_vertices)
    if (p.x > v) v = p.x;
  return v;
}
double CLineObj::GetMaxY() const {
  double v = -kBig;
  for (const CCoordinate& p : m_vertices)
    if (p.y > v) v = p.y;
  return v;
}
double CLineObj::GetMaxZ() const {
  double v = -kBig;
  for (const CCoordinate& p : m_vertices)
    if (p.z > v) v = p.z;
  return v;
}
double CLineObj::GetSizeX() const { return GetMaxX() - GetMinX(); }
double CLineObj::GetSizeY() const { return GetMaxY() - GetMinY(); }
double CLineObj::GetSizeZ() const { return GetMaxZ() - GetMinZ(); }

void CLineObj::RemoveAll() {
  m_vertices.clear();
  // shrink_to_fit also gives back the vector's capacity, not just its elements.
  m_vertices.shrink_to_fit();
}

CCoordinate* CLineObj::GetAt(std::int32_t i) {
  // A line without vertices returns null before the range check, so any index is accepted in that
  // case.
  if (m_vertices.empty()) return nullptr;
  if (i < 0 || i >= GetCount()) throw std::out_of_range("CLineObj: vertex index outside the line");
  return &m_vertices[i];
}

const CCoordinate* CLineObj::GetAt(std::int32_t i) const {
  // Reuses the checks of the non-const overload, which does not modify the line.
  return const_cast<CLineObj*>(this)->GetAt(i);
}

void CLineObj::DrawLine(const CField& field) const {
  const CDataCalcArea& area = field.GetCalcArea();
  const CDataFieldDraw& draw = field.GetFieldDraw();
  const double e = draw.verticalExaggeration;
  const double h = draw.referenceHeight;
  // On a value surface heights are drawn from 0; otherwise they are drawn from just below the
  // reference height, so a vertex at height h sits 0.05*e above the base.
  const double z0 = field.valueSurface ? 0.0 : h - 0.05;
  // Returns after reading the settings but before any GL call, so an empty line leaves the GL
  // state untouched.
  if (m_vertices.empty()) return;

  glLineWidth(static_cast<float>(draw.contour.width));
  // The push and pop keep the translation by the object's origin local to this line.
  glPushMatrix();
  glTranslated(origin.x, origin.y, origin.z);
  ApplyColor(field.lightingMode, color);
  glBegin(GL_LINE_STRIP);
  const double major = draw.majorContour.interval;
  const Point3D reference = ColorRefToRgb(draw.referenceContourColor);
  for (const CCoordinate& p : m_vertices) {
    Point3D rgb = draw.contour.rgb;
    // The reference height takes precedence over the major interval; both checks use exact
    // equality of z.
    if (p.z == h)
      rgb = reference;
    else if (major != 0.0 && p.z == RoundToMultiple(p.z, major))
      rgb = draw.majorContour.rgb;
    ApplyColor(field.lightingMode, CColor(static_cast<float>(rgb.x), static_cast<float>(rgb.y),
                                          static_cast<float>(rgb.z), 1.0f));
    // x is measured from the area's west edge and y is mirrored from its north edge ymax; z is
    // offset by z0 and scaled by the exaggeration e.
    glVertex3d(p.x - area.xmin, area.ymax - p.y, (p.z - z0) * e);
  }
  glEnd();
  glPopMatrix();
}
