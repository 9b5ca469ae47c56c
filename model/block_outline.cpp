/*
 * Draws the outline of the solid under a surface as four unlit grey vertical lines, one at each
 * corner of the stored x-y extent. SetExtent takes that extent from a mesh, and Serialize stores
 * it with the corner heights. Draw recomputes the corner heights from the owner's node values on
 * every call and writes them into the mutable array before drawing, so GetCornerHeight depends on
 * Draw having run.
 */
#include "model/block_outline.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "conditions/calc_area.h"
#include "conditions/draw_records.h"
#include "model/field.h"
#include "model/grid_points.h"
#include "platform/archive.h"

CUnderground::CUnderground() { color = CColor(0.6f, 0.6f, 0.0f, 1.0f); }

void CUnderground::Serialize(platform::Archive& ar) {
  CDrawObj::Serialize(ar);
  ar.Io(m_minX);
  ar.Io(m_minY);
  ar.Io(m_minZ);
  ar.Io(m_maxX);
  ar.Io(m_maxY);
  for (double& h : m_corners) ar.Io(h);
}

void CUnderground::SetExtent(const CGridPoints& mesh) {
  if (mesh.GetNx() == 0) {
    m_minX = m_minY = m_minZ = m_maxX = m_maxY = m_maxZ = 0.0;
    return;
  }
  m_minX = mesh.GetMinX();
  m_minY = mesh.GetMinY();
  m_maxX = mesh.GetMaxX();
  m_maxY = mesh.GetMaxY();
  m_maxZ = mesh.GetMaxZ();
  // A mesh whose lowest value is 12 still gives m_minZ 0, while one whose lowest value is -4 keeps
  // -4.
  m_minZ = mesh.GetMinZ() <= 0.0 ? mesh.GetMinZ() : 0.0;
}

void CUnderground::ApplyColor(std::int32_t /*lightingMode*/, const CColor& c) const {
  const float r = 0.7f * c.red, g = 0.7f * c.green, b = 0.7f * c.blue;
  glColor3d(r, g, b);
  const GLfloat material[4] = {r, g, b, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
}

void CUnderground::Draw(const CField& owner) const {
  if (owner.projectionMode == CField::kPlanView) return;
  const CGridPoints& mesh = owner.GetMesh();
  const std::int32_t nx = mesh.GetNx();
  const std::int32_t ny = mesh.GetNy();
  if (nx < 1 || ny < 1) return;
  const CDataCalcArea& area = owner.GetCalcArea();
  const CDataFieldDraw& settings = owner.GetFieldDraw();
  const double e = settings.verticalExaggeration;
  const double h = settings.referenceHeight;
  // Dividing by the exaggeration makes the offset, once multiplied by e below, a tenth of the
  // area's shorter side: sides 200 and 100 with e 2 give d 5, which is drawn as 10.
  const double d =
      std::min(std::fabs(area.xmax - area.xmin), std::fabs(area.ymax - area.ymin)) / 10.0 / e;

  glLineWidth(1.0f);
  glPushMatrix();
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glColor3d(0.5, 0.5, 0.5);

  const double raw[4] = {owner.GetNodeValue(0, ny - 1), owner.GetNodeValue(0, 0),
                         owner.GetNodeValue(nx - 1, 0), owner.GetNodeValue(nx - 1, ny - 1)};
  // Each height is pushed away from the reference: with h 20 and d 5, 30 becomes 35 and 10 becomes
  // 5, and a corner exactly at h moves up.
  for (int k = 0; k < 4; ++k) m_corners[k] = raw[k] >= h ? raw[k] + d : raw[k] - d;
  const double z0 = owner.valueSurface ? 0.0 : h;
  const double xs[4] = {m_minX, m_minX, m_maxX, m_maxX};
  const double ys[4] = {m_minY, m_maxY, m_maxY, m_minY};

  glBegin(GL_LINES);
  for (int k = 0; k < 4; ++k) {
    glVertex3d(xs[k] - area.xmin, ys[k] - area.ymin, 0.0);
    glVertex3d(xs[k] - area.xmin, ys[k] - area.ymin, (m_corners[k] - z0) * e);
  }
  glEnd();
  glEnable(GL_LIGHTING);
  glPopMatrix();
}
