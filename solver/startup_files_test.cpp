// The main program's own start-up work: the grids it writes before the
// time loop and the forcing logs of the landslide model.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/input/case_files_test_support.h"
#include "solver/input/input_files.h"
#include "solver/setup/setup_test_support.h"
#include "solver/state/core_interface.h"
#include "solver/state/run_params.h"
#include "solver/tidemill.h"

namespace tidemill {
namespace {

using testing::ControlFile;
using testing::OptionFile;
using testing::ScratchFolder;

class GridRecorder : public SolverSources {
 public:
  struct Written {
    std::string folder, name;
    float first;
    bool masked;
  };
  void WRITE_GRID(int, int, Grid& grid, Mask&, FArray2<std::int32_t>&, const std::string& folder,
                  const std::string& name, const std::string&, const std::string&, bool useMask,
                  bool useMarks) override {
    written.push_back({folder, name, grid.allocated() ? grid(1, 1) : -1.0f, useMask || useMarks});
  }
  void OUTPUT(LayerArray&, int, int, int) override {
    // The log is closed before the time loop.
    logOpenInLoop = logOpenInLoop || Files().log.IsOpen();
  }
  std::vector<Written> written;
  bool logOpenInLoop = false;
};

TEST(StartupFilesTest, LandslideDebrisAndDispersionGrids) {
  ScratchFolder folder;
  ResetRunParams();
  ResetRunFiles();
  for (const char* d : {"Cntrl", "Input", "Output"}) std::filesystem::create_directories(folder.path() / d);
  OptionFile option;
  option.landslide = true;
  option.debris = true;
  option.debrisLayer = "1";
  ControlFile control;
  control.layers[0].disp = "1";
  folder.Write("Cntrl/cntrl.fil", testing::CntrlFil());
  folder.Write("Cntrl/options.opt", option.Text());
  folder.Write("Cntrl/case.cnt", control.Text());
  folder.Write("Cntrl/faults.int", testing::FaultFile());
  folder.Write("Input/Geometry.dat", testing::FlatGrid(10, 8, 50.0));
  folder.Write("Input/thick.dat", testing::FlatGrid(10, 8, 2.0));
  folder.Write("Input/debris.dat", testing::FlatGrid(10, 8, 3.0));
  for (const char* k : {"k1.dat", "k2.dat", "k3.dat"})
    folder.Write(std::string("Input/") + k, testing::FlatGrid(10, 8, 0.5));

  SolverCore core;
  GridRecorder sources;
  ::testing::internal::CaptureStdout();
  const int status = RunTidemill(folder.path(), core, sources);
  const std::string console = ::testing::internal::GetCapturedStdout();
  ResetRunFiles();
  ASSERT_EQ(status, 0) << console;

  ASSERT_EQ(sources.written.size(), 4u);
  EXPECT_EQ(sources.written[0].name, "ZLS1000000.dat");
  EXPECT_EQ(sources.written[1].name, "HBS.dat");
  EXPECT_EQ(sources.written[2].name, "ZDS1000000.dat");
  EXPECT_EQ(sources.written[3].name, "HDD.dat");
  for (const auto& w : sources.written) {
    EXPECT_EQ(w.folder, "Output/") << w.name;
    EXPECT_FALSE(w.masked) << w.name;
  }
  // The sliding surface lies the thickness below the sea bottom; the debris
  // surface the thickness above the water level.
  EXPECT_FLOAT_EQ(sources.written[1].first, sources.written[0].first + 2.0f);
  EXPECT_FLOAT_EQ(sources.written[2].first, 3.0f);
  EXPECT_FALSE(sources.logOpenInLoop);

  EXPECT_EQ(folder.Read("Output/Seismic_data.dat"), " Time(sec)         Z         X         Y\r\n");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Output/Pore_data.dat"));
  EXPECT_EQ(folder.Read("Output/Pore_data.dat"), "");
}

// The reading of a run stands apart from the rest of the set-up: the
// settings are read and checked without any grid, the grids are read
// after them, and neither writes anything but log.txt.
TEST(StartupFilesTest, ReadingStepsAllocateAndWriteOnlyWhatTheyRead) {
  ScratchFolder folder;
  for (const char* d : {"Cntrl", "Input", "Output"}) std::filesystem::create_directories(folder.path() / d);
  OptionFile option;
  ControlFile control;
  folder.Write("Cntrl/cntrl.fil", testing::CntrlFil());
  folder.Write("Cntrl/options.opt", option.Text());
  folder.Write("Cntrl/case.cnt", control.Text());
  folder.Write("Cntrl/faults.int", testing::FaultFile());
  folder.Write("Input/Geometry.dat", testing::FlatGrid(10, 8, 50.0));

  ResetRunParams();
  ResetRunFiles();
  SetRunConstants();
  LayerArray LAYERS;
  std::int32_t NLAYER = 0;
  std::int32_t INIT_INDEX = -1;
  SolverSources sources;
  ::testing::internal::CaptureStdout();
  READ_CNTRL(folder.path());
  ReadRunSettings(LAYERS, NLAYER);
  const bool gridsBefore = LAYERS(1).H.allocated() || LAYERS(1).Z.allocated();
  ReadRunGrids(LAYERS, NLAYER, INIT_INDEX, sources);
  ResetRunFiles();
  const std::string console = ::testing::internal::GetCapturedStdout();

  ASSERT_EQ(NLAYER, 1) << console;
  EXPECT_EQ(LAYERS(1).IMAX, 10);
  EXPECT_EQ(LAYERS(1).JMAX, 8);
  EXPECT_FALSE(gridsBefore);
  ASSERT_TRUE(LAYERS(1).H.allocated());
  EXPECT_FLOAT_EQ(LAYERS(1).H(10, 8), 50.0f);
  EXPECT_EQ(INIT_INDEX, 0);  // the base sources have no initial condition
  EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "Output"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "log.txt"));
}

}  // namespace
}  // namespace tidemill
