/*
 * Writes the base block as origin, colour, then line width. Sets the OpenGL colour and material
 * from one colour. Clamps a line width set through SetLineWidth into 0 to 9.
 */
#include "model/draw_obj.h"

#include <GL/gl.h>

#include "platform/archive.h"

void CDrawObj::Serialize(platform::Archive& ar) {
  origin.Serialize(ar);
  color.Serialize(ar);
  ar.Io(m_lineWidth);
}

void CDrawObj::ApplyColor(std::int32_t /*lightingMode*/, const CColor& c) const {
  glColor3d(c.red, c.green, c.blue);
  const GLfloat material[4] = {c.red, c.green, c.blue, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
}

void CDrawObj::SetLineWidth(float width) {
  // For example, -0.5 becomes 0 and 12 becomes 9. Serialize writes the member without this clamp.
  if (width < 0.0f)
    m_lineWidth = 0.0f;
  else if (width > 9.0f)
    m_lineWidth = 9.0f;
  else
    m_lineWidth = width;
}
