// The image draped over one terrain surface: the file names, the loaded
// pixels, the OpenGL texture name, the plan rectangle that texture
// coordinates are normalised against and the texture coordinates of the
// rectangle's four corners.
//
// Stored form (from file version 20020151; the version has no effect on
// the layout): image file, second file (archive strings), then the corners
// 0..3 as s, t float64 pairs. Bitmap file, texture name, image and
// placement are not stored.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conditions/calc_area.h"
#include "core/points.h"

namespace platform {
class Archive;
}

// Pixels of a loaded bitmap: width x height RGB triples, rows from the
// bottom (the first row is the southern edge of the texture), no padding.
struct TextureImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

class CTextureInformation {
 public:
  static constexpr std::int32_t kNoTexture = INT_MAX;

  CTextureInformation();
  // The OpenGL texture name, if one was obtained, is deleted; this needs the
  // context in which it was created to be current.
  virtual ~CTextureInformation();
  CTextureInformation(const CTextureInformation&) = delete;
  CTextureInformation& operator=(const CTextureInformation&) = delete;

  // Releases the current image and texture name; when the image file name
  // is set, loads the bitmap file (24-bit BMP) and obtains a texture name
  // (needs a current OpenGL context). The image, or null when there is no
  // image file name or the bitmap cannot be read.
  const TextureImage* LoadTextureImage();
  // Binds the texture and uploads the image (clamped, nearest filtering,
  // decal mode); nothing without an image.
  void BindTexture() const;
  // Texture coordinate (s, t) at the plan position, bilinear between the
  // corners; the position is clamped into the placement rectangle.
  Point2D GetTexCoord(double x, double y) const;
  // Copies the three file names and the four corners (not the texture name,
  // image or placement); nothing for null.
  void Copy(const CTextureInformation* other);
  // Releases the image and the texture name; with a non-zero flag also
  // empties the file names and resets corners and placement.
  void Reset(std::int32_t flag);
  void Serialize(platform::Archive& ar, std::int32_t version);

  // True when an image is loaded and can be bound.
  bool HasImage() const { return m_image != nullptr; }
  const TextureImage* GetImage() const { return m_image.get(); }
  std::int32_t GetTextureName() const { return m_textureName; }
  // Sets the plan rectangle that texture coordinates are normalised against.
  // The mesh drawing sets it before every draw, hence const.
  void SetPlacement(double xmin, double ymin, double xmax, double ymax) const;

  // Image the user chose; empty means the surface has no texture.
  std::string imageFile;
  // A second file name, kept and stored with the texture.
  std::string secondFile;
  // Path (UTF-8 text) of the 24-bit bitmap that is actually loaded.
  std::string bitmapFile;
  // Only xmin, ymin, xmax and ymax are used.
  mutable CDataCalcArea placement;
  // (s, t) at (xmin, ymin), (xmax, ymin), (xmax, ymax), (xmin, ymax).
  Point2D corners[4];

 private:
  void ReleaseImage();
  void ResetCorners();

  std::int32_t m_textureName = kNoTexture;
  std::unique_ptr<TextureImage> m_image;
};
