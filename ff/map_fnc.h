// Map functions of the drawing classes: the point template, number texts,
// one-dimensional linear maps from world coordinates (double) to drawing
// coordinates (float, device-independent pixels) and the per-view record
// that holds one map and one axis record per side.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ff/file.h"
#include "platform/number_format.h"

namespace ff {

// A number as text through a printf format ("%d" for int and "%lf" for
// double when none is given); at most 4095 characters.
inline std::string toStr(int value, const char* format = nullptr) {
  std::string s = platform::FormatC(format != nullptr ? format : "%d", value);
  if (s.size() > 4095) s.resize(4095);
  return s;
}
inline std::string toStr(double value, const char* format = nullptr) {
  std::string s = platform::FormatC(format != nullptr ? format : "%f", value);
  if (s.size() > 4095) s.resize(4095);
  return s;
}

template <typename T>
class Pos {
 public:
  Pos() = default;
  Pos(T px, T py) : x(px), y(py) {}
  virtual ~Pos() = default;
  Pos(const Pos&) = default;
  Pos& operator=(const Pos&) = default;
  bool operator==(const Pos& o) const { return x == o.x && y == o.y; }
  // "x,y", each through toStr with the format.
  virtual std::string toString(const char* format = nullptr) const {
    return toStr(x, format) + "," + toStr(y, format);
  }
  T x{};
  T y{};
};

namespace fnc {

template <typename Src, typename Dst>
class MapFnc {
 public:
  MapFnc() = default;
  virtual ~MapFnc() = default;
  // Map functions are copied with clone only.
  MapFnc& operator=(const MapFnc&) { throw Err("fnc::Map.operator="); }

  virtual Dst map(Src x) const = 0;
  virtual std::unique_ptr<MapFnc> clone() const = 0;
  virtual bool isValid() const { return !(std::fabs(scale) <= 1e-14); }
  virtual Dst getOffset() const { return offset; }
  virtual double getScale() const { return scale; }
  virtual Src unmap(Dst y) const = 0;
  virtual Dst mapLength(Src d) const = 0;
  virtual Src unmapLength(Dst t) const = 0;
  virtual void setIdentity() {
    offset = 0;
    scale = 1.0;
  }
  virtual void set(Src x0, Dst y0, double s) = 0;
  virtual void setRange(const Src (&src)[2], const Dst (&dst)[2]) = 0;
  virtual void zoomAt(Dst y, double s) = 0;
  virtual void moveTo(Src x, Dst y) = 0;

 protected:
  MapFnc(const MapFnc&) = default;
  Dst offset = 0;
  double scale = 1.0;
};

template <typename Src, typename Dst>
class MapLinear : public MapFnc<Src, Dst> {
  using Base = MapFnc<Src, Dst>;

 public:
  MapLinear() = default;
  MapLinear& operator=(const MapLinear&) { throw Err("fnc::MapLinear.operator="); }

  Dst map(Src x) const override {
    return static_cast<Dst>(static_cast<Dst>(x * this->scale) + this->offset);
  }
  std::unique_ptr<Base> clone() const override {
    auto m = std::make_unique<MapLinear>();
    m->offset = this->offset;
    m->scale = this->scale;
    return m;
  }
  Src unmap(Dst y) const override {
    return (static_cast<double>(y) - static_cast<double>(this->offset)) / this->scale;
  }
  Dst mapLength(Src d) const override { return static_cast<Dst>(d * this->scale); }
  Src unmapLength(Dst t) const override { return static_cast<double>(t) / this->scale; }
  void set(Src x0, Dst y0, double s) override {
    this->scale = s;
    this->offset = static_cast<Dst>(y0 - static_cast<Dst>(x0 * s));
  }
  void setRange(const Src (&src)[2], const Dst (&dst)[2]) override {
    const Dst span = static_cast<Dst>(dst[1] - dst[0]);
    this->scale = static_cast<double>(span) / (src[1] - src[0]);
    this->offset = static_cast<Dst>(dst[0] - static_cast<Dst>(src[0] * this->scale));
  }
  void zoomAt(Dst y, double s) override {
    const Src x = this->unmap(y);
    this->set(x, y, s);
  }
  void moveTo(Src x, Dst y) override {
    const Dst y2 = this->map(x);
    this->offset = static_cast<Dst>(static_cast<double>(this->offset) +
                                    (static_cast<double>(y) - static_cast<double>(y2)));
  }
};

}  // namespace fnc

namespace gdi {

// Annotation record of one axis; held, reset and copied with the map
// record (no drawing of this system reads it).
struct AxisInfo {
  int kind = 0;
  double rangeLow = 0, rangeHigh = 0;
  std::vector<double> valueList;
  std::vector<double> placeList;
  std::vector<std::string> labels;
  double base = 0;
  double unit = 1.0;
  double shift = 0;
  double step = 5.0;
  int optionFlags = 31;

  void reset() { *this = AxisInfo(); }
  void clearDerived() {
    rangeLow = rangeHigh = 0;
    valueList.clear();
    placeList.clear();
    labels.clear();
  }
  void copySettings(const AxisInfo& o) {
    kind = o.kind;
    base = o.base;
    unit = o.unit;
    shift = o.shift;
    step = o.step;
    optionFlags = o.optionFlags;
    clearDerived();
  }
};

template <typename Src, typename Dst>
class MapInfo {
 public:
  using Fnc = fnc::MapFnc<Src, Dst>;
  MapInfo() {
    axisX.reset();
    axisY.reset();
    mapX = std::make_unique<fnc::MapLinear<Src, Dst>>();
    mapY = std::make_unique<fnc::MapLinear<Src, Dst>>();
  }
  virtual ~MapInfo() = default;
  MapInfo(const MapInfo&) = delete;
  MapInfo& operator=(const MapInfo& o) {
    if (this == &o) return *this;
    mapX = o.mapX ? o.mapX->clone() : nullptr;
    mapY = o.mapY ? o.mapY->clone() : nullptr;
    axisX.copySettings(o.axisX);
    axisY.copySettings(o.axisY);
    return *this;
  }
  // Identity maps; the axes' step (5 when step <= 0), kind and derived data
  // reset, their other settings kept.
  void reset(double step) {
    for (auto* side : {&mapX, &mapY}) *side = std::make_unique<fnc::MapLinear<Src, Dst>>();
    for (AxisInfo* a : {&axisX, &axisY}) {
      a->step = step > 0 ? step : 5.0;
      a->kind = 0;
      a->clearDerived();
    }
  }

  std::unique_ptr<Fnc> mapX;
  std::unique_ptr<Fnc> mapY;
  AxisInfo axisX;
  AxisInfo axisY;
};

}  // namespace gdi
}  // namespace ff
