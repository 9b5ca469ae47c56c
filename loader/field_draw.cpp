// OpenGL drawing of a loader field. The shared drawable parts draw for a
// model field; a stand-in bound to the loader's calculation area carries
// this field's display settings, palettes and mesh to them.
#include <GL/gl.h>

#include <cmath>

#include "conditions/orbeck_property.h"
#include "loader/field.h"
#include "loader/property.h"
#include "model/field.h"

namespace loader {

namespace {

// The drawing of a loaded field uses no vertical exaggeration and no
// vertical centring: the loader's settings do not say which values feed
// them.
constexpr double kVerticalExaggeration = 1.0;
constexpr double kVerticalOffset = 0.0;

}  // namespace

void CField::Draw() const {
  AreaRecord area;
  if (m_property != nullptr) area = m_property->area;
  const double x1 = area.x0 + (area.nx - 1) * area.dx;
  const double y1 = area.y0 + (area.ny - 1) * area.dy;
  const double w = std::fabs(x1 - area.x0);
  const double h = std::fabs(y1 - area.y0);

  if (d6 != 0 && d3 != 2) {
    const GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat position[4] = {static_cast<GLfloat>(w / 2.0), static_cast<GLfloat>(h / 2.0),
                                 static_cast<GLfloat>(1.5 * m_maxZ), 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    if (d6 == 1) glShadeModel(GL_FLAT);
    else if (d6 == 2) glShadeModel(GL_SMOOTH);
  } else {
    glDisable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
  }

  if (d5 == 0) {
    glTranslated(origin.x, origin.y, 0.0);
    glScaled(scaleX, scaleY, 0.0);
    glRotated(rotationZ, 0.0, 0.0, 1.0);
    glTranslated(-w / 2.0, -h / 2.0, 0.0);
  } else if (d5 == 1 || d5 == 2) {
    glRotated(-90.0, 1.0, 0.0, 0.0);
    glTranslated(origin.x, origin.y, origin.z);
    glRotated(rotationX, 1.0, 0.0, 0.0);
    glRotated(rotationY, 0.0, 1.0, 0.0);
    glRotated(rotationZ, 0.0, 0.0, 1.0);
    glScaled(scaleX, scaleY, scaleZ * kVerticalExaggeration);
    glTranslated(-w / 2.0, -h / 2.0, -kVerticalOffset);
  }
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);

  ::COrbeckProperty settings;
  settings.calcArea.xmin = area.x0;
  settings.calcArea.ymin = area.y0;
  settings.calcArea.nx = area.nx;
  settings.calcArea.ny = area.ny;
  settings.calcArea.dx = area.dx;
  settings.calcArea.dy = area.dy;
  settings.calcArea.UpdateMaximum();
  ::CField standIn;
  standIn.SetProperty(&settings);
  standIn.color = color;
  standIn.controlPointDisplay = d1;
  standIn.meshLineMode = d2;
  standIn.surfaceMode = d3;
  standIn.contourDisplay = d4;
  standIn.projectionMode = d5;
  standIn.lightingMode = d6;
  standIn.colorMode = colorMode;
  standIn.GetHeightPalette() = *m_heightPalette;
  standIn.GetSlopePalette() = *m_slopePalette;

  if (m_mesh->GetNx() > 0 && m_mesh->GetNy() > 0) {
    standIn.GetMesh() = *m_mesh;
    m_mesh->Draw(standIn);
    m_contours->Draw(standIn);
    if (d2 != 0 || d3 != 0 || d4 != 0) m_underground.Draw(standIn);
  }
  m_controlPoints->Draw(standIn);
  glFlush();
}

}  // namespace loader
