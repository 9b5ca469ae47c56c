// Reading the solver's snapshots and the landslide case's files back, and
// playing them: rows from the north, fixed-width slices, skipped and last
// steps, pause and stop, what is put back afterwards, and the landslide
// frames found under the names the landslide engine wrote.
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conditions/orbeck_property.h"
#include "model/field.h"
#include "model/quake_wave.h"
#include "model/time_history.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "tsunami/landslide_case.h"
#include "tsunami/result_file_names.h"
#include "tsunami/result_playback.h"
#include "tsunami/result_reader.h"
#include "tsunami/tsunami_movement.h"

namespace fs = std::filesystem;
using platform::testing_support::TempDir;

namespace {

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// One grid line of 12-character values, as the solver writes it.
std::string GridLine(const std::vector<double>& values) {
  std::string line;
  char field[64];
  for (double v : values) {
    std::snprintf(field, sizeof field, "%12.3f", v);
    line += field;
  }
  return line + "\r\n";
}

// A grid of ny lines of nx values, value(i, k) for line k (north first).
std::string Grid(int nx, int ny, const std::function<double(int, int)>& value) {
  std::string text;
  for (int k = 0; k < ny; ++k) {
    std::vector<double> row;
    for (int i = 0; i < nx; ++i) row.push_back(value(i, k));
    text += GridLine(row);
  }
  return text;
}

CDataCalcArea Area(int nx, int ny, double pitch) {
  CDataCalcArea a;
  a.xmin = 0.0;
  a.ymin = 0.0;
  a.nx = nx;
  a.ny = ny;
  a.dx = a.dy = pitch;
  a.UpdateMaximum();
  return a;
}

// The document's seven surfaces on the property's calculation area.
struct Document : CTsunamiDisplayHost {
  explicit Document(const CDataCalcArea& area) {
    property.calcArea = area;
    for (auto& f : fields) {
      f = std::make_unique<CField>();
      f->SetProperty(&property);
    }
  }
  CField& GetField(int index) override { return *fields[index]; }
  void ClearDerivedFields() override {
    for (int k = 3; k <= 6; ++k) fields[k]->Clear();
  }
  COrbeckProperty property;
  std::array<std::unique_ptr<CField>, 7> fields;
};

// The frame's services, recording every shown frame.
struct Frame {
  std::int32_t step = 0;
  std::vector<double> slide;
  std::vector<double> slideMax;
  std::int32_t ruSamples = 0;
};

struct Player : ITsunamiPlaybackHost {
  explicit Player(CTsunamiMovement& t) : tsunami(t) {}
  void RefreshInCalculation(bool) override {
    const CTsunamiMesh& m = *tsunami.GetMesh(0);
    Frame f;
    f.step = tsunami.currentStep;
    f.slide = m.SlideValues();
    for (int r = 0; r < m.area.ny; ++r)
      for (int i = 0; i < m.area.nx; ++i) f.slideMax.push_back(m.GetSlideMax(i, r));
    f.ruSamples = property != nullptr ? property->ruHistory.samples.GetCount() : -1;
    frames.push_back(f);
    if (onFrame) onFrame();
  }
  void Wait(int) override {
    ++waits;
    if (onWait) onWait();
  }
  void PumpMessages() override { ++pumps; }
  void SnapshotLookedUp(std::int32_t step, bool) override { lookedUp.push_back(step); }

  CTsunamiMovement& tsunami;
  COrbeckProperty* property = nullptr;
  std::vector<Frame> frames;
  std::function<void()> onFrame;
  std::function<void()> onWait;
  int waits = 0;
  int pumps = 0;
  std::vector<std::int32_t> lookedUp;
};

// A mode-2 result folder of a 3 x 4 area with snapshots of the given steps.
struct Results : ::testing::Test {
  void SetUp() override {
    fs::create_directories(dir / "run");
    CDataTsunamiSetting& s = tsunami.settings;
    s.resultFolder = (dir / "run").string();
    s.timeStep = 0.1;
    s.calcTime = 6.0;
    s.firstStep = 0;
    s.outputInterval = 15;
    s.lastStep = 60;
    doc.property.outputSetting.resultWaitTime = 0.0;
    doc.property.outputSetting.itemAvi = 0;
  }
  void WriteSnapshot(int step, double level) {
    WriteText(dir / "run" / TsunamiSnapshotName(step), Grid(3, 4, [&](int, int) { return level; }));
  }
  std::int32_t Play(int mode = 2) {
    TsunamiPlaybackRequest rq;
    rq.analysisMode = mode;
    rq.property = &doc.property;
    rq.document = &doc;
    rq.tsunami = &tsunami;
    rq.caption = "test";
    rq.firstFileTimeoutMs = 200;
    player.property = &doc.property;
    return PlayTsunamiResults(rq, player);
  }
  std::vector<std::int32_t> ShownSteps() const {
    std::vector<std::int32_t> steps;
    for (const Frame& f : player.frames) steps.push_back(f.step);
    return steps;
  }

  TempDir dir;
  Document doc{Area(3, 4, 100.0)};
  CTsunamiMovement tsunami;
  Player player{tsunami};
};

}  // namespace

TEST(TsunamiResultFiles, FixedWidthSlices) {
  const std::string line = std::string("       1.000") + "       2.000" + "  -3.5e+01xy" +
                           "         abc" + "    -999.000";
  const struct {
    std::string_view text;
    std::int32_t k;
    double value;
  } cases[] = {
      {line, 0, 1.0},
      {line, 1, 2.0},
      {line, 2, -35.0},                       // the rest of the slice is ignored
      {line, 3, 0.0},                         // no number
      {line, 4, -999.0},
      {line, 5, 0.0},                         // beyond the line
      {"       1.000       2.000  3.25", 2, 3.25},  // a 30-character line: 24..29
      {"", 0, 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(FixedWidthValue(c.text, c.k), c.value) << c.text << " " << c.k;
}

TEST(TsunamiResultFiles, SnapshotLinesFillRowsFromTheNorthAndShortFilesLeaveZero) {
  TempDir dir;
  CTsunamiMesh mesh;
  mesh.nullValue = -999.0;
  ASSERT_TRUE(mesh.Create(Area(3, 4, 10.0), false));
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 3; ++i) mesh.SetLevel(i, r, 7.0, false);
  // Two lines of four, LF only on the second.
  WriteText(dir / "a.dat", GridLine({1.0, 2.0, 3.0}) + "       4.000       5.000  -999.000\n");
  ASSERT_TRUE(ReadTsunamiLevels(dir / "a.dat", mesh, true));
  const double expected[4][3] = {{0, 0, 0}, {0, 0, 0}, {4, 5, -999}, {1, 2, 3}};  // by mesh row
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mesh.GetLevel(i, r), expected[r][i]) << i << "," << r;

  // Maxima follow the absolute levels of every read; the null value never counts.
  WriteText(dir / "b.dat", GridLine({-2.5, 0.5, 3.0}) + GridLine({1.0, 9.0, -999.0}));
  ASSERT_TRUE(ReadTsunamiLevels(dir / "b.dat", mesh, true));
  EXPECT_EQ(mesh.GetLevelMax(0, 3), 2.5);
  EXPECT_EQ(mesh.GetLevelMax(1, 3), 2.0);
  EXPECT_EQ(mesh.GetLevelMax(1, 2), 9.0);
  EXPECT_EQ(mesh.GetLevelMax(2, 2), 0.0);  // only ever -999
  EXPECT_EQ(mesh.GetLevel(2, 2), -999.0);

  EXPECT_FALSE(ReadTsunamiLevels(dir / "missing.dat", mesh, true));
  EXPECT_EQ(mesh.GetLevel(1, 2), 9.0);  // a file that does not open changes nothing
}

TEST(TsunamiResultFiles, LandslideTablesAndBaseThickness) {
  TempDir dir;
  WriteText(dir / "K.dat", "0.5 0.01 0.02 0.003\r\n1.0 0.1\r\nnot a line\n1.5 -0.02 0 0\n");
  QuakeWaveSet waves;
  ASSERT_TRUE(ReadSeismicTable(dir / "K.dat", waves));
  const Point4DArray& k = waves.cases[0].samples;
  ASSERT_EQ(k.GetCount(), 2);  // short and broken lines add nothing
  EXPECT_EQ(k[0].t, 0.5);
  EXPECT_EQ(k[0].x, 0.01 * 980.0000000000001);
  EXPECT_EQ(k[0].y, 0.02 * 980.0000000000001);
  EXPECT_EQ(k[0].z, 0.003 * 980.0000000000001);
  EXPECT_EQ(k[1].x, -0.02 * 980.0000000000001);

  WriteText(dir / "Ru.dat", "0 0.1\r\n2 0.4\r\n");
  RuHistory ru;
  ASSERT_TRUE(ReadRuTable(dir / "Ru.dat", ru));
  ASSERT_EQ(ru.samples.GetCount(), 2);
  EXPECT_EQ(ru.samples[1].x, 2.0);
  EXPECT_EQ(ru.samples[1].y, 0.4);
  RuHistory none;
  EXPECT_FALSE(ReadRuTable(dir / "nothing.dat", none));
  EXPECT_EQ(none.samples.GetCount(), 0);

  // A 3 x 2 landslide of 30 m with its corner at (10, 10) on a 3 x 3
  // tsunami area of 20 m (x 0..40, y 0..40): x 10 and y 10 lie half-way and
  // go east and south (the larger index); x 70 lies outside and is skipped.
  const CDataCalcArea tsunami = Area(3, 3, 20.0);
  CDataCalcArea placed = Area(3, 2, 30.0);
  placed.xmin = 10.0;
  placed.ymin = 10.0;
  placed.UpdateMaximum();
  WriteText(dir / "Thick.dat",
            std::string(6, '\n') + GridLine({1.0, 2.0, 9.0}) + GridLine({3.0, 4.0, 9.0}));
  std::vector<double> base(9, 0.0);
  ASSERT_TRUE(ReadBaseThickness(dir / "Thick.dat", placed, tsunami, base));
  // Index j * nx + i, j from the north: (10, 40) -> (1, 0), (40, 40) -> (2, 0),
  // (10, 10) -> (1, 2), (40, 10) -> (2, 2).
  EXPECT_EQ(base, (std::vector<double>{0, 1, 2, 0, 0, 0, 0, 3, 4}));
  std::vector<double> untouched(9, 0.5);
  EXPECT_FALSE(ReadBaseThickness(dir / "none.dat", placed, tsunami, untouched));
  EXPECT_EQ(untouched, std::vector<double>(9, 0.5));
}

TEST(TsunamiResultFiles, LandslideNamesAreTheEngineNamesOfTheStepTimes) {
  // Times that land a hair below a whole tenth must not lose a frame.
  const struct {
    std::int32_t step;
    double dt;
    const char* name;
  } cases[] = {{0, 0.1, "G0000000.dat"}, {250, 0.1, "G0000250.dat"}, {9, 0.3, "G0000027.dat"},
               {18, 0.3, "G0000054.dat"}, {3, 0.05, "G0000002.dat"},  // 1.5 tenths: to even
               {7, 0.05, "G0000004.dat"}, {6, 0.01, "G0000001.dat"}, {2000, 1.0, "G0020000.dat"}};
  for (const auto& c : cases) EXPECT_EQ(LandslideSurfaceName(c.step, c.dt), c.name) << c.step;
  EXPECT_EQ(GroundChangeName(0.3 * 9), "M0000027.dat");
  EXPECT_EQ(TsunamiStepText(150, 0.1, false), "Step : 150  Time : 15.0 sec");
}

// A landslide surface on a 3 x 3 tsunami area of 20 m: ground 10 m, sliding
// surface 4 m, the mesh's ground 5 m, so a surface g gives the thickness
// max(0, 6 + g - 5). The placed case (3 x 2 of 20 m from (20, 0)) has one
// column beyond the area, which changes nothing.
TEST(TsunamiResultFiles, LandslideSurfaceThicknessAndThinningRate) {
  TempDir dir;
  const CDataCalcArea area = Area(3, 3, 20.0);
  CDataCalcArea placed = Area(3, 2, 20.0);
  placed.xmin = 20.0;
  placed.UpdateMaximum();
  Document doc(area);
  doc.fields[0]->FillMesh(10.0);
  doc.fields[6]->FillMesh(4.0);
  CTsunamiMesh mesh;
  mesh.nullValue = -999.0;
  ASSERT_TRUE(mesh.Create(area, true));
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) {
      mesh.SetGroundLevel(i, r, 5.0);
      mesh.SetSlideValue(i, r, 0.5);
    }
  WriteText(dir / "G.dat", std::string(6, '\n') + GridLine({7.0, 3.0, 99.0}) +
                               GridLine({5.0, -20.0, 99.0}));
  const auto slide = [&] {
    std::vector<double> v;
    for (int r = 0; r < 3; ++r)
      for (int i = 0; i < 3; ++i) v.push_back(mesh.GetSlideValue(i, r));
    return v;
  };
  // Rows from the south: line 1 (y 0) is mesh row 0, line 0 (y 20) row 1;
  // column 0 (x 0) and row 2 (y 40) are not covered.
  const std::vector<double> expected = {0.5, 6.0, 0.0, 0.5, 8.0, 4.0, 0.5, 0.5, 0.5};
  ASSERT_TRUE(ReadLandslideSurface(dir / "G.dat", placed, area, *doc.fields[0], *doc.fields[6],
                                   mesh, 1, 2.0));
  EXPECT_EQ(slide(), expected);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mesh.GetSlideMax(i, r), 0.0) << "second frame: no rate";

  // From the third frame the thinning rate over the interval (2 s) is kept.
  mesh.SetSlideValue(1, 1, 10.0);
  ASSERT_TRUE(ReadLandslideSurface(dir / "G.dat", placed, area, *doc.fields[0], *doc.fields[6],
                                   mesh, 2, 2.0));
  EXPECT_EQ(slide(), expected);
  EXPECT_EQ(mesh.GetSlideMax(1, 1), 1.0);  // (10 - 8) / 2
  EXPECT_EQ(mesh.GetSlideMax(2, 1), 0.0);  // no change: a rate of 0 is not kept
  EXPECT_EQ(mesh.GetSlideMax(0, 0), 0.0);

  // A missing file leaves the grids as they are.
  EXPECT_FALSE(ReadLandslideSurface(dir / "none.dat", placed, area, *doc.fields[0],
                                    *doc.fields[6], mesh, 3, 2.0));
  EXPECT_EQ(slide(), expected);
}

TEST_F(Results, StepsShownSkipMissingFilesAndEndAtTheLastStep) {
  const struct {
    std::int32_t interval, last;
    std::vector<int> files;
    std::vector<std::int32_t> shown;
  } cases[] = {
      {15, 60, {0, 15, 30, 45, 60}, {0, 15, 30, 45, 60}},
      {15, 60, {0, 15, 45, 60}, {0, 15, 45, 60}},  // 30 skipped silently
      {15, 60, {0, 15, 30, 45}, {0, 15, 30, 45}},  // the last one missing
      {15, 50, {0, 15, 30, 45, 60}, {0, 15, 30, 45}},  // a last step between two
      {7, 21, {0, 7, 14, 21, 28}, {0, 7, 14, 21}},
      {15, 90, {0, 31, 60, 90}, {0, 60, 90}},  // 31 lies off the output steps
  };
  for (const auto& c : cases) {
    for (const auto& e : fs::directory_iterator(dir / "run")) fs::remove(e.path());
    for (int step : c.files) WriteSnapshot(step, 0.25 * (step + 1));
    tsunami.settings.outputInterval = c.interval;
    tsunami.settings.lastStep = c.last;
    player.frames.clear();
    platform::ScopedMessageBoxHook boxes;
    EXPECT_EQ(Play(), static_cast<std::int32_t>(c.shown.size()));
    EXPECT_EQ(ShownSteps(), c.shown);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(tsunami.currentStep, c.shown.back());
    EXPECT_EQ(tsunami.GetMesh(0)->GetLevel(2, 0), 0.25 * (c.shown.back() + 1));
  }
}

// A run stopped early leaves a few snapshots of a long run: the playback
// shows them and ends at once instead of probing every later step.
TEST_F(Results, ARunStoppedEarlyEndsAtItsLastSnapshot) {
  for (int step : {0, 1, 2}) WriteSnapshot(step, 1.0);
  tsunami.settings.outputInterval = 1;
  tsunami.settings.lastStep = 20000000;
  platform::ScopedMessageBoxHook boxes;
  EXPECT_EQ(Play(), 3);
  EXPECT_EQ(ShownSteps(), (std::vector<std::int32_t>{0, 1, 2}));
  // The first missing snapshot is the last file looked for.
  EXPECT_EQ(player.lookedUp, (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(Results, StopWhilePausedEndsAtOnceAndPutsBackWhatItSet) {
  for (int step = 0; step <= 60; step += 15) WriteSnapshot(step, 1.0);
  // Tables of a landslide folder (read in every mode).
  fs::create_directories(dir / "slide");
  WriteText(dir / "slide" / "Ru.dat", "0 0.1\r\n1 0.2\r\n2 0.3\r\n");
  tsunami.settings.landslideResultFolder = (dir / "slide").string();
  doc.property.ruHistory.samples.Add(5.0, 0.9);
  const CDataCalcCondition before = doc.property.calcCondition;

  player.onFrame = [&] {
    tsunami.pause = 1;  // Pause after the first frame
    doc.property.fieldDraw.waveHeightMagnification = 3.0;  // a colour setting changed meanwhile
  };
  player.onWait = [&] {
    if (player.waits == 3) tsunami.stop = 1;  // Stop while paused
  };
  platform::ScopedMessageBoxHook boxes;
  EXPECT_EQ(Play(), 1);
  ASSERT_EQ(player.frames.size(), 1u);
  EXPECT_EQ(player.frames[0].ruSamples, 3);  // the case's table during the playback
  EXPECT_GE(player.waits, 3);                // paused, it waited for events
  EXPECT_EQ(tsunami.pause, 0);
  EXPECT_EQ(tsunami.stop, 0);
  ASSERT_EQ(doc.property.ruHistory.samples.GetCount(), 1);
  EXPECT_EQ(doc.property.ruHistory.samples[0].x, 5.0);
  EXPECT_EQ(doc.property.calcCondition.quakeType, before.quakeType);
  EXPECT_EQ(doc.property.calcCondition.ruFromTable, before.ruFromTable);
  EXPECT_EQ(doc.property.fieldDraw.waveHeightMagnification, 3.0);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(Results, RefusalsChangeNothing) {
  WriteSnapshot(15, 1.0);  // no first snapshot yet
  ASSERT_TRUE(tsunami.AddMesh(Area(2, 2, 5.0)));
  {
    platform::ScopedMessageBoxHook boxes;
    EXPECT_EQ(Play(), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find(TsunamiSnapshotName(0)), std::string::npos);
  }
  EXPECT_EQ(tsunami.GetMesh(0)->area.nx, 2);  // the earlier mesh is kept

  // Mode 1 without a landslide folder: the landslide's first surface is
  // missing and nothing is looked for elsewhere (the current or the root folder).
  WriteSnapshot(0, 1.0);
  tsunami.settings.landslideResultFolder.clear();
  doc.fields[0]->FillMesh(10.0);
  {
    platform::ScopedMessageBoxHook boxes;
    EXPECT_EQ(Play(1), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("G0000000.dat"), std::string::npos);
  }
  EXPECT_EQ(tsunami.GetMesh(0)->area.nx, 2);
  EXPECT_TRUE(player.frames.empty());

  // Mode 2 without one plays the water alone, with no tables.
  platform::ScopedMessageBoxHook boxes;
  EXPECT_EQ(Play(2), 2);
  ASSERT_EQ(player.frames.size(), 2u);
  EXPECT_EQ(player.frames[0].ruSamples, 0);
  EXPECT_EQ(tsunami.landslide, 0);
}

// The folder the solver ran in is read as a stored folder is read: with
// blanks around it, or with the backslashes of another system.
TEST_F(Results, TheFolderTheSolverRanInIsReadAsAStoredFolder) {
  WriteSnapshot(0, 1.0);
  WriteSnapshot(60, 2.0);
  std::string backslashed = (dir / "run").string();
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  for (const std::string& stored : {(dir / "run").string() + " ", " " + (dir / "run").string(), backslashed}) {
    SCOPED_TRACE(stored);
    tsunami.settings.resultFolder = stored;
    player.frames.clear();
    platform::ScopedMessageBoxHook boxes;
    EXPECT_EQ(Play(), 2);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(ShownSteps(), (std::vector<std::int32_t>{0, 60}));
    EXPECT_EQ(tsunami.settings.resultFolder, stored);
  }
}

#ifdef MORVANE_SAMPLES_DIR
// Mode 1 on the bundled landslide case, with a tsunami time step whose step
// times fall a hair below whole tenths (9 x 0.3 s = 2.6999... s): every
// landslide surface written under the engine's names is shown, and the
// thinning rate is first kept in the third frame.
TEST(TsunamiPlaybackWithLandslide, EveryLandslideFrameIsFoundUnderTheEngineName) {
  TempDir dir;
  const fs::path samples(MORVANE_SAMPLES_DIR);
  fs::copy_file(samples / "landslide/slope.mvx21", dir / "slope.mvx21");
  fs::create_directories(dir / "slide");
  fs::create_directories(dir / "run");
  fs::copy_file(samples / "landslide/slope/Thick.dat", dir / "slide/Thick.dat");
  // The engine's surfaces at 0, 2.7, 5.4 and 8.1 s (taken from 0, 5, 10 and 15 s).
  const std::array<std::pair<const char*, const char*>, 4> surfaces = {{
      {"G0000000.dat", "G0000000.dat"},
      {"G0000050.dat", "G0000027.dat"},
      {"G0000100.dat", "G0000054.dat"},
      {"G0000150.dat", "G0000081.dat"},
  }};
  for (const auto& [from, to] : surfaces)
    fs::copy_file(samples / "landslide/slope" / from, dir / "slide" / to);

  CTsunamiMovement tsunami;
  CDataTsunamiSetting& s = tsunami.settings;
  s.landslideCaseFile = (dir / "slope.mvx21").string();
  s.landslideResultFolder = (dir / "slide").string();
  s.resultFolder = (dir / "run").string();
  s.placementX = 1000.0;
  s.placementY = 2000.0;
  s.timeStep = 0.3;
  s.calcTime = 8.1;
  s.firstStep = 0;
  s.outputInterval = 9;
  s.lastStep = 27;
  // The tsunami area is the placed case's own grid.
  const CDataCalcArea area = GetPlacedLandslideArea(s);
  ASSERT_GT(area.nx, 2);
  Document doc(area);
  doc.property.outputSetting.resultWaitTime = 0.0;
  doc.property.outputSetting.itemAvi = 0;
  doc.fields[0]->FillMesh(0.0);
  for (int step = 0; step <= 27; step += 9)
    WriteText(dir / "run" / TsunamiSnapshotName(step),
              Grid(area.nx, area.ny, [](int, int) { return 0.0; }));

  Player player(tsunami);
  TsunamiPlaybackRequest rq;
  rq.analysisMode = 1;
  rq.property = &doc.property;
  rq.document = &doc;
  rq.tsunami = &tsunami;
  rq.firstFileTimeoutMs = 200;
  platform::ScopedMessageBoxHook boxes;
  ASSERT_EQ(PlayTsunamiResults(rq, player), 4);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(tsunami.landslide, 1);
  ASSERT_EQ(player.frames.size(), 4u);
  const auto any = [](const std::vector<double>& v) {
    for (double x : v)
      if (x != 0.0) return true;
    return false;
  };
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_TRUE(any(player.frames[k].slide)) << k;
    if (k > 0) {
      EXPECT_NE(player.frames[k].slide, player.frames[k - 1].slide) << "frame " << k;
    }
  }
  EXPECT_FALSE(any(player.frames[1].slideMax));
  EXPECT_TRUE(any(player.frames[2].slideMax));
}
#endif
