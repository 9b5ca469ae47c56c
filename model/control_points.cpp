/*
 * Keeps the scattered control points of a surface with their bounding extents and draws them as
 * OpenGL points. SetFromXyz and loading both clear the set, fill it and then recompute the extents
 * with UpdateExtents. Only SetFromXyz also calls Refresh on the owner, and AddPoint leaves the
 * extents to a later UpdateExtents call.
 */
#include "model/control_points.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "conditions/calc_area.h"
#include "conditions/draw_records.h"
#include "model/field.h"
#include "platform/archive.h"
#include "platform/number_format.h"

namespace {

constexpr double kPlanLimit = 9999999.999;
constexpr double kHeightLimit = 99999.999;

// The value as "%.3f" writes it, read back.
double RoundThreeDecimals(double v) {
  // The value is formatted and parsed back, so 1.23456 becomes 1.235; if parsing fails, the
  // unrounded value is kept.
  return platform::ParseDouble(platform::Format("%.3f", v)).value_or(v);
}

}  // namespace

CRndPoints::CRndPoints() { color = CColor(1.0f, 0.0f, 0.0f, 1.0f); }

void CRndPoints::ResetContents() {
  m_points.clear();
  reservedValue = 0.0;
  m_minX = m_minY = m_minZ = m_maxX = m_maxY = m_maxZ = 0.0;
}

CCoordinate& CRndPoints::GetAt(std::int32_t i) {
  if (i < 0 || i >= GetCount()) throw std::out_of_range("CRndPoints: point index outside the set");
  return m_points[i];
}

const CCoordinate& CRndPoints::GetAt(std::int32_t i) const {
  return const_cast<CRndPoints*>(this)->GetAt(i);
}

void CRndPoints::UpdateExtents() {
  // With no points, the x and y extents stay at 1e20 and -1e20 rather than 0.
  m_minX = m_minY = 1e20;
  m_maxX = m_maxY = -1e20;
  m_minZ = m_maxZ = 0.0;
  for (const CCoordinate& p : m_points) {
    if (p.x < m_minX) m_minX = p.x;
    if (p.y < m_minY) m_minY = p.y;
    if (p.z < m_minZ) m_minZ = p.z;
    if (p.x > m_maxX) m_maxX = p.x;
    if (p.y > m_maxY) m_maxY = p.y;
    if (p.z > m_maxZ) m_maxZ = p.z;
  }
}

std::int32_t CRndPoints::SetFromXyz(const double* xyz, std::int32_t n, CField& owner) {
  ResetContents();
  if (n > 0) m_points.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    const double x = xyz[3 * static_cast<std::size_t>(i)];
    const double y = xyz[3 * static_cast<std::size_t>(i) + 1];
    const double z = xyz[3 * static_cast<std::size_t>(i) + 2];
    // The check comes before rounding and before any extent update, so a rejected call leaves the
    // earlier points, zero extents and no Refresh.
    if (std::fabs(x) > kPlanLimit || std::fabs(y) > kPlanLimit || std::fabs(z) > kHeightLimit)
      return 0;
    m_points.emplace_back(RoundThreeDecimals(x), RoundThreeDecimals(y), RoundThreeDecimals(z));
  }
  UpdateExtents();
  Refresh(owner);
  return 1;
}

void CRndPoints::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    CDrawObj::Serialize(ar);
    ar << reservedValue << GetCount();
    for (CCoordinate& p : m_points) p.Serialize(ar);
    return;
  }
  ResetContents();
  CDrawObj::Serialize(ar);
  ar >> reservedValue;
  // 24 is the byte size of one point (three float64); the tests show that a count larger than the
  // remaining data throws platform::BadFormat.
  const std::int32_t n =
      ar.ReadCount(24, std::numeric_limits<std::int32_t>::max(), "control point count");
  m_points.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    CCoordinate p;
    p.Serialize(ar);
    m_points.push_back(p);
  }
  UpdateExtents();
}

void CRndPoints::Draw(const CField& owner) const {
  if (owner.controlPointDisplay != 1) return;
  const CDataCalcArea& area = owner.GetCalcArea();
  const CDataFieldDraw& settings = owner.GetFieldDraw();
  const double e = settings.verticalExaggeration;
  // With reference 100 and exaggeration 2, a point at z 120 is drawn at height 40; for a value
  // surface the reference is taken as 0.
  const double z0 = owner.valueSurface ? 0.0 : settings.referenceHeight;

  ApplyColor(owner.lightingMode, color);
  glNormal3d(0.0, 0.0, 1.0);
  glPointSize(3.0f);
  glPushMatrix();
  glTranslated(origin.x, origin.y, origin.z);
  glBegin(GL_POINTS);
  for (const CCoordinate& p : m_points)
    glVertex3d(p.x - area.xmin, p.y - area.ymin, (p.z - z0) * e);
  glEnd();
  glPopMatrix();
}
