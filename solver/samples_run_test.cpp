// The bundled tsunami samples run end to end with the built tidemill: the
// run ends normally, the results are finite, the waves reach the coast, and
// no gauge moves before a wave could have reached it at the fastest
// long-wave speed of its basin.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/subprocess.h"
#include "platform/test_temp_dir.h"
#include "platform/user_dirs.h"
#include "solver/fio/fio.h"
#include "solver/tidemill_run_test_support.h"

namespace tidemill {
namespace {

namespace fs = std::filesystem;

// Under the sanitizers the solver runs many times slower: the samples then
// run for a shorter simulated time, still long enough for the waves to
// reach the gauges that are checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kShortRuns = true;
#else
constexpr bool kShortRuns = false;
#endif

// Replaces the value of the first line of a control file that starts with
// `label`, from the first occurrence at or after `from` (a text that marks
// the section, such as a layer heading; empty for the whole file).
void SetControlValue(const fs::path& control, const std::string& label, const std::string& value,
                     const std::string& from = {}) {
  std::ifstream in(control, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  const auto start = from.empty() ? 0 : content.find(from);
  ASSERT_NE(start, std::string::npos) << from;
  const auto at = content.find(label, start);
  ASSERT_NE(at, std::string::npos) << label;
  const auto end = content.find("\r\n", at);
  content.replace(at, end - at, label + std::string(45 - label.size(), ' ') + value);
  std::ofstream(control, std::ios::binary) << content;
}

void SetCalculationTime(const fs::path& control, const std::string& seconds) {
  SetControlValue(control, "Calculation time (sec)", seconds);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path SourceRoot() {
  if (const char* dir = std::getenv("MORVANE_SOURCE_DIR")) return dir;
  return fs::path(__FILE__).parent_path().parent_path();
}

struct GridValues {
  int nx = 0, ny = 0;
  std::vector<float> v;  // row j = 1 first, i fastest
  float operator()(int i, int j) const {
    return v[static_cast<std::size_t>((j - 1) * nx + (i - 1))];
  }
};

GridValues ReadTextGrid(const fs::path& path, int nx, int ny) {
  GridValues g;
  g.nx = nx;
  g.ny = ny;
  g.v.assign(static_cast<std::size_t>(nx * ny), 0.0f);
  std::ifstream in(path);
  for (int j = ny; j >= 1; --j)
    for (int i = 1; i <= nx; ++i) {
      std::string field;
      in >> field;
      g.v[static_cast<std::size_t>((j - 1) * nx + (i - 1))] =
          field.find('*') != std::string::npos ? NAN : std::strtof(field.c_str(), nullptr);
    }
  EXPECT_TRUE(in) << path;
  return g;
}

GridValues ReadNetcdfGrid(const fs::path& path, int nx, int ny) {
  GridValues g;
  g.nx = nx;
  g.ny = ny;
  g.v.assign(static_cast<std::size_t>(nx * ny), 0.0f);
  int ncid = 0, var = 0;
  EXPECT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR) << path;
  EXPECT_EQ(nc_inq_varid(ncid, "z", &var), NC_NOERR);
  EXPECT_EQ(nc_get_var_float(ncid, var, g.v.data()), NC_NOERR);
  nc_close(ncid);
  return g;
}

// Gauge series: time and one value per gauge.
struct Series {
  std::vector<float> time;
  std::vector<std::vector<float>> values;  // [gauge][line]
};

Series ReadGauges(const fs::path& path) {
  Series s;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string f;
    std::getline(fields, f, ',');
    s.time.push_back(std::strtof(f.c_str(), nullptr));
    std::size_t k = 0;
    while (std::getline(fields, f, ',')) {
      if (s.values.size() <= k) s.values.resize(k + 1);
      s.values[k].push_back(f.find('*') != std::string::npos ? NAN : std::strtof(f.c_str(), nullptr));
      ++k;
    }
  }
  return s;
}

class SamplesRunTest : public ::testing::Test {
 protected:
  // Copies the sample into a scratch folder and runs tidemill there.
  void RunSample(const std::string& name, const std::string& shortTime) {
    CopySample(name, folder.path());
    if (kShortRuns) SetCalculationTime(folder.path() / "Cntrl" / "case.cnt", shortTime);
    RunIn(folder.path());
  }
  void CopySample(const std::string& name, const fs::path& to) {
    const fs::path source = SourceRoot() / "samples" / "tsunami" / name;
    ASSERT_TRUE(fs::exists(source / "Cntrl" / "cntrl.fil")) << source;
    fs::create_directories(to);
    fs::copy(source, to, fs::copy_options::recursive);
  }
  void RunIn(const fs::path& caseFolder) {
    platform::ProcessLaunch process;
    process.program = platform::ExecutableDir() / "tidemill";
    process.workingDirectory = caseFolder;
    process.standardInput = "/dev/null";
    const auto r = platform::RunProcess(process);
    ASSERT_TRUE(r.started) << r.error;
    ASSERT_EQ(r.exitCode, 0) << ReadAll(caseFolder / "log.txt");
  }
  fs::path Out(const std::string& name) const { return folder.path() / "Output" / name; }

  // The waves must have moved the level somewhere in the run: a level that
  // never changes after the start means a step that does nothing.
  bool LevelsMoved(const GridValues& first, const GridValues& last) const {
    for (std::size_t k = 0; k < first.v.size(); ++k)
      if (first.v[k] != last.v[k]) return true;
    return false;
  }

  // Checks a gauge at cell (gi, gj) of a layer of cell size ds: finite
  // values, a wave of at least `minWave`, and no movement before the
  // fastest long wave (depth hmax) could come from the nearest cell whose
  // initial level differs from 0 by more than 1 % of the largest one.
  void CheckArrival(const Series& s, std::size_t gauge, const GridValues& initial, int gi, int gj,
                    double ds, double hmax, double minWave) {
    ASSERT_LT(gauge, s.values.size());
    const auto& v = s.values[gauge];
    double peak0 = 0.0;
    for (float z : initial.v)
      if (z > -990.0f) peak0 = std::max(peak0, std::fabs(static_cast<double>(z)));
    double nearest = 1e30;
    for (int j = 1; j <= initial.ny; ++j)
      for (int i = 1; i <= initial.nx; ++i) {
        const float z = initial(i, j);
        if (z > -990.0f && std::fabs(z) > 0.01 * peak0)
          nearest = std::min(nearest, std::hypot(i - gi, j - gj) * ds);
      }
    const double arrival = nearest / std::sqrt(9.8 * hmax);
    double wave = 0.0, early = 0.0;
    for (std::size_t k = 0; k < v.size(); ++k) {
      ASSERT_TRUE(std::isfinite(v[k])) << "gauge " << gauge << " line " << k;
      const double dev = std::fabs(v[k] - v[0]);
      wave = std::max(wave, dev);
      if (s.time[k] < 0.8 * arrival) early = std::max(early, dev);
    }
    EXPECT_GT(wave, minWave) << "gauge " << gauge << " saw no wave";
    EXPECT_LT(early, 0.1 * wave) << "gauge " << gauge << " moved before " << arrival << " s";
  }

  // A folder of its own per run (the process id is part of its name), so
  // that test programs of several build folders can run at once.
  platform::testing_support::TempDir folder;
};

TEST_F(SamplesRunTest, FaultOnANestedSlopingBasin) {
  RunSample("fault-basin", "600.0");
  const int steps = kShortRuns ? 300 : 600;
  const GridValues z0 = ReadTextGrid(Out("Z1000000.dat"), 80, 50);
  const GridValues zEnd = ReadTextGrid(Out(kShortRuns ? "Z1000300.dat" : "Z1000600.dat"), 80, 50);
  ASSERT_TRUE(LevelsMoved(z0, zEnd)) << "the sea level did not move in the whole run";

  // The faults lifted the sea floor and the level by up to a few metres.
  const GridValues deform = ReadTextGrid(Out("DEFORM1.dat"), 80, 50);
  float lift = 0.0f;
  for (float d : deform.v) lift = std::max(lift, d);
  EXPECT_GT(lift, 0.5f);
  EXPECT_LT(lift, 4.0f);

  // Maxima of both layers are finite; the child layer, at the coast, sees
  // the wave.
  for (const char* name : {"ZMAX1.dat", "ZMAX2.dat"}) {
    const bool child = std::string(name) == "ZMAX2.dat";
    const GridValues zmax = ReadTextGrid(Out(name), child ? 45 : 80, child ? 45 : 50);
    float top = -1e30f;
    for (float z : zmax.v) {
      ASSERT_TRUE(std::isfinite(z)) << name;
      top = std::max(top, z);
    }
    EXPECT_GT(top, child ? 0.2f : 0.5f) << name;
    EXPECT_LT(top, 20.0f) << name;
  }

  const Series g1 = ReadGauges(Out("Water_Gauge1.dat"));
  ASSERT_EQ(g1.time.size(), static_cast<std::size_t>(steps / 2));  // every second step
  // Gauge 3 lies on the slope at cell (60, 25), gauge 4 near the coast at
  // (70, 25), far from the source.
  CheckArrival(g1, 2, z0, 60, 25, 750.0, 1000.0, 0.1);
  if (!kShortRuns) CheckArrival(g1, 3, z0, 70, 25, 750.0, 1000.0, 0.1);
  const Series g2 = ReadGauges(Out("Water_Gauge2.dat"));
  ASSERT_EQ(g2.values.size(), 3u);
  for (const auto& v : g2.values)
    for (float z : v) ASSERT_TRUE(std::isfinite(z));
}

TEST_F(SamplesRunTest, GaussianHumpWithNetcdfResults) {
  RunSample("gauss-hump", "360.0");
  const GridValues z0 = ReadNetcdfGrid(Out("Z1000000.nc"), 100, 80);
  const GridValues zEnd = ReadNetcdfGrid(Out(kShortRuns ? "Z1000180.nc" : "Z1000300.nc"), 100, 80);
  ASSERT_TRUE(LevelsMoved(z0, zEnd)) << "the sea level did not move in the whole run";
  // The initial level is the hump of the file.
  EXPECT_NEAR(z0(30, 40), 2.0 * std::exp(-18.0 * 0.5 / 225.0), 1e-4);
  const GridValues zmax = ReadNetcdfGrid(Out("ZMAX1.nc"), 100, 80);
  for (float z : zmax.v) ASSERT_TRUE(std::isfinite(z));
  const Series g = ReadGauges(Out("Water_Gauge1.dat"));
  ASSERT_EQ(g.values.size(), 4u);
  // Gauge 2 at cell (55, 40) on the flat part, gauge 3 at (80, 40) on the
  // slope.
  CheckArrival(g, 1, z0, 55, 40, 200.0, 100.0, 0.05);
  if (!kShortRuns) CheckArrival(g, 2, z0, 80, 40, 200.0, 100.0, 0.05);
}

// A metre child in a longitude-latitude parent has no joint position in
// it, so two-way nesting feeds nothing back: neither the levels nor the
// maxima of the parent may depend on the nesting method.
TEST_F(SamplesRunTest, MetreChildOfASphericalLayerFeedsNoMaximaBack) {
  std::string results[2][3];
  for (int method = 0; method <= 1; ++method) {
    const fs::path at = folder.path() / ("nesting" + std::to_string(method));
    CopySample("fault-basin", at);
    const fs::path control = at / "Cntrl" / "case.cnt";
    SetCalculationTime(control, "300.0");
    SetControlValue(control, "Coordinate  (0:Meter, 1:Lat and long)", "1");
    SetControlValue(control, "Spatial Grid Size", "0.45");  // minutes, about 830 m
    SetControlValue(control, "Nesting method  (1-way => 0 or 2-way => 1)", std::to_string(method));
    RunIn(at);
    if (HasFatalFailure()) return;
    int k = 0;
    for (const char* name : {"Z1000150.dat", "ZMAX1.dat", "TZMAX1.dat"}) {
      results[method][k] = ReadAll(at / "Output" / name);
      ASSERT_FALSE(results[method][k].empty()) << name;
      ++k;
    }
  }
  EXPECT_EQ(results[0][0], results[1][0]) << "Z1000150.dat";
  EXPECT_EQ(results[0][1], results[1][1]) << "ZMAX1.dat";
  EXPECT_EQ(results[0][2], results[1][2]) << "TZMAX1.dat";
}

// A netCDF-4 copy of a sample's bathymetry (nccopy -k nc4), read by the
// library in the run's reader process, gives the results of the classic file:
// with text results every result file byte for byte; with netCDF results
// (copies of the bathymetry, so netCDF-4 files then, written in the reader
// process) the gauges byte for byte and every grid value for value.
TEST_F(SamplesRunTest, Netcdf4BathymetryGivesTheResultsOfItsClassicFile) {
  for (const std::string ext : {"dat", "nc"}) {
    SCOPED_TRACE(ext);
    const fs::path classic = folder.path() / ("classic_" + ext);
    const fs::path hdf = folder.path() / ("netcdf4_" + ext);
    for (const fs::path& run : {classic, hdf}) {
      CopySample("gauss-hump", run);
      // 30 steps, and the level grids alone: each netCDF-4 result is one
      // request to the run's reader process.
      SetCalculationTime(run / "Cntrl" / "case.cnt", "60.0");
      SetControlValue(run / "Cntrl" / "case.cnt", "Output value (Elv/Dph/Flx/Vel/Hpr/Max)", "Elv");
      SetControlValue(run / "Cntrl" / "options.opt", "Extention of output files (nc/grd/dat)", ext);
    }
    platform::ProcessLaunch nccopy;
    nccopy.program = "nccopy";
    nccopy.arguments = {"-k", "nc4", (classic / "Input/Geometry.nc").string(),
                        (hdf / "Input/Geometry.nc").string()};
    const platform::ProcessResult copied = platform::RunProcess(nccopy);
    if (!copied.started || copied.exitCode != 0) GTEST_SKIP() << "nccopy (netcdf-bin) is not available";
    ASSERT_EQ(ReadAll(hdf / "Input/Geometry.nc").substr(0, 4), "\x89HDF");
    RunIn(classic);
    RunIn(hdf);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(classic / "Output"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> hdfNames;
    for (const auto& entry : fs::directory_iterator(hdf / "Output"))
      hdfNames.push_back(entry.path().filename().string());
    std::sort(hdfNames.begin(), hdfNames.end());
    ASSERT_EQ(names, hdfNames);
    int grids = 0;
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const fs::path a = classic / "Output" / name, b = hdf / "Output" / name;
      if (fs::path(name).extension() != ".nc") {
        EXPECT_TRUE(ReadAll(a) == ReadAll(b));
        continue;
      }
      ++grids;
      EXPECT_EQ(ReadAll(b).substr(0, 4), "\x89HDF");
      const GridValues va = ReadNetcdfGrid(a, 100, 80), vb = ReadNetcdfGrid(b, 100, 80);
      ASSERT_EQ(va.v.size(), vb.v.size());
      EXPECT_EQ(std::memcmp(va.v.data(), vb.v.data(), va.v.size() * sizeof(float)), 0);
    }
    EXPECT_EQ(grids > 0, ext == "nc");
    EXPECT_GT(names.size(), 4u);
  }
}

// The boundary line as the main program's case writer composes it, the
// side code and the mode with a comma between them ("1111,1"), gives the
// results of the same line with the mode in its own columns from column
// 76; also with a reflective top and left, and with a side of levels from
// a file (whose name follows on the next line). A level of that file that
// is no number stops the run with the file's name and line.
TEST_F(SamplesRunTest, BoundaryLineWithTheModeAfterACommaGivesTheResultsOfTheColumnForm) {
  const std::string label = "Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)";
  // 30 steps of 2 s; the file holds a level for each.
  std::string levels;
  for (int n = 1; n <= 30; ++n) levels += std::to_string(0.05 * n) + "\r\n";
  const auto write = [&](const fs::path& at, const std::string& value,
                         const std::string& fileLevels) {
    CopySample("gauss-hump", at);
    SetCalculationTime(at / "Cntrl" / "case.cnt", "60.0");
    const fs::path options = at / "Cntrl" / "options.opt";
    SetControlValue(options, label, value);
    if (fileLevels.empty()) return;
    std::string text = ReadAll(options);
    const auto end = text.find("\r\n", text.find(label));
    text.insert(end + 2, std::string(45, ' ') + "bnd.txt\r\n");
    std::ofstream(options, std::ios::binary) << text;
    std::ofstream(at / "Input" / "bnd.txt", std::ios::binary) << fileLevels;
  };
  struct Case {
    const char* columns;  // side code, mode from column 76
    const char* comma;
    bool file;
  };
  for (const Case& c : {Case{"1111", "1111,1", false}, Case{"1010", "1010,0", false},
                        Case{"3000", "3000,0", true}}) {
    SCOPED_TRACE(c.comma);
    const std::string mode(1, c.comma[5]);
    const fs::path columns = folder.path() / (std::string("columns_") + c.columns);
    const fs::path comma = folder.path() / (std::string("comma_") + c.columns);
    write(columns, std::string(c.columns) + std::string(26, ' ') + mode, c.file ? levels : "");
    write(comma, c.comma, c.file ? levels : "");
    RunIn(columns);
    RunIn(comma);
    if (HasFatalFailure()) return;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(columns / "Output"))
      names.push_back(entry.path().filename().string());
    EXPECT_GT(names.size(), 4u);
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(ReadAll(columns / "Output" / name) == ReadAll(comma / "Output" / name));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(comma / "Output"), fs::directory_iterator()),
              static_cast<long>(names.size()));
  }
  {
    const fs::path at = folder.path() / "nan_level";
    std::string bad = levels;
    bad.replace(bad.find("0.550000"), 8, "nan");
    write(at, "3000,0", bad);
    const auto r = testing::RunTidemillThroughShell(at, "exec \"$0\" > console.txt 2>&1");
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 1);
    const std::string console = ReadAll(at / "console.txt");
    EXPECT_NE(console.find(" ERROR; the level \"nan\" is not a finite number\n"
                            " ERROR; line  11 of Input/bnd.txt"),
              std::string::npos)
        << console;
  }
}


// Lines of the control file and the input-file list as users and other
// writers of the case put them give the results of the sample as it
// stands: an empty list whose start line (NONE) is followed by END lines,
// blank and comment lines, or whose start line is END; an
// output folder followed by a note, or in a ruled line; an input folder
// followed by a note. The output folder ends at its first blank; a field
// that begins with three blanks is empty, so the results stand in the case
// folder itself.
TEST_F(SamplesRunTest, ListsAndFoldersWrittenWithNotesGiveTheResultsOfThePlainLines) {
  const auto replace = [](const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadAll(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary) << text;
  };
  const std::string kFolderLabel = "Output file folder";
  const std::string kGauges =
      "START\r\n        30        40\r\n        55        40\r\n        80        40\r\n"
      "        90        40\r\nEND\r\n";
  struct Case {
    const char* name;
    bool noGauges;  // the gauge list of the sample replaced by NONE
    std::function<void(const fs::path&)> change;
    const char* results;  // where the results stand, in the case folder
  };
  const auto control = [](const fs::path& at) { return at / "Cntrl" / "case.cnt"; };
  const auto output = [&](const std::string& value) {
    return [&, value](const fs::path& at) { SetControlValue(control(at), kFolderLabel, value); };
  };
  const Case kCases[] = {
      {"walls_and_rivers_NONE_END", false,
       [&](const fs::path& at) {
         replace(control(at), "Height\r\nNONE\r\n", "Height\r\nNONE\r\nEND\r\n");
         replace(control(at), "Rate\r\nNONE\r\n", "Rate\r\n  none\r\n  End of the list\r\n");
       },
       "Output"},
      {"gauges_NONE_END", true,
       [&](const fs::path& at) {
         replace(control(at), "     X          Y\r\nNONE\r\n",
                 "     X          Y\r\nNONE\r\nEND\r\n");
       },
       "Output"},
      // Blank, comment and END lines after NONE, and END alone.
      {"lists_closed_by_END_lines", true,
       [&](const fs::path& at) {
         replace(control(at), "     X          Y\r\nNONE\r\n",
                 "     X          Y\r\nEND\r\n\r\n");
         replace(control(at), "Height\r\nNONE\r\n",
                 "Height\r\nNONE\r\n\r\n# switched off for this run\r\nEND\r\nEND\r\n");
         replace(control(at), "Rate\r\nNONE\r\n", "Rate\r\nEND\r\n");
       },
       "Output"},
      {"output_folder_and_a_note", false, output("Output/    results of run 3"), "Output"},
      {"output_folder_ruled", false,
       output(fio::Pad("Output/", 30) + "| the result folder of the case"), "Output"},
      {"output_folder_after_three_blanks", false, output("   Output/"), "."},
      {"output_folder_and_a_short_note", false, output("Output/ (run 3)"), "Output"},
      {"input_folder_and_a_note", false,
       [&](const fs::path& at) {
         replace(at / "Cntrl" / "cntrl.fil", "Input/\r\n", "Input/   note\r\n");
       },
       "Output"},
      {"input_folder_and_a_word", false,
       [&](const fs::path& at) {
         replace(at / "Cntrl" / "cntrl.fil", "Input/\r\n", "Input/ x\r\n");
       },
       "Output"},
  };
  std::map<bool, fs::path> plain;  // by noGauges
  for (const bool noGauges : {false, true}) {
    const fs::path at = folder.path() / (noGauges ? "plain_without_gauges" : "plain");
    CopySample("gauss-hump", at);
    SetCalculationTime(control(at), "60.0");
    if (noGauges) replace(control(at), kGauges, "NONE\r\n");
    RunIn(at);
    if (HasFatalFailure()) return;
    plain[noGauges] = at / "Output";
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path at = folder.path() / c.name;
    CopySample("gauss-hump", at);
    SetCalculationTime(control(at), "60.0");
    if (c.noGauges) replace(control(at), kGauges, "NONE\r\n");
    c.change(at);
    fs::create_directories(at / c.results);
    RunIn(at);
    if (HasFatalFailure()) return;
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(plain[c.noGauges])) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".")) continue;  // the sample's .keep
      SCOPED_TRACE(name);
      ASSERT_TRUE(fs::exists(at / c.results / name));
      EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(at / c.results / name));
      ++compared;
    }
    EXPECT_GT(compared, 4);
    // Nothing went elsewhere: the sample's Output folder keeps only its
    // .keep when the results stand in another folder.
    if (std::string(c.results) != "Output")
      for (const auto& entry : fs::directory_iterator(at / "Output"))
        EXPECT_EQ(entry.path().filename(), ".keep");
  }
}

// The debris model on in the child layer of the fault sample: an eddy
// viscosity or an interface resistance so large that the debris fluxes
// overflow is taken as read, and the run ends with the report of the state
// that is no longer a finite number, before the output of that step, with
// no NaN in any result. A large viscosity that the fluxes still hold runs
// to its end.
TEST_F(SamplesRunTest, DebrisThatIsNoLongerAFiniteNumberEndsTheRun) {
  const auto debrisCase = [&](const fs::path& at, const std::string& viscosity,
                              const std::string& resistance) {
    CopySample("fault-basin", at);
    const fs::path control = at / "Cntrl" / "case.cnt";
    SetCalculationTime(control, "30.0");
    SetControlValue(control, "Snapshots (Time step;interval,start,end)", "5,0,0");
    SetControlValue(control, "Snapshots (Time step;interval,start,end)", "5,0,0", "LAYER 02");
    const fs::path options = at / "Cntrl" / "options.opt";
    std::string text = ReadAll(options);
    const std::string off = fio::Pad("Debris simulation (ON:1, OFF:0)", 45) + "0\r\n";
    const auto at0 = text.find(off);
    ASSERT_NE(at0, std::string::npos);
    std::string on;
    for (const auto& [label, value] : std::vector<std::pair<std::string, std::string>>{
             {"Debris simulation (ON:1, OFF:0)", "1"},
             {"Layer ID", "2"},
             {"--- MATERIAL PROPERTIES ---", ""},
             {"Density of seawater (g/cm3)", "1.0"},
             {"Density of debris (g/cm3)", "1.5"},
             {"Coefficient of interface resistance", resistance},
             {"Manning coefficient of debris flow", "0.03"},
             {"Coefficient of eddy viscosity", viscosity},
             {"File name for thickness of debris", "debris.dat"},
             {"Data file format", "*"},
             {"Boundary (B/T/L/R; rf:0, open:1)", "0011"}})
      on += (value.empty() ? label : fio::Pad(label, 45) + value) + "\r\n";
    text.replace(at0, off.size(), on);
    std::ofstream(options, std::ios::binary) << text;
    // 2 m of debris over a square of the child layer (45 x 45 cells).
    std::string grid;
    for (int j = 0; j < 45; ++j) {
      for (int i = 0; i < 45; ++i)
        grid += std::string(i > 0 ? " " : "") +
                (i >= 10 && i < 30 && j >= 10 && j < 30 ? "2.00" : "0.00");
      grid += "\r\n";
    }
    std::ofstream(at / "Input" / "debris.dat", std::ios::binary) << grid;
  };
  const auto noNan = [](const fs::path& dir) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string text = ReadAll(entry.path());
      for (const char* notANumber : {"NaN", "nan", "Infinity", "Inf"})
        EXPECT_EQ(text.find(notANumber), std::string::npos) << entry.path();
      ++files;
    }
    return files;
  };
  struct Case {
    const char* viscosity;
    const char* resistance;
    const char* report;  // empty: the run ends normally
  };
  const std::string kReport = " of Layer-02 is no longer a finite number in step ";
  for (const Case& c : {Case{"-3.4e38", "0.1 0.2 0.3", "debris x flux"},
                        Case{"3.4e38", "0.1 0.2 0.3", "debris x flux"},
                        Case{"0.2", "3.4e38 0.2 0.3", "debris x flux"},
                        Case{"-1e30", "0.1 0.2 0.3", ""}}) {
    SCOPED_TRACE(std::string(c.viscosity) + " / " + c.resistance);
    const fs::path at = folder.path() / (std::string(c.viscosity) + "_" + c.resistance);
    debrisCase(at, c.viscosity, c.resistance);
    if (HasFatalFailure()) return;
    const auto r = testing::RunTidemillThroughShell(at, "exec \"$0\" > console.txt 2>&1");
    ASSERT_TRUE(r.started) << r.error;
    const std::string console = ReadAll(at / "console.txt");
    if (std::string(c.report).empty()) {
      EXPECT_EQ(r.exitCode, 0) << console;
      EXPECT_TRUE(fs::exists(at / "Output" / "ZDS2000015.dat"));
    } else {
      EXPECT_EQ(r.exitCode, 1) << console;
      EXPECT_NE(console.find(" ERROR; the " + std::string(c.report) + kReport), std::string::npos)
          << console;
      EXPECT_NE(console.find(": the computation is unstable\n"), std::string::npos) << console;
      EXPECT_EQ(console.find("Computation Terminated"), std::string::npos) << console;
    }
    EXPECT_GT(noNan(at / "Output"), 10);
  }
}

// A water flux that stops being a finite number in the last step of a
// run (an eddy viscosity whose product with the time step overflows) ends
// the run before that step's output, which would write it into the flux,
// velocity and pressure snapshots.
TEST_F(SamplesRunTest, WaterFluxThatIsNoLongerAFiniteNumberEndsTheRunBeforeItsOutput) {
  CopySample("fault-basin", folder.path());
  const fs::path control = folder.path() / "Cntrl" / "case.cnt";
  SetCalculationTime(control, "2.0");  // one step
  SetControlValue(control, "Coefficient of eddy viscosity", "3.4e38");
  SetControlValue(control, "Output value (Elv/Dph/Flx/Vel/Hpr/Max)", "Elv/Dph/Flx/Vel/Hpr/Max");
  SetControlValue(control, "Snapshots (Time step;interval,start,end)", "1,0,0");
  const auto r = testing::RunTidemillThroughShell(folder.path(), "exec \"$0\" > console.txt 2>&1");
  ASSERT_TRUE(r.started) << r.error;
  const std::string console = ReadAll(folder.path() / "console.txt");
  EXPECT_EQ(r.exitCode, 1) << console;
  EXPECT_NE(console.find(" ERROR; the water flux of Layer-01 is no longer a finite number in step 1"),
            std::string::npos)
      << console;
  for (const auto& entry : fs::directory_iterator(folder.path() / "Output")) {
    const std::string text = ReadAll(entry.path());
    for (const char* notANumber : {"NaN", "nan", "Inf", "inf"})
      EXPECT_EQ(text.find(notANumber), std::string::npos) << entry.path();
  }
  EXPECT_FALSE(fs::exists(Out("M1000001.dat")));
}

}  // namespace
}  // namespace tidemill
