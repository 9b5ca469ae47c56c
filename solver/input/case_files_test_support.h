// Builders of the solver's input files for the tests: the input-file list,
// the option file and the control file of a small case, with any value
// line replaced by the test.
#pragma once

#include <map>
#include <utility>
#include <string>
#include <vector>

#include "solver/fio/fio.h"

namespace tidemill::testing {

// A value line: the label in columns 1 to 45, the value from column 46.
inline std::string ValueLine(const std::string& label, const std::string& value) {
  // An empty label gives a line of padding followed by the value; SmallLayerTest appends its
  // boundary-file names this way, so each name sits in the value columns with no label.
  return fio::Pad(label, 45) + value;
}

// Lines joined with CR LF, as the main program writes them.
inline std::string Join(const std::vector<std::string>& lines) {
  // Every line, the last included, ends with CR LF. An empty list gives an empty string, and an
  // empty element gives a bare CR LF, which is how the option file gets its blank line.
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Writes two comment lines, then the control, fault and option file names and the input folder, in
// that order. The defaults are the paths WriteCase writes to, so a test that passes no arguments
// finds its files there.
inline std::string CntrlFil(const std::string& control = "Cntrl/case.cnt",
                            const std::string& fault = "Cntrl/faults.int",
                            const std::string& option = "Cntrl/options.opt",
                            const std::string& folder = "Input/") {
  return Join({"# comment line", "# Input file name #", ValueLine("Control file name", control),
               ValueLine("Fault parameter file name", fault), ValueLine("Option file name", option),
               ValueLine("Input file folder", folder)});
}

// The option file: values replaced through `set` by their label (the
// first line of that label).
struct OptionFile {
  // Keyed by the exact label text, inner spaces included (e.g. "Period of sine-wave    (sec)"). A
  // key that matches no label is ignored without notice. V looks the key up on every line, so a
  // label written twice, such as "Coefficient of interface resistance" in the landslide and debris
  // sections, is replaced in both.
  std::map<std::string, std::string> set;
  // Extra lines appended after a label's line (boundary files, series).
  std::map<std::string, std::vector<std::string>> after;
  // Only when true does Text write the landslide parameters after the switch line. The switch
  // itself is always written, as 0 or 1.
  bool landslide = false;
  bool debris = false;
  // Written with ValueLine rather than Add, so set["Layer ID"] reaches only the landslide line,
  // and this field alone sets the debris layer.
  std::string debrisLayer = "2";
  // Written through std::to_string as the UTM index. The option label allows 0 for the user
  // definition or 1 to 60.
  int zone = 54;
  // Texts replaced in the finished file (first occurrence).
  std::vector<std::pair<std::string, std::string>> replace;

  // Falls back to the default only when `set` has no entry; an entry holding an empty string still
  // replaces the value.
  std::string V(const std::string& label, const std::string& value) const {
    auto it = set.find(label);
    return ValueLine(label, it == set.end() ? value : it->second);
  }
  // Inserts the `after` lines directly below the value line, so boundary files and series follow
  // their label in the order the vector holds them.
  void Add(std::vector<std::string>& out, const std::string& label, const std::string& value) const {
    out.push_back(V(label, value));
    auto it = after.find(label);
    if (it != after.end())
      for (const auto& l : it->second) out.push_back(l);
  }

  // The section order and default values are fixed here. Tests change them only through set,
  // after, the two switches, debrisLayer, zone and replace.
  std::string Text() const {
    std::vector<std::string> o;
    o.push_back("# OPTION #");
    o.push_back("--- OpenMP ---");
    Add(o, "Number of OpenMP threads", "1");
    o.push_back("--- CONSTANT PARAMETERS ---");
    Add(o, "Acceleration of gravity", "9.8");
    Add(o, "Earth radius", "6370000.0");
    o.push_back("--- BOUNDARY ---");
    // The boundary code and the open-boundary mode form one value: the code padded by fio::Pad to
    // 30, then the mode. SmallLayerTest builds its override the same way.
    Add(o, "Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)", fio::Pad("1111", 30) + "1");
    o.push_back("--- TEST CALCULATION ---");
    Add(o, "Constant depth (for benchmark)", "0.0");
    Add(o, "Amplitude of sine-wave (meter)", "0.0");
    Add(o, "Period of sine-wave    (sec)", "0.0");
    Add(o, "Duration of sine-wave  (sec)", "0.0");
    o.push_back("--- TRUNCATION ERROR FOR THE SIMULATION ---");
    Add(o, "Truncation error", "0.01");
    Add(o, "Truncation error of water area in Linear-eq", "0.01");
    Add(o, "Limit depth of dispersion", "0.01");
    Add(o, "Limit depth for linear-equation", "0.0");
    Add(o, "Limit of inundaiton height", "0.0");
    o.push_back("--- TRUNCATION ERROR FOR THE FAULT MODEL ---");
    Add(o, "Limit of the fault depth", "0.0");
    Add(o, "Truncation error of the fault deformation", "0.001");
    Add(o, "Truncation error of log(X)", "0.0001");
    o.push_back("--- OUTPUT FORMAT ---");
    // The arrival-map test widens this to '(10000F16.1)' so that interval numbers near 2147483647
    // fit in a field.
    Add(o, "Output  file format (real parameter)", "'(10000F12.3)'");
    Add(o, "Output file format (integer parameter)", "'(10000I5)'");
    Add(o, "Extention of output files (nc/grd/dat)", "dat");
    o.push_back("--- WAVE BREAKING ---");
    Add(o, "Start value for additional diffusion term", "0.3");
    Add(o, "Start value for wave breaking", "0.6");
    Add(o, "End value for wave breaking", "0.15");
    Add(o, "Coefficient of additional diffusion term ALF", "3.0");
    Add(o, "Viscosity coefficient of wave breaking BETA", "0.1");
    o.push_back("");
    o.push_back("# Landslide Simulation #");
    Add(o, "Landslide simulation (ON:1, OFF:0)", landslide ? "1" : "0");
    if (landslide) {
      Add(o, "Layer ID", "1");
      o.push_back("--- MATERIAL PROPERTIES ---");
      Add(o, "Density of seawater (g/cm3)", "1.03");
      Add(o, "Density of soil mass (g/cm3)", "2.0");
      Add(o, "File of the density of soil mass (g/cm3)", "*");
      Add(o, "Lateral pressure ratio (k)", "0.5, 0.6, 0.7");
      Add(o, "File of lateral pressure rato", "k1.dat k2.dat k3.dat");
      Add(o, "Friction angle inside landslide mass (deg)", "30.0");
      Add(o, "File of friction angle inside landslide mass", "*");
      Add(o, "Peak friction angle (deg)", "30.0");
      Add(o, "File of peak friction angle (deg)", "*");
      Add(o, "Friction angle during motion (deg)", "20.0");
      Add(o, "File of friction angle during motion (deg)", "*");
      Add(o, "Peak cohesion at sliding surface Cp (kPa)", "10.0");
      Add(o, "File of peak cohesion at sliding surcace Cp", "*");
      Add(o, "Steady state shear resistance (kPa)", "5.0");
      Add(o, "File of steady state shear resistance (kPa)", "*");
      Add(o, "Rate of exess pore pressure generation (Bss)", "1.7");
      Add(o, "File of (BSS)", "*");
      Add(o, "Coefficient for energy consumption f (f*u^2)", "0.1 1.0 0.5");
      Add(o, "File of thickness of soil mass", "thick.dat");
      Add(o, "File of strength reduction method(0:D,1:hcr)", "*");
      Add(o, "Displacement for start of strength reduction", "0.0");
      Add(o, "Displacement for end of strength reduction", "2.0");
      Add(o, "Limit height of strength reduction (hcr)", "1.0");
      Add(o, "Pore pressure ratio (const:1,file:2)", "2");
      Add(o, "Pore pressure ratio", "*");
      o.push_back("--- FLUID PARAMETERS ---");
      Add(o, "Coefficient of interface resistance", "0.1 0.2 0.3");
      Add(o, "Manning coefficient of sliding soil mass", "0.04");
      Add(o, "Coefficient of eddy viscosity", "0.5");
      o.push_back("--- OPTIONAL PARAMETERS ---");
      Add(o, "Boundary (B/T/L/R; rf:0, open:1)", "1100");
      Add(o, "Data file format", "*");
      Add(o, "Sismic acceleration (const:1,sin:2,file:3)", "2");
      Add(o, "Ratio of vertical seismic acceleration to G", "0.1 2.0");
      Add(o, "Ratio of X-direction seismic acceration to G", "0.2 3.0");
      Add(o, "Ratio of Y-direction seismic acceration to G", "0.3 4.0");
      Add(o, "Duration of seismic acceration (sec)", "30.0");
      Add(o, "Rise time of seismic acceration (sec)", "5.0");
    }
    o.push_back("# Debris Simulation #");
    Add(o, "Debris simulation (ON:1, OFF:0)", debris ? "1" : "0");
    if (debris) {
      // ValueLine is called directly here, bypassing Add, so neither `set` nor `after` can touch
      // this line.
      o.push_back(ValueLine("Layer ID", debrisLayer));
      o.push_back("--- MATERIAL PROPERTIES ---");
      Add(o, "Density of seawater (g/cm3)", "1.0");
      Add(o, "Density of debris (g/cm3)", "1.5");
      Add(o, "Coefficient of interface resistance", "0.1 0.2 0.3");
      Add(o, "Manning coefficient of debris flow", "0.03");
      Add(o, "Coefficient of eddy viscosity", "0.2");
      Add(o, "File name for thickness of debris", "debris.dat");
      Add(o, "Data file format", "*");
      Add(o, "Boundary (B/T/L/R; rf:0, open:1)", "0011");
    }
    o.push_back("# Cartesian coordinate system #");
    o.push_back("--- UNIVERSAL TRANSVERSE MERCATOR ---");
    Add(o, "Index (User-definition:0, UTM-ZONE: 1--60)", std::to_string(zone));
    o.push_back("--- USER-DEFINITION ---");
    Add(o, "Central_Meridian (real**8)", "-60.0");
    Add(o, "Latitude of Origin (real**8)", "35.0");
    Add(o, "Ellipsoid parameter (0:GRS80 1:Bessel)", "1");
    // Replacement runs on the joined text, so a `from` that spans lines must include the CR LF.
    std::string text = Join(o);
    for (const auto& [from, to] : replace) {
      // Only the first occurrence is replaced, and the pairs run in order, so a later pair sees
      // what earlier pairs wrote. A text that is not found is skipped.
      const auto at = text.find(from);
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
  }
};

// One layer block of the control file.
struct LayerBlock {
  // Written only for layers 2 and above, together with `nest`.
  std::string tstart = "0.0";
  std::string nest = "0";
  std::string disp = "0";
  std::string nonlin = "1";
  std::string manning = "0.025";
  std::string manningMap = "*";
  std::string eddy = "0.0";
  // Kept as text, but WriteCase passes both to std::stoi to size the flat grid, so they must start
  // with an integer.
  std::string nx = "10", ny = "8";
  std::string coord = "0";
  std::string ds = "100.0";
  // Layer 1 writes dt and layers 2 and above write npart, llx and lly. The unused fields of a
  // block never reach the file.
  std::string dt = "0.5";     // layer 1
  std::string propa = "0.0";  // layer 1: contour level of the arrival map
  std::string npart = "1";    // children
  std::string llx = "2", lly = "2";
  std::string lon = "135.0";
  std::string tide = "0.0";
  // WriteCase writes a flat grid under this name in Input, so each block needs its own name (the
  // child uses Child.dat).
  std::string bathy = "Geometry.dat";
  std::string folder = "Output/";
  std::string outValue = "Elv/Max";
  std::string snap = "10,0,0";
  std::string gauges = "0,0,0";
  std::string gaugeCoord = "0";
  std::vector<std::string> gaugeList;    // lines between START and END
  std::vector<std::string> seawallList;
  std::vector<std::string> riverList;
  // When set, the lines after a list's title as they stand, in place of
  // the list and its START and END (or NONE).
  std::vector<std::string> gaugeLines, seawallLines, riverLines;
  // Lists ("gauge", "seawall", "river") with no line at all after their
  // title: the heading after them follows at once.
  std::vector<std::string> bare;
  // Only "--- SEAWALL ---" is checked in Text; any other entry has no effect.
  std::vector<std::string> drop;         // section headers left out
};

struct ControlFile {
  // Not derived from layers.size(); a test that adds a child block must also set this to "2".
  std::string nlayer = "1";
  std::string calcTime = "5.0";
  std::vector<LayerBlock> layers{LayerBlock{}};
  // When set, the file ends after the first line that begins with it.
  std::string endAfter;

  std::string Text() const {
    std::vector<std::string> o;
    o.push_back("# Numerical condition #");
    o.push_back(ValueLine("Number of joint regions", nlayer));
    o.push_back(ValueLine("Calculation time (sec)", calcTime));
    for (std::size_t k = 0; k < layers.size(); ++k) {
      const LayerBlock& b = layers[k];
      // L is 1-based. It picks both the two-digit title and which layer-only lines are written.
      const int L = static_cast<int>(k) + 1;
      const auto dropped = [&](const std::string& h) {
        for (const auto& d : b.drop)
          if (d == h) return true;
        return false;
      };
      // Pads to two digits only below 10, so layer 1 gives "LAYER 01" and layer 12 gives "LAYER
      // 12".
      o.push_back(std::string("******* LAYER ") + (L < 10 ? "0" : "") + std::to_string(L) +
                  " *******");
      // The general-parameter section appears only for child layers, so it shifts the line numbers
      // of a child block by three.
      if (L >= 2) {
        o.push_back("--- GENERAL PARAMETERS ---");
        o.push_back(ValueLine("Simulation start time of this layer (sec)", b.tstart));
        o.push_back(ValueLine("Nesting method  (1-way => 0 or 2-way => 1)", b.nest));
      }
      o.push_back("--- EQUATION ---");
      o.push_back(ValueLine("Dispersive term (Yes:1, No:0)", b.disp));
      o.push_back(ValueLine("Nonlinear term  (Yes:1, No:0)", b.nonlin));
      o.push_back(ValueLine("Manning coefficient", b.manning));
      o.push_back(ValueLine("Map of the Manning coefficient", b.manningMap));
      o.push_back(ValueLine("Data file format", "*"));
      o.push_back(ValueLine("Coefficient of eddy viscosity", b.eddy));
      o.push_back(ValueLine("Advective term (1st:0, cent:1, 2nd:2, 3rd:3)", "0"));
      o.push_back("--- GRID ---");
      o.push_back(ValueLine("Start Grid in x-direction", "1"));
      o.push_back(ValueLine("Start Grid in y-direction", "1"));
      o.push_back(ValueLine("Total Grid size in x-direction", b.nx));
      o.push_back(ValueLine("Total Grid size in y-direction", b.ny));
      o.push_back(ValueLine("Coordinate  (0:Meter, 1:Lat and long)", b.coord));
      o.push_back(ValueLine("Spatial Grid Size", b.ds));
      if (L == 1) {
        o.push_back(ValueLine("Temporal Grid Size  (sec)", b.dt));
      } else {
        o.push_back(ValueLine("Partition number of the temporal grid", b.npart));
        o.push_back(ValueLine("Joint point (0:Grid number, 1:Lat and long)", "0"));
        o.push_back(ValueLine("Lower left corner (x-grid on up-layer)", b.llx));
        o.push_back(ValueLine("Lower left corner (y-grid on up-layer)", b.lly));
      }
      o.push_back("--- INPUT DATA ---");
      o.push_back(ValueLine("Lower left corner (Lon)", b.lon));
      o.push_back(ValueLine("Lower left corner (Lat)", "35.0"));
      o.push_back(ValueLine("Tide level (m)", b.tide));
      o.push_back(ValueLine("File Name of Bathymetry Data", b.bathy));
      o.push_back(ValueLine("Data file format", "*"));
      o.push_back(ValueLine("Land data is (+) and Sea is (-) (Yes:1)", "0"));
      o.push_back(ValueLine("Ground change by fault deformation", "0"));
      for (const char* r : {"Restart - Water level file", "Restart - Ground change file",
                            "Restart - X-flux file", "Restart - Y-flux file",
                            "Restart - Still-water level", "Restart - Data file format"})
        o.push_back(ValueLine(r, "*"));
      o.push_back("--- OUTPUT ---");
      o.push_back(ValueLine("Output file folder", b.folder));
      o.push_back(ValueLine("Output value (Elv/Dph/Flx/Vel/Hpr/Max)", b.outValue));
      o.push_back(ValueLine("Snapshots (Time step;interval,start,end)", b.snap));
      o.push_back(ValueLine("Tide gauges (Time step;interval,start,end)", b.gauges));
      // Only layer 1 has this line, so child blocks are one line shorter in the output section.
      if (L == 1) o.push_back(ValueLine("Contour level for wave propagation (sec.)", b.propa));
      o.push_back(ValueLine("Tide gauge (0:Grid number, 1:Lat and long)", b.gaugeCoord));
      o.push_back("     X          Y");
      // A name in `bare` writes nothing. Otherwise non-empty raw lines are written as they stand.
      // Otherwise an empty list writes "NONE" and a non-empty one writes "START", the entries and
      // "END".
      const auto list = [&](const std::string& name, const std::vector<std::string>& entries,
                            const std::vector<std::string>& lines) {
        for (const auto& n : b.bare)
          if (n == name) return;
        if (!lines.empty()) {
          o.insert(o.end(), lines.begin(), lines.end());
          return;
        }
        o.push_back(entries.empty() ? "NONE" : "START");
        o.insert(o.end(), entries.begin(), entries.end());
        if (!entries.empty()) o.push_back("END");
      };
      list("gauge", b.gaugeList, b.gaugeLines);
      // Only the section heading can be dropped; the column heading below it is always written.
      if (!dropped("--- SEAWALL ---")) o.push_back("--- SEAWALL ---");
      o.push_back("  X-Grid  Y-Grid  Dir  Height");
      list("seawall", b.seawallList, b.seawallLines);
      o.push_back("--- RIVER FLOW ---");
      o.push_back("  X-Grid  Y-Grid  Angle  Rate");
      list("river", b.riverList, b.riverLines);
    }
    // Cuts the file after the first line that begins with `endAfter`, keeping that line. A prefix
    // shared by several lines, such as "Data file format", matches its first one, and no match
    // leaves the file whole.
    if (!endAfter.empty()) {
      for (std::size_t i = 0; i < o.size(); ++i)
        if (o[i].rfind(endAfter, 0) == 0) {
          o.resize(i + 1);
          break;
        }
    }
    return Join(o);
  }
};

// A fault parameter file without an initial condition (index 0).
inline std::string FaultFile() {
  // Index 0 is written after the label padded to 30, followed by the four lines that list the
  // choices.
  return Join({"# Initial Water Elevation #", fio::Pad("Index for Initial condition  :", 30) + "0",
               "(0:Nonuse)", "(1;Fault parameter)", "(2;Read data)", "(3;Gaussian distribution)"});
}

// A fault parameter file whose initial condition is a Gaussian hump of the
// given height around cell (x, y) of layer 1, `size` cells wide.
inline std::string HumpFile(const std::string& height, int x = 5, int y = 4, int size = 4) {
  // Index 3 selects the Gaussian hump. x, y and size are written as integers after 30-column
  // labels; the grid tests use (1, 1, 2) at a corner and (3, 3, 2) at the middle of a 5 x 5 layer.
  return Join({"# Initial Water Elevation #", fio::Pad("Index for Initial condition  :", 30) + "3",
               "(0:Nonuse)", "(1;Fault parameter)", "(2;Read data)", "(3;Gaussian distribution)",
               "# Gauss Distribution #",
               fio::Pad("Origin on numerical grid-x   :", 30) + std::to_string(x),
               fio::Pad("Origin on numerical grid-y   :", 30) + std::to_string(y),
               fio::Pad("Circle size (Grid number)    :", 30) + std::to_string(size),
               fio::Pad("Maximum value                :", 30) + height});
}

// A text bathymetry grid of nx x ny cells, all of the same depth.
inline std::string FlatGrid(int nx, int ny, double depth) {
  // Builds ny rows of nx values, each value formatted with "(F8.2)" through fio and each row
  // ending in CR LF. For example, FlatGrid(3, 2, 10.0) gives two rows of three equal depths, and
  // ny of 0 gives an empty string.
  std::string out;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) out += fio::Write(fio::Format("(F8.2)"), {depth});
    out += "\r\n";
  }
  return out;
}

}  // namespace tidemill::testing
