/*
 * Turns UTF-8 lines into RGBA pictures and draws them into the current GL frame at a raster
 * position. Render measures the text with a wx memory DC and draws it white on black into a 24-bit
 * bitmap. It then gives each pixel the packed colour, with the brightest channel as alpha, bottom
 * row first. Get keeps the 16 most recently used renderings, keyed by text, size and packed
 * colour, and DrawTextAt blends the cached picture into the frame. FontFace is worked out once per
 * process and shared by every drawer.
 */
#include "view/wx/gl_text.h"

#include <GL/gl.h>

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/fontenum.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "controls/exp_static_rules.h"

namespace {

// Cache length: a 17th distinct line pushes out the least recently used one.
constexpr std::size_t kCacheLines = 16;

std::uint32_t PackColor(const Point3D& c) {
  const auto byte = [](double v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
  };
  return byte(c.x) | (byte(c.y) << 8) | (byte(c.z) << 16);
}

// If wx cannot build the face from FontFace, the default GUI font at the same pixel height is
// used.
wxFont MakeFont(int pixelHeight) {
  wxFont font(wxFontInfo(wxSize(0, pixelHeight)).FaceName(CGlTextDrawer::FontFace()));
  if (!font.IsOk()) {
    font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPixelSize(wxSize(0, pixelHeight));
  }
  return font;
}

}  // namespace

std::string CGlTextDrawer::FontFace() {
  // The static initialiser runs once; the mapped face is kept only if wxFontEnumerator reports it
  // installed, else the result is empty.
  static const std::string face = [] {
    const auto installed = [](std::string_view name) {
      return wxFontEnumerator::IsValidFacename(wxString::FromUTF8(name.data(), name.size()));
    };
    const std::string gothic = exp_static::MapFaceName("ＭＳ ゴシック", installed);
    return installed(gothic) ? gothic : std::string();
  }();
  return face;
}

CGlTextDrawer::Rendered CGlTextDrawer::Render(const std::string& utf8, bool large,
                                              const Point3D& color) {
  Rendered r;
  r.text = utf8;
  r.large = large;
  r.color = PackColor(color);
  const wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
  // An empty line keeps width and height 0, which DrawTextAt skips.
  if (text.empty()) return r;
  const wxFont font = MakeFont(large ? kLargeHeight : kSmallHeight);
  // A 1 x 1 bitmap only gives the DC something to measure with; it is released before the real
  // picture is drawn.
  wxBitmap probe(1, 1, 24);
  wxMemoryDC measure(probe);
  measure.SetFont(font);
  wxCoord w = 0, h = 0, descent = 0;
  measure.GetTextExtent(text, &w, &h, &descent);
  measure.SelectObject(wxNullBitmap);
  if (w <= 0 || h <= 0) return r;
  wxBitmap bitmap(w, h, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    dc.SetTextBackground(*wxBLACK);
    dc.DrawText(text, 0, 0);
    dc.SelectObject(wxNullBitmap);
  }
  const wxImage image = bitmap.ConvertToImage();
  r.width = w;
  r.height = h;
  r.descent = descent;
  r.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  const unsigned char* src = image.GetData();
  // The picture uses the rounded colour of the cache key, not the caller's exact doubles.
  const std::uint8_t red = static_cast<std::uint8_t>(r.color & 0xFF);
  const std::uint8_t green = static_cast<std::uint8_t>((r.color >> 8) & 0xFF);
  const std::uint8_t blue = static_cast<std::uint8_t>((r.color >> 16) & 0xFF);
  for (int y = 0; y < h; ++y) {
    // GL rows go upwards.
    std::uint8_t* out = r.rgba.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
    const unsigned char* in = src + static_cast<std::size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x) {
      // White text on black makes the brightest channel the glyph's anti-aliased coverage, which
      // becomes alpha.
      const unsigned char coverage = std::max({in[3 * x], in[3 * x + 1], in[3 * x + 2]});
      out[4 * x] = red;
      out[4 * x + 1] = green;
      out[4 * x + 2] = blue;
      out[4 * x + 3] = coverage;
    }
  }
  return r;
}

const CGlTextDrawer::Rendered& CGlTextDrawer::Get(const std::string& utf8, bool large,
                                                  const Point3D& color) {
  const std::uint32_t packed = PackColor(color);
  for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
    if (it->large == large && it->color == packed && it->text == utf8) {
      // splice moves the node to the front without copying, so the returned reference stays valid
      // until 16 newer lines push it out.
      m_cache.splice(m_cache.begin(), m_cache, it);
      return m_cache.front();
    }
  m_cache.push_front(Render(utf8, large, color));
  if (m_cache.size() > kCacheLines) m_cache.pop_back();
  return m_cache.front();
}

void CGlTextDrawer::DrawTextAt(double ndcX, double ndcY, const std::string& utf8, bool large,
                               const Point3D& color) {
  const Rendered& r = Get(utf8, large, color);
  if (r.width <= 0 || r.height <= 0) return;
  // The raster position is the base line; the picture starts at the
  // bottom of its descenders.
  glRasterPos2d(ndcX, ndcY);
  // A null glBitmap only moves the raster position, here down by the descent. If the position
  // falls outside the clip volume, GL marks it invalid and the picture is not drawn.
  glBitmap(0, 0, 0.0f, 0.0f, 0.0f, static_cast<GLfloat>(-r.descent), nullptr);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawPixels(r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, r.rgba.data());
  glDisable(GL_BLEND);
  // Restores GL's default unpack alignment for the rest of the frame.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}
