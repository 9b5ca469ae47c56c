// OpenGL drawing of a whole surface: projection, model transform, light and
// the order in which the parts draw themselves.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "conditions/calc_area.h"
#include "conditions/draw_records.h"
#include "conditions/orbeck_property.h"
#include "model/field.h"

// Always starts from an identity projection, so an unbound field or an unknown mode leaves it at
// identity. s is the larger plan size and d the largest of all three sizes. Plan view shows a 2D
// box s high and a*s wide: sizes 100 x 50 in a 400 x 200 viewport give (-100, 100, -50, 50).
void CField::SetProjection(std::int32_t width, std::int32_t height) const {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (m_property == nullptr) return;
  const CDataModelRange& range = m_property->modelRange;
  const double sx = range.sizeX, sy = range.sizeY, sz = range.sizeZ;
  const double s = std::max(sx, sy);
  const double d = std::max(s, sz);
  const double a = static_cast<double>(width) / static_cast<double>(height);
  switch (projectionMode) {
    case kPlanView: {
      const double h = s / 2.0;
      gluOrtho2D(-a * h, a * h, -h, h);
      break;
    }
    // The vertical half-extent is sizeZ because DrawField turns the model -90 degrees about x,
    // which puts model z on screen y. The translate acts on the projection matrix and moves the
    // scene 1.5d away, between the 0.5d near plane and the 5d far plane.
    case kOrthographic:
      glOrtho(-sx, sx, -sz, sz, 0.5 * d, 5.0 * d);
      glTranslated(0.0, 0.0, -1.5 * d);
      break;
    case kPerspective:
      gluPerspective(40.0, a, 0.5 * d, 5.0 * d);
      glTranslated(0.0, 0.0, -1.5 * d);
      break;
    default:
      break;
  }
}

// Needs the binding, since GetCalcArea throws without one. GL transforms the light position by the
// model-view matrix current at this call, so DrawField calls this before its own transforms.
void CField::SetupLighting() const {
  if (lightingMode == kLightingOff || surfaceMode == kSurfacePlain) {
    glDisable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
    return;
  }
  const CDataCalcArea& area = GetCalcArea();
  const CDataFieldDraw& settings = GetFieldDraw();
  const double w = std::fabs(area.xmax - area.xmin);
  const double h = std::fabs(area.ymax - area.ymin);
  const GLfloat a = static_cast<GLfloat>(settings.ambientIntensity);
  const GLfloat b = static_cast<GLfloat>(settings.diffuseIntensity);
  const GLfloat ambient[4] = {a, a, a, 1.0f};
  const GLfloat diffuse[4] = {b, b, b, 1.0f};
  const GLfloat specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  GLfloat position[4];
  // The light is placed a quarter of the way along the area's width and height, at 1.5 times the
  // highest z or a tenth of the shorter side, whichever is larger. A 500 x 500 area with max z 10
  // gives (125, 125, 50).
  if (settings.autoLightPosition != 0) {
    position[0] = static_cast<GLfloat>(0.25 * w);
    position[1] = static_cast<GLfloat>(0.25 * h);
    position[2] = static_cast<GLfloat>(std::max(1.5 * GetMaxZ(), std::min(w, h) / 10.0));
  } else {
    const Point3D& l = settings.lightPosition;
    // An entered position is shifted into coordinates centred on the middle of the area.
    position[0] = static_cast<GLfloat>(l.x - area.xmin - 0.5 * w);
    position[1] = static_cast<GLfloat>(l.y - area.ymin - 0.5 * h);
    position[2] = static_cast<GLfloat>(l.z);
  }
  position[3] = 1.0f;
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // Any other lighting mode keeps the shade model that was already set.
  if (lightingMode == kFlatShading)
    glShadeModel(GL_FLAT);
  else if (lightingMode == kSmoothShading)
    glShadeModel(GL_SMOOTH);
}

void CField::DrawField() const {
  const CDataCalcArea& area = GetCalcArea();
  const double w = std::fabs(area.xmax - area.xmin);
  const double h = std::fabs(area.ymax - area.ymin);

  SetupLighting();
  // GL applies the last call first. Vertices are centred on the area, rotated about z, y and then
  // x, scaled, and moved by origin; the 3D modes then turn z up. Plan view scales z by 0, which
  // flattens all heights.
  switch (projectionMode) {
    case kPlanView:
      glTranslated(origin.x, origin.y, 0.0);
      glScaled(scaleX, scaleY, 0.0);
      glRotated(rotationZ, 0.0, 0.0, 1.0);
      glTranslated(-w / 2.0, -h / 2.0, 0.0);
      break;
    case kOrthographic:
    case kPerspective:
      glRotated(-90.0, 1.0, 0.0, 0.0);
      glTranslated(origin.x, origin.y, origin.z);
      glScaled(scaleX, scaleY, scaleZ);
      glRotated(rotationX, 1.0, 0.0, 0.0);
      glRotated(rotationY, 0.0, 1.0, 0.0);
      glRotated(rotationZ, 0.0, 0.0, 1.0);
      glTranslated(-w / 2.0, -h / 2.0, 0.0);
      break;
    default:
      break;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Outline, mesh and contours need a mesh; the control points are drawn even without one.
  if (m_mesh->GetNx() >= 1) {
    if (!valueSurface) m_underground.Draw(*this);
    m_mesh->Draw(*this);
    m_contours->Draw(*this);
  }
  m_controlPoints->Draw(*this);
  glFlush();
}
