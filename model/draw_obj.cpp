#include "model/draw_obj.h"

#include <GL/gl.h>

#include "platform/archive.h"

void CDrawObj::Serialize(platform::Archive& ar) {
  origin.Serialize(ar);
  color.Serialize(ar);
  ar.Io(lineWidth_);
}

void CDrawObj::ApplyColor(std::int32_t /*lightingMode*/, const CColor& c) const {
  glColor3d(c.red, c.green, c.blue);
  const GLfloat material[4] = {c.red, c.green, c.blue, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
}

void CDrawObj::SetLineWidth(float width) {
  if (width < 0.0f)
    lineWidth_ = 0.0f;
  else if (width > 9.0f)
    lineWidth_ = 9.0f;
  else
    lineWidth_ = width;
}
