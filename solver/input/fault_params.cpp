#include "solver/input/fault_params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "solver/fio/fio.h"
#include "solver/input/initial_file.h"
#include "solver/input/input_files.h"
#include "solver/input/section_finder.h"
#include "solver/input/value_lines.h"
#include "solver/run/ground_change.h"
#include "solver/setup/deform.h"
#include "solver/setup/init_arrays.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// The locator text of a line of fault block `heading`.
std::string OfFault(const std::string& heading) {
  return " of \"" + heading + "\" in " + std::string(kInitialFileLabel);
}

[[noreturn]] void FaultValueError(int status, int line, const std::string& heading) {
  ConsoleLine();
  ConsoleLine(" ***************");
  ConsoleLine(" " + std::string(IO_STATUS_TEXT(status)));
  ConsoleLine(LineLocator(line, OfFault(heading)));
  StopRun("fault parameter cannot be read");
}

[[noreturn]] void FaultValueRefused(const std::string& message, int line,
                                    const std::string& heading) {
  InitialValueRefused(message, line, OfFault(heading));
}

// The value field of a fault block line (columns 31 to 80), blanks
// around it removed.
std::string ValueField(const std::string& rec) {
  return std::string(fio::TrimRight(fio::TrimLeft(fio::Columns(rec, 31, 80))));
}

// NaN and infinities would run into every result, and a rupture time that
// is not a number has no step.
void CheckFinite(const std::string& rec, int line, const std::string& heading,
                 std::initializer_list<fio::In> items) {
  if (!AllFinite(items))
    FaultValueRefused(" ERROR; a value is not a finite number: " + ValueField(rec), line, heading);
}

// Reads one value line of a fault block (columns 31 to 80) and returns
// its field. A field that holds fewer values than asked leaves the rest as
// they were, except in the first fault, which has no earlier values to
// fall back on. A line of one value must give it exactly one value.
std::string FaultValues(int i, int& line, const std::string& heading,
                        std::initializer_list<fio::In> items, bool all = true) {
  const std::string rec = NextInitialLine(line);
  const int st = ReadFreeColumns(rec, 31, 80, items);
  if (st > 0) FaultValueError(st, line, heading);
  if (st < 0 && i == 1 && all) FaultValueError(fio::kInputConversion, line, heading);
  CheckFinite(rec, line, heading, items);
  RefuseOneValueLine(rec, 31, 80, items, line, OfFault(heading));
  return ValueField(rec);
}

// The grid number that a line keeping its value (a null value) keeps:
// the whole part of the origin the previous fault left, held within the
// integer range. That origin may be a longitude of any size, or a grid
// number whose real lies just beyond the range (2147483647 is held as
// 2147483648.0).
std::int32_t KeptGridNumber(float origin) {
  if (std::isnan(origin)) return 0;
  if (origin >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (origin <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(origin);
}

std::string Real15(const char* label, float v) {
  return fio::WriteWhole(fio::Format("(A30,F15.3)"), {label, v});
}

}  // namespace

std::string FaultHeading(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "--- Fault %02d ---", i);
  return text;
}

std::int32_t RuptureStep(float time, float dt) {
  if (time < 0.0001f) return 0;
  return static_cast<std::int32_t>(time / dt) + 1;
}

void READ_FAULT(FaultParameters& f, int i, int& line) {
  const std::string heading = FaultHeading(i);
  FIND_SECTION(Files().fault, line, heading, kInitialFileLabel);
  LogLine();
  LogLine(" **** Fault parameter ****");
  SourceState& s = SOURCES();

  FaultValues(i, line, heading, {f.flag});
  LogLine(fio::Write(fio::Format("(A30,I15)"), {"Grid number(0),Lat and lon(1):", f.flag}));
  if (f.flag == 1) {
    FaultValues(i, line, heading, {f.originX});
    if (f.originX < 0.0f) f.originX += 360.0f;
    FaultValues(i, line, heading, {f.originY});
    LogLine(Real15("Origin of fault (long)       :", f.originX));
    LogLine(Real15("Origin of fault (lat)        :", f.originY));
  } else {
    std::int32_t gxv = KeptGridNumber(f.originX);
    std::int32_t gyv = KeptGridNumber(f.originY);
    FaultValues(i, line, heading, {gxv});
    FaultValues(i, line, heading, {gyv});
    LogLine(fio::Write(fio::Format("(A30,I15)"), {"Origin of fault (x-grid)     :", gxv}));
    LogLine(fio::Write(fio::Format("(A30,I15)"), {"Origin of fault (y-grid)     :", gyv}));
    f.originX = static_cast<float>(gxv);
    f.originY = static_cast<float>(gyv);
  }
  FaultValues(i, line, heading, {f.ruptureTime});
  f.ruptureLine = line;
  LogLine(Real15("Rupture time (sec)           :", f.ruptureTime));
  FaultValues(i, line, heading, {f.depth});
  LogLine(Real15("Depth (m)                    :", f.depth));
  float factor = 0.0f;
  {
    // Slip and factor: a comma separates them ("2.0,0.5").
    const std::string rec = NextInitialLine(line);
    float slip = f.slip;
    const int st = ReadFreeColumns(rec, 31, 80, {slip, factor});
    if (st > 0) FaultValueError(st, line, heading);
    // The slip itself is required in the first fault; the factor never is.
    if (st < 0 && i == 1 && fio::ReadListInternal(fio::Columns(rec, 31, 80), {slip}) != 0)
      FaultValueError(fio::kInputConversion, line, heading);
    CheckFinite(rec, line, heading, {slip, factor});
    f.slip = slip;
    if (std::fabs(factor) > 0.0001f && std::fabs(factor) < 100.0f) f.slip = f.slip * factor;
  }
  LogLine(fio::WriteWhole(fio::Format("(A30,2F15.3)"),
                          {"Slip  (m)                    :", f.slip, factor}));
  const std::string dip = FaultValues(i, line, heading, {f.dip});
  // The deformation divides the depth by the sine and the tangent of the
  // dip: a horizontal fault has none, and every result would be NaN.
  if (DipHasNoSine(f.dip))
    FaultValueRefused(" ERROR; the dip of fault " + std::to_string(i) + " is " + dip +
                          ": a fault whose dip has a sine of 0 has no deformation",
                      line, heading);
  LogLine(Real15("Dip                          :", f.dip));
  FaultValues(i, line, heading, {f.strike});
  LogLine(Real15("Strike                       :", f.strike));
  FaultValues(i, line, heading, {f.rake});
  LogLine(Real15("Slip angle                   :", f.rake));
  FaultValues(i, line, heading, {f.length});
  LogLine(Real15("Fault length                 :", f.length));
  FaultValues(i, line, heading, {f.width});
  LogLine(Real15("Fault width                  :", f.width));
  FaultValues(i, line, heading, {s.FAULT_AREA});
  LogLine(Real15("Cal. area (degree or meter)  :", s.FAULT_AREA));
}

void READ_FAULT_SECTION(LayerArray& LAYERS, int NLAYER, int& line) {
  SourceState& s = SOURCES();
  std::fill(s.RUPTURE_TIME.begin(), s.RUPTURE_TIME.end(), 0.0f);
  std::fill(s.RUPTURE_STEP.begin(), s.RUPTURE_STEP.end(), 0);
  std::fill(s.RUPTURE_ORDER.begin(), s.RUPTURE_ORDER.end(), 0);
  s.NRUPTURE = 0;

  FIND_SECTION(Files().fault, line, "# Fault parameter #", kInitialFileLabel);
  std::int32_t nfault = 0;
  {
    const std::string rec = NextInitialLine(line);
    const int st = ReadFreeColumns(rec, 31, 60, {nfault});
    if (st > 0) InitialFileError(st, line);
    RefuseOneValueLine(rec, 31, 60, {nfault}, line, " in " + std::string(kInitialFileLabel));
  }
  LogLine();
  LogLine(" **** Fault Model ****");
  LogLine(fio::WriteWhole(fio::Format("(A30,I8)"), {"Number of faults             :", nfault}));
  if (nfault <= 0) {
    if (nfault < 0) {
      const std::string note = fio::Write(
          fio::Format("(A,I0,A)"), {" WARNING; the number of faults is negative (", nfault,
                                    "): no fault is read"});
      InputWarning(note, line, " in " + std::string(kInitialFileLabel));
    }
    s.NFAULT = 0;
    RUN_PARAMS.NFAULT = 0;
    ConsoleLine(" * Number of faults: 0 => No fault deformation");
    ConsoleLine();
    return;
  }
  if (nfault > kMaxFaults) {
    ConsoleLine(LineLocator(line, " in " + std::string(kInitialFileLabel)));
    ConsoleLine(fio::Write(fio::Format("(A,I4)"), {" Number of faults must be less than ", kMaxFaults}));
    StopRun("too many faults");
  }
  s.NFAULT = nfault;
  RUN_PARAMS.NFAULT = nfault;
  ALLOC_DEFORMATION(LAYERS, NLAYER);
  {
    const std::string rec = NextInitialLine(line);
    const int st = ReadFreeColumns(rec, 31, 60, {s.HORIZ_EFFECT});
    if (st > 0) InitialFileError(st, line);
    RefuseOneValueLine(rec, 31, 60, {s.HORIZ_EFFECT}, line,
                       " in " + std::string(kInitialFileLabel));
  }
  LogLine(fio::WriteWhole(fio::Format("(A30,I8)"),
                          {"Horizontal effect(No:0,Yes:1):", s.HORIZ_EFFECT}));
  ConsoleLine(" * Calculating fault deformations");

  std::vector<std::int32_t> faultSlot(static_cast<std::size_t>(kMaxFaults + 1), 0);
  int timed = 0;
  bool timeZero = false;
  const float dt = LAYERS(1).DT;
  FaultParameters f;
  for (int i = 1; i <= nfault; ++i) {
    READ_FAULT(f, i, line);
    // The rupture step must be one the time loop can count to; a fault
    // that ruptures after the run's last step never ruptures.
    if (f.ruptureTime >= 0.0001f &&
        !(static_cast<double>(f.ruptureTime) / static_cast<double>(dt) < kMaxSteps)) {
      FaultValueRefused(fio::Write(fio::Format("(A,ES12.4,A)"),
                                   {" ERROR; the rupture time", f.ruptureTime,
                                    " s lies beyond any run"}),
                        f.ruptureLine, FaultHeading(i));
    }
    if (RuptureStep(f.ruptureTime, dt) > RUN_PARAMS.NSTEP) {
      const std::string note =
          fio::Write(fio::Format("(A,I0,A,I0,A,I0,A)"),
                     {" WARNING; fault ", i, " ruptures at step ", RuptureStep(f.ruptureTime, dt),
                      ", after the last step ", RUN_PARAMS.NSTEP, " of the run: it never ruptures"});
      InputWarning(note, f.ruptureLine, OfFault(FaultHeading(i)));
    }
    s.RUPTURE_TIME[static_cast<std::size_t>(i)] = f.ruptureTime;
    ConsoleLine(fio::WriteWhole(fio::Format("(3X,A,I3)"), {"Fault -", i}));

    int slot = 0;
    const std::int32_t n = RuptureStep(f.ruptureTime, dt);
    if (n == 0) {
      slot = kTimeZeroSlot;
      timeZero = true;
    } else {
      s.RUPTURE_STEP[static_cast<std::size_t>(i)] = n;
      for (int k = 1; k < i; ++k) {
        if (s.RUPTURE_STEP[static_cast<std::size_t>(k)] == n) {
          s.RUPTURE_STEP[static_cast<std::size_t>(i)] = -n;
          slot = faultSlot[static_cast<std::size_t>(k)];
          break;
        }
      }
      if (slot == 0) {
        ++timed;
        slot = timed;
        faultSlot[static_cast<std::size_t>(i)] = slot;
      }
    }
    // A rupture beyond the table's 40 slots is not stored; the run stops
    // after the rupture report.
    if (slot > kMaxRuptureSlots && slot != kTimeZeroSlot) continue;

    // Grid numbers other than 0 and 1 are taken as grid numbers, as the
    // block gave them.
    const int flag = f.flag == 1 ? 1 : 0;
    float ox = f.originX, oy = f.originY;
    std::int32_t gx = 0, gy = 0;
    for (int L = 1; L <= NLAYER; ++L) {
      LogLine(fio::Write(fio::Format("(A,I3)"), {"Layer -", L}));
      const LAYER& l = LAYERS(L);
      int useFlag = flag;
      if (L >= 2) {
        if (l.COORD == 1) {
          // The previous call left the origin as longitude and latitude.
          useFlag = 1;
        } else {
          const LAYER& parent = LAYERS(L - 1);
          const int m = l.NPART_S;
          // Widened: an origin far outside the parent may hold a grid
          // number of a billion.
          ox = static_cast<float>((std::int64_t{gx} - parent.JOINT(1)) * m + m / 2 + 1);
          oy = static_cast<float>((std::int64_t{gy} - parent.JOINT(2)) * m + m / 2 + 1);
          useFlag = -1;
        }
      }
      DEFORM(LAYERS, L, i, slot, ox, oy, f.depth, f.slip, f.dip, f.strike, f.rake, f.length,
             f.width, gx, gy, useFlag);
    }
  }

  if (timeZero) {
    for (int L = 1; L <= NLAYER; ++L) {
      LAYER& l = LAYERS(L);
      for (int j = 1; j <= l.JMAX; ++j)
        for (int i = 1; i <= l.IMAX; ++i)
          l.Z(i, j) += GroundFactor(l, i, j) * l.DEFZ(i, j, kTimeZeroSlot);
    }
  }

  LogLine();
  LogLine(" *** Rupture time ***");
  LogLine(fio::WriteWhole(fio::Format("(I3,A)"), {timed + (timeZero ? 1 : 0), " rupture"}));
  if (timed > kMaxRuptureSlots) {
    ConsoleLine(fio::Write(fio::Format("(A,I3)"), {" ERROR: Too much rupture time  < ", 41}));
    StopRun("too many rupture times");
  }
  LogLine(" Fault number  Time step");
  for (int i = 1; i <= nfault; ++i)
    LogLine(fio::Write(fio::Format("(I13,I11)"), {i, s.RUPTURE_STEP[static_cast<std::size_t>(i)]}));

  // Timed ruptures in ascending order of their step (each step once).
  std::vector<std::pair<std::int32_t, std::int32_t>> steps;
  std::int32_t last = 0;
  for (int i = 1; i <= nfault; ++i) {
    const std::int32_t n = s.RUPTURE_STEP[static_cast<std::size_t>(i)];
    if (n > 0) steps.emplace_back(n, faultSlot[static_cast<std::size_t>(i)]);
    last = std::max(last, n);
  }
  std::sort(steps.begin(), steps.end());
  s.NRUPTURE = static_cast<std::int32_t>(steps.size());
  for (std::size_t k = 0; k < steps.size(); ++k) s.RUPTURE_ORDER[k + 1] = steps[k].second;
  s.LAST_RUPTURE_STEP = last;
}

}  // namespace tidemill
