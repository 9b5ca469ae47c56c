/*
 * Tests the setting block, the faults, the meshes and the movement container through archive round
 * trips. Store writes a setting at a given version. Load reads it into a fresh object and fails if
 * bytes are left over. Filled moves each stored member off its default, so a member that an older
 * version doesn't store comes back at its default.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/archive.h"
#include "platform/message_box.h"
#include "tsunami/tsunami_movement.h"

namespace {

std::vector<std::uint8_t> Store(CDataTsunamiSetting& s, std::int32_t version) {
  platform::Archive ar;
  s.Serialize(ar, version);
  return ar.Bytes();
}

CDataTsunamiSetting Load(const std::vector<std::uint8_t>& bytes, std::int32_t version) {
  platform::Archive ar(bytes);
  CDataTsunamiSetting s;
  s.Serialize(ar, version);
  EXPECT_EQ(ar.Remaining(), 0u);
  return s;
}

CDataTsunamiSetting Filled() {
  CDataTsunamiSetting s;
  s.cpuCores = 8;
  s.calcTime = 600.0;
  s.timeStep = 0.2;
  s.boundaryMode = 1;
  s.openLeft = 0;
  s.manningMap = 1;
  s.horizontalEffect = 1;
  s.resultFolder = "結果";
  s.chosenResultFolder = "chosen";
  s.landslideCaseFile = "case.svt";
  s.placementX = 10.0;
  s.placementY = 20.0;
  s.reservedA = 3.5;
  s.reservedCount = 9;
  return s;
}

}  // namespace

TEST(TsunamiSetting, BlockSizesFollowTheVersionGates) {
  // Rows up to 39 with their strings empty, then the gated tails.
  CDataTsunamiSetting s;
  // Sums to 130 bytes. The expected totals are 242 at 20020137, 258 at 20020138, 322 at 20020153,
  // 324 at 20020159 and 340 at 20020161.
  const std::size_t base136 = 2 * 8 + 3 * 4 + 9 * 8 + 3 * 1 + 8 + 3 * 1 + 4 * 4;
  EXPECT_EQ(Store(s, 20020136).size(), base136);
  EXPECT_EQ(Store(s, 20020137).size(), base136 + 14 * 8);
  EXPECT_EQ(Store(s, 20020138).size(), base136 + 14 * 8 + 4 + 8 + 4);
  EXPECT_EQ(Store(s, 20020153).size(), base136 + 14 * 8 + 16 + 7 * 4 + 8 + 4 + 8 + 16);
  EXPECT_EQ(Store(s, 20020159).size(), Store(s, 20020153).size() + 2);
  EXPECT_EQ(Store(s, 20020161).size(), Store(s, 20020159).size() + 16);
}

TEST(TsunamiSetting, RoundTripKeepsEveryStoredMember) {
  CDataTsunamiSetting s = Filled();
  const CDataTsunamiSetting back = Load(Store(s, 20020161), 20020161);
  EXPECT_EQ(back.cpuCores, 8);
  EXPECT_EQ(back.boundaryMode, 1);
  EXPECT_EQ(back.openLeft, 0);
  EXPECT_EQ(back.horizontalEffect, 1);
  EXPECT_EQ(back.resultFolder, "結果");
  EXPECT_EQ(back.chosenResultFolder, "chosen");
  EXPECT_EQ(back.landslideCaseFile, "case.svt");
  EXPECT_EQ(back.placementY, 20.0);
  EXPECT_EQ(back.reservedA, 3.5);
  EXPECT_EQ(back.reservedCount, 9);
}

TEST(TsunamiSetting, OlderFilesKeepDefaultsForMissingMembers) {
  CDataTsunamiSetting s = Filled();
  const CDataTsunamiSetting v136 = Load(Store(s, 20020136), 20020136);
  // Members missing from a 20020136 block keep the defaults of the fresh object: 2 cores, openLeft
  // 1, no horizontal effect.
  EXPECT_EQ(v136.cpuCores, 2);
  EXPECT_EQ(v136.openLeft, 1);
  EXPECT_EQ(v136.horizontalEffect, 0);
  EXPECT_EQ(v136.chosenResultFolder, "結果");  // copied from the folder in effect
  EXPECT_EQ(v136.reservedA, 0.0);              // not stored before 20020137

  const CDataTsunamiSetting v159 = Load(Store(s, 20020159), 20020159);
  EXPECT_EQ(v159.chosenResultFolder, "chosen");
  // placementX is not stored at 20020159, so it keeps the no-value marker although Filled set 10.
  EXPECT_EQ(v159.placementX, kNoValue);
}

TEST(TsunamiSetting, ReadingCorrectsManningReservedBlockAndValueB) {
  struct Case {
    double manning, expected;
  } cases[] = {{0.0005, 0.025}, {0.001, 0.001}, {0.04, 0.04}};
  for (const Case& c : cases) {
    CDataTsunamiSetting s;
    s.manning = c.manning;
    s.reservedB = -2.0;
    s.reservedReal[30] = 7.0;
    s.reservedInt46 = 5;
    const CDataTsunamiSetting back = Load(Store(s, 20020161), 20020161);
    EXPECT_EQ(back.manning, c.expected);
    EXPECT_EQ(back.reservedB, 0.0);
    EXPECT_EQ(back.reservedReal[30], 0.0);
    EXPECT_EQ(back.reservedInt46, 0);
  }
}

TEST(TsunamiSetting, IsValid) {
  CDataTsunamiSetting s;
  EXPECT_FALSE(s.IsValid());
  s.calcTime = 100.0;
  s.timeStep = 0.1;
  EXPECT_TRUE(s.IsValid());
  s.timeStep = 0.0;
  EXPECT_FALSE(s.IsValid());
  s.timeStep = 0.1;
  s.cpuCores = 0;
  EXPECT_FALSE(s.IsValid());
}

TEST(TsunamiFault, Validity) {
  CTsunamiFault f;
  // A new fault's origin has no value. A negative strike is allowed but a negative slip is not.
  EXPECT_FALSE(f.IsValid());
  f.origin = Point2D(100.0, 200.0);
  EXPECT_TRUE(f.IsValid());
  f.strike = -30.0;
  EXPECT_TRUE(f.IsValid());
  f.slip = -0.1;
  EXPECT_FALSE(f.IsValid());
}

TEST(TsunamiFaultArray, CountCopyAndSerialize) {
  CTsunamiFaultArray list;
  CTsunamiFault good;
  good.origin = Point2D(1.0, 2.0);
  good.depth = 3.0;
  list.Add(good);
  list.Add(CTsunamiFault());
  list.Add(good);
  // Only the middle, default fault is left out of the count.
  EXPECT_EQ(list.CountValid(), 2);
  EXPECT_EQ(list.GetFault(-1), nullptr);
  EXPECT_EQ(list.GetFault(3), nullptr);

  CTsunamiFaultArray copy;
  copy.Copy(list);
  // Copy made new faults, so editing the copy leaves the source at depth 3.
  copy.GetFault(0)->depth = 99.0;
  EXPECT_EQ(list.GetFault(0)->depth, 3.0);

  platform::Archive out;
  list.Serialize(out, 20020161);
  // Three 80-byte records after the 4-byte count: 244 bytes.
  EXPECT_EQ(out.Bytes().size(), 4u + 3 * 80);
  // Origin last: bytes 4 + 64 .. 4 + 80 of the first record.
  double x = 0.0;
  std::memcpy(&x, out.Bytes().data() + 4 + 64, 8);
  EXPECT_EQ(x, 1.0);

  CTsunamiFaultArray five;
  for (int k = 0; k < 5; ++k) five.Add(good);
  platform::Archive in(out.Bytes());
  five.Serialize(in, 20020161);
  // Loading replaces the five existing faults rather than appending to them.
  EXPECT_EQ(five.GetSize(), 3);
  EXPECT_EQ(five.GetFault(2)->depth, 3.0);

  CTsunamiFaultArray empty;
  platform::Archive e;
  empty.Serialize(e, 20020161);
  // An empty list still writes its count.
  EXPECT_EQ(e.Bytes().size(), 4u);
}

TEST(TsunamiFaultArray, CountBeyondTheDataIsRejected) {
  platform::Archive out;
  out << std::int32_t{3};
  out << 1.0;  // far less than three records
  CTsunamiFaultArray list;
  platform::Archive in(out.Bytes());
  // A count of 3 needs 240 bytes but only 8 follow, so the read throws before any fault is made.
  EXPECT_THROW(list.Serialize(in, 20020161), platform::BadFormat);
}

TEST(TsunamiMesh, GettersAndSettersOutsideTheGrid) {
  CTsunamiMesh m;
  CDataCalcArea a;
  a.nx = 4;
  a.ny = 3;
  ASSERT_TRUE(m.Create(a, false));
  for (auto [i, r] : {std::pair{-1, 0}, {4, 0}, {0, 3}}) {
    m.SetLevel(i, r, 5.0, true);
    // Writes outside the 4 x 3 grid are dropped. Reads answer the null value, white and an upward
    // normal.
    EXPECT_EQ(m.GetLevel(i, r), kNoValue);
    EXPECT_EQ(m.GetColor(i, r).x, 1.0);
    EXPECT_EQ(m.GetNormal(i, r).z, 1.0);
  }
  // No landslide grids: their getters answer the null value.
  EXPECT_EQ(m.GetSlideValue(0, 0), kNoValue);
  CDataCalcArea empty;
  empty.nx = 0;
  // A failed Create returns before assigning, so the mesh keeps its 4 x 3 area.
  EXPECT_FALSE(m.Create(empty, true));
  EXPECT_EQ(m.area.nx, 4);
}

TEST(TsunamiMesh, MaximumTracking) {
  CTsunamiMesh m;
  CDataCalcArea a;
  a.nx = 2;
  a.ny = 2;
  ASSERT_TRUE(m.Create(a, true));
  m.UpdateLevelMax(0, 0, 1.0);
  // Tracking stores the magnitude: max(1.0, |-2.5|) = 2.5.
  m.SetLevel(0, 0, -2.5, true);
  EXPECT_EQ(m.GetLevelMax(0, 0), 2.5);
  // A null level is stored as the level but skipped by the maximum.
  m.SetLevel(0, 0, kNoValue, true);
  EXPECT_EQ(m.GetLevel(0, 0), kNoValue);
  EXPECT_EQ(m.GetLevelMax(0, 0), 2.5);

  m.UpdateSlideMax(1, 1, 0.1);
  // Zero is ignored, and -0.3 counts as 0.3, above the earlier 0.1.
  m.UpdateSlideMax(1, 1, 0.0);
  EXPECT_EQ(m.GetSlideMax(1, 1), 0.1);
  m.UpdateSlideMax(1, 1, -0.3);
  EXPECT_EQ(m.GetSlideMax(1, 1), 0.3);
}

TEST(TsunamiMesh, FindMaxLevelFirstWinsAndNeighbourAverage) {
  CTsunamiMesh m;
  CDataCalcArea a;
  a.nx = 4;
  a.ny = 6;
  ASSERT_TRUE(m.Create(a, false));
  m.nullValue = -999.0;
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 6; ++r) m.SetLevel(i, r, -999.0, false);
  Point2D at;
  // With every cell null, the null value comes back and the position stays unset.
  EXPECT_EQ(m.FindMaxLevel(at, false), -999.0);
  EXPECT_EQ(at.x, kNoValue);

  m.SetLevel(2, 5, 3.0, false);
  m.SetLevel(3, 1, 3.0, false);
  // Columns are scanned before rows, so (2, 5) is met before (3, 1), and the strict comparison
  // keeps it on the tie.
  EXPECT_EQ(m.FindMaxLevel(at, false), 3.0);
  EXPECT_EQ(at.x, 2.0);
  EXPECT_EQ(at.y, 5.0);

  m.SetLevel(0, 0, 1.0, false);
  m.SetLevel(1, 0, 2.0, false);
  m.SetLevel(0, 1, -6.0, false);
  // (-1, 0) and (0, -1) are outside and read as null, leaving (1 + 2 + 6) / 3 = 3.
  EXPECT_DOUBLE_EQ(m.GetNeighbourAverage(0, 0, true), 3.0);
  // Every in-grid cell of the cross at (3, 4) holds the null value.
  EXPECT_EQ(m.GetNeighbourAverage(3, 4, false), -999.0);
}

TEST(TsunamiMovement, AddMeshFailureClearAndProgress) {
  CTsunamiMovement t;
  CDataCalcArea bad;
  bad.nx = 0;
  platform::ScopedMessageBoxHook hook;
  EXPECT_FALSE(t.AddMesh(bad));
  // The hook captures the warning, and the failed mesh is not added.
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "Failed to Create Mesh.");
  EXPECT_EQ(t.GetSize(), 0);

  t.settings.lastStep = 0;
  EXPECT_EQ(t.GetProgress(), 0.0);
  t.settings.lastStep = 2000;
  t.currentStep = 50;
  EXPECT_DOUBLE_EQ(t.GetProgress(), 0.025);

  t.settings.cpuCores = 7;
  t.faults.Add(CTsunamiFault());
  t.stepText = "x";
  // Clear(false) keeps the settings and faults but drops per-run state such as the step text.
  t.Clear(false);
  EXPECT_EQ(t.settings.cpuCores, 7);
  EXPECT_EQ(t.faults.GetSize(), 1);
  EXPECT_TRUE(t.stepText.empty());
  t.Clear(true);
  EXPECT_EQ(t.settings.cpuCores, 2);
  EXPECT_EQ(t.faults.GetSize(), 0);
}

TEST(TsunamiMovement, SerializeKeepsGridDefinitionsOnly) {
  CTsunamiMovement t;
  CDataCalcArea a;
  a.nx = 3;
  a.ny = 2;
  t.meshNullValue = -999.0;
  ASSERT_TRUE(t.AddMesh(a));
  a.nx = 5;
  ASSERT_TRUE(t.AddMesh(a));
  t.GetMesh(1)->slopeClass = 3;
  t.GetMesh(0)->SetLevel(0, 0, 4.0, false);
  platform::Archive out;
  t.Serialize(out, 20020161);

  CTsunamiMovement back;
  platform::Archive in(out.Bytes());
  back.Serialize(in, 20020161);
  EXPECT_EQ(in.Remaining(), 0u);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back.GetMesh(1)->area.nx, 5);
  EXPECT_EQ(back.GetMesh(1)->slopeClass, 3);
  EXPECT_EQ(back.GetMesh(0)->nullValue, -999.0);
  // Loaded meshes get no grids, so the level written before storing is gone and reads answer the
  // stored null value.
  EXPECT_EQ(back.GetMesh(0)->GetLevel(0, 0), -999.0);
  EXPECT_EQ(back.GetMesh(0)->GetNormal(0, 0).z, 1.0);
  // The loaded first mesh has an area but an empty level grid.
  EXPECT_TRUE(back.CopyLayerGrid(0).empty());
}

TEST(TsunamiMovement, HugeMeshCountIsRejected) {
  platform::Archive out;
  out << std::int32_t{0x7fffffff};
  CTsunamiMovement t;
  platform::Archive in(out.Bytes());
  // A count with no records behind it is refused by ReadCount.
  EXPECT_THROW(t.Serialize(in, 20020161), platform::BadFormat);
}
