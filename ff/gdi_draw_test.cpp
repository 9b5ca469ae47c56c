// The drawing layer over a recording device: every pass leaves the device
// as it found it (state restored, every clip region taken off), clip boxes
// land on the right device pixels at any resolution, and a view keeps one
// pen and brush per colour and one font per description, sized for the
// device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ff/gdi_draw.h"

using namespace ff::gdi;

namespace {

struct Tagged : Object {
  explicit Tagged(std::string t) : tag(std::move(t)) {}
  std::string tag;
};

struct RecordingDevice : Device {
  int dpiX = 96, dpiY = 96;
  int saved = 0;       // saveState minus restoreState
  int saves = 0;
  bool makeRegions = true;
  bool clipWorks = true;
  std::vector<std::string> regions;  // "l,t,r,b" of every region made
  std::vector<std::string> selected; // tag of every clip selection ("none" for null)
  int pens = 0, brushes = 0;
  std::vector<int> fontHeights;
  int originX = 0, originY = 0;

  void dpi(int& x, int& y) const override {
    x = dpiX;
    y = dpiY;
  }
  void saveState() override {
    ++saved;
    ++saves;
  }
  void restoreState() override { --saved; }
  void setOrigin(int x, int y) override {
    originX = x;
    originY = y;
  }
  void setTransparent() override {}
  ObjectPtr createRegion(int l, int t, int r, int b) override {
    if (!makeRegions) return nullptr;
    const std::string tag = std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) +
                            "," + std::to_string(b);
    regions.push_back(tag);
    return std::make_unique<Tagged>(tag);
  }
  bool selectClip(const Object* region) override {
    if (!clipWorks) return false;
    selected.push_back(region == nullptr ? "none" : static_cast<const Tagged*>(region)->tag);
    return true;
  }
  ObjectPtr createPen(int, int, ColorRef) override {
    ++pens;
    return std::make_unique<Tagged>("pen");
  }
  ObjectPtr createBrush(ColorRef) override {
    ++brushes;
    return std::make_unique<Tagged>("brush");
  }
  ObjectPtr createFont(const LogFont&, int height, int) override {
    fontHeights.push_back(height);
    return std::make_unique<Tagged>("font");
  }
  void selectPen(const Object*) override {}
  void moveTo(int, int) override {}
  void lineTo(int, int) override {}
  bool textExtent(const std::string& text, int& cx, int& cy) override {
    cx = static_cast<int>(text.size()) * 12;
    cy = 24;
    return true;
  }
};

}  // namespace

TEST(GdiDraw, APassRestoresTheDeviceAndTakesOffEveryClip) {
  RecordingDevice dev;
  DrawPxl d;
  d.origin = ff::Pos<int>(10, 20);
  ASSERT_TRUE(d.begin(&dev));
  EXPECT_EQ(dev.originX, 10);
  EXPECT_EQ(dev.originY, 20);
  // A box given in either order covers its far pixels, moved by the origin.
  d.pushClipPxl({5, 1, 7, 3});
  d.pushClipPxl({0, 0, 0, 0});
  ASSERT_EQ(dev.regions, (std::vector<std::string>{"11,23,16,28", "10,20,11,21"}));
  EXPECT_EQ(d.clipStack.size(), 2u);
  EXPECT_TRUE(d.end());
  // Inner clip off (back to the outer one), then none.
  EXPECT_EQ(dev.selected,
            (std::vector<std::string>{"11,23,16,28", "10,20,11,21", "11,23,16,28", "none"}));
  EXPECT_TRUE(d.clipStack.empty());
  EXPECT_EQ(dev.saved, 0);
  EXPECT_EQ(d.hdc, nullptr);
  // Ending twice or without a device touches nothing.
  EXPECT_TRUE(d.end());
  EXPECT_EQ(dev.saved, 0);
  d.pushClipPxl({0, 1, 0, 1});
  EXPECT_EQ(dev.regions.size(), 2u);
  EXPECT_FALSE(d.begin(nullptr));
}

TEST(GdiDraw, ClipsThatCannotBeMadeOrSelectedAreNotStacked) {
  const struct {
    bool makeRegions, clipWorks;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    RecordingDevice dev;
    dev.makeRegions = c.makeRegions;
    dev.clipWorks = c.clipWorks;
    DrawPxl d;
    ASSERT_TRUE(d.begin(&dev));
    d.pushClipPxl({0, 9, 0, 9});
    EXPECT_TRUE(d.clipStack.empty()) << c.makeRegions << c.clipWorks;
    d.end();
    EXPECT_TRUE(dev.selected.empty());
    EXPECT_EQ(dev.saved, 0);
  }
}

TEST(GdiDraw, DeviceIndependentUnitsFollowTheDeviceResolution) {
  RecordingDevice dev;
  dev.dpiX = 144;  // 1.5 device pixels to the unit
  dev.dpiY = 192;  // 2
  DrawMap d;       // automatic resolution
  ASSERT_TRUE(d.begin(&dev));
  EXPECT_FLOAT_EQ(d.dpi.scaleX, 1.5f);
  EXPECT_FLOAT_EQ(d.dpi.scaleY, 2.0f);
  d.pushClipDip({20.0f, 10.0f, 3.0f, 0.5f});
  ASSERT_EQ(dev.regions, (std::vector<std::string>{"15,1,31,7"}));
  float w = 0, h = 0;
  ASSERT_TRUE(d.getTextSize("abc", w, h));  // 36 x 24 device pixels
  EXPECT_FLOAT_EQ(w, 24.0f);
  EXPECT_FLOAT_EQ(h, 12.0f);
  // World points through the (identity) maps, then the resolution.
  EXPECT_EQ(d.pixelX(10.9), 16);
  EXPECT_EQ(d.pixelY(10.9), 21);
  // Points beyond any device stay defined: held far out, NaN at 0.
  EXPECT_EQ(d.pixelX(-9e32), -(1 << 30));
  EXPECT_EQ(d.pixelY(1e30), 1 << 30);
  EXPECT_EQ(DrawMap::ToPixel(std::nan("")), 0);
  d.end();
  EXPECT_EQ(dev.saved, 0);
}

TEST(GdiDraw, AViewKeepsOneResourcePerTableEntrySizedForTheDevice) {
  RecordingDevice dev;
  dev.dpiX = dev.dpiY = 192;
  View v;
  ASSERT_TRUE(v.begin(&dev));
  v.end();
  EXPECT_EQ(dev.pens, 16);
  EXPECT_EQ(dev.brushes, 16);
  // Font heights in device pixels: the table's heights times two.
  const std::vector<int> twice{16, 24, 32, 30, 24, 24, 26, 26, 26};
  EXPECT_EQ(dev.fontHeights, twice);
  EXPECT_EQ(v.resource.fonts.size(), 9u);

  // A second pass keeps the pens and brushes; the fonts (taken from the
  // device's resolution at every pass) replace the earlier ones, they do
  // not pile up.
  ASSERT_TRUE(v.begin(&dev));
  v.end();
  EXPECT_EQ(dev.pens, 16);
  EXPECT_EQ(dev.brushes, 16);
  EXPECT_EQ(v.resource.fonts.size(), 9u);

  // Another device resolution: the fonts are made again at its size.
  RecordingDevice screen;
  ASSERT_TRUE(v.begin(&screen));
  v.end();
  EXPECT_EQ(screen.pens, 0);
  EXPECT_EQ(screen.fontHeights, (std::vector<int>{8, 12, 16, 15, 12, 12, 13, 13, 13}));
  EXPECT_EQ(v.resource.fonts.size(), 9u);
  EXPECT_EQ(dev.saved + screen.saved, 0);
  EXPECT_FALSE(v.begin(nullptr));
}
