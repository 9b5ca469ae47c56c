// The case-wide settings of a QUILLA data file: the calculation area, the
// drawing record with the two contour-line settings, several groups of plain
// values, an optional grid of five value layers, a ten-entry table and the
// number of soil layers. The file's block is read member by member under the
// file's version integer; members without a use in the library are kept as
// read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loader/geometry.h"

namespace platform {
class Archive;
}

namespace loader {

// Version window of the QUILLA data files that the library reads.
inline constexpr std::int32_t kFirstVersion = 20040118;
inline constexpr std::int32_t kLastVersion = 20040169;
// True for a version in that window: a file's first four bytes say
// whether it is QUILLA data at all.
inline constexpr bool IsQuillaVersion(std::int32_t version) {
  return version >= kFirstVersion && version <= kLastVersion;
}
// The first version whose sections and making records carry boring data.
inline constexpr std::int32_t kVersionBoring = 20040126;

struct AreaRecord {
  double x0 = 0.0, y0 = 0.0;
  // The far corner as stored; the library derives it from the node counts.
  double x1 = 200.0, y1 = 200.0;
  std::int32_t nx = 51, ny = 51;
  double dx = 4.0, dy = 4.0;
  std::int32_t trailing = 1000;
};

struct NamedValueGroup {
  std::int32_t a = 0, b = 0;
  std::int32_t c[6] = {0, 0, 0, 0, 0, 0};
  std::string name;
  std::int32_t e = 0;
  double f = 1.0;
  std::int32_t g = 0;
  double h = 0.0001;
  // Not stored: fixed values after every load.
  double k = 0.0001;
  double m = 0.05;
};

struct FiveLayerGrid {
  std::int32_t size1 = 0, size2 = 0;
  double p[4] = {0.0, 0.0, 0.0, 0.0};
  std::array<std::vector<double>, 5> layers;
};

struct TableEntry {
  double t[7] = {kNoValue, kNoValue, kNoValue, kNoValue, kNoValue, kNoValue, kNoValue};
  std::string name;
};

struct ContourLineSetting {
  double interval = 1.0;
  double width = 2.0;
  // Windows colour value: red in the low byte, then green, then blue.
  std::uint32_t color = 0;
  XYZelement rgb;
};

struct PointPairGroup {
  std::string name1, name2;
  std::int32_t flag = 0;
  XYPoints point1, point2;
  double value = 180.0;
  std::int32_t last = 0;
};

struct SlopeDrawSetting {
  SlopeDrawSetting();

  std::int32_t s1 = 0, s2 = 1, s3 = 1, s4 = 1, s5 = 0, s6 = 0, s7 = 0, s8 = 0, s9 = 0;
  std::int32_t s10 = -1;  // not stored
  std::int32_t s11 = 0, s12 = 1;
  double v1 = 1.0, v2 = 50.0;
  std::int32_t v3 = 1;
  double v4 = 0.5, v5 = 10000.0, v6 = 0.5;
  std::int32_t s13 = 1, s14 = 1, s15 = 0, s16 = 1, s17 = 1, s18 = 1;
  PointPairGroup pointPair;
  ContourLineSetting contour1;
  ContourLineSetting contour2;
  std::int32_t s19 = 0, s20 = 0, s21 = 0, s22 = 1, s23 = 32896;
  double s24 = 0.0;
  std::int32_t s25 = 0;
  double s26 = 1.0, s27 = 0.0;
  std::int32_t s28 = 1, s29 = 0, s30 = 0;
  double s31 = 0.0, s32 = 0.0, s33 = 0.0;
};

class COrbeckProperty {
 public:
  static constexpr int kTableSize = 10;

  // Construction state: the reset state, except that every table entry
  // holds no-values and an empty name.
  COrbeckProperty();
  virtual ~COrbeckProperty() = default;
  COrbeckProperty(const COrbeckProperty&) = delete;
  COrbeckProperty& operator=(const COrbeckProperty&) = delete;

  // Reads (or writes) the ten sub-blocks under `version`, which the caller
  // sets first.
  virtual void Serialize(platform::Archive& ar);
  // Every member back to its default; table entry 10 becomes the standard
  // entry "標準".
  void Reset();

  SlopeDrawSetting GetDrawSetting() const { return draw; }

  std::int32_t version = kLastVersion;
  std::int32_t integers[24] = {};
  double reals[10] = {};
  SlopeDrawSetting draw;
  NamedValueGroup named;
  std::int32_t smallInts[3] = {0, 0, 0};
  double smallReals[2] = {0.0, 0.0};
  std::unique_ptr<FiveLayerGrid> layerGrid;
  double wideReals[18] = {};
  AreaRecord area;
  std::int32_t soilLayerCount = 1;
  std::int32_t further[2] = {0, 0};
  std::array<TableEntry, kTableSize> table;

 private:
  void SerializeDrawSetting(platform::Archive& ar);
  void SerializeLayerGrid(platform::Archive& ar);
  void SerializeTable(platform::Archive& ar);
};

}  // namespace loader
