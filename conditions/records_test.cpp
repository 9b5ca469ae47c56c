// The value records of the simulation input: calculation area, time step,
// output settings, drawing and view records, mesh parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "conditions/calc_area.h"
#include "conditions/draw_records.h"
#include "conditions/mesh_param.h"
#include "conditions/output_setting.h"
#include "conditions/time_step.h"
#include "platform/archive.h"

namespace {

// Takes the record by value, so the caller's record is not changed by Serialize. Stores the record
// under version v into an empty archive and returns the bytes.
template <typename Record>
std::vector<std::uint8_t> Stored(Record r, std::int32_t v) {
  platform::Archive ar;
  r.Serialize(ar, v);
  return ar.Bytes();
}

// Reads into r, which is either a default record or one the caller passes in. That lets a test see
// which fields an old layout leaves as they were. It also checks that every stored byte was read.
template <typename Record>
Record Loaded(const std::vector<std::uint8_t>& bytes, std::int32_t v, Record r = {}) {
  platform::Archive ar(bytes);
  r.Serialize(ar, v);
  EXPECT_EQ(ar.Remaining(), 0u);
  return r;
}

// ------------------------------------------------------------ calc area

TEST(CalcArea, NodesAndIndices) {
  // The default area puts node (0, 0) at (0, 500) and node (50, 50) at (500, 0). So columns run
  // east from x 0, rows run south from y 500, and the pitch is 10.
  const CDataCalcArea a;
  EXPECT_EQ(a.GetMeshPoint(0, 0), Point2D(0, 500));
  EXPECT_EQ(a.GetMeshPoint(50, 50), Point2D(500, 0));
  // Each case is x, y and the expected {column, row}. Point (0, 0) gives column 0 and row 50
  // because rows count down from y 500. Point (-0.01, 0) lies beyond the tolerance and gets {-1,
  // -1}.
  const struct {
    double x, y;
    CMeshIndex expected;
  } cases[] = {
      {15.0, 485.0, {2, 2}},          // half-way goes east and south
      {-0.0000000005, 0.0, {0, 50}},  // inside the tolerance
      {-0.01, 0.0, {-1, -1}},
      {500.0, 0.0, {50, 50}},
  };
  for (const auto& c : cases) EXPECT_EQ(a.GetMeshIndex(Point2D(c.x, c.y)), c.expected) << c.x;
  // The same tolerance holds for single axes: 500.0000000005 still maps to column 50, while 500.01
  // gets -1.
  EXPECT_EQ(a.GetColumnIndex(500.0000000005), 50);
  EXPECT_EQ(a.GetColumnIndex(500.01), -1);
  EXPECT_EQ(a.GetRowIndex(500.0), 0);
  EXPECT_EQ(a.GetRowIndex(-1.0), -1);

  // A pitch far below the containment tolerance (a damaged grid file's):
  // a point inside the tolerance lies more pitches away than an index
  // counts, and has no node.
  CDataCalcArea tiny;
  tiny.nx = tiny.ny = 3;
  tiny.dx = tiny.dy = 4e-316;
  tiny.UpdateMaximum();
  // (0, 0) is still the south-west node, column 0 and row 2 of the 3 x 3 grid, because it lies
  // exactly on the range.
  EXPECT_EQ(tiny.GetMeshIndex(Point2D(0.0, 0.0)), (CMeshIndex{0, 2}));
  EXPECT_EQ(tiny.GetMeshIndex(Point2D(0.0000000005, 0.0)), (CMeshIndex{-1, -1}));
  EXPECT_EQ(tiny.GetMeshIndex(Point2D(0.0, -0.0000000005)), (CMeshIndex{-1, -1}));
  EXPECT_EQ(tiny.GetColumnIndex(0.0000000005), -1);
  EXPECT_EQ(tiny.GetRowIndex(-0.0000000005), -1);
}

TEST(CalcArea, MaximumRelativeAndEquality) {
  CDataCalcArea a;
  a.xmin = 100;
  a.ymin = 200;
  a.nx = 11;
  a.ny = 21;
  a.dx = a.dy = 5;
  // The maximum is the origin plus (n - 1) pitches. Here 100 + 10 * 5 = 150 and 200 + 20 * 5 =
  // 300.
  a.UpdateMaximum();
  EXPECT_EQ(a.xmax, 150.0);
  EXPECT_EQ(a.ymax, 300.0);
  CDataCalcArea other = a;
  other.dx = 7;
  // Equals ignores the differing dx, while operator== compares it.
  EXPECT_TRUE(a.Equals(other));
  EXPECT_FALSE(a == other);
  // MakeRelative moves the origin to 0 and keeps the extents and counts: xmax becomes 50 and ymax
  // 100.
  a.MakeRelative();
  EXPECT_EQ(a.xmin, 0.0);
  EXPECT_EQ(a.xmax, 50.0);
  EXPECT_EQ(a.ymax, 100.0);
  EXPECT_EQ(a.nx, 11);
}

// The stored area is 60 bytes. b.nx is set to 2 first, so the equality check shows nx is read back
// over it.
TEST(CalcArea, SerialisesSixtyBytes) {
  CDataCalcArea a;
  a.xmin = -3;
  a.controlPointCapacity = 12;
  platform::Archive out;
  a.Serialize(out);
  ASSERT_EQ(out.Bytes().size(), 60u);
  platform::Archive in(out.Bytes());
  CDataCalcArea b;
  b.nx = 2;
  b.Serialize(in);
  EXPECT_TRUE(a == b);
}

// ------------------------------------------------------------ time step

TEST(TimeStep, BlockSizesAndKeptFields) {
  const CDataTimeStep def;
  // The block grows with the version: nothing at 20020109, then 44, 48 and 60 bytes as fields
  // join.
  EXPECT_EQ(Stored(def, 20020109).size(), 0u);
  EXPECT_EQ(Stored(def, 20020112).size(), 44u);
  EXPECT_EQ(Stored(def, 20020117).size(), 48u);
  EXPECT_EQ(Stored(def, 20020128).size(), 60u);

  CDataTimeStep changed;
  changed.firstTimeStep = 0.001;
  changed.reductionSteps = 3;
  changed.useConstantStep = 1;
  changed.spareInt1 = 4;
  CDataTimeStep before;
  before.useConstantStep = 7;
  // The 20020117 block is read over a record whose useConstantStep is 7. That field is not in this
  // layout, so the 7 stays. spareInt1 comes out 0, not the stored 4.
  const CDataTimeStep old = Loaded(Stored(changed, 20020117), 20020117, before);
  EXPECT_EQ(old.firstTimeStep, 0.001);
  EXPECT_EQ(old.reductionSteps, 3);
  EXPECT_EQ(old.useConstantStep, 7);
  EXPECT_EQ(old.spareInt1, 0);
  // The current layout carries every field, so the whole record compares equal.
  EXPECT_EQ(Loaded<CDataTimeStep>(Stored(changed, 20020161), 20020161), changed);
}

// ------------------------------------------------------- output settings

TEST(OutputSetting, ValueClassesAndItems) {
  CDataOutputSetting s;
  const struct {
    double value;
    int cls;
  } cases[] = {{-0.5, -1}, {0, 0}, {19.99, 0}, {20, 1}, {100, 5}, {250, 5}};
  for (const auto& c : cases) EXPECT_EQ(s.GetValueClass(c.value), c.cls) << c.value;
  // NaN is in no class and gives -1, like a negative value.
  EXPECT_EQ(s.GetValueClass(std::numeric_limits<double>::quiet_NaN()), -1);
  EXPECT_FALSE(s.HasOutputItem());
  // A default record has no output item on; turning on itemAvi alone makes HasOutputItem true.
  s.itemAvi = 1;
  EXPECT_TRUE(s.HasOutputItem());
}

TEST(OutputSetting, OldBlocksAndFixUps) {
  CDataOutputSetting s;
  s.itemJpeg = s.itemAvi = s.itemVelocityUVBar = 1;
  s.commaSeparator = 1;
  s.resultFolder = "結果";
  s.aviFrameRate = -3;
  s.hideStaticMass = 5;

  // The 20020103 layout lacks the jpeg and velocity-bar items, so both come back 0 although 1 was
  // stored.
  const CDataOutputSetting v103 = Loaded<CDataOutputSetting>(Stored(s, 20020103), 20020103);
  EXPECT_EQ(v103.itemJpeg, 0);
  EXPECT_EQ(v103.itemVelocityUVBar, 0);
  EXPECT_EQ(v103.classColors[0].y, 0.75);

  s.massDisplayMode = 0;
  // Files before 20020110 swap the display mode values: a stored 0 loads as 1 and a stored 1 loads
  // as 0. Any other stored value loads as 0.
  EXPECT_EQ(Loaded<CDataOutputSetting>(Stored(s, 20020109), 20020109).massDisplayMode, 1);
  s.massDisplayMode = 1;
  EXPECT_EQ(Loaded<CDataOutputSetting>(Stored(s, 20020109), 20020109).massDisplayMode, 0);
  s.massDisplayMode = std::numeric_limits<std::int32_t>::max();  // a damaged file
  EXPECT_EQ(Loaded<CDataOutputSetting>(Stored(s, 20020109), 20020109).massDisplayMode, 0);

  // At 20020120 the loader gives outputIntervalTime 0.01 and commaSeparator 0. The frame rate of
  // -3 becomes 10 and the stored hideStaticMass 5 becomes 1.
  const CDataOutputSetting v120 = Loaded<CDataOutputSetting>(Stored(s, 20020120), 20020120);
  EXPECT_DOUBLE_EQ(v120.outputIntervalTime, 0.01);
  EXPECT_EQ(v120.commaSeparator, 0);
  EXPECT_EQ(v120.aviFrameRate, 10);
  EXPECT_EQ(v120.hideStaticMass, 1);

  // In a 20020150 block, saveFolderText comes out as the resultFolder text "結果".
  EXPECT_EQ(Loaded<CDataOutputSetting>(Stored(s, 20020150), 20020150).saveFolderText, "結果");
}

// ------------------------------------------------- drawing and view records

TEST(FieldDraw, ResetKeepsTheContourSet) {
  CDataFieldDraw d;
  d.contour.interval = 2.5;
  d.majorContour.width = 3.0;
  d.drawAxes = 0;
  // Reset keeps the contour interval (2.5) and the major contour width (3.0). It gives
  // majorContour.interval 12.5 and sets drawAxes back to 1.
  d.Reset();
  EXPECT_EQ(d.contour.interval, 2.5);
  EXPECT_EQ(d.majorContour.interval, 12.5);
  EXPECT_EQ(d.majorContour.width, 3.0);
  EXPECT_EQ(d.drawAxes, 1);
}

TEST(FieldDraw, OldBlocksAndNormalisedChoices) {
  CDataFieldDraw d;
  d.unlitColoredSurface = 1;
  d.editedSurface = 2;
  d.editedValueKind = 2;
  d.inputCombination = 3;
  const auto v105 = Stored(d, 20020105);
  // The 20020105 block is 20 bytes. Loading it gives unlitColoredSurface 0, and the choices
  // editedSurface, editedValueKind and inputCombination all become 1.
  EXPECT_EQ(v105.size(), 20u);
  const CDataFieldDraw old = Loaded<CDataFieldDraw>(v105, 20020105);
  EXPECT_EQ(old.unlitColoredSurface, 0);
  EXPECT_EQ(old.editedSurface, 1);
  EXPECT_EQ(old.editedValueKind, 1);
  EXPECT_EQ(old.inputCombination, 1);
  const CDataFieldDraw current = Loaded<CDataFieldDraw>(Stored(d, 20020161), 20020161);
  EXPECT_EQ(current.unlitColoredSurface, 1);
  // Even the current layout turns editedSurface 2 into 1, while unlitColoredSurface 1 is kept.
  EXPECT_EQ(current.editedSurface, 1);
}

TEST(SectionView, PairsWidthsAndBadCounts) {
  CDataSectionView s;
  s.lineColors[0] = 0x123456;
  s.lineWidths[0] = 0;
  s.lineWidths[1] = 250;
  s.lineWidths[2] = 7;
  s.waveExaggeration = 4;

  CDataSectionView before;
  before.lineColors[0] = 0xABCDEF;
  // The 20020131 layout stores neither colors nor the exaggeration. The color stays as it was in
  // before (0xABCDEF) and the exaggeration comes out 1.0.
  const CDataSectionView v131 = Loaded(Stored(s, 20020131), 20020131, before);
  EXPECT_EQ(v131.lineColors[0], 0xABCDEFu);
  EXPECT_EQ(v131.waveExaggeration, 1.0);

  const CDataSectionView v161 = Loaded<CDataSectionView>(Stored(s, 20020161), 20020161);
  EXPECT_EQ(v161.lineColors[0], 0x123456u);
  // In the current layout, widths 0 and 250 come back as 1, while 7 is kept.
  EXPECT_EQ(v161.lineWidths[0], 1);
  EXPECT_EQ(v161.lineWidths[1], 1);
  EXPECT_EQ(v161.lineWidths[2], 7);
  EXPECT_EQ(v161.waveExaggeration, 4.0);
  // Count, column, row, two positions and three pairs.
  EXPECT_EQ(Stored(s, 20020133).size(), 4u + 8u + 16u + 24u);

  // A stored pair count above five is refused, not read past the lines.
  auto bytes = Stored(s, 20020161);
  // Overwrites the first byte, part of the stored pair count, with 6.
  bytes[0] = 6;
  platform::Archive ar(bytes);
  CDataSectionView bad;
  EXPECT_THROW(bad.Serialize(ar, 20020161), platform::BadFormat);
}

TEST(ViewPoint, NormaliseAnglesAndRoundTrip) {
  CDataViewPoint p;
  const struct {
    double in, out;
  } cases[] = {{360, 360}, {-360, -360}, {370, 10}, {-370, -10}, {725, 5}};
  for (const auto& c : cases) {
    p.rotationY = c.in;
    p.NormalizeAngles();
    EXPECT_EQ(p.rotationY, c.out) << c.in;
  }
  p.name = "北側から";
  p.flag = 3;
  const CDataViewPoint back = Loaded<CDataViewPoint>(Stored(p, 20020161), 20020161);
  EXPECT_EQ(back.name, "北側から");
  EXPECT_EQ(back.rotationY, p.rotationY);
  EXPECT_EQ(back.flag, 3);
}

TEST(ModelRangeAndPointRecord, SizesAndResets) {
  CDataModelRange r;
  r.maxZ = 3;
  // The model range is 72 bytes at 20020105 and 80 from 20020106.
  EXPECT_EQ(Stored(r, 20020105).size(), 72u);
  EXPECT_EQ(Stored(r, 20020106).size(), 80u);
  EXPECT_EQ(Loaded<CDataModelRange>(Stored(r, 20020161), 20020161).maxZ, 3.0);

  CDataPointRecord p;
  p.countH = 5;
  p.pointC = Point3D(1, 2, 3);
  // The 20020112 layout has no countH, so it loads as 0, while pointC is read back with y 2.
  const CDataPointRecord v112 = Loaded<CDataPointRecord>(Stored(p, 20020112), 20020112);
  EXPECT_EQ(v112.countH, 0);
  EXPECT_EQ(v112.pointC.y, 2.0);
  // Reset zeroes pointA but keeps pointC.
  p.Reset();
  EXPECT_EQ(p.pointC.y, 2.0);
  EXPECT_EQ(p.pointA.x, 0.0);
}

// ------------------------------------------------------- mesh parameters

TEST(MeshParam, AllocateCopyAndRound) {
  CDataMeshParam m;
  m.Allocate(10, 10);
  // A negative nx keeps the previous 10, while ny takes 20. Every array then holds 10 * 20 = 200
  // values.
  m.Allocate(-1, 20);
  EXPECT_EQ(m.nx, 10);
  EXPECT_EQ(m.ny, 20);
  for (auto* a : m.Arrays()) EXPECT_EQ(a->size(), 200u);
  m.internalFriction[3] = 0.12345;
  m.unitWeight[0] = kNoValue;
  // RoundValues cuts 0.12345 to three decimals (0.123) and leaves kNoValue entries untouched.
  m.RoundValues();
  EXPECT_DOUBLE_EQ(m.internalFriction[3], 0.123);
  EXPECT_EQ(m.unitWeight[0], kNoValue);

  CDataMeshParam copy;
  // Copy is deep: changing the copy leaves m as it was. The copy also holds one entry in legacy
  // list A.
  copy.Copy(m);
  copy.internalFriction[3] = 9;
  EXPECT_DOUBLE_EQ(m.internalFriction[3], 0.123);
  EXPECT_EQ(copy.legacyAreasA.GetCount(), 1);

  // A zero nx is accepted but leaves no arrays. Store then writes 4 * 2 + 8 * 4 + 4 + 8 = 52 bytes
  // with no array data, and Load reads the sizes 0 and 5 back.
  m.Allocate(0, 5);
  EXPECT_FALSE(m.HasArrays());
  platform::Archive out;
  m.Store(out, 20020161);
  EXPECT_EQ(out.Bytes().size(), 4u * 2 + 8 * 4 + 4 + 8);
  platform::Archive in(out.Bytes());
  CDataMeshParam back;
  back.Load(in, 20020161);
  EXPECT_EQ(back.nx, 0);
  EXPECT_EQ(back.ny, 5);
}

TEST(MeshParam, OldLayoutFillsWhatItLacks) {
  // Version 20020109: nx ny u Cm Ci f, then the first five arrays.
  platform::Archive ar;
  ar << std::int32_t{2} << std::int32_t{2} << 18.5 << 0.3 << 0.2 << 0.6;
  // Each array has 2 x 2 = 4 values, so values 0 to 19 fill five arrays. Index 3 of the first
  // array is 3.0, and the fifth array starts at 16.0.
  for (int k = 0; k < 5 * 4; ++k) ar << double(k);
  platform::Archive in(ar.Bytes());
  CDataMeshParam m;
  m.apparentFrictionMode = 0;
  m.LoadLegacy(in, 20020109);
  EXPECT_EQ(in.Remaining(), 0u);
  // Arrays the old layout lacks are filled: peakFriction and manningRoughness get 0,
  // internalFriction gets f (0.6) and unitWeight gets u (18.5). apparentFrictionMode is set to 1.
  EXPECT_EQ(m.apparentFrictionMode, 1);
  EXPECT_EQ(m.apparentFriction[3], 3.0);
  EXPECT_EQ(m.steadyShearResistance[0], 16.0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(m.peakFriction[k], 0.0);
    EXPECT_EQ(m.internalFriction[k], 0.6);
    EXPECT_EQ(m.unitWeight[k], 18.5);
    EXPECT_EQ(m.manningRoughness[k], 0.0);
  }
}

TEST(MeshParam, StoredSizesAreBounded) {
  const struct {
    std::int32_t nx, ny;
  } cases[] = {{-1, 5}, {5, -1}, {-3, -3}, {100000, 100000}, {0x7FFFFFFF, 2}};
  for (const auto& c : cases) {
    platform::Archive ar;
    ar << c.nx << c.ny << 0.0 << 0.0 << 0.0 << 0.0 << std::int32_t{1};
    for (int k = 0; k < 11; ++k) ar << 1.0;
    platform::Archive in(ar.Bytes());
    CDataMeshParam m;
    EXPECT_THROW(m.Load(in, 20020161), platform::BadFormat) << c.nx << " x " << c.ny;
    platform::Archive legacy(ar.Bytes());
    EXPECT_THROW(m.LoadLegacy(legacy, 20020140), platform::BadFormat) << c.nx << " x " << c.ny;
  }
}

}  // namespace
