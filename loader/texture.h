// How an image is laid over a surface field: two texts, a number, a
// placement given by two corner points and the texture coordinates of the
// four corners of the reference area. The library reads and keeps the
// record; nothing in it loads an image.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loader/geometry.h"

namespace platform {
class Archive;
}

namespace loader {

// A decoded image: width x height RGB triples.
struct TextureImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// lo..hi spanned by a and b; t itself when it lies inside or outside by no
// more than 1e-13, else the nearer end.
double ClampWithTolerance(double a, double b, double t);

class CTextureInformation {
 public:
  static constexpr std::int32_t kNoTexture = INT_MAX;

  struct ReferenceArea {
    double x0 = 0.0, y0 = 0.0, x1 = 200.0, y1 = 200.0;
    std::int32_t nx = 51, ny = 51;
    double dx = 4.0, dy = 4.0;
    std::int32_t trailing = 1000;
    std::int32_t extra = 0;
  };

  CTextureInformation();
  virtual ~CTextureInformation() = default;
  CTextureInformation(const CTextureInformation&) = delete;
  CTextureInformation& operator=(const CTextureInformation&) = delete;

  // The texture block; reading starts with Reset.
  void Serialize(platform::Archive& ar, std::int32_t version);
  // Frees the image and returns every member to its default.
  void Reset();
  // Texture coordinate of a plan point, bilinear between the corners.
  XYPoints GetTexCoord(double x, double y) const;
  // Binds the texture name and uploads the image; nothing without an image.
  void BindTexture() const;

  std::string text1, text2, text3;
  std::int32_t textureName = kNoTexture;
  std::unique_ptr<TextureImage> image;
  std::int32_t number = 0;
  XYLines placement;
  ReferenceArea reference;
  // At (x0, y0), (x1, y0), (x1, y1), (x0, y1) of the reference area.
  XYPoints corners[4];
};

}  // namespace loader
