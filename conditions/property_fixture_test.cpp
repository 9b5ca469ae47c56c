// The simulation-input block against byte fixtures built independently by
// testdata/make_fixtures.py from the block's layout, for every file version
// from 20020105 to 20020161.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "conditions/orbeck_property.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "conditions/test_fixtures.h"

namespace {

using conditions_testing::Fixture;

// Builds the name property_<v>.bin from the version, so v 20020161 reads property_20020161.bin.
// The same bytes serve as the input of LoadFixture and as the expected output of the round trip.
std::vector<std::uint8_t> PropertyBytes(std::int32_t v) {
  return platform::ReadWholeFile(Fixture("property_" + std::to_string(v) + ".bin"));
}

// Loads the fixture of version v into a fresh object; the whole block must
// be consumed.
void LoadFixture(std::int32_t v, COrbeckProperty& p) {
  platform::Archive ar(PropertyBytes(v));
  // Serialize follows the layout of p.version, so the version has to be set before the call, or
  // the bytes would be read with the object's own version.
  p.version = v;
  p.Serialize(ar);
  // A layout that reads fewer items than the fixture holds leaves bytes over and fails here.
  // Reading past the end throws instead (see the truncation test below).
  EXPECT_EQ(ar.Remaining(), 0u) << "version " << v;
}

// One instance per file version, so each version's failures are reported separately.
class PropertyFixture : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(PropertyFixture, LoadsEveryItemOfItsVersion) {
  const std::int32_t v = GetParam();
  COrbeckProperty p;
  // ASSERT stops this version on a throwing load, so the checks below never run on a half-filled
  // object.
  ASSERT_NO_THROW(LoadFixture(v, p));

  // Records that are always present.
  EXPECT_EQ(p.modelRange.maxZ, 9.0);
  EXPECT_EQ(p.outputSetting.stepLimit, 5000);
  EXPECT_EQ(p.outputSetting.outputFolder, "out/結果");
  EXPECT_EQ(p.outputSetting.itemJpeg, 1);  // the fifth item, present from 20020104
  // Each ternary gives the fixture value from the version where the item enters the block, and
  // otherwise the value the loader leaves or fills. For example, v 20020105 expects itemAvi 0 and
  // v 20020106 expects 1.
  EXPECT_EQ(p.outputSetting.itemAvi, v >= 20020106 ? 1 : 0);
  EXPECT_EQ(p.outputSetting.itemVelocityUVBar, v >= 20020123 ? 1 : 0);
  // Old files swap the meanings 0 and 1 of the display mode.
  EXPECT_EQ(p.outputSetting.massDisplayMode, v < 20020110 ? 1 : 2);
  EXPECT_EQ(p.outputSetting.timeDisplayHours, v >= 20020134 ? 1 : 0);
  EXPECT_EQ(p.outputSetting.aviFrameRate, v >= 20020110 ? 15 : 10);
  EXPECT_EQ(p.outputSetting.comment, v >= 20020110 ? "注釈" : "");
  EXPECT_DOUBLE_EQ(p.outputSetting.outputIntervalTime, v >= 20020134 ? 2.5 : 0.02);
  // Three ranges: "save" from 20020158, "res" for 20020148 to 20020157, and empty text for older
  // files.
  EXPECT_EQ(p.outputSetting.saveFolderText, v >= 20020158 ? "save" : v >= 20020148 ? "res" : "");
  EXPECT_EQ(p.outputSetting.classThresholds[1], v >= 20020161 ? 10.0 : 20.0);
  EXPECT_EQ(p.outputSetting.classColors[5].x, v >= 20020110 ? 0.5 : 0.6);
  EXPECT_EQ(p.outputSetting.extensionAreaColor.z, v >= 20020112 ? 0.7 : 1.0);

  EXPECT_EQ(p.fieldDraw.surfaceSelection, 4);
  EXPECT_EQ(p.fieldDraw.unlitColoredSurface, v < 20020110 ? 0 : 1);
  EXPECT_EQ(p.fieldDraw.inputCombination, 2);
  EXPECT_EQ(p.fieldDraw.editedValueKind, 2);
  EXPECT_EQ(p.fieldDraw.referenceHeight, v >= 20020110 ? 12.5 : 0.0);
  EXPECT_EQ(p.fieldDraw.thicknessThreshold, v >= 20020125 ? 0.05 : 0.01);
  EXPECT_EQ(p.fieldDraw.planeBlendMode, v >= 20020146 ? 1 : 0);
  EXPECT_EQ(p.fieldDraw.contour.interval, v >= 20020110 ? 2.5 : 10.0);
  EXPECT_EQ(p.fieldDraw.waveColorStops[4].t, v >= 20020134 ? -1.0 : -1.0);
  EXPECT_EQ(p.fieldDraw.waveColorStops[1].x, v >= 20020134 ? 0.1 : 0.0);
  EXPECT_EQ(p.fieldDraw.lightPosition.y, v >= 20020136 ? 200.0 : 0.0);

  EXPECT_EQ(p.sectionView.xSectionColumn, 3);
  EXPECT_EQ(p.sectionView.lineCount, 5);
  EXPECT_EQ(p.sectionView.lineWidths[1], v >= 20020132 ? 3 : 1);
  // Width 4 is 5 from 20020132 on, except that version 20020133 gives 1.
  EXPECT_EQ(p.sectionView.lineWidths[4], v >= 20020132 && v != 20020133 ? 5 : 1);
  EXPECT_EQ(p.sectionView.waveExaggeration, v >= 20020138 ? 3.0 : 1.0);

  EXPECT_EQ(p.pointRecord.values[9], 4.5);
  EXPECT_EQ(p.pointRecord.countE, v >= 20020110 ? 9 : 0);
  EXPECT_EQ(p.pointRecord.countH, v >= 20020113 ? 18 : 0);

  EXPECT_EQ(p.calcArea.nx, 4);
  EXPECT_EQ(p.calcArea.ny, 3);
  EXPECT_EQ(p.calcArea.controlPointCapacity, 50);

  // Mesh parameters: arrays in their layout, fills of old files.
  const CDataMeshParam& m = p.meshParam;
  ASSERT_EQ(m.areaCode.size(), 12u);
  EXPECT_EQ(m.apparentFrictionMode, 1);
  EXPECT_EQ(m.motionCohesion, 0.3);
  EXPECT_EQ(m.innerCohesion, 0.2);
  EXPECT_EQ(m.apparentFriction[11], 2.11);
  EXPECT_EQ(m.steadyShearResistance[3], 5.03);
  EXPECT_EQ(m.peakCohesion[2], v >= 20020110 ? 8.02 : 0.0);
  EXPECT_EQ(m.internalFriction[5], v >= 20020111 ? 9.05 : 9.0);
  EXPECT_EQ(m.areaCode[4], v >= 20020112 ? 1.04 : 0.0);
  EXPECT_EQ(m.unitWeight[6], v >= 20020130 ? 10.06 : 10.0);
  EXPECT_EQ(m.waterUnitWeight, v >= 20020130 ? 10.0 : 9.8);
  EXPECT_EQ(m.manningRoughness[7], v >= 20020155 ? 11.07 : 0.0);

  // Directly entered mesh values.
  // A block of 20020106 has none and leaves the arrays as they were.
  for (int s = 0; s < 3; ++s) {
    // Twelve values per array matches the 4 x 3 calculation area checked above. Only version
    // 20020106 keeps the 2601 unset entries the object starts with. Stored values follow 100 * s +
    // index, so s 2 at index 7 gives 207.25.
    ASSERT_EQ(p.meshValues[s].size(), v == 20020106 ? 2601u : 12u);
    EXPECT_EQ(p.meshValues[s][7], v == 20020106 ? kUnsetMeshValue : 100.0 * s + 7.25);
  }

  // Items behind gates that end the block.
  EXPECT_EQ(p.timeStep.stepsPerMesh, v >= 20020110 ? 12 : 10);
  EXPECT_EQ(p.timeStep.reductionSteps, v >= 20020115 ? 15 : 10);
  EXPECT_EQ(p.timeStep.spareInt2, v >= 20020128 ? 9 : 8);

  const CDataCalcCondition& c = p.calcCondition;
  // The calculation conditions join the block at 20020110. Before that the whole record must equal
  // a default-constructed one.
  if (v >= 20020110) {
    EXPECT_EQ(c.strengthReduction, 5);
    EXPECT_EQ(c.porePressureOn, 1);
    EXPECT_EQ(c.quakeCase, 1);
    EXPECT_EQ(c.quakeWaterChoice, 1);
    EXPECT_EQ(c.normalWaterChoice, v >= 20020153 ? 1 : 0);
    EXPECT_EQ(c.rainStartTime, v >= 20020152 ? 100.0 : 0.0);
    EXPECT_EQ(c.quakeComponents, v >= 20020123 ? 3 : 2);
    EXPECT_EQ(c.ruFromTable, v >= 20020134 ? 1 : 0);
    EXPECT_EQ(c.kx, v >= 20020126 ? 0.1 : 0.15);
    EXPECT_EQ(c.kxMax, v >= 20020126 ? 0.11 : 0.15);
    EXPECT_EQ(c.ky, v >= 20020126 ? 0.2 : 0.0);
    EXPECT_EQ(c.criticalHeightDrop, v >= 20020112 ? 0.2 : 0.1);
    EXPECT_EQ(c.ruStartTime, v >= 20020119 ? 10.0 : 0.0);
    EXPECT_EQ(c.submergenceOn, v >= 20020128 ? 1 : 0);
    EXPECT_EQ(c.analysisMode, v >= 20020135 ? 2 : 1);
    EXPECT_EQ(c.graphPeriodRain, v >= 20020151 ? 7200 : 10800);
  } else {
    EXPECT_EQ(c, CDataCalcCondition());
  }

  EXPECT_EQ(p.quakeWaves.currentCase, v >= 20020118 ? 1 : 0);
  EXPECT_EQ(p.quakeWaves.timeOffset, v >= 20020124 ? 5.0 : 0.0);
  // The quake wave cases are only stored from 20020118, so their names and samples are checked
  // only from there.
  if (v >= 20020118) {
    const QuakeWaveCase& first = p.quakeWaves.cases[0];
    EXPECT_EQ(first.name, "Case1");
    EXPECT_EQ(p.quakeWaves.cases[1].name, "地震2");
    ASSERT_EQ(first.samples.GetCount(), 3);
    EXPECT_EQ(first.samples[1].t, 1.0);
    EXPECT_EQ(first.samples[1].x, 100.0);
    // The y component of a sample and the NS maximum enter at 20020126; older files leave kNoValue
    // in them.
    EXPECT_EQ(first.samples[1].y, v >= 20020126 ? -50.0 : kNoValue);
    EXPECT_EQ(first.maxNS, v >= 20020126 ? 50.0 : kNoValue);
  }

  EXPECT_EQ(p.ellipses[0].axisA, v >= 20020119 ? 30.0 : kNoValue);
  EXPECT_EQ(p.ellipses[0].horizontalRadii[1], v >= 20020120 ? 30.0 : kNoValue);
  EXPECT_EQ(p.ellipses[0].sameScale, v >= 20020138 ? 0 : 1);
  EXPECT_EQ(p.ellipses[0].firstPoints[0].x, v >= 20020120 ? 10.0 : kNoValue);
  EXPECT_EQ(p.ellipses[0].firstPoints[1].x, v >= 20020138 ? 20.0 : kNoValue);
  EXPECT_EQ(p.ellipses[1].axisA, v >= 20020127 ? 31.0 : kNoValue);

  EXPECT_EQ(p.cutAndFill.nx, v >= 20020121 ? 4 : 0);
  EXPECT_EQ(p.cutAndFill.depths.size(), v >= 20020121 ? 12u : 0u);
  EXPECT_EQ(p.freeSection.sectionLine.dy, v >= 20020122 ? 4.0 : kNoValue);
  EXPECT_EQ(p.viewPoints[3].name, v >= 20020129 ? "視点3" : "");

  EXPECT_EQ(p.ruHistory.samples.GetCount(), v >= 20020134 ? 3 : 0);
  // Three ranges: 2.0 from 20020149, 60.0 for 20020134 to 20020148, and 1.0 before the history
  // exists.
  EXPECT_EQ(p.ruHistory.timeStepFactor, v >= 20020149 ? 2.0 : v >= 20020134 ? 60.0 : 1.0);
  EXPECT_EQ(p.planeRangePolygon.GetCount(), v >= 20020147 ? 4 : 0);
  EXPECT_EQ(p.rainHistory.date.value, v >= 20020151 ? 41640.5 : 0.0);
  // In every version the reserved areas hold exactly one entry, and its outline is empty.
  ASSERT_EQ(p.reservedAreas.GetCount(), 1);
  EXPECT_EQ(p.reservedAreas.GetAt(0).outline.GetCount(), 0);

  // Polygon areas: the legacy polygon (and legacy list A) of older files,
  // the list itself from 20020157; empty areas removed before 20020161.
  if (v >= 20020157) {
    // 20020157 to 20020160 keep three areas, the third named "A"; from 20020161 two remain.
    ASSERT_EQ(p.polyAreas.GetCount(), v >= 20020161 ? 2 : 3);
    EXPECT_EQ(p.polyAreas.GetAt(0).name, "領域A");
    EXPECT_EQ(p.polyAreas.GetAt(1).kind, 2);
    if (v < 20020161) {
      EXPECT_EQ(p.polyAreas.GetAt(2).name, "A");
    }
  } else if (v >= 20020133) {
    // 20020133 to 20020156 carry one area whose outline has four points. Older files give one area
    // with an empty outline.
    ASSERT_EQ(p.polyAreas.GetCount(), 1);
    EXPECT_EQ(p.polyAreas.GetAt(0).outline.GetCount(), 4);
  } else {
    ASSERT_EQ(p.polyAreas.GetCount(), 1);
    EXPECT_EQ(p.polyAreas.GetAt(0).outline.GetCount(), 0);
  }

  // The plane-range flags follow the polygon: it covers the two western
  // columns of the 4 x 3 mesh.
  if (v >= 20020147) {
    // Twelve flags, one per node of the 4 x 3 mesh. Node 5 is flagged and node 6 is not.
    ASSERT_EQ(p.planeRangeFlags.GetCount(), 12);
    EXPECT_EQ(p.planeRangeFlags[5].x, 100001.0);
    EXPECT_EQ(p.planeRangeFlags[5].y, 1.0);
    EXPECT_EQ(p.planeRangeFlags[6].y, 0.0);
  } else {
    EXPECT_EQ(p.planeRangeFlags.GetCount(), 0);
  }
}

// Range excludes its end, so this runs 20020105 through 20020161. Each test is named by its
// version number.
INSTANTIATE_TEST_SUITE_P(AllVersions, PropertyFixture, ::testing::Range(20020105, 20020162),
                         [](const auto& info) { return std::to_string(info.param); });

class PropertyRoundTrip : public ::testing::TestWithParam<std::int32_t> {};

// Loading a version and storing it again into an empty archive must give the fixture's bytes
// exactly.
TEST_P(PropertyRoundTrip, StoresTheBytesItLoaded) {
  const std::int32_t v = GetParam();
  COrbeckProperty p;
  LoadFixture(v, p);
  platform::Archive out;
  p.Serialize(out);
  const auto expected = PropertyBytes(v);
  const auto& actual = out.Bytes();
  // The sizes are compared first because std::mismatch with three iterators walks expected only as
  // far as actual's length.
  ASSERT_EQ(actual.size(), expected.size());
  const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin());
  // When a byte differs, its offset is reported, which points at the item whose layout went wrong.
  EXPECT_TRUE(mismatch.first == actual.end())
      << "first difference at byte " << (mismatch.first - actual.begin());
}

// The versions the program writes: current, and the two older formats.
INSTANTIATE_TEST_SUITE_P(WrittenVersions, PropertyRoundTrip,
                         ::testing::Values(20020161, 20020153, 20020127),
                         [](const auto& info) { return std::to_string(info.param); });

TEST(PropertyFixture, TruncatedBlockRaisesAnArchiveError) {
  const auto bytes = PropertyBytes(20020161);
  // Three cuts of the current fixture: one byte short, half of it, and only 10 bytes. Each cut
  // gets a fresh object.
  for (std::size_t cut : {bytes.size() - 1, bytes.size() / 2, std::size_t{10}}) {
    COrbeckProperty p;
    // The archive gets a copy of the leading cut bytes only, so Serialize runs out of input
    // partway.
    platform::Archive ar(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut));
    EXPECT_THROW(p.Serialize(ar), platform::ArchiveError) << cut;
  }
}

}  // namespace
