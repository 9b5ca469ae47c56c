/*
 * Keeps texture settings for a surface: three file names, four corner texture coordinates, a world
 * placement rectangle and, once loaded, an RGB image with an OpenGL texture name. LoadTextureImage
 * reads the picture named by bitmapFile into a bottom-up pixel buffer and generates a texture
 * name. BindTexture then binds that name and uploads the pixels on every call. GetTexCoord maps a
 * world point through the placement rectangle and the corners to texture coordinates. Copy carries
 * the three file names and the corners, Serialize carries imageFile, secondFile and the corners,
 * and the image is rebuilt only by LoadTextureImage.
 */
#include "model/texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/image.h"
#include "core/numeric.h"
#include "platform/archive.h"
#include "platform/paths.h"

// Unit-square corners make GetTexCoord return the clamped (u, v) unchanged.
CTextureInformation::CTextureInformation() { ResetCorners(); }

CTextureInformation::~CTextureInformation() { ReleaseImage(); }

void CTextureInformation::ResetCorners() {
  corners[0] = Point2D(0.0, 0.0);
  corners[1] = Point2D(1.0, 0.0);
  corners[2] = Point2D(1.0, 1.0);
  corners[3] = Point2D(0.0, 1.0);
}

// kNoTexture marks that no texture name is held, so the name is deleted at most once.
void CTextureInformation::ReleaseImage() {
  m_image.reset();
  if (m_textureName != kNoTexture) {
    const GLuint name = static_cast<GLuint>(m_textureName);
    glDeleteTextures(1, &name);
    m_textureName = kNoTexture;
  }
}

// Flag 0 only drops the image and texture name; any other flag also clears the file names, corners
// and placement.
void CTextureInformation::Reset(std::int32_t flag) {
  ReleaseImage();
  if (flag != 0) {
    imageFile.clear();
    secondFile.clear();
    bitmapFile.clear();
    ResetCorners();
    placement.Reset();
  }
}

const TextureImage* CTextureInformation::LoadTextureImage() {
  ReleaseImage();
  // An empty imageFile returns nullptr before any name is generated, even though the pixels come
  // from bitmapFile.
  if (imageFile.empty()) return nullptr;
  std::optional<RgbImage> rgb;
  if (!bitmapFile.empty()) rgb = LoadPictureFile(platform::PathFromText(bitmapFile));
  // When no picture is obtained or it has zero size, no image is kept; a texture name is still
  // generated below and nullptr is returned.
  if (rgb && rgb->width > 0 && rgb->height > 0) {
    // The texture's first row is its southern edge: the bitmap's bottom row.
    auto image = std::make_unique<TextureImage>();
    image->width = rgb->width;
    image->height = rgb->height;
    const std::size_t rowBytes = static_cast<std::size_t>(rgb->width) * 3;
    image->pixels.resize(rowBytes * static_cast<std::size_t>(rgb->height));
    for (std::int32_t y = 0; y < rgb->height; ++y) {
      const std::uint8_t* src = rgb->pixels.data() + static_cast<std::size_t>(y) * rowBytes;
      // Source row y lands at row height-1-y; with a height of 4, row 0 goes to row 3.
      std::copy(src, src + rowBytes,
                image->pixels.begin() +
                    static_cast<std::ptrdiff_t>(static_cast<std::size_t>(rgb->height - 1 - y) * rowBytes));
    }
    m_image = std::move(image);
  }
  if (m_textureName == kNoTexture) {
    GLuint name = 0;
    glGenTextures(1, &name);
    // A zero name means none was generated, so kNoTexture stays.
    if (name != 0) m_textureName = static_cast<std::int32_t>(name);
  }
  return m_image.get();
}

// Without an image nothing is bound. Otherwise the pixels are re-uploaded on each call as a
// three-component texture, with clamped edges, nearest filtering and decal mode.
void CTextureInformation::BindTexture() const {
  if (!m_image) return;
  glBindTexture(GL_TEXTURE_2D, m_textureName == kNoTexture ? 0 : static_cast<GLuint>(m_textureName));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  // The rows carry no padding.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, m_image->width, m_image->height, 0, GL_RGB, GL_UNSIGNED_BYTE,
               m_image->pixels.data());
  glPopClientAttrib();
}

Point2D CTextureInformation::GetTexCoord(double x, double y) const {
  // u and v are the point's position across the placement rectangle, clamped to 0..1.
  const double u =
      ClampToRange(0.0, 1.0, (x - placement.xmin) / std::fabs(placement.xmax - placement.xmin));
  const double v =
      ClampToRange(0.0, 1.0, (y - placement.ymin) / std::fabs(placement.ymax - placement.ymin));
  const Point2D& c0 = corners[0];
  const Point2D& c1 = corners[1];
  const Point2D& c2 = corners[2];
  const Point2D& c3 = corners[3];
  // A bilinear blend of the corners: (u, v) = (0, 0) gives corner 0, (1, 0) corner 1, (1, 1)
  // corner 2 and (0, 1) corner 3. With unit-square corners, (0.5, 0.5) gives (0.5, 0.5).
  const double s =
      c0.x + u * (c1.x - c0.x) + v * (c3.x - c0.x) + u * v * (c2.x - c1.x - c3.x + c0.x);
  const double t =
      c0.y + u * (c1.y - c0.y) + v * (c3.y - c0.y) + u * v * (c2.y - c1.y - c3.y + c0.y);
  return Point2D(s, t);
}

void CTextureInformation::Copy(const CTextureInformation* other) {
  // Null and self are ignored. Placement, image and texture name are not copied, so the copy needs
  // its own LoadTextureImage.
  if (other == nullptr || other == this) return;
  imageFile = other->imageFile;
  secondFile = other->secondFile;
  bitmapFile = other->bitmapFile;
  for (int i = 0; i < 4; ++i) corners[i] = other->corners[i];
}

// Although the method is const, it writes placement, so placement is writable from const methods
// and GetTexCoord sees the new rectangle.
void CTextureInformation::SetPlacement(double xmin, double ymin, double xmax, double ymax) const {
  placement.xmin = xmin;
  placement.ymin = ymin;
  placement.xmax = xmax;
  placement.ymax = ymax;
}

void CTextureInformation::Serialize(platform::Archive& ar, std::int32_t /*version*/) {
  // Loading starts with a full Reset, so any image is released and bitmapFile and placement, which
  // are not in the stream, end up cleared; the version is not consulted.
  if (ar.IsLoading()) Reset(1);
  ar.Io(imageFile);
  ar.Io(secondFile);
  for (Point2D& c : corners) {
    ar.Io(c.x);
    ar.Io(c.y);
  }
}
