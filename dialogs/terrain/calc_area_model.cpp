/*
 * Converts between the calculation-area dialog's eight text fields and a CDataCalcArea, with no
 * window involved. InitialEdits fills the fields from an area, RecountMeshes derives the two count
 * fields from extent and pitch, and CheckEdits tests the fields in a fixed order, returning the
 * first failure. Confirm runs recount, check and AreaFromEdits in that order, so OK never builds
 * an area from stale counts. PreviewMapping sets a CDrawFigureObject's world range and plot area,
 * which DrawPreview then uses to outline the starting area and the area the fields describe.
 */
#include "dialogs/terrain/calc_area_model.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "platform/number_format.h"

double FieldValue(const std::string& text) { return platform::ParseLeadingDouble(text); }

namespace {

std::string Fixed(double value, int decimals) {
  // Builds the printf-style format "%.<decimals>f" at run time, e.g. "%.3f" for 3 decimals or
  // "%.0f" for the counts.
  return platform::Format("%." + std::to_string(decimals) + "f", value);
}

// The node count a count field stands for: its whole part plus 1, kept
// within int range.
std::int64_t NodesOf(const std::string& text) {
  const double v = std::trunc(FieldValue(text));
  // Clamping before the cast keeps the conversion defined for huge values. Example: "12.9"
  // truncates to 12 and gives 13 nodes, "-1" gives 0, and an empty field reads as 0 and gives 1.
  return static_cast<std::int64_t>(std::clamp(v, -1e9, 1e9)) + 1;
}

bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

// A coordinate field's value when it holds a number within the coordinate
// limits.
std::optional<double> Coordinate(const std::string& text) {
  const auto v = platform::ParseDouble(text);
  // Rejects both text that is not a number and numbers outside ±kCoordLimit, so one test covers
  // the min and max checks.
  if (!v || !InRange(*v, -CCalcAreaModel::kCoordLimit, CCalcAreaModel::kCoordLimit)) return std::nullopt;
  return v;
}

// The meshes that one direction's extent and pitch stand for, as its count
// field shows them.
std::string CountText(const std::string& lo, const std::string& hi, const std::string& pitch) {
  const auto a = Coordinate(lo), b = Coordinate(hi);
  const auto p = platform::ParseDouble(pitch);
  // The pitch is only limited by size here, so a negative pitch still yields a count through fabs
  // below.
  if (!a || !b || !p || !(std::fabs(*p) <= CCalcAreaModel::kCoordLimit)) return std::string();
  const double d = RoundToDecimals(*p, 3);
  // A pitch that rounds to zero at 3 decimals (e.g. 0.0004) shows "0" instead of dividing by zero.
  if (d == 0.0) return "0";
  // Operands are rounded to 3 decimals as AreaFromEdits stores them, so the count matches the area
  // later built. Example: min 0, max 100, pitch 2.5 gives |100 / 2.5| = "40".
  return Fixed(std::fabs((RoundToDecimals(*b, 3) - RoundToDecimals(*a, 3)) / d), 0);
}

}  // namespace

CalcAreaEdits CCalcAreaModel::InitialEdits(const CDataCalcArea& a) {
  CalcAreaEdits e;
  e.xmin = Fixed(a.xmin, 3);
  e.ymin = Fixed(a.ymin, 3);
  e.xmax = Fixed(a.xmax, 3);
  e.ymax = Fixed(a.ymax, 3);
  e.dx = Fixed(a.dx, 3);
  e.dy = Fixed(a.dy, 3);
  // An area with 0 nodes shows a count of 0 rather than -1.
  e.countX = Fixed(std::max(a.nx - 1, 0), 0);
  e.countY = Fixed(std::max(a.ny - 1, 0), 0);
  return e;
}

void CCalcAreaModel::RecountMeshes(CalcAreaEdits& e) {
  e.countX = CountText(e.xmin, e.xmax, e.dx);
  e.countY = CountText(e.ymin, e.ymax, e.dy);
}

CDataCalcArea CCalcAreaModel::AreaFromEdits(const CalcAreaEdits& e, const CDataCalcArea& start) {
  CDataCalcArea a;
  double x0 = RoundToDecimals(FieldValue(e.xmin), 3), x1 = RoundToDecimals(FieldValue(e.xmax), 3);
  double y0 = RoundToDecimals(FieldValue(e.ymin), 3), y1 = RoundToDecimals(FieldValue(e.ymax), 3);
  // Typed extents may be reversed; swapping makes min the smaller value before the maxima are
  // rebuilt.
  if (x0 > x1) SwapDouble(x0, x1);
  if (y0 > y1) SwapDouble(y0, y1);
  a.xmin = x0;
  a.xmax = x1;
  a.ymin = y0;
  a.ymax = y1;
  // NodesOf stays within about ±1e9, and the clamp narrows it to the int32 field.
  a.nx = static_cast<std::int32_t>(std::clamp<std::int64_t>(NodesOf(e.countX), INT32_MIN, INT32_MAX));
  a.ny = static_cast<std::int32_t>(std::clamp<std::int64_t>(NodesOf(e.countY), INT32_MIN, INT32_MAX));
  a.dx = RoundToDecimals(FieldValue(e.dx), 3);
  a.dy = RoundToDecimals(FieldValue(e.dy), 3);
  // The control-point capacity is not a dialog field, so it comes from the starting area.
  a.controlPointCapacity = std::max(start.controlPointCapacity, 0);
  // The typed maxima are replaced by min plus whole pitches. Example: xmin 0, count 3 (nx 4), dx
  // 2.5 gives xmax 7.5 even if the field said 8.
  a.xmax = a.xmin + (a.nx - 1) * a.dx;
  a.ymax = a.ymin + (a.ny - 1) * a.dy;
  return a;
}

std::optional<std::string> CCalcAreaModel::CheckEdits(const CalcAreaEdits& e) {
  if (!Coordinate(e.xmin) || !Coordinate(e.ymin))
    return platform::Format("(Min) Value range is %.3f to %.3f.", -kCoordLimit, kCoordLimit);
  if (!Coordinate(e.xmax) || !Coordinate(e.ymax))
    return platform::Format("(Max) Value range is %.3f to %.3f.", -kCoordLimit, kCoordLimit);
  // A pitch that is no number is named as such; a zero pitch shows no
  // meshes and so fails on the count below.
  const auto px = platform::ParseDouble(e.dx), py = platform::ParseDouble(e.dy);
  const std::string pitchMessage = platform::Format("(Pitch) Value range is 0.001 to %.3f.", kCoordLimit);
  if (!px || !py) return pitchMessage;
  // The counts are read from the count fields as they stand, so callers other than Confirm must
  // have run RecountMeshes. An empty count gives 1 node and fails here.
  const std::int64_t nx = NodesOf(e.countX), ny = NodesOf(e.countY);
  if (nx < kNodeMin || nx > kNodeMax || ny < kNodeMin || ny > kNodeMax)
    return std::string("(Mesh Count) Value range is 2 to 9999.");
  // A mesh that the case file could not hold again (and whose arrays would
  // not fit in memory) is refused here rather than on the next open.
  if (nx * ny > kMaxCalcAreaNodes)
    return platform::Format("(Mesh Count) The number of nodes may be at most %d.",
                            static_cast<int>(kMaxCalcAreaNodes));
  // The pitch range is tested only after the counts, so a negative pitch passes the count check
  // and is refused here.
  if (!InRange(*px, kPitchMin, kCoordLimit) || !InRange(*py, kPitchMin, kCoordLimit)) return pitchMessage;
  return std::nullopt;
}

std::optional<std::string> CCalcAreaModel::Confirm(CalcAreaEdits& e, const CDataCalcArea& start,
                                                   CDataCalcArea& area) {
  RecountMeshes(e);
  if (auto message = CheckEdits(e)) return message;
  area = AreaFromEdits(e, start);
  return std::nullopt;
}

void CCalcAreaModel::PreviewMapping(const CDataCalcArea& start, const CalcAreaEdits* typed,
                                    CDrawFigureObject& m) {
  double x0 = start.xmin, x1 = start.xmax, y0 = start.ymin, y1 = start.ymax;
  if (typed != nullptr) {
    const CDataCalcArea t = AreaFromEdits(*typed, start);
    x0 = std::min({x0, x1, t.xmin, t.xmax});
    x1 = std::max({start.xmin, start.xmax, t.xmin, t.xmax});
    y0 = std::min({y0, y1, t.ymin, t.ymax});
    y1 = std::max({start.ymin, start.ymax, t.ymin, t.ymax});
  }
  CDataCalcArea range = start;
  range.xmin = x0;
  range.xmax = x1;
  range.ymin = y0;
  range.ymax = y1;
  m.SetWorldRange(range);
  const double w = std::fabs(x1 - x0), h = std::fabs(y1 - y0);
  // Keeps the aspect ratio: the longer side spans 5–95 percent and the shorter one is centred on
  // 50. Example: w 200, h 100 puts y at 27.5 to 72.5.
  if (w > h)
    m.SetPlotAreaPercent(5, 95, 50 - 45 * h / w, 50 + 45 * h / w);
  else if (w < h)
    m.SetPlotAreaPercent(50 - 45 * w / h, 50 + 45 * w / h, 5, 95);
  else
    m.SetPlotAreaPercent(5, 95, 5, 95);
}

void CCalcAreaModel::DrawPreview(CDrawFigureObject& f, const CDataCalcArea& start, const CalcAreaEdits& typed) {
  // Without a canvas nothing is drawn, not even the frame.
  if (f.m_pDC == nullptr) return;
  IFigureCanvas& dc = *f.m_pDC;
  dc.Rectangle(f.m_left, f.m_top, f.m_right, f.m_bottom);
  const auto outline = [&f](const CDataCalcArea& a) {
    f.DrawLineXY(a.xmin, a.ymin, a.xmax, a.ymin);
    f.DrawLineXY(a.xmax, a.ymin, a.xmax, a.ymax);
    f.DrawLineXY(a.xmax, a.ymax, a.xmin, a.ymax);
    f.DrawLineXY(a.xmin, a.ymax, a.xmin, a.ymin);
  };
  ScopedFigureFont font(dc, FigureFont{90, false});
  int w = 0, h = 0;
  // The width and height of a digit are used to offset the corner labels from the corner pixel.
  dc.GetTextExtent("0", w, h);
  const auto label = [&](const CDataCalcArea& a, ColorRef colour) {
    const int X = f.WorldToPixelX(a.xmin), Y = f.WorldToPixelY(a.ymin);
    // The label sits one digit width to the right of the corner and one text height plus 2 pixels
    // above it in pixel coordinates.
    f.DrawTextColor(X + w, Y - h - 2, platform::Format("%.0f,%.0f", a.xmin, a.ymin), colour);
  };
  constexpr ColorRef kGrey = 0xC0C0C0, kRed = 0x0000FF;
  {
    ScopedFigurePen pen(dc, FigurePen{kGrey, 1, FigurePenStyle::Solid});
    // The grey starting area is drawn first, so the red typed area is drawn over it where the
    // outlines coincide.
    outline(start);
    label(start, kGrey);
  }
  {
    ScopedFigurePen pen(dc, FigurePen{kRed, 1, FigurePenStyle::Solid});
    const CDataCalcArea a = AreaFromEdits(typed, start);
    outline(a);
    label(a, kRed);
  }
}
