// The map of the placement dialog: the two map grids (the tsunami domain
// and the landslide case), the colour ramp and lookup table they share, the
// contour levels and the contour segments of each grid (every mesh cell
// split into two triangles), the off-screen picture and its painting.
// A map value counts as valid only above -9990.
#pragma once

#include <cstdint>
#include <limits>
#include <list>
#include <vector>

#include "ff/array2.h"
#include "ff/gdi_draw.h"

inline constexpr float kMapNoValue = std::numeric_limits<float>::max();  // 3.4028235e38
inline constexpr float kMapValidAbove = -9990.0f;

struct ValueRange {
  float first = 0, second = 0;
  // The range covering both (in this range's order).
  ValueRange Union(const ValueRange& b) const;
  bool HasValues() const { return first <= second; }
};

// A map grid: node (i, j) at j*nx + i, row 0 drawn at the top (north); its
// pixel geometry is set by every paint.
class GridPlace : public ff::geo::Grid<float> {
 public:
  // nx*ny values (all missing).
  void Allocate(std::int32_t nx, std::int32_t ny) { this->resize(nx, ny, -9e32f); }
  void release() { this->clear(); }
  bool HasValues() const { return !this->empty(); }
  std::int32_t nx() const { return this->columns(); }
  std::int32_t ny() const { return this->rows(); }
  // (lowest, highest) of the valid values; (3.4e38, -3.4e38) without any.
  ValueRange GetValueRange() const;
  // Mean of the valid values of the window clipped to the grid; kMapNoValue
  // for a window outside or without valid values.
  float windowMean(std::int32_t c0, std::int32_t r0, std::int32_t nc, std::int32_t nr) const;

  double x0 = 0, y0 = 0, dx = 1.0, dy = 1.0;
  double placeX = 0, placeY = 0;
  double pitchX = 1.0, pitchY = 1.0;
};

struct ColorStop {
  ColorStop(float v, float red, float green, float blue, float alpha);
  float r, g, b, a, value;
};

struct ColorRamp {
  std::vector<ColorStop> stops;
  void colorAt(double v, float& r, float& g, float& b, float& a) const;
  // The twelve stops of the map colours over a value range.
  static ColorRamp ForRange(const ValueRange& range);
};

struct ColorTable {
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
  float minValue = 0.0f;
  float range = 1.0f;
  void build(const ColorRamp& ramp, int n);
  void buildRange(const ColorRamp& ramp, int n, float a, float b);
  std::uint32_t lookup(float v) const;
};

// Levels from base at |interval| covering the range, ascending; none for an
// interval of (nearly) 0. At most kMaxContourLevels levels.
inline constexpr int kMaxContourLevels = 10000;
void makeContourLevels(std::vector<float>& levels, float base, double interval, float a, float b);

struct ContourSegment {
  ff::Pos<double> p1, p2;
};
struct ContourLevel {
  std::vector<ContourSegment> segments;
  float level = 0;
};

// The contour segment of one triangle at a level (first at (0,0), second at
// (1,0), third at (0,1)); false when none.
bool contourTriangle(ContourSegment& out, float level, double first, double second, double third);

// A map view with the contour lines of its grid.
class ViewConter : public ff::gdi::View {
 public:
  void buildContours(const GridPlace& grid, const std::vector<float>& levels);
  // Draws every level's segments through the maps with its pen: 2 px black
  // at the base level, 1 px black every `majorEvery` intervals, grey
  // otherwise (grey for all when majorEvery < 1).
  virtual void drawContours(float base, float interval, std::int32_t majorEvery);
  bool clear() override {
    contours.clear();
    return View::clear();
  }

  std::list<ContourLevel> contours;
  double coordScale = 1.0;
};

// The off-screen picture: 32-bit pixels 0x00RRGGBB, rows from the top.
struct MapImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  bool create(int w, int h);
  std::uint32_t& at(int c, int r) { return pixels[static_cast<std::size_t>(r) * width + c]; }
  std::uint32_t at(int c, int r) const { return pixels[static_cast<std::size_t>(r) * width + c]; }
};

inline constexpr std::uint32_t kMapNoDataColor = 0xC8C8C8;

// Paints the grids into the picture: the tsunami grid centred and shifted by
// the pan half-offset, the landslide grid at its placement over it (when
// shown), each pixel the mean of the nodes under it looked up in the
// table, and the landslide area's frame with its corner square (frameMode
// 2 black, 1 tinted). s is 1 / zoom.
void drawGridImage(MapImage& image, ff::Pos<double> half, double s, const ColorTable& table,
                   std::uint32_t noData, GridPlace& tsunami, GridPlace& landslide,
                   bool showLandslide, int frameMode);
