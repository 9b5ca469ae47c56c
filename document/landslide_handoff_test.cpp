// The bundled landslide case run again with other outputs, as the display
// start runs it, and its results handed to the tsunami mesh of the bundled
// landslide-tsunami case: the grids handed on carry the whole ground change
// of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

}  // namespace

TEST(LandslideHandOff, TheGridsHandedOnAddUpToTheWholeGroundChangeOfTheRun) {
  const struct {
    const char* what;
    double constantStep;  // 0: the case's own step (0.04 s)
    double interval;
    std::size_t grids;
    const char* lastGrid;
    const char* lastSource;
  } cases[] = {
      // The run ends at 16 s, between the output times 15 s and 18 s.
      {"every 3 s", 0.0, 3.0, 7, "M0000180.dat", "M0000160.dat"},
      {"every 2.5 s", 0.0, 2.5, 8, "M0000175.dat", "M0000160.dat"},
      // A step of 0.1 s lands on every output time up to the roundings of
      // its running sum; the mass comes to rest at 39.8 s.
      {"0.1 s every 0.5 s", 0.1, 0.5, 81, "M0000400.dat", "M0000398.dat"},
      {"0.1 s every 1 s", 0.1, 1.0, 41, "M0000400.dat", "M0000398.dat"},
      // Constant steps of 0.04 s (the mass rests at 16 s) and 0.05 s (at
      // 20 s), which end on an output time, and once between two.
      {"0.04 s every 0.5 s", 0.04, 0.5, 33, "M0000160.dat", "M0000160.dat"},
      {"0.04 s every 1 s", 0.04, 1.0, 17, "M0000160.dat", "M0000160.dat"},
      {"0.05 s every 0.5 s", 0.05, 0.5, 41, "M0000200.dat", "M0000200.dat"},
      {"0.05 s every 1 s", 0.05, 1.0, 21, "M0000200.dat", "M0000200.dat"},
      {"0.05 s every 3 s", 0.05, 3.0, 8, "M0000210.dat", "M0000200.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::testing_support::TempDir dir("handoff");
    const fs::path casePath = dir / "slope.mvx21";
    const fs::path results = dir / "slope";
    fs::create_directories(results);
    {
      COrbeckDoc doc(SlideEngines{std::make_unique<CSlideMovement>(), std::make_unique<CSlideMovement>()});
      ASSERT_EQ(doc.LoadDocumentFile((tsunami_testing::SampleFolder() / "slope.mvx21").string()), 1);
      CDataOutputSetting& o = doc.m_Property.outputSetting;
      o.intervalByTime = 1;
      o.outputIntervalTime = c.interval;
      if (c.constantStep > 0.0) {
        doc.m_Property.timeStep.useConstantStep = 1;
        doc.m_Property.timeStep.constantTimeStep = c.constantStep;
      }
      const std::vector<std::uint8_t> bytes = doc.StoreCase(kPropertyVersion);
      std::ofstream(casePath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
      // The landslide run, as the Start command makes it with display.
      o.saveResults = 1;
      o.resultFolder = results.string();
      platform::ScopedMessageBoxHook boxes;
      doc.PrepareSimulation();
      ASSERT_EQ(doc.m_bHasResults, 1);
      ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
    }

    // Placed in the bay and handed on.
    COrbeckProperty bay;
    ASSERT_TRUE(ReadLandslideCaseFile((tsunami_testing::SampleFolder() / "slope-tsunami.svt").string(), bay,
                                      nullptr, false));
    CDataTsunamiSetting settings;
    ASSERT_TRUE(tsunami_testing::PlaceInSampleBay(settings, casePath, dir.path()));
    ASSERT_EQ(settings.landslideResultFolder, results.string());
    TsunamiInputJob job;
    job.settings = &settings;
    job.tsunamiArea = bay.GetCalcArea();
    job.dataFilePath = (dir / "bay.svt").string();
    job.dataFileName = "bay.svt";
    platform::ScopedMessageBoxHook boxes;
    const TsunamiInputResult made = MakeTsunamiInputFromLandslide(job);
    ASSERT_EQ(made.outcome, TsunamiInputOutcome::Made) << (boxes.Shown().empty() ? "" : boxes.Shown()[0].text);
    const LandslideStepSeries series = LandslideSeriesOf(settings);
    ASSERT_EQ(series.names.size(), c.grids);
    EXPECT_EQ(made.filesMade, static_cast<std::int32_t>(c.grids));
    EXPECT_EQ(series.names.back(), c.lastGrid);
    EXPECT_EQ(series.sources.back(), c.lastSource);
    // The run's own check takes the grids.
    EXPECT_TRUE(GroundChangeBelongsToPlacement(dir / "Input", settings, job.tsunamiArea, series));

    // The whole change of the ground surface: the last surface of the run
    // less the first, 0 on the border ring as in every step file.
    const std::vector<std::string> surfaces = engine_test::ReadOutputList(results);
    ASSERT_FALSE(surfaces.empty());
    EXPECT_EQ("M" + surfaces.back().substr(1), c.lastSource);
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
    ASSERT_GT(largest, 1.0);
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
      ASSERT_NEAR(sum[k], (*expected)[k], 0.0005 * static_cast<double>(c.grids)) << "node " << k;
  }
}
