// The bundled sample cases: each loads through the document's open path
// without a message and without touching the samples folder, holds the
// surfaces and settings of its analysis mode, and the landslide case's
// result folder replays and feeds the tsunami chain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "conditions/calc_condition.h"
#include "core/numeric.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "engine/slide_playback.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSamples = MORVANE_SAMPLES_DIR;
const fs::path kSlopeCase = kSamples / "landslide" / "slope.mvx21";
const fs::path kSlopeResults = kSamples / "landslide" / "slope";
const fs::path kBayCase = kSamples / "landslide" / "slope-tsunami.svt";
const fs::path kBasinCase = kSamples / "fault-tsunami" / "basin.svt";

struct FileStamp {
  std::uintmax_t size;
  fs::file_time_type time;
  bool operator==(const FileStamp&) const = default;
};

// The files of the sample folders that the program's cases live in.
std::map<std::string, FileStamp> Snapshot() {
  std::map<std::string, FileStamp> files;
  for (const fs::path& folder : {kSamples / "landslide", kSamples / "fault-tsunami"})
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) files[e.path().string()] = {e.file_size(), e.last_write_time()};
  return files;
}

// The document with its engines, loaded from a sample; no box may appear.
std::unique_ptr<COrbeckDoc> Load(const fs::path& path) {
  auto doc = std::make_unique<COrbeckDoc>(
      SlideEngines{std::make_unique<CSlideMovement>(), std::make_unique<CSlideMovement>()});
  platform::ScopedMessageBoxHook boxes;
  EXPECT_EQ(doc->LoadDocumentFile(path.string()), 1) << path;
  for (const auto& box : boxes.Shown()) ADD_FAILURE() << path << ": " << box.text;
  return doc;
}

bool HasMeshOf(const CField& f, const CDataCalcArea& a) {
  return f.GetMesh().GetNx() == a.nx && f.GetMesh().GetNy() == a.ny;
}

// Thickness-weighted mean x of a surface's node values.
double CentreX(const CField& thickness, const CDataCalcArea& a) {
  double sum = 0.0, weighted = 0.0;
  for (std::int32_t j = 0; j < a.ny; ++j)
    for (std::int32_t i = 0; i < a.nx; ++i) {
      const double h = std::max(0.0, thickness.GetNodeValue(i, j));
      sum += h;
      weighted += h * a.GetMeshPoint(i, j).x;
    }
  return sum > 0.0 ? weighted / sum : kNoValue;
}

double GroundAt(const COrbeckDoc& doc, double x, double y) {
  const CMeshIndex m = doc.m_Property.calcArea.GetMeshIndex(Point2D(x, y));
  return m.i < 0 ? kNoValue : doc.GetField(0).GetNodeValue(m.i, m.j);
}

double DeepestWater(const COrbeckDoc& doc) {
  const CDataCalcArea& a = doc.m_Property.calcArea;
  double deepest = 0.0;
  for (std::int32_t j = 0; j < a.ny; ++j)
    for (std::int32_t i = 0; i < a.nx; ++i) deepest = std::max(deepest, -doc.GetField(0).GetNodeValue(i, j));
  return deepest;
}

// --- Every sample -----------------------------------------------------------------

struct SampleCase {
  const char* name;
  fs::path path;
  // The analysis mode the case was made in, and the mode a load gives
  // (a stored landslide mode 0 opens as 1, as with every data file).
  std::int32_t madeInMode;
  std::int32_t loadedMode;
  std::int32_t nx, ny;
  // Surfaces 0 .. surfaces-1 carry meshes.
  int surfaces;
};

void PrintTo(const SampleCase& s, std::ostream* os) { *os << s.path.string(); }

class EverySample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(EverySample, LoadsWithItsModeAndMeshesAndLeavesTheSamplesAsTheyWere) {
  const SampleCase& s = GetParam();
  ASSERT_TRUE(fs::is_regular_file(s.path)) << s.path;
  const auto before = Snapshot();
  const auto doc = Load(s.path);
  EXPECT_EQ(Snapshot(), before) << "loading wrote into the samples folder";

  const CDataCalcArea& a = doc->m_Property.calcArea;
  EXPECT_EQ(doc->m_Property.calcCondition.analysisMode, s.loadedMode);
  EXPECT_EQ(doc->m_Tsunami.settings.displayContent, 2 - s.loadedMode);
  EXPECT_EQ(a.nx, s.nx);
  EXPECT_EQ(a.ny, s.ny);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(HasMeshOf(doc->GetField(k), a), k < s.surfaces) << "surface " << k;
  for (int k = 0; k < s.surfaces; ++k) EXPECT_TRUE(doc->m_Property.HasMeshValues(k)) << "surface " << k;
  EXPECT_EQ(doc->m_strDataPath, s.path.string());
  // The current layout, written by the document's own writer.
  const auto bytes = platform::ReadWholeFile(s.path);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, kDataFileVersion);
  if (s.madeInMode != 0) {
    EXPECT_TRUE(doc->m_Tsunami.settings.IsValid());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, EverySample,
    ::testing::Values(SampleCase{"Landslide", kSlopeCase, 0, 1, 41, 41, 3},
                      SampleCase{"LandslideTsunami", kBayCase, 1, 1, 81, 65, 1},
                      SampleCase{"Tsunami", kBasinCase, 2, 2, 61, 41, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The landslide case ------------------------------------------------------------

TEST(LandslideSample, HoldsARunnableMassOnItsSlidingSurface) {
  const auto doc = Load(kSlopeCase);
  const COrbeckProperty& p = doc->m_Property;
  const CDataCalcArea& a = p.calcArea;
  const CField &ground = doc->GetField(0), &slip = doc->GetField(1), &thick = doc->GetField(2);
  double largest = 0.0;
  for (std::int32_t j = 0; j < a.ny; ++j)
    for (std::int32_t i = 0; i < a.nx; ++i) {
      EXPECT_GE(ground.GetNodeValue(i, j), slip.GetNodeValue(i, j)) << i << "," << j;
      EXPECT_NEAR(thick.GetNodeValue(i, j), ground.GetNodeValue(i, j) - slip.GetNodeValue(i, j), 1e-6);
      largest = std::max(largest, thick.GetNodeValue(i, j));
    }
  EXPECT_GT(largest, 5.0);
  // What a run refuses without: soil parameters on every node, a unit
  // weight above 0, an output interval.
  ASSERT_EQ(p.meshParam.nx, a.nx);
  ASSERT_EQ(p.meshParam.ny, a.ny);
  for (double g : p.meshParam.unitWeight) EXPECT_GT(g, 0.0);
  EXPECT_EQ(p.outputSetting.saveResults, 1);
  EXPECT_EQ(p.outputSetting.intervalByTime, 1);
  EXPECT_GT(p.outputSetting.outputIntervalTime, 0.0);
  // No folder of the machine that made it: the results lie beside the file.
  EXPECT_EQ(p.outputSetting.resultFolder, "");
  EXPECT_EQ(p.outputSetting.saveFolderText, "");
}

TEST(LandslideSample, ResultFolderHoldsEveryFileThePlaybackReads) {
  const CDataCalcArea area = Load(kSlopeCase)->m_Property.calcArea;
  const std::size_t nodes = static_cast<std::size_t>(area.nx) * area.ny;
  for (const char* name : {"G0000000.dat", "Thick.dat", "Config.dat", "OutputList.dat", "Ru.dat", "K.dat"})
    EXPECT_TRUE(fs::is_regular_file(kSlopeResults / name)) << name;

  const auto list = platform::ReadTextLines(kSlopeResults / "OutputList.dat", platform::TextEncoding::Utf8);
  ASSERT_GE(list.size(), 10u);
  EXPECT_EQ(list.front(), "G0000000.dat");
  for (const std::string& g : list) {
    ASSERT_EQ(g.size(), 12u) << g;
    const std::string number = g.substr(1, 7);
    EXPECT_TRUE(fs::is_regular_file(kSlopeResults / g)) << g;
    EXPECT_TRUE(fs::is_regular_file(kSlopeResults / ("M" + number + ".dat"))) << number;
    // u, v, largest speed and largest thickness of every node.
    EXPECT_EQ(fs::file_size(kSlopeResults / ("UV" + number + ".dat")), nodes * 4 * sizeof(double)) << number;
  }
  // Grid header and one row per node row.
  const auto g0 = platform::ReadTextLines(kSlopeResults / "G0000000.dat", platform::TextEncoding::Utf8);
  EXPECT_EQ(g0.size(), 6u + static_cast<std::size_t>(area.ny));

  CDataCalcCondition config;
  config.analysisMode = -1;
  ASSERT_NO_THROW(LoadConfigFile(kSlopeResults / "Config.dat", config));
  EXPECT_NE(config.analysisMode, -1);
}

TEST(LandslideSample, ResultStepsFormTheSeriesTheTsunamiChainLists) {
  // One ground-change grid per output time from 0 on, without a gap, as
  // the conversion lists them (it stops at the first missing time).
  const double step = Load(kSlopeCase)->m_Property.outputSetting.outputIntervalTime;
  int found = 0;
  for (double t = 0.0; found < 1000; t += step, ++found)
    if (!fs::is_regular_file(kSlopeResults / platform::Format("M%07.0f.dat", t * 10.0))) break;
  EXPECT_GE(found, 10);
}

class QuietPlayback : public ISlidePlaybackHost {
 public:
  void ShowRunProgress(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

TEST(LandslideSample, ReplaysEveryStepAndTheMassEndsDownTheSlope) {
  const auto doc = Load(kSlopeCase);
  COrbeckProperty& p = doc->m_Property;
  const double startX = CentreX(doc->GetField(2), p.calcArea);
  // As the result command does in landslide mode: the folder beside the file.
  p.calcCondition.analysisMode = 0;
  p.outputSetting.resultFolder = kSlopeResults.string();
  const auto frames = platform::ReadTextLines(kSlopeResults / "OutputList.dat", platform::TextEncoding::Utf8);

  QuietPlayback host;
  platform::ScopedMessageBoxHook boxes;
  const std::int32_t shown = PlayLandslideResults(p, *doc, *doc->GetMovement(), host);
  for (const auto& box : boxes.Shown()) ADD_FAILURE() << box.text;
  EXPECT_EQ(shown, static_cast<std::int32_t>(frames.size()));

  // Surface 4 holds the thickness of the last frame: the mass has run well
  // down the slope, with its volume kept.
  const CField& end = doc->GetField(4);
  ASSERT_TRUE(HasMeshOf(end, p.calcArea));
  const double endX = CentreX(end, p.calcArea);
  EXPECT_GT(endX - startX, 50.0) << startX << " -> " << endX;
  double before = 0.0, after = 0.0;
  for (std::int32_t j = 0; j < p.calcArea.ny; ++j)
    for (std::int32_t i = 0; i < p.calcArea.nx; ++i) {
      before += doc->GetField(2).GetNodeValue(i, j);
      after += end.GetNodeValue(i, j);
    }
  EXPECT_NEAR(after, before, 0.01 * before);
}

// --- The landslide-tsunami case ----------------------------------------------------------

TEST(LandslideTsunamiSample, PlacesTheLandslideCaseOnTheShoreOfTheBay) {
  const auto bay = Load(kBayCase);
  const CDataTsunamiSetting& t = bay->m_Tsunami.settings;
  // The case is named by its file name and lies beside this file, where
  // the re-link after a load looks for it.
  ASSERT_FALSE(t.landslideCaseFile.empty());
  const fs::path caseFile = kBayCase.parent_path() / fs::path(t.landslideCaseFile).filename();
  EXPECT_EQ(caseFile, kSlopeCase);
  EXPECT_EQ(kBayCase.parent_path() / fs::path(t.landslideResultFolder).filename(), kSlopeResults);

  const auto slope = Load(caseFile);
  // The run's time step is the landslide output interval; the step count a
  // multiple of the output interval within the calculation time.
  EXPECT_DOUBLE_EQ(t.timeStep, slope->m_Property.outputSetting.outputIntervalTime);
  EXPECT_EQ(t.lastStep % t.outputInterval, 0);
  EXPECT_LE(t.lastStep * t.timeStep, t.calcTime + 0.5 * t.outputInterval * t.timeStep);

  // The placed area lies inside the bay, reaches from land into the sea,
  // and the bay's ground there is the case's ground.
  CDataCalcArea placed = slope->m_Property.calcArea;
  placed.xmin = t.placementX;
  placed.ymin = t.placementY;
  placed.UpdateMaximum();
  const CDataCalcArea& b = bay->m_Property.calcArea;
  EXPECT_TRUE(b.Contains(placed.xmin, placed.ymin) && b.Contains(placed.xmax, placed.ymax));
  double highest = -1e9, lowest = 1e9;
  int compared = 0;
  for (double x = placed.xmin; x <= placed.xmax; x += 50.0)
    for (double y = placed.ymin; y <= placed.ymax; y += 50.0) {
      const double z = GroundAt(*bay, x, y);
      highest = std::max(highest, z);
      lowest = std::min(lowest, z);
      EXPECT_NEAR(z, GroundAt(*slope, x - placed.xmin, y - placed.ymin), 0.11) << x << "," << y;
      ++compared;
    }
  EXPECT_GT(compared, 50);
  EXPECT_GT(highest, 50.0);
  EXPECT_LT(lowest, 0.0);
  // Courant number of the first layer below 1.
  EXPECT_LT(t.timeStep * std::sqrt(9.8 * DeepestWater(*bay)), std::min(b.dx, b.dy));
}

// --- The tsunami case ------------------------------------------------------------------

TEST(TsunamiSample, RaisesTheWaveWithValidFaultsUnderTheSea) {
  const auto doc = Load(kBasinCase);
  const CTsunamiFaultArray& faults = doc->m_Tsunami.faults;
  ASSERT_GE(faults.GetSize(), 1);
  EXPECT_EQ(faults.CountValid(), faults.GetSize());
  for (std::int32_t k = 0; k < faults.GetSize(); ++k) {
    const CTsunamiFault& f = *faults.GetFault(k);
    EXPECT_LT(GroundAt(*doc, f.origin.x, f.origin.y), 0.0) << "fault " << k;
    EXPECT_LT(f.ruptureTime, doc->m_Tsunami.settings.calcTime);
  }
  const CDataTsunamiSetting& t = doc->m_Tsunami.settings;
  EXPECT_EQ(t.lastStep % t.outputInterval, 0);
  const CDataCalcArea& a = doc->m_Property.calcArea;
  EXPECT_LT(t.timeStep * std::sqrt(9.8 * DeepestWater(*doc)), std::min(a.dx, a.dy));
  // Land along one side, so the wave has a coast to reach.
  EXPECT_GT(GroundAt(*doc, a.xmax, 0.5 * (a.ymin + a.ymax)), 0.0);
}

}  // namespace
