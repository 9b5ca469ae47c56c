/*
 * Writes the gnuplot check files of every layer: the frames of deeper layers, gauge points,
 * shoreline, seawalls, final displacement and fault outlines. Each file goes through PlotFile,
 * which stops the run on any failed write. A deeper layer m is drawn in layer L's frame by adding,
 * for every layer from L to m - 1, the JOINT offset of its child in that layer's cell size. Two
 * blank lines end each block, and a row of -999 or -9999 stands where a layer has nothing to draw.
 */
#include "solver/output/gnuplot_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "solver/fio/fio.h"
#include "solver/input/initial_file.h"
#include "solver/input/input_files.h"
#include "solver/output/result_grids.h"
#include "solver/setup/initial_state.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

struct Frame {
  // The drawing origin and the drawing length of one DS unit.
  double x0 = 0.0, y0 = 0.0, unit = 1.0;
};

Frame LayerFrame(const LAYER& l) {
  // Geographic layers draw in degrees from XG, YG with DS in minutes (unit 1/60, so DS 2 gives
  // 2/60 degree). Other layers draw from 0 in DS units.
  Frame f;
  if (l.COORD == 1) {
    f.x0 = l.XG;
    f.y0 = l.YG;
    f.unit = 1.0 / 60.0;
  }
  return f;
}

// A check file, written under a temporary name and given its own name by
// Finish once every line is written. A failed write ends the run with a
// report naming the file; the temporary file is then removed.
class PlotFile {
 public:
  PlotFile(const LAYER& l, const std::string& name) : m_writer("\n"), m_name(name) {
    const int st = m_writer.OpenReplacing(ResultPath(l.OUT_FOLDER, name));
    if (st > 0) {
      ConsoleLine(" " + std::string(IO_STATUS_TEXT(st)));
      ConsoleLine(" " + fio::Pad(fio::TrimRight(l.OUT_FOLDER), 50));
      StopRun("check file cannot be created: " + name);
    }
  }
  void Line(const std::string& text = {}) { Check(m_writer.WriteLine(text)); }
  void Finish() { Check(m_writer.Close()); }
  void Reals(std::initializer_list<double> values) {
    std::string s;
    // Each value is narrowed to float and printed by PlotReal after one blank.
    for (double v : values) s += " " + PlotReal(static_cast<float>(v));
    Line(s);
  }
  void Gap() {
    // In gnuplot data two blank lines end a data block, so each block is drawn on its own.
    Line();
    Line();
  }

 private:
  void Check(int status) {
    if (status == 0) return;
    ConsoleLine(" " + std::string(IO_STATUS_TEXT(status > 0 ? status : fio::kErrorDuringWrite)));
    ConsoleLine(" " + m_writer.Path().string());
    StopRun("check file cannot be written: " + m_name);
  }

  fio::Writer m_writer;
  std::string m_name;
};

// Two columns wide, so layer 3 shows as " 3" and layer 10 fills the field.
std::string I2(int v) { return fio::Write(fio::Format("(I2)"), {v}); }

std::string Name(const char* stem, int L) { return std::string(stem) + LayerDigits(L) + ".txt"; }

// Layers nest in order, so every layer but the last has a child.
bool HasChild(int m, int NLAYER) { return m < NLAYER; }

// The origin of layer `target` in the drawing coordinates of layer L,
// moved down the footprint chain.
void OriginOf(const LayerArray& LAYERS, int L, int target, const Frame& f, double& x, double& y) {
  // Target equal to L gives the frame origin itself. Example, unit 1: layer 1 with DS 1800 and
  // JOINT(1) 11 adds 18000; layer 2 with DS 600 and JOINT(1) 5 adds 2400; layer 3 starts at x =
  // 20400.
  x = f.x0;
  y = f.y0;
  for (int m = L; m < target; ++m) {
    const LAYER& l = LAYERS(m);
    const double h = f.unit * l.DS;
    x += h * (l.JOINT(1) - 1);
    y += h * (l.JOINT(2) - 1);
  }
}

void Frames(const LayerArray& LAYERS, int L, int NLAYER) {
  PlotFile out(LAYERS(L), Name("gnu_ns", L));
  if (L == NLAYER) {
    // The last layer has no child to frame, so its file holds only the -999 pair.
    out.Reals({-999.0, -999.0});
    out.Finish();
    return;
  }
  const Frame f = LayerFrame(LAYERS(L));
  double ox = f.x0, oy = f.y0;
  for (int m = L; m <= NLAYER - 1; ++m) {
    const LAYER& l = LAYERS(m);
    const double h = f.unit * l.DS;
    // Cell i spans (i-1)h to ih, so the child covering cells JOINT(1)..JOINT(3) runs from
    // (JOINT(1)-1)h to JOINT(3)h. The fifth corner closes the rectangle.
    const double left = ox + (l.JOINT(1) - 1) * h, right = ox + l.JOINT(3) * h;
    const double bottom = oy + (l.JOINT(2) - 1) * h, top = oy + l.JOINT(4) * h;
    out.Line("### Range of Layer " + I2(m + 1) + " on Layer " + I2(L) + " ###");
    out.Reals({left, bottom});
    out.Reals({left, top});
    out.Reals({right, top});
    out.Reals({right, bottom});
    out.Reals({left, bottom});
    out.Gap();
    // The child's lower-left corner becomes the origin for the next rectangle, as OriginOf would
    // compute it.
    ox = left;
    oy = bottom;
  }
  out.Finish();
}

void GaugePoints(const LayerArray& LAYERS, int L, int NLAYER) {
  PlotFile out(LAYERS(L), Name("gnu_wg", L));
  const Frame f = LayerFrame(LAYERS(L));
  for (int m = L; m <= NLAYER; ++m) {
    const LAYER& l = LAYERS(m);
    out.Line("### Wave Gauge points of Layer " + I2(m) + " on Layer " + I2(L) + " ###");
    const int count = std::min(l.NGAUGE, kMaxGauges);
    if (count < 1 || l.GAUGE_INT < 1) {
      // No gauge cells were computed for a layer that records no gauges.
      out.Line(" -9999 -9999");
    } else {
      double ox = 0.0, oy = 0.0;
      OriginOf(LAYERS, L, m, f, ox, oy);
      const double h = f.unit * l.DS;
      for (int k = 1; k <= count; ++k)
        out.Reals({ox + (l.IG(k) - 0.5) * h, oy + (l.JG(k) - 0.5) * h});
    }
    out.Gap();
  }
  out.Finish();
}

bool InFootprint(const LAYER& l, bool child, int i, int j) {
  // Cells covered by the child layer are skipped, because the child draws its own shoreline there.
  return child && i >= l.JOINT(1) && i <= l.JOINT(3) && j >= l.JOINT(2) && j <= l.JOINT(4);
}

void Shoreline(const LayerArray& LAYERS, int L, int NLAYER) {
  PlotFile out(LAYERS(L), Name("gnu_sl", L));
  const Frame f = LayerFrame(LAYERS(L));
  for (int m = L; m <= NLAYER; ++m) {
    const LAYER& l = LAYERS(m);
    out.Line("### Shoreline of Layer " + I2(m) + " ###");
    double ox = 0.0, oy = 0.0;
    OriginOf(LAYERS, L, m, f, ox, oy);
    const double h = f.unit * l.DS;
    const bool child = HasChild(m, NLAYER);
    const auto point = [&](double x, double y) {
      out.Line(" " + PlotReal(static_cast<float>(x)) + " " + PlotReal(static_cast<float>(y)) + " 0");
    };
    for (int j = l.JMAX; j >= 1; --j) {
      for (int i = 1; i <= l.IMAX; ++i) {
        if (InFootprint(l, child, i, j)) continue;
        // A sea/land change between cells i and i+1 is the vertical edge x = ih from row j-1 to
        // row j; the last column has no right neighbour to compare.
        if (i < l.IMAX && l.MASK_SEA(i, j) != l.MASK_SEA(i + 1, j)) {
          point(ox + i * h, oy + (j - 1) * h);
          point(ox + i * h, oy + j * h);
          out.Gap();
        }
        // A change between rows j and j+1 is the horizontal edge y = jh.
        if (j < l.JMAX && l.MASK_SEA(i, j) != l.MASK_SEA(i, j + 1)) {
          point(ox + (i - 1) * h, oy + j * h);
          point(ox + i * h, oy + j * h);
          out.Gap();
        }
      }
    }
  }
  out.Finish();
}

void Seawalls(const LayerArray& LAYERS, int L, int NLAYER) {
  PlotFile out(LAYERS(L), Name("gnu_sw", L));
  const Frame f = LayerFrame(LAYERS(L));
  for (int m = L; m <= NLAYER; ++m) {
    const LAYER& l = LAYERS(m);
    out.Line("### Seawall of Layer " + I2(m) + " on Layer " + I2(L) + " ###");
    const int count = std::min(l.NSEAWALL, kMaxSeawalls);
    if (count < 1) {
      out.Line(" -9999 -9999 0");
      out.Gap();
      continue;
    }
    double ox = 0.0, oy = 0.0;
    OriginOf(LAYERS, L, m, f, ox, oy);
    const double h = f.unit * l.DS;
    const bool child = HasChild(m, NLAYER);
    for (int k = 1; k <= count; ++k) {
      const int X = l.SEAWALL.X(k), Y = l.SEAWALL.Y(k), dir = l.SEAWALL.DIR(k);
      const double height = l.SEAWALL.HEIGHT(k);
      if (dir == 1) {
        // Direction 1 is the vertical edge x = Xh. The strict X < JOINT(3) keeps the edge on the
        // footprint's right boundary, which this layer draws.
        if (child && l.JOINT(1) <= X && X < l.JOINT(3) && l.JOINT(2) <= Y && Y <= l.JOINT(4)) continue;
        out.Reals({ox + X * h, oy + Y * h, height});
        out.Reals({ox + X * h, oy + (Y - 1) * h, height});
      } else if (dir == 2) {
        // Direction 2 is the horizontal edge y = Yh, with the same rule for the footprint's top
        // boundary.
        if (child && l.JOINT(1) <= X && X <= l.JOINT(3) && l.JOINT(2) <= Y && Y < l.JOINT(4)) continue;
        out.Reals({ox + X * h, oy + Y * h, height});
        out.Reals({ox + (X - 1) * h, oy + Y * h, height});
      } else {
        // Any other direction is not drawn.
        continue;
      }
      out.Gap();
    }
  }
  out.Finish();
}

void Displacement(const LayerArray& LAYERS, int L) {
  const LAYER& l = LAYERS(L);
  PlotFile horizontal(l, Name("gnu_dfh", L));
  PlotFile vertical(l, Name("gnu_dfv", L));
  horizontal.Line("### Final horizontal displacement in Layer " + I2(L) + " ###");
  vertical.Line("### Final vertical displacement in Layer " + I2(L) + " ###");
  const Frame f = LayerFrame(l);
  const double h = f.unit * l.DS;
  // The step keeps about 80 samples across the larger dimension: IMAX 400 gives d = 5, and any
  // grid under 160 cells gives 1.
  const int d = std::max(1, std::max(l.IMAX, l.JMAX) / 80);
  const float threshold = RUN_PARAMS.EPS_FAULT;
  if (l.DEFZ.allocated()) {
    for (int j = d; j <= l.JMAX - 1; j += d) {
      for (int i = d; i <= l.IMAX - 1; i += d) {
        const double x = f.x0 + (i - 0.5) * h, y = f.y0 + (j - 0.5) * h;
        // DEFZ planes -1 and -2 hold the horizontal pair and plane 0 the vertical value; a point
        // is written only where its size passes EPS_FAULT.
        const float ex = l.DEFZ(i, j, -1), ny = l.DEFZ(i, j, -2), uz = l.DEFZ(i, j, 0);
        if (std::sqrt(ex * ex + ny * ny) > threshold) horizontal.Reals({x, y, ex, ny});
        if (std::fabs(uz) > threshold) vertical.Reals({x, y, 0.0, uz});
      }
    }
  }
  // The sentinel row is always written, so neither file is ever empty.
  horizontal.Reals({-999.0, -999.0, 0.0, 0.0});
  vertical.Reals({-999.0, -999.0, 0.0, 0.0});
  horizontal.Finish();
  vertical.Finish();
}

void FaultOutlines(const LayerArray& LAYERS, int L) {
  const LAYER& l = LAYERS(L);
  PlotFile out(l, Name("gnu_fa", L));
  const int nfault = std::min(SOURCES().NFAULT, kFaultAreaRows);
  int written = 0;
  for (int k = 1; k <= nfault && l.FAULT_AREA.allocated(); ++k) {
    // A row that no fault wrote (its window missed this layer) is empty.
    if (l.FAULT_AREA(k, 1) == -999.0f && l.FAULT_AREA(k, 2) == -999.0f) continue;
    out.Line("### Fault area ###");
    // Columns 2c-1 and 2c hold corner c, and corner 1 is repeated to close the outline.
    for (int c : {1, 2, 3, 4, 1}) out.Reals({l.FAULT_AREA(k, 2 * c - 1), l.FAULT_AREA(k, 2 * c)});
    out.Gap();
    ++written;
  }
  // A layer with no drawn fault gets one -999 pair.
  if (written == 0) out.Reals({-999.0, -999.0});
  out.Finish();
}

}  // namespace

std::string PlotReal(float v) {
  char buf[32];
  // to_chars gives the shortest text that reads back to the same float.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  // Whole values get ".0" appended (100 becomes "100.0"); exponent forms and "nan", "inf" and
  // "-inf" already contain one of these characters and are left as they are.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

void GNUPLOT_FILES(LayerArray& LAYERS, int NLAYER) {
  if (NLAYER < 1) return;
  // Files are written one kind at a time for all layers, and each layer's files draw every deeper
  // layer in its own frame.
  for (int L = 1; L <= NLAYER; ++L) Frames(LAYERS, L, NLAYER);
  for (int L = 1; L <= NLAYER; ++L) GaugePoints(LAYERS, L, NLAYER);
  for (int L = 1; L <= NLAYER; ++L) Shoreline(LAYERS, L, NLAYER);
  for (int L = 1; L <= NLAYER; ++L) Seawalls(LAYERS, L, NLAYER);
  for (int L = 1; L <= NLAYER; ++L) Displacement(LAYERS, L);
  for (int L = 1; L <= NLAYER; ++L) FaultOutlines(LAYERS, L);
}

}  // namespace tidemill
