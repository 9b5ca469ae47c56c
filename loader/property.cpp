/*
 * Reads and writes the case-settings block in one fixed order of ten sub-blocks, with the same
 * code serving both directions through ar.Io or through explicit IsStoring branches. Which members
 * are present depends on `version`, which the caller must set before Serialize; each kV constant
 * is the first version that stores the members behind its gate. Loading also adjusts values: k and
 * m are fixed, an s5 of 2 and an s28 below 1 are normalised, and the layer grid and table counts
 * are checked against ranges and the bytes that remain. Reset and the constructor supply the
 * defaults that gated members keep when an older file lacks them.
 */
#include "loader/property.h"

#include <limits>

#include "loader/archive_io.h"
#include "platform/archive.h"

namespace loader {

namespace {

constexpr std::int32_t kV20040120 = 20040120;
constexpr std::int32_t kV20040122 = 20040122;
constexpr std::int32_t kV20040124 = 20040124;
constexpr std::int32_t kV20040126 = 20040126;
constexpr std::int32_t kV20040133 = 20040133;
constexpr std::int32_t kV20040134 = 20040134;
constexpr std::int32_t kV20040136 = 20040136;
constexpr std::int32_t kV20040138 = 20040138;
constexpr std::int32_t kV20040142 = 20040142;
constexpr std::int32_t kV20040149 = 20040149;
constexpr std::int32_t kV20040151 = 20040151;
constexpr std::int32_t kV20040156 = 20040156;
constexpr std::int32_t kV20040158 = 20040158;
constexpr std::int32_t kV20040165 = 20040165;

// Smallest stored table entry: seven float64 and an empty string.
constexpr std::size_t kTableEntryMinBytes = 7 * 8 + 1;

// Stores interval, width, colour and then the three fractions, in the same order for both contour
// lines.
void IoContour(platform::Archive& ar, ContourLineSetting& c) {
  ar.Io(c.interval);
  ar.Io(c.width);
  ar.Io(c.color);
  ar.Io(c.rgb.x);
  ar.Io(c.rgb.y);
  ar.Io(c.rgb.z);
}

}  // namespace

SlopeDrawSetting::SlopeDrawSetting() {
  contour1.interval = 1.0;
  contour1.width = 2.0;
  contour1.color = 0x00FF6000;
  // rgb holds color's bytes as fractions of 256, with red in the low byte: the green byte 0x60
  // gives 0.375 and the blue byte 0xFF gives 1.0; contour 2's blue byte 0xB0 gives 0.6875.
  contour1.rgb = XYZelement(0.0, 0.375, 1.0);
  contour2.interval = 10.0;
  contour2.width = 2.0;
  contour2.color = 0x00B00000;
  contour2.rgb = XYZelement(0.0, 0.0, 0.6875);
}

COrbeckProperty::COrbeckProperty() {
  Reset();
  // Undoes the standard tenth entry that Reset just set, so a newly built property has an
  // all-no-value table; only Reset restores the standard entry.
  table[kTableSize - 1] = TableEntry();
}

void COrbeckProperty::Reset() {
  version = kLastVersion;
  for (auto& v : integers) v = 0;
  for (auto& v : reals) v = 0.0;
  draw = SlopeDrawSetting();
  named = NamedValueGroup();
  smallInts[0] = smallInts[1] = smallInts[2] = 0;
  smallReals[0] = smallReals[1] = 0.0;
  // Frees any layer grid; by default the grid is absent.
  layerGrid.reset();
  for (auto& v : wideReals) v = 0.0;
  area = AreaRecord();
  soilLayerCount = 1;
  further[0] = further[1] = 0;
  for (auto& e : table) e = TableEntry();
  TableEntry& standard = table[kTableSize - 1];
  const double values[7] = {0.0, 0.0, 0.0, 45.0, 0.0, 0.0, 1.0};
  for (int i = 0; i < 7; ++i) standard.t[i] = values[i];
  standard.name = "標準";
}

void COrbeckProperty::Serialize(platform::Archive& ar) {
  const std::int32_t v = version;

  // 1: the real group.
  for (double& r : reals) ar.Io(r);

  // 2: the named group (k and m are not stored).
  ar.Io(named.a);
  ar.Io(named.b);
  ar.Io(named.name);
  for (auto& c : named.c) ar.Io(c);
  ar.Io(named.e);
  ar.Io(named.f);
  ar.Io(named.g);
  ar.Io(named.h);
  if (ar.IsLoading()) {
    named.k = 0.0001;
    named.m = 0.05;
  }

  // 3: the drawing record.
  SerializeDrawSetting(ar);

  // 4: the small group.
  for (auto& i : smallInts) ar.Io(i);
  for (auto& r : smallReals) ar.Io(r);

  // 5: the wide real group, members 11 to 18 first.
  for (int i = 10; i < 18; ++i) ar.Io(wideReals[i]);
  for (int i = 0; i < 10; ++i) ar.Io(wideReals[i]);

  // 6: the calculation area.
  ar.Io(area.x0);
  ar.Io(area.y0);
  ar.Io(area.x1);
  ar.Io(area.y1);
  ar.Io(area.nx);
  ar.Io(area.ny);
  ar.Io(area.dx);
  ar.Io(area.dy);
  ar.Io(area.trailing);

  // 7: the optional layer grid.
  SerializeLayerGrid(ar);

  // 8: the node counts again (ignored on reading), then the soil-layer count.
  std::int32_t nx = area.nx, ny = area.ny;
  ar.Io(nx);
  ar.Io(ny);
  ar.Io(soilLayerCount);

  // 9: the integer group and the two further integers.
  for (int i = 0; i < 15; ++i) ar.Io(integers[i]);
  if (v >= kV20040120) ar.Io(integers[15]);
  if (v >= kV20040122) {
    ar.Io(further[0]);
    ar.Io(further[1]);
  } else if (ar.IsLoading()) {
    further[0] = further[1] = 0;
  }
  if (v >= kV20040149)
    for (int i = 16; i < 19; ++i) ar.Io(integers[i]);
  if (v >= kV20040158)
    for (int i = 19; i < 24; ++i) ar.Io(integers[i]);

  // 10: the table.
  if (v >= kV20040156) SerializeTable(ar);
}

void COrbeckProperty::SerializeDrawSetting(platform::Archive& ar) {
  const std::int32_t v = version;
  SlopeDrawSetting& d = draw;
  ar.Io(d.s1);
  ar.Io(d.s2);
  ar.Io(d.s3);
  ar.Io(d.s4);
  ar.Io(d.s5);
  // Overrides the s4 that was just read.
  if (ar.IsLoading() && d.s5 == 2) {
    d.s4 = 1;
    d.s5 = 1;
  }
  // File order differs from member order: s8 comes before s6 and s7, and s10 is never stored.
  ar.Io(d.s8);
  ar.Io(d.s6);
  ar.Io(d.s7);
  ar.Io(d.s9);
  ar.Io(d.s11);
  // Before the full contour records, this real was contour line 1's interval.
  double x = d.contour1.interval;
  // From 20040134 on, this real is still present but is read into x and dropped, because the
  // contour records at the end carry the interval; storing writes contour 1's interval either way.
  ar.Io(x);
  if (ar.IsLoading() && v < kV20040134) d.contour1.interval = x;
  ar.Io(d.s12);
  ar.Io(d.v1);
  ar.Io(d.v2);
  ar.Io(d.v3);
  ar.Io(d.v4);
  ar.Io(d.v5);
  ar.Io(d.v6);
  ar.Io(d.s19);
  if (v >= kV20040134) ar.Io(d.s20);
  if (v >= kV20040136) ar.Io(d.s21);
  if (v >= kV20040124) {
    ar.Io(d.s13);
    ar.Io(d.s14);
  }
  if (v >= kV20040126) {
    ar.Io(d.s15);
    ar.Io(d.s16);
    ar.Io(d.s17);
    ar.Io(d.s18);
  }
  if (v >= kV20040133) {
    PointPairGroup& p = d.pointPair;
    ar.Io(p.name1);
    ar.Io(p.name2);
    ar.Io(p.flag);
    if (v >= kV20040142) {
      ar.Io(p.point1.x);
      ar.Io(p.point1.y);
      ar.Io(p.point2.x);
      ar.Io(p.point2.y);
      ar.Io(p.value);
      ar.Io(p.last);
    }
  }
  if (v >= kV20040138) {
    ar.Io(d.s22);
    ar.Io(d.s23);
    ar.Io(d.s24);
  }
  if (v >= kV20040151) {
    ar.Io(d.s25);
    ar.Io(d.s26);
    ar.Io(d.s27);
    ar.Io(d.s28);
    // For example, a stored 0 becomes 1.
    if (ar.IsLoading() && d.s28 < 1) d.s28 = 1;
    ar.Io(d.s29);
    ar.Io(d.s31);
    ar.Io(d.s32);
    ar.Io(d.s33);
  }
  // s30 follows s33 in the file because its gate is later.
  if (v >= kV20040165) ar.Io(d.s30);
  if (v >= kV20040134) {
    IoContour(ar, d.contour1);
    IoContour(ar, d.contour2);
  }
}

void COrbeckProperty::SerializeLayerGrid(platform::Archive& ar) {
  // Storing writes a presence flag of 1 or 0, then the sizes, p and the five layers; loading reads
  // the same fields in the same order.
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(layerGrid ? 1 : 0);
    if (!layerGrid) return;
    ar << layerGrid->size1 << layerGrid->size2;
    for (double p : layerGrid->p) ar << p;
    for (auto& layer : layerGrid->layers)
      for (double value : layer) ar << value;
    return;
  }
  std::int32_t present = 0;
  ar >> present;
  // A zero flag returns without touching layerGrid.
  if (present == 0) return;
  // Cleared before reading, so a failed check or short data leaves layerGrid null rather than the
  // previous grid.
  layerGrid.reset();
  auto grid = std::make_unique<FiveLayerGrid>();
  ar >> grid->size1 >> grid->size2;
  for (double& p : grid->p) ar >> p;
  // The layers are addressed with 32-bit byte sizes: a negative product or
  // one whose byte size does not fit in 32 bits is refused, as is one that
  // the remaining data cannot hold.
  const std::int64_t count = static_cast<std::int64_t>(grid->size1) * grid->size2;
  // At most 536870911 cells are allowed, since 4294967295 / 8 = 536870911 keeps each layer's byte
  // count within 32 bits; for example, 30000 × 30000 = 9e8 is refused.
  ar.Check(count >= 0 && count <= std::numeric_limits<std::uint32_t>::max() / 8,
           "the size of the layer grid is out of range");
  // Each cell takes five doubles, 40 bytes, across the layers: with 4000 bytes left, at most 100
  // cells pass.
  ar.Check(static_cast<std::uint64_t>(count) <= ar.Remaining() / 40,
           "the layer grid exceeds the data that remains");
  for (auto& layer : grid->layers) {
    // Each layer is sized before it is read; a count of 0 gives five empty layers.
    layer.assign(static_cast<std::size_t>(count), 0.0);
    for (double& value : layer) ar >> value;
  }
  layerGrid = std::move(grid);
}

void COrbeckProperty::SerializeTable(platform::Archive& ar) {
  if (ar.IsStoring()) {
    // Storing always writes all ten entries, each as seven reals followed by the name.
    ar << static_cast<std::int32_t>(kTableSize);
    for (auto& e : table) {
      for (double& t : e.t) ar << t;
      ar << e.name;
    }
    return;
  }
  // The count is bounded by the bytes left at the smallest entry size. Entries from count onward
  // keep what they held, which after Reset means no-values and the standard tenth entry.
  const std::int32_t count = ReadItemCount(ar, kTableEntryMinBytes, "table entries");
  // The table has ten entries; a file that claims more is damaged.
  ar.Check(count <= kTableSize, "the table holds more than ten entries");
  for (std::int32_t i = 0; i < count; ++i) {
    TableEntry& e = table[static_cast<std::size_t>(i)];
    for (double& t : e.t) ar >> t;
    ar >> e.name;
  }
}

}  // namespace loader
