// The bundled landslide case run again with other outputs, as the display
// start runs it, and its results handed to the tsunami mesh of the bundled
// landslide-tsunami case: the grids handed on carry the whole ground change
// of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conditions/orbeck_property.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "engine/test_support.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/test_temp_dir.h"
#include "tsunami/landslide_case.h"
#include "tsunami/landslide_conversion.h"
#include "tsunami/result_file_names.h"
#include "tsunami/result_reader.h"
#include "tsunami/solver_run.h"
#include "tsunami/test_landslide_case.h"
#include "tsunami/tsunami_setting.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A ground-change grid of the tsunami mesh, node by node (row 0 north).
std::vector<double> ReadTsunamiGrid(const fs::path& p) {
  std::vector<double> values;
  std::istringstream in(ReadText(p));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) values.push_back(std::stod(field));
  }
  return values;
}

// How the landslide is run, and what the case and the tsunami settings say
// when it is handed on.
struct HandOffCase {
  const char* what;
  double step = 0.0;      // a constant step (s); 0: the case's own (0.04 s)
  double variableMax = 0.0;  // above 0: a variable step of at most this (s)
  double interval = 1.0;  // output every so many seconds ...
  int everySteps = 0;     // ... or, above 0, every so many steps
  double caseIntervalAfter = 0.0;  // above 0: the case saved again with this output interval, not run again
  double handOnEvery = 0.0;        // above 0: the conversion run with this step in the settings as they stand
  std::size_t grids = 0;
  const char* lastGrid = "";
  int stepLimit = 0;  // above 0: the run's step limit (the case's is 400)
};

// The sample landslide case written to `casePath` with the outputs of `c`,
// run as the Start command with display runs it, its results in `results`.
void RunSampleLandslide(const HandOffCase& c, const fs::path& casePath, const fs::path& results) {
  fs::create_directories(results);
  COrbeckDoc doc(SlideEngines{std::make_unique<CSlideMovement>(), std::make_unique<CSlideMovement>()});
  ASSERT_EQ(doc.LoadDocumentFile((tsunami_testing::SampleFolder() / "slope.mvx21").string()), 1);
  CDataOutputSetting& o = doc.m_Property.outputSetting;
  CDataTimeStep& ts = doc.m_Property.timeStep;
  o.intervalByTime = c.everySteps > 0 ? 0 : 1;
  o.outputIntervalTime = c.interval;
  if (c.everySteps > 0) o.outputInterval = c.everySteps;
  if (c.stepLimit > 0) o.stepLimit = c.stepLimit;
  if (c.step > 0.0) {
    ts.useConstantStep = 1;
    ts.constantTimeStep = c.step;
  }
  if (c.variableMax > 0.0) {
    ts.useConstantStep = 0;
    ts.maxTimeStep = c.variableMax;
    ts.firstTimeStep = std::min(ts.firstTimeStep, c.variableMax);
  }
  const auto store = [&] {
    const std::vector<std::uint8_t> bytes = doc.StoreCase(kPropertyVersion);
    std::ofstream(casePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  store();
  // The landslide run, as the Start command makes it with display.
  o.saveResults = 1;
  o.resultFolder = results.string();
  platform::ScopedMessageBoxHook boxes;
  doc.PrepareSimulation();
  ASSERT_EQ(doc.m_bHasResults, 1);
  ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  if (c.caseIntervalAfter > 0.0) {
    // The output interval changed in the case afterwards, the case saved,
    // the landslide not run again.
    o.outputIntervalTime = c.caseIntervalAfter;
    store();
  }
}

}  // namespace

TEST(LandslideHandOff, TheGridsHandedOnAddUpToTheWholeGroundChangeOfTheRun) {
  const HandOffCase cases[] = {
      // The run ends at 16 s, between the output times 15 s and 18 s (or
      // 17.5 s): its last file goes to 15 s, the nearer.
      {"every 3 s", 0.0, 0.0, 3.0, 0, 0.0, 0.0, 6, "M0000150.dat"},
      {"every 2.5 s", 0.0, 0.0, 2.5, 0, 0.0, 0.0, 7, "M0000150.dat"},
      // A step of 0.1 s lands on every output time up to the roundings of
      // its running sum; the mass comes to rest at 39.8 s.
      {"0.1 s every 0.5 s", 0.1, 0.0, 0.5, 0, 0.0, 0.0, 81, "M0000400.dat"},
      {"0.1 s every 1 s", 0.1, 0.0, 1.0, 0, 0.0, 0.0, 41, "M0000400.dat"},
      // Constant steps of 0.04 s (the mass rests at 16 s) and 0.05 s (at
      // 20 s), which end on an output time, and once between two.
      {"0.04 s every 0.5 s", 0.04, 0.0, 0.5, 0, 0.0, 0.0, 33, "M0000160.dat"},
      {"0.04 s every 1 s", 0.04, 0.0, 1.0, 0, 0.0, 0.0, 17, "M0000160.dat"},
      {"0.05 s every 0.5 s", 0.05, 0.0, 0.5, 0, 0.0, 0.0, 41, "M0000200.dat"},
      {"0.05 s every 1 s", 0.05, 0.0, 1.0, 0, 0.0, 0.0, 21, "M0000200.dat"},
      {"0.05 s every 3 s", 0.05, 0.0, 3.0, 0, 0.0, 0.0, 8, "M0000210.dat"},
      // Saved every so many steps of a variable step: the series takes the
      // case's interval in seconds, which the run did not use.
      {"variable step every 10 steps", 0.0, 0.005, 1.0, 10, 0.0, 0.0, 3, "M0000020.dat"},
      // The case's output interval changed after the run.
      {"run every 0.5 s, case every 1 s", 0.0, 0.0, 0.5, 0, 1.0, 0.0, 17, "M0000160.dat"},
      // The conversion with the step the settings hold.
      {"saved every 0.1 s, handed on every 0.5 s", 0.0, 0.0, 0.1, 0, 0.0, 0.5, 33, "M0000160.dat"},
      {"saved every 1 s, handed on every 0.5 s", 0.0, 0.0, 1.0, 0, 0.0, 0.5, 33, "M0000160.dat"},
      // Outputs whose names round to the tenth after the time.
      {"variable step of at most 0.07 s every 1 s", 0.0, 0.07, 1.0, 0, 0.0, 0.0, 24, "M0000230.dat"},
      {"3 steps of 0.05 s", 0.05, 0.0, 1.0, 3, 0.0, 0.0, 134, "M0000200.dat"},
      {"7 steps of 0.025 s", 0.025, 0.0, 1.0, 7, 0.0, 0.0, 58, "M0000100.dat"},
      {"25 steps of 0.01 s", 0.01, 0.0, 1.0, 25, 0.0, 0.0, 17, "M0000040.dat"},
      // Outputs written a step after their times, whose names round up a
      // tenth: 0.25 s is written at 0.26 s as M0000003, 1 s at 1.05 s.
      {"0.01 s every 0.25 s", 0.01, 0.0, 0.25, 0, 0.0, 0.0, 17, "M0000040.dat"},
      {"0.07 s every 1 s", 0.07, 0.0, 1.0, 0, 0.0, 0.0, 29, "M0000280.dat"},
  };
  for (const HandOffCase& c : cases) {
    SCOPED_TRACE(c.what);
    platform::testing_support::TempDir dir("handoff");
    const fs::path casePath = dir / "slope.mvx21";
    const fs::path results = dir / "slope";
    RunSampleLandslide(c, casePath, results);
    if (::testing::Test::HasFatalFailure()) return;

    // Placed in the bay and handed on.
    COrbeckProperty bay;
    ASSERT_TRUE(ReadLandslideCaseFile((tsunami_testing::SampleFolder() / "slope-tsunami.svt").string(), bay,
                                      nullptr, false));
    CDataTsunamiSetting settings;
    ASSERT_TRUE(tsunami_testing::PlaceInSampleBay(settings, casePath, dir.path()));
    ASSERT_EQ(settings.landslideResultFolder, results.string());
    if (c.handOnEvery > 0.0) settings.timeStep = c.handOnEvery;
    const double every = settings.timeStep;
    TsunamiInputJob job;
    job.settings = &settings;
    job.tsunamiArea = bay.GetCalcArea();
    job.dataFilePath = (dir / "bay.svt").string();
    platform::ScopedMessageBoxHook boxes;
    const TsunamiInputResult made = MakeTsunamiInputFromLandslide(job);
    ASSERT_EQ(made.outcome, TsunamiInputOutcome::Made) << (boxes.Shown().empty() ? "" : boxes.Shown()[0].text);
    const LandslideStepSeries series = LandslideSeriesOf(settings);
    ASSERT_EQ(series.names.size(), c.grids);
    EXPECT_EQ(series.names.back(), c.lastGrid);
    EXPECT_EQ(made.filesMade, static_cast<std::int32_t>(series.names.size()));
    // The run's own check takes the grids.
    EXPECT_TRUE(GroundChangeBelongsToPlacement(dir / "Input", settings, job.tsunamiArea, series));

    // Every step file of the run goes into one grid, that of the time of the
    // series nearest its own: no more than half an interval (and the half
    // tenth its name rounds) from it.
    const std::vector<std::string> surfaces = engine_test::ReadOutputList(results);
    ASSERT_GT(surfaces.size(), 2u);
    std::vector<std::string> handed;
    for (std::size_t k = 0; k < series.names.size(); ++k) {
      const double grid = static_cast<double>(*GroundChangeFileNumber(series.names[k])) / 10.0;
      for (const std::string& source : series.sources[k]) {
        handed.push_back(source);
        const double time = static_cast<double>(*GroundChangeFileNumber(source)) / 10.0;
        EXPECT_LE(std::fabs(time - grid), every / 2 + 0.05 + 1e-9) << source << " in " << series.names[k];
      }
    }
    std::vector<std::string> written;
    for (const std::string& surface : surfaces) written.push_back("M" + surface.substr(1));
    EXPECT_EQ(handed, written);

    // The whole change of the ground surface: the last surface of the run
    // less the first, 0 on the border ring as in every step file.
    const auto first = engine_test::ReadResultGrid(results / surfaces.front(), 6);
    const auto last = engine_test::ReadResultGrid(results / surfaces.back(), 6);
    std::string whole;
    double largest = 0.0;
    for (std::size_t j = 0; j < last.size(); ++j) {
      for (std::size_t i = 0; i < last[j].size(); ++i) {
        const bool ring = j == 0 || j + 1 == last.size() || i == 0 || i + 1 == last[j].size();
        const double change = ring ? 0.0 : last[j][i] - first[j][i];
        largest = std::max(largest, std::fabs(change));
        whole += platform::FormatC("%12.3f", change);
      }
      whole += "\r\n";
    }
    ASSERT_GT(largest, 0.5);
    std::ofstream(dir / "whole.dat", std::ios::binary) << whole;
    const auto expected = ExpandMORVANEtoSelvoraData(job.tsunamiArea, GetPlacedLandslideArea(settings),
                                                     dir / "whole.dat");
    ASSERT_TRUE(expected.has_value());

    std::vector<double> sum(expected->size(), 0.0);
    for (const std::string& name : series.names) {
      const std::vector<double> grid = ReadTsunamiGrid(dir / "Input" / name);
      ASSERT_EQ(grid.size(), sum.size()) << name;
      for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += grid[k];
    }
    // Within the rounding of each grid.
    for (std::size_t k = 0; k < sum.size(); ++k)
      ASSERT_NEAR(sum[k], (*expected)[k], 0.0005 * static_cast<double>(series.names.size())) << "node " << k;
  }
}

#ifdef MORVANE_TIDEMILL
// The whole chain for a landslide whose variable step was saved every 10
// steps, run until the mass has reached the sea: placed in the bay, handed
// on, and run by tidemill, which is given every grid of the series within
// its steps, raises a wave from them and ends with status 0 and finite
// results.
TEST(LandslideHandOff, AVariableStepSavedByStepsIsRunByTidemillWhole) {
  platform::testing_support::TempDir dir("handoff-chain");
  HandOffCase c{"variable step every 10 steps", 0.0, 0.005, 1.0, 10};
  c.stepLimit = 4000;
  RunSampleLandslide(c, dir / "slope.mvx21", dir / "slope");
  if (::testing::Test::HasFatalFailure()) return;

  // The bay beside it, naming the case just run.
  fs::copy_file(tsunami_testing::SampleFolder() / "slope-tsunami.svt", dir / "bay.svt");
  COrbeckDoc doc(SlideEngines{std::make_unique<CSlideMovement>(), std::make_unique<CSlideMovement>()});
  ASSERT_EQ(doc.LoadDocumentFile((dir / "bay.svt").string()), 1);
  CDataTsunamiSetting& s = doc.m_Tsunami.settings;
  s.landslideCaseFile = (dir / "slope.mvx21").string();
  s.chosenResultFolder.clear();
  s.resultFolder.clear();
  s.placementX = 700.0;
  s.placementY = 600.0;
  ASSERT_TRUE(LoadLandslideCaseForTsunami(s, s.landslideCaseFile, false, doc.m_strDataPath));
  ASSERT_EQ(s.timeStep, 1.0);
  s.calcTime = 30.0;
  s.outputInterval = 10;
  s.lastStep = 30;

  TsunamiInputJob job;
  job.settings = &s;
  job.tsunamiArea = doc.m_Property.GetCalcArea();
  job.dataFilePath = doc.m_strDataPath;
  {
    platform::ScopedMessageBoxHook boxes;
    ASSERT_EQ(MakeTsunamiInputFromLandslide(job).outcome, TsunamiInputOutcome::Made)
        << (boxes.Shown().empty() ? "" : boxes.Shown()[0].text);
  }
  const LandslideStepSeries series = LandslideSeriesOf(s);
  ASSERT_EQ(series.names.size(), 21u);
  // Outputs 0.05 s apart share the name of their tenth: 10 files to 1 s.
  EXPECT_EQ(series.sources[1].size(), 10u);

  // The run follows the solver to its end; its console lines are kept.
  struct Lines : ITsunamiRunHost {
    void AddMessage(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
  } host;
  TsunamiRunRequest rq;
  rq.analysisMode = 1;
  rq.property = &doc.m_Property;
  rq.ground = &doc.GetField(0);
  rq.tsunami = &doc.m_Tsunami;
  rq.dataPath = doc.m_strDataPath;
  rq.solverProgram = MORVANE_TIDEMILL;
  rq.caption = "test";
  rq.pollMilliseconds = 20;
  platform::ScopedMessageBoxHook confirm({platform::MsgResult::Ok});
  const TsunamiRunResult r = RunTsunamiSolver(rq, host);
  ASSERT_EQ(r.outcome, TsunamiRunOutcome::Finished) << ::testing::PrintToString(host.lines);
  EXPECT_EQ(r.exitCode, 0);
  const fs::path R = dir / "bay_Tsunami";
  EXPECT_EQ(fs::path(s.resultFolder), R);

  // tidemill was given every grid, in order, and runs a step per grid and more.
  const std::string faults = ReadText(R / "Cntrl" / "faults.int");
  std::size_t at = faults.find("START");
  ASSERT_NE(at, std::string::npos);
  for (const std::string& name : series.names) {
    at = faults.find(name, at);
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_TRUE(fs::is_regular_file(R / "Input" / name)) << name;
  }
  EXPECT_GE(s.lastStep, static_cast<std::int32_t>(series.names.size()));

  // Every snapshot and the maxima hold finite numbers only.
  const CDataCalcArea area = doc.m_Property.GetCalcArea();
  std::vector<fs::path> outputs{R / TsunamiMaximumName()};
  for (std::int32_t step = 0; step <= s.lastStep; step += s.outputInterval)
    outputs.push_back(R / TsunamiSnapshotName(step));
  double highest = 0.0;
  for (const fs::path& output : outputs) {
    ASSERT_TRUE(fs::is_regular_file(output)) << output;
    std::istringstream in(ReadText(output));
    int rows = 0;
    for (std::string line; std::getline(in, line); ++rows) {
      for (std::int32_t i = 0; i < area.nx; ++i) {
        const double v = FixedWidthValue(line, i);
        ASSERT_TRUE(std::isfinite(v)) << output << " row " << rows << " column " << i;
        if (output.filename() == TsunamiMaximumName() && v < 100.0) highest = std::max(highest, v);
      }
    }
    EXPECT_EQ(rows, area.ny) << output;
  }
  // The ground change moved the sea.
  EXPECT_GT(highest, 0.01);
}
#endif
