#include "solver/input/option_file.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "solver/input/input_files.h"
#include "solver/input/section_finder.h"
#include "solver/input/value_lines.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

constexpr std::string_view kLabel = "\"*.opt\"";

// The widest field of an output format: a float in F editing needs at most
// 39 digits before the point, a sign, the point and its decimals.
constexpr std::size_t kMaxOutputField = 64;

class OptionReader {
 public:
  OptionReader(LayerArray& layers)
      : m_layers(layers), m_v(Files().option, m_line, " of # Option # in " + std::string(kLabel)) {}

  void Run();

 private:
  void Find(std::string_view header) { FIND_SECTION(Files().option, m_line, header, kLabel); }

  float Real(std::string_view label, int columns, int decimals) {
    float x = 0.0f;
    m_v.Free({x});
    EchoReal(label, columns, x, decimals);
    return x;
  }
  // A real whose echo follows a check: the caller echoes.
  float RealQuiet() {
    float x = 0.0f;
    m_v.Free({x});
    return x;
  }
  std::int32_t Int(std::string_view label, int columns) {
    std::int32_t x = 0;
    m_v.Free({x});
    EchoInt(label, columns, x);
    return x;
  }
  std::string Text(std::string_view label, int columns) {
    std::string t = m_v.FreeText(kNameWidth);
    EchoText(label, columns, t);
    return t;
  }
  void Reals3(std::string_view label, float (&out)[3]) {
    float a = 0, b = 0, c = 0;
    m_v.Free({a, b, c});
    out[0] = a;
    out[1] = b;
    out[2] = c;
    EchoReals(label, 46, {a, b, c}, 5);
  }
  // Opens an input file named by the option file (input folder prefix).
  void OpenInput(fio::Reader& reader, const std::string& name) {
    const int st = reader.Open(SolverFilePath(InputPath(name)));
    if (st > 0) m_v.Fail(st);
  }
  // A file line for an optional series: opens it when it names a file.
  bool OptionalFile(std::string_view label, fio::Reader& reader) {
    const std::string value = m_v.FileLine();
    const std::string name(fio::UpToBlank(value));
    EchoText(label, 46, name);
    if (!NamesFile(value)) return false;
    OpenInput(reader, name);
    return true;
  }
  // Every row of a text grid is written through the output formats: a
  // field wider than any value needs, or spacing that outweighs the
  // values, would only fill the disk. A format that does not parse (a
  // repeat count beyond any row, say), or that cannot write the grids'
  // values at all (no edit descriptor of a value, one that edits another
  // kind: I for the reals, F for the integers, A, L, or one too narrow for
  // its own digits, exponent or minimum digits: F3.5, E12.3E99, I5.6), is
  // refused here rather than at the first grid, which it would end the run
  // on or fill with asterisks.
  void CheckOutputFormat(const std::string& text, fio::Out::Kind kind) {
    std::optional<fio::Format> format;
    try {
      format.emplace(fio::TrimRight(text));
    } catch (const fio::Error&) {
      m_v.Refuse(" ERROR; the output format " + std::string(fio::TrimRight(text)) +
                 " is not a format that can be read");
    }
    const bool integer = kind == fio::Out::Kind::Int;
    const fio::FormatExtent e = fio::Extent(*format);
    if (e.dataFields == 0)
      m_v.Refuse(" ERROR; the output format " + std::string(fio::TrimRight(text)) +
                 " has no edit descriptor that writes a value");
    const fio::UnfitDescriptor unfit = fio::DescriptorThatCannotEdit(*format, kind);
    if (!unfit.text.empty() && unfit.shortest == 0)
      m_v.Refuse(" ERROR; the output format " + std::string(fio::TrimRight(text)) + " cannot write " +
                 (integer ? "integer" : "real") + " values: its " + unfit.text + " does not edit " +
                 (integer ? "an integer" : "a real"));
    if (!unfit.text.empty())
      m_v.Refuse(" ERROR; the output format " + std::string(fio::TrimRight(text)) + " cannot write " +
                 (integer ? "integer" : "real") + " values: its " + unfit.text + " needs " +
                 std::to_string(unfit.shortest) + " characters for the shortest value and has " +
                 std::to_string(unfit.width));
    const std::size_t limit = kMaxOutputField;
    // Spacing and texts are allowed as much room again as the fields.
    const std::size_t perValue = 2 * limit;
    const bool roomy = e.dataFields < std::numeric_limits<std::size_t>::max() / perValue - 1 &&
                       e.passBytes <= (e.dataFields + 1) * perValue;
    if (e.widestField > limit || !roomy)
      m_v.Refuse(" ERROR; the output format " + std::string(fio::TrimRight(text)) +
                 " is wider than a grid value needs: at most " + std::to_string(limit) +
                 " characters a field and " + std::to_string(perValue) + " a value");
  }
  int CheckedLayer(std::int32_t layer) {
    // The layer receives the map names: it must be one of the ten layers.
    if (layer < 1 || layer > kMaxLayers) m_v.Fail(0);
    return layer;
  }

  void ReadOptionSection();
  void ReadLandslideSection();
  void ReadDebrisSection();
  void ReadProjectionSection();

  LayerArray& m_layers;
  int m_line = 0;
  ValueLines m_v;
};

void OptionReader::ReadOptionSection() {
  RunParams& p = RUN_PARAMS;
  Find("# OPTION #");

  Find("--- OpenMP ---");
  {
    const std::string rec = m_v.Next();
    std::int32_t n = m_v.FixedInt(rec, 46, 75);
    if (n < 1) n = 1;
    // More threads than processors only slow the run down, and a count far
    // beyond them makes the OpenMP runtime fail.
    const std::int32_t processors = std::max(1, omp_get_num_procs());
    if (n > processors) {
      const std::string note = " WARNING; Number of OpenMP threads " + std::to_string(n) +
                               " is more than the " + std::to_string(processors) +
                               " processors: " + std::to_string(processors) + " are used";
      ConsoleLine(note);
      EchoLine(note);
      n = processors;
    }
    EchoInt("Number of OpenMP threads", 45, n);
    p.NTHREADS = n;
    omp_set_num_threads(n);
  }

  Find("--- CONSTANT PARAMETERS ---");
  p.GRAV = Real("Acceleration of gravity", 45, 5);
  // Without gravity no wave moves, and the time-step check divides by it.
  if (!(p.GRAV > 0.0f))
    m_v.Refuse(" ERROR; the acceleration of gravity must be greater than 0, it is " +
               fio::Write(fio::Format("(F0.5)"), {p.GRAV}));
  p.EARTH_R = Real("Earth radius", 45, 2);

  Find("--- BOUNDARY ---");
  bool sineSide = false;
  {
    // The side code in columns 46 to 75 and the open mode in 76 to 105; or
    // the two in the side code's field, a comma between them ("1111,0").
    // Nothing after the comma leaves the mode to its own columns.
    const std::string rec = m_v.Next();
    const std::size_t comma = fio::Columns(rec, 46, 75).find(',');
    if (comma == std::string::npos) {
      p.BND_CODE = m_v.FixedInt(rec, 46, 75);
      p.BND_OPEN = m_v.FixedInt(rec, 76, 105);
    } else {
      p.BND_CODE = comma == 0 ? 0 : m_v.FixedInt(rec, 46, 45 + comma);
      const bool modeFollows = !fio::TrimRight(fio::Columns(rec, 47 + comma, 75)).empty();
      p.BND_OPEN = modeFollows ? m_v.FixedInt(rec, 47 + comma, 75) : m_v.FixedInt(rec, 76, 105);
    }
    EchoLine(EchoLabel("Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)", 45) +
             fio::WriteWhole(fio::Format("(2I10)"), {p.BND_CODE, p.BND_OPEN}));
    // Four sides, each 0 wall, 1 open, 2 sine wave or 3 file; any other
    // digit is no side condition, and that side and the ones after it would
    // get none.
    const int code = p.BND_CODE;
    bool known = code >= 0 && code <= 3333;
    int files = 0;
    bool openSide = false;
    for (int div : {1000, 100, 10, 1}) {
      const int digit = known ? (code / div) % 10 : 0;
      known = known && digit <= 3;
      if (digit == 3) ++files;
      if (digit == 2) sineSide = true;
      if (digit == 1) openSide = true;
    }
    if (!known)
      m_v.Refuse(" ERROR; the boundary code must be four digits of 0 to 3 (bottom, top, left, "
                 "right), it is " + std::to_string(code));
    // The flux of an open side is radiated in mode 1 and its level in mode
    // 0: any other mode would leave open sides with neither. Without an
    // open side the mode is not used.
    if (openSide && p.BND_OPEN != 0 && p.BND_OPEN != 1)
      m_v.Refuse(" ERROR; the open boundary mode must be 0 (level) or 1 (flux), it is " +
                 std::to_string(p.BND_OPEN));
    p.NBND_FILES = files;
    for (int n = 0; n < files; ++n) {
      const std::string name(fio::UpToBlank(m_v.FileLine()));
      EchoLine(std::string(45, ' ') + name);
      OpenInput(Files().boundary[static_cast<std::size_t>(n)], name);
    }
  }

  Find("--- TEST CALCULATION ---");
  p.CONST_DEPTH = Real("Constant depth (for benchmark)", 45, 1);
  p.SIN_AMP = Real("Amplitude of sine-wave (meter)", 45, 2);
  p.SIN_PERIOD = Real("Period of sine-wave    (sec)", 45, 2);
  const int periodLine = m_line;
  p.SIN_DURATION = Real("Duration of sine-wave  (sec)", 45, 2);
  // A side of the sine wave divides the time by the period while the wave
  // lasts.
  if (sineSide && p.SIN_DURATION > 0.0f && p.SIN_PERIOD == 0.0f)
    m_v.Refuse(" ERROR; the period of the sine wave must not be 0 where a side has the sine wave "
               "(boundary code 2)",
               periodLine);

  Find("--- TRUNCATION ERROR FOR THE SIMULATION ---");
  p.EPS = Real("Truncation error of the program", 45, 5);
  // The limit below which a cell is dry: the steps take a face of no depth
  // as dry only when the limit is above 0.
  if (!(p.EPS > 0.0f))
    m_v.Refuse(" ERROR; the truncation error of the program must be greater than 0, it is " +
               ShownReal(p.EPS));
  p.GX1 = Real("Truncation error of water area in Linear-eq", 45, 5);
  p.GX2 = Real("Limit depth of dispersion", 45, 5);
  p.DMIN_LIN = Real("Limit depth for linear-equation", 45, 5);
  p.INUND_LIMIT = Real("Limit of inundaiton height", 45, 5);

  Find("--- TRUNCATION ERROR FOR THE FAULT MODEL ---");
  p.FAULT_DEPTH_LIMIT = Real("Limit of the fault depth", 45, 5);
  p.EPS_FAULT = Real("Truncation error of the fault deformation", 45, 5);
  p.LOG_EPS = Real("Truncation error of log(X)", 45, 5);
  // The fault model takes no logarithm of a value at or below this limit:
  // below 0 it would take that of 0.
  m_v.RefuseNegative("truncation error of log(X)", p.LOG_EPS);

  Find("--- OUTPUT FORMAT ---");
  p.OUT_FMT_REAL = Text("Output  file format (real parameter)", 46);
  CheckOutputFormat(p.OUT_FMT_REAL, fio::Out::Kind::Float);
  p.OUT_FMT_INT = Text("Output file format (integer parameter)", 46);
  CheckOutputFormat(p.OUT_FMT_INT, fio::Out::Kind::Int);
  {
    const std::string ext = m_v.FreeText(kNameWidth);
    p.OUT_NC = p.OUT_GRD = p.OUT_DAT = 0;
    if (ext.rfind("nc", 0) == 0) {
      p.OUT_NC = 1;
      p.OUT_EXT = "nc";
    } else if (ext.rfind("dat", 0) == 0) {
      p.OUT_DAT = 1;
      p.OUT_EXT = "dat";
    } else if (ext.rfind("grd", 0) == 0) {
      p.OUT_GRD = 1;
      p.OUT_EXT = "grd";
    } else {
      p.OUT_DAT = 1;
      p.OUT_EXT = "dat";
    }
    if (p.OUT_DAT != 1) p.OUT_NETCDF = 1;
    EchoText("Extention of output files (nc/grd/dat)", 46, p.OUT_EXT);
  }

  Find("--- WAVE BREAKING ---");
  p.BRK_DIFF_START = Real("Start value for additional diffusion term", 46, 5);
  p.BRK_START = Real("Start value for wave breaking", 46, 5);
  p.BRK_END = Real("End value for wave breaking", 46, 5);
  p.ALF = Real("Coefficient of additional diffusion term ALF", 46, 5);
  p.BETA = Real("Viscosity coefficient of wave breaking BETA", 46, 5);
}

void OptionReader::ReadLandslideSection() {
  RunParams& p = RUN_PARAMS;
  Find("# Landslide Simulation #");
  EchoLine();
  EchoLine(fio::Pad("# LANDSLIDE SIMULATION #", 46));
  p.LS_ON = Int("Landslide simulation (ON:1, OFF:0)", 46);
  p.LS_LAYER = 1;
  p.RHO_SEA = 0.0f;
  p.LS_DENS = 0.0f;
  if (p.LS_ON != 1) return;

  p.LS_LAYER = Int("Layer ID", 46);
  LAYER& l = m_layers(CheckedLayer(p.LS_LAYER));

  Find("--- MATERIAL PROPERTIES ---");
  p.RHO_SEA = RealQuiet();
  if (p.RHO_SEA < p.EPS) p.RHO_SEA = 0.0f;
  EchoReal("Density of seawater (g/cm3)", 46, p.RHO_SEA, 5);
  p.LS_DENS = RealQuiet();
  if (p.LS_DENS < p.EPS) p.LS_DENS = 1.0f;
  p.LS_RELDENS = p.RHO_SEA / p.LS_DENS;
  if (p.LS_RELDENS < p.EPS) p.LS_RELDENS = 0.0f;
  EchoReal("Density of soil mass (g/cm3)", 46, p.LS_DENS, 5);
  l.LSF_DENS = Text("File of the density of soil mass (g/cm3)", 46);
  Reals3("Lateral pressure ratio (k)", p.LS_K);
  {
    std::string a, b, c;
    m_v.Free({fio::In(a), fio::In(b), fio::In(c)}, 46, 145);
    const auto cut = [](std::string s) {
      s = std::string(fio::TrimLeft(s));
      if (s.size() > kNameWidth) s.resize(kNameWidth);
      return s;
    };
    l.LSF_K1 = cut(a);
    l.LSF_K2 = cut(b);
    l.LSF_K3 = cut(c);
    EchoLine(EchoLabel("File of lateral pressure rato", 46) + fio::Pad(l.LSF_K1, 30) +
             fio::Pad(l.LSF_K2, 30) + fio::Pad(l.LSF_K3, 30));
  }
  p.LS_PHI_IN = Real("Friction angle inside landslide mass (deg)", 46, 5);
  l.LSF_PHI_IN = Text("File of friction angle inside landslide mass", 46);
  {
    const float a = Real("Peak friction angle (deg)", 46, 5);
    p.LS_PHI_PEAK = std::fabs(std::tan(a * p.PI / 180.0f));
  }
  l.LSF_PHI_PEAK = Text("File of peak friction angle (deg)", 46);
  {
    const float a = Real("Friction angle during motion (deg)", 46, 5);
    p.LS_PHI_MOV = std::fabs(std::tan(a * p.PI / 180.0f));
  }
  l.LSF_PHI_MOV = Text("File of friction angle during motion (deg)", 46);
  p.LS_COH = Real("Peak cohesion at sliding surface Cp (kPa)", 46, 5) / p.LS_DENS;
  l.LSF_COH = Text("File of peak cohesion at sliding surcace Cp", 46);
  p.LS_SSR = Real("Steady state shear resistance (kPa)", 46, 5);
  l.LSF_SSR = Text("File of steady state shear resistance (kPa)", 46);
  p.LS_BSS = std::clamp(RealQuiet(), 0.0f, 1.0f);
  EchoReal("Rate of exess pore pressure generation (Bss)", 46, p.LS_BSS, 5);
  l.LSF_BSS = Text("File of (BSS)", 46);
  {
    float f[3] = {};
    Reals3("Coefficient for energy consumption f (f*u^2)", f);
    p.F_EC = f[0];
    p.U_EC = f[1];
    p.H_EC = f[2];
  }
  l.LSF_THICK = Text("File of thickness of soil mass", 46);
  l.LSF_SRM = Text("File of strength reduction method(0:D,1:hcr)", 46);
  p.SR_DSTART = std::max(RealQuiet(), 0.001f);
  EchoReal("Displacement for start of strength reduction", 46, p.SR_DSTART, 5);
  p.SR_DEND = std::max(RealQuiet(), 0.001f);
  EchoReal("Displacement for end of strength reduction", 46, p.SR_DEND, 5);
  p.SR_HCR = Real("Limit height of strength reduction (hcr)", 46, 5);
  p.RU_KIND = Int("Pore pressure ratio (const:1,file:2)", 46);
  p.RU_CONST = 0.0f;
  if (p.RU_KIND == 1) {
    p.RU_CONST = std::clamp(RealQuiet(), 0.0f, 1.0f);
    EchoReal("Pore pressure ratio", 46, p.RU_CONST, 5);
    p.RU_RISE = Real("Rise time of Pore pressure ratio (sec)", 46, 5);
  } else if (p.RU_KIND == 2) {
    p.RU_OPEN = 0;
    if (OptionalFile("Pore pressure ratio", Files().pore)) p.RU_OPEN = 1;
  }

  Find("--- FLUID PARAMETERS ---");
  {
    float f[3] = {};
    Reals3("Coefficient of interface resistance", f);
    p.CINT_LS = f[0];
    p.DW_EXCH_LS = f[1];
    p.DD_EXCH_LS = f[2];
  }
  p.N_LS = Real("Manning coefficient of sliding soil mass", 46, 5);
  p.VISC_LSX = p.VISC_LSY = Real("Coefficient of eddy viscosity", 46, 5);

  Find("--- OPTIONAL PARAMETERS ---");
  {
    const std::string rec = m_v.Next();
    p.LS_BND = m_v.FixedInt(rec, 46, 75);
    EchoInt("Boundary (B/T/L/R; rf:0, open:1)", 46, p.LS_BND);
  }
  p.LS_FORMAT = Text("Data file format", 46);
  p.SEIS_KIND = Int("Sismic acceleration (const:1,sin:2,file:3)", 46);
  p.SEIS_KV = p.SEIS_KX = p.SEIS_KY = 0.0f;
  p.SEIS_TV = p.SEIS_TX = p.SEIS_TY = 0.0f;
  p.SEIS_DUR = p.SEIS_RISE = 0.0f;
  static constexpr std::string_view kSeisLabels[3] = {
      "Ratio of vertical seismic acceleration to G",
      "Ratio of X-direction seismic acceration to G",
      "Ratio of Y-direction seismic acceration to G",
  };
  if (p.SEIS_KIND == 1 || p.SEIS_KIND == 2) {
    float* acc[3] = {&p.SEIS_KV, &p.SEIS_KX, &p.SEIS_KY};
    float* per[3] = {&p.SEIS_TV, &p.SEIS_TX, &p.SEIS_TY};
    for (int k = 0; k < 3; ++k) {
      m_v.Free({*acc[k], *per[k]});
      EchoReals(kSeisLabels[k], 46, {*acc[k], *per[k]}, 5);
    }
    p.SEIS_DUR = Real("Duration of seismic acceration (sec)", 46, 5);
    p.SEIS_RISE = Real("Rise time of seismic acceration (sec)", 46, 5);
  } else if (p.SEIS_KIND == 3) {
    std::int32_t* open[3] = {&p.SEIS_OPEN_V, &p.SEIS_OPEN_X, &p.SEIS_OPEN_Y};
    for (int k = 0; k < 3; ++k) *open[k] = 0;
    for (int k = 0; k < 3; ++k)
      if (OptionalFile(kSeisLabels[k], Files().seismic[static_cast<std::size_t>(k)])) *open[k] = 1;
    p.SEIS_DUR = Real("Duration of seismic acceration (sec)", 46, 5);
  }
}

void OptionReader::ReadDebrisSection() {
  RunParams& p = RUN_PARAMS;
  Find("# Debris Simulation #");
  EchoLine();
  EchoLine(fio::Pad("# Debris Simulation #", 46));
  p.DS_ON = Int("Debris simulation (ON:1, OFF:0)", 46);
  p.DS_LAYER = 1;
  if (p.DS_ON != 1) return;
  p.DS_LAYER = Int("Layer ID", 46);
  LAYER& l = m_layers(CheckedLayer(p.DS_LAYER));

  Find("--- MATERIAL PROPERTIES ---");
  p.RHO_SEA_DS = Real("Density of seawater (g/cm3)", 46, 5);
  p.RHO_DS = Real("Density of debris (g/cm3)", 46, 5);
  if (p.RHO_SEA_DS < p.EPS) {
    p.RHO_DS = 0.0f;
    p.RHO_RATIO = 0.0f;
  } else if (p.RHO_DS < p.EPS) {
    p.RHO_RATIO = 0.0f;
  } else {
    p.RHO_RATIO = p.RHO_DS / p.RHO_SEA_DS;
  }
  {
    float f[3] = {};
    Reals3("Coefficient of interface resistance", f);
    p.CINT = f[0];
    p.DW_EXCH = f[1];
    p.DD_EXCH = f[2];
  }
  p.N_DS = Real("Manning coefficient of debris flow", 46, 5);
  p.VISC_DSX = p.VISC_DSY = Real("Coefficient of eddy viscosity", 46, 5);
  l.DSF_THICK = Text("File name for thickness of debris", 46);
  p.DS_FORMAT = Text("Data file format", 46);
  {
    const std::string rec = m_v.Next();
    p.DS_BND = m_v.FixedInt(rec, 46, 75);
    EchoInt("Boundary (B/T/L/R; rf:0, open:1)", 46, p.DS_BND);
  }
}

void OptionReader::ReadProjectionSection() {
  RunParams& p = RUN_PARAMS;
  Find("# Cartesian coordinate system #");
  EchoLine();
  EchoLine(fio::Pad("# Cartesian coordinate system #", 46));
  Find("--- UNIVERSAL TRANSVERSE MERCATOR ---");
  const std::string rec = m_v.Next();
  const std::int32_t zone = m_v.FixedInt(rec, 46, 55);
  EchoInt("Index (User-definition:0, UTM-ZONE: 1--60)", 45, zone);
  if (zone < 0 || zone > 60) m_v.Fail(0);
  p.UTM_ZONE = zone;
  double meridian = 0.0, latitude = 0.0;
  if (zone >= 1) {
    meridian = -177.0 + 6.0 * (zone - 1);
    if (meridian < 0.0) meridian += 360.0;
    latitude = 0.0;
    p.ELLIPSOID = 0;
  } else {
    Find("--- USER-DEFINITION ---");
    m_v.Free({meridian});
    EchoReal("Central_Meridian (real**8)", 45, meridian, 5);
    m_v.Free({latitude});
    EchoReal("Latitude of Origin (real**8)", 45, latitude, 5);
    std::int32_t e = 0;
    m_v.Free({e});
    EchoInt("Ellipsoid parameter (0:GRS80 1:Bessel)", 45, e, 5);
    // Taken as read: a projection, where the run has one, knows two
    // ellipsoids only and refuses any other.
    p.ELLIPSOID = e;
    if (meridian < 0.0) meridian += 360.0;
  }
  for (int L = 1; L <= kLayerRecords; ++L) {
    m_layers(L).CENTRAL_MERIDIAN = meridian;
    m_layers(L).ORIGIN_LATITUDE = latitude;
  }
}

void OptionReader::Run() {
  EchoLine();
  EchoLine(fio::Pad("# Option #", 46));
  ReadOptionSection();
  ReadLandslideSection();
  ReadDebrisSection();
  ReadProjectionSection();
  Files().option.Close();
  EchoLine();
}

}  // namespace

void READ_OPTION(LayerArray& LAYERS) { OptionReader(LAYERS).Run(); }

}  // namespace tidemill
