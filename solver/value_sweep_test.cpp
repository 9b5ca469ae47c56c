// Every switch, limit and grid number of the control and option files, and
// the values of the initial condition, set in turn to -1, 0, 1, 2, 9 and
// the smallest integer in a small two-layer case with the landslide and
// debris models on and a hump of water (or a fault, for the limits of the
// fault model) to move: tidemill runs as a process and ends as its row
// says: with success, or with an input error that names where it is (the
// line, or the layer of a model switch); or, for a value that the run takes
// as read, with success or with the computation's own report that the flow
// has diverged. Never with a signal or a sanitizer report. Values of the
// landslide's series files that are no numbers read as 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "solver/input/case_files_test_support.h"
#include "solver/setup/setup_test_support.h"
#include "solver/tidemill_run_test_support.h"

namespace tidemill {
namespace value_sweep_test {

using testing::ControlFile;
using testing::LayerBlock;
using testing::OptionFile;
using testing::ScratchFolder;

enum class File { Control, Option, Initial };

// How a run of a row may end.
enum class Ends {
  // With success, or with an input error that names where it is; never
  // with a failure of the computation.
  RunOrInputError,
  // The value is taken as read: success, or the end of a flow that it made
  // diverge, with the computation's report ("the computation is unstable")
  // or the report of results too large for their format; never an input
  // error.
  AsRead,
};

// One row of the sweep: the value line `label` (its `occurrence`-th line
// in the file, counted from 1; in the control file counted within the
// layer `layer`) gets `pattern` with "V" replaced by the value. A label
// that begins with "@" names a list entry: the line that is the rest of
// the label, which `pattern` replaces whole.
struct Row {
  File file;
  const char* label;
  int layer = 1;       // control file: the layer block
  int occurrence = 1;  // option file: which of the lines of that label
  const char* pattern = "V";
  // The initial condition is a fault at the sea surface in layer 1 rather
  // than the hump, so that the limits of the fault model are used.
  bool fault = false;
  Ends ends = Ends::RunOrInputError;
  // Both layers in longitude and latitude, where no projection is made.
  bool spherical = false;
};

// The initial file of a fault at the surface under layer 1.
std::string SurfaceFault() {
  const auto line = [](const char* label, const char* value) {
    return fio::Pad(label, 30) + value;
  };
  return testing::Join({"# Initial Water Elevation #", line("Index for Initial condition  :", "1"),
                        "# Fault parameter #", line("Number of faults             :", "1"),
                        line("Horizontal effect(No:0,Yes:1):", "1"), "--- Fault 01 ---",
                        line("Cartesian => 0,Spherical => 1", "0"),
                        line("Fault origin (lon or x-grid)", "3"),
                        line("Fault origin (lat or y-grid)", "3"),
                        line("Rupture time (sec)", "0.0"),
                        line("Depth (m)", "0.0"), line("Slip (m)", "1.0"), line("Dip", "20.0"),
                        line("Strike", "0.0"), line("Slip angle", "90.0"),
                        line("Fault length", "30.0"), line("Fault width", "20.0"),
                        line("Cal. area (m)", "100.0")});
}

// The lines of the case as the builders write them, split at CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    out.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines) { return testing::Join(lines); }

// Replaces the value of the row's line, from column `column` on.
std::string WithValue(const std::string& text, const Row& row, const std::string& value,
                      const char* blockMark, std::size_t column = 46) {
  std::vector<std::string> lines = Lines(text);
  int block = 0, seen = 0;
  std::string pattern = row.pattern;
  pattern.replace(pattern.find('V'), 1, value);
  const bool entry = row.label[0] == '@';
  const std::string label = row.label + (entry ? 1 : 0);
  for (std::string& line : lines) {
    if (blockMark != nullptr && line.rfind(blockMark, 0) == 0) ++block;
    if (blockMark != nullptr && block != row.layer) continue;
    if (entry) {
      if (line != label) continue;
      line = pattern;
      return Joined(lines);
    }
    if (line.rfind(label, 0) != 0) continue;
    if (++seen != row.occurrence) continue;
    line = fio::Pad(line.substr(0, column - 1), column - 1) + pattern;
    return Joined(lines);
  }
  ADD_FAILURE() << "no line " << row.label;
  return text;
}

// A grid of nx x ny cells sloping from 20 m of water on the left to 7 m of
// land on the right.
std::string SlopeGrid(int nx, int ny, double step) {
  std::vector<std::string> rows;
  for (int j = 0; j < ny; ++j) {
    std::string row;
    for (int i = 0; i < nx; ++i) row += fio::Write(fio::Format("(F8.2)"), {20.0 - step * i});
    rows.push_back(row);
  }
  return Joined(rows);
}

std::string RowName(const Row& row) {
  std::string name = row.file == File::Control  ? "Cnt"
                     : row.file == File::Option ? "Opt"
                                                : "Init";
  if (row.file == File::Control) name += "L" + std::to_string(row.layer);
  if (row.occurrence > 1) name += "N" + std::to_string(row.occurrence);
  name += "_";
  for (const char* c = row.label; *c != '\0'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c)))
      name += *c;
    else if (name.back() != '_')
      name += '_';
  }
  if (std::string(row.pattern) != "V") {
    name += "_";
    for (const char* c = row.pattern; *c != '\0'; ++c)
      name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  if (row.fault) name += "_fault";
  if (row.ends == Ends::AsRead) name += "_as_read";
  if (row.spherical) name += "_spherical";
  if (name.back() == '_') name.pop_back();
  return name;
}

void PrintTo(const Row& row, std::ostream* out) { *out << row.label; }

// The values of every row.
constexpr int kValues[] = {-1, 0, 1, 2, 9, -2147483647 - 1};

// The case of the sweep, and tidemill run on it.
class SweepCase {
 protected:
  // The case: a dispersive layer 1 of 10 x 8 cells of 9 m with the
  // landslide, its child layer 2 of 18 x 12 cells of 3 m in three sub-steps
  // with the debris, both sloping from sea to land; six steps of 0.25 s, a
  // hump of 1 m in layer 1 and a tide gauge in each layer. `row`, when
  // given, sets its line to `value`; `change` changes the option file.
  void WriteCase(const std::filesystem::path& folder, const Row* row, int value,
                 const std::function<void(OptionFile&)>& change = {}) {
    for (const char* d : {"Cntrl", "Input", "Output"})
      std::filesystem::create_directories(folder / d);
    OptionFile option;
    option.landslide = true;
    option.debris = true;
    option.debrisLayer = "2";
    // The ellipsoid, the central meridian and the latitude of origin are
    // read for a projection of the user's own only.
    if (row != nullptr && row->file == File::Option &&
        (std::string(row->label).starts_with("Ellipsoid") ||
         std::string(row->label).starts_with("Central_Meridian") ||
         std::string(row->label).starts_with("Latitude of Origin")))
      option.zone = 0;
    if (change) change(option);
    ControlFile control;
    control.nlayer = "2";
    control.calcTime = "1.5";
    LayerBlock& parent = control.layers[0];
    parent.disp = "1";
    parent.ds = "9.0";
    parent.dt = "0.25";
    parent.snap = "2,0,0";
    parent.gauges = "1,0,0";
    parent.gaugeList = {"         5         4"};
    parent.seawallList = {"  3  4  1  5.0"};
    parent.riverList = {"  2  3  90.0  10.0"};
    LayerBlock child;
    child.nx = "18";
    child.ny = "12";
    child.ds = "3.0";
    child.npart = "3";
    child.bathy = "Child.dat";
    child.snap = "2,0,0";
    child.gauges = "1,0,0";
    child.gaugeList = {"         4         3"};
    child.seawallList = {"  5  6  2  2.0"};
    child.riverList = {"  4  5  0.0  1.0"};
    control.layers.push_back(child);
    if (row != nullptr && row->spherical) {
      // Cells of about 11 m and 3.7 m.
      for (LayerBlock& b : control.layers) b.coord = "1";
      control.layers[0].ds = "0.006";
      control.layers[1].ds = "0.002";
    }

    std::string optionText = option.Text();
    std::string controlText = control.Text();
    std::string initialText =
        row != nullptr && row->fault ? SurfaceFault() : testing::HumpFile("1.0");
    const std::string text = std::to_string(value);
    if (row != nullptr) {
      switch (row->file) {
        case File::Option: optionText = WithValue(optionText, *row, text, nullptr); break;
        case File::Control:
          controlText = WithValue(controlText, *row, text, "******* LAYER");
          break;
        case File::Initial: initialText = WithValue(initialText, *row, text, nullptr, 31); break;
      }
    }
    const auto write = [&](const std::string& name, const std::string& content) {
      std::ofstream(folder / name, std::ios::binary) << content;
    };
    write("Cntrl/cntrl.fil", testing::CntrlFil());
    write("Cntrl/options.opt", optionText);
    write("Cntrl/case.cnt", controlText);
    write("Cntrl/faults.int", initialText);
    write("Input/Geometry.dat", SlopeGrid(10, 8, 2.0));
    write("Input/Child.dat", SlopeGrid(18, 12, 1.0));
    // The maps of either model fit either layer.
    write("Input/thick.dat", testing::FlatGrid(18, 12, 2.0));
    write("Input/debris.dat", testing::FlatGrid(18, 12, 0.5));
    for (const char* k : {"k1.dat", "k2.dat", "k3.dat"})
      write(std::string("Input/") + k, testing::FlatGrid(18, 12, 0.5));
  }

  static std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  ScratchFolder folder;
};

class ValueSweepTest : public SweepCase, public ::testing::TestWithParam<Row> {};

TEST_P(ValueSweepTest, EndsAsItsRowSays) {
  const Row& row = GetParam();
  for (int value : kValues) {
    SCOPED_TRACE(::testing::Message() << row.label << " = " << value);
    const std::filesystem::path dir = folder.path() / std::to_string(value);
    WriteCase(dir, &row, value);
    std::string console;
    const int status = testing::RunTidemillKeepingConsole(dir, console);
    EXPECT_TRUE(status == 0 || status == 1) << "status " << status << "\n" << console;
    if (status != 1) continue;
    if (row.ends == Ends::AsRead) {
      // The reports of a flow that diverged, and no other error.
      static const std::regex diverged(
          R"re(( ERROR; the [a-z ]+ of Layer-\d+ is no longer a finite number in step )re"
          R"re(\d+: the computation is unstable)|)re"
          R"re(( ERROR; values that do not fit the output format are written as asterisks))re");
      EXPECT_TRUE(std::regex_search(console, diverged)) << console;
      EXPECT_EQ(std::regex_replace(console, diverged, "").find("ERROR"), std::string::npos)
          << console;
      continue;
    }
    for (const char* failure : {"unstable", "no longer a finite number"})
      EXPECT_EQ(console.find(failure), std::string::npos) << console;
    // Where the input error is: the locator of a value line or of a
    // layer's grid lines; the layer line of a report on the layers'
    // settings; the layer, the pair of layers or the region named in its
    // message; the file, for a value that a later step checks against the
    // other files, or the parameter that the projection of a metre layer
    // refuses; or the output format to widen, for results (of a tide
    // level of two billion metres, say) that it cannot write.
    static const std::regex named(
        R"re((ERROR; lines? +\d+( to +\d+)? (of|in) )|((^|\n) *(Error in )?Layer +\d+ *\n)|)re"
        R"re((must be[^\n]* in Layer +\d+)|(ERROR; Layer-\d+ )|(ERROR in Layer- *\d+ to +\d+)|)re"
        R"re((CFL error in Region +\d+)|( in "\*\.(cnt|opt|int)")|)re"
        R"re(( format in "[^"]+" of "\*\.opt" keeps them)|(\n Ellipsoid parameter must be ))re",
        std::regex::icase);
    EXPECT_TRUE(std::regex_search(console, named)) << console;
  }
}

const Row kRows[] = {
    // The control file: the switches and limits of layer 1, then those of
    // the child layer.
    {File::Control, "Number of joint regions", 0},
    {File::Control, "Calculation time (sec)", 0},
    {File::Control, "Calculation time (sec)", 0, 1, "1.5 V"},
    {File::Control, "Dispersive term (Yes:1, No:0)"},
    {File::Control, "Nonlinear term  (Yes:1, No:0)"},
    {File::Control, "Manning coefficient"},
    {File::Control, "Coefficient of eddy viscosity", 1, 1, "V", false, Ends::AsRead},
    {File::Control, "Advective term (1st:0, cent:1, 2nd:2, 3rd:3)"},
    {File::Control, "Coordinate  (0:Meter, 1:Lat and long)"},
    {File::Control, "Spatial Grid Size"},
    {File::Control, "Temporal Grid Size  (sec)"},
    {File::Control, "Tide level (m)"},
    {File::Control, "Land data is (+) and Sea is (-) (Yes:1)"},
    {File::Control, "Ground change by fault deformation"},
    {File::Control, "Snapshots (Time step;interval,start,end)", 1, 1, "V,0,0"},
    {File::Control, "Tide gauges (Time step;interval,start,end)", 1, 1, "V,0,0"},
    {File::Control, "Contour level for wave propagation (sec.)"},
    {File::Control, "Tide gauge (0:Grid number, 1:Lat and long)"},
    {File::Control, "Lower left corner (Lon)"},
    {File::Control, "Lower left corner (Lat)"},
    {File::Control, "Simulation start time of this layer (sec)", 2},
    {File::Control, "Nesting method  (1-way => 0 or 2-way => 1)", 2},
    {File::Control, "Lower left corner (Lon)", 2},
    {File::Control, "Lower left corner (Lat)", 2},
    {File::Control, "Dispersive term (Yes:1, No:0)", 2},
    {File::Control, "Nonlinear term  (Yes:1, No:0)", 2},
    {File::Control, "Manning coefficient", 2},
    {File::Control, "Coefficient of eddy viscosity", 2, 1, "V", false, Ends::AsRead},
    {File::Control, "Advective term (1st:0, cent:1, 2nd:2, 3rd:3)", 2},
    {File::Control, "Coordinate  (0:Meter, 1:Lat and long)", 2},
    {File::Control, "Spatial Grid Size", 2},
    {File::Control, "Partition number of the temporal grid", 2},
    {File::Control, "Joint point (0:Grid number, 1:Lat and long)", 2},
    {File::Control, "Tide level (m)", 2},
    {File::Control, "Land data is (+) and Sea is (-) (Yes:1)", 2},
    {File::Control, "Ground change by fault deformation", 2},
    {File::Control, "Snapshots (Time step;interval,start,end)", 2, 1, "V,0,0"},
    {File::Control, "Tide gauges (Time step;interval,start,end)", 2, 1, "V,0,0"},
    {File::Control, "Tide gauge (0:Grid number, 1:Lat and long)", 2},
    // The option file.
    {File::Option, "Number of OpenMP threads"},
    {File::Option, "Acceleration of gravity"},
    {File::Option, "Earth radius"},
    {File::Option, "Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)"},
    {File::Option, "Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)", 1, 1,
     "1111                          V"},
    {File::Option, "Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)", 1, 1,
     "0000                          V", false, Ends::AsRead},
    {File::Option, "Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)", 1, 1, "1111,V"},
    {File::Option, "Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)", 1, 1, "0000,V", false,
     Ends::AsRead},
    {File::Option, "Constant depth (for benchmark)"},
    {File::Option, "Amplitude of sine-wave (meter)"},
    {File::Option, "Period of sine-wave    (sec)"},
    {File::Option, "Duration of sine-wave  (sec)"},
    {File::Option, "Truncation error"},
    {File::Option, "Truncation error of water area in Linear-eq"},
    {File::Option, "Limit depth of dispersion"},
    {File::Option, "Limit depth for linear-equation"},
    {File::Option, "Limit of inundaiton height"},
    {File::Option, "Limit of the fault depth", 1, 1, "V", true},
    {File::Option, "Truncation error of the fault deformation", 1, 1, "V", true},
    {File::Option, "Truncation error of log(X)", 1, 1, "V", true},
    {File::Option, "Extention of output files (nc/grd/dat)"},
    {File::Option, "Start value for additional diffusion term"},
    {File::Option, "Start value for wave breaking"},
    {File::Option, "End value for wave breaking"},
    {File::Option, "Coefficient of additional diffusion term ALF"},
    {File::Option, "Viscosity coefficient of wave breaking BETA"},
    {File::Option, "Landslide simulation (ON:1, OFF:0)"},
    {File::Option, "Layer ID"},
    {File::Option, "Density of seawater (g/cm3)", 1, 1, "V", false, Ends::AsRead},
    {File::Option, "Density of soil mass (g/cm3)", 1, 1, "V", false, Ends::AsRead},
    {File::Option, "Lateral pressure ratio (k)"},
    {File::Option, "Friction angle inside landslide mass (deg)"},
    {File::Option, "Peak friction angle (deg)"},
    {File::Option, "Friction angle during motion (deg)"},
    {File::Option, "Peak cohesion at sliding surface Cp (kPa)", 1, 1, "V", false, Ends::AsRead},
    {File::Option, "Steady state shear resistance (kPa)"},
    {File::Option, "Rate of exess pore pressure generation (Bss)"},
    {File::Option, "Coefficient for energy consumption f (f*u^2)"},
    {File::Option, "Displacement for start of strength reduction"},
    {File::Option, "Displacement for end of strength reduction"},
    {File::Option, "Limit height of strength reduction (hcr)"},
    {File::Option, "Pore pressure ratio (const:1,file:2)"},
    {File::Option, "Coefficient of interface resistance", 1, 1, "V", false, Ends::AsRead},
    {File::Option, "Manning coefficient of sliding soil mass"},
    {File::Option, "Coefficient of eddy viscosity", 1, 1, "V", false, Ends::AsRead},
    {File::Option, "Boundary (B/T/L/R; rf:0, open:1)"},
    {File::Option, "Sismic acceleration (const:1,sin:2,file:3)"},
    {File::Option, "Ratio of vertical seismic acceleration to G"},
    {File::Option, "Ratio of vertical seismic acceleration to G", 1, 1, "0.1 V"},
    {File::Option, "Ratio of X-direction seismic acceration to G"},
    {File::Option, "Ratio of Y-direction seismic acceration to G"},
    {File::Option, "Duration of seismic acceration (sec)"},
    {File::Option, "Rise time of seismic acceration (sec)"},
    {File::Option, "Debris simulation (ON:1, OFF:0)"},
    {File::Option, "Layer ID", 1, 2},
    {File::Option, "Density of seawater (g/cm3)", 1, 2},
    {File::Option, "Density of debris (g/cm3)"},
    {File::Option, "Coefficient of interface resistance", 1, 2, "V", false, Ends::AsRead},
    {File::Option, "Manning coefficient of debris flow"},
    {File::Option, "Coefficient of eddy viscosity", 1, 2, "V", false, Ends::AsRead},
    {File::Option, "Boundary (B/T/L/R; rf:0, open:1)", 1, 2},
    {File::Option, "Index (User-definition:0, UTM-ZONE: 1--60)"},
    {File::Option, "Central_Meridian (real**8)"},
    {File::Option, "Latitude of Origin (real**8)"},
    {File::Option, "Ellipsoid parameter (0:GRS80 1:Bessel)"},
    {File::Option, "Ellipsoid parameter (0:GRS80 1:Bessel)", 1, 1, "V", false, Ends::AsRead, true},
    // Grids of minutes, whose cell widths in metres come from the grid size
    // and the Earth radius.
    {File::Control, "Spatial Grid Size", 1, 1, "V", false, Ends::RunOrInputError, true},
    {File::Control, "Spatial Grid Size", 2, 1, "V", false, Ends::RunOrInputError, true},
    {File::Option, "Earth radius", 1, 1, "V", false, Ends::RunOrInputError, true},
    // Grid numbers: windows, sizes and trimming, the child's corner, output
    // steps, and the entries of the gauge, seawall and river lists.
    {File::Control, "Start Grid in x-direction"},
    {File::Control, "Start Grid in y-direction"},
    {File::Control, "Total Grid size in x-direction"},
    {File::Control, "Total Grid size in y-direction"},
    {File::Control, "Total Grid size in x-direction", 1, 1, "10,V"},
    {File::Control, "Total Grid size in y-direction", 1, 1, "8,V"},
    {File::Control, "Start Grid in x-direction", 2},
    {File::Control, "Start Grid in y-direction", 2},
    {File::Control, "Total Grid size in x-direction", 2},
    {File::Control, "Total Grid size in y-direction", 2},
    {File::Control, "Total Grid size in x-direction", 2, 1, "18,V"},
    {File::Control, "Total Grid size in y-direction", 2, 1, "12,V"},
    {File::Control, "Lower left corner (x-grid on up-layer)", 2},
    {File::Control, "Lower left corner (y-grid on up-layer)", 2},
    {File::Control, "Snapshots (Time step;interval,start,end)", 1, 1, "2,V,0"},
    {File::Control, "Snapshots (Time step;interval,start,end)", 1, 1, "2,0,V"},
    {File::Control, "Tide gauges (Time step;interval,start,end)", 1, 1, "1,V,0"},
    {File::Control, "Tide gauges (Time step;interval,start,end)", 2, 1, "1,0,V"},
    {File::Control, "Tide gauges (Time step;interval,start,end)", 1, 1, "1,0,V"},
    {File::Control, "Tide gauges (Time step;interval,start,end)", 2, 1, "1,V,0"},
    {File::Control, "Snapshots (Time step;interval,start,end)", 2, 1, "2,V,0"},
    {File::Control, "Snapshots (Time step;interval,start,end)", 2, 1, "2,0,V"},
    {File::Control, "@         5         4", 1, 1, "V 4"},
    {File::Control, "@         5         4", 1, 1, "5 V"},
    {File::Control, "@         4         3", 2, 1, "V 3"},
    {File::Control, "@         4         3", 2, 1, "4 V"},
    {File::Control, "@  3  4  1  5.0", 1, 1, "V 4 1 5.0"},
    {File::Control, "@  3  4  1  5.0", 1, 1, "3 V 1 5.0"},
    {File::Control, "@  3  4  1  5.0", 1, 1, "3 4 V 5.0"},
    {File::Control, "@  5  6  2  2.0", 2, 1, "V 6 2 2.0"},
    {File::Control, "@  5  6  2  2.0", 2, 1, "5 V 2 2.0"},
    {File::Control, "@  5  6  2  2.0", 2, 1, "5 6 V 2.0"},
    {File::Control, "@  2  3  90.0  10.0", 1, 1, "V 3 90.0 10.0"},
    {File::Control, "@  2  3  90.0  10.0", 1, 1, "2 V 90.0 10.0"},
    {File::Control, "@  4  5  0.0  1.0", 2, 1, "V 5 0.0 1.0"},
    {File::Control, "@  4  5  0.0  1.0", 2, 1, "4 V 0.0 1.0"},
    // The initial file.
    {File::Initial, "Origin on numerical grid-x"},
    {File::Initial, "Origin on numerical grid-y"},
    {File::Initial, "Circle size (Grid number)"},
    {File::Initial, "Number of faults", 1, 1, "V", true},
    {File::Initial, "Fault origin (lon or x-grid)", 1, 1, "V", true},
    {File::Initial, "Fault origin (lat or y-grid)", 1, 1, "V", true},
    {File::Initial, "Horizontal effect(No:0,Yes:1)", 1, 1, "V", true},
    {File::Initial, "Cartesian => 0,Spherical => 1", 1, 1, "V", true},
    {File::Initial, "Index for Initial condition"},
    {File::Initial, "Index for Initial condition", 1, 1, "V", true},
};

INSTANTIATE_TEST_SUITE_P(SwitchesAndLimits, ValueSweepTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return RowName(info.param);
                         });

// The landslide's series files of the case, the pore pressure (kind 2) and
// the three seismic directions (kind 3), with a line that is no number
// ("nan", "inf", a number beyond the range of a real) among numbers: the
// run gives the results of the same file with 0 on that line, and no
// output holds a NaN.
struct SeriesRow {
  const char* file;  // pore.dat, v.dat, x.dat, y.dat
  const char* value;
};

void PrintTo(const SeriesRow& row, std::ostream* out) { *out << row.file << " " << row.value; }

class SeriesValueTest : public SweepCase, public ::testing::TestWithParam<SeriesRow> {
 protected:
  // The case with its series files, `value` on the third line of `file`;
  // the files of its Output folder and log.txt, by name.
  std::map<std::string, std::string> Run(const std::string& name, const SeriesRow& row,
                                         const std::string& value) {
    const std::filesystem::path dir = folder.path() / name;
    WriteCase(dir, nullptr, 0, [](OptionFile& o) {
      o.set["Pore pressure ratio"] = "pore.dat";
      o.set["Sismic acceleration (const:1,sin:2,file:3)"] = "3";
      o.set["Ratio of vertical seismic acceleration to G"] = "v.dat";
      o.set["Ratio of X-direction seismic acceration to G"] = "x.dat";
      o.set["Ratio of Y-direction seismic acceration to G"] = "y.dat";
    });
    for (const char* file : {"pore.dat", "v.dat", "x.dat", "y.dat"}) {
      const std::string third = file == std::string(row.file) ? value : "0.15";
      std::ofstream(dir / "Input" / file, std::ios::binary)
          << "0.1\r\n0.2\r\n" << third << "\r\n0.05\r\n0.1\r\n0.2\r\n";
    }
    std::string console;
    EXPECT_EQ(testing::RunTidemillKeepingConsole(dir, console), 0) << console;
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "Output"))
      files[entry.path().filename().string()] = ReadAll(entry.path());
    files["log.txt"] = ReadAll(dir / "log.txt");
    return files;
  }
};

TEST_P(SeriesValueTest, LineThatIsNoNumberReadsAsZero) {
  const SeriesRow& row = GetParam();
  const auto zero = Run("zero", row, "0");
  const auto other = Run("value", row, "0.25");
  const auto bad = Run("bad", row, row.value);
  ASSERT_TRUE(zero.count("Pore_data.dat") == 1 && zero.count("Seismic_data.dat") == 1);
  // The line is read: a number there changes the forcing log.
  EXPECT_NE(zero.at(std::string(row.file) == "pore.dat" ? "Pore_data.dat" : "Seismic_data.dat"),
            other.at(std::string(row.file) == "pore.dat" ? "Pore_data.dat" : "Seismic_data.dat"));
  ASSERT_EQ(zero.size(), bad.size());
  for (const auto& [name, content] : zero) {
    SCOPED_TRACE(name);
    ASSERT_EQ(bad.count(name), 1u);
    EXPECT_TRUE(bad.at(name) == content);
  }
  for (const auto& [name, content] : bad) {
    SCOPED_TRACE(name);
    for (const char* notANumber : {"NaN", "nan", "Infinity", "Inf"})
      EXPECT_EQ(content.find(notANumber), std::string::npos);
  }
}

const SeriesRow kSeriesRows[] = {
    {"pore.dat", "nan"}, {"pore.dat", "inf"}, {"pore.dat", "1e39"},
    {"v.dat", "nan"},    {"v.dat", "inf"},    {"v.dat", "1e39"},
    {"x.dat", "nan"},    {"x.dat", "-inf"},   {"x.dat", "1e39"},
    {"y.dat", "NaN"},    {"y.dat", "inf"},    {"y.dat", "-1e39"},
};

INSTANTIATE_TEST_SUITE_P(SeriesFiles, SeriesValueTest, ::testing::ValuesIn(kSeriesRows),
                         [](const ::testing::TestParamInfo<SeriesRow>& info) {
                           std::string name = std::string(info.param.file) + "_" + info.param.value;
                           for (char& c : name)
                             if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
                           return name;
                         });

}  // namespace value_sweep_test
}  // namespace tidemill
