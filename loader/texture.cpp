/*
 * Keeps the record of how an image is laid over a surface and maps plan points into texture space.
 * Loading resets the record, then reads the texts, the number, the placement ends and, from
 * 20040135 on, the four corner coordinates. GetTexCoord normalises a point within the reference
 * area and interpolates between the corners. BindTexture sends the held image to the named GL
 * texture.
 */
#include "loader/texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/archive.h"

namespace loader {

namespace {
constexpr std::int32_t kVersionTexCorners = 20040135;
constexpr double kClampTolerance = 1e-13;
}  // namespace

// With a = 1, b = 0: t = 1 + 5e-14 is returned unchanged, t = 1.5 gives 1 and t = -0.2 gives 0.
double ClampWithTolerance(double a, double b, double t) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  if (lo - t <= kClampTolerance && t - hi <= kClampTolerance) return t;
  if (lo - t > kClampTolerance) return lo;
  return hi;
}

CTextureInformation::CTextureInformation() { Reset(); }

// Serialize reads neither text3, textureName, image nor reference, so after loading these hold the
// values set here.
void CTextureInformation::Reset() {
  text1.clear();
  text2.clear();
  text3.clear();
  textureName = kNoTexture;
  image.reset();
  number = 0;
  placement.Set({0.0, 0.0}, {1.0, 1.0});
  reference = ReferenceArea();
  corners[0] = {0.0, 0.0};
  corners[1] = {1.0, 0.0};
  corners[2] = {1.0, 1.0};
  corners[3] = {0.0, 1.0};
}

void CTextureInformation::Serialize(platform::Archive& ar, std::int32_t version) {
  if (ar.IsLoading()) Reset();
  ar.Io(text1);
  ar.Io(text2);
  ar.Io(number);
  placement.SerializeEnds(ar);
  // Files older than this keep the unit-square corners from Reset, which makes GetTexCoord return
  // (u, v) unchanged.
  if (version >= kVersionTexCorners) {
    for (XYPoints& c : corners) {
      ar.Io(c.x);
      ar.Io(c.y);
    }
  }
}

XYPoints CTextureInformation::GetTexCoord(double x, double y) const {
  const ReferenceArea& r = reference;
  // With the default reference x0 = 0, x1 = 200, a point at x = 50 gives u = 0.25. Dividing by the
  // absolute width keeps u rising with x only when x1 > x0.
  const double u = ClampWithTolerance(0.0, 1.0, (x - r.x0) / std::fabs(r.x1 - r.x0));
  const double v = ClampWithTolerance(0.0, 1.0, (y - r.y0) / std::fabs(r.y1 - r.y0));
  const XYPoints& c0 = corners[0];
  const XYPoints& c1 = corners[1];
  const XYPoints& c2 = corners[2];
  const XYPoints& c3 = corners[3];
  // At (u, v) = (0, 0), (1, 0), (1, 1) and (0, 1) this yields c0, c1, c2 and c3 in turn, matching
  // the corner order declared in the header.
  return {c0.x + (c1.x - c0.x) * u + (c3.x - c0.x) * v + (c0.x - c1.x + c2.x - c3.x) * u * v,
          c0.y + (c1.y - c0.y) * u + (c3.y - c0.y) * v + (c0.y - c1.y + c2.y - c3.y) * u * v};
}

void CTextureInformation::BindTexture() const {
  if (!image) return;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureName));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  // RGB rows are width x 3 bytes, which need not be a multiple of 4. An alignment of 1 makes GL
  // read the rows packed tightly.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image->width, image->height, 0, GL_RGB,
               GL_UNSIGNED_BYTE, image->pixels.data());
}

}  // namespace loader
