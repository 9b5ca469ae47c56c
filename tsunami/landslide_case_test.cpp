// Reading a landslide case for the tsunami chain: the version window, the
// result folder rule, the time data taken into the tsunami settings, the
// relinking of a moved case and the placed area.
#include "tsunami/landslide_case.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "conditions/orbeck_property.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "model/field.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "tsunami/tsunami_setting.h"

namespace {

namespace fs = std::filesystem;
using platform::testing_support::TempDir;

// Builds the sample case path from MORVANE_SOURCE_DIR, or from the working directory when that
// variable is unset, so the tests can run from the source tree or from the build folder.
fs::path Sample() {
  const char* s = std::getenv("MORVANE_SOURCE_DIR");
  return (s != nullptr ? fs::path(s) : fs::path(".")) / "samples/landslide/slope.mvx21";
}

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the next read opens it.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace

// The sample is read with messages on, and reading it must show no message box at all.
TEST(LandslideCase, ReadsPropertyAndGround) {
  COrbeckProperty p;
  CField ground;
  platform::ScopedMessageBoxHook hook;
  ASSERT_TRUE(ReadLandslideCaseFile(Sample().string(), p, &ground, true));
  EXPECT_TRUE(hook.Shown().empty());
  EXPECT_EQ(p.calcArea.nx, 41);
  EXPECT_EQ(p.outputSetting.outputIntervalTime, 1.0);
  // The ground holds values on the case's mesh.
  EXPECT_NE(ground.GetNodeValue(20, 20), kNoValue);
}

// The first two versions are refused as not being a case file, with an empty caption. The third
// gets past that check, but cutting the copy to 200 bytes makes the read fail under the conversion
// caption. Every case must show a warning.
TEST(LandslideCase, VersionWindowAndDamagedFiles) {
  TempDir dir;
  std::vector<std::uint8_t> bytes = platform::ReadWholeFile(Sample());
  const struct {
    std::int32_t version;
    std::size_t keep;  // bytes kept (0 all)
    const char* text;
    const char* caption;
  } cases[] = {
      {20020104, 0, "This is not MORVANE file.", ""},
      {20020162, 0, "This is not MORVANE file.", ""},
      {20020161, 200, "ファイルの読込みに失敗しました。", kConversionCaption},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> b = bytes;
    // Puts the version over the sample's first four bytes, in the host's byte order, and keeps the
    // rest of the sample.
    std::memcpy(b.data(), &c.version, 4);
    if (c.keep != 0) b.resize(c.keep);
    WriteBytes(dir / "c.mvx21", b);
    COrbeckProperty p;
    // A marker value: after a failed read it must still be 7, so a failure may not write any part
    // of the property.
    p.calcArea.nx = 7;
    platform::ScopedMessageBoxHook hook;
    EXPECT_FALSE(ReadLandslideCaseFile((dir / "c.mvx21").string(), p, nullptr, true)) << c.version;
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, c.text);
    EXPECT_EQ(hook.Shown()[0].caption, c.caption);
    EXPECT_EQ(hook.Shown()[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(p.calcArea.nx, 7) << "the property is left as it was";
    // Silent without messages.
    platform::ScopedMessageBoxHook silent;
    EXPECT_FALSE(ReadLandslideCaseFile((dir / "c.mvx21").string(), p, nullptr, false));
    EXPECT_TRUE(silent.Shown().empty());
  }
}

// The folder is the case path without its last extension, so "b.c.mvx" keeps "b.c". Backslashes
// become forward slashes. A result folder set in the output setting wins over the case path.
TEST(LandslideCase, ResultFolderRule) {
  CDataOutputSetting o;
  EXPECT_EQ(ResolveLandslideResultFolder("/work/slope1.mvx21", o), "/work/slope1");
  EXPECT_EQ(ResolveLandslideResultFolder("/a/b.c.mvx", o), "/a/b.c");
  EXPECT_EQ(ResolveLandslideResultFolder("D:\\work\\slope1.mvx21", o), "D:/work/slope1");
  o.resultFolder = "/elsewhere/r";
  EXPECT_EQ(ResolveLandslideResultFolder("/work/slope1.mvx21", o), "/elsewhere/r");
}

// The count is rounded up to a multiple of the interval: 1220 at 100 gives 1300, and 21 at 10
// gives 30. 1200.0000000001 still gives 1200. A count of zero, a negative count, kNoValue or 1e12,
// or an interval of zero, returns the fallback 77.
TEST(LandslideCase, StepCountCoversEveryLandslideStep) {
  const struct {
    double count;
    std::int32_t interval, want;
  } cases[] = {
      {1220, 100, 1300},  // rounded up, not to the nearest
      {1250, 100, 1300},  {1200, 100, 1200}, {1200.0000000001, 100, 1200},
      {21, 100, 100},     // at least one interval
      {21, 10, 30},       {1, 1, 1},
      {0, 100, 77},       // unusable: the fallback
      {-5, 100, 77},      {10, 0, 77},       {kNoValue, 100, 77}, {1e12, 100, 77},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StepsCoveringLandslide(c.count, c.interval, 77), c.want) << c.count << " " << c.interval;
}

TEST(LandslideCase, ReadModeTakesTheTimeDataOnlyAfterASuccessfulRead) {
  CDataTsunamiSetting s;
  s.calcTime = 120.5;
  s.outputInterval = 10;
  platform::ScopedMessageBoxHook hook;
  // An empty path fails with no message. The missing file right after it is the one that shows the
  // single message counted below.
  EXPECT_FALSE(LoadLandslideCaseForTsunami(s, "", false, ""));
  EXPECT_FALSE(LoadLandslideCaseForTsunami(s, "/nonexistent/x.mvx21", false, ""));
  ASSERT_EQ(hook.Shown().size(), 1u);
  // Both failures leave the time data untouched, and lastStep keeps the setting's 2000.
  EXPECT_EQ(s.timeStep, kNoValue);
  EXPECT_EQ(s.lastStep, 2000);

  ASSERT_TRUE(LoadLandslideCaseForTsunami(s, Sample().string(), false, ""));
  EXPECT_EQ(s.timeStep, 1.0);
  // 130 is the first multiple of the output interval 10 that is not below the 120.5 of calcTime.
  EXPECT_EQ(s.lastStep, 130);
  EXPECT_EQ(s.landslideResultFolder, (Sample().parent_path() / "slope").string());
}

TEST(LandslideCase, RelinkFindsTheMovedCaseBesideTheDataFile) {
  TempDir dir;
  fs::copy_file(Sample(), dir / "slope.mvx21");
  const std::string dataFile = (dir / "bay.svt").string();
  platform::ScopedMessageBoxHook hook;

  // An existing case: nothing changes.
  CDataTsunamiSetting s;
  s.landslideCaseFile = Sample().string();
  // In relink mode a case that exists is left alone. The call returns false and reads no time
  // data.
  EXPECT_FALSE(LoadLandslideCaseForTsunami(s, s.landslideCaseFile, true, dataFile));
  EXPECT_EQ(s.timeStep, kNoValue);

  // A case that moved (a path written elsewhere, or a bare name): the file
  // of the same name beside the data file, whose path is stored.
  for (const std::string stored : {"D:\\old\\place\\slope.mvx21", "slope.mvx21"}) {
    CDataTsunamiSetting m;
    m.landslideCaseFile = stored;
    // Only the file name is kept from the stored path, and it is looked for in the data file's
    // folder. The found path replaces the stored one.
    EXPECT_TRUE(LoadLandslideCaseForTsunami(m, m.landslideCaseFile, true, dataFile)) << stored;
    EXPECT_EQ(m.landslideCaseFile, (dir / "slope.mvx21").string());
    EXPECT_EQ(m.timeStep, 1.0);
    EXPECT_EQ(m.landslideResultFolder, (dir / "slope").string());
  }
  // Neither the case nor a file beside the data file: nothing, silently.
  CDataTsunamiSetting none;
  none.landslideCaseFile = "/gone/other.mvx21";
  // When no file is found, the stored path stays as it was and no message is shown.
  EXPECT_FALSE(LoadLandslideCaseForTsunami(none, none.landslideCaseFile, true, dataFile));
  EXPECT_EQ(none.landslideCaseFile, "/gone/other.mvx21");
  EXPECT_TRUE(hook.Shown().empty());
}

TEST(LandslideCase, PlacedArea) {
  CDataTsunamiSetting s;
  s.landslideCaseFile = Sample().string();
  s.placementX = 1000;
  s.placementY = 2000;
  // The case's mesh is moved so that its minimum corner sits at the placement, and it keeps its
  // node counts and pitches.
  const CDataCalcArea a = GetPlacedLandslideArea(s);
  EXPECT_EQ(a.xmin, 1000);
  EXPECT_EQ(a.ymin, 2000);
  EXPECT_EQ(a.xmax, 1000 + (a.nx - 1) * a.dx);
  EXPECT_EQ(a.ymax, 2000 + (a.ny - 1) * a.dy);
  EXPECT_EQ(a.nx, 41);
  s.landslideCaseFile = "/gone.mvx21";
  // A case that cannot be read gives a default area.
  EXPECT_EQ(GetPlacedLandslideArea(s), CDataCalcArea());
}
