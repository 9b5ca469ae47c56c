// Colours: the 32-bit ColorRef of dialogs (0x00BBGGRR), the four-float
// CColor of OpenGL drawing, colour stops with a value (CValColor) and the
// value-to-colour ramp CSmoothPal with linear interpolation between stops.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/points.h"

namespace platform {
class Archive;
}

// Red in bits 0 to 7, green in bits 8 to 15, blue in bits 16 to 23.
using ColorRef = std::uint32_t;

// ColorRef from 8-bit components, and the components back.
constexpr ColorRef MakeColorRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return ColorRef(red) | (ColorRef(green) << 8) | (ColorRef(blue) << 16);
}
constexpr std::uint8_t ColorRefRed(ColorRef c) { return std::uint8_t(c & 0xFF); }
constexpr std::uint8_t ColorRefGreen(ColorRef c) { return std::uint8_t((c >> 8) & 0xFF); }
constexpr std::uint8_t ColorRefBlue(ColorRef c) { return std::uint8_t((c >> 16) & 0xFF); }

// A colour as four float32 channels. Stored form: 16 bytes, red, green,
// blue, alpha.
class CColor {
 public:
  CColor() = default;
  CColor(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}
  CColor(const CColor&) = default;
  CColor& operator=(const CColor&) = default;
  virtual ~CColor() = default;

  virtual void Serialize(platform::Archive& ar);

  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float alpha = 1.0f;
};

// A colour stop: a colour and the value at which it stands in a ramp.
// Stored form: 24 bytes, the colour's 16 then float64 value.
class CValColor : public CColor {
 public:
  CValColor() = default;
  CValColor(const CValColor&) = default;
  CValColor& operator=(const CValColor&) = default;

  void Serialize(platform::Archive& ar) override;

  double value = 0.0;
};

// A value-to-colour ramp. The stops stand in the order they were added and
// must be in ascending order of value for the interpolation to be right;
// nothing sorts them. Stored form: int32 count, then the stops.
class CSmoothPal {
 public:
  CSmoothPal() = default;
  // Copies are deep: every stop is duplicated.
  CSmoothPal(const CSmoothPal& other);
  CSmoothPal& operator=(const CSmoothPal& other);
  virtual ~CSmoothPal() = default;

  // Appends the stop (value; red, green, blue; alpha is stored as 1.0
  // whatever is passed, as the ramps always use opaque stops). A value that
  // is already present is appended all the same; lookups then take the
  // first of the equal stops when coming from below.
  void AddColor(double value, float red, float green, float blue, float alpha = 1.0f);
  // The ramp's colour at the value: the end stop's colour outside the
  // stops, linear interpolation between them; (0, 0, 0, 1) when empty.
  void GetColorAt(double value, float& red, float& green, float& blue, float& alpha) const;
  // The stop at the index (owned by the ramp), or null outside 0..count-1.
  CValColor* GetAt(std::int32_t index) const;
  std::int32_t GetCount() const { return static_cast<std::int32_t>(m_entries.size()); }
  // Removes every stop.
  void RemoveAll() { m_entries.clear(); }

  // Loading replaces every stop; on a failed load the ramp stays as it was.
  virtual void Serialize(platform::Archive& ar);

 private:
  std::vector<std::unique_ptr<CValColor>> m_entries;
};

// The colour as components in 0 to 1 (x red, y green, z blue).
Point3D ColorRefToRgb(ColorRef color);
// Components in 0 to 1 to a ColorRef: each is multiplied by 255 and
// truncated; only the low eight bits are kept (no clamping).
ColorRef RgbToColorRef(double red, double green, double blue);
// Sets the current OpenGL colour (glColor3d) to the colour.
void SetGlColor(ColorRef color);
// True when the colour's luminance 0.3 r + 0.59 g + 0.11 b is at most 0.5.
bool IsDarkColor(ColorRef color);
