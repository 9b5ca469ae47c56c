#include "solver/input/control_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "solver/input/input_files.h"
#include "solver/input/list_opening.h"
#include "solver/input/section_finder.h"
#include "solver/input/value_lines.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

constexpr std::string_view kFileLabel = "\"*.cnt\"";
constexpr std::string_view kGaugeList = "tide gauge";
constexpr std::string_view kSeawallList = "seawall";
constexpr std::string_view kRiverList = "river flow";
constexpr std::string_view kSeawallHeader = "--- SEAWALL ---";
constexpr std::string_view kRiverHeader = "--- RIVER FLOW ---";

std::string TwoDigits(int n) { return fio::Write(fio::Format("(I2.2)"), {n}); }

// "******* LAYER 02 *******" for layer 2.
std::string LayerBlockHeading(int L) { return "******* LAYER " + TwoDigits(L) + " *******"; }

// What the search for the block of layer L looks for: the first 23
// characters of its heading.
std::string LayerSearch(int L) { return LayerBlockHeading(L).substr(0, 23); }

// A gauge's grid numbers as the echo prints them: their whole parts, or,
// when either lies beyond the integer range, both in exponent form (the
// gauge is refused when the gauges are placed on the grid).
std::string GaugeGridLine(float x, float y) {
  const auto whole = [](float v) { return std::fabs(v) < 9.0e18f; };  // false for NaN
  if (!whole(x) || !whole(y)) return fio::WriteWhole(fio::Format("(2ES10.2)"), {x, y});
  return fio::WriteWhole(fio::Format("(2I10)"), {static_cast<long long>(std::trunc(x)),
                                                 static_cast<long long>(std::trunc(y))});
}

class ControlReader {
 public:
  ControlReader(LayerArray& layers, std::int32_t& nlayer)
      : m_layers(layers), m_nlayer(nlayer), m_v(Files().control, m_line, " of *.cnt") {}

  void Run();

 private:
  void Find(std::string_view header, std::string_view label) {
    FIND_SECTION(Files().control, m_line, header, label);
  }
  std::int32_t Int(std::string_view label, std::int32_t& out) {
    m_v.Free({out});
    EchoInt(label, 45, out);
    return out;
  }
  float Real(std::string_view label, float& out, int decimals = 3) {
    m_v.Free({out});
    EchoReal(label, 45, out, decimals);
    return out;
  }
  void FreeText(std::string_view label, std::string& out) {
    out = m_v.FreeText(kNameWidth);
    EchoText(label, 45, out);
  }
  // Columns 46 to 75 as they stand, left-adjusted.
  void FixedText(std::string_view label, std::string& out) {
    out = std::string(fio::TrimRight(fio::TrimLeft(fio::Columns(m_v.Next(), 46, 75))));
    EchoText(label, 45, out);
  }

  void ReadLayer(int L);
  void ReadGeneral(int L);
  void ReadEquation(int L);
  void ReadGrid(int L);
  void ReadInputData(int L);
  void ReadOutput(int L);
  void ReadSeawalls(int L);
  void ReadRivers(int L);

  // Reads the `what` list of layer L: calls `entry` for each entry line, at
  // most `limit` lines after the start line, blank and "#" lines skipped but
  // counted. A list ends at its END line or after its `limit`-th line;
  // entries beyond the limit are passed over up to the list's END (or up to
  // a heading or the end of the file, for a list without one), and the
  // result tells whether there were any. A list that does not open
  // (OpenList, up to the heading `next` that is looked for after it in the
  // file part `nextLabel` names, or the next layer block) ends the run with
  // the line that shows it; when `next` is missing, with the report of that
  // heading. The last river list has no `next` (empty): it may run to the
  // end of the file. A list whose start line the file ends before, and a
  // list opened with START that meets a heading or the end of the file
  // before its END and its limit, end the run with the line where that
  // shows.
  template <typename Entry>
  bool ReadList(std::string_view what, int L, int limit, std::string_view next,
                std::string_view nextLabel, Entry entry) {
    std::string start;
    if (!NextListLine(start)) m_v.Refuse(ListMissingRefusal(what, L));
    const ListOpening opening = OpenList(start, m_v.stream(), m_line, next, {kLayerMark});
    if (opening == ListOpening::HeadingMissing) SectionNotFound(next, nextLabel);
    if (opening == ListOpening::Wrong) m_v.Refuse(ListOpeningRefusal(what, L));
    if (opening == ListOpening::Empty) return false;
    const auto endMissing = [&](ListRunsInto into) {
      m_v.Refuse(ListEndMissingRefusal(what, L, into));
    };
    for (int k = 0; k < limit; ++k) {
      std::string rec;
      if (!NextListLine(rec)) endMissing(ListRunsInto::EndOfFile);
      if (fio::Columns(rec, 1, 3) == "END") return false;
      if (Skipped(rec)) continue;
      if (BeginsHeading(rec)) endMissing(ListRunsInto::Heading);
      entry(rec);
    }
    // The list has ended at its limit.
    bool cut = false;
    for (;;) {
      std::string rec;
      if (!NextListLine(rec)) return cut;
      if (fio::Columns(rec, 1, 3) == "END") return cut;
      if (Skipped(rec)) continue;
      if (BeginsHeading(rec)) {
        // Left to the section search that follows.
        m_v.stream().Backspace();
        --m_line;
        return cut;
      }
      cut = true;
    }
  }
  // The next line of a list, counted; false at the end of the file, which
  // leaves the count at the last line.
  bool NextListLine(std::string& rec) {
    const int st = m_v.stream().ReadLine(rec);
    if (st < 0) return false;
    ++m_line;
    if (st > 0) m_v.Fail(st);
    return true;
  }
  static bool Skipped(const std::string& rec) {
    return fio::TrimRight(fio::Columns(rec, 1, 20)).empty() || (!rec.empty() && rec[0] == '#');
  }
  // The note of a list cut at its limit, on the console and in log.txt.
  void ListCut(std::string_view what, int L, int limit) {
    const std::string note = fio::Write(
        fio::Format("(A,A,A,I2.2,A,I0,A,I0,A)"),
        {" WARNING; the ", std::string(what), " list of Layer-", L, " holds more than ", limit,
         " entries: the first ", limit, " are used"});
    ConsoleLine(note);
    EchoLine(note);
  }

  LayerArray& m_layers;
  std::int32_t& m_nlayer;
  int m_line = 0;
  ValueLines m_v;
  float m_calcTime = 0.0f;
  std::string m_layerLabel;
};

void ControlReader::Run() {
  RunParams& p = RUN_PARAMS;
  for (int L = 1; L <= kLayerRecords; ++L) {
    m_layers(L).TSTART = 0.0f;
    m_layers(L).NPART_T = 1;
    m_layers(L).CART_IN_SPH = 0;
  }
  m_line = 0;

  Find("# Numerical condition #", kFileLabel);
  std::int32_t n = 0;
  m_v.Free({n});
  m_nlayer = n;
  std::int32_t nstep = p.NSTEP;
  m_v.Free({m_calcTime, nstep});
  p.NSTEP = nstep;
  // A negative time gives a negative step count: a run without a step.
  if (p.NSTEP < 1 && m_calcTime < 0.0f)
    m_v.Refuse(" ERROR; the calculation time must not be negative, it is " +
               fio::Write(fio::Format("(F0.3)"), {m_calcTime}));
  if (p.NSTEP > kMaxSteps) {
    ConsoleLine(fio::Write(fio::Format("(A,I0)"),
                           {" ERROR; the number of time steps must be at most ", kMaxSteps}));
    ConsoleLine(LineLocator(m_line, " of *.cnt"));
    StopRun("too many time steps");
  }
  if (m_nlayer > kMaxLayers) {
    ConsoleLine(fio::Write(fio::Format("(A,I2)"), {"The number of layer must be <= 10 and ", kMaxLayers}));
    StopRun("too many layers");
  }
  // A run needs at least one layer: a count below 1 would leave every later
  // step without a grid.
  if (m_nlayer < 1) {
    ConsoleLine(fio::Write(fio::Format("(A,I0)"),
                           {" ERROR; the number of layer must be >= 1 and <= 10, it is ", m_nlayer}));
    ConsoleLine(LineLocator(m_line - 1, " of *.cnt"));
    StopRun("no layer");
  }

  EchoLine();
  EchoLine("# Numerical condition #");
  EchoLine();
  EchoInt("Number of joint regions", 45, m_nlayer);
  if (p.NSTEP < 1)
    EchoReal("Calculation time (sec)", 45, m_calcTime, 2);
  else
    EchoInt("Total time step", 45, p.NSTEP);
  EchoLine();

  for (int L = 1; L <= m_nlayer; ++L) ReadLayer(L);

  for (int L = 2; L <= m_nlayer; ++L)
    m_layers(L).CART_IN_SPH = m_layers(L - 1).COORD > m_layers(L).COORD ? 1 : 0;
  Files().control.Close();
}

void ControlReader::ReadLayer(int L) {
  Find(LayerSearch(L), kFileLabel);
  EchoLine(fio::Pad(LayerBlockHeading(L), 50));
  m_layerLabel = fio::Pad("Layer-" + TwoDigits(L) + " of " + std::string(kFileLabel), 50);
  if (L >= 2) ReadGeneral(L);
  ReadEquation(L);
  ReadGrid(L);
  ReadInputData(L);
  ReadOutput(L);
  ReadSeawalls(L);
  ReadRivers(L);
}

void ControlReader::ReadGeneral(int L) {
  LAYER& l = m_layers(L);
  Find("--- GENERAL PARAMETERS ---", m_layerLabel);
  m_v.Free({l.TSTART});
  EchoLine(EchoLabel("Simulation start time of this layer (sec)", 45) +
           fio::WriteWhole(fio::Format("(F10.3,I10)"),
                           {l.TSTART, NINT(l.TSTART / m_layers(1).DT)}));
  Int("Nesting method  (1-way => 0 or 2-way => 1)", l.NEST_MODE);
  if (l.NEST_MODE != 0) l.NEST_MODE = 9999;
}

void ControlReader::ReadEquation(int L) {
  RunParams& p = RUN_PARAMS;
  LAYER& l = m_layers(L);
  Find("--- EQUATION ---", m_layerLabel);
  Int("Dispersive term (Yes:1, No:0)", l.DISPERSIVE);
  const DispersiveCoefficients form = DispersiveForm(l.DISPERSIVE);
  p.DISP_A = form.a;
  p.DISP_B = form.b;
  if (l.DISPERSIVE == 2) l.DISPERSIVE = 1;
  Int("Nonlinear term  (Yes:1, No:0)", l.NONLINEAR);
  Real("Manning coefficient", l.MANNING_N, 5);
  FreeText("Map of the Manning coefficient", l.MANNING_FILE);
  FreeText("Data file format", l.MANNING_FORMAT);
  Real("Coefficient of eddy viscosity", l.EDDY_X, 5);
  l.EDDY_Y = l.EDDY_X;
  Int("Advective term (1st:0, cent:1, 2nd:2, 3rd:3)", l.ADVECTION);
}

void ControlReader::ReadGrid(int L) {
  RunParams& p = RUN_PARAMS;
  LAYER& l = m_layers(L);
  Find("--- GRID ---", m_layerLabel);
  l.GRID_LINE = m_line + 1;
  Int("Start Grid in x-direction", l.IMS);
  Int("Start Grid in y-direction", l.JMS);
  l.IME2 = 0;
  m_v.Free({l.NXTOTAL, l.IME2});
  EchoInt("Total Grid size in x-direction", 45, l.NXTOTAL);
  if (l.IME2 != 0) EchoInt("Trimming grid size", 45, -static_cast<std::int64_t>(l.IME2));
  l.JME2 = 0;
  m_v.Free({l.NYTOTAL, l.JME2});
  EchoInt("Total Grid size in y-direction", 45, l.NYTOTAL);
  if (l.JME2 != 0) EchoInt("Trimming grid size", 45, -static_cast<std::int64_t>(l.JME2));
  Int("Coordinate  (0:Meter, 1:Lat and long)", l.COORD);
  Real("Spatial Grid Size", l.DS);
  // The plot files give the places of the cells, from the layer's corner,
  // as real numbers: a grid wider than the largest of them has none.
  const double cells = std::max(std::fabs(static_cast<double>(l.NXTOTAL)),
                                std::fabs(static_cast<double>(l.NYTOTAL)));
  const double span = cells * std::fabs(static_cast<double>(l.DS)) / (l.COORD == 1 ? 60.0 : 1.0);
  if (!(span <= std::numeric_limits<float>::max()))
    m_v.Refuse(fio::Write(fio::Format("(A,I2.2,A,I0,A,1PE13.6)"),
                          {" ERROR; the grid of Layer-", L,
                           " is wider than the largest real number: ", static_cast<long long>(cells),
                           " cells of", l.DS}));
  l.DX = l.COORD == 1 ? l.DS * p.EARTH_R * p.DEG / 60.0f : l.DS;
  // Every step divides by the cell width in metres: a width of minutes
  // that has none moves no water.
  if (!std::isfinite(l.DX))
    m_v.Refuse(fio::Write(fio::Format("(A,I2.2,A,1PE13.6,A,1PE13.6)"),
                          {" ERROR; the cells of Layer-", L,
                           " are wider than the largest real number in metres:", l.DS,
                           " minutes on an Earth radius of", p.EARTH_R}));

  if (L == 1) {
    Real("Temporal Grid Size  (sec)", l.DT);
    // A time step of 0 or less never advances the run.
    if (!(l.DT > 0.0f)) {
      ConsoleLine(fio::Write(fio::Format("(A,G15.7)"),
                             {" ERROR; the time step must be greater than 0, it is", l.DT}));
      ConsoleLine(LineLocator(m_line, " of *.cnt"));
      StopRun("time step not positive");
    }
    if (p.NSTEP < 1) {
      // The step count must be one the time loop can count to.
      const double steps = static_cast<double>(m_calcTime) / static_cast<double>(l.DT) + 0.5;
      if (steps >= static_cast<double>(kMaxSteps) + 1.0) {
        ConsoleLine(fio::Write(fio::Format("(A,I0,A)"),
                               {" ERROR; the calculation time gives more than ", kMaxSteps,
                                " time steps"}));
        ConsoleLine(LineLocator(m_line, " of *.cnt"));
        StopRun("too many time steps");
      }
      p.NSTEP = NINT(m_calcTime / l.DT);
    }
    l.NPART_T = 1;
    l.NPART_S = 1;
    return;
  }
  const LAYER& parent = m_layers(L - 1);
  if (l.COORD == parent.COORD) {
    const float r = parent.DS / l.DS;
    const bool whole = std::isfinite(r) && std::fabs(r) < 1e9f &&
                       std::fabs(r - static_cast<float>(NINT(r))) <= 0.0001f;
    if (!whole) {
      ConsoleLine();
      ConsoleLine(
          fio::WriteWhole(fio::Format("(A,I1,A,I1)"), {" ERROR in Layer- ", L - 1, " to ", L}));
      ConsoleLine(fio::WriteWhole(fio::Format("(A,F8.2)"),
                                  {" Partition number must be integer :(DS1/DS2)=", r}));
      StopRun("partition number not an integer");
    }
    l.NPART_S = NINT(r);
  } else {
    l.NPART_S = 1;
  }
  EchoInt("Partition number of the spatial grid", 45, l.NPART_S);
  Int("Partition number of the temporal grid", l.NPART_T);
  l.DT = parent.DT / static_cast<float>(l.NPART_T);
  Int("Joint point (0:Grid number, 1:Lat and long)", l.JOINT_COORD);
  Int("Lower left corner (x-grid on up-layer)", l.LLX);
  Int("Lower left corner (y-grid on up-layer)", l.LLY);
}

void ControlReader::ReadInputData(int L) {
  LAYER& l = m_layers(L);
  Find("--- INPUT DATA ---", m_layerLabel);
  Real("Lower left corner (Lon)", l.XG);
  if (l.XG < 0.0f) l.XG += 360.0f;
  Real("Lower left corner (Lat)", l.YG);
  Real("Tide level (m)", l.TIDE);
  FixedText("File Name of Bathymetry Data", l.BATHY_FILE);
  FixedText("Data file format", l.BATHY_FORMAT);
  Int("Land data is (+) and Sea is (-) (Yes:1)", l.LAND_POSITIVE);
  Int("Ground change by fault deformation", l.GROUND_CHANGE);
  FixedText("Restart - Water level file", l.RST_Z_FILE);
  FixedText("Restart - Ground change file", l.RST_G_FILE);
  FixedText("Restart - X-flux file", l.RST_M_FILE);
  FixedText("Restart - Y-flux file", l.RST_N_FILE);
  FixedText("Restart - Still-water level", l.RST_H_FILE);
  FixedText("Restart - Data file format", l.RST_FORMAT);
}

void ControlReader::ReadOutput(int L) {
  const RunParams& p = RUN_PARAMS;
  LAYER& l = m_layers(L);
  Find("--- OUTPUT ---", m_layerLabel);
  {
    // The folder is the text of columns 46 to 145 before its first run of
    // three blanks, left-adjusted, as the log shows it; the results go to
    // the folder up to its first blank, so a note may follow the folder
    // ("Output/ (run 3)", "Output/      | results").
    const std::string rec = m_v.Next();
    const std::string folder(fio::TrimLeft(fio::UpToGap(fio::Columns(rec, 46, 145))));
    const std::string_view prefix = fio::UpToBlank(folder);
    // A folder that runs on past column 145 would be cut there, and the
    // results would be written to another folder.
    const std::string_view field =
        std::string_view(rec).substr(std::min<std::size_t>(45, rec.size()));
    const std::string_view whole = fio::UpToBlank(fio::TrimLeft(field));
    if (!prefix.empty() && whole.size() > prefix.size())
      m_v.Refuse(" ERROR; the output file folder runs on past column 145: " + std::string(whole));
    l.OUT_FOLDER = prefix;
    EchoLine(EchoLabel("Output file folder", 45) + fio::Pad(folder, kFolderWidth));
  }
  l.OUTSEL_TEXT = std::string(fio::TrimRight(fio::TrimLeft(fio::Columns(m_v.Next(), 46, 75))));
  EchoLine(EchoLabel("Output value (Elv/Dph/Flx/Vel/Hpr/Max)", 45) + " " + fio::Pad(l.OUTSEL_TEXT, 30));
  SetOutputSelectors(l);

  m_v.Free({l.SNAP_INT, l.SNAP_START, l.SNAP_END});
  EchoLine(EchoLabel("Snapshots (Time step;interval,start,end)", 45) +
           fio::WriteWhole(fio::Format("(3I10)"), {l.SNAP_INT, l.SNAP_START, l.SNAP_END}));
  m_v.Free({l.GAUGE_INT, l.GAUGE_START, l.GAUGE_END});
  EchoLine(EchoLabel("Tide gauges (Time step;interval,start,end)", 45) +
           fio::WriteWhole(fio::Format("(3I10)"), {l.GAUGE_INT, l.GAUGE_START, l.GAUGE_END}));
  if (l.SNAP_START < 1) l.SNAP_START = 1;
  if (l.SNAP_END < 1) l.SNAP_END = p.NSTEP;
  if (l.GAUGE_START < 1) l.GAUGE_START = 1;
  if (l.GAUGE_END < 1) l.GAUGE_END = p.NSTEP;
  if (L == 1) {
    Real("Contour level for wave propagation (sec.)", l.PROPA_LEVEL);
    // The arrival map numbers its intervals in 32-bit integers. The last
    // step, which starts at (NSTEP - 1) x DT, gives the highest number.
    if (l.PROPA_LEVEL > 0.0001f && p.NSTEP >= 1 &&
        ArrivalInterval(static_cast<float>(p.NSTEP - 1) * l.DT, l.PROPA_LEVEL) >
            std::numeric_limits<std::int32_t>::max())
      m_v.Refuse(" ERROR; the contour level for wave propagation, " + ShownReal(l.PROPA_LEVEL) +
                 " s, numbers more than " + std::to_string(std::numeric_limits<std::int32_t>::max()) +
                 " arrival intervals in the calculation time");
  }
  Int("Tide gauge (0:Grid number, 1:Lat and long)", l.GAUGE_COORD);
  m_v.Next();  // the list's column titles

  l.NGAUGE = 0;
  const bool gaugesCut =
      ReadList(kGaugeList, L, kMaxGauges, kSeawallHeader, m_layerLabel,
               [&](const std::string& rec) {
                 ++l.NGAUGE;
                 m_v.FreeFrom(rec, {l.XP(l.NGAUGE), l.YP(l.NGAUGE)}, 1, 50);
               });
  if (gaugesCut) ListCut(kGaugeList, L, kMaxGauges);
  if (l.GAUGE_COORD == 1)
    for (int g = 1; g <= l.NGAUGE; ++g)
      if (l.XP(g) < 0.0f) l.XP(g) += 360.0f;
  EchoInt("Tide gauge number", 45, l.NGAUGE);
  EchoLine(fio::Write(fio::Format("(2A10)"), {"XP(N)", " YP(N)"}));
  for (int g = 1; g <= l.NGAUGE; ++g) {
    if (l.GAUGE_COORD == 1)
      EchoLine(fio::WriteWhole(fio::Format("(2F10.4)"), {l.XP(g), l.YP(g)}));
    else
      EchoLine(GaugeGridLine(l.XP(g), l.YP(g)));
  }
}

void ControlReader::ReadSeawalls(int L) {
  LAYER& l = m_layers(L);
  Find(kSeawallHeader, m_layerLabel);
  m_v.Next();
  l.NSEAWALL = 0;
  const auto tableFull = [&]() {
    ConsoleLine(fio::Write(fio::Format("(A,I2.2,A,I0,A)"),
                           {" ERROR; the seawalls of Layer-", L, " exceed the table of ",
                            kMaxSeawalls, " entries"}));
    m_v.Fail(0);
  };
  const auto entry = [&](const std::string& rec) {
    if (rec.rfind("READ", 0) == 0) {
      READ_IGRID(m_layers, L, fio::Columns(rec, 1, 50), l.NSEAWALL, l.NXTOTAL, l.NYTOTAL);
      return;
    }
    // Entries after a map may not run past the table.
    if (l.NSEAWALL >= kMaxSeawalls) tableFull();
    const int n = ++l.NSEAWALL;
    m_v.FreeFrom(rec, {l.SEAWALL.X(n), l.SEAWALL.Y(n), l.SEAWALL.DIR(n), l.SEAWALL.HEIGHT(n)}, 1,
                 50);
    l.SEAWALL.HEIGHT(n) -= l.TIDE;
  };
  const bool seawallsCut =
      ReadList(kSeawallList, L, kMaxSeawalls, kRiverHeader, m_layerLabel, entry);
  // A seawall left out would let the water through: more entries than the
  // table holds are an error, not a cut list.
  if (seawallsCut) tableFull();
  EchoInt("Number of seawalls", 45, l.NSEAWALL);
  EchoLine(fio::Write(fio::Format("(4A13)"), {"X-Grid", " Y-Grid", " X or Y", " Wall height"}));
  for (int n = 1; n <= l.NSEAWALL; ++n)
    EchoLine(fio::WriteWhole(
        fio::Format("(3I13,F13.2)"),
        {l.SEAWALL.X(n), l.SEAWALL.Y(n), l.SEAWALL.DIR(n), l.SEAWALL.HEIGHT(n)}));
  EchoLine();
}

void ControlReader::ReadRivers(int L) {
  const RunParams& p = RUN_PARAMS;
  LAYER& l = m_layers(L);
  Find(kRiverHeader, m_layerLabel);
  m_v.Next();
  l.NRIVER = 0;
  // Angle and rate carry over from one list line to the next when a line
  // ends early; the first line starts from zero.
  float angle = 0.0f, rate = 0.0f;
  const std::string nextLayer = L < m_nlayer ? LayerSearch(L + 1) : std::string();
  const bool riversCut =
      ReadList(kRiverList, L, kMaxRivers, nextLayer, kFileLabel, [&](const std::string& rec) {
        const int n = ++l.NRIVER;
        m_v.FreeFrom(rec, {l.RIVER.X(n), l.RIVER.Y(n), angle, rate}, 1, 50);
        l.RIVER.QX(n) = rate * std::cos(angle * p.DEG) / l.DX;
        l.RIVER.QY(n) = rate * std::sin(angle * p.DEG) / l.DX;
      });
  if (riversCut) ListCut(kRiverList, L, kMaxRivers);
  EchoInt("Number of discharge", 45, l.NRIVER);
  EchoLine(fio::Write(fio::Format("(4A13)"), {"X-Grid", " Y-Grid", " X-Flow rate", " Y-Flow rate"}));
  for (int n = 1; n <= l.NRIVER; ++n)
    EchoLine(fio::WriteWhole(fio::Format("(2I13,2F13.2)"),
                             {l.RIVER.X(n), l.RIVER.Y(n), l.RIVER.QX(n), l.RIVER.QY(n)}));
  EchoLine();
}

}  // namespace

DispersiveCoefficients DispersiveForm(std::int32_t term) {
  if (term == 2) return {0.4f, 1.0f / 15.0f};
  return {1.0f / 3.0f, 0.0f};
}

void SetOutputSelectors(LAYER& layer) {
  static constexpr std::string_view kNames[6] = {"Elv", "Dph", "Flx", "Vel", "Hpr", "Max"};
  for (int k = 1; k <= 6; ++k) layer.OUTSEL(k) = 0;
  const std::string text = fio::Pad(layer.OUTSEL_TEXT, 24);
  for (int slot = 0; slot < 6; ++slot) {
    const std::string_view word = std::string_view(text).substr(static_cast<std::size_t>(slot) * 4, 3);
    for (int k = 0; k < 6; ++k)
      if (word == kNames[k]) layer.OUTSEL(k + 1) = -1;
  }
}

void READ_CONTROL(LayerArray& LAYERS, std::int32_t& NLAYER) { ControlReader(LAYERS, NLAYER).Run(); }

}  // namespace tidemill
