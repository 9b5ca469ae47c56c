/*
 * Turns a text file of x y z points into node elevations for a calculation grid. ScanRange reads
 * the stream once for the points' extent, which WriteScannedRange puts into the range and grid
 * sheets. The user then types pitches, RecountGrid derives the Grid column, ReadGrid turns the
 * sheet into a DemGrid, and CheckGrid refuses or snaps it. MakeMeshData rereads the stream and
 * gives each node the elevation of the nearest point within the reference distance. ResultArea
 * then places the grid in the case's calculation area.
 */
#include "dialogs/terrain/dem_tool_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "controls/sheet_cells.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "platform/number_format.h"

namespace {

// Marks a node that no point reached. MakeMeshData fills both its value and distance arrays with
// it and leaves it unscaled at the end.
constexpr double kNoNode = 1e300;

// Sheet columns, counted from 1. Row 1 holds X and row 2 holds Y, and only row 1 is given the two
// scale columns.
enum GridCol { kMin = 1, kMax, kPitch, kGrid, kShift, kWidthScale, kHeightScale };

class Clock {
 public:
  // Seconds since this object was built, taken from the steady clock so that a change of the
  // system clock cannot make the progress times jump.
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
  }

 private:
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Reads lines with CRLF or LF ends.
bool NextLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

bool ParseXyzLine(std::string_view line, XyzPoint& p) {
  std::string text(line);
  // Commas become blanks, so "1,2,3" and "1 2 3" parse alike. Anything after the third number is
  // ignored, so a fourth column is accepted.
  std::replace(text.begin(), text.end(), ',', ' ');
  std::string_view rest = text;
  double v[3];
  for (double& value : v) {
    std::size_t used = 0;
    value = platform::ParseLeadingDouble(rest, &used);
    // When no characters were used there was no number there. A NaN or infinite value also rejects
    // the whole line.
    if (used == 0 || !std::isfinite(value)) return false;
    rest.remove_prefix(used);
  }
  p = {v[0], v[1], v[2]};
  return true;
}

void CDemToolModel::FillGridSheet(ISheet& g, const CDataCalcArea& a) {
  if (g.GetMaxCols() < kGridCols) g.SetMaxCols(kGridCols);
  if (g.GetMaxRows() < kGridRows) g.SetMaxRows(kGridRows);
  g.SetNumberColumn(sheet::kAll, {});
  // The Grid column holds intervals, nx - 1, which ReadGrid turns back into nodes by adding 1.
  // Both rows get a shift of 0, and only row 1 gets the scales 1 and 1.
  const double rowX[7] = {a.xmin, a.xmax, a.dx, static_cast<double>(a.nx - 1), 0.0, 1.0, 1.0};
  const double rowY[5] = {a.ymin, a.ymax, a.dy, static_cast<double>(a.ny - 1), 0.0};
  for (int c = 0; c < 7; ++c) SheetSetDouble(g, c + 1, 1, rowX[c], 3);
  for (int c = 0; c < 5; ++c) SheetSetDouble(g, c + 1, 2, rowY[c], 3);
}

void CDemToolModel::RecountGrid(ISheet& g) {
  for (int r = 1; r <= 2; ++r) {
    const double lo = SheetGetDouble(g, kMin, r, 0.0), hi = SheetGetDouble(g, kMax, r, 0.0);
    const double pitch = SheetGetDouble(g, kPitch, r, 0.0);
    // Example: Min 0, Max 105 and Pitch 10 give trunc(10.5) = 10 intervals. A zero, negative or
    // NaN pitch gives -1, and the count is capped at 1e15.
    const double count = pitch > 0 ? std::trunc(std::fabs(hi - lo) / pitch) : -1.0;
    SheetSetDouble(g, kGrid, r, std::min(count, 1e15), 0);
  }
}

void CDemToolModel::WriteRangeSheet(ISheet& s, const DemRange& r) {
  if (s.GetMaxCols() < 2) s.SetMaxCols(2);
  if (s.GetMaxRows() < 3) s.SetMaxRows(3);
  // An empty scan writes nothing, so the range sheet keeps what it showed before.
  if (r.points == 0) return;
  const double v[3][2] = {{r.minX, r.maxX}, {r.minY, r.maxY}, {r.minZ, r.maxZ}};
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 2; ++c) SheetSetDouble(s, c + 1, row + 1, v[row][c], 3);
}

void CDemToolModel::WriteScannedRange(ISheet& g, ISheet& rangeSheet, const DemRange& r) {
  WriteRangeSheet(rangeSheet, r);
  if (r.points > 0) {
    SheetSetDouble(g, kMin, 1, RoundToDecimals(r.minX, 0), 3);
    SheetSetDouble(g, kMax, 1, RoundToDecimals(r.maxX, 0), 3);
    SheetSetDouble(g, kMin, 2, RoundToDecimals(r.minY, 0), 3);
    SheetSetDouble(g, kMax, 2, RoundToDecimals(r.maxY, 0), 3);
  }
  // Pitch 0 and Grid -1 make CheckGrid refuse the grid until the user types a pitch.
  for (int row = 1; row <= 2; ++row) {
    SheetSetDouble(g, kPitch, row, 0.0, 3);
    SheetSetDouble(g, kShift, row, 0.0, 3);
    SheetSetDouble(g, kGrid, row, -1.0, 0);
  }
}

DemGrid CDemToolModel::ReadGrid(const ISheet& g) {
  DemGrid d;
  d.minX = SheetGetDouble(g, kMin, 1, 0.0);
  d.maxX = SheetGetDouble(g, kMax, 1, 0.0);
  d.minY = SheetGetDouble(g, kMin, 2, 0.0);
  d.maxY = SheetGetDouble(g, kMax, 2, 0.0);
  // Min and Max typed the wrong way round are swapped, so the later code can rely on min <= max.
  if (d.minX > d.maxX) SwapDouble(d.minX, d.maxX);
  if (d.minY > d.maxY) SwapDouble(d.minY, d.maxY);
  d.dx = SheetGetDouble(g, kPitch, 1, 0.0);
  d.dy = SheetGetDouble(g, kPitch, 2, 0.0);
  // Whole part of the typed count plus 1, bounded before it is converted.
  const auto nodes = [](double count) {
    const double t = std::trunc(count);
    if (!std::isfinite(t)) return std::int64_t{-1};
    // Example: a Grid cell of 10.7 gives 11 nodes. Finite values are clamped to -1..1e9 before the
    // cast so it cannot overflow, which makes 0 the smallest result; a non-finite count gives -1.
    // CheckGrid refuses both.
    return static_cast<std::int64_t>(std::clamp(t, -1.0, 1e9)) + 1;
  };
  d.nx = nodes(SheetGetDouble(g, kGrid, 1, 0.0));
  d.ny = nodes(SheetGetDouble(g, kGrid, 2, 0.0));
  d.shiftX = SheetGetDouble(g, kShift, 1, 0.0);
  d.shiftY = SheetGetDouble(g, kShift, 2, 0.0);
  const auto scale = [&g](int column) {
    // The scales are parsed from the cell text rather than read as numbers, so an empty or
    // non-numeric cell becomes NaN and is refused instead of being read as 0.
    return platform::ParseDouble(g.GetText(column, 1)).value_or(std::nan(""));
  };
  d.widthScale = scale(kWidthScale);
  d.heightScale = scale(kHeightScale);
  return d;
}

std::optional<std::string> CDemToolModel::CheckGrid(DemGrid& d, bool* snapped) {
  if (snapped) *snapped = false;
  const bool finite = std::isfinite(d.minX) && std::isfinite(d.maxX) && std::isfinite(d.minY) &&
                      std::isfinite(d.maxY) && std::isfinite(d.dx) && std::isfinite(d.dy);
  // The node counts are checked only after finiteness. A count below 2 leaves no interval to span.
  if (!finite || d.dx <= 0 || d.dy <= 0 || d.nx < 2 || d.ny < 2) return LoadMessageText(1206, 0);
  // A pitch scaled by 0 would collapse the case's area to one line.
  if (!(std::isfinite(d.widthScale) && d.widthScale > 0)) return std::string(kWidthScaleText);
  if (!(std::isfinite(d.heightScale) && d.heightScale > 0)) return std::string(kHeightScaleText);
  // The per-axis tests come first and short-circuit, so the product is formed only when each count
  // is at most 9999 and cannot overflow.
  if (d.nx > kMaxNodesPerAxis || d.ny > kMaxNodesPerAxis || d.nx * d.ny > kMaxCalcAreaNodes)
    return platform::Format("(Mesh Count) The number of nodes may be at most %d per direction and %d in all.",
                            kMaxNodesPerAxis, static_cast<int>(kMaxCalcAreaNodes));
  // Example: Min X 0, Pitch 10 and 11 nodes put the last node at 100. A typed Max of 105 differs
  // by more than 1e-4, so both maxima are rewritten from the pitch and X becomes 100.
  if (std::fabs(d.maxX - (d.minX + (d.nx - 1) * d.dx)) > 1e-4 ||
      std::fabs(d.maxY - (d.minY + (d.ny - 1) * d.dy)) > 1e-4) {
    d.maxX = d.minX + (d.nx - 1) * d.dx;
    d.maxY = d.minY + (d.ny - 1) * d.dy;
    if (snapped) *snapped = true;
  }
  return std::nullopt;
}

CDataCalcArea CDemToolModel::ResultArea(const DemGrid& d, const CDataCalcArea& caseArea) {
  CDataCalcArea a = caseArea;
  // Both pitches are multiplied by the width scale and rounded to 3 decimals, and the shift moves
  // the origin. The maxima are recomputed from the rounded values, so they lie exactly on the
  // pitch.
  a.dx = RoundToDecimals(d.dx * d.widthScale, 3);
  a.dy = RoundToDecimals(d.dy * d.widthScale, 3);
  a.xmin = RoundToDecimals(d.minX + d.shiftX, 3);
  a.ymin = RoundToDecimals(d.minY + d.shiftY, 3);
  a.nx = static_cast<std::int32_t>(d.nx);
  a.ny = static_cast<std::int32_t>(d.ny);
  a.xmax = a.xmin + (a.nx - 1) * a.dx;
  a.ymax = a.ymin + (a.ny - 1) * a.dy;
  return a;
}

DemRange CDemToolModel::ScanRange(std::istream& in, const DemProgress& progress) {
  DemRange r;
  Clock clock;
  double last = -1.0;
  std::string line;
  XyzPoint p;
  while (NextLine(in, line)) {
    ++r.lines;
    bool changed = false;
    if (ParseXyzLine(line, p)) {
      // The first point sets all six bounds. Later points only widen them, and `changed` records
      // whether any bound moved.
      if (r.points++ == 0) {
        r.minX = r.maxX = p.x;
        r.minY = r.maxY = p.y;
        r.minZ = r.maxZ = p.z;
        changed = true;
      } else {
        const auto grow = [&changed](double v, double& lo, double& hi) {
          if (v < lo) lo = v, changed = true;
          if (v > hi) hi = v, changed = true;
        };
        grow(p.x, r.minX, r.maxX);
        grow(p.y, r.minY, r.maxY);
        grow(p.z, r.minZ, r.maxZ);
      }
    }
    const double t = clock.Seconds();
    const bool tick = last < 0 || t - last > 0.5;
    // The range pointer is passed only when a bound moved, so a caller can redraw the range on
    // those calls alone.
    if (progress && (changed || tick)) progress(r.lines, t, changed ? &r : nullptr);
    if (tick) last = t;
  }
  return r;
}

std::vector<double> CDemToolModel::MakeMeshData(std::istream& in, const DemGrid& d, double t,
                                                const DemProgress& progress, std::int64_t* lines) {
  // Expects a grid that CheckGrid accepted: positive pitches and at least two nodes per axis, at
  // most 9999 each.
  const std::size_t n = static_cast<std::size_t>(d.nx) * static_cast<std::size_t>(d.ny);
  std::vector<double> values(n, kNoNode), dist(n, kNoNode);
  Clock clock;
  double last = -1.0;
  std::int64_t count = 0;
  std::string line;
  XyzPoint p;
  while (NextLine(in, line)) {
    ++count;
    const double s = clock.Seconds();
    if (last < 0 || s - last > 0.5) {
      if (progress) progress(count, s, nullptr);
      last = s;
    }
    if (!ParseXyzLine(line, p)) continue;
    // A point lying farther than the reference distance outside the grid's box cannot reach any
    // node, so it is skipped.
    if (!(p.x >= d.minX - t && p.x <= d.maxX + t && p.y >= d.minY - t && p.y <= d.maxY + t)) continue;
    // Clamping before the cast keeps a huge quotient from overflowing the integer conversion.
    const auto index = [](double v) { return static_cast<std::int64_t>(std::clamp(v, -1e12, 1e12)); };
    // These are the columns and rows that can lie within t of the point; rows count down from
    // maxY. Example: minX 0, dx 10, t 5 and x 12 give i0 = trunc(1.2) = 1 and i1 = trunc(2.2) = 2.
    // Node 2 is 8 away in x, so it then fails the distance test.
    const std::int64_t i0 = std::max<std::int64_t>(index((p.x - t - d.minX) / d.dx + 0.5), 0);
    const std::int64_t i1 = std::min<std::int64_t>(index((p.x + t - d.minX) / d.dx + 0.5), d.nx - 1);
    const std::int64_t j0 = std::max<std::int64_t>(index((d.maxY - (p.y + t)) / d.dy + 0.5), 0);
    const std::int64_t j1 = std::min<std::int64_t>(index((d.maxY - (p.y - t)) / d.dy + 0.5), d.ny - 1);
    for (std::int64_t j = j0; j <= j1; ++j)
      for (std::int64_t i = i0; i <= i1; ++i) {
        const double gx = d.minX + i * d.dx, gy = d.maxY - j * d.dy;
        const double dd = std::sqrt(Square(gx - p.x) + Square(gy - p.y));
        const std::size_t k = static_cast<std::size_t>(j * d.nx + i);
        // The distance must be strictly below t, so a reference distance of 0 matches nothing.
        // When two points are at equal distance, the earlier one keeps the node.
        if (dd < t && (values[k] == kNoNode || dd < dist[k])) {
          values[k] = p.z;
          dist[k] = dd;
        }
      }
  }
  for (double& v : values)
    if (v != kNoNode) v = RoundToDecimals(v * d.heightScale, 1);
  if (lines) *lines = count;
  return values;
}
