/*
 * Implements the colour types declared in core/color.h. CColor and CValColor write and read their
 * fields in a fixed order, so a stop's stored form is its colour followed by its value. CSmoothPal
 * owns its stops through unique_ptr, so copying duplicates each stop, and GetColorAt walks the
 * stops in their stored order. The free functions convert between the packed ColorRef and
 * components in 0 to 1, which OpenGL and the darkness test use.
 */
#include "core/color.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>

#include "platform/archive.h"

namespace {

// One component of RgbToColorRef: times 255, truncated towards zero, low
// eight bits. A value whose product has no integer form (NaN, infinite,
// beyond 64 bits) gives 0, as the x86 conversion's "integer indefinite"
// value would.
ColorRef ComponentBits(double c) {
  const double v = std::trunc(c * 255.0);
  // A NaN fails every comparison, so the negated test sends it to 0 as well. 9.2e18 is just below
  // the int64 maximum, which keeps the cast that follows defined.
  if (!(std::fabs(v) < 9.2e18)) return 0;
  // Going through int64 makes a negative value wrap rather than clamp: c = -0.1 gives trunc(-25.5)
  // = -25, whose low byte is 231. c = 1.5 gives 382, whose low byte is 126.
  return static_cast<ColorRef>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) & 0xFFu);
}

// Largest number of stops a stored ramp may hold.
constexpr std::int64_t kMaxStops = 1 << 20;

}  // namespace

// ---- CColor / CValColor ----------------------------------------------------

void CColor::Serialize(platform::Archive& ar) {
  ar.Io(red);
  ar.Io(green);
  ar.Io(blue);
  ar.Io(alpha);
}

void CValColor::Serialize(platform::Archive& ar) {
  CColor::Serialize(ar);
  ar.Io(value);
}

// ---- CSmoothPal ------------------------------------------------------------

CSmoothPal::CSmoothPal(const CSmoothPal& other) { *this = other; }

CSmoothPal& CSmoothPal::operator=(const CSmoothPal& other) {
  if (this == &other) return *this;
  // The copy is built aside and moved in at the end, so a failed allocation leaves this ramp's
  // stops unchanged.
  std::vector<std::unique_ptr<CValColor>> copy;
  copy.reserve(other.m_entries.size());
  for (const auto& e : other.m_entries) copy.push_back(std::make_unique<CValColor>(*e));
  m_entries = std::move(copy);
  return *this;
}

void CSmoothPal::AddColor(double value, float red, float green, float blue, float /*alpha*/) {
  auto entry = std::make_unique<CValColor>();
  entry->value = value;
  entry->red = red;
  entry->green = green;
  entry->blue = blue;
  entry->alpha = 1.0f;
  m_entries.push_back(std::move(entry));
}

void CSmoothPal::GetColorAt(double value, float& red, float& green, float& blue,
                            float& alpha) const {
  if (m_entries.empty()) {
    red = green = blue = 0.0f;
    alpha = 1.0f;
    return;
  }
  const CValColor* pick = m_entries.front().get();
  // A value at or below the first stop takes the first stop. A value above every stop ends the
  // loop without a match and takes the last stop.
  if (pick->value < value) {
    pick = m_entries.back().get();
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
      const CValColor& e = *m_entries[i];
      if (e.value >= value) {
        const CValColor& p = *m_entries[i - 1];
        // e.value >= value > p.value, so the divisor is never zero.
        const float t = static_cast<float>((value - p.value) / (e.value - p.value));
        const float u = static_cast<float>(1.0 - static_cast<double>(t));
        auto mix = [&](float a, float b) {
          return static_cast<float>(static_cast<double>(a) * static_cast<double>(u) +
                                    static_cast<double>(b) * static_cast<double>(t));
        };
        red = mix(p.red, e.red);
        green = mix(p.green, e.green);
        blue = mix(p.blue, e.blue);
        alpha = mix(p.alpha, e.alpha);
        return;
      }
    }
  }
  red = pick->red;
  green = pick->green;
  blue = pick->blue;
  alpha = pick->alpha;
}

CValColor* CSmoothPal::GetAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return nullptr;
  return m_entries[static_cast<std::size_t>(index)].get();
}

void CSmoothPal::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    // The count goes first, so loading knows how many 24-byte stops follow.
    ar << static_cast<std::int32_t>(m_entries.size());
    for (const auto& e : m_entries) e->Serialize(ar);
    return;
  }
  // Load into a fresh list and take it over only when every stop was read.
  const std::int32_t count = ar.ReadCount(24, kMaxStops, "colour ramp stops");
  std::vector<std::unique_ptr<CValColor>> loaded;
  loaded.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    auto entry = std::make_unique<CValColor>();
    entry->Serialize(ar);
    loaded.push_back(std::move(entry));
  }
  m_entries = std::move(loaded);
}

// ---- Conversions -----------------------------------------------------------

Point3D ColorRefToRgb(ColorRef color) {
  return {ColorRefRed(color) / 255.0, ColorRefGreen(color) / 255.0, ColorRefBlue(color) / 255.0};
}

ColorRef RgbToColorRef(double red, double green, double blue) {
  // RgbToColorRef(1, 0.5, 0) gives red 255, green 127 (127.5 truncated) and blue 0, which is
  // 0x00007FFF.
  return ComponentBits(red) | (ComponentBits(green) << 8) | (ComponentBits(blue) << 16);
}

void SetGlColor(ColorRef color) {
  glColor3d(ColorRefRed(color) / 255.0, ColorRefGreen(color) / 255.0,
            ColorRefBlue(color) / 255.0);
}

bool IsDarkColor(ColorRef color) {
  const double r = ColorRefRed(color) / 255.0;
  const double g = ColorRefGreen(color) / 255.0;
  const double b = ColorRefBlue(color) / 255.0;
  // The weights add up to 1. Grey 127 (0.498) counts as dark; grey 128 (0.502) does not.
  return 0.3 * r + 0.59 * g + 0.11 * b <= 0.5;
}
