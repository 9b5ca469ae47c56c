// The reader over the byte fixtures, looking at what the exported
// functions do not show: texts, the property's groups and table, the
// topology, the soil parameters and the texture record.
#include "loader/slope_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/archive.h"
#include "platform/files.h"

namespace loader {
namespace {

namespace fs = std::filesystem;

// When the MORVANE_TEST_DATA environment variable is set, it replaces the source file's directory
// as the root; "testdata" is appended in both cases.
fs::path DataDir() {
  const char* dir = std::getenv("MORVANE_TEST_DATA");
  return (dir != nullptr ? fs::path(dir) : fs::path(__FILE__).parent_path()) / "testdata";
}

// Builds the property name stored in the version fixtures: one phrase repeated 20 times.
std::string LongText() {
  std::string s;
  for (int i = 0; i < 20; ++i) s += "地すべり斜面モデル";
  return s;
}

// Reads a fixture into a new model; the archive must end exactly after the
// last soil layer.
std::unique_ptr<SlopeModel> Read(const std::string& name) {
  // Uses EXPECT rather than ASSERT, so a failed load or leftover bytes is reported and the partly
  // read model is still returned for the caller's checks.
  platform::Archive ar(platform::ReadWholeFile(DataDir() / name));
  auto model = std::make_unique<SlopeModel>();
  EXPECT_EQ(LoadSlopeData(ar, *model), LoadResult::Loaded);
  EXPECT_EQ(ar.Remaining(), 0u) << name;
  return model;
}

// For example, Version(20040151) gives "versions/v20040151.qdt".
std::string Version(std::int32_t v) { return "versions/v" + std::to_string(v) + ".qdt"; }

TEST(ModelReader, NarrowAndWideStringsReadToTheSameText) {
  // Each pair holds the same model stored once with narrow and once with wide strings, at the
  // oldest and the newest version; both must decode to identical texts and the same support count.
  for (const auto& [narrow, wide] : {std::pair{"versions/v20040118.qdt", "wide/v20040118_wide.qdt"},
                                     std::pair{"versions/v20040169.qdt", "wide/v20040169_wide.qdt2"}}) {
    SCOPED_TRACE(narrow);
    const auto a = Read(narrow);
    const auto b = Read(wide);
    EXPECT_EQ(a->property.named.name, LongText());
    EXPECT_EQ(b->property.named.name, LongText());
    EXPECT_EQ(a->geoField.name, "地表面");
    EXPECT_EQ(b->geoField.name, "地表面");
    EXPECT_EQ(b->tisoFields[1]->soil.name, "土層 層1");
    EXPECT_EQ(a->slideField.texture.text2, b->slideField.texture.text2);
    EXPECT_EQ(a->topology.supports.size(), b->topology.supports.size());
  }
  const auto longName = Read("special/long_name.qdt");
  EXPECT_EQ(longName->property.named.name.size(), 40000u * 3);  // UTF-8 "あ"
}

TEST(ModelReader, PropertyGroupsAndTheirGates) {
  const auto old = Read(Version(20040118));
  const auto now = Read(Version(20040169));
  // Members stored by every version must agree between the oldest and newest fixtures; k and m are
  // checked even though they are never stored, because loading sets them.
  for (const auto* m : {old.get(), now.get()}) {
    const COrbeckProperty& p = m->property;
    // A stored s5 of 2 is taken as s4 = 1, s5 = 1.
    EXPECT_EQ(p.draw.s4, 1);
    EXPECT_EQ(p.draw.s5, 1);
    EXPECT_EQ(p.draw.s8, 8);
    EXPECT_EQ(p.named.c[5], 15);
    EXPECT_EQ(p.named.h, 0.001);
    EXPECT_EQ(p.named.k, 0.0001);
    EXPECT_EQ(p.named.m, 0.05);
    EXPECT_EQ(p.smallReals[1], 5.0);
    EXPECT_EQ(p.wideReals[0], 1.0);
    EXPECT_EQ(p.wideReals[10], 11.0);
    EXPECT_EQ(p.area.x1, 999.0);
    EXPECT_EQ(p.area.trailing, 1000);
    EXPECT_EQ(p.soilLayerCount, 2);
    EXPECT_EQ(p.integers[14], 114);
    ASSERT_NE(p.layerGrid, nullptr);
    EXPECT_EQ(p.layerGrid->layers[4][5], 405.0);
  }
  // 20040118 comes before every gated drawing member and the table, so those keep their defaults:
  // s13, s16 and s28 at 1, the point pair's value at 180, integers[15] and further at 0, and the
  // table with its standard tenth entry.
  const COrbeckProperty& o = old->property;
  EXPECT_EQ(o.version, 20040118);
  EXPECT_EQ(o.draw.s13, 1);
  EXPECT_EQ(o.draw.s16, 1);
  EXPECT_EQ(o.draw.s28, 1);
  EXPECT_EQ(o.draw.pointPair.value, 180.0);
  EXPECT_EQ(o.integers[15], 0);
  EXPECT_EQ(o.further[0], 0);
  EXPECT_EQ(o.table[9].name, "標準");
  EXPECT_EQ(o.table[9].t[3], 45.0);
  EXPECT_EQ(o.table[0].t[0], kNoValue);

  // 20040169 passes every gate. Its stored table has three entries, which fill slots 0 to 2 and
  // leave the standard tenth entry in place; only a file storing all ten replaces it.
  const COrbeckProperty& n = now->property;
  EXPECT_EQ(n.draw.s13, 13);
  EXPECT_EQ(n.draw.s21, 21);
  EXPECT_EQ(n.draw.s28, 1);  // stored 0
  EXPECT_EQ(n.draw.s30, 30);
  EXPECT_EQ(n.draw.pointPair.name2, "点2");
  EXPECT_EQ(n.draw.pointPair.point2.y, 4.0);
  EXPECT_EQ(n.draw.pointPair.last, 42);
  EXPECT_EQ(n.integers[15], 115);
  EXPECT_EQ(n.integers[23], 123);
  EXPECT_EQ(n.further[1], 202);
  EXPECT_EQ(n.table[2].name, "表2");
  EXPECT_EQ(n.table[2].t[6], 26.0);
  EXPECT_EQ(n.table[3].t[0], kNoValue);  // entries after the last one read keep the reset
  EXPECT_EQ(n.table[9].name, "標準");
  EXPECT_EQ(Read("special/table_10.qdt")->property.table[9].name, "表9");
  // A zero presence flag leaves no grid, while a present grid of zero cells gives empty layers.
  EXPECT_EQ(Read("special/no_layer_grid.qdt")->property.layerGrid, nullptr);
  const auto empty = Read("special/empty_layer_grid.qdt");
  ASSERT_NE(empty->property.layerGrid, nullptr);
  EXPECT_TRUE(empty->property.layerGrid->layers[0].empty());
}

TEST(ModelReader, FieldsKeepTheirBlocks) {
  // Each row names a version and which soil and texture members its fixture stores. Unstored
  // members keep their defaults: an empty second name, k2 of 0, q7 of kNoValue, q8 of 0.0 and no
  // texture file.
  const struct {
    std::int32_t v;
    bool secondName, q7, q8, texture;
  } cases[] = {{20040133, false, false, false, false},
               {20040141, false, false, false, true},
               {20040142, true, false, false, true},
               {20040162, true, true, false, true},
               {20040163, true, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    const auto m = Read(Version(c.v));
    const CFieldSoilParam& s = m->tisoFields[0]->soil;
    EXPECT_EQ(s.k1, 3);
    EXPECT_EQ(s.q6, 0.5);
    EXPECT_EQ(s.name2, c.secondName ? "二番目" : "");
    EXPECT_EQ(s.k2, c.secondName ? 4 : 0);
    EXPECT_EQ(s.q7, c.q7 ? 0.125 : kNoValue);
    EXPECT_EQ(s.q8, c.q8 ? 0.0625 : 0.0);
    EXPECT_EQ(m->geoField.texture.text1, c.texture ? "texture.bmp" : "");

    const CField& geo = m->geoField;
    EXPECT_EQ(geo.d1, 1);
    EXPECT_EQ(geo.d4, 1);
    EXPECT_EQ(geo.d5, 2);
    EXPECT_EQ(geo.rotationX, 30.0);
    EXPECT_EQ(geo.GetControlPointCount(), 2);
    EXPECT_EQ(geo.GetContourList().GetCount(), 1);
    ASSERT_EQ(geo.GetNodeValues().size(), 12u);
    EXPECT_EQ(geo.GetNodeValues()[11], 1011.0);
    // Extents take the control points, the mesh and the block below it.
    EXPECT_EQ(geo.GetMinX(), 100.0);
    EXPECT_EQ(geo.GetMaxX(), 110.0);
    EXPECT_EQ(geo.GetMinZ(), 0.0);
    EXPECT_EQ(geo.GetMaxZ(), 130.0);
  }
  // An area with no nodes reads to an empty value list.
  const auto empty = Read("special/area_empty.qdt");
  EXPECT_TRUE(empty->geoField.GetNodeValues().empty());
}

TEST(ModelReader, TopologyAcrossItsGates) {
  // 20040118 lies below both the boring gate (20040126) and the section-count gate (20040133), so
  // only three cross sections are read and slot 3 keeps its defaults.
  const auto v118 = Read(Version(20040118));
  const CSlideTopology& a = v118->topology;
  EXPECT_EQ(a.controlPoints.GetLineCount(), 2);
  EXPECT_EQ(a.controlPoints.GetEntryCount(0, 0), 2);
  EXPECT_EQ(a.controlPoints.GetElement(0, 1, 0).z, 30.0);
  ASSERT_EQ(a.supports.size(), 2u);
  const CSlideSurfaceMakingSupport& s = *a.supports[0];
  EXPECT_EQ(s.controlPoints.GetLineCount(), 2);  // the four default lines are replaced
  EXPECT_TRUE(s.boring.names.empty());           // no boring before 20040126
  EXPECT_EQ(s.sections[2].integer1, 2);          // three sections without a count
  EXPECT_EQ(s.sections[3].integer1, 0);
  EXPECT_EQ(s.sections[3].params[0], -1.0);
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(a.namedLists.size(), 0u);
  // No profile: the circle is not valid and nothing else is derived.
  const double* e = a.profileValues.summary.entries;
  EXPECT_EQ(e[0], kNoValue);
  EXPECT_EQ(e[2], kNoValue);
  EXPECT_EQ(e[4], kNoValue);

  // Two boring entries with a kNoValue second value; the second entry's code is 1 in the 20040151
  // fixture and 9 in the 20040152 one.
  const auto v151 = Read(Version(20040151));
  const CStructureBoring& b = v151->topology.supports[1]->boring;
  ASSERT_EQ(b.names.size(), 2u);
  EXPECT_EQ(b.names[1], "岩");
  EXPECT_EQ(b.secondValues.GetAt(1), kNoValue);
  EXPECT_EQ(b.codes[1], 1u);
  EXPECT_EQ(b.settingA, 5);
  EXPECT_EQ(Read(Version(20040152))->topology.supports[1]->boring.codes[1], 9u);

  // 20040157 to 20040165: profile read, summary entries 0 to 7 derived.
  for (std::int32_t v : {20040157, 20040165}) {
    SCOPED_TRACE(v);
    const auto m = Read(Version(v));
    const CSlideTopology& t = m->topology;
    EXPECT_EQ(t.profile->circleMode, 1);
    EXPECT_EQ(t.profile->firstList.GetCount(), 2);
    EXPECT_EQ(t.profile->secondList.GetCount(), 0);
    ASSERT_EQ(t.namedLists.size(), 2u);
    EXPECT_EQ(t.namedLists[1]->name, "名前1");
    ASSERT_EQ(t.valuedLists.size(), 1u);
    EXPECT_EQ(t.valuedLists[0]->code, 7);
    // Entries 0 to 7 are computed from the profile and the first support rather than read; entry 8
    // is not derived and stays kNoValue.
    const double* d = t.profileValues.summary.entries;
    EXPECT_EQ(d[0], 1.0);   // reference x
    EXPECT_EQ(d[1], 0.0);   // y of the first section's start
    EXPECT_EQ(d[2], 10.0);  // centre
    EXPECT_EQ(d[3], 20.0);
    EXPECT_EQ(d[4], 5.0);  // |(13, 24) - (10, 20)|
    EXPECT_EQ(d[5], 1.0);  // effective section line (2, 0)-(7, 0)
    EXPECT_EQ(d[6], 6.0);
    EXPECT_EQ(d[7], 7.0);
    EXPECT_EQ(d[8], kNoValue);
    EXPECT_EQ(t.profile->makingSupport.name, v >= 20040165 ? "補助" : "");
  }
  // 20040166 on: the record is read whole and nothing is derived.
  for (std::int32_t v : {20040166, 20040167, 20040169}) {
    SCOPED_TRACE(v);
    const auto m = Read(Version(v));
    const CSlideTopology& t = m->topology;
    // From 20040166 on, the summary and the value and integer arrays come straight from the file,
    // so the fixture's values such as 504.0 and 17.25 appear unchanged.
    EXPECT_EQ(t.profileValues.summary.entries[4], 504.0);
    EXPECT_EQ(t.profileValues.values[17], 17.25);
    EXPECT_EQ(t.profileValues.integers[5], 6);
    // The profile's second list is stored from 20040167 on, and the topology's point list from
    // 20040169 on.
    EXPECT_EQ(t.profile->secondList.GetCount(), v >= 20040167 ? 1 : 0);
    EXPECT_EQ(t.pointList.GetCount(), v >= 20040169 ? 3 : 0);
    EXPECT_EQ(t.supports[0]->sections[9].name, "断面9");
  }
  // Edge counts: a file with no supports at all, and a support that stores a section count of
  // zero, which leaves section 0 at its defaults.
  const auto none = Read("special/no_supports.qdt");
  EXPECT_TRUE(none->topology.supports.empty());
  EXPECT_EQ(none->topology.profileValues.integers[0], 1);
  const auto zero = Read("special/zero_sections.qdt");
  EXPECT_EQ(zero->topology.supports[0]->sections[0].integer1, 0);
  EXPECT_EQ(zero->topology.supports[0]->sections[0].sectionLine.Start().x, kNoValue);
}

TEST(ModelReader, RefusedAndDamagedFiles) {
  // Versions one below and one above the accepted window are refused with NotQuillaData rather
  // than an exception.
  for (const char* name : {"bad/v20040117_only.qdt", "bad/v20040170_only.qdt"}) {
    platform::Archive ar(platform::ReadWholeFile(DataDir() / name));
    SlopeModel m;
    EXPECT_EQ(LoadSlopeData(ar, m), LoadResult::NotQuillaData);
  }
  // Each file holds a count or size that a range check refuses, such as eleven table entries or
  // eleven cross sections, so BadFormat is thrown.
  for (const char* name : {"bad/table_11.qdt", "bad/sections_11.qdt", "bad/layers_huge.qdt",
                           "bad/layer_grid_overflow.qdt", "bad/area_overflow.qdt",
                           "bad/version_then_zeros.qdt"}) {
    SCOPED_TRACE(name);
    platform::Archive ar(platform::ReadWholeFile(DataDir() / name));
    SlopeModel m;
    EXPECT_THROW(LoadSlopeData(ar, m), platform::BadFormat);
  }
  // A file that holds only the version runs out of data, which gives EndOfArchive rather than
  // BadFormat.
  platform::Archive ar(platform::ReadWholeFile(DataDir() / "bad/version_only.qdt"));
  SlopeModel m;
  EXPECT_THROW(LoadSlopeData(ar, m), platform::EndOfArchive);
}

}  // namespace
}  // namespace loader
