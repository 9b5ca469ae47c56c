// The lowest drawing layer of the map views: a device (a window's or a
// picture's drawing surface, implemented over wxDC by the GUI), the DPI
// record, the drawing-resource tables of a view, and the drawing objects
// DrawPxl (device pixels, a viewport origin, a clip stack; every pass
// bracketed by begin and end), DrawDip (device-independent pixels),
// DrawMap (world coordinates through one map per axis) and View (which owns
// its pens, brushes and fonts).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ff/map_fnc.h"

namespace ff::gdi {

// 0x00BBGGRR.
using ColorRef = std::uint32_t;

struct ColorInfo {
  ColorRef color = 0;
  int penStyle = 0;  // 0 solid, 2 dotted
  int penWidth = 1;
};

// A font description; height and width in device-independent pixels.
struct LogFont {
  int height = 0;
  int width = 0;
  int escapement = 0;
  int weight = 400;
  int charSet = 128;
  int quality = 2;
  int pitchAndFamily = 0x31;
  std::string faceName;
};

struct DpiInfo {
  int mode = 0;
  int dpiX = 0, dpiY = 0;
  float scaleX = 0, scaleY = 0;
  bool operator==(const DpiInfo& o) const {
    return mode == o.mode && dpiX == o.dpiX && dpiY == o.dpiY && scaleX == o.scaleX &&
           scaleY == o.scaleY;
  }
  // Copies the resolution, not the mode.
  DpiInfo& assign(const DpiInfo& o) {
    dpiX = o.dpiX;
    dpiY = o.dpiY;
    scaleX = o.scaleX;
    scaleY = o.scaleY;
    return *this;
  }
  // Mode 1 and the device's resolution (96 and 1.0 without one).
  void setAuto(int devDpiX, int devDpiY) {
    mode = 1;
    dpiX = devDpiX > 0 ? devDpiX : 96;
    dpiY = devDpiY > 0 ? devDpiY : 96;
    scaleX = static_cast<float>(dpiX) / 96.0f;
    scaleY = static_cast<float>(dpiY) / 96.0f;
  }
};

// A pen, brush, font or clip region made by a device; owned by exactly one
// table or stack and released when destroyed.
class Object {
 public:
  virtual ~Object() = default;
};
using ObjectPtr = std::unique_ptr<Object>;

// What the drawing objects need of a drawing surface.
class Device {
 public:
  virtual ~Device() = default;
  virtual void dpi(int& x, int& y) const = 0;
  virtual void saveState() = 0;
  virtual void restoreState() = 0;
  virtual void setOrigin(int x, int y) = 0;
  virtual void setTransparent() = 0;
  // Device coordinates, far edges excluded; null when it cannot be made.
  virtual ObjectPtr createRegion(int left, int top, int right, int bottom) = 0;
  // Selects the region (null: none); false on failure.
  virtual bool selectClip(const Object* region) = 0;
  virtual ObjectPtr createPen(int style, int width, ColorRef color) = 0;
  virtual ObjectPtr createBrush(ColorRef color) = 0;
  virtual ObjectPtr createFont(const LogFont& font, int height, int width) = 0;
  virtual void selectPen(const Object* pen) = 0;
  virtual void moveTo(int x, int y) = 0;
  virtual void lineTo(int x, int y) = 0;
  // Extent in device pixels; false on failure.
  virtual bool textExtent(const std::string& text, int& cx, int& cy) = 0;
};

// The resolution of the screen (96 x 96 where none can be had); the GUI
// installs the real query.
void ScreenDpi(int& x, int& y);
void SetScreenDpiQuery(void (*query)(int&, int&));

struct Resource {
  virtual ~Resource() {
    fonts.clear();
    brushes.clear();
    pens.clear();
  }
  std::vector<ColorInfo> colors;
  std::vector<LogFont> logFonts;
  std::vector<ObjectPtr> pens;
  std::vector<ObjectPtr> brushes;
  std::vector<ObjectPtr> fonts;
};

// Box of four values: horizontal extent x1, x2 and vertical extent y1, y2,
// each pair in either order.
template <typename T>
struct Box {
  T x1, x2, y1, y2;
};

class DrawPxl {
 public:
  DrawPxl() = default;
  virtual ~DrawPxl() = default;
  DrawPxl(const DrawPxl&) = delete;
  DrawPxl& operator=(const DrawPxl& o) {
    if (this == &o) return *this;
    if (hdc != nullptr) end();
    origin = o.origin;
    return *this;
  }
  virtual bool begin(Device* dc) {
    hdc = dc;
    if (dc == nullptr) return false;
    dc->saveState();
    dc->setOrigin(origin.x, origin.y);
    dc->setTransparent();
    return true;
  }
  virtual bool end() {
    if (hdc != nullptr) {
      while (!clipStack.empty()) {
        clipStack.pop_back();
        hdc->selectClip(clipStack.empty() ? nullptr : clipStack.back().get());
      }
      hdc->restoreState();
    }
    hdc = nullptr;
    return true;
  }
  virtual bool canDraw() const { return true; }
  virtual bool getTextExtent(const std::string& text, int& cx, int& cy) {
    return hdc != nullptr && hdc->textExtent(text, cx, cy);
  }
  virtual bool clear() {
    hdc = nullptr;
    origin = Pos<int>(0, 0);
    return false;
  }
  virtual void pushClipPxl(Box<int> b) {
    if (hdc == nullptr) return;
    const int l = std::min(b.x1, b.x2) + origin.x, r = std::max(b.x1, b.x2) + origin.x + 1;
    const int t = std::min(b.y1, b.y2) + origin.y, btm = std::max(b.y1, b.y2) + origin.y + 1;
    ObjectPtr region = hdc->createRegion(l, t, r, btm);
    if (!region) return;
    if (!hdc->selectClip(region.get())) return;
    clipStack.push_back(std::move(region));
  }

  Device* hdc = nullptr;
  std::vector<ObjectPtr> clipStack;
  Pos<int> origin{0, 0};
};

class DrawDip : public DrawPxl {
 public:
  bool begin(Device* dc) override {
    if (dpi.mode == 1) refreshDpi(dc);
    return DrawPxl::begin(dc);
  }
  DrawDip& operator=(const DrawDip& o) {
    if (this == &o) return *this;
    DrawPxl::operator=(o);
    dpi.assign(o.dpi);
    return *this;
  }
  bool getTextSize(const std::string& text, float& w, float& h) {
    int cx = 0, cy = 0;
    if (!getTextExtent(text, cx, cy)) return false;
    w = cx / dpi.scaleX;
    h = cy / dpi.scaleY;
    return true;
  }
  void pushClipDip(Box<float> b) {
    pushClipPxl({static_cast<int>(std::trunc(static_cast<double>(std::min(b.x1, b.x2)) * dpi.scaleX)),
                 static_cast<int>(std::trunc(static_cast<double>(std::max(b.x1, b.x2)) * dpi.scaleX)),
                 static_cast<int>(std::trunc(static_cast<double>(std::min(b.y1, b.y2)) * dpi.scaleY)),
                 static_cast<int>(std::trunc(static_cast<double>(std::max(b.y1, b.y2)) * dpi.scaleY))});
  }
  // The automatic setting from the device, or from the screen without one.
  void refreshDpi(const Device* dc) {
    int x = 0, y = 0;
    if (dc != nullptr) dc->dpi(x, y);
    else ScreenDpi(x, y);
    dpi.setAuto(x, y);
  }

  DpiInfo dpi;
};

class DrawMap : public DrawDip {
 public:
  DrawMap() { DrawMap::clear(); }
  bool clear() override {
    info.axisX.reset();
    info.axisY.reset();
    info.reset(5);
    refreshDpi(nullptr);
    hdc = nullptr;
    origin = Pos<int>(0, 0);
    return false;
  }
  DrawMap& operator=(const DrawMap& o) {
    if (this == &o) return *this;
    DrawDip::operator=(o);
    info = o.info;
    return *this;
  }
  // Device pixel of a world point; points beyond any device are held at a
  // far pixel (NaN at 0), so that the conversion is always defined.
  int pixelX(double x) const { return ToPixel(static_cast<double>(info.mapX->map(x)) * dpi.scaleX); }
  int pixelY(double y) const { return ToPixel(static_cast<double>(info.mapY->map(y)) * dpi.scaleY); }
  static int ToPixel(double v) {
    constexpr double kFar = 1 << 30;
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::trunc(std::clamp(v, -kFar, kFar)));
  }

  MapInfo<double, float> info;
};

class View : public DrawMap {
 public:
  View() { View::clear(); }
  View& operator=(const View&) { throw Err("View.operator="); }
  bool clear() override {
    InitResources();
    return DrawMap::clear();
  }
  bool begin(Device* dc) override;
  // The default colour and font tables (the pens, brushes and fonts are
  // made from them at the next begin).
  virtual void InitResources();

  Resource resource;
  DpiInfo fontDpi;
};

}  // namespace ff::gdi
