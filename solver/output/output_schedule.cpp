/*
 * Writes each step's results: gauge lines of every layer, snapshot grids of the running layers,
 * and the maxima every MaximaPeriod steps. Snapshots are written one kind at a time over all
 * running layers, in this order: levels, depths, fluxes, velocities, pressures. Every grid goes
 * through WRITE_GRID or WRITE_FLUX_GRID under a name from SnapshotName or MaximumName with the
 * run's result extension. Before a layer's maxima are written, the next running layer's maxima are
 * fed back into them through the core.
 */
#include "solver/output/output_schedule.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "solver/output/gauges.h"
#include "solver/output/result_grids.h"
#include "solver/setup/initial_state.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// A nonzero selector counts as chosen, whatever its sign; the tests set -1.
bool Selected(const LAYER& l, Selector s) { return l.OUTSEL(s) != 0; }

bool SnapshotDue(const LAYER& l, Selector s, int n) {
  // Every snapshot kind shares one window: interval 10 from step 20 to 50 gives steps 20, 30, 40
  // and 50.
  return Selected(l, s) && StepDue(n, l.SNAP_INT, l.SNAP_START, l.SNAP_END);
}

bool IsLandslide(int L) { return RUN_PARAMS.LS_ON == 1 && L == RUN_PARAMS.LS_LAYER; }
bool IsDebris(int L) { return RUN_PARAMS.DS_ON == 1 && L == RUN_PARAMS.DS_LAYER; }

// With markDry, cells whose mask is not 1 become kDryValue. The run's input folder and the layer's
// bathymetry file serve as the template when the output is netCDF.
void PutGrid(LAYER& l, const FArray2<float>& g, const FArray2<std::int8_t>& mask,
          const std::string& name, bool markDry) {
  WRITE_GRID(l.IMAX, l.JMAX, g, mask, l.OUT_FOLDER, name, RUN_PARAMS.INPUT_FOLDER, l.BATHY_FILE,
             markDry);
}

// Copies one level of a 3-D array into a 1-based IMAX x JMAX grid; the depth outputs take level 2.
FArray2<float> Level(const FArray3<float>& a, int level, int imax, int jmax) {
  FArray2<float> g;
  g.allocate(1, imax, 1, jmax);
  for (int j = 1; j <= jmax; ++j)
    for (int i = 1; i <= imax; ++i) g(i, j) = a(i, j, level);
  return g;
}

// One gauge line: the time, then the value of each gauge after a comma.
void WriteGaugeLine(const LAYER& l, const FArray2<float>& grid, float TIME, int idle,
                    const fio::Format& line, fio::Writer& file) {
  // A negative NGAUGE writes the time alone, and more than kMaxGauges gauges are cut to the
  // array's size.
  const int count = std::clamp(l.NGAUGE, 0, kMaxGauges);
  std::array<float, kMaxGauges> values{};
  // A layer that is not running, or a grid not allocated, gives zeros; otherwise each value is the
  // grid at the gauge cell (IG, JG).
  for (int k = 1; k <= count; ++k)
    values[static_cast<std::size_t>(k - 1)] =
        (idle == 1 || !grid.allocated()) ? 0.0f : grid(l.IG(k), l.JG(k));
  WriteGaugeRecord(file, line,
                   {TIME, std::span<const float>(values.data(), static_cast<std::size_t>(count))});
}

}  // namespace

bool StepDue(int n, int interval, int first, int last) {
  // An interval below 1 is never due, which also keeps n % interval from dividing by zero.
  // StepDue(20, 10, 20, 50) is true and StepDue(60, 10, 20, 50) is false.
  return interval >= 1 && first <= n && n <= last && n % interval == 0;
}

// NSTEP 1005 gives 100, 25 gives 2 and 9 gives 9. NSTEP 0 gives 0, and OUTPUT then writes no
// maxima.
int MaximaPeriod(int NSTEP) { return NSTEP >= 10 ? NSTEP / 10 : NSTEP; }

std::string SnapshotName(const std::string& prefix, int L, int n, const std::string& ext) {
  char step[16];
  // The step is padded to six digits and grows past them: layer 3, step 45000 gives
  // "Vx3045000.dat".
  std::snprintf(step, sizeof step, "%06d", n);
  return prefix + LayerDigits(L) + step + "." + ext;
}

std::string MaximumName(const std::string& prefix, int L, const std::string& ext) {
  return prefix + LayerDigits(L) + "." + ext;
}

void WRITE_GAUGE(LayerArray& LAYERS, int L, float TIME, fio::Writer& file, int idle) {
  // Built once per process; the time is F10.3, then a comma and F13.5 for each value.
  static const fio::Format line("(F10.3," + std::to_string(kMaxGauges) + "(:,',',F13.5))");
  WriteGaugeLine(LAYERS(L), LAYERS(L).Z, TIME, idle, line, file);
}

void WRITE_VMETER(LayerArray& LAYERS, int L, float TIME, fio::Writer& file, int idle) {
  static const fio::Format line("(F10.1," + std::to_string(kMaxGauges) + "(:,',',F13.5))");
  WriteGaugeLine(LAYERS(L), LAYERS(L).V, TIME, idle, line, file);
}

// Repeats OUTPUT's own tests for velocity-meter lines and Vel or Hpr snapshots.
bool VelocityGridsRead(const LAYER& l, int L, int n) {
  const bool meter = l.NGAUGE >= 1 && StepDue(n, l.GAUGE_INT, l.GAUGE_START, l.GAUGE_END) &&
                     VelocityMeterFile(L).IsOpen();
  return meter || SnapshotDue(l, kVel, n) || SnapshotDue(l, kHpr, n);
}

void OUTPUT(LayerArray& LAYERS, int NACTIVE, int NLAYER, int n, SolverCore& core) {
  const RunParams& p = RUN_PARAMS;
  const std::string ext = ResultExtension();

  // Gauge lines of every layer, running or not.
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    if (!(l.NGAUGE >= 1 && StepDue(n, l.GAUGE_INT, l.GAUGE_START, l.GAUGE_END))) continue;
    // Layers past NACTIVE still get their lines on their own steps, but filled with zeros.
    const int idle = L > NACTIVE ? 1 : 0;
    if (WaterGaugeFile(L).IsOpen()) WRITE_GAUGE(LAYERS, L, p.TIME, WaterGaugeFile(L), idle);
    if (VelocityMeterFile(L).IsOpen()) WRITE_VMETER(LAYERS, L, p.TIME, VelocityMeterFile(L), idle);
  }

  // Snapshots.
  for (int L = 1; L <= NACTIVE; ++L) {
    LAYER& l = LAYERS(L);
    if (!SnapshotDue(l, kElv, n)) continue;
    PutGrid(l, l.Z, l.MASK_SEA, SnapshotName("Z", L, n, ext), true);
    if (IsLandslide(L)) PutGrid(l, l.H, l.MASK_SEA, SnapshotName("ZLS", L, n, ext), false);
    if (IsDebris(L) && l.ZDS.allocated()) PutGrid(l, l.ZDS, l.MASK_SEA, SnapshotName("ZDS", L, n, ext), false);
  }
  for (int L = 1; L <= NACTIVE; ++L) {
    LAYER& l = LAYERS(L);
    if (!SnapshotDue(l, kDph, n)) continue;
    PutGrid(l, Level(l.D, 2, l.IMAX, l.JMAX), l.MASK_SEA, SnapshotName("D", L, n, ext), true);
    if (IsLandslide(L) && l.DLS.allocated())
      PutGrid(l, Level(l.DLS, 2, l.IMAX, l.JMAX), l.MASK_SEA, SnapshotName("DLS", L, n, ext), false);
    if (IsDebris(L) && l.DDS.allocated())
      PutGrid(l, Level(l.DDS, 2, l.IMAX, l.JMAX), l.MASK_SEA, SnapshotName("DDS", L, n, ext), false);
  }
  // All M files are written before any N file. M takes faces 0..IMAX on rows 1..JMAX; N takes rows
  // 0..JMAX on columns 1..IMAX. form tells WRITE_FLUX_GRID which part of the grid to write.
  for (int form = 1; form <= 2; ++form) {
    for (int L = 1; L <= NACTIVE; ++L) {
      LAYER& l = LAYERS(L);
      if (!SnapshotDue(l, kFlx, n)) continue;
      FArray2<float> flux;
      flux.allocate(0, l.IMAX, 0, l.JMAX);
      if (form == 1) {
        for (int j = 1; j <= l.JMAX; ++j)
          for (int i = 0; i <= l.IMAX; ++i) flux(i, j) = l.M(i, j, 2);
      } else {
        for (int j = 0; j <= l.JMAX; ++j)
          for (int i = 1; i <= l.IMAX; ++i) flux(i, j) = l.N(i, j, 2);
      }
      WRITE_FLUX_GRID(l.IMAX, l.JMAX, flux, l.OUT_FOLDER,
                      SnapshotName(form == 1 ? "M" : "N", L, n, ext), form);
    }
  }
  for (const char* prefix : {"V", "Vx", "Vy"}) {
    for (int L = 1; L <= NACTIVE; ++L) {
      LAYER& l = LAYERS(L);
      if (!SnapshotDue(l, kVel, n)) continue;
      const std::string pre(prefix);
      const FArray2<float>& g = pre == "V" ? l.V : (pre == "Vx" ? l.VX : l.VY);
      PutGrid(l, g, l.MASK_SEA, SnapshotName(pre, L, n, ext), true);
    }
  }
  for (int L = 1; L <= NACTIVE; ++L) {
    LAYER& l = LAYERS(L);
    if (SnapshotDue(l, kHpr, n)) PutGrid(l, l.HPR, l.MASK_SEA, SnapshotName("Hpr", L, n, ext), true);
  }

  // Maxima, about ten times per run.
  const int period = MaximaPeriod(p.NSTEP);
  // With NSTEP 100 the period is 10, so maxima are written at steps 10, 20, … 100.
  if (period < 1 || n % period != 0) return;
  for (int L = 1; L <= NACTIVE; ++L) {
    LAYER& l = LAYERS(L);
    if (!Selected(l, kMax)) continue;
    // A metre child of a longitude-latitude layer has no joint position in
    // its parent: nothing of it is fed back, as in the step drivers.
    if (L < NACTIVE && LAYERS(L + 1).CART_IN_SPH != 1) {
      LAYER& c = LAYERS(L + 1);
      // The feedback changes l.ZMAX in place, so the fed-back values appear in both ZMAX and DMAX
      // of layer L.
      core.NEST_FEEDBACK(LAYERS, L, NACTIVE, l.ZMAX, c.ZMAX, l.MASK_SEA2, c.MASK_SEA2);
    }
    PutGrid(l, l.ZMAX, l.MASK_SEA2, MaximumName("ZMAX", L, ext), true);
    PutGrid(l, l.TZMAX, l.MASK_SEA2, MaximumName("TZMAX", L, ext), true);
    PutGrid(l, l.TVMAX, l.MASK_SEA2, MaximumName("TVMAX", L, ext), true);
    PutGrid(l, l.TPMAX, l.MASK_SEA2, MaximumName("TPMAX", L, ext), true);
    PutGrid(l, l.VMAX, l.MASK_SEA2, MaximumName("VMAX", L, ext), true);
    PutGrid(l, l.PMAX, l.MASK_SEA2, MaximumName("PMAX", L, ext), true);
    FArray2<float> total;
    total.allocate(1, l.IMAX, 1, l.JMAX);
    // DMAX is ZMAX + H, cell by cell.
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) total(i, j) = l.ZMAX(i, j) + l.H(i, j);
    PutGrid(l, total, l.MASK_SEA2, MaximumName("DMAX", L, ext), true);
  }
  LAYER& top = LAYERS(1);
  // The arrival-time grid belongs to layer 1 alone. It is written on maxima steps whatever its Max
  // selector, with no dry marking and no layer digits in its name.
  if (top.PROPA_LEVEL > 0.0001f && top.TPROPA.allocated()) {
    FArray2<float> arrival;
    arrival.allocate(1, top.IMAX, 1, top.JMAX);
    for (int j = 1; j <= top.JMAX; ++j)
      for (int i = 1; i <= top.IMAX; ++i) arrival(i, j) = static_cast<float>(top.TPROPA(i, j));
    PutGrid(top, arrival, top.MASK_SEA, "Propa." + ext, false);
  }
}

}  // namespace tidemill
