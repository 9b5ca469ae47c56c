/*
 * Supplies the screen-resolution hook and a view's drawing resources. InitResources fills the
 * colour and font-description tables. At the start of each drawing pass, begin makes pens and
 * brushes from the colour table when their counts differ from it, and remakes the fonts whenever
 * the resolution differs from the one they were sized for.
 */
#include "ff/gdi_draw.h"

#include <cmath>

namespace ff::gdi {

namespace {
void (*g_screenDpi)(int&, int&) = nullptr;
}

void ScreenDpi(int& x, int& y) {
  // Both axes stay zero until a query is installed; DpiInfo::setAuto turns non-positive values
  // into 96.
  x = y = 0;
  if (g_screenDpi != nullptr) g_screenDpi(x, y);
}

void SetScreenDpiQuery(void (*query)(int&, int&)) { g_screenDpi = query; }

void View::InitResources() {
  resource.pens.clear();
  resource.brushes.clear();
  resource.fonts.clear();
  resource.colors.clear();
  resource.logFonts.clear();
  static const ColorRef kColors[16] = {0x000000, 0xFF0000, 0x0000FF, 0xFF00FF, 0x00FF00, 0xFFFF00,
                                       0x00FFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0xD8D8D8,
                                       0xD8D8D8, 0x000000, 0x000000, 0x000000};
  // Every entry gets pen width 1; only entry 12 gets pen style 2, all others 0.
  for (int k = 0; k < 16; ++k) resource.colors.push_back({kColors[k], k == 12 ? 2 : 0, 1});
  static const int kHeights[9] = {8, 12, 16, 15, 12, 12, 13, 13, 13};
  for (int k = 0; k < 9; ++k) {
    LogFont f;
    f.height = kHeights[k];
    // Only entry 7 gets escapement 900.
    f.escapement = k == 7 ? 900 : 0;
    f.faceName = "ＭＳゴシック";
    resource.logFonts.push_back(f);
  }
}

bool View::begin(Device* dc) {
  if (dc == nullptr) return false;
  // Refreshed before the font check below, so a device of another resolution makes dpi differ from
  // fontDpi.
  if (dpi.mode == 1) refreshDpi(dc);
  hdc = dc;
  dc->saveState();
  dc->setOrigin(origin.x, origin.y);
  dc->setTransparent();
  // Compares counts: after a full pass the pens are kept; a failed createPen leaves the table
  // short, so the next begin remakes them all.
  if (resource.pens.size() != resource.colors.size()) {
    resource.pens.clear();
    for (const ColorInfo& c : resource.colors)
      if (ObjectPtr p = dc->createPen(c.penStyle, c.penWidth, c.color)) resource.pens.push_back(std::move(p));
  }
  if (resource.brushes.size() != resource.colors.size()) {
    resource.brushes.clear();
    for (const ColorInfo& c : resource.colors)
      if (ObjectPtr b = dc->createBrush(c.color)) resource.brushes.push_back(std::move(b));
  }
  if (!(dpi == fontDpi)) {
    resource.fonts.clear();
    for (const LogFont& f : resource.logFonts) {
      // Truncated: height 13 at scaleY 2.0 gives 26 pixels, at 1.5 gives 19.
      const int h = static_cast<int>(std::trunc(static_cast<double>(f.height) * dpi.scaleY));
      const int w = static_cast<int>(std::trunc(static_cast<double>(f.width) * dpi.scaleX));
      if (ObjectPtr font = dc->createFont(f, h, w)) resource.fonts.push_back(std::move(font));
    }
    // assign leaves fontDpi's mode at 0, so a view in mode 1 never equals it and remakes its fonts
    // at every begin.
    fontDpi.assign(dpi);
  }
  return true;
}

}  // namespace ff::gdi
