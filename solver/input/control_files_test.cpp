// The input-file list, option file and control file readers: a valid set
// parsed into the expected parameters, and the input-error reports.
#include <gtest/gtest.h>
#include <omp.h>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/files.h"
#include "solver/input/case_files_test_support.h"
#include "solver/input/control_file.h"
#include "solver/input/input_files.h"
#include "solver/input/option_file.h"
#include "solver/input/section_finder.h"
#include "solver/setup/setup_report.h"
#include "solver/setup/setup_test_support.h"
#include "solver/state/run_params.h"
#include "solver/tidemill.h"

namespace tidemill {
namespace {

using testing::CntrlFil;
using testing::ControlFile;
using testing::LayerBlock;
using testing::OptionFile;
using testing::ScratchFolder;
using testing::ValueLine;

class ReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunParams();
    ResetRunFiles();
    SetRunConstants();
    std::filesystem::create_directories(folder.path() / "Cntrl");
    std::filesystem::create_directories(folder.path() / "Input");
  }
  void TearDown() override { ResetRunFiles(); }

  void WriteCase(const OptionFile& option, const ControlFile& control,
                 const std::string& cntrl = CntrlFil()) {
    folder.Write("Cntrl/cntrl.fil", cntrl);
    folder.Write("Cntrl/options.opt", option.Text());
    folder.Write("Cntrl/case.cnt", control.Text());
    folder.Write("Cntrl/faults.int", testing::FaultFile());
  }

  // Runs the three readers; returns the console output and whether the run
  // was stopped.
  bool ReadAll(std::string& console) {
    ::testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      READ_CNTRL(folder.path());
      READ_OPTION(layers);
      READ_CONTROL(layers, nlayer);
    } catch (const RunStopped&) {
      stopped = true;
    }
    console = ::testing::internal::GetCapturedStdout();
    Files().log.Flush();
    return stopped;
  }

  std::vector<std::string> Log() { return platform::SplitLines(folder.Read("log.txt")); }

  bool LogHas(const std::string& line) {
    for (const auto& l : Log())
      if (l == line) return true;
    return false;
  }

  ScratchFolder folder;
  LayerArray layers;
  std::int32_t nlayer = 0;
};

TEST_F(ReadersTest, ValidCaseIsParsedIntoTheExpectedParameters) {
  OptionFile option;
  option.set["Number of OpenMP threads"] = "0";
  option.set["Acceleration of gravity"] = "9.8 m/s2";
  option.set["Extention of output files (nc/grd/dat)"] = "grd";
  option.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = fio::Pad("3033", 30) + "1";
  option.after["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = {
      ValueLine("", "  bnd1.txt"), ValueLine("", "bnd2.txt ignored"), ValueLine("", "bnd3.txt")};
  option.landslide = true;
  option.debris = true;
  for (const char* f : {"bnd1.txt", "bnd2.txt", "bnd3.txt"}) folder.Write(std::string("Input/") + f, "0.0\r\n");

  ControlFile control;
  control.nlayer = "2";
  control.calcTime = "10.0";
  control.layers[0].dt = "4.0";
  control.layers[0].ds = "90.0";
  control.layers[0].lon = "-10.0";
  control.layers[0].tide = "1.2";
  control.layers[0].outValue = "Max/Elv";
  control.layers[0].snap = "10";
  control.layers[0].seawallList = {"  3  4  1  5.0", "# comment", "", "  5  6  2  2.0"};
  control.layers[0].riverList = {"  2  3  90.0  10.0"};
  control.layers[0].gaugeCoord = "1";
  control.layers[0].gaugeList = {"-135.5 35.25", "140.0, 36.0"};
  LayerBlock child;
  child.tstart = "30.0";
  child.nest = "1";
  child.disp = "2";
  child.ds = "30.0";
  child.npart = "3";
  child.outValue = "Elv  Max";
  child.folder = "Out put/child   ";
  child.manningMap = "map file.dat";
  child.bathy = "  bathy two.dat";
  control.layers.push_back(child);
  WriteCase(option, control);

  std::string console;
  ASSERT_FALSE(ReadAll(console)) << console;
  const RunParams& p = RUN_PARAMS;

  // Option file.
  EXPECT_EQ(p.NTHREADS, 1);
  EXPECT_FLOAT_EQ(p.GRAV, 9.8f);
  EXPECT_FLOAT_EQ(p.EARTH_R, 6370000.0f);
  EXPECT_EQ(p.BND_CODE, 3033);
  EXPECT_EQ(p.BND_OPEN, 1);
  EXPECT_EQ(p.NBND_FILES, 3);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(Files().boundary[static_cast<std::size_t>(k)].IsOpen()) << k;
  EXPECT_FALSE(Files().boundary[3].IsOpen());
  EXPECT_EQ(p.OUT_FMT_REAL, "(10000F12.3)");
  EXPECT_EQ(p.OUT_EXT, "grd");
  EXPECT_EQ(p.OUT_GRD, 1);
  EXPECT_EQ(p.OUT_DAT, 0);
  EXPECT_EQ(p.OUT_NETCDF, 1);
  EXPECT_EQ(p.LS_ON, 1);
  EXPECT_EQ(p.LS_LAYER, 1);
  EXPECT_FLOAT_EQ(p.LS_BSS, 1.0f);
  EXPECT_FLOAT_EQ(p.SR_DSTART, 0.001f);
  EXPECT_NEAR(p.LS_PHI_PEAK, std::tan(30.0 * 3.141592 / 180.0), 1e-6);
  EXPECT_FLOAT_EQ(p.LS_COH, 5.0f);
  EXPECT_FLOAT_EQ(p.LS_RELDENS, 1.03f / 2.0f);
  EXPECT_EQ(p.RU_KIND, 2);
  EXPECT_EQ(p.RU_OPEN, 0);
  EXPECT_EQ(p.SEIS_KIND, 2);
  EXPECT_FLOAT_EQ(p.SEIS_KX, 0.2f);
  EXPECT_FLOAT_EQ(p.SEIS_TY, 4.0f);
  EXPECT_FLOAT_EQ(p.SEIS_RISE, 5.0f);
  EXPECT_EQ(layers(1).LSF_THICK, "thick.dat");
  EXPECT_EQ(layers(1).LSF_K2, "k2.dat");
  EXPECT_EQ(p.DS_ON, 1);
  EXPECT_EQ(p.DS_LAYER, 2);
  EXPECT_FLOAT_EQ(p.RHO_RATIO, 1.5f);
  EXPECT_EQ(layers(2).DSF_THICK, "debris.dat");
  EXPECT_EQ(p.DS_BND, 11);
  for (int L = 1; L <= kLayerRecords; ++L) {
    EXPECT_DOUBLE_EQ(layers(L).CENTRAL_MERIDIAN, 141.0);
    EXPECT_DOUBLE_EQ(layers(L).ORIGIN_LATITUDE, 0.0);
  }

  // Control file.
  EXPECT_EQ(nlayer, 2);
  EXPECT_EQ(p.NSTEP, 3);  // NINT(10 / 4) rounds 2.5 up
  const LAYER& l1 = layers(1);
  const LAYER& l2 = layers(2);
  EXPECT_FLOAT_EQ(l1.XG, 350.0f);
  EXPECT_EQ(l1.NPART_T, 1);
  EXPECT_EQ(l1.SNAP_INT, 10);
  EXPECT_EQ(l1.SNAP_START, 1);
  EXPECT_EQ(l1.SNAP_END, 3);
  EXPECT_EQ(l1.OUTSEL(1), -1);
  EXPECT_EQ(l1.OUTSEL(6), -1);
  EXPECT_EQ(l1.OUTSEL(2), 0);
  EXPECT_EQ(l2.OUTSEL(1), -1);
  EXPECT_EQ(l2.OUTSEL(6), 0);  // "Elv  Max": Max is not in a slot
  EXPECT_EQ(l1.NGAUGE, 2);
  EXPECT_FLOAT_EQ(l1.XP(1), 224.5f);
  EXPECT_FLOAT_EQ(l1.YP(2), 36.0f);
  EXPECT_EQ(l1.NSEAWALL, 2);
  EXPECT_EQ(l1.SEAWALL.X(1), 3);
  EXPECT_EQ(l1.SEAWALL.DIR(2), 2);
  EXPECT_FLOAT_EQ(l1.SEAWALL.HEIGHT(1), 3.8f);
  EXPECT_EQ(l1.NRIVER, 1);
  EXPECT_NEAR(l1.RIVER.QX(1), 0.0f, 1e-5);
  EXPECT_NEAR(l1.RIVER.QY(1), 10.0f / 90.0f, 1e-6);
  EXPECT_FLOAT_EQ(l2.TSTART, 30.0f);
  EXPECT_EQ(l2.NEST_MODE, 9999);
  EXPECT_EQ(l2.DISPERSIVE, 1);
  EXPECT_FLOAT_EQ(p.DISP_A, 0.4f);
  EXPECT_FLOAT_EQ(p.DISP_B, 1.0f / 15.0f);
  EXPECT_EQ(l2.NPART_S, 3);
  EXPECT_EQ(l2.NPART_T, 3);
  EXPECT_FLOAT_EQ(l2.DT, 4.0f / 3.0f);
  EXPECT_EQ(l2.CART_IN_SPH, 0);
  EXPECT_EQ(l2.OUT_FOLDER, "Out");  // the results go to the folder up to its first blank
  EXPECT_EQ(l2.MANNING_FILE, "map");  // a free-form text ends at its first blank
  EXPECT_EQ(l2.BATHY_FILE, "bathy two.dat");
  EXPECT_EQ(layers(3).NPART_T, 1);
  EXPECT_FLOAT_EQ(layers(3).TSTART, 0.0f);

  // Echoes.
  EXPECT_TRUE(LogHas("Number of OpenMP threads                    :         1"));
  EXPECT_TRUE(LogHas("Acceleration of gravity                     :   9.80000"));
  EXPECT_TRUE(LogHas(std::string(45, ' ') + "bnd2.txt"));
  EXPECT_TRUE(LogHas("Rate of exess pore pressure generation (Bss): " + std::string("   1.00000")));
  EXPECT_TRUE(LogHas("Lower left corner (Lon)                     :   -10.000"));
  EXPECT_TRUE(LogHas("Simulation start time of this layer (sec)   :    30.000         8"));
  EXPECT_TRUE(LogHas("Nesting method  (1-way => 0 or 2-way => 1)  :         1"));
  EXPECT_TRUE(LogHas("Calculation time (sec)                      :     10.00"));
  EXPECT_TRUE(LogHas("            3            4            1         3.80"));
  EXPECT_TRUE(LogHas("       X-Grid       Y-Grid  X-Flow rate  Y-Flow rate"));
  EXPECT_TRUE(LogHas("Control file name                           : " + fio::Pad("Cntrl/case.cnt", 30)));
}

TEST_F(ReadersTest, UserDefinedProjectionAndOptionClamps) {
  OptionFile option;
  option.zone = 0;
  option.set["Number of OpenMP threads"] = "-3";
  option.set["Extention of output files (nc/grd/dat)"] = "NC";
  WriteCase(option, ControlFile{});
  std::string console;
  ASSERT_FALSE(ReadAll(console)) << console;
  EXPECT_EQ(RUN_PARAMS.NTHREADS, 1);
  EXPECT_EQ(RUN_PARAMS.OUT_EXT, "dat");  // capitals are not an extension
  EXPECT_EQ(RUN_PARAMS.OUT_NETCDF, 0);
  EXPECT_EQ(RUN_PARAMS.ELLIPSOID, 1);
  EXPECT_DOUBLE_EQ(layers(5).CENTRAL_MERIDIAN, 300.0);
  EXPECT_DOUBLE_EQ(layers(5).ORIGIN_LATITUDE, 35.0);
  EXPECT_TRUE(LogHas("Central_Meridian (real**8)                  : -60.00000"));
}

TEST_F(ReadersTest, ControlFileDerivations) {
  ControlFile control;
  control.nlayer = "3";
  control.calcTime = "3600 100";
  control.layers[0].coord = "1";
  control.layers[0].ds = "1.0";
  control.layers[0].disp = "2";
  // 2 blank lines and a comment count toward the limit of 100 lines.
  control.layers[0].gaugeList = {"", "# gauges", ""};
  for (int g = 0; g < 110; ++g) control.layers[0].gaugeList.push_back(std::to_string(g + 1) + " 1");
  LayerBlock metre;
  metre.coord = "0";
  metre.ds = "37.0";  // no whole ratio needed across systems
  metre.disp = "0";
  metre.npart = "3";
  metre.nest = "0";
  LayerBlock same = metre;
  same.ds = "12.333";  // 37 / 12.333 = 3.00008: within 0.0001 of 3
  control.layers = {control.layers[0], metre, same};
  WriteCase(OptionFile{}, control);
  std::string console;
  ASSERT_FALSE(ReadAll(console)) << console;
  EXPECT_EQ(RUN_PARAMS.NSTEP, 100);
  EXPECT_TRUE(LogHas("Total time step                             :       100"));
  EXPECT_EQ(layers(1).NGAUGE, 97);
  EXPECT_FLOAT_EQ(layers(1).XP(97), 97.0f);
  EXPECT_FLOAT_EQ(layers(1).DX, 1.0f * 6370000.0f * RUN_PARAMS.DEG / 60.0f);
  EXPECT_EQ(layers(2).NPART_S, 1);
  EXPECT_EQ(layers(2).CART_IN_SPH, 1);
  EXPECT_EQ(layers(3).NPART_S, 3);
  EXPECT_EQ(layers(3).CART_IN_SPH, 0);
  EXPECT_EQ(layers(1).DISPERSIVE, 1);
  // The last block decides the dispersion coefficients for all layers.
  EXPECT_FLOAT_EQ(RUN_PARAMS.DISP_A, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(RUN_PARAMS.DISP_B, 0.0f);
  EXPECT_FLOAT_EQ(layers(3).DT, 0.5f / 9.0f);
  // Where the reports of a window that does not fit say the grid lines are.
  EXPECT_EQ(layers(1).GRID_LINE, 14);
}

// Gauges given by grid number are echoed by their whole part; a number
// beyond the integer range prints in exponent form (the gauge is refused
// where the gauges are placed on the grid).
TEST_F(ReadersTest, GaugeGridNumbersAreEchoedWhole) {
  ControlFile control;
  control.layers[0].gaugeList = {"12.7 3", "2.4e21 -1e30"};
  WriteCase(OptionFile{}, control);
  std::string console;
  ASSERT_FALSE(ReadAll(console)) << console;
  EXPECT_EQ(layers(1).NGAUGE, 2);
  EXPECT_TRUE(LogHas("        12         3"));
  EXPECT_TRUE(LogHas("  2.40E+21 -1.00E+30"));
}

// The limits refuse nothing that fits them.
TEST_F(ReadersTest, LimitsAcceptWhatFits) {
  ControlFile control;
  // A folder of exactly 100 characters, and text after three blanks.
  control.layers[0].folder = "/" + std::string(98, 'f') + "/   (result folder)";
  // A step count of its own: the time is not used.
  control.calcTime = "-1.0 20";
  // The widest grid whose places are real numbers: 10 cells of 3.4e37.
  control.layers[0].ds = "3.4e37";
  OptionFile option;
  option.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = fio::Pad("0123", 30) + "1";
  option.after["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = {ValueLine("", "bnd.txt")};
  option.set["Output  file format (real parameter)"] = "'(2X,10000(F64.3,1X))'";
  WriteCase(option, control);
  folder.Write("Input/bnd.txt", "0.0\r\n");
  std::string console;
  ASSERT_FALSE(ReadAll(console)) << console;
  EXPECT_EQ(layers(1).OUT_FOLDER, "/" + std::string(98, 'f') + "/");
  EXPECT_EQ(RUN_PARAMS.NSTEP, 20);
  EXPECT_EQ(RUN_PARAMS.NBND_FILES, 1);
  EXPECT_FLOAT_EQ(layers(1).DS, 3.4e37f);
}

// The arrival map numbers its intervals, NINT(time / level) + 1, in 32-bit
// integers: a contour level whose number for the start of the last step
// does not fit is refused with its line (line 40), whether the steps come
// from the calculation time (the last of 12000 steps of 20 s starts at
// 239980 s) or are given; a level whose numbers fit, and one of 0.0001 or
// below, which makes no arrival map, are read.
TEST_F(ReadersTest, ContourLevelWhoseArrivalIntervalsPassTheIntegersIsRefused) {
  const struct {
    const char* time;
    const char* dt;
    const char* level;
    const char* refusal;  // the level as the refusal shows it; empty: read
  } cases[] = {
      {"240000.0", "20.0", "0.00011", "1.1000E-04"},
      {"1.5 2147483646", "0.5", "0.0002", "2.0000E-04"},
      {"240000.0", "20.0", "0.000112", ""},
      {"1.5 2147483646", "0.5", "0.0001", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.time) + " s, " + c.dt + " s steps, level " + c.level);
    ResetRunParams();
    ResetRunFiles();
    SetRunConstants();
    ControlFile control;
    control.calcTime = c.time;
    control.layers[0].dt = c.dt;
    control.layers[0].propa = c.level;
    WriteCase(OptionFile{}, control);
    std::string console;
    const bool stopped = ReadAll(console);
    if (*c.refusal == '\0') {
      EXPECT_FALSE(stopped) << console;
      EXPECT_FLOAT_EQ(layers(1).PROPA_LEVEL, std::stof(c.level));
      continue;
    }
    ASSERT_TRUE(stopped);
    const auto lines = platform::SplitLines(console);
    ASSERT_GE(lines.size(), 2u) << console;
    EXPECT_EQ(lines[lines.size() - 2], " ERROR; the contour level for wave propagation, " +
                                           std::string(c.refusal) +
                                           " s, numbers more than 2147483647 arrival intervals "
                                           "in the calculation time");
    EXPECT_EQ(lines.back(), " ERROR; line  40 of *.cnt");
  }
}

// Grids of minutes whose cells have a width in metres are read with it:
// one minute; 1e31 minutes; 4000 cells of 5e31 minutes, near the widest
// cells that a radius of 6370 km gives (about 5.3e31 minutes), a grid whose
// width in metres no real number holds, which no step forms.
TEST_F(ReadersTest, GridOfMinutesWhoseCellsHaveAWidthInMetresIsRead) {
  struct Case {
    const char* ds;
    const char* earthRadius;
    const char* nx;
    float dx;
  };
  // A minute of arc is R x pi / 180 / 60 metres, pi taken as 3.141592.
  for (const Case& c : {Case{"1.0", "6370000.0", "10", 1852.9574f},
                        Case{"1e31", "6370000.0", "10", 1.8529574e34f},
                        Case{"5e31", "6370000.0", "4000", 9.2647878e34f},
                        Case{"1e30", "1e6", "10", 2.9088815e32f}}) {
    SCOPED_TRACE(c.ds);
    ResetRunFiles();
    ResetRunParams();
    SetRunConstants();
    OptionFile option;
    option.set["Earth radius"] = c.earthRadius;
    ControlFile control;
    control.layers[0].coord = "1";
    control.layers[0].ds = c.ds;
    control.layers[0].nx = c.nx;
    WriteCase(option, control);
    std::string console;
    ASSERT_FALSE(ReadAll(console)) << console;
    EXPECT_FLOAT_EQ(layers(1).DX, c.dx);
  }
}

// The output folder is the text of its field (columns 46 to 145) before
// the first run of three blanks, left-adjusted, as the log shows it; the
// results go to that folder up to its first blank. So a note may follow
// the folder, and a field that begins with three blanks is empty (the
// results then stand in the working folder).
TEST_F(ReadersTest, OutputFolderIsTheTextBeforeThreeBlanks) {
  struct Case {
    std::string field, folder, written;
  };
  const Case kFolders[] = {
      {"Output/    results of run 3", "Output/", "Output/"},
      {fio::Pad("Output/", 30) + "| the result folder", "Output/", "Output/"},
      {"   Output/", "", ""},
      {"  Output/", "Output/", "Output/"},
      {"Output/ (run 3)", "Output/ (run 3)", "Output/"},
      {"My Out/", "My Out/", "My"},
      {"My Out/  run 3", "My Out/  run 3", "My"},
      // A note of single blanks that runs on past column 145.
      {"Output/ (the results of the third run of the case, with the corrected tide level of the "
       "bay and its seawalls)",
       "Output/ (the results of the third run of the case, with the corrected tide level of the "
       "bay and its",
       "Output/"},
  };
  for (const auto& [field, folder, written] : kFolders) {
    SCOPED_TRACE(field);
    ResetRunFiles();
    ResetRunParams();
    SetRunConstants();
    ControlFile control;
    control.layers[0].folder = field;
    WriteCase(OptionFile{}, control);
    std::string console;
    ASSERT_FALSE(ReadAll(console)) << console;
    EXPECT_EQ(layers(1).OUT_FOLDER, written);
    EXPECT_TRUE(LogHas(fio::Pad("Output file folder", 44) + ":" + fio::Pad(folder, 100)));
  }
}

// Output formats whose every descriptor can write a value are taken, at
// the edge of the shortest value (the point and the decimals, the exponent
// digits, the minimum digits) and of the widest field.
TEST_F(ReadersTest, OutputFormatsThatCanWriteValuesAreTaken) {
  struct Case {
    const char* real;
    const char* integer;
  };
  for (const Case& c : {Case{"(10000F12.3)", "(10000I5)"}, Case{"(10000E12.3E3)", "(10000I5.5)"},
                        Case{"(10000G12.4)", "(10000G12.600)"}, Case{"(F4.3,E8.3,ES9.3)", "(I0.64)"},
                        Case{"(G6.1,G5.1E1,F2.0)", "(I0)"}, Case{"(10000F0.62)", "(10000I1)"},
                        Case{"(E64.3E58)", "(I64.64)"}}) {
    SCOPED_TRACE(c.real);
    ResetRunFiles();
    ResetRunParams();
    SetRunConstants();
    OptionFile option;
    option.set["Output  file format (real parameter)"] = std::string("'") + c.real + "'";
    option.set["Output file format (integer parameter)"] = std::string("'") + c.integer + "'";
    WriteCase(option, ControlFile{});
    std::string console;
    EXPECT_FALSE(ReadAll(console)) << console;
    EXPECT_EQ(RUN_PARAMS.OUT_FMT_REAL.substr(0, std::string(c.real).size()), c.real);
  }
}

TEST_F(ReadersTest, OptionFileChecksAndSkippedSections) {
  OptionFile option;
  option.landslide = true;  // the landslide lines stay in the file ...
  option.set["Landslide simulation (ON:1, OFF:0)"] = "0";  // ... and are passed over
  option.set["Index (User-definition:0, UTM-ZONE: 1--60)"] = "          54";  // columns 56 on
  option.zone = 0;
  WriteCase(option, ControlFile{});
  std::string console;
  ASSERT_FALSE(ReadAll(console)) << console;
  EXPECT_EQ(RUN_PARAMS.LS_ON, 0);
  EXPECT_EQ(RUN_PARAMS.LS_LAYER, 1);
  EXPECT_DOUBLE_EQ(layers(1).CENTRAL_MERIDIAN, 300.0);  // read as zone 0: user definition

  // Landslide densities and angles.
  ResetRunFiles();
  ResetRunParams();
  SetRunConstants();
  OptionFile ls;
  ls.landslide = true;
  ls.set["Density of soil mass (g/cm3)"] = "0";
  ls.set["Density of seawater (g/cm3)"] = "-1";
  ls.set["Pore pressure ratio"] = "#pore.dat   (none yet)";
  WriteCase(ls, ControlFile{});
  ASSERT_FALSE(ReadAll(console)) << console;
  EXPECT_FLOAT_EQ(RUN_PARAMS.LS_DENS, 1.0f);
  EXPECT_FLOAT_EQ(RUN_PARAMS.RHO_SEA, 0.0f);
  EXPECT_TRUE(LogHas("Density of soil mass (g/cm3)                :    1.00000"));
  EXPECT_TRUE(LogHas("Peak friction angle (deg)                   :   30.00000"));
  EXPECT_TRUE(LogHas("Displacement for start of strength reduction:    0.00100"));
  // A file line echoes the name, without the note after it.
  EXPECT_TRUE(LogHas(fio::Pad("Pore pressure ratio", 44) + ": " + fio::Pad("#pore.dat", 30)));
  EXPECT_EQ(RUN_PARAMS.RU_OPEN, 0);
  EXPECT_FALSE(Files().pore.IsOpen());
}

// One input-error case: what to change, the console lines expected.
struct ErrorCase {
  const char* name;
  std::function<void(OptionFile&, ControlFile&, std::string& cntrl)> change;
  std::vector<std::string> console;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class InputErrorTest : public ReadersTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(InputErrorTest, StopsWithItsReport) {
  const ErrorCase& c = GetParam();
  OptionFile option;
  ControlFile control;
  std::string cntrl = CntrlFil();
  c.change(option, control, cntrl);
  WriteCase(option, control, cntrl);
  std::string console;
  ASSERT_TRUE(ReadAll(console)) << c.name << "\n" << console;
  const auto lines = platform::SplitLines(console);
  // The report is at the end of the console output.
  ASSERT_GE(lines.size(), c.console.size()) << console;
  const std::vector<std::string> tail(lines.end() - static_cast<long>(c.console.size()), lines.end());
  std::vector<std::string> trimmed;
  for (const auto& l : tail) trimmed.emplace_back(fio::TrimRight(l));
  EXPECT_EQ(trimmed, c.console) << c.name;
}

// The report of a grid of minutes whose cell width in metres (grid size x
// Earth radius x pi / 180 / 60) is no real number: the grid size line is
// line 19.
std::vector<std::string> CellWidthReport(const std::string& minutes, const std::string& radius) {
  return {" ERROR; the cells of Layer-01 are wider than the largest real number in metres: " +
              minutes + " minutes on an Earth radius of " + radius,
          " ERROR; line  19 of *.cnt"};
}

// Line numbers: the option file has its gravity line on line 5, the
// boundary line on line 8; the control file its NLAYER line on line 2.
const ErrorCase kErrorCases[] = {
    {"gravity that does not parse",
     [](OptionFile& o, ControlFile&, std::string&) { o.set["Acceleration of gravity"] = "g9.8"; },
     {" severe (59): List-directed I/O syntax error", " ERROR; line   5 of # Option # in \"*.opt\""}},
    {"thread count that does not convert",
     [](OptionFile& o, ControlFile&, std::string&) { o.set["Number of OpenMP threads"] = "two"; },
     {" severe (64): Input conversion error", " ERROR; line   3 of # Option # in \"*.opt\""}},
    {"missing boundary file",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = "1113";
       o.after["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = {ValueLine("", "nothere.txt")};
     },
     {" severe (29): File not found", " ERROR; line   9 of # Option # in \"*.opt\""}},
    {"zone index out of range",
     [](OptionFile& o, ControlFile&, std::string&) { o.zone = 61; },
     {" ERROR,", " ERROR; line  41 of # Option # in \"*.opt\""}},
    {"landslide layer above ten",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.landslide = true;
       o.set["Layer ID"] = "11";
     },
     {" ERROR,", " ERROR; line  37 of # Option # in \"*.opt\""}},
    {"missing option section",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.replace = {{"# Landslide Simulation #", "# Landslide #"}};
     },
     {"", " ERROR; # Landslide Simulation # is not found in \"*.opt\""}},
    {"too many layers",
     [](OptionFile&, ControlFile& c, std::string&) { c.nlayer = "11"; },
     {"The number of layer must be <= 10 and 10"}},
    {"no layer",
     [](OptionFile&, ControlFile& c, std::string&) { c.nlayer = "0"; },
     {" ERROR; the number of layer must be >= 1 and <= 10, it is 0", " ERROR; line   2 of *.cnt"}},
    {"partition number not an integer",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.nlayer = "2";
       c.layers[0].ds = "90.0";
       LayerBlock b;
       b.ds = "36.0";
       c.layers.push_back(b);
     },
     {"", " ERROR in Layer- 1 to 2", " Partition number must be integer :(DS1/DS2)=    2.50"}},
    {"time step that does not parse",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].dt = "0.5s"; },
     {" severe (59): List-directed I/O syntax error", " ERROR; line  20 of *.cnt"}},
    {"missing seawall section of layer 1",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.nlayer = "2";
       // A list before the missing heading: an empty one would meet the
       // seawall list's lines first.
       c.layers[0].gaugeList = {"  2  2"};
       c.layers[0].drop = {"--- SEAWALL ---"};
       c.layers.emplace_back();
     },
     {"", " ERROR; --- SEAWALL --- is not found in Layer-01 of \"*.cnt\""}},
    {"control file that ends inside a block",
     [](OptionFile&, ControlFile& c, std::string&) { c.endAfter = "File Name of Bathymetry Data"; },
     {" severe (24): End-of-file during read", " ERROR; line  26 of *.cnt"}},
    {"missing option file",
     [](OptionFile&, ControlFile&, std::string& cntrl) {
       cntrl = CntrlFil("Cntrl/case.cnt", "Cntrl/faults.int", "Cntrl/none.opt");
     },
     {" severe (29): File not found", " Cntrl/none.opt"}},
    {"list file that ends before the input folder",
     [](OptionFile&, ControlFile&, std::string& cntrl) {
       cntrl = testing::Join({"# Input file name #", ValueLine("Control file name", "Cntrl/case.cnt"),
                              ValueLine("Fault", "Cntrl/faults.int"),
                              ValueLine("Option", "Cntrl/options.opt")});
     },
     {" severe (24): End-of-file during read",
      " ERROR; line   5 of # Input file name # in Cntrl/cntrl.fil"}},
    {"gravity that is not a number",
     [](OptionFile& o, ControlFile&, std::string&) { o.set["Acceleration of gravity"] = "NaN"; },
     {" ERROR; a value is not a finite number: NaN", " ERROR; line   5 of # Option # in \"*.opt\""}},
    {"infinite grid size",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].ds = "Inf"; },
     {" ERROR; a value is not a finite number: Inf", " ERROR; line  19 of *.cnt"}},
    {"gauge position that is not a number",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].gaugeList = {"         3       nan"};
     },
     {" ERROR; a value is not a finite number: 3       nan", " ERROR; line  44 of *.cnt"}},
    {"time step of zero",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].dt = "0.0"; },
     {" ERROR; the time step must be greater than 0, it is   0.000000", " ERROR; line  20 of *.cnt"}},
    {"negative time step",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].dt = "-0.5"; },
     {" ERROR; the time step must be greater than 0, it is -0.5000000",
      " ERROR; line  20 of *.cnt"}},
    {"calculation time of more steps than a run can count",
     [](OptionFile&, ControlFile& c, std::string&) { c.calcTime = "1.0e12"; },
     {" ERROR; the calculation time gives more than 2147483646 time steps",
      " ERROR; line  20 of *.cnt"}},
    {"step count that a run cannot count to",
     [](OptionFile&, ControlFile& c, std::string&) { c.calcTime = "5.0 2147483647"; },
     {" ERROR; the number of time steps must be at most 2147483646", " ERROR; line   3 of *.cnt"}},
    {"seawall list longer than the table",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].seawallList.assign(10001, "       2       2    1     3.0");
     },
     {" ERROR; the seawalls of Layer-01 exceed the table of 10000 entries", " ERROR,",
      " ERROR; line 10048 of *.cnt"}},  // whole, past the three digits of its field
    {"gravity of zero",
     [](OptionFile& o, ControlFile&, std::string&) { o.set["Acceleration of gravity"] = "0.0"; },
     {" ERROR; the acceleration of gravity must be greater than 0, it is 0.00000",
      " ERROR; line   5 of # Option # in \"*.opt\""}},
    {"blank gravity",  // read as 0 and echoed so, then refused
     [](OptionFile& o, ControlFile&, std::string&) { o.set["Acceleration of gravity"] = ""; },
     {" ERROR; the acceleration of gravity must be greater than 0, it is 0.00000",
      " ERROR; line   5 of # Option # in \"*.opt\""}},
    {"boundary code with a digit above 3",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = fio::Pad("9999", 30) + "1";
     },
     {" ERROR; the boundary code must be four digits of 0 to 3 (bottom, top, left, right), it is 9999",
      " ERROR; line   8 of # Option # in \"*.opt\""}},
    {"negative boundary code",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = fio::Pad("-1111", 30) + "1";
     },
     {" ERROR; the boundary code must be four digits of 0 to 3 (bottom, top, left, right), it is -1111",
      " ERROR; line   8 of # Option # in \"*.opt\""}},
    {"output format with fields wider than a value needs",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(10000F9999.3)'";
     },
     {" ERROR; the output format (10000F9999.3) is wider than a grid value needs: at most 64 "
      "characters a field and 128 a value",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"output format whose spacing outweighs its values",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(F8.3,10000(64X))'";
     },
     {" ERROR; the output format (F8.3,10000(64X)) is wider than a grid value needs: at most 64 "
      "characters a field and 128 a value",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"integer output format with fields wider than a value needs",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output file format (integer parameter)"] = "'(10000I65)'";
     },
     {" ERROR; the output format (10000I65) is wider than a grid value needs: at most 64 "
      "characters a field and 128 a value",
      " ERROR; line  26 of # Option # in \"*.opt\""}},
    {"Manning coefficient with a decimal comma",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].manning = "0,025"; },
     {" ERROR; \"0,025\" would be read as 0: a comma separates values, a decimal point is written "
      "as \".\"",
      " ERROR; line   8 of *.cnt"}},
    {"gravity with a decimal comma",
     [](OptionFile& o, ControlFile&, std::string&) { o.set["Acceleration of gravity"] = "9,8"; },
     {" ERROR; \"9,8\" would be read as 9: a comma separates values, a decimal point is written "
      "as \".\"",
      " ERROR; line   5 of # Option # in \"*.opt\""}},
    // An integer line cuts "1,5" at the comma just as a real line does.
    {"layer count with a decimal comma",
     [](OptionFile&, ControlFile& c, std::string&) { c.nlayer = "1,5"; },
     {" ERROR; \"1,5\" would be read as 1: a comma separates values, a decimal point is written "
      "as \".\"",
      " ERROR; line   2 of *.cnt"}},
    {"dispersive switch with a decimal comma",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].disp = "0,5 ! half"; },
     {" ERROR; \"0,5 ! half\" would be read as 0: a comma separates values, a decimal point is "
      "written as \".\"",
      " ERROR; line   6 of *.cnt"}},
    {"landslide switch with a decimal comma",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Landslide simulation (ON:1, OFF:0)"] = "1,0";
     },
     {" ERROR; \"1,0\" would be read as 1: a comma separates values, a decimal point is written "
      "as \".\"",
      " ERROR; line  36 of # Option # in \"*.opt\""}},
    {"output format with an absurd repeat count",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(99999999999F12.3)'";
     },
     {" ERROR; the output format (99999999999F12.3) is not a format that can be read",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"integer output format that does not parse",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output file format (integer parameter)"] = "'(10000I5'";
     },
     {" ERROR; the output format (10000I5 is not a format that can be read",
      " ERROR; line  26 of # Option # in \"*.opt\""}},
    {"real output format of texts",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(10000A12)'";
     },
     {" ERROR; the output format (10000A12) cannot write real values: its A12 does not edit a real",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"real output format of integers",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(10I8)'";
     },
     {" ERROR; the output format (10I8) cannot write real values: its I8 does not edit a real",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"real output format with an integer after the reals",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(F12.3,1X,9999(F12.3,I3))'";
     },
     {" ERROR; the output format (F12.3,1X,9999(F12.3,I3)) cannot write real values: its I3 does "
      "not edit a real",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"real output format without a value",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(\"depth\")'";
     },
     {" ERROR; the output format (\"depth\") has no edit descriptor that writes a value",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"integer output format of reals",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output file format (integer parameter)"] = "'(10000F8.2)'";
     },
     {" ERROR; the output format (10000F8.2) cannot write integer values: its F8.2 does not edit an "
      "integer",
      " ERROR; line  26 of # Option # in \"*.opt\""}},
    // Output formats whose digits, exponent or minimum digits cannot fit
    // their field: every value would be asterisks (or, as it was, blanks or
    // a string of 100 million characters per value).
    {"real output format with more decimals than its width",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(10000F12.600)'";
     },
     {" ERROR; the output format (10000F12.600) cannot write real values: its F12.600 needs 601 "
      "characters for the shortest value and has 12",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"real output format of general editing with more digits than its width",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(10000G12.600)'";
     },
     {" ERROR; the output format (10000G12.600) cannot write real values: its G12.600 needs 604 "
      "characters for the shortest value and has 12",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"real output format with an exponent wider than its field",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(10000E12.3E99999999)'";
     },
     {" ERROR; the output format (10000E12.3E99999999) cannot write real values: its "
      "E12.3E99999999 needs 100000005 characters for the shortest value and has 12",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"real output format that no value fits",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(10000F3.5)'";
     },
     {" ERROR; the output format (10000F3.5) cannot write real values: its F3.5 needs 6 characters "
      "for the shortest value and has 3",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"real output format of its own width with more decimals than a field holds",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output  file format (real parameter)"] = "'(10000F0.600)'";
     },
     {" ERROR; the output format (10000F0.600) is wider than a grid value needs: at most 64 "
      "characters a field and 128 a value",
      " ERROR; line  25 of # Option # in \"*.opt\""}},
    {"integer output format with more minimum digits than its width",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output file format (integer parameter)"] = "'(10000I5.99999999)'";
     },
     {" ERROR; the output format (10000I5.99999999) cannot write integer values: its I5.99999999 "
      "needs 99999999 characters for the shortest value and has 5",
      " ERROR; line  26 of # Option # in \"*.opt\""}},
    {"integer output format of its own width with more minimum digits than a field holds",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Output file format (integer parameter)"] = "'(10000I0.99999999)'";
     },
     {" ERROR; the output format (10000I0.99999999) is wider than a grid value needs: at most 64 "
      "characters a field and 128 a value",
      " ERROR; line  26 of # Option # in \"*.opt\""}},
    // Messages print their numbers whole where a narrow field of today's
    // text would write asterisks.
    {"partition number beyond its field",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.nlayer = "2";
       c.layers[0].ds = "1234565.0";
       LayerBlock b;
       b.ds = "10.0";
       c.layers.push_back(b);
     },
     {"", " ERROR in Layer- 1 to 2", " Partition number must be integer :(DS1/DS2)=123456.50"}},
    {"partition number of the tenth layer",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.nlayer = "10";
       c.layers[0].ds = "90.0";
       for (int L = 2; L <= 10; ++L) {
         LayerBlock b;
         b.ds = L == 10 ? "36.0" : "90.0";
         c.layers.push_back(b);
       }
     },
     {"", " ERROR in Layer- 9 to 10", " Partition number must be integer :(DS1/DS2)=    2.50"}},
    {"negative calculation time",
     [](OptionFile&, ControlFile& c, std::string&) { c.calcTime = "-5.0"; },
     {" ERROR; the calculation time must not be negative, it is -5.000", " ERROR; line   3 of *.cnt"}},
    {"grid wider than the largest real number",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].ds = "3.5e37"; },
     {" ERROR; the grid of Layer-01 is wider than the largest real number: 10 cells of "
      "3.500000E+37",
      " ERROR; line  19 of *.cnt"}},
    // Grids of minutes whose cell width in metres (grid size x Earth radius
    // x pi / 180 / 60) is no real number.
    {"grid of minutes whose cells are wider than the largest real number in metres",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].coord = "1";
       c.layers[0].ds = "1e36";
     },
     CellWidthReport("1.000000E+36", "6.370000E+06")},
    {"grid of minutes whose grid size times the Earth radius is no real number",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].coord = "1";
       c.layers[0].ds = "1e35";
     },
     CellWidthReport("1.000000E+35", "6.370000E+06")},
    {"grid of minutes on an Earth too large",
     [](OptionFile& o, ControlFile& c, std::string&) {
       o.set["Earth radius"] = "1e30";
       c.layers[0].coord = "1";
       c.layers[0].ds = "1e30";
     },
     CellWidthReport("1.000000E+30", "1.000000E+30")},
    {"output folder that runs past its field",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].folder = "/tmp/" + std::string(100, 'f') + "/";
     },
     {" ERROR; the output file folder runs on past column 145: /tmp/" + std::string(100, 'f') + "/",
      " ERROR; line  36 of *.cnt"}},
    // A folder of 98 characters from column 48 on, and a character more.
    {"output folder that runs one column past its field",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].folder = "  /" + std::string(96, 'f') + "/x";
     },
     {" ERROR; the output file folder runs on past column 145: /" + std::string(96, 'f') + "/x",
      " ERROR; line  36 of *.cnt"}},
    {"list file without its header",
     [](OptionFile&, ControlFile&, std::string& cntrl) { cntrl = "# Input files #\r\n"; },
     {"", " ERROR; # Input file name # is not found in \"cntrl.fil\""}},
};

// The test name of a case: its name with every other character than a
// letter or digit made "_".
std::string CaseName(const ::testing::TestParamInfo<ErrorCase>& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, InputErrorTest, ::testing::ValuesIn(kErrorCases), CaseName);

// ---- Switches and limits ---------------------------------------------

// A switch that one step would take as on and another as off, or that
// picks what the run has not got, and a limit that no run can use, are
// refused with their line: a depth limit of 0 or below (the momentum step
// would read beyond its rows), an open-boundary mode other than 0 and 1
// where a side is open (open sides would get neither treatment), a
// negative truncation of log(X) (the fault model would take the logarithm
// of 0), a sine wave of period 0 on a side of the sine wave, and a
// boundary line whose mode after the comma is not a number. Option file
// lines: 8 boundary, 12 period, 15 truncation error, 23 truncation of
// log(X).
const ErrorCase kLimitCases[] = {
    {"truncation error of zero",
     [](OptionFile& o, ControlFile&, std::string&) { o.set["Truncation error"] = "0.0"; },
     {" ERROR; the truncation error of the program must be greater than 0, it is 0.0000E+00",
      " ERROR; line  15 of # Option # in \"*.opt\""}},
    {"negative truncation error",
     [](OptionFile& o, ControlFile&, std::string&) { o.set["Truncation error"] = "-1.0e-4"; },
     {" ERROR; the truncation error of the program must be greater than 0, it is -1.0000E-04",
      " ERROR; line  15 of # Option # in \"*.opt\""}},
    {"open boundary mode 2",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = fio::Pad("1111", 30) + "2";
     },
     {" ERROR; the open boundary mode must be 0 (level) or 1 (flux), it is 2",
      " ERROR; line   8 of # Option # in \"*.opt\""}},
    {"negative open boundary mode",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = fio::Pad("1111", 30) + "-1";
     },
     {" ERROR; the open boundary mode must be 0 (level) or 1 (flux), it is -1",
      " ERROR; line   8 of # Option # in \"*.opt\""}},
    {"negative truncation of log(X)",
     [](OptionFile& o, ControlFile&, std::string&) { o.set["Truncation error of log(X)"] = "-1"; },
     {" ERROR; the truncation error of log(X) must not be negative, it is -1.0000E+00",
      " ERROR; line  23 of # Option # in \"*.opt\""}},
    {"open boundary mode 2 after a comma",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = " 0100,2";
     },
     {" ERROR; the open boundary mode must be 0 (level) or 1 (flux), it is 2",
      " ERROR; line   8 of # Option # in \"*.opt\""}},
    {"open boundary mode that is no number after a comma",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = " 1111,x";
     },
     {" severe (64): Input conversion error", " ERROR; line   8 of # Option # in \"*.opt\""}},
    {"sine wave of period 0",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = fio::Pad("1121", 30) + "1";
       o.set["Duration of sine-wave  (sec)"] = "60.0";
     },
     {" ERROR; the period of the sine wave must not be 0 where a side has the sine wave "
      "(boundary code 2)",
      " ERROR; line  12 of # Option # in \"*.opt\""}},
};

INSTANTIATE_TEST_SUITE_P(SwitchesAndLimits, InputErrorTest, ::testing::ValuesIn(kLimitCases),
                         CaseName);

// Values that the run takes as read, though they may make no physical
// sense: a soil density of 0 (which becomes 1) or one below that of the
// seawater, a negative eddy viscosity, cohesion or interface resistance,
// an ellipsoid other than 0 and 1 in a case that projects nothing, and an
// open-boundary mode other than 0 and 1 where no side is open. Where such
// a value makes the flow diverge, the computation reports it.
TEST_F(ReadersTest, ValuesTakenAsReadAreNotRefused) {
  struct Case {
    const char* name;
    std::function<void(OptionFile&, ControlFile&)> change;
    std::function<void(const LayerArray&)> check;
  };
  const RunParams& p = RUN_PARAMS;
  const Case cases[] = {
      {"soil density 0 with seawater 1.03",
       [](OptionFile& o, ControlFile&) { o.set["Density of soil mass (g/cm3)"] = "0"; },
       [&](const LayerArray&) {
         EXPECT_FLOAT_EQ(p.LS_DENS, 1.0f);
         EXPECT_FLOAT_EQ(p.RHO_SEA, 1.03f);
         EXPECT_FLOAT_EQ(p.LS_RELDENS, 1.03f);
       }},
      {"soil density 1 with seawater 1.03",
       [](OptionFile& o, ControlFile&) { o.set["Density of soil mass (g/cm3)"] = "1"; },
       [&](const LayerArray&) { EXPECT_FLOAT_EQ(p.LS_DENS, 1.0f); }},
      {"negative eddy viscosity of a layer",
       [](OptionFile&, ControlFile& c) { c.layers[0].eddy = "-1.0"; },
       [&](const LayerArray& l) {
         EXPECT_FLOAT_EQ(l(1).EDDY_X, -1.0f);
         EXPECT_FLOAT_EQ(l(1).EDDY_Y, -1.0f);
       }},
      {"negative eddy viscosity of the landslide and the debris",
       [](OptionFile& o, ControlFile&) {
         o.replace = {{ValueLine("Coefficient of eddy viscosity", "0.5"),
                       ValueLine("Coefficient of eddy viscosity", "-0.5")},
                      {ValueLine("Coefficient of eddy viscosity", "0.2"),
                       ValueLine("Coefficient of eddy viscosity", "-0.2")}};
       },
       [&](const LayerArray&) {
         EXPECT_FLOAT_EQ(p.VISC_LSX, -0.5f);
         EXPECT_FLOAT_EQ(p.VISC_LSY, -0.5f);
         EXPECT_FLOAT_EQ(p.VISC_DSX, -0.2f);
         EXPECT_FLOAT_EQ(p.VISC_DSY, -0.2f);
       }},
      {"negative cohesion",
       [](OptionFile& o, ControlFile&) {
         o.set["Peak cohesion at sliding surface Cp (kPa)"] = "-2147483648";
       },
       [&](const LayerArray&) { EXPECT_FLOAT_EQ(p.LS_COH, -2147483648.0f / 2.0f); }},
      {"negative interface resistance of the landslide and the debris",
       [](OptionFile& o, ControlFile&) {
         o.replace = {{ValueLine("Coefficient of interface resistance", "0.1 0.2 0.3"),
                       ValueLine("Coefficient of interface resistance", "-1 0.2 0.3")},
                      {ValueLine("Coefficient of interface resistance", "0.1 0.2 0.3"),
                       ValueLine("Coefficient of interface resistance", "-2 0.2 0.3")}};
       },
       [&](const LayerArray&) {
         EXPECT_FLOAT_EQ(p.CINT_LS, -1.0f);
         EXPECT_FLOAT_EQ(p.CINT, -2.0f);
       }},
      {"ellipsoid 2 of a projection of the user's own",
       [](OptionFile& o, ControlFile&) {
         o.zone = 0;
         o.set["Ellipsoid parameter (0:GRS80 1:Bessel)"] = "2";
       },
       [&](const LayerArray&) { EXPECT_EQ(p.ELLIPSOID, 2); }},
      {"open boundary mode 2 with no open side",
       [](OptionFile& o, ControlFile&) {
         o.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = fio::Pad("0000", 30) + "2";
       },
       [&](const LayerArray&) {
         EXPECT_EQ(p.BND_CODE, 0);
         EXPECT_EQ(p.BND_OPEN, 2);
       }},
      {"open boundary mode -1 with walls and a file side",
       [](OptionFile& o, ControlFile&) {
         o.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = "3000,-1";
         o.after["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = {ValueLine("", "bnd.txt")};
       },
       [&](const LayerArray&) {
         EXPECT_EQ(p.BND_CODE, 3000);
         EXPECT_EQ(p.BND_OPEN, -1);
         EXPECT_EQ(p.NBND_FILES, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRunFiles();
    ResetRunParams();
    SetRunConstants();
    OptionFile option;
    option.landslide = true;
    option.debris = true;
    ControlFile control;
    control.nlayer = "2";
    control.layers.push_back(LayerBlock{});
    control.layers[1].ds = "50.0";
    control.layers[1].npart = "2";
    c.change(option, control);
    WriteCase(option, control);
    folder.Write("Input/bnd.txt", "0.0\r\n");
    std::string console;
    ASSERT_FALSE(ReadAll(console)) << console;
    c.check(layers);
  }
}

// The boundary line in either form: the side code in columns 46 to 75 and
// the mode from column 76, or both in the side code's field with a comma
// between them, as the main program's case writer gives them; with nothing
// after the comma the mode is taken from column 76. The echo is the same.
TEST_F(ReadersTest, BoundaryLineWithTheModeAfterACommaOrInItsOwnColumns) {
  struct Case {
    std::string value;
    int code, mode, files;
  };
  for (const Case& c : {Case{fio::Pad("1111", 30) + "1", 1111, 1, 0}, Case{" 1111,1", 1111, 1, 0},
                        Case{"1111,0", 1111, 0, 0}, Case{" 1010,1", 1010, 1, 0},
                        Case{"  1010 , 0 ", 1010, 0, 0}, Case{"3000,0", 3000, 0, 1},
                        Case{fio::Pad(" 0110,", 30) + "1", 110, 1, 0},
                        Case{",1", 0, 1, 0}}) {
    SCOPED_TRACE(c.value);
    ResetRunFiles();
    ResetRunParams();
    SetRunConstants();
    OptionFile option;
    option.set["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = c.value;
    if (c.files == 1)
      option.after["Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"] = {ValueLine("", "bnd.txt")};
    WriteCase(option, ControlFile{});
    folder.Write("Input/bnd.txt", "0.0\r\n");
    std::string console;
    ASSERT_FALSE(ReadAll(console)) << console;
    EXPECT_EQ(RUN_PARAMS.BND_CODE, c.code);
    EXPECT_EQ(RUN_PARAMS.BND_OPEN, c.mode);
    EXPECT_EQ(RUN_PARAMS.NBND_FILES, c.files);
    EXPECT_EQ(Files().boundary[0].IsOpen(), c.files == 1);
    EXPECT_TRUE(LogHas("Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)  :" +
                       fio::WriteWhole(fio::Format("(2I10)"), {c.code, c.mode})));
  }
}

// ---- Lines of one number ----------------------------------------------

// A line of one number must give it exactly one value. A null value in its
// place (a comma before any value, "r*", a slash) would leave the number as
// it was (0 or its default), and of two values only the first would be
// read: each is refused with its line, on real and integer lines of both
// files. The control file's lines: 2 layer count, 6 dispersive term, 7
// nonlinear term, 8 Manning coefficient, 24 tide level; the option file's:
// 5 gravity, 36 landslide switch, 43 central meridian (a double), 45
// ellipsoid (with the user-defined projection).
std::vector<std::string> OneValueReport(const std::string& value, const std::string& reason,
                                        const std::string& locator) {
  return {" ERROR; \"" + value + "\" " + reason + ": a line of one number takes exactly one value",
          " ERROR; " + locator};
}

const std::string kNoValue = "holds no value before its comma";
const std::string kNull = "holds a null value in place of its number";
const std::string kSlash = "ends at its slash before any value";
const std::string kTwoValues = "holds more than one value";
const std::string kOptionFile = " of # Option # in \"*.opt\"";

const ErrorCase kOneValueCases[] = {
    {"Manning coefficient after a comma",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].manning = ",025"; },
     OneValueReport(",025", kNoValue, "line   8 of *.cnt")},
    {"Manning coefficient of a null repeat",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].manning = "1*"; },
     OneValueReport("1*", kNull, "line   8 of *.cnt")},
    {"Manning coefficient after a slash",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].manning = "/ 0.025"; },
     OneValueReport("/ 0.025", kSlash, "line   8 of *.cnt")},
    {"Manning coefficient of two values",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].manning = "0 ,025"; },
     OneValueReport("0 ,025", kTwoValues, "line   8 of *.cnt")},
    {"tide level after a comma",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].tide = ",5"; },
     OneValueReport(",5", kNoValue, "line  24 of *.cnt")},
    {"tide level of a null repeat of three",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].tide = "3*"; },
     OneValueReport("3*", kNull, "line  24 of *.cnt")},
    {"tide level of two values",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].tide = "1 5"; },
     OneValueReport("1 5", kTwoValues, "line  24 of *.cnt")},
    {"tide level given twice by its repeat count",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].tide = "2*1.5"; },
     OneValueReport("2*1.5", kTwoValues, "line  24 of *.cnt")},
    {"tide level with a null value after it",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].tide = "1.5,,"; },
     OneValueReport("1.5,,", kTwoValues, "line  24 of *.cnt")},
    {"tide level with a second value after its note",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].tide = "1.5, 2.0 m"; },
     OneValueReport("1.5, 2.0 m", kTwoValues, "line  24 of *.cnt")},
    {"layer count after a comma",
     [](OptionFile&, ControlFile& c, std::string&) { c.nlayer = ",1"; },
     OneValueReport(",1", kNoValue, "line   2 of *.cnt")},
    {"layer count of two values",
     [](OptionFile&, ControlFile& c, std::string&) { c.nlayer = "1 2"; },
     OneValueReport("1 2", kTwoValues, "line   2 of *.cnt")},
    {"dispersive term of a null repeat",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].disp = "1*"; },
     OneValueReport("1*", kNull, "line   6 of *.cnt")},
    {"dispersive term of an integer and a real",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].disp = "0 ,5"; },
     OneValueReport("0 ,5", kTwoValues, "line   6 of *.cnt")},
    {"nonlinear term after a slash",
     [](OptionFile&, ControlFile& c, std::string&) { c.layers[0].nonlin = "/"; },
     OneValueReport("/", kSlash, "line   7 of *.cnt")},
    {"gravity after a comma",
     [](OptionFile& o, ControlFile&, std::string&) { o.set["Acceleration of gravity"] = ",8"; },
     OneValueReport(",8", kNoValue, "line   5" + kOptionFile)},
    {"gravity of two values",
     [](OptionFile& o, ControlFile&, std::string&) { o.set["Acceleration of gravity"] = "9 8"; },
     OneValueReport("9 8", kTwoValues, "line   5" + kOptionFile)},
    {"landslide switch of two values",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.set["Landslide simulation (ON:1, OFF:0)"] = "0 1";
     },
     OneValueReport("0 1", kTwoValues, "line  36" + kOptionFile)},
    {"central meridian after a comma",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.zone = 0;
       o.set["Central_Meridian (real**8)"] = ",5";
     },
     OneValueReport(",5", kNoValue, "line  43" + kOptionFile)},
    {"ellipsoid of a null repeat",
     [](OptionFile& o, ControlFile&, std::string&) {
       o.zone = 0;
       o.set["Ellipsoid parameter (0:GRS80 1:Bessel)"] = "1*";
     },
     OneValueReport("1*", kNull, "line  45" + kOptionFile)},
};

INSTANTIATE_TEST_SUITE_P(OneValueLines, InputErrorTest, ::testing::ValuesIn(kOneValueCases),
                         CaseName);

// ---- How a list opens -------------------------------------------------

// A list opens with START in columns 1 to 5. Any other start line is an
// empty list unless a line from it up to the heading read next (or the end
// of the file) is an entry or a misplaced keyword (list_opening_test.cpp);
// the run then stops with that line. Line 43 opens the tide gauge list, 46
// the seawall list and 49 the river list.
std::vector<std::string> ListReport(const std::string& list, int line) {
  return {" ERROR; the " + list + " list of Layer-01 does not open: a list opens with START in "
          "columns 1 to 5",
          fio::Write(fio::Format("(A,I3,A)"), {" ERROR; line ", line, " of *.cnt"})};
}

const ErrorCase kListOpeningCases[] = {
    {"gauges between lower-case start and end",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].gaugeLines = {"start", "         3         4", "end"};
     },
     ListReport("tide gauge", 43)},
    {"one gauge without START",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].gaugeLines = {"         3         4"};
     },
     ListReport("tide gauge", 43)},
    {"indented START",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].seawallLines = {" START", "       3       4    1     5.0", "END"};
     },
     ListReport("seawall", 46)},
    {"blank line before START",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].riverLines = {"", "START", "       2       3    90.0    10.0", "END"};
     },
     ListReport("river flow", 50)},
    {"entries without START",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].seawallLines = {"       3       4    1     5.0", "END"};
     },
     ListReport("seawall", 46)},
    {"seawall map without START",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].seawallLines = {"READ walls.dat"};
     },
     ListReport("seawall", 46)},
    {"entries after NONE, a comment and a blank line",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].seawallLines = {"NONE", "# walls", "", "       3       4    1     5.0"};
     },
     ListReport("seawall", 49)},
    {"entries after NONE and a line of dashes",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].seawallLines = {"NONE", "------------------------------",
                                   "      50      30    1    50.0"};
     },
     ListReport("seawall", 48)},
    {"entries after NONE and END",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].seawallLines = {"NONE", "END", "      50      30    1    50.0"};
     },
     ListReport("seawall", 48)},
    {"entries after NONE, a blank line and END",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].gaugeLines = {"NONE", "", "END", "         3         4"};
     },
     ListReport("tide gauge", 46)},
    {"seawall map after END alone",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].seawallLines = {"END", "# walls", "READ walls.dat"};
     },
     ListReport("seawall", 48)},
    {"entries after NONE at the end of the file",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].riverLines = {"NONE", "", "       2       3    90.0    10.0"};
     },
     ListReport("river flow", 51)},
    {"wrong list after an empty one with blank lines",  // the blank lines are counted
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].gaugeLines = {"NONE", "", "# no gauges"};
       c.layers[0].seawallLines = {"Start"};
     },
     ListReport("seawall", 48)},
    // A misspelt heading is reported as missing, before the entries of the
    // lists after it that the list before it would run into.
    {"misspelt seawall heading after an empty gauge list",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].gaugeLines = {"NONE", "--- Seawall ---"};
       c.layers[0].drop = {"--- SEAWALL ---"};
       c.layers[0].seawallList = {"       3       4    1     5.0"};
     },
     {"", " ERROR; --- SEAWALL --- is not found in Layer-01 of \"*.cnt\""}},
    {"misspelt block heading of layer 2 after an empty river list",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.nlayer = "2";
       c.layers[0].riverLines = {"NONE", "******* Layer 02 *******", "--- SEAWALL ---",
                                 "START", "       3       4    1     5.0", "END"};
     },
     {"", " ERROR; ******* LAYER 02 ****** is not found in \"*.cnt\""}},
    // A file that ends after a list's title misses the list, not a value.
    {"file that ends after the title of the gauge list",
     [](OptionFile&, ControlFile& c, std::string&) { c.endAfter = "     X          Y"; },
     {" ERROR; the tide gauge list of Layer-01 is missing: the file ends before it",
      " ERROR; line  42 of *.cnt"}},
    {"file that ends after the title of the river list",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.endAfter = "  X-Grid  Y-Grid  Angle  Rate";
     },
     {" ERROR; the river flow list of Layer-01 is missing: the file ends before it",
      " ERROR; line  48 of *.cnt"}},
    // A list opened with START ends with END: a heading or the end of the
    // file before it is refused at its line, not read as an entry.
    {"gauges without END before the seawall heading",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].gaugeLines = {"START", "         3         4"};
     },
     {" ERROR; END is missing from the tide gauge list of Layer-01: the list runs into the next "
      "heading",
      " ERROR; line  45 of *.cnt"}},
    {"seawalls without END before the river heading",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].seawallLines = {"START", "       3       4    1     5.0", ""};
     },
     {" ERROR; END is missing from the seawall list of Layer-01: the list runs into the next "
      "heading",
      " ERROR; line  49 of *.cnt"}},
    {"rivers without END before the block of layer 2",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.nlayer = "2";
       c.layers[0].riverLines = {"START", "       2       3    90.0    10.0"};
       c.layers.push_back(LayerBlock{});
     },
     {" ERROR; END is missing from the river flow list of Layer-01: the list runs into the next "
      "heading",
      " ERROR; line  51 of *.cnt"}},
    {"last river list without END at the end of the file",
     [](OptionFile&, ControlFile& c, std::string&) {
       c.layers[0].riverLines = {"START", "       2       3    90.0    10.0", "# more later"};
     },
     {" ERROR; END is missing from the river flow list of Layer-01: the file ends before it",
      " ERROR; line  51 of *.cnt"}},
};

INSTANTIATE_TEST_SUITE_P(ListOpenings, InputErrorTest, ::testing::ValuesIn(kListOpeningCases),
                         CaseName);

// A start line other than START followed by free notes, blank and comment
// lines, with no entry or keyword up to the next heading or the end of the
// file, is an empty list, and the file is read on from that heading. So is
// a list with no line at all ({}: the heading follows its title at once).
TEST_F(ReadersTest, StartLineWithNothingAfterItIsAnEmptyList) {
  const std::vector<std::vector<std::string>> kEmpty = {
      {},
      {"NONE"},
      {"none", "", "# no entries", " \t "},
      {""},
      {"  -", "#"},
      {"NONE (pending survey)"},
      {"NONE", "(no seawalls in this layer)"},
      {"NONE; START below"},
      {"none, the end"},
      {"NONE", "END"},
      {"none", "  End of the list", ""},
      {"NONE", "", "END"},
      {"NONE", "# switched off for this run", "END"},
      {"NONE", "END", "END"},
      {"END"},
      {"END", ""}};
  for (const auto& lines : kEmpty) {
    SCOPED_TRACE(::testing::PrintToString(lines));
    ResetRunParams();
    ResetRunFiles();
    SetRunConstants();
    ControlFile control;
    control.nlayer = "2";
    control.layers[0].gaugeLines = lines;
    control.layers[0].seawallLines = lines;
    control.layers[0].riverLines = lines;  // before the heading of layer 2
    LayerBlock child;
    child.ds = "50.0";
    child.npart = "2";
    child.tstart = "7.5";
    child.gaugeList = {"         2         3"};
    child.seawallLines = lines;
    child.riverLines = lines;  // at the end of the file
    if (lines.empty()) {
      control.layers[0].bare = {"gauge", "seawall", "river"};
      child.bare = {"seawall"};
    }
    control.layers.push_back(child);
    WriteCase(OptionFile{}, control);
    std::string console;
    ASSERT_FALSE(ReadAll(console)) << console;
    EXPECT_EQ(layers(1).NGAUGE, 0);
    EXPECT_EQ(layers(1).NSEAWALL, 0);
    EXPECT_EQ(layers(1).NRIVER, 0);
    EXPECT_FLOAT_EQ(layers(2).TSTART, 7.5f);
    EXPECT_EQ(layers(2).NGAUGE, 1);
    EXPECT_EQ(layers(2).NRIVER, 0);
    ResetRunFiles();
  }
}

// The one value of a line is read whatever may follow it: a separator or
// a slash, a note that is no number (after a comma as well), and the value
// may carry a repeat count of one. A blank field leaves the value as
// the reader found it.
TEST_F(ReadersTest, LineOfOneNumberReadsItsValueWithWhatMayFollowIt) {
  struct Case {
    const char* manning;
    float expected;
  };
  for (const Case& c : {Case{"0.03", 0.03f}, Case{"  0.03  ", 0.03f}, Case{"0.03,", 0.03f},
                        Case{"0.03 ,", 0.03f}, Case{"0.03 /", 0.03f}, Case{"0.03/5", 0.03f},
                        Case{"0.03 , / 5", 0.03f}, Case{"0.03 ! sea", 0.03f},
                        Case{"0.03, n for sea", 0.03f}, Case{"0.03 n=0.025", 0.03f},
                        Case{"1*0.03", 0.03f}, Case{"", 0.0f}}) {
    SCOPED_TRACE(c.manning);
    ResetRunFiles();
    ResetRunParams();
    SetRunConstants();
    layers = LayerArray();
    ControlFile control;
    control.nlayer = "1,";
    control.layers[0].manning = c.manning;
    control.layers[0].disp = "0 ! long wave";
    control.layers[0].nonlin = "1*1 /";
    OptionFile option;
    option.set["Acceleration of gravity"] = "9.8, m/s2";
    WriteCase(option, control);
    std::string console;
    ASSERT_FALSE(ReadAll(console)) << console;
    EXPECT_FLOAT_EQ(layers(1).MANNING_N, c.expected);
    EXPECT_EQ(nlayer, 1);
    EXPECT_EQ(layers(1).DISPERSIVE, 0);
    EXPECT_EQ(layers(1).NONLINEAR, 1);
    EXPECT_FLOAT_EQ(RUN_PARAMS.GRAV, 9.8f);
  }
}

TEST_F(ReadersTest, OptionFileThatEndsMidSectionIsAnEndOfFileError) {
  OptionFile option;
  std::string text = option.Text();
  text = text.substr(0, text.find("Earth radius"));
  WriteCase(option, ControlFile{});
  folder.Write("Cntrl/options.opt", text);
  std::string console;
  ASSERT_TRUE(ReadAll(console));
  EXPECT_NE(console.find(" severe (24): End-of-file during read"), std::string::npos) << console;
  EXPECT_NE(console.find(" ERROR; line   6 of # Option # in \"*.opt\""), std::string::npos) << console;
}

// Lists longer than their limit are cut there with a note on the console
// and in log.txt, and the rest of the file is read as usual (also when the
// extra entries are more than a section search passes over).
TEST_F(ReadersTest, ListsLongerThanTheirLimitAreCutWithANote) {
  ControlFile control;
  control.nlayer = "2";
  for (int k = 1; k <= 101; ++k) control.layers[0].gaugeList.push_back("         2         2");
  control.layers[0].riverList.assign(2500, "       2       2     0.0     1.0");
  LayerBlock child;
  child.ds = "50.0";
  child.npart = "2";
  child.tstart = "7.5";
  control.layers.push_back(child);
  OptionFile option;
  option.set["Number of OpenMP threads"] = "100000";
  WriteCase(option, control);
  std::string console;
  ASSERT_FALSE(ReadAll(console)) << console;
  EXPECT_EQ(layers(1).NGAUGE, 100);
  EXPECT_EQ(layers(1).NRIVER, 1000);
  EXPECT_FLOAT_EQ(layers(2).TSTART, 7.5f);  // the next layer is read
  const std::string gauges =
      " WARNING; the tide gauge list of Layer-01 holds more than 100 entries: the first 100 are used";
  const std::string rivers =
      " WARNING; the river flow list of Layer-01 holds more than 1000 entries: the first 1000 are "
      "used";
  EXPECT_NE(console.find(gauges), std::string::npos) << console;
  EXPECT_NE(console.find(rivers), std::string::npos) << console;
  EXPECT_TRUE(LogHas(gauges));
  EXPECT_TRUE(LogHas(rivers));

  // A thread count beyond the processors is brought down to them.
  EXPECT_EQ(RUN_PARAMS.NTHREADS, omp_get_num_procs());
  const std::string threads = " WARNING; Number of OpenMP threads 100000 is more than the " +
                              std::to_string(omp_get_num_procs()) + " processors: " +
                              std::to_string(omp_get_num_procs()) + " are used";
  EXPECT_NE(console.find(threads), std::string::npos) << console;
  EXPECT_TRUE(LogHas(threads));
}

// A list opened with START ends at its END line or after its limit of
// lines (100 gauges, 10000 seawalls, 1000 rivers): one that reaches the
// limit without END ends there, before the heading or the end of the file
// that follows, and is read as the same list with END is; one that goes on
// past it without END is cut with the note. (A START list that meets a
// heading or the end of the file before its limit is refused: the
// ListOpenings cases.)
TEST_F(ReadersTest, ListsEndAtTheirLimitWithoutEnd) {
  // A list of `lines` entries; without END when `end` is false and the
  // entries reach the list's `limit`.
  const auto list = [](std::size_t lines, const std::string& entry, bool end, std::size_t limit) {
    std::vector<std::string> out{"START"};
    out.insert(out.end(), lines, entry);
    if (end || lines < limit) out.push_back("END");
    return out;
  };
  const std::string gauge = "         2         2";
  const std::string seawall = "  3  4  1  5.0";
  const std::string river = "       2       2     0.0     1.0";
  struct Case {
    const char* name;
    std::size_t gauges, seawalls, rivers1, rivers2;  // lines after START
    bool gaugesCut, riversCut;
  };
  for (const Case& c :
       {Case{"100 gauges", 100, 1, 1, 1, false, false},
        Case{"105 gauges", 105, 1, 1, 1, true, false},
        Case{"10000 seawalls", 1, 10000, 1, 1, false, false},
        Case{"1000 rivers before the next layer and at the end of the file", 1, 1, 1000, 1000,
             false, false},
        Case{"1003 rivers before the next layer", 1, 1, 1003, 1, false, true}}) {
    SCOPED_TRACE(c.name);
    std::string logs[2];
    for (bool end : {false, true}) {
      ResetRunFiles();
      ResetRunParams();
      SetRunConstants();
      layers = LayerArray();
      ControlFile control;
      control.nlayer = "2";
      LayerBlock child;
      child.ds = "50.0";
      child.npart = "2";
      child.tstart = "7.5";
      control.layers.push_back(child);
      LayerBlock& parent = control.layers[0];
      parent.gaugeLines = list(c.gauges, gauge, end, 100);
      parent.seawallLines = list(c.seawalls, seawall, end, 10000);
      parent.riverLines = list(c.rivers1, river, end, 1000);
      control.layers[1].riverLines = list(c.rivers2, river, end, 1000);
      WriteCase(OptionFile{}, control);
      std::string console;
      ASSERT_FALSE(ReadAll(console)) << console;
      EXPECT_EQ(layers(1).NGAUGE, static_cast<int>(std::min<std::size_t>(c.gauges, 100)));
      EXPECT_EQ(layers(1).NSEAWALL, static_cast<int>(c.seawalls));
      EXPECT_EQ(layers(1).NRIVER, static_cast<int>(std::min<std::size_t>(c.rivers1, 1000)));
      EXPECT_EQ(layers(2).NRIVER, static_cast<int>(c.rivers2));
      EXPECT_FLOAT_EQ(layers(2).TSTART, 7.5f);  // the next layer is read
      EXPECT_EQ(console.find("list of Layer-01 holds more than 100 entries") != std::string::npos,
                c.gaugesCut)
          << console;
      EXPECT_EQ(console.find("list of Layer-01 holds more than 1000 entries") != std::string::npos,
                c.riversCut)
          << console;
      EXPECT_EQ(console.find("ERROR"), std::string::npos) << console;
      logs[end ? 1 : 0] = folder.Read("log.txt");
    }
    if (!c.gaugesCut && !c.riversCut) {
      EXPECT_TRUE(logs[0] == logs[1]);
    }
  }

  // The heading after a list at its limit is read by the section search
  // that follows, which counts it once: a fault further on names its own
  // line.
  ResetRunFiles();
  ResetRunParams();
  SetRunConstants();
  layers = LayerArray();
  ControlFile control;
  control.layers[0].gaugeLines = list(100, gauge, false, 100);
  control.layers[0].seawallLines = {"START", seawall, "  x  4  1  5.0", "END"};
  WriteCase(OptionFile{}, control);
  const std::vector<std::string> lines = platform::SplitLines(control.Text());
  const auto bad = std::find(lines.begin(), lines.end(), "  x  4  1  5.0");
  ASSERT_NE(bad, lines.end());
  std::string console;
  ASSERT_TRUE(ReadAll(console));
  EXPECT_NE(console.find(fio::WriteWhole(fio::Format("(A13,I3,A)"),
                                         {"ERROR; line ", static_cast<int>(bad - lines.begin()) + 1,
                                          " of *.cnt"})),
            std::string::npos)
      << console;
}

TEST_F(ReadersTest, ListFileValueLineIsCutAndEchoed) {
  // Header on line 5 after comments; a name longer than 30 columns is cut
  // at column 75.
  folder.Write("Cntrl/case.cnt", ControlFile{}.Text());
  folder.Write("Cntrl/options.opt", OptionFile{}.Text());
  folder.Write("Cntrl/faults.int", "x\r\n");
  folder.Write("Cntrl/cntrl.fil",
               testing::Join({"a", "b", "c", "d", "   # Input file name # (names)",
                              ValueLine("anything", "Cntrl/case.cnt"),
                              ValueLine("", "Cntrl/faults.int"),
                              ValueLine("", "Cntrl/options.opt"),
                              ValueLine("", "Input/" + std::string(40, 'x'))}));
  ::testing::internal::CaptureStdout();
  READ_CNTRL(folder.path());
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(RUN_PARAMS.INPUT_FOLDER, "Input/" + std::string(24, 'x'));
  EXPECT_TRUE(Files().control.IsOpen());
  EXPECT_TRUE(Files().fault.IsOpen());
  EXPECT_TRUE(Files().option.IsOpen());
  // The input folder ends at its first blank; the echo shows the value.
  for (const char* value : {"Input/   note", "Input/ x", "  Input/"}) {
    SCOPED_TRACE(value);
    ResetRunFiles();
    folder.Write("Cntrl/cntrl.fil", testing::CntrlFil("Cntrl/case.cnt", "Cntrl/faults.int",
                                                      "Cntrl/options.opt", value));
    ::testing::internal::CaptureStdout();
    READ_CNTRL(folder.path());
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(RUN_PARAMS.INPUT_FOLDER, "Input/");
    EXPECT_EQ(InputPath("Geometry.dat  (the grid)"), "Input/Geometry.dat");
    Files().log.Flush();
    EXPECT_TRUE(LogHas("Input file folder                           : " +
                       fio::Pad(fio::TrimLeft(value), 30)));
  }
}

TEST_F(ReadersTest, StoredNamesMayHoldBackslashesAndCodePage932) {
  const std::string folderUtf8 = "\xe5\x85\xa5\xe5\x8a\x9b";  // the folder name in kanji
  std::filesystem::create_directories(folder.path() / folderUtf8);
  folder.Write(folderUtf8 + "/case.cnt", ControlFile{}.Text());
  folder.Write("Cntrl/options.opt", OptionFile{}.Text());
  folder.Write("Cntrl/faults.int", "x\r\n");
  const std::string folderCp932 = platform::cp932::FromUtf8(folderUtf8);
  folder.Write("Cntrl/cntrl.fil", CntrlFil(folderCp932 + "\\case.cnt", "Cntrl\\faults.int",
                                           "Cntrl\\options.opt", folderCp932 + "\\"));
  ::testing::internal::CaptureStdout();
  READ_CNTRL(folder.path());
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Files().control.IsOpen());
  EXPECT_TRUE(Files().fault.IsOpen());
  EXPECT_TRUE(Files().option.IsOpen());
  EXPECT_EQ(SolverFilePath(InputPath("a.dat")), folder.path() / folderUtf8 / "a.dat");
}

TEST_F(ReadersTest, ModelLayerBeyondTheLayersInUseStopsTheRun) {
  OptionFile option;
  option.landslide = true;
  option.set["Layer ID"] = "2";
  WriteCase(option, ControlFile{});
  SolverCore core;
  SolverSources sources;
  ::testing::internal::CaptureStdout();
  const int status = RunTidemill(folder.path(), core, sources);
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 1);
  EXPECT_NE(console.find(" ERROR; Layer ID of the landslide simulation is 2, the number of layers is 1"),
            std::string::npos)
      << console;
}

// ---- section finder ------------------------------------------------------

class SectionFinderTest : public ::testing::Test {
 protected:
  // True when the header is found; `line` receives the counter.
  bool Find(const std::string& text, const std::string& header, int& line, std::string* console = nullptr) {
    fio::Reader r = fio::Reader::FromText(text);
    line = 0;
    ::testing::internal::CaptureStdout();
    bool found = true;
    try {
      FIND_SECTION(r, line, header, "\"*.opt\"");
    } catch (const RunStopped&) {
      found = false;
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (console) *console = out;
    return found;
  }
};

TEST_F(SectionFinderTest, SearchesAtMostOneThousandLines) {
  std::string before999, before1000;
  for (int i = 0; i < 999; ++i) before999 += "x\n";
  before1000 = before999 + "x\n";
  int line = 0;
  EXPECT_TRUE(Find(before999 + "# OPTION #\n", "# OPTION #", line));
  EXPECT_EQ(line, 1000);
  std::string console;
  EXPECT_FALSE(Find(before1000 + "# OPTION #\n", "# OPTION #", line, &console));
  EXPECT_EQ(console, "\n ERROR; # OPTION # is not found in \"*.opt\"\n");
}

TEST_F(SectionFinderTest, MatchesTheHeaderAtTheStartOfTheTrimmedLine) {
  int line = 0;
  EXPECT_TRUE(Find("a\r\n    # OPTION # comment\r\nb\r\n", "# OPTION #", line));
  EXPECT_EQ(line, 2);
  EXPECT_FALSE(Find("# Option #\r\n", "# OPTION #", line));
  EXPECT_FALSE(Find("no header\r\n", "# OPTION #", line));
  // Only the first 50 columns are looked at.
  EXPECT_FALSE(Find(std::string(45, ' ') + "# OPTION #\r\n", "# OPTION #", line));
  // A layer block ends the search.
  EXPECT_FALSE(Find("******* LAYER 03 *******\r\n--- SEAWALL ---\r\n", "--- SEAWALL ---", line));
  EXPECT_EQ(line, 1);
}

// ---- seawall maps ----------------------------------------------------------

class SeawallMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunParams();
    ResetRunFiles();
    SetRunConstants();
    RUN_PARAMS.INPUT_FOLDER = folder.text();
  }
  void TearDown() override { ResetRunFiles(); }

  bool Read(const std::string& listLine, int nx, int ny, std::string* console = nullptr) {
    ::testing::internal::CaptureStdout();
    bool ok = true;
    try {
      READ_IGRID(layers, 1, listLine, layers(1).NSEAWALL, nx, ny);
    } catch (const RunStopped&) {
      ok = false;
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (console) *console = out;
    return ok;
  }

  ScratchFolder folder;
  LayerArray layers;
};

TEST_F(SeawallMapTest, TextMapRowsRunFromTheTopAndCodesGiveDirectionAndHeight) {
  layers(1).TIDE = 0.5f;
  // Three rows of three cells; the first line is the top row (j = 3).
  folder.Write("wall.txt",
               "0 1025 0\r\n"
               "3000, 999, 4025\r\n"
               "-1025\r\n0 2010\r\n");  // row 1 continues onto the next line
  layers(1).NSEAWALL = 1;  // an entry listed before the map stays first
  ASSERT_TRUE(Read("READ wall.txt", 3, 3));
  const LAYER& l = layers(1);
  ASSERT_EQ(l.NSEAWALL, 6);
  struct Entry { int x, y, dir; float h; };
  const Entry expected[] = {{1, 1, 1, -2.5f - 0.5f}, {3, 1, 2, 1.0f - 0.5f},
                            {1, 2, 1, -0.5f},        {1, 2, 2, -0.5f},
                            {2, 3, 1, 2.5f - 0.5f}};
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(l.SEAWALL.X(n + 2), expected[n].x) << n;
    EXPECT_EQ(l.SEAWALL.Y(n + 2), expected[n].y) << n;
    EXPECT_EQ(l.SEAWALL.DIR(n + 2), expected[n].dir) << n;
    EXPECT_FLOAT_EQ(l.SEAWALL.HEIGHT(n + 2), expected[n].h) << n;
  }
}

TEST_F(SeawallMapTest, MalformedOrMissingMapsStopTheRun) {
  std::string console;
  EXPECT_FALSE(Read("READ none.txt", 2, 2, &console));
  EXPECT_NE(console.find(" ***************\n ERROR, \n"), std::string::npos) << console;

  folder.Write("short.txt", "1 2\r\n");  // one row of two
  EXPECT_FALSE(Read("READ short.txt", 2, 2, &console));
  EXPECT_NE(console.find("severe (24): End-of-file during read"), std::string::npos) << console;

  folder.Write("bad.txt", "1 x\r\n1 2\r\n");
  EXPECT_FALSE(Read("READ bad.txt", 2, 2, &console));
  EXPECT_NE(console.find("severe (59)"), std::string::npos) << console;
}

// Writes an integer variable "z" of nx x ny values (x fastest) to a netCDF file.
void WriteNetcdfMap(const std::filesystem::path& path, int nx, int ny, const std::vector<int>& z) {
  int id = 0, dims[2] = {}, var = 0;
  ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER, &id), NC_NOERR);
  ASSERT_EQ(nc_def_dim(id, "y", static_cast<std::size_t>(ny), &dims[0]), NC_NOERR);
  ASSERT_EQ(nc_def_dim(id, "x", static_cast<std::size_t>(nx), &dims[1]), NC_NOERR);
  ASSERT_EQ(nc_def_var(id, "z", NC_INT, 2, dims, &var), NC_NOERR);
  ASSERT_EQ(nc_enddef(id), NC_NOERR);
  ASSERT_EQ(nc_put_var_int(id, var, z.data()), NC_NOERR);
  ASSERT_EQ(nc_close(id), NC_NOERR);
}

TEST_F(SeawallMapTest, NetcdfMapStartsWithTheBottomRow) {
  WriteNetcdfMap(folder.path() / "wall.nc", 3, 2, {0, 0, 2015, 1010, 0, 0});
  ASSERT_TRUE(Read("READ wall.nc", 3, 2));
  const LAYER& l = layers(1);
  ASSERT_EQ(l.NSEAWALL, 2);
  EXPECT_EQ(l.SEAWALL.X(1), 3);
  EXPECT_EQ(l.SEAWALL.Y(1), 1);
  EXPECT_EQ(l.SEAWALL.DIR(1), 2);
  EXPECT_FLOAT_EQ(l.SEAWALL.HEIGHT(1), 1.5f);
  EXPECT_EQ(l.SEAWALL.X(2), 1);
  EXPECT_EQ(l.SEAWALL.Y(2), 2);

  // A variable of another size is refused.
  std::string console;
  EXPECT_FALSE(Read("READ wall.nc", 2, 2, &console));
  EXPECT_NE(console.find("the variable z holds 6 values, the grid needs 2 x 2"), std::string::npos)
      << console;
}

TEST_F(SeawallMapTest, EntriesAreBoundedByTheTable) {
  folder.Write("full.txt", "3001 3001\r\n");
  layers(1).NSEAWALL = kMaxSeawalls - 3;
  std::string console;
  EXPECT_FALSE(Read("READ full.txt", 2, 1, &console));
  EXPECT_EQ(layers(1).NSEAWALL, kMaxSeawalls);
  EXPECT_NE(console.find("exceed the table of 10000 entries"), std::string::npos) << console;
}

}  // namespace
}  // namespace tidemill
