#include "solver/setup/domain_joints.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "solver/fio/fio.h"
#include "solver/input/grid_reader.h"
#include "solver/input/input_files.h"
#include "solver/setup/projection.h"
#include "solver/setup/setup_report.h"

namespace tidemill {

namespace {

std::string LayerHeading(int L) { return fio::Write(fio::Format("(A9,I2)"), {"Layer - ", L}); }

std::string MovedValue(const char* label, float before, float after) {
  return fio::WriteWhole(fio::Format("(A5,F12.5,A4,F12.5)"), {label, before, " => ", after});
}

std::string ChangedCount(const char* label, int before, int after) {
  return fio::WriteWhole(fio::Format("(A6,I4,A4,I4)"), {label, before, " => ", after});
}

// The parent cell of a distance counted in parent cells: the whole part
// plus one. A distance that is not a number or lies beyond any grid ends
// the run instead of giving an undefined cell number.
int CellNumber(double cells, int child) {
  if (!(std::fabs(cells) < 1.0e9)) {
    ConsoleLine(fio::Write(fio::Format("(A,I3)"),
                           {" ERROR, the lower-left corner lies outside the parent grid: Layer",
                            child}));
    StopRun("joint point outside the parent grid");
  }
  return static_cast<int>(cells) + 1;
}

// A layer whose start grids, sizes and trimming leave it no cell.
[[noreturn]] void NoCells(const LAYER& l, int L) {
  ConsoleLine("  Total grid number (IM or JM) must be > 0");
  ConsoleLine(GridLinesLocator(l.GRID_LINE, L));
  StopRun("layer without cells");
}

// A layer of one cell in x or in y: the side conditions and the dispersive
// step of every side take the next cell inward, which it has not got.
void RefuseOneCellAcross(std::int64_t imax, std::int64_t jmax, const LAYER& l, int L) {
  if (imax != 1 && jmax != 1) return;
  ConsoleLine("  Total grid number (IM or JM) must be > 1");
  ConsoleLine(GridLinesLocator(l.GRID_LINE, L));
  StopRun("layer of one cell in x or in y");
}

[[noreturn]] void BadSpatialPartition(int L) {
  ConsoleLine(fio::Write(fio::Format("(A,I3)"),
                         {" Partition number of the spatial grid must be >= 1 in Layer", L}));
  StopRun("spatial partition number below 1");
}

}  // namespace

void ADJUST_DOMAIN(LayerArray& LAYERS, int NLAYER) {
  struct Kept {
    int ims, jms, ime2, jme2;
  };
  std::vector<Kept> kept(static_cast<std::size_t>(kLayerRecords) + 1);
  for (int L = 1; L <= NLAYER; ++L) {
    const LAYER& l = LAYERS(L);
    kept[static_cast<std::size_t>(L)] = {l.IMS, l.JMS, l.IME2, l.JME2};
  }

  LogLine();
  LogLine(" *** Adjustment of the numerical domain and the origin ***");
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    // Worked in wide integers: the start grids, sizes and trimming are the
    // control file's, whatever their size.
    std::int64_t ims = l.IMS, jms = l.JMS;
    const bool aligned = L >= 2 && l.CART_IN_SPH != 1;
    if (aligned) {
      if (l.NPART_S < 1) BadSpatialPartition(L);
      ims -= (ims - 1) % l.NPART_S;
      jms -= (jms - 1) % l.NPART_S;
    }
    const std::int64_t imax = std::int64_t{l.NXTOTAL} - l.IME2 - ims + 1;
    const std::int64_t jmax = std::int64_t{l.NYTOTAL} - l.JME2 - jms + 1;
    if (imax <= 0 || jmax <= 0) NoCells(l, L);
    // A child aligned to its parent is checked once it is cut to whole
    // parent cells below.
    if (!aligned) RefuseOneCellAcross(imax, jmax, l, L);
    // The layer is a window of its grid files. One that reaches outside
    // them is refused here, before anything is sized by it, also where no
    // file is read (a constant depth).
    CHECK_WINDOW(imax, jmax, ims, jms, l.NXTOTAL, l.NYTOTAL, l.BATHY_FILE,
                 GridLinesLocator(l.GRID_LINE, L));
    // Inside the grid every one of them fits the layer's integers.
    l.IMS = static_cast<std::int32_t>(ims);
    l.JMS = static_cast<std::int32_t>(jms);
    l.IMAX = static_cast<std::int32_t>(imax);
    l.JMAX = static_cast<std::int32_t>(jmax);
    if (l.IMS > 1 || l.JMS > 1) {
      const float oldXG = l.XG;
      const float oldYG = l.YG;
      if (l.COORD == 1) {
        l.XG = l.XG + static_cast<float>(l.IMS - 1) * l.DS / 60.0f;
        l.YG = l.YG + static_cast<float>(l.JMS - 1) * l.DS / 60.0f;
      } else {
        double x = 0.0, y = 0.0;
        LL2XY(l.CENTRAL_MERIDIAN, l.ORIGIN_LATITUDE, static_cast<double>(l.XG),
              static_cast<double>(l.YG), x, y);
        y = y + static_cast<double>(l.IMS - 1) * static_cast<double>(l.DS);
        x = x + static_cast<double>(l.JMS - 1) * static_cast<double>(l.DS);
        double lon = 0.0, lat = 0.0;
        XY2LL(l.CENTRAL_MERIDIAN, l.ORIGIN_LATITUDE, lon, lat, x, y);
        l.XG = static_cast<float>(lon);
        l.YG = static_cast<float>(lat);
      }
      LogLine(LayerHeading(L));
      LogLine(MovedValue(" XG =", oldXG, l.XG));
      LogLine(MovedValue(" YG =", oldYG, l.YG));
    }
  }

  if (NLAYER == 1) return;
  LogLine();
  for (int L = 2; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    if (l.CART_IN_SPH == 1) continue;
    const int r = l.IMAX % l.NPART_S;
    l.IMAX -= r;
    l.IME2 += r;
    const int s = l.JMAX % l.NPART_S;
    l.JMAX -= s;
    l.JME2 += s;
    // Fewer cells than one parent cell: nothing of the layer is left.
    if (l.IMAX <= 0 || l.JMAX <= 0) NoCells(l, L);
    RefuseOneCellAcross(l.IMAX, l.JMAX, l, L);
    const Kept& k = kept[static_cast<std::size_t>(L)];
    LogLine(LayerHeading(L));
    if (l.IMS != k.ims) LogLine(ChangedCount(" IMS =", k.ims, l.IMS));
    if (l.JMS != k.jms) LogLine(ChangedCount(" JMS =", k.jms, l.JMS));
    if (l.IME2 != k.ime2) LogLine(ChangedCount(" IME2=", k.ime2, l.IME2));
    if (l.JME2 != k.jme2) LogLine(ChangedCount(" JME2=", k.jme2, l.JME2));
  }
}

void JOINT_POINTS(LayerArray& LAYERS, int NLAYER) {
  if (NLAYER == 1) return;
  ConsoleLine();
  LogLine();
  LogLine(" *** Joint points of the nesting grid ***");
  for (int P = 1; P <= NLAYER - 1; ++P) {
    const int C = P + 1;
    LAYER& parent = LAYERS(P);
    const LAYER& child = LAYERS(C);
    if (child.CART_IN_SPH == 1) continue;
    if (child.NPART_S < 1) BadSpatialPartition(C);

    // Worked in wide integers: the lower-left corner is the control
    // file's grid number, whatever its size.
    std::array<std::int64_t, 5> joint{};
    if (child.JOINT_COORD != 1) {
      joint[1] = (std::int64_t{child.IMS} - 1) / child.NPART_S + child.LLX;
      joint[2] = (std::int64_t{child.JMS} - 1) / child.NPART_S + child.LLY;
    } else if (parent.COORD == 1) {
      joint[1] = CellNumber((child.XG - parent.XG) * 60.0f / parent.DS, C);
      joint[2] = CellNumber((child.YG - parent.YG) * 60.0f / parent.DS, C);
    } else {
      double np = 0.0, ep = 0.0, nc = 0.0, ec = 0.0;
      LL2XY(parent.CENTRAL_MERIDIAN, parent.ORIGIN_LATITUDE, static_cast<double>(parent.XG),
            static_cast<double>(parent.YG), np, ep);
      LL2XY(child.CENTRAL_MERIDIAN, child.ORIGIN_LATITUDE, static_cast<double>(child.XG),
            static_cast<double>(child.YG), nc, ec);
      joint[1] = CellNumber((ec - ep) / static_cast<double>(parent.DS), C);
      joint[2] = CellNumber((nc - np) / static_cast<double>(parent.DS), C);
    }
    joint[3] = child.IMAX / child.NPART_S + joint[1] - 1;
    joint[4] = child.JMAX / child.NPART_S + joint[2] - 1;

    LogLine(fio::Write(fio::Format("(A9,I2,A4,I2)"), {"Layer - ", P, " to ", C}));
    LogLine(fio::Write(fio::Format("(4A8)"), {"X-start", "Y-start", "X-end", "Y-end"}));
    LogLine(fio::WriteWhole(fio::Format("(4I8)"), {joint[1], joint[2], joint[3], joint[4]}));
    // The child's cells must lie on the parent's: its boundary and its
    // depths are taken from the parent cells under it.
    if (joint[1] < 1 || joint[2] < 1 || joint[3] > parent.IMAX || joint[4] > parent.JMAX) {
      ConsoleLine(fio::Write(fio::Format("(A,I2.2,A,I2.2)"),
                             {" ERROR; Layer-", C, " lies outside its parent Layer-", P}));
      ConsoleLine(fio::Write(fio::Format("(A,I0,A,I0,A,I0,A,I0,A,I0,A,I0)"),
                             {" it covers the parent cells x ", joint[1], " to ", joint[3], ", y ",
                              joint[2], " to ", joint[4], " of 1 to ", parent.IMAX, " and 1 to ",
                              parent.JMAX}));
      ConsoleLine(fio::Write(fio::Format("(A,I2.2,A)"),
                             {" (the lower left corner and the grid size of Layer-", C,
                              " in *.cnt)"}));
      StopRun("nested layer outside its parent");
    }
    // On the parent every one of them fits its integers.
    for (int k = 1; k <= 4; ++k) parent.JOINT(k) = static_cast<std::int32_t>(joint[k]);
    if (child.JOINT_COORD == 1 && parent.COORD == 1) {
      const auto along = [&](float origin, int cells) {
        return origin + static_cast<float>(cells) * parent.DS / 60.0f;
      };
      const float west = along(parent.XG, parent.JOINT(1) - 1);
      const float east = along(parent.XG, parent.JOINT(3));
      const float south = along(parent.YG, parent.JOINT(2) - 1);
      const float north = along(parent.YG, parent.JOINT(4));
      const fio::Format corner("(2F12.7)");
      LogLine(fio::Write(fio::Format("(A12)"), {"Bottom-Left"}));
      LogLine(fio::WriteWhole(corner, {west, south}));
      LogLine(fio::Write(fio::Format("(A13)"), {"Bottom-Right"}));
      LogLine(fio::WriteWhole(corner, {east, south}));
      LogLine(fio::Write(fio::Format("(A9)"), {"Top-Left"}));
      LogLine(fio::WriteWhole(corner, {west, north}));
      LogLine(fio::Write(fio::Format("(A10)"), {"Top-Right"}));
      LogLine(fio::WriteWhole(corner, {east, north}));
    }
  }
}

}  // namespace tidemill
