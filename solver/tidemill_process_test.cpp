// tidemill run as a process on small case folders: its exit status, and
// that it never waits for input that is not a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netcdf.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/subprocess.h"
#include "platform/user_dirs.h"
#include "solver/input/case_files_test_support.h"
#include "solver/setup/setup_test_support.h"
#include "solver/tidemill.h"
#include "solver/tidemill_run_test_support.h"

extern char** environ;

namespace tidemill {
namespace {

using testing::CntrlFil;
using testing::ControlFile;
using testing::OptionFile;
using testing::ScratchFolder;

class TidemillProcessTest : public ::testing::Test {
 protected:
  void WriteCase(const OptionFile& option = {}, const ControlFile& control = {}) {
    std::filesystem::create_directories(folder.path() / "Cntrl");
    std::filesystem::create_directories(folder.path() / "Input");
    std::filesystem::create_directories(folder.path() / "Output");
    folder.Write("Cntrl/cntrl.fil", CntrlFil());
    folder.Write("Cntrl/options.opt", option.Text());
    folder.Write("Cntrl/case.cnt", control.Text());
    folder.Write("Cntrl/faults.int", testing::FaultFile());
    folder.Write("Input/Geometry.dat", testing::FlatGrid(10, 8, 50.0));
  }

  // Runs tidemill in the case folder with standard input from `input`; the
  // run must end by itself within the time limit. When it does not, a line
  // is written to the input so that it ends, and the test fails.
  platform::ProcessResult Run(const std::filesystem::path& input) {
    platform::ProcessLaunch process;
    process.program = platform::ExecutableDir() / "tidemill";
    process.workingDirectory = folder.path();
    process.standardInput = input;
    return platform::RunProcess(process);
  }

  // Standard input that never ends: a pipe whose write end stays open.
  platform::ProcessResult RunWithOpenInput() {
    const auto fifo = folder.path() / "stdin.fifo";
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writeEnd = ::open(fifo.c_str(), O_RDWR);
    EXPECT_GE(writeEnd, 0);
    auto result = std::async(std::launch::async, [&] { return Run(fifo); });
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "tidemill waited for input that is not a terminal";
      [[maybe_unused]] auto n = ::write(writeEnd, "\n\n\n", 3);
    }
    auto r = result.get();
    ::close(writeEnd);
    return r;
  }

  // Runs tidemill in the case folder through a shell script that starts
  // it as `exec "$0"`, with standard input from /dev/null.
  platform::ProcessResult RunThroughShell(const std::string& script) {
    return testing::RunTidemillThroughShell(folder.path(), script);
  }

  ScratchFolder folder;
};

TEST_F(TidemillProcessTest, MissingListFileFailsWithoutWaiting) {
  const auto r = RunWithOpenInput();
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "log.txt"));
}

TEST_F(TidemillProcessTest, InputErrorFailsAndKeepsTheLogSoFar) {
  OptionFile option;
  option.set["Acceleration of gravity"] = "nine";
  WriteCase(option);
  const auto r = RunWithOpenInput();
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_NE(r.exitCode, 0);
  const std::string log = folder.Read("log.txt");
  EXPECT_NE(log.find("Number of OpenMP threads"), std::string::npos);
  EXPECT_EQ(log.find("Earth radius"), std::string::npos);
}

TEST_F(TidemillProcessTest, CompleteRunEndsWithSuccess) {
  WriteCase();
  const auto r = RunWithOpenInput();
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  const std::string log = folder.Read("log.txt");
  EXPECT_NE(log.find("# Numerical condition #\r\n"), std::string::npos);
  EXPECT_NE(log.find("******* LAYER 01 *******"), std::string::npos);
}

TEST_F(TidemillProcessTest, EndOfInputDoesNotHangARun) {
  WriteCase();
  const auto r = Run("/dev/null");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
}

// A thread count far above the processors, more than the OpenMP runtime
// can start, is brought down to them with a note.
TEST_F(TidemillProcessTest, ThreadCountAboveTheProcessorsIsBroughtDown) {
  OptionFile option;
  option.set["Number of OpenMP threads"] = "100000";
  WriteCase(option);
  const auto r = Run("/dev/null");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  const std::string log = folder.Read("log.txt");
  EXPECT_NE(log.find("WARNING; Number of OpenMP threads 100000 is more than the"), std::string::npos)
      << log;
}

// A disk that fills during the run (here a file-size limit of 4 KiB, with
// the signal of that limit ignored as a full disk sends none): the gauge
// file cannot take all its lines, so the run fails, and no result file is
// left behind half written, neither under its own name nor a temporary one.
TEST_F(TidemillProcessTest, FullDiskFailsTheRunAndLeavesNoPartialResults) {
  ControlFile control;
  control.calcTime = "200.0";  // 400 steps of 0.5 s
  control.layers[0].gauges = "1,0,0";
  control.layers[0].gaugeList = {"         5         4"};
  control.layers[0].snap = "100,0,0";
  WriteCase({}, control);
  const auto r = RunThroughShell("trap '' XFSZ; ulimit -f 8; exec \"$0\"");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(folder.Read("log.txt").find("Computation Terminated"), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "Output")) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(name[0], '.') << "temporary file left: " << name;
    if (name[0] == 'Z') {
      // A level grid of 8 rows of 10 values in 12 columns, CR LF each.
      EXPECT_EQ(std::filesystem::file_size(entry.path()), 8u * 122u) << name;
    }
  }
}

// A run whose state stops being numbers ends at once with an error and a
// failure status, and writes no NaN into its results: here an eddy
// viscosity far beyond what the time step can carry blows a 2 m hump up
// within 80 steps (the pressure of the flow overflows first). A hump that breaks the CFL condition by its height
// alone (1e4 m with cells of 200 m and steps of 2 s) is refused at input.
TEST_F(TidemillProcessTest, LevelsThatAreNotNumbersFailTheRun) {
  struct Case {
    const char* eddy;
    const char* height;
    const char* report;
  };
  for (const Case& c :
       {Case{"100000.0", "2.0", " of Layer-01 is no longer a finite number in step "},
        Case{"0.0", "1e4", " ERROR; the maximum value is too large for the time step: 1e4"}}) {
    SCOPED_TRACE(c.report);
    ControlFile control;
    control.calcTime = "200.0";  // 100 steps of 2 s
    control.layers[0].ds = "200.0";
    control.layers[0].dt = "2.0";
    control.layers[0].eddy = c.eddy;
    control.layers[0].gauges = "1,0,0";
    control.layers[0].gaugeList = {"         5         4"};
    WriteCase({}, control);
    folder.Write("Cntrl/faults.int", testing::HumpFile(c.height));
    const auto r = RunThroughShell("exec \"$0\" > console.txt");
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 1);
    const std::string console = folder.Read("console.txt");
    EXPECT_NE(console.find(c.report), std::string::npos) << console;
    EXPECT_EQ(console.find("Computation Terminated"), std::string::npos) << console;
    const auto gauge = folder.path() / "Output" / "Water_Gauge1.dat";
    if (std::filesystem::exists(gauge)) {
      const std::string lines = folder.Read("Output/Water_Gauge1.dat");
      EXPECT_EQ(lines.find("NaN"), std::string::npos) << lines;
    }
  }
}

// A result format too narrow for the values (depths of 1000 m in F4.1)
// writes them as asterisks: the run goes on to its end and writes every
// result, then names each file that lost values with the format, on the
// console and at the end of log.txt, and fails.
TEST_F(TidemillProcessTest, ResultsThatLostValuesAreNamedAndFailTheRunAtItsEnd) {
  OptionFile option;
  option.set["Output  file format (real parameter)"] = "'(10000F4.1)'";
  WriteCase(option);
  folder.Write("Input/Geometry.dat", testing::FlatGrid(10, 8, 1000.0));
  const auto r = RunThroughShell("exec \"$0\" > console.txt");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 1);
  const std::string console = folder.Read("console.txt");
  EXPECT_NE(console.find("    10    /    10"), std::string::npos) << console;
  EXPECT_NE(console.find("  Runtime ="), std::string::npos) << console;
  EXPECT_EQ(console.find("Computation Terminated"), std::string::npos) << console;
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Output" / "Z1000010.dat"));
  const std::string log = folder.Read("log.txt");
  for (const std::string line :
       {"   Output/CHKDEPTH1.dat: 80 values, format (10000F4.1)\r\n",
        "   Output/DMAX1.dat: 80 values, format (10000F4.1)\r\n"}) {
    EXPECT_NE(console.find(line.substr(0, line.size() - 2) + "\n"), std::string::npos) << console;
    EXPECT_NE(log.find(line), std::string::npos) << log;
  }
  const std::string heading = " ERROR; values that do not fit the output format are written as asterisks";
  EXPECT_NE(console.find(heading), std::string::npos) << console;
  EXPECT_NE(log.find(heading), std::string::npos) << log;
}

// A run that stops on an error names the results it wrote with lost
// values as well (here the depth-check file, before levels that stop
// being numbers end the run).
TEST_F(TidemillProcessTest, RunThatStopsAlsoNamesTheResultsThatLostValues) {
  OptionFile option;
  option.set["Output  file format (real parameter)"] = "'(10000F4.1)'";
  ControlFile control;
  control.calcTime = "200.0";
  control.layers[0].ds = "200.0";
  control.layers[0].dt = "2.0";
  control.layers[0].eddy = "100000.0";
  WriteCase(option, control);
  folder.Write("Input/Geometry.dat", testing::FlatGrid(10, 8, 100.0));
  folder.Write("Cntrl/faults.int", testing::HumpFile("2.0"));
  const auto r = RunThroughShell("exec \"$0\" > console.txt");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 1);
  const std::string console = folder.Read("console.txt");
  const auto stop = console.find(" is no longer a finite number in step ");
  const auto named = console.find("   Output/CHKDEPTH1.dat: 80 values, format (10000F4.1)\n");
  EXPECT_NE(stop, std::string::npos) << console;
  EXPECT_NE(named, std::string::npos) << console;
  EXPECT_LT(stop, named) << console;
  EXPECT_NE(folder.Read("log.txt").find("   Output/CHKDEPTH1.dat: 80 values, format (10000F4.1)\r\n"),
            std::string::npos);
}

// A result format that cannot write the values at all is refused at input
// with its line, before any result file is made: the case folder holds
// nothing new but the log and the console output.
TEST_F(TidemillProcessTest, ResultFormatThatCannotWriteRealsIsRefusedBeforeAnyResult) {
  struct Case {
    const char* format;
    const char* report;
  };
  for (const Case& c :
       {Case{"'(10000A12)'", " ERROR; the output format (10000A12) cannot write real values: its A12"},
        Case{"'(10I8)'", " ERROR; the output format (10I8) cannot write real values: its I8"}}) {
    SCOPED_TRACE(c.format);
    std::filesystem::remove_all(folder.path() / "Output");
    std::filesystem::remove(folder.path() / "log.txt");
    OptionFile option;
    option.set["Output  file format (real parameter)"] = c.format;
    WriteCase(option);
    const auto r = RunThroughShell("exec \"$0\" > console.txt");
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 1);
    const std::string console = folder.Read("console.txt");
    EXPECT_NE(console.find(c.report), std::string::npos) << console;
    EXPECT_NE(console.find(" ERROR; line  25 of # Option # in \"*.opt\""), std::string::npos) << console;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "Output"));
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      if (entry.is_regular_file()) made.push_back(entry.path().filename().string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"console.txt", "log.txt"}));
  }
}

// Output formats whose digits, exponent or minimum digits cannot fit their
// field are refused at input with their line, before any result: they
// wrote every value blank and ended with success (F12.600, F0.600,
// G12.600), or built a string of 100 million characters for every value
// and stalled the run (E12.3E99999999, I5.99999999), or wrote only
// asterisks (E12.3E99, F3.5) that the end of the run then reported.
TEST_F(TidemillProcessTest, ResultFormatsWhoseDigitsCannotFitAreRefusedBeforeAnyResult) {
  struct Case {
    const char* label;
    const char* format;
    const char* report;
    const char* line;
  };
  const char* const real = "Output  file format (real parameter)";
  const char* const integer = "Output file format (integer parameter)";
  const char* const realLine = " ERROR; line  25 of # Option # in \"*.opt\"";
  const char* const integerLine = " ERROR; line  26 of # Option # in \"*.opt\"";
  for (const Case& c : {
           Case{real, "(10000F12.600)", "its F12.600 needs 601 characters", realLine},
           Case{real, "(10000F0.600)", "(10000F0.600) is wider than a grid value needs", realLine},
           Case{real, "(10000G12.600)", "its G12.600 needs 604 characters", realLine},
           Case{real, "(10000E12.3E99999999)", "its E12.3E99999999 needs 100000005 characters",
                realLine},
           Case{real, "(10000E12.3E99)", "its E12.3E99 needs 105 characters", realLine},
           Case{real, "(10000F3.5)", "its F3.5 needs 6 characters", realLine},
           Case{integer, "(10000I5.99999999)", "its I5.99999999 needs 99999999 characters",
                integerLine},
       }) {
    SCOPED_TRACE(c.format);
    std::filesystem::remove_all(folder.path() / "Output");
    std::filesystem::remove(folder.path() / "log.txt");
    OptionFile option;
    option.set[c.label] = std::string("'") + c.format + "'";
    WriteCase(option);
    // A run that stalls is ended after a minute.
    const auto r = RunThroughShell("exec timeout 60 \"$0\" > console.txt");
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 1);
    const std::string console = folder.Read("console.txt");
    EXPECT_NE(console.find(c.report), std::string::npos) << console;
    EXPECT_NE(console.find(c.line), std::string::npos) << console;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "Output"));
  }
}

// A gauge time past 999,999.999 s does not fit the water-gauge file's
// F10.3 (here steps of 5,000 s on cells of 100 km over 1 m of water, 202
// of them): the run goes on to its end and writes every line, then names
// the file with its format on the console and at the end of log.txt, and
// fails.
TEST_F(TidemillProcessTest, GaugeTimesPastTheirFormatAreNamedAndFailTheRunAtItsEnd) {
  ControlFile control;
  control.calcTime = "1010000.0";
  control.layers[0].ds = "100000.0";
  control.layers[0].dt = "5000.0";
  control.layers[0].snap = "0,0,0";
  control.layers[0].outValue = "Elv";
  control.layers[0].gauges = "1,0,0";
  control.layers[0].gaugeList = {"         5         4"};
  WriteCase({}, control);
  folder.Write("Input/Geometry.dat", testing::FlatGrid(10, 8, 1.0));
  const auto r = RunThroughShell("exec \"$0\" > console.txt");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 1);
  const std::string console = folder.Read("console.txt");
  EXPECT_NE(console.find("  Runtime ="), std::string::npos) << console;
  EXPECT_EQ(console.find("Computation Terminated"), std::string::npos) << console;
  const std::string named = "   Output/Water_Gauge1.dat: 3 values, format (F10.3,100(:,',',F13.5))";
  const std::string log = folder.Read("log.txt");
  for (const std::string& text : {console, log}) {
    EXPECT_NE(text.find(" ERROR; values that do not fit the output format are written as asterisks "
                        "in 1 result file:"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(named), std::string::npos) << text;
  }
  const auto lines = platform::SplitLines(folder.Read("Output/Water_Gauge1.dat"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().substr(0, 11), "**********,");
  EXPECT_EQ(lines[lines.size() - 4].substr(0, 11), "995000.000,");
}

// Console and log messages print their numbers whole where their narrow
// fields wrote asterisks: the ratio of two layers' cells in an error that
// stops the run, and the size of a grid 10,001 cells wide in log.txt.
TEST_F(TidemillProcessTest, MessagesPrintTheirNumbersWhole) {
  {
    ControlFile control;
    control.nlayer = "2";
    control.layers[0].ds = "1234565.0";
    control.layers.emplace_back();
    control.layers[1].ds = "10.0";
    WriteCase({}, control);
    const auto r = RunThroughShell("exec \"$0\" > console.txt");
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 1);
    const std::string console = folder.Read("console.txt");
    EXPECT_NE(console.find(" Partition number must be integer :(DS1/DS2)=123456.50\n"),
              std::string::npos)
        << console;
  }
  ControlFile control;
  control.layers[0].nx = "10001";
  control.layers[0].ny = "2";
  WriteCase({}, control);
  folder.Write("Input/Geometry.dat", testing::FlatGrid(10001, 2, 50.0));
  const auto r = RunThroughShell("exec \"$0\" > console.txt");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  const std::string log = folder.Read("log.txt");
  EXPECT_NE(log.find(" IMAX = 10001 JMAX =    2\r\n"), std::string::npos) << log.substr(0, 4000);
}

// A classic netCDF bathymetry whose header names a type its format has not
// (an attribute of type 12, whose size of 0 the library would read past and
// divide by) ends the run with the data-error report and a failure status,
// before the library opens it. The files are the fuzz target's seeds.
TEST_F(TidemillProcessTest, NetcdfHeaderOfATypeTheFormatHasNotIsADataError) {
  const char* root = std::getenv("MORVANE_SOURCE_DIR");
  const std::filesystem::path seeds =
      (root ? std::filesystem::path(root) : std::filesystem::path(__FILE__).parent_path().parent_path()) /
      "solver/fuzz/seeds";
  for (const char* seed : {"netcdf_string_attribute.nc", "netcdf_string_global_attribute.nc"}) {
    SCOPED_TRACE(seed);
    ControlFile control;
    control.layers[0].bathy = "Geometry.nc";
    WriteCase({}, control);
    std::filesystem::copy_file(seeds / seed, folder.path() / "Input/Geometry.nc",
                               std::filesystem::copy_options::overwrite_existing);
    const auto r = RunThroughShell("exec \"$0\" > console.txt");
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 1);
    const std::string console = folder.Read("console.txt");
    EXPECT_NE(console.find("DATA ERROR : "), std::string::npos) << console;
    EXPECT_NE(console.find("Geometry.nc"), std::string::npos) << console;
    EXPECT_NE(console.find("names a type its format has not"), std::string::npos) << console;
  }
}

// A null value on a line of one number (here the hump's maximum written
// ",5") is refused with its line and fails the run, before any result: it
// does not stand for a hump 0 m high.
TEST_F(TidemillProcessTest, NullValueOnALineOfOneNumberIsRefusedWithItsLine) {
  WriteCase();
  folder.Write("Cntrl/faults.int", testing::HumpFile(",5"));
  const auto r = RunThroughShell("exec \"$0\" > console.txt");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 1);
  const std::string console = folder.Read("console.txt");
  EXPECT_NE(console.find(" ERROR; \",5\" holds no value before its comma: a line of one number "
                         "takes exactly one value\n"
                         " ERROR; line  11 in \"*.int\"\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(console.find("Computation Terminated"), std::string::npos) << console;
  EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "Output"));
}

// ---- netCDF inputs: files of no classic format read in a reader process,
// and classic files held to the records their header counts ----

std::filesystem::path SourceFile(const std::string& relative) {
  const char* root = std::getenv("MORVANE_SOURCE_DIR");
  return (root ? std::filesystem::path(root)
               : std::filesystem::path(__FILE__).parent_path().parent_path()) /
         relative;
}

// The bathymetry of the case (10 x 8 cells, 50 m deep) as a netCDF-4 file.
void WriteNetcdf4Bathymetry(const std::filesystem::path& path) {
  int id = 0, dx = 0, dy = 0, vz = 0;
  ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER | NC_NETCDF4, &id), NC_NOERR);
  ASSERT_EQ(nc_def_dim(id, "x", 10, &dx), NC_NOERR);
  ASSERT_EQ(nc_def_dim(id, "y", 8, &dy), NC_NOERR);
  const int dims[2] = {dy, dx};
  ASSERT_EQ(nc_def_var(id, "z", NC_FLOAT, 2, dims, &vz), NC_NOERR);
  ASSERT_EQ(nc_enddef(id), NC_NOERR);
  const std::vector<float> z(80, 50.0f);
  ASSERT_EQ(nc_put_var_float(id, vz, z.data()), NC_NOERR);
  ASSERT_EQ(nc_close(id), NC_NOERR);
}

class NetcdfInputProcessTest : public TidemillProcessTest {
 protected:
  // Runs tidemill in the case folder, its console into console.txt; it is
  // killed when it has not ended within 60 s, and its status is 137 then.
  platform::ProcessResult RunWithinAMinute() {
    return RunThroughShell("exec timeout -s KILL 60 \"$0\" > console.txt");
  }
  // A netCDF-4 bathymetry that is the template of netCDF results, a
  // snapshot every step of 0.5 s: every read and write goes through the
  // reader process.
  void WriteNetcdf4Case(const char* calcTime) {
    ControlFile control;
    control.calcTime = calcTime;
    control.layers[0].snap = "1,0,0";
    control.layers[0].bathy = "Geometry.nc";
    OptionFile option;
    option.set["Extention of output files (nc/grd/dat)"] = "nc";
    WriteCase(option, control);
    WriteNetcdf4Bathymetry(folder.path() / "Input/Geometry.nc");
    std::filesystem::remove_all(folder.path() / "Output");
    std::filesystem::create_directories(folder.path() / "Output");
  }
  // The case with the damaged bathymetry on which the library spins.
  void WriteSpinningCase() {
    ControlFile control;
    control.layers[0].bathy = "Geometry.nc";
    WriteCase({}, control);
    std::filesystem::copy_file(SourceFile("solver/testdata/netcdf4_hang.nc"),
                               folder.path() / "Input/Geometry.nc",
                               std::filesystem::copy_options::overwrite_existing);
  }
};

// Damaged netCDF-4 files (a bathymetry of 10 x 8 cells written as
// netCDF-4, one byte changed): the library crashes inside HDF5 on the
// first (SIGSEGV in H5HG_read under nc_inq_varndims) and loops for ever on
// the second. Read in the reader process, each ends the run with the data
// error that names the file and status 1, well within a minute: as the
// bathymetry, the Manning map and the seawall map.
TEST_F(NetcdfInputProcessTest, DamagedNetcdf4FilesAreDataErrorsWithinAMinute) {
  struct Case {
    const char* fixture;
    const char* as;  // bathymetry, manning or seawall
    const char* reason;
  } cases[] = {
      {"netcdf4_crash.nc", "bathymetry", "the netCDF library"},
      {"netcdf4_hang.nc", "bathymetry", "did not finish with the file within 5.0 s"},
      {"netcdf4_crash.nc", "manning", "the netCDF library"},
      {"netcdf4_crash.nc", "seawall", "the netCDF library"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " as " + c.as);
    ControlFile control;
    const std::string as = c.as;
    const std::string file = as == "bathymetry" ? "Geometry.nc" : as == "manning" ? "Manning.nc" : "Wall.nc";
    if (as == "bathymetry") control.layers[0].bathy = file;
    if (as == "manning") control.layers[0].manningMap = file;
    if (as == "seawall") control.layers[0].seawallList = {"READ " + file};
    WriteCase({}, control);
    std::filesystem::copy_file(SourceFile("solver/testdata/" + std::string(c.fixture)),
                               folder.path() / "Input" / file,
                               std::filesystem::copy_options::overwrite_existing);
    const auto r = RunWithinAMinute();
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 1) << "137: still running after a minute";
    const std::string console = folder.Read("console.txt");
    EXPECT_NE(console.find("\nDATA ERROR : Input/" + file + "\n"), std::string::npos) << console;
    EXPECT_NE(console.find(c.reason), std::string::npos) << console;
  }
}

// A SIGCHLD ignored by whoever started tidemill survives exec; a reader
// process that cannot be waited for would fail every netCDF-4 file as
// damaged ("status -1"). The run ends well, with netCDF-4 results.
TEST_F(NetcdfInputProcessTest, Netcdf4RunEndsWellWhenItsStarterIgnoredSigchld) {
  ControlFile control;
  control.layers[0].bathy = "Geometry.nc";
  OptionFile option;
  option.set["Extention of output files (nc/grd/dat)"] = "nc";
  WriteCase(option, control);
  WriteNetcdf4Bathymetry(folder.path() / "Input/Geometry.nc");
  // bash passes an ignored SIGCHLD on to what it starts (dash does not).
  platform::ProcessLaunch process;
  process.program = "/bin/bash";
  process.arguments = {"-c", "trap '' CHLD; exec \"$0\" > console.txt",
                       (platform::ExecutableDir() / "tidemill").string()};
  process.workingDirectory = folder.path();
  process.standardInput = "/dev/null";
  const auto r = platform::RunProcess(process);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0) << folder.Read("console.txt");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Output/DMAX1.nc"));
}

// The children of a process (of its main thread, which starts the reader).
std::vector<pid_t> Children(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child = 0; in >> child;) children.push_back(child);
  return children;
}

// True while the process runs (a zombie has ended).
bool Alive(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z';
}

// Waits, polling, for `done` at most `polls` times 10 ms; true when done.
template <typename Done>
bool PollFor(Done done, int polls) {
  for (int k = 0; k < polls; ++k) {
    if (done()) return true;
    ::poll(nullptr, 0, 10);
  }
  return done();
}

// Starts tidemill in `folder`, its console into console.txt, with SIGINT,
// SIGTERM and SIGHUP as a terminal gives them (whatever this test process
// was given); -1 when it cannot be started. With a `script`, /bin/sh runs
// it with tidemill as $0; with `ownGroup`, in a process group of its own.
pid_t StartTidemill(const std::filesystem::path& folder, const std::string& script = {},
                    bool ownGroup = false) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "console.txt",
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string tidemill = (platform::ExecutableDir() / "tidemill").string();
  std::vector<std::string> all = {tidemill};
  if (!script.empty()) all = {"/bin/sh", "-c", script, tidemill};
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | (ownGroup ? POSIX_SPAWN_SETPGROUP : 0));
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return pid;
}

std::string InterruptLine(int signal) {
  return std::string("\n ERROR; the run was interrupted (") +
         (signal == SIGINT ? "SIGINT" : signal == SIGHUP ? "SIGHUP" : "SIGTERM") + ")\n";
}

// tidemill ended by a signal to its PID alone while its reader process
// spins in the library on a damaged bathymetry: the reader, which would
// spin on under init, ends with tidemill; with SIGKILL by its parent-death
// signal, with SIGTERM, SIGINT and SIGHUP by the cleanup of the
// interrupted run, which also reports the interruption in one line and
// ends tidemill with the signal's status.
TEST_F(NetcdfInputProcessTest, ReaderProcessEndsWithTidemill) {
  for (int signal : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    WriteSpinningCase();
    const pid_t tidemill = StartTidemill(folder.path());
    ASSERT_GT(tidemill, 0);
    // The reader, once tidemill has started it.
    std::vector<pid_t> readers;
    EXPECT_TRUE(PollFor([&] { return !(readers = Children(tidemill)).empty(); }, 3000));
    ::kill(tidemill, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(tidemill, &status, 0), tidemill);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    for (pid_t reader : readers) {
      const bool ended = PollFor([&] { return !Alive(reader); }, 3000);
      EXPECT_TRUE(ended) << "the reader " << reader << " still runs";
      if (!ended) ::kill(reader, SIGKILL);
    }
    const std::string console = folder.Read("console.txt");
    if (signal != SIGKILL) {
      EXPECT_NE(console.find(InterruptLine(signal)), std::string::npos) << console;
      EXPECT_EQ(console.find("DATA ERROR"), std::string::npos) << console;
    }
  }
}

// SIGTERM, Ctrl-C or SIGHUP during a result write: the write's temporary
// file (Output/.NAME.nc.<pid>.N.tmp, a whole copy of the template, named by
// the PID) is removed. tidemill (with a netCDF-4 template) is stopped here
// as soon as a temporary file appears in Output while it still exists, and
// then interrupted: the run ends by the signal, and leaves no temporary
// file.
TEST_F(NetcdfInputProcessTest, InterruptedResultWriteLeavesNoTemporaryFile) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    WriteNetcdf4Case("20.0");
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (folder.path() / "Output").c_str(), IN_CREATE), 0);
    const pid_t tidemill = StartTidemill(folder.path());
    ASSERT_GT(tidemill, 0);
    // Stops tidemill at a temporary file that still exists once it is
    // stopped; false when the run ended first.
    const auto stopAtATemporaryFile = [&] {
      alignas(inotify_event) char buffer[4096];
      for (;;) {
        pollfd pfd{watch, POLLIN, 0};
        if (::poll(&pfd, 1, 100) == 0) {
          if (::waitpid(tidemill, nullptr, WNOHANG) == tidemill) return false;
          continue;
        }
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
          const std::string name = event->len > 0 ? event->name : "";
          if (name.size() < 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
          ::kill(tidemill, SIGSTOP);
          int status = 0;
          if (::waitpid(tidemill, &status, WUNTRACED) != tidemill || !WIFSTOPPED(status)) return false;
          if (std::filesystem::exists(folder.path() / "Output" / name)) return true;
          ::kill(tidemill, SIGCONT);
        }
      }
    };
    const bool caught = stopAtATemporaryFile();
    ::close(watch);
    ASSERT_TRUE(caught) << "the run ended before a write was caught";
    ::kill(tidemill, signal);
    ::kill(tidemill, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(tidemill, &status, 0), tidemill);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "Output"))
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

// Started in the background of its terminal (`tidemill > run.txt &` at a
// prompt), tidemill ends when the run ends: a read of the terminal from
// the background would stop it (SIGTTIN) until the user brought it to the
// foreground, and a shell's `wait` for it would never return.
TEST_F(TidemillProcessTest, RunInTheBackgroundOfItsTerminalEndsWithoutWaiting) {
  WriteCase();
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  const std::string program = (platform::ExecutableDir() / "tidemill").string();
  const std::string dir = folder.path().string();
  const std::string console = (folder.path() / "console.txt").string();
  // The session of the terminal, whose leader holds its foreground, starts
  // tidemill as a job of its own (the exit status 95 tells that it was
  // stopped at the terminal).
  const pid_t session = ::fork();
  if (session == 0) {
    if (::setsid() < 0) ::_exit(90);
    const int tty = ::open(slave.c_str(), O_RDWR);
    if (tty < 0 || ::ioctl(tty, TIOCSCTTY, 0) < 0) ::_exit(91);
    const pid_t job = ::fork();
    if (job == 0) {
      ::setpgid(0, 0);
      const int out = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || ::dup2(tty, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
          ::chdir(dir.c_str()) != 0)
        ::_exit(92);
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(93);
    }
    ::setpgid(job, job);
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) != job) ::_exit(94);
    if (WIFSTOPPED(status)) {
      ::kill(job, SIGKILL);
      ::_exit(95);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 96);
  }
  ASSERT_GT(session, 0);
  int status = 0;
  const bool ended =
      PollFor([&] { return ::waitpid(session, &status, WNOHANG) == session; }, 6000);
  if (!ended) {
    ::kill(session, SIGKILL);
    ::waitpid(session, &status, 0);
  }
  EXPECT_TRUE(ended);
  ::close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(folder.Read("console.txt").find("Computation Terminated"), std::string::npos);
}

// ---- How tidemill is started: a netCDF-4 run ends as the same run of a
// classic file does ----

class TidemillStartTest : public NetcdfInputProcessTest {
 protected:
  void ExpectNoTemporaryFile() {
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "Output"))
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
  // The unshare command that makes its program process 1 of a new PID
  // namespace: as root, or else in a user namespace of its own. Empty, with
  // `why`, when neither can be made here.
  std::string PidNamespaceCommand(std::string& why) {
    for (const std::string command : {"unshare --pid --fork --mount-proc",
                                      "unshare --user --map-root-user --pid --fork --mount-proc"}) {
      const auto r = RunThroughShell(command + " true 2> unshare.txt");
      if (r.started && r.exitCode == 0) return command;
      why += folder.Read("unshare.txt");
    }
    return {};
  }
};

// A container's command (docker run, a Kubernetes job) is process 1 of its
// PID namespace, and so is tidemill under `unshare --pid --fork`: its
// reader process has process 1 as its parent and serves the run.
TEST_F(TidemillStartTest, Netcdf4RunEndsWellAsProcessOneOfAPidNamespace) {
  std::string why;
  const std::string unshare = PidNamespaceCommand(why);
  if (unshare.empty()) GTEST_SKIP() << "no PID namespace can be made here: " << why;
  WriteNetcdf4Case("2.0");
  const auto r = RunThroughShell("exec " + unshare + " \"$0\" > console.txt");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0) << folder.Read("console.txt");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Output/Z1000004.nc"));
}

// SIGTERM to tidemill as process 1 of a PID namespace (docker stop), whose
// signals of default action the kernel drops: the run ends all the same,
// after the cleanup and its line, with the status of a process killed by
// SIGTERM (143), and ends its reader.
TEST_F(TidemillStartTest, InterruptEndsTheRunOfProcessOneOfAPidNamespace) {
  std::string why;
  const std::string unshare = PidNamespaceCommand(why);
  if (unshare.empty()) GTEST_SKIP() << "no PID namespace can be made here: " << why;
  WriteSpinningCase();
  const pid_t started = StartTidemill(folder.path(), "exec " + unshare + " \"$0\"");
  ASSERT_GT(started, 0);
  std::vector<pid_t> tidemill, readers;
  EXPECT_TRUE(PollFor([&] { return !(tidemill = Children(started)).empty(); }, 3000));
  EXPECT_TRUE(PollFor(
      [&] { return !tidemill.empty() && !(readers = Children(tidemill[0])).empty(); }, 3000));
  if (!tidemill.empty()) ::kill(tidemill[0], SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(started, &status, 0), started);
  EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) ||
              (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
      << status;
  const std::string console = folder.Read("console.txt");
  EXPECT_NE(console.find(InterruptLine(SIGTERM)), std::string::npos) << console;
  EXPECT_EQ(console.find("DATA ERROR"), std::string::npos) << console;
  for (pid_t reader : readers) EXPECT_TRUE(PollFor([&] { return !Alive(reader); }, 3000)) << reader;
}

// A run started with SIGINT ignored (`tidemill &` in a script) or SIGTERM
// ignored keeps ignoring it, and so does its reader process: a Ctrl-C to
// the whole process group (the terminal's), or SIGTERM to it, ends neither
// and the run ends well.
TEST_F(TidemillStartTest, SignalThatTheStarterIgnoredEndsNeitherTheRunNorItsReader) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    WriteNetcdf4Case("10.0");
    const std::string trap = signal == SIGINT ? "INT" : "TERM";
    const pid_t group = StartTidemill(folder.path(), "trap '' " + trap + "; exec \"$0\"", true);
    ASSERT_GT(group, 0);
    // The group stops once the reader has started, so that the signal
    // reaches the reader with most of the run's reads and writes ahead.
    std::vector<pid_t> readers;
    EXPECT_TRUE(PollFor([&] { return !(readers = Children(group)).empty(); }, 3000));
    ::kill(-group, SIGSTOP);
    ::kill(-group, signal);
    ::kill(-group, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(group, &status, 0), group);
    const std::string console = folder.Read("console.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << console;
    EXPECT_NE(console.find("Computation Terminated"), std::string::npos) << console;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Output/Z1000020.nc"));
  }
}

// Started with its standard streams closed (`tidemill <&- >&-`, as some
// schedulers and daemons start programs), tidemill runs as with them open:
// no file that it opens takes the place of one.
TEST_F(TidemillStartTest, Netcdf4RunEndsWellWithItsStandardStreamsClosed) {
  for (const std::string closed : {"<&- >&-", "<&- >&- 2>&-"}) {
    SCOPED_TRACE(closed);
    WriteNetcdf4Case("2.0");
    std::filesystem::remove(folder.path() / "log.txt");
    const auto r = RunThroughShell("exec \"$0\" " + closed);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Output/Z1000004.nc"));
    const std::string log = folder.Read("log.txt");
    EXPECT_NE(log.find("# Numerical condition #\r\n"), std::string::npos) << log.substr(0, 200);
  }
}

// The reader process runs with a core-file limit of 0: a library that
// crashes or uses up its processor time (SIGXCPU) leaves no core file in
// the case folder, whatever limit tidemill was given.
TEST_F(TidemillStartTest, ReaderProcessMakesNoCoreFile) {
  rlimit core{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
  if (core.rlim_max == 0)
    GTEST_SKIP() << "core files are off for this test (hard limit 0): the reader's own limit "
                    "cannot be told from the one it is given";
  WriteSpinningCase();
  // tidemill gets core files as large as this process may allow.
  const rlimit given{core.rlim_max, core.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &given), 0);
  const pid_t tidemill = StartTidemill(folder.path());
  ::setrlimit(RLIMIT_CORE, &core);
  ASSERT_GT(tidemill, 0);
  // The soft limit of core files of a process, as /proc shows it.
  const auto coreLimit = [](pid_t pid) {
    const std::string label = "Max core file size";
    std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
    std::string line, soft;
    while (std::getline(in, line))
      if (line.rfind(label, 0) == 0) std::istringstream(line.substr(label.size())) >> soft;
    return soft;
  };
  std::vector<pid_t> readers;
  EXPECT_TRUE(PollFor([&] { return !(readers = Children(tidemill)).empty(); }, 3000));
  for (pid_t reader : readers) {
    // Set by the reader once it has started.
    PollFor([&] { return coreLimit(reader) == "0"; }, 500);
    EXPECT_EQ(coreLimit(reader), "0");
  }
  ::kill(tidemill, SIGKILL);
  ASSERT_EQ(::waitpid(tidemill, nullptr, 0), tidemill);
  for (pid_t reader : readers) EXPECT_TRUE(PollFor([&] { return !Alive(reader); }, 3000)) << reader;
}

// tidemill restarts itself through /proc/self/exe to choose the OpenMP
// wait policy: the process is still named tidemill, so that ps shows it and
// pkill and killall find it by that name.
TEST_F(TidemillStartTest, ProcessKeepsItsProgramNameAfterItsRestart) {
  WriteSpinningCase();
  const pid_t tidemill = StartTidemill(folder.path(), "unset OMP_WAIT_POLICY GOMP_SPINCOUNT; exec \"$0\"");
  ASSERT_GT(tidemill, 0);
  // The reader is started once the restart and the input before it are done.
  EXPECT_TRUE(PollFor([&] { return !Children(tidemill).empty(); }, 3000));
  std::ifstream comm("/proc/" + std::to_string(tidemill) + "/comm");
  std::string name;
  std::getline(comm, name);
  std::ifstream environment("/proc/" + std::to_string(tidemill) + "/environ");
  const std::string env((std::istreambuf_iterator<char>(environment)), std::istreambuf_iterator<char>());
  ::kill(tidemill, SIGKILL);
  ASSERT_EQ(::waitpid(tidemill, nullptr, 0), tidemill);
  EXPECT_NE(env.find("OMP_WAIT_POLICY=passive"), std::string::npos) << "tidemill was not restarted";
  EXPECT_EQ(name, "tidemill");
}

// Classic files whose header gives record sizes (vsize) below the truth,
// cut within their records, and a file with a fixed z and a record z: the
// first two are short files and the third names two variables alike, so
// that no missing depth is read as zero: status 1 and the report. The files
// are the netCDF fuzz target's seeds.
TEST_F(NetcdfInputProcessTest, ClassicFilesShorterThanTheirRecordsAreDataErrors) {
  struct Case {
    const char* seed;
    const char* report;
  } cases[] = {
      {"netcdf_records_vsize_zero_cut.nc",
       " the data of variable t end at byte 196, the file at byte 184 (a short file)\n"},
      {"netcdf_records_vsize_above_cut.nc",
       " the data of variable t end at byte 196, the file at byte 184 (a short file)\n"},
      {"netcdf_z_fixed_and_record.nc", " or two variables alike\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    ControlFile control;
    control.layers[0].bathy = "Geometry.nc";
    control.layers[0].nx = "3";
    control.layers[0].ny = "2";
    WriteCase({}, control);
    std::filesystem::copy_file(SourceFile("solver/fuzz/seeds/" + std::string(c.seed)),
                               folder.path() / "Input/Geometry.nc",
                               std::filesystem::copy_options::overwrite_existing);
    const auto r = RunWithinAMinute();
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 1);
    const std::string console = folder.Read("console.txt");
    EXPECT_NE(console.find("\nDATA ERROR : Input/Geometry.nc\n"), std::string::npos) << console;
    EXPECT_NE(console.find(c.report), std::string::npos) << console;
  }
}

// The OpenMP threads wait passively unless the user chose a policy: the
// program starts again with OMP_WAIT_POLICY=passive (here the program
// started is a shell that writes what it was given).
TEST(OpenMpWaitPolicyTest, PassiveUnlessTheUserChoseOne) {
  ScratchFolder folder;
  const std::string out = (folder.path() / "policy.txt").string();
  const auto run = [&](const char* policy, const char* spincount) {
    std::filesystem::remove(out);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::unsetenv("OMP_WAIT_POLICY");
      ::unsetenv("GOMP_SPINCOUNT");
      if (policy) ::setenv("OMP_WAIT_POLICY", policy, 1);
      if (spincount) ::setenv("GOMP_SPINCOUNT", spincount, 1);
      const std::string script = "echo \"$OMP_WAIT_POLICY\" > " + out;
      char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                      const_cast<char*>(script.c_str()), nullptr};
      PreferPassiveOpenMpWait(argv, "/bin/sh");
      _exit(42);  // not started again
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool restarted = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return restarted ? folder.Read("policy.txt") : std::string("(kept)");
  };
  EXPECT_EQ(run(nullptr, nullptr), "passive\n");
  EXPECT_EQ(run("active", nullptr), "(kept)");
  EXPECT_EQ(run(nullptr, "1000"), "(kept)");
}

}  // namespace
}  // namespace tidemill
