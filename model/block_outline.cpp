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
  ar.Io(minX_);
  ar.Io(minY_);
  ar.Io(minZ_);
  ar.Io(maxX_);
  ar.Io(maxY_);
  for (double& h : corners_) ar.Io(h);
}

void CUnderground::SetExtent(const CGridPoints& mesh) {
  if (mesh.GetNx() == 0) {
    minX_ = minY_ = minZ_ = maxX_ = maxY_ = maxZ_ = 0.0;
    return;
  }
  minX_ = mesh.GetMinX();
  minY_ = mesh.GetMinY();
  maxX_ = mesh.GetMaxX();
  maxY_ = mesh.GetMaxY();
  maxZ_ = mesh.GetMaxZ();
  minZ_ = mesh.GetMinZ() <= 0.0 ? mesh.GetMinZ() : 0.0;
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
  const double d =
      std::min(std::fabs(area.xmax - area.xmin), std::fabs(area.ymax - area.ymin)) / 10.0 / e;

  glLineWidth(1.0f);
  glPushMatrix();
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glColor3d(0.5, 0.5, 0.5);

  const double raw[4] = {owner.GetNodeValue(0, ny - 1), owner.GetNodeValue(0, 0),
                         owner.GetNodeValue(nx - 1, 0), owner.GetNodeValue(nx - 1, ny - 1)};
  for (int k = 0; k < 4; ++k) corners_[k] = raw[k] >= h ? raw[k] + d : raw[k] - d;
  const double z0 = owner.valueSurface ? 0.0 : h;
  const double xs[4] = {minX_, minX_, maxX_, maxX_};
  const double ys[4] = {minY_, maxY_, maxY_, minY_};

  glBegin(GL_LINES);
  for (int k = 0; k < 4; ++k) {
    glVertex3d(xs[k] - area.xmin, ys[k] - area.ymin, 0.0);
    glVertex3d(xs[k] - area.xmin, ys[k] - area.ymin, (corners_[k] - z0) * e);
  }
  glEnd();
  glEnable(GL_LIGHTING);
  glPopMatrix();
}
