// Result files, text reports and the run's handling of its outputs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "core/messages.h"
#include "engine/test_support.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"

using engine_test::Case;
using engine_test::Soil;
using platform::testing_support::TempDir;

namespace {

using engine_test::kG;

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The slab of the physics tests: 81 x 5 meshes, slope 0.5 towards +x,
// friction 0.2, 2 m of mass on a sliding surface at 100 - 0.5 x.
struct SavedSlab : Case {
  explicit SavedSlab(const std::filesystem::path& folder) : Case(81, 5) {
    SetSurfaces([](int i, int) { return 102.0 - 0.5 * i; }, [](int i, int) { return 100.0 - 0.5 * i; });
    Soil soil;
    soil.tpa = soil.tpm = 0.2;
    SetSoil(soil);
    CDataOutputSetting& o = property.outputSetting;
    o.saveResults = 1;
    o.resultFolder = folder.string();
    o.outputInterval = 5;
    property.timeStep.constantTimeStep = 0.02;
  }
};

TEST(ResultNames, NamesFromTimesAndNumbersAgree) {
  const struct {
    double time;
    const char* name;
  } cases[] = {{0.0, "G0000000.dat"}, {12.5, "G0000125.dat"}, {0.3, "G0000003.dat"},
               {0.1 + 0.2, "G0000003.dat"}, {1e6, "G10000000.dat"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ResultFileName("G", ResultFileNumber(c.time)), c.name) << c.time;
    const double number = std::round(c.time * 10);
    EXPECT_EQ(ResultFileName("G", number), c.name) << c.time;
  }
  EXPECT_EQ(ResultFileName("UV", 150), "UV0000150.dat");
}

TEST(ResultFiles, IndependentReaderFindsTheAnalyticSlab) {
  TempDir dir;
  SavedSlab c(dir.path());
  // A loaded condition record always carries both strength-reduction bits
  // (the record's loader sets them); the run's own record does the same,
  // so that Config.dat reads back equal.
  c.property.calcCondition.strengthReduction = 5;
  CSlideMovement engine;
  c.Attach(engine);
  ASSERT_TRUE(engine.SimulationReadyGo());

  const std::string script = std::string(std::getenv("MORVANE_TEST_DATA") ? std::getenv("MORVANE_TEST_DATA")
                                                                          : MORVANE_ENGINE_DIR) +
                             "/testdata/read_results.py";
  const std::string command = "python3 '" + script + "' '" + dir.path().string() + "' 40 2";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ASSERT_EQ(::pclose(pipe), 0) << out;

  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "LIST G0000000.dat G0000001.dat G0000002.dat");
  std::getline(lines, line);
  EXPECT_EQ(line, "THICK nx=81 ny=5 value=2.0 rows_ok=1");

  const double a = kG * (0.5 - 0.2) / (1 + 0.25), dt = 0.02;
  // Output steps 0, 5 and 10: U is the flux of the step before over h;
  // the largest speed so far is that of the step before it.
  const int steps[3] = {0, 5, 10};
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(std::getline(lines, line));
    std::map<std::string, double> v;
    std::istringstream fieldsIn(line);
    std::string word;
    while (fieldsIn >> word) {
      const auto eq = word.find('=');
      if (eq != std::string::npos) v[word.substr(0, eq)] = std::stod(word.substr(eq + 1));
    }
    const int n = steps[k];
    SCOPED_TRACE(line);
    EXPECT_EQ(v["nx"], 81);
    EXPECT_EQ(v["ny"], 5);
    EXPECT_EQ(v["rows_ok"], 1);
    EXPECT_EQ(v["uv_bytes"], 32 * 81 * 5);
    EXPECT_DOUBLE_EQ(v["g"], 82.0);
    EXPECT_DOUBLE_EQ(v["m"], 0.0);
    EXPECT_NEAR(v["u"], n == 0 ? 0.0 : (n - 1) * dt * a, 1e-12);
    EXPECT_EQ(v["v"], 0.0);
    EXPECT_NEAR(v["speed"], n == 0 ? 0.0 : (n - 2) * dt * a, 1e-12);
    EXPECT_EQ(v["height"], n == 0 ? 0.0 : 2.0);
  }

  CDataCalcCondition reloaded;
  reloaded.kx = 123.0;
  LoadConfigFile(dir / "Config.dat", reloaded);
  EXPECT_EQ(reloaded, c.property.calcCondition);
  for (const char* name : {"Ru.dat", "K.dat", "Rain.dat"}) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

// Output by time: the step whose clock reaches an output time writes it,
// so a step that divides the interval writes at the series' own names. Two
// outputs within one tenth of a second (the end of a run just after an
// output) share their names: the later replaces the earlier, and the M
// files still add up to the whole change of the surface.
TEST(ResultFiles, OutputsByTimeComeAtTheStepThatReachesTheTimeAndNeverShareAName) {
  const struct {
    double dt, interval;
    std::int32_t steps;
    std::vector<int> tenths;  // the names of the outputs
  } cases[] = {
      {0.1, 0.5, 30, {0, 5, 10, 15, 20, 25, 30}},
      {0.1, 1.0, 30, {0, 10, 20, 30}},
      {0.05, 0.1, 20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {0.04, 1.0, 100, {0, 10, 20, 30, 40}},
      // 0.12, 0.21 and 0.3 s; the run ends at 0.33 s.
      {0.03, 0.1, 11, {0, 1, 2, 3}},
      // 1.0 s, then the end at 1.06 s under a name of its own.
      {0.02, 1.0, 53, {0, 10, 11}},
  };
  // The sliding block; outputs by time, or by step count every `steps`.
  const auto run = [](const std::filesystem::path& folder, double dt, double interval, std::int32_t steps) {
    std::filesystem::create_directories(folder);
    SavedSlab slab(folder);
    // A block of mass 2 m thick over columns 10 to 20, which slides down
    // the slope and changes the surface.
    slab.SetSurfaces([](int i, int) { return 100.0 - 0.5 * i + (i >= 10 && i <= 20 ? 2.0 : 0.0); },
                     [](int i, int) { return 100.0 - 0.5 * i; });
    CDataOutputSetting& o = slab.property.outputSetting;
    o.intervalByTime = interval > 0.0 ? 1 : 0;
    o.outputIntervalTime = interval;
    o.outputInterval = steps;
    o.stepLimit = steps;
    slab.property.timeStep.constantTimeStep = dt;
    CSlideMovement engine;
    slab.Attach(engine);
    EXPECT_TRUE(engine.SimulationReadyGo());
    return engine_test::ReadOutputList(folder);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.dt << " s, every " << c.interval << " s");
    TempDir dir;
    std::vector<std::string> expected;
    for (int t : c.tenths) expected.push_back(ResultFileName("G", t));
    ASSERT_EQ(run(dir / "time", c.dt, c.interval, c.steps), expected);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "time"))
      files += entry.path().filename().string()[0] == 'M' ? 1 : 0;
    EXPECT_EQ(files, expected.size());

    // The last output is the state at the end of the run: that of a run
    // whose only output after the start is its last step.
    const std::vector<std::string> reference = run(dir / "end", c.dt, 0.0, c.steps);
    ASSERT_EQ(reference.back(), expected.back());
    const std::vector<std::vector<double>> first = engine_test::ReadResultGrid(dir / "time" / expected.front(), 6);
    const std::vector<std::vector<double>> last = engine_test::ReadResultGrid(dir / "time" / expected.back(), 6);
    EXPECT_EQ(last, engine_test::ReadResultGrid(dir / "end" / reference.back(), 6));
    // The M files add up to the whole change of the surface (inside the
    // border ring, where they hold 0).
    const std::size_t nx = last.at(0).size(), ny = last.size();
    std::vector<std::vector<double>> sum(ny, std::vector<double>(nx, 0.0));
    for (int t : c.tenths) {
      const std::vector<std::vector<double>> m = engine_test::ReadResultGrid(dir / "time" / ResultFileName("M", t), 0);
      for (std::size_t j = 0; j < ny; ++j)
        for (std::size_t i = 0; i < nx; ++i) sum[j][i] += m.at(j).at(i);
    }
    bool moved = false;
    for (std::size_t j = 1; j + 1 < ny; ++j)
      for (std::size_t i = 1; i + 1 < nx; ++i) {
        ASSERT_NEAR(sum[j][i], last[j][i] - first[j][i], 1e-9) << i << ", " << j;
        moved = moved || last[j][i] != first[j][i];
      }
    EXPECT_TRUE(moved);
  }
}

TEST(ResultFiles, AValueTooWideForItsColumnKeepsTheLineInPlace) {
  TempDir dir;
  SavedSlab c(dir.path());
  c.property.outputSetting.stepLimit = 1;
  CSlideMovement engine;
  c.Attach(engine);
  ASSERT_TRUE(engine.SimulationReadyGo());
  engine.SetMeshValue(engine.m_pH, 3, 4, 4.5e8);
  engine.SetMeshValue(engine.m_pH, 5, 4, -2.5e7 - 80);
  engine.m_Time = 7.0;
  ASSERT_TRUE(engine.WriteStepResultFiles());
  const std::vector<std::string> lines = platform::ReadTextLines(dir / "G0000070.dat", platform::TextEncoding::Utf8);
  ASSERT_EQ(lines.size(), 6u + 5u);
  for (std::size_t k = 6; k < lines.size(); ++k) EXPECT_EQ(lines[k].size(), 12u * 81) << k;
  // North row first: engine row 4.
  EXPECT_EQ(lines[6].substr(36, 12), "    4.5e+008");
  EXPECT_EQ(lines[6].substr(48, 12), "      98.000");
  EXPECT_EQ(lines[6].substr(60, 12), "   -2.5e+007");
}

TEST(ResultFiles, UnwritableResultFolderEndsTheRunWithAMessage) {
  TempDir dir;
  SavedSlab c(dir / "missing");
  CSlideMovement engine;
  c.Attach(engine);
  platform::ScopedMessageBoxHook hook;
  EXPECT_FALSE(engine.SimulationReadyGo());
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, LoadMessageText(1002, 0) + "\n" + (dir / "missing" / "Thick.dat").string());
  EXPECT_EQ(hook.Shown()[0].caption, kSlideCaption);
  EXPECT_EQ(engine.m_nStep, 1);
}

TEST(ResultFiles, StepLimitZeroWritesOnlyTheSeriesAndAnEmptyList) {
  TempDir dir;
  SavedSlab c(dir.path());
  c.property.outputSetting.stepLimit = 0;
  CSlideMovement engine;
  c.Attach(engine);
  ASSERT_TRUE(engine.SimulationReadyGo());
  EXPECT_FALSE(std::filesystem::exists(dir / "G0000000.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Thick.dat"));
  EXPECT_EQ(ReadFile(dir / "OutputList.dat"), "");
  EXPECT_TRUE(std::filesystem::exists(dir / "Ru.dat"));
}

TEST(ResultFiles, NoResultFolderWritesNoSeriesAnywhere) {
  TempDir dir;
  SavedSlab c(dir.path());
  c.property.outputSetting.resultFolder.clear();
  c.property.outputSetting.stepLimit = 2;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  CSlideMovement engine;
  c.Attach(engine);
  platform::ScopedMessageBoxHook hook;
  const bool ok = engine.SimulationReadyGo();
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(hook.Shown().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A 4 x 3 case with every text report selected.
struct ReportCase : Case {
  explicit ReportCase(const std::filesystem::path& stem) : Case(4, 3) {
    SetSurfaces([](int i, int r) { return 10.0 + i + 0.25 * r + 1.0; }, [](int i, int r) { return 10.0 + i + 0.25 * r; });
    Soil soil;
    soil.tpa = soil.tpm = 0.5;
    soil.k = 0.4;
    SetSoil(soil);
    CDataOutputSetting& o = property.outputSetting;
    o.outputFolder = stem.string();
    o.itemThicknessValue = o.itemThicknessGraph = o.itemVelocityU = o.itemVelocityV = o.itemVelocityUVBar = 1;
    o.stepLimit = 2;
    o.outputInterval = 1;
  }
};

TEST(TextReports, MatrixLayoutWithItsHeadsAndCrLfLines) {
  TempDir dir;
  ReportCase c(dir / "run");
  CSlideMovement engine;
  c.Attach(engine);
  ASSERT_TRUE(engine.SimulationReadyGo());
  const std::string value = ReadFile(dir / "run_value.txt");
  EXPECT_EQ(value.rfind("          \r\nLANDSLIDE SIMULATION\r\n\r\n    DX=     1.0 ,  DY=     1.0\r\n"
                        "    CM=   0.000 ,  CI=   0.000\r\n\r\n   INPUT DATA LIST\r\n\r\n"
                        "     GROUND LEVEL (SLIDE)\r\n     1     2     3     4\r\n\r\n",
                        0),
            0u)
      << value.substr(0, 400);
  // Interior meshes (2, 2 of 4 x 3 -> one row of two) hold 1 m each.
  EXPECT_NE(value.find("\r\n   TOTAL VOLUME =          2.0\r\n\r\n         CALCULATION STEP =      1 ,"), std::string::npos);
  EXPECT_NE(value.find("     UNIT WEIGHT OF MASS\r\n      1      2      3      4\r\n\r\n 18.000 18.000"), std::string::npos);
  for (std::size_t k = 0; k < value.size(); ++k)
    if (value[k] == '\n') {
      ASSERT_EQ(value[k - 1], '\r') << k;
    }
  const std::string graph = ReadFile(dir / "run_graph.txt");
  EXPECT_NE(graph.find("     +-------\r\n"), std::string::npos);
  const std::string uvbar = ReadFile(dir / "run_uvbar.txt");
  EXPECT_NE(uvbar.find("CALCULATION STEP =      2  TIME =       0.0  U =    0  V =    0\r\n"), std::string::npos) << uvbar;
  EXPECT_EQ(ReadFile(dir / "run_v.txt").rfind("          \r\nLANDSLIDE SIMULATION\r\n\r\n\r\n\r\n", 0), 0u);
}

TEST(TextReports, LinePerMeshLayoutWithCommas) {
  TempDir dir;
  ReportCase c(dir / "run");
  c.property.outputSetting.controlPointForm = 1;
  c.property.outputSetting.commaSeparator = 1;
  c.property.outputSetting.outputDigits = 2;
  CSlideMovement engine;
  c.Attach(engine);
  ASSERT_TRUE(engine.SimulationReadyGo());
  const std::string value = ReadFile(dir / "run_value.txt");
  EXPECT_NE(value.find("     GROUND LEVEL (SLIDE)\r\n      1,    3,   10.50\r\n      2,    3,   11.50\r\n"),
            std::string::npos)
      << value.substr(0, 600);
  EXPECT_NE(value.find("\r\n      4,    1,  0.500\r\n"), std::string::npos);
}

TEST(TextReports, OutputsThatCannotOpenStopTheStartAndLeaveNothing) {
  TempDir dir;
  ReportCase c(dir / "missing" / "run");
  CSlideMovement engine;
  c.Attach(engine);
  platform::ScopedMessageBoxHook hook;
  EXPECT_FALSE(engine.SimulationReadyGo());
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "Can't Execute the Simulation. (File Output Error)");
  EXPECT_FALSE(engine.CheckCalcArrays());
}

TEST(TextReports, ResetClosesOpenOutputsAndKeepsTheOldFiles) {
  TempDir dir;
  ReportCase c(dir / "run");
  {
    std::ofstream old(dir / "run_value.txt", std::ios::binary);
    old << "previous run";
  }
  CSlideMovement engine;
  c.Attach(engine);
  engine.SetCalcCondition();
  ASSERT_EQ(engine.OpenTextOutputFiles((dir / "run").string()), 1);
  EXPECT_NE(engine.m_fpValue, nullptr);
  engine.ResetMovement(false);
  EXPECT_EQ(engine.m_fpValue, nullptr);
  EXPECT_EQ(engine.m_fpUVBar, nullptr);
  EXPECT_EQ(ReadFile(dir / "run_value.txt"), "previous run");
  std::size_t count = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++count;
  }
  EXPECT_EQ(count, 1u);
}

}  // namespace
