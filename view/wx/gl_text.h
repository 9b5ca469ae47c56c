// The text layer of the 3D view: lines of UTF-8 text drawn into the GL
// frame at a raster position. Each line is rendered by wx with an installed
// CJK font ("Noto Sans CJK JP", else IPA Gothic, else the GUI font) into a
// bitmap, turned into RGBA with the glyph coverage as alpha and drawn with
// glDrawPixels, which works with any GL implementation, Mesa's software
// renderer included. Recent lines are cached.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "view/scene_renderer.h"

class CGlTextDrawer : public ITextDrawer {
 public:
  // Cell heights of the two fonts (pixels).
  static constexpr int kLargeHeight = 20;
  static constexpr int kSmallHeight = 15;

  void DrawTextAt(double ndcX, double ndcY, const std::string& utf8, bool large,
                  const Point3D& color) override;

  struct Rendered {
    std::string text;
    bool large = true;
    std::uint32_t color = 0;
    int width = 0, height = 0, descent = 0;
    std::vector<std::uint8_t> rgba;  // bottom row first
  };
  // The line as the layer draws it (public for tests).
  static Rendered Render(const std::string& utf8, bool large, const Point3D& color);
  // The face name used for the view's text.
  static std::string FontFace();

 private:
  const Rendered& Get(const std::string& utf8, bool large, const Point3D& color);
  std::list<Rendered> m_cache;
};
