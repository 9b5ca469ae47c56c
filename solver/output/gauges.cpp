/*
 * Keeps the gauge writers of every layer in one process-wide set. GAUGES opens a layer's two
 * files, then GAUGE_POSITIONS finds each gauge's cell through GaugeCell, stops the run for any
 * gauge outside the layer, logs the depths and writes the two header lines. Later records go
 * through WriteGaugeRecord, which stops on a failed write and keeps, per file slot, the formats
 * that starred a value so that the end of the run can name them. CLOSE_GAUGES closes every open
 * file and reports the first failure; CloseGaugesQuietly closes without a report. Slot finds a
 * writer by its address, so only the writers returned by WaterGaugeFile and VelocityMeterFile may
 * be passed in.
 */
#include "solver/output/gauges.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <span>
#include <vector>

#include "solver/input/input_files.h"
#include "solver/output/result_grids.h"
#include "solver/setup/initial_state.h"
#include "solver/setup/projection.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// Both writer arrays are indexed directly by the layer number L. names and lostFormats hold the
// water slots first and then the velocity slots, as Slot numbers them.
struct GaugeFiles {
  std::array<fio::Writer, kLayerRecords + 1> water;
  std::array<fio::Writer, kLayerRecords + 1> velocity;
  // Beside each writer: the file as the run names it (output folder and
  // name) and the formats of its writes that lost values.
  std::array<std::string, 2 * (kLayerRecords + 1)> names;
  std::array<std::vector<std::string>, 2 * (kLayerRecords + 1)> lostFormats;
};

GaugeFiles& Gauges() {
  // Built on first use; the heap object is never deleted, so it is not destroyed with the other
  // statics at exit.
  static GaugeFiles* files = new GaugeFiles();
  return *files;
}

// The place of a gauge file's writer among the gauge files.
std::size_t Slot(const fio::Writer& w) {
  // Matches by address, not by value: water writer k is slot k, and velocity writer k is slot
  // water.size() + k, e.g. layer 3's velocity file is slot water.size() + 3.
  GaugeFiles& g = Gauges();
  for (std::size_t k = 0; k < g.water.size(); ++k) {
    if (&w == &g.water[k]) return k;
    if (&w == &g.velocity[k]) return g.water.size() + k;
  }
  assert(false && "not a gauge file's writer");
  return 0;
}

// The cell number of an offset; a position far outside any grid (or not a
// number) gives a cell that the range check refuses.
std::int32_t Floor(double x) {
  // NaN fails both comparisons and, like any value beyond ±1e9, maps to -1000000000, which the `<
  // 1` checks refuse. Examples: 3.7 gives 3 and -0.2 gives -1.
  const double f = std::floor(x);
  if (!(f > -1e9 && f < 1e9)) return -1000000000;
  return static_cast<std::int32_t>(f);
}

// The cell of a grid number in a layer whose first cell has number start;
// held as Floor holds an offset.
std::int32_t GridCell(float number, std::int32_t start) {
  // Example: number 105, start 101 gives cell 105 - 101 + 1 = 5. The sum is taken in 64 bits and
  // clamped, so a huge grid number cannot overflow the 32-bit cell.
  const std::int64_t cell = static_cast<std::int64_t>(NINT(number)) - start + 1;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(cell, -1000000000, 1000000000));
}

void OpenGaugeFile(fio::Writer& w, const LAYER& l, const std::string& name) {
  const int st = w.Open(ResultPath(l.OUT_FOLDER, name));
  // Only a positive status counts as a failed open here.
  if (st > 0) {
    ConsoleLine(" " + std::string(IO_STATUS_TEXT(st)));
    ConsoleLine(" " + std::string(fio::TrimRight(l.OUT_FOLDER)) + name);
    StopRun("gauge file cannot be created");
  }
  const std::size_t slot = Slot(w);
  // Stores the trimmed folder plus the name, the text the starred-field report shows, and clears
  // the formats kept for the slot so that it starts empty.
  Gauges().names[slot] = std::string(fio::TrimRight(l.OUT_FOLDER)) + name;
  Gauges().lostFormats[slot].clear();
}

}  // namespace

void CheckGaugeWrite(int status, const fio::Writer& file) {
  if (status == 0) return;
  // A negative status has no text of its own, so the generic write-error text is shown in its
  // place.
  ConsoleLine(" " + std::string(IO_STATUS_TEXT(status > 0 ? status : fio::kErrorDuringWrite)));
  ConsoleLine(" " + file.Path().string());
  StopRun("gauge file cannot be written: " + file.Path().string());
}

void WriteGaugeRecord(fio::Writer& file, const fio::Format& format,
                      std::initializer_list<fio::Out> items) {
  // Only a rise in the writer's starred-field count across this one write means that this write
  // lost values.
  const std::size_t before = file.StarredFields();
  CheckGaugeWrite(file.Write(format, items), file);
  if (file.StarredFields() == before) return;
  // The fixed formats cannot be widened: the run goes on, and its end
  // names the file with the formats that lost values and fails.
  const std::size_t slot = Slot(file);
  std::vector<std::string>& formats = Gauges().lostFormats[slot];
  // Each format is listed once; `shown` joins them with " and ", e.g. "(F10.3) and (I5)", and the
  // whole list and running total go to NoteStarredFields on every lossy write.
  if (std::find(formats.begin(), formats.end(), format.text()) == formats.end())
    formats.push_back(format.text());
  std::string shown;
  for (const std::string& f : formats) shown += (shown.empty() ? "" : " and ") + f;
  NoteStarredFields(Gauges().names[slot], shown, false, file.StarredFields(), true);
}

fio::Writer& WaterGaugeFile(int L) { return Gauges().water[static_cast<std::size_t>(L)]; }
fio::Writer& VelocityMeterFile(int L) { return Gauges().velocity[static_cast<std::size_t>(L)]; }

bool TakesGauges(const LAYER& l) { return l.NGAUGE >= 1 && l.GAUGE_INT >= 1; }

void GaugeCell(const LAYER& l, float xp, float yp, std::int32_t& I, std::int32_t& J) {
  if (l.GAUGE_COORD != 1) {
    I = GridCell(xp, l.IMS);
    J = GridCell(yp, l.JMS);
  } else if (l.COORD == 1) {
    // Offsets are in minutes of arc divided by DS. Example: XG 140.0, DS 2, xp 140.05 gives
    // 0.05·60/2 = 1.5, floor 1, so I = 2.
    I = Floor((static_cast<double>(xp) - l.XG) * 60.0 / l.DS) + 1;
    J = Floor((static_cast<double>(yp) - l.YG) * 60.0 / l.DS) + 1;
  } else {
    double north = 0.0, east = 0.0;
    LL2XY(l.CENTRAL_MERIDIAN, l.ORIGIN_LATITUDE, static_cast<double>(xp),
          static_cast<double>(yp), north, east);
    const double d = l.DS;
    // Adding d/2 makes cell 1 span PE_FIRST - d/2 to PE_FIRST + d/2. Example: d 1000, east =
    // PE_FIRST + 600 gives 1100/1000, floor 1, so I = 2.
    I = Floor((east - l.PE_FIRST + d / 2.0) / d) + 1;
    J = Floor((north - l.PN_FIRST + d / 2.0) / d) + 1;
  }
}

void GAUGE_POSITIONS(LayerArray& LAYERS, int L) {
  LAYER& l = LAYERS(L);
  LogLine();
  LogLine(" *** Locations of tide gauges *** ");
  // The count is capped at kMaxGauges, so no XP, YP, IG or JG entry beyond that capacity is read.
  const int count = std::min(l.NGAUGE, kMaxGauges);
  for (int k = 1; k <= count; ++k) GaugeCell(l, l.XP(k), l.YP(k), l.IG(k), l.JG(k));
  LogLine(fio::Write(fio::Format("(A4,A5,A5,A10)"), {"No.", " i", " j", " DEPTH"}));

  bool failed = false;
  const std::string layerLine = fio::Write(fio::Format("(A6,I3)"), {"LAYER", L});
  for (int k = 1; k <= count; ++k) {
    if (l.IG(k) > l.IMAX) {
      ConsoleLine(layerLine);
      ConsoleLine(fio::Write(fio::Format("(A4,I4,A33)"), {"NO.", k, "is DOMAIN ERROR ( > IMAX)"}));
      failed = true;
    } else if (l.IG(k) < 1) {
      ConsoleLine(layerLine);
      ConsoleLine(fio::Write(fio::Format("(A4,I4,A30)"), {"NO.", k, "is DOMAIN ERROR ( < 1)"}));
      failed = true;
    }
    if (l.JG(k) > l.JMAX) {
      ConsoleLine(layerLine);
      ConsoleLine(fio::Write(fio::Format("(A4,I4,A33)"), {"NO.", k, "is DOMAIN ERROR ( > JMAX)"}));
      failed = true;
    } else if (l.JG(k) < 1) {
      ConsoleLine(layerLine);
      ConsoleLine(fio::Write(fio::Format("(A4,I4,A30)"), {"NO.", k, "is DOMAIN ERROR ( < 1)"}));
      failed = true;
    }
  }
  if (failed) StopRun("tide gauge outside its layer");

  // A gauge on land or at zero depth is only reported, and the layer line is shown once for all
  // such gauges.
  bool landShown = false;
  for (int k = 1; k <= count; ++k) {
    const float h = l.H(l.IG(k), l.JG(k));
    LogLine(fio::WriteWhole(fio::Format("(I3,I6,I5,F10.3)"), {k, l.IG(k), l.JG(k), h}));
    if (!(h > 0.0f)) {
      LogLine(fio::Write(fio::Format("(A8)"), {"H <= 0"}));
      if (!landShown) ConsoleLine(layerLine);
      landShown = true;
      ConsoleLine(fio::Write(fio::Format("(A4,I3,A)"), {"No.", k, "  H <= 0"}));
    }
  }

  // The interval uses layer 1's DT for every layer, scaled by this layer's GAUGE_INT.
  const float interval = static_cast<float>(l.GAUGE_INT) * LAYERS(1).DT;
  // The cells of the gauges in pairs, each after a comma.
  std::vector<std::int32_t> cells;
  for (int k = 1; k <= count; ++k) {
    cells.push_back(l.IG(k));
    cells.push_back(l.JG(k));
  }
  static const fio::Format head1("(A,F8.3,A,I5)");
  // The group repeats up to kMaxGauges times, one I,J pair per gauge, taken from `cells`.
  static const fio::Format head2("(A," + std::to_string(kMaxGauges) + "(:,',',I6,1X,I6))");
  for (fio::Writer* w : {&WaterGaugeFile(L), &VelocityMeterFile(L)}) {
    // Only open files get the header lines.
    if (!w->IsOpen()) continue;
    WriteGaugeRecord(*w, head1, {" DT=", interval, "   NUM OF POINT =", count});
    WriteGaugeRecord(*w, head2, {" TIME (sec)     ", std::span<const std::int32_t>(cells)});
  }
}

void GAUGES(LayerArray& LAYERS, int NLAYER) {
  ConsoleLine();
  ConsoleLine(" 4. Setting of water gauges");
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    // The same test GaugePoints uses in the check files; a layer that fails it keeps closed gauge
    // files.
    if (TakesGauges(l)) {
      OpenGaugeFile(WaterGaugeFile(L), l, "Water_Gauge" + LayerDigits(L) + ".dat");
      OpenGaugeFile(VelocityMeterFile(L), l, "Velocity_meter" + LayerDigits(L) + ".dat");
      GAUGE_POSITIONS(LAYERS, L);
      ConsoleLine(fio::Write(fio::Format("(I4,A,I2)"), {l.NGAUGE, " Water Gauges in Layer ", L}));
    } else {
      ConsoleLine(fio::Write(fio::Format("(A,I2)"), {"  No Water Gauges in Layer ", L}));
    }
  }
}

void CloseGaugesQuietly() {
  // Close statuses are ignored here.
  for (auto* files : {&Gauges().water, &Gauges().velocity})
    for (auto& w : *files) w.Close();
}

void CLOSE_GAUGES() {
  // Every file is closed; the first one whose data could not all be
  // written is reported.
  int failed = 0;
  std::filesystem::path failedPath;
  for (auto* files : {&Gauges().water, &Gauges().velocity})
    for (auto& w : *files) {
      if (!w.IsOpen()) continue;
      const int st = w.Close();
      // After the first failure the remaining files are still closed; later failures are not
      // reported.
      if (st != 0 && failed == 0) {
        failed = st;
        failedPath = w.Path();
      }
    }
  if (failed != 0) {
    ConsoleLine(" " + std::string(IO_STATUS_TEXT(failed > 0 ? failed : fio::kErrorDuringWrite)));
    ConsoleLine(" " + failedPath.string());
    StopRun("gauge file cannot be written: " + failedPath.string());
  }
}

}  // namespace tidemill
