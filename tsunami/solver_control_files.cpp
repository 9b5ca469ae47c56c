/*
 * Builds the text of the solver's input files as strings whose lines end with kLineEnd: the
 * control-file list, the fault file, the case file, the option file and the grid files. Small
 * helpers build the shapes that recur: titled sections, dashed blocks, blank gaps, the 82-dash
 * rule, and ruled lines whose label, value and comment sit in fixed columns. Each public builder
 * returns a complete text from its own inputs and keeps no state between calls. FaultGridNumbers
 * supplies the fault file's grid positions, and FitsGridField reports whether a value's text fits
 * in the field GridFileText gives it.
 */
#include "tsunami/solver_control_files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "core/text_format.h"

namespace tsunami_files {
namespace {

std::string Line(std::string_view text) { return std::string(text) + std::string(kLineEnd); }

std::string Section(std::string_view title) { return Line("# " + std::string(title) + " #"); }

std::string Block(std::string_view title) { return Line("--- " + std::string(title) + " ---"); }

// Two empty lines, used before the format footer and between sections.
std::string Gap() { return Line("") + Line(""); }

// " " + the value with d decimals and no padding.
std::string N(double value, std::int32_t decimals) {
  return " " + FormatNumber(-1, decimals, value, false);
}

// " " + the value with the decimals it has up to the third, at least one.
std::string NKept(double value) { return " " + KeptDecimalsText(value); }

std::string Rule() { return Line(RepeatString(82, "-")); }

// The three parts of one RuledLine, so that CaseFileText can list a group as data.
struct Ruled {
  const char* label;
  std::string value;
  const char* comment;
};

std::string Group(const std::vector<Ruled>& lines) {
  std::string out;
  for (const Ruled& l : lines) out += RuledLine(l.label, l.value, l.comment);
  return out;
}

}  // namespace

// Passes widths 44 and 30 to FormatPaddedLabel, with ':' and '|' as the closing marks, so a
// group's values and comments line up in the same columns; the comment follows unpadded and may be
// empty.
std::string RuledLine(std::string_view label, std::string_view value, std::string_view comment) {
  return FormatPaddedLabel(label, 44, ":", true) + FormatPaddedLabel(value, 30, "|", true) +
         std::string(comment) + std::string(kLineEnd);
}

// Like RuledLine but the caller chooses the label width, ': ' closes the label, and the value
// follows unpadded; the fault and option files use it.
std::string OpenLine(std::string_view label, std::int32_t width, std::string_view value) {
  return FormatPaddedLabel(label, width, ": ", true) + std::string(value) + std::string(kLineEnd);
}

// Fault values arrive already formatted to width 12 by the caller and are padded to 12 again here,
// after a label 29 wide.
std::string FaultValueLine(std::string_view label, std::string_view value) {
  return FormatPaddedLabel(label, 29, ":", true) + FormatPaddedLabel(value, 12, "", false) +
         std::string(kLineEnd);
}

// List lines of the case file: the text is padded to 75 with a closing '|', used for START and END
// markers and for empty rows.
std::string ListLine(std::string_view text) {
  return FormatPaddedLabel(text, 75, "|", true) + std::string(kLineEnd);
}

// The shared ending of the control and case files: two blank lines, a caption, then the ruler text
// kRuler.
std::string FormatFooter() { return Gap() + Line("# Format of this text") + Line(kRuler); }

// The control file names fixed relative paths, so its text never depends on any input.
std::string CntrlFileText() {
  std::string out = Line("");
  out += Section("Input file name");
  out += RuledLine("Control file", " Cntrl/case.cnt", "");
  out += RuledLine("Fault parameter file", " Cntrl/faults.int", "");
  out += RuledLine("Option file", " Cntrl/options.opt", "");
  out += RuledLine("Input file folder", " Input/", "");
  out += FormatFooter();
  return out;
}

std::string KeptDecimalsText(double value) {
  std::string text = FormatNumber(-1, 3, value, false);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return text;
  // The condition end > point + 2 always keeps the point and the first decimal.
  std::size_t end = text.size();
  while (end > point + 2 && text[end - 1] == '0') --end;
  text.resize(end);
  return text;
}

void FaultGridNumbers(const CDataCalcArea& area, const Point2D& origin, std::int32_t& column,
                      std::int32_t& row) {
  // Both numbers stay -1 when the origin lies outside the area, the pitch is not positive, or a
  // result does not fit in int32; the fault file then writes -1.
  column = -1;
  row = -1;
  const double x = origin.x;
  const double y = origin.y;
  // Written so that a value that is no number lies outside.
  if (!(x >= area.xmin - 1e-9 && x <= area.xmax + 1e-9 && y >= area.ymin - 1e-9 &&
        y <= area.ymax + 1e-9 && area.dx > 0.0 && area.dy > 0.0))
    return;
  // Adding 0.5 and truncating rounds a non-negative offset to the nearest node: with xmin 0 and dx
  // 10, x 14 gives 1 and x 15 gives 2.
  const double i = std::trunc((x - area.xmin) / area.dx + 0.5);
  // Here rows are counted downwards from ymax.
  const double j = std::trunc((area.ymax - y) / area.dy + 0.5);
  // An area whose corners do not follow its nodes could give numbers that
  // no grid number holds.
  const double c = i + 1.0;
  // The column becomes 1-based from the west and the row 1-based from the south: with ny 4, j 0
  // (the top row) gives row 4.
  const double r = area.ny - j;
  // Checked before the casts, because converting an out-of-range double to int32 is undefined
  // behaviour.
  if (!(c >= INT32_MIN && c <= INT32_MAX && r >= INT32_MIN && r <= INT32_MAX)) return;
  column = static_cast<std::int32_t>(c);
  row = static_cast<std::int32_t>(r);
}

std::string FaultFileText(const FaultFileInput& input) {
  // Mode 2 writes fault parameters (index 1); any other mode lists the series files (index 2) and
  // writes a fault count of 0, whatever input.faults holds.
  const bool faultMode = input.analysisMode == 2;
  std::string out = Line("");
  out += Section("Initial Water Elevation");
  out += Line("Index for Initial condition  : " + FormatNumber(-1, 0, faultMode ? 1.0 : 2.0, false));
  out += Line("(0:Nonuse)");
  out += Line("(1;Fault parameter)");
  out += Line("(2;Read data)");
  out += Line("(3;Gaussian distribution)");
  out += Gap();
  if (!faultMode) {
    out += Section("Data Read");
    out += Line("File format                  : *");
    out += Block("Layer 01");
    out += Line("START");
    // Each series name gets its own line between START and END.
    for (const std::string& name : input.series) out += Line(name);
    out += Line("END");
    out += Line("");
  }
  const std::size_t count = faultMode ? input.faults.size() : 0;
  out += Section("Fault parameter");
  out += OpenLine("Number of faults", 29, FormatNumber(-1, 0, static_cast<double>(count), false));
  out += OpenLine("Horizontal effect(No:0,Yes:1)", 29, input.horizontalEffect != 0 ? "1" : "0");
  out += Line("");
  for (std::size_t n = 0; n < count; ++n) {
    const CTsunamiFault& f = input.faults[n];
    char title[40];
    // Faults are numbered from 1 with two digits, the first being "--- Fault 01 ---"; 40 bytes
    // hold the title for any int.
    std::snprintf(title, sizeof title, "--- Fault %02d ---", static_cast<int>(n + 1));
    out += Line(title);
    std::int32_t column = -1;
    std::int32_t row = -1;
    FaultGridNumbers(input.area, f.origin, column, row);
    // Every value is formatted to width 12: grid numbers with no decimals, the fault's dimensions
    // with one.
    const auto v = [](double value, std::int32_t d) { return FormatNumber(12, d, value, false); };
    out += FaultValueLine("Cartesian => 0,Spherical => 1", v(0.0, 0));
    out += FaultValueLine("Fault origin (lon or x-grid)", v(column, 0));
    out += FaultValueLine("Fault origin (lat or y-grid)", v(row, 0));
    out += FaultValueLine("Rupture time (sec)", v(f.ruptureTime, 1));
    out += FaultValueLine("Depth (m)", v(f.depth, 1));
    out += FaultValueLine("Slip (m)", v(f.slip, 1));
    out += FaultValueLine("Dip", v(f.dip, 1));
    out += FaultValueLine("Strike", v(f.strike, 1));
    out += FaultValueLine("Slip angle", v(f.slipAngle, 1));
    out += FaultValueLine("Fault length", v(f.length, 1));
    out += FaultValueLine("Fault width", v(f.width, 1));
    // The calculation area is the fixed value 1e8 with two decimals; it is not taken from the
    // fault.
    out += FaultValueLine("Cal. area (m)", FormatNumber(12, 2, 1e8, true));
    out += Line("");
  }
  return out;
}

// Only calcTime, manning, manningMap, nx, ny, dx, timeStep, tideLevel and outputInterval come from
// the input; every other entry is fixed: one layer, no dispersive term, the nonlinear term on, and
// no restart files.
std::string CaseFileText(const CaseFileInput& in) {
  std::string out = Line("");
  out += Section("Numerical condition");
  out += Group({{"Number of layers", " 1", " Up to 10 layer"},
                {"Calculation time (sec)", NKept(in.calcTime),
                 " (Calculation time) = (Time step) * (Temporal Grid Size of layer-1)"}});
  out += Rule();
  out += Gap();
  // 17 characters plus 65 stars make this banner as wide as the 82-dash rule.
  out += Line("******* LAYER 01 " + RepeatString(65, "*"));
  out += Block("EQUATION");
  out += Group({
      {"Dispersive term (Yes:1, No:0)", " 0",
       " (0): Long-wave model     (1):Boussinesq-type model (Addition of the dispersive term)"},
      {"Nonlinear term  (Yes:1, No:0)", " 1",
       " (0): Linear equation     (1):Nonlinear equation    (Addition of the advective and "
       "friction terms)"},
      {"Manning coefficient", N(in.manning, 3), " n=0.025 for sea,river and land without any objects"},
      {"Map of the Manning coefficient", in.manningMap ? " ManningMap.dat" : " *",
       " Input file for Manning coefficient. Nouse, write *. Netcdf format is available when file "
       "extention is nc or grd"},
      {"Data file format", " *", " Free format * is also available"},
      {"Coefficient of eddy viscosity", " 0.0", " Only for high-order difference scheme"},
      {"Advective term (1st:0, cent:1, 2nd:2, 3rd:3)", " 0",
       " Especially for dispersion model. For long wave model, set 1st order (0)"},
  });
  out += Rule();
  out += Block("GRID");
  // Grid counts are written with no decimals and the time step with three, while dx keeps only its
  // needed decimals.
  out += Group({
      {"Start Grid in x-direction", " 1", " Start Grid from bottom"},
      {"Start Grid in y-direction", " 1", " Start Grid from bottom"},
      {"Total Grid size in x-direction", N(in.nx, 0), ""},
      {"Total Grid size in y-direction", N(in.ny, 0), ""},
      {"Coordinate  (0:Cartesian, 1:Spherical)", " 0", ""},
      {"Spatial Grid Size   (Meter or Minute)", NKept(in.dx), ""},
      {"Temporal Grid Size  (sec)", N(in.timeStep, 3), ""},
  });
  out += Rule();
  out += Block("INPUT DATA");
  out += Group({
      {"Coodinate of the lower left corner (Lon)", " 0.0", " Nonuse in the cartesian coodinate system"},
      {"Coodinate of the lower left corner (Lat)", " 0.0", " Nonuse in the cartesian coodinate system"},
      {"Tide level (m)", N(in.tideLevel, 1), " Tide level during tsunami inundation"},
      {"File Name of Bathymetry Data", " Geometry.dat",
       " The file must be in input-folder defined by cntrl.fil. Netcdf format is available when "
       "file extention is nc or grd"},
      {"Data file format", " *", " Free format * is also available."},
      {"Land data is (+) and Sea is (-) (Yes:1)", " 1", ""},
      {"Ground change by fault deformation", " 0",
       " (0):Ground change in sea and land area, (1):only sea area, (2):only land area, (3):No "
       "change"},
      {"Restart - Water level file", " *", " Nouse => *"},
      {"        - Ground change file", " *", ""},
      {"        - X-flux file", " *", ""},
      {"        - Y-flux file", " *", ""},
      {"        - Still-water level", " *", " Total Depth"},
      {"        - Data file format", " *", ""},
  });
  out += Rule();
  out += Block("OUTPUT");
  // The folder line: no bar, no comment.
  out += FormatPaddedLabel("Output file folder", 44, ":", true) +
         FormatPaddedLabel(" ./", 30, "", true) + std::string(kLineEnd);
  // The snapshot line carries only the interval; the tide gauges use a fixed interval of 5.
  out += Group({
      {"Output value (Elv/Dph/Flx/Vel/Hpr/Max)", " Elv/Max",
       " Water Elevation/ Depth/ Flux/ Current velocity/ Hydraulic pressure/ Maximum value"},
      {"Snapshots   (Time step;interval,start,end)", N(in.outputInterval, 0),
       " Omissible value \u2192 start step ; end step"},
      {"Tide gauges (Time step;interval,start,end)", " 5",
       " Omissible value \u2192 start step ; end step"},
      {"Contour level for wave propagation (sec.)", " 0.0", " This is only for layer-1"},
      {"Tide gauge  (0:Grid number, 1:Lat and long)", " 0", " Definition of locations for tide gauges."},
  });
  // The gauge, seawall and river lists are written empty: START followed directly by END.
  out += ListLine("Location of tide gauges (X, Y)");
  out += ListLine("START");
  out += ListLine("END");
  out += ListLine("");
  out += Rule();
  out += Block("SEAWALL");
  // The seawall and river headers use the list width of 75 but carry a comment after the bar, so
  // they are built directly rather than through ListLine.
  out += FormatPaddedLabel(
             "Parameters for seawall (X, Y, Position of wall(right:1 or top:2), Wall height)", 75,
             "|", true) +
         " Wall height is a height from the mean sea level" + std::string(kLineEnd);
  out += ListLine("START");
  out += ListLine("END");
  out += Rule();
  out += Block("RIVER FLOW");
  out += FormatPaddedLabel(
             "Parameters (X, Y, Flow angle(counterclockwise), River flow rate from one grid)", 75,
             "|", true) +
         " River flow rate in one grid => (Average discharge/grid number)" + std::string(kLineEnd);
  out += ListLine("START");
  out += ListLine("END");
  out += Rule();
  out += FormatFooter();
  return out;
}

// Sides come in the order bottom, top, left, right, each '1' when its flag is non-zero, then a
// comma and the mode; open bottom and left with mode 1 give "1010,1". OptionFileText relies on
// this layout, taking characters 0 to 3 and everything after index 4.
std::string BoundaryCode(const CDataTsunamiSetting& s) {
  std::string code;
  for (std::int32_t flag : {s.openBottom, s.openTop, s.openLeft, s.openRight})
    code += flag != 0 ? '1' : '0';
  code += ',';
  code += s.boundaryMode != 0 ? '1' : '0';
  return code;
}

std::string OptionFileText(std::int32_t cpuCores, const CDataTsunamiSetting& settings) {
  using Entry = std::pair<const char*, std::string>;
  // Each entry of an option block gets a label 44 wide, so that all values start in the same
  // column.
  const auto block = [](const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& e : entries) out += OpenLine(e.first, 44, e.second);
    return out;
  };
  std::string out = Section("OPTION");
  out += Block("OpenMP");
  // cpuCores is written as given, with no decimals.
  out += OpenLine("Number of OpenMP threads", 44, FormatNumber(-1, 0, cpuCores, false));
  out += Line("");
  out += Block("CONSTANT PARAMETERS");
  out += block({{"Acceleration of gravity", "9.80665"}, {"Earth's radius", "6378136.0"}});
  out += Line("");
  out += Block("BOUNDARY");
  {
    // The solver reads the side code from columns 46-75 and the mode from
    // 76-105 as two fixed fields, so the mode digit stands in column 76.
    const std::string code = BoundaryCode(settings);
    out += OpenLine("Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)", 44,
                    FormatPaddedLabel(code.substr(0, 4), 29, code.substr(5), true));
  }
  out += Line("");
  out += Block("TEST CALCULATION");
  out += block({{"Constant depth (nonuse : 0.0e)", "0.0"},
                {"Amplitude of sine-wave (meter)", "0.0"},
                {"Period of sine-wave    (sec)", "0.0"},
                {"Duration of sine-wave  (sec)", "0.0"}});
  out += Line("");
  out += Block("TRUNCATION ERROR FOR THE SIMULATION");
  out += block({{"Trunction error of fortran program", "1.0e-4"},
                {"Trunction error of water area in Linear-eq", "10.0"},
                {"Limit depth for dispersion", "0.01"},
                {"Limit depth for linear-equation", "1.0"},
                {"Limit of inundaiton height", "-10000.0"}});
  out += Line("");
  out += Block("TRUNCATION ERROR FOR THE FAULT MODEL");
  out += block({{"Limit of the fault depth", "500.0"},
                {"Truncation error of the fault deformation", "0.05"},
                {"Truncation error of log(X)", "10.0"}});
  out += Line("");
  out += Block("OUTPUT FORMAT");
  // F12.3 declares 12-character reals with three decimals, the field width that FixedWidthValue
  // uses when it reads the results back.
  out += block({{"Fortran format (real parameter)", "(10000F12.3)"},
                {"Fortran format (integer parameter)", "(10000I5)"},
                {"Extention of output files (dat/grd/nc)", "dat"}});
  out += Line("");
  out += Block("WAVE BREAKING");
  out += block({{"Start value for additional diffusion term", "0.43"},
                {"Start value for wave breaking", "0.59"},
                {"End value for wave breaking", "0.39"},
                {"Coefficient of additional diffusion term ALF", "0.10"},
                {"Viscosity coefficient of wave breaking BETA", "0.25"}});
  out += Line("");
  // Landslide and debris simulation are written as switched off, as are the test sine wave and the
  // UTM zone; none of them depend on settings.
  out += Section("Landslide Simulation");
  out += block({{"Landslide simulation (ON:1, OFF:0)", "0"}});
  out += Line("");
  out += Section("Debris Simulation");
  out += block({{"Debris simulation (ON:1, OFF:0)", "0"}});
  out += Line("");
  out += Section("Cartesian coordinate system");
  out += Block("UNIVERSAL TRANSVERSE MERCATOR");
  out += block({{"Index (User-definition:0, UTM-ZONE: 1-60)", "0"}});
  out += Line("");
  out += Block("USER-DEFINITION");
  out += block({{"Central_Meridian (real**8)", "0.0d0"},
                {"Latitude of Origin (real**8)", "0.0d0"},
                {"Ellipsoid parameter (0:GRS80 1:Bessel)", "0"}});
  out += Gap();
  out += Line("# Format of this text");
  out += Line(kRuler);
  return out;
}

// True when the value is finite and its text with the given decimals takes at most 7 characters,
// one fewer than the width 8 that GridFileText passes for each value.
bool FitsGridField(double value, std::int32_t decimals) {
  return std::isfinite(value) && FormatNumber(-1, decimals, value, false).size() <= 7;
}

std::string GridFileText(const std::vector<double>& values, std::int32_t nx, std::int32_t ny,
                         std::int32_t decimals) {
  std::string out;
  // Reserves 8 characters per value plus 2 per line for the ending, matching the field width
  // below.
  out.reserve(static_cast<std::size_t>(ny) * (8 * static_cast<std::size_t>(nx) + 2));
  // Rows are written in the order values holds them, row j starting at j * nx; values must hold at
  // least nx * ny entries, since the indexing is unchecked.
  for (std::int32_t j = 0; j < ny; ++j) {
    for (std::int32_t i = 0; i < nx; ++i)
      out += FormatNumber(8, decimals, values[static_cast<std::size_t>(j) * nx + i], false);
    out += kLineEnd;
  }
  return out;
}

}  // namespace tsunami_files
