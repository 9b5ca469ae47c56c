/*
 * Computes the section view: its two cross-section charts, its table, the control layout, the
 * mouse readouts and the up-down step rules. Chart positions map to nodes through ChartNode, which
 * relates surface rows counted from the north to engine and tsunami rows counted from the south.
 * ComputeProfileLine asks SegmentHeights for each segment of a kind, scales it to pixels and clips
 * it with ClipToFrame. DrawSectionChart draws the frame, labels and grid, then one line and marker
 * per kind from ChartLineKinds. Missing values travel as kNoValue and suppress the affected
 * segment or table cell.
 */
#include "dialogs/display/section_rules.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/numeric.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "model/field.h"
#include "platform/cp932.h"
#include "platform/number_format.h"
#include "tsunami/tsunami_movement.h"

namespace section {

// Indexed by the slot that LineSlot returns: ground, slip, after calculation, water plane, wave.
const char* const kLineCaptions[5] = {"地表面", "すべり面", "計算後", "水面", "波面"};

void DeclareLineTable(ISheet& lines) { lines.SetNumberColumn(2, kLineWidthRule); }

namespace {

// NaN gives 0, and values are clamped to ±1e9 before the cast, which would be undefined for
// doubles outside the int range. The cast itself truncates toward zero, e.g. -2.7 gives -2.
int Trunc(double v) {
  if (!(v == v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int>(v);
}

// A surface counts as loaded when its mesh has at least one column.
bool HasMesh(const CField& f) { return f.GetMesh().GetNx() != 0; }

// A node of a surface (row from the north); kNoValue outside its mesh, so
// that numbers of an older, larger area never reach the accessor.
double Node(const CField& f, int i, int j) {
  const CGridPoints& m = f.GetMesh();
  if (i < 0 || j < 0 || i >= m.GetNx() || j >= m.GetNy()) return kNoValue;
  return f.GetNodeValue(i, j);
}

// The landslide engine's thickness (row from the south); 0 without a run.
double EngineThickness(const COrbeckDoc& doc, int i, int r) {
  const CSlideMovement* mv = doc.GetMovement();
  if (mv == nullptr || mv->m_pH == nullptr) return 0.0;
  // Bounds come from the engine's own grid, which is checked separately from the surface mesh.
  if (i < 0 || r < 0 || i >= mv->m_nx || r >= mv->m_ny) return 0.0;
  return mv->GetMeshValue(mv->m_pH, i, r);
}

const CTsunamiMesh* TsunamiMesh(const COrbeckDoc& doc) { return doc.m_Tsunami.GetMesh(0); }

// The landslide thickness carried by the tsunami mesh when the movement has
// a landslide, else 0 (also where the mesh holds no value).
double SlideOnMesh(const COrbeckDoc& doc, int i, int r) {
  // Without the landslide flag the slide thickness is 0, so wave and after-calculation heights
  // rest on the bare surface.
  if (doc.m_Tsunami.landslide == 0) return 0.0;
  const CTsunamiMesh* mesh = TsunamiMesh(doc);
  if (mesh == nullptr || !mesh->HasLandslideGrids()) return 0.0;
  const double v = mesh->GetSlideValue(i, r);
  // Any of three no-data markers (the mesh's own, the document's mesh null value and kNoValue)
  // counts as zero thickness.
  if (v == mesh->nullValue || v == doc.m_Tsunami.meshNullValue || v == kNoValue) return 0.0;
  return v;
}

// The node behind chart position k.
struct NodeRef {
  int column = 0;
  int surfaceRow = 0;  // from the north
  int engineRow = 0;   // from the south
};

// Section numbers are 1-based, hence the -1. Along Y, k runs from south to north: with ny = 5, k =
// 0 is surface row 4 and engine row 0. Along X the column is k and the row is fixed; for
// ySectionRow = 2 and ny = 5, that is surface row 1 and engine row 3.
NodeRef ChartNode(const SectionChartData& d, bool alongY, int k) {
  NodeRef n;
  if (alongY) {
    n.column = d.record.xSectionColumn - 1;
    n.surfaceRow = d.area.ny - 1 - k;
    n.engineRow = k;
  } else {
    n.column = k;
    n.surfaceRow = d.record.ySectionRow - 1;
    n.engineRow = d.area.ny - d.record.ySectionRow;
  }
  return n;
}

// Height (and the mass thickness that decides drawing) of one node; false
// when the node gives no value for the kind.
struct NodeHeight {
  double z = 0.0;
  double d = 0.0;
  bool ok = false;
};

// In the tsunami modes (mode != 0), the slide thickness from the tsunami mesh is added to the slip
// surface or, when there is none, to surface 6. In mode 0, the engine thickness is added to the
// slip surface; without a slip surface, surface 6 is used as it is. In both modes, d is the
// thickness that SegmentHeights tests against zero.
NodeHeight AfterCalcHeight(const COrbeckDoc& doc, const NodeRef& n) {
  const CField& ground = doc.GetField(0);
  const CField& slip = doc.GetField(1);
  const CField& s6 = doc.GetField(6);
  NodeHeight h;
  const int mode = doc.m_Property.calcCondition.analysisMode;
  if (mode != 0) {
    const double s = SlideOnMesh(doc, n.column, n.engineRow);
    if (HasMesh(slip)) {
      const double zs = Node(slip, n.column, n.surfaceRow);
      if (zs == kNoValue) return h;
      h = {zs + s, s, true};
    } else {
      const double z6 = Node(s6, n.column, n.surfaceRow);
      const double zg = Node(ground, n.column, n.surfaceRow);
      if (z6 == kNoValue || zg == kNoValue) return h;
      // The thickness is measured against the ground and passed through RoundToDecimals before the
      // zero test in SegmentHeights.
      h = {z6 + s, RoundToDecimals(z6 + s - zg, 1), true};
    }
  } else {
    if (HasMesh(slip)) {
      const double zs = Node(slip, n.column, n.surfaceRow);
      if (zs == kNoValue) return h;
      const double t = EngineThickness(doc, n.column, n.engineRow);
      h = {zs + t, t, true};
    } else {
      const double z6 = Node(s6, n.column, n.surfaceRow);
      const double zg = Node(ground, n.column, n.surfaceRow);
      if (z6 == kNoValue || zg == kNoValue) return h;
      h = {z6, z6 - zg, true};
    }
  }
  return h;
}

// Heights of segment (k, k + 1) for the kind; false when it is not drawn.
bool SegmentHeights(const SectionChartData& d, bool alongY, int kind, int k, double& a, double& b) {
  const COrbeckDoc& doc = *d.doc;
  const NodeRef n0 = ChartNode(d, alongY, k);
  const NodeRef n1 = ChartNode(d, alongY, k + 1);
  const CField& ground = doc.GetField(0);
  const CField& slip = doc.GetField(1);
  const double W = doc.m_Property.fieldDraw.referenceHeight;
  switch (kind) {
    case kGroundLine:
      a = Node(ground, n0.column, n0.surfaceRow);
      b = Node(ground, n1.column, n1.surfaceRow);
      // A ground segment needs values at both ends.
      return a != kNoValue && b != kNoValue;
    case kSlipLine: {
      a = Node(slip, n0.column, n0.surfaceRow);
      b = Node(slip, n1.column, n1.surfaceRow);
      if (a == kNoValue || b == kNoValue) return false;
      const CField& thick = doc.GetField(2);
      if (HasMesh(thick)) {
        const double t0 = Node(thick, n0.column, n0.surfaceRow);
        const double t1 = Node(thick, n1.column, n1.surfaceRow);
        // A slip segment is drawn only when at least one end lies under mass, meaning a thickness
        // that is neither 0 nor no-data. Without a thickness mesh, every segment with valid ends
        // is drawn.
        const bool under0 = t0 != 0.0 && t0 != kNoValue;
        const bool under1 = t1 != 0.0 && t1 != kNoValue;
        if (!under0 && !under1) return false;
      }
      return true;
    }
    case kAfterCalcLine: {
      const NodeHeight h0 = AfterCalcHeight(doc, n0);
      const NodeHeight h1 = AfterCalcHeight(doc, n1);
      if (!h0.ok || !h1.ok) return false;
      // Zero thickness at both ends means no moved mass there, so the segment is skipped.
      if (h0.d == 0.0 && h1.d == 0.0) return false;
      a = h0.z;
      b = h1.z;
      return true;
    }
    case kWaterPlaneLine: {
      // The water plane lies flat at the reference height W and is skipped where the ground at
      // both ends rises above it.
      a = b = W;
      if (HasMesh(ground)) {
        const double g0 = Node(ground, n0.column, n0.surfaceRow);
        const double g1 = Node(ground, n1.column, n1.surfaceRow);
        if (g0 > W && g1 > W) return false;
      }
      const COrbeckProperty& p = doc.m_Property;
      if (p.planeRangePolygon.GetCount() > 0) {
        const auto flag = [&](const NodeRef& n) {
          // The plane-range flags are laid out row by row from the north (row * nx + column). An
          // index outside the list counts as flagged 1, so the segment is hidden only when both
          // ends are flagged 0.
          const std::int64_t idx =
              static_cast<std::int64_t>(n.surfaceRow) * d.area.nx + n.column;
          if (idx < 0 || idx >= p.planeRangeFlags.GetCount()) return 1.0;
          return p.planeRangeFlags.GetPoint(static_cast<std::int32_t>(idx)).y;
        };
        if (flag(n0) == 0.0 && flag(n1) == 0.0) return false;
      }
      return true;
    }
    case kWaveLine: {
      const CTsunamiMesh* mesh = TsunamiMesh(doc);
      if (mesh == nullptr) return false;
      const double nullValue = doc.m_Tsunami.meshNullValue;
      const double L0 = mesh->GetLevel(n0.column, n0.engineRow);
      const double L1 = mesh->GetLevel(n1.column, n1.engineRow);
      if (L0 == nullValue || L1 == nullValue || L0 == mesh->nullValue || L1 == mesh->nullValue)
        return false;
      // A level of 0 at both ends is taken as undisturbed water and not drawn.
      if (L0 == 0.0 && L1 == 0.0) return false;
      const CField& base = HasMesh(slip) ? slip : doc.GetField(6);
      const double g0 = Node(base, n0.column, n0.surfaceRow);
      const double g1 = Node(base, n1.column, n1.surfaceRow);
      const double s0 = SlideOnMesh(doc, n0.column, n0.engineRow);
      const double s1 = SlideOnMesh(doc, n1.column, n1.engineRow);
      // The wave is hidden where the base plus the slide thickness rises above the water surface L
      // + W, with a 0.0001 tolerance. For example, with W = 10, L0 = 0.5 and a base of 10.6,
      // 10.5999 > 10.5 hides the segment.
      if (g0 != kNoValue && g0 + s0 - 0.0001 > L0 + W) return false;
      if (g1 != kNoValue && g1 + s1 - 0.0001 > L1 + W) return false;
      // The exaggeration E applies only to the drawn height; the hide test above uses the true
      // level.
      const double E = d.record.waveExaggeration;
      a = W + E * L0;
      b = W + E * L1;
      return true;
    }
    default:
      return false;
  }
}

// Whether the kind has a source at all (otherwise neither line nor marker).
bool KindHasSource(const COrbeckDoc& doc, int kind) {
  switch (kind) {
    case kGroundLine: return HasMesh(doc.GetField(0));
    case kSlipLine: return HasMesh(doc.GetField(1));
    case kAfterCalcLine: return HasMesh(doc.GetField(3));
    case kWaterPlaneLine: return true;
    case kWaveLine: {
      const CTsunamiMesh* mesh = TsunamiMesh(doc);
      return mesh != nullptr && mesh->HasLevels();
    }
    default: return false;
  }
}

// The segment clipped at the frame's top edge and kept inside the frame.
ProfileSegment ClipToFrame(const PixelRect& F, double xa, double ya, double xb, double yb) {
  const double top = F.top;
  if (ya < top && yb < top) {
    ya = yb = top;
  } else if (ya < top) {
    xa = xa + (top - ya) * (xb - xa) / (yb - ya);
    ya = top;
  } else if (yb < top) {
    xb = xb + (top - yb) * (xa - xb) / (ya - yb);
    yb = top;
  }
  ProfileSegment s{Trunc(xa), Trunc(ya), Trunc(xb), Trunc(yb)};
  if (F.Contains(s.x1, s.y1) && F.Contains(s.x2, s.y2)) return s;
  s.y1 = Trunc(ClampToRange(F.top, F.bottom - 1, s.y1));
  s.y2 = Trunc(ClampToRange(F.top, F.bottom - 1, s.y2));
  return s;
}

void DrawText(IFigureCanvas& c, int x, int y, const std::string& text) { c.TextOut(x, y, text); }

// Length in CP932 bytes, where double-byte characters count two; multiplied by the width of "0",
// this estimates the drawn width. If the conversion throws, the string's byte count is used.
int ByteLen(const std::string& text) {
  try {
    return static_cast<int>(platform::cp932::ByteLength(text));
  } catch (...) {
    return static_cast<int>(text.size());
  }
}

// Height lines accept v == min, distance lines only v > min.
template <typename F>
void GridLoop(double min, double max, double step, bool acceptMin, F&& line) {
  if (!(step > 0.0) || !(max > min)) return;
  double v = (std::trunc(min / step) - 1.0) * step;
  for (int guard = 0; v <= max && guard < 100000; ++guard, v += step) {
    if (acceptMin ? v >= min : v > min) line(v);
  }
}

}  // namespace

int LineSlot(int kind) {
  switch (kind) {
    case kGroundLine: return 0;
    case kSlipLine: return 1;
    case kAfterCalcLine: return 2;
    case kWaterPlaneLine: return 3;
    case kWaveLine: return 4;
    default: return -1;
  }
}

// X counts from the west edge. Y rows count from the north, so y = 1 gives ymin + (ny - 1) * dy
// and y = ny gives ymin.
double XLocation(const CDataCalcArea& area, int x) { return area.xmin + (x - 1) * area.dx; }
double YLocation(const CDataCalcArea& area, int y) { return area.ymin + (area.ny - y) * area.dy; }

int ClampMeshNumber(int value, int n) { return Trunc(ClampToRange(1, n, value)); }

// The stored positions are derived from the clamped numbers, so numbers and coordinates always
// agree.
void StoreSectionNumbers(const CDataCalcArea& area, int x, int y, CDataSectionView& record) {
  record.xSectionColumn = ClampMeshNumber(x, area.nx);
  record.ySectionRow = ClampMeshNumber(y, area.ny);
  record.xSectionPosition = XLocation(area, record.xSectionColumn);
  record.ySectionPosition = YLocation(area, record.ySectionRow);
}

std::string LocationCaptionX(double location) {
  return platform::FormatC("( Location : X = %.3f m )", location);
}
std::string LocationCaptionY(double location) {
  return platform::FormatC("( Location : Y = %.3f m )", location);
}

// x and y are 1-based mesh numbers; a missing surface or node shows "-.-".
std::string CrossingReadout(const COrbeckDoc& doc, int x, int y) {
  const auto part = [&](int surface, const char* name) {
    const CField& f = doc.GetField(surface);
    const double v = HasMesh(f) ? Node(f, x - 1, y - 1) : kNoValue;
    if (v == kNoValue) return std::string(name) + " = -.-";
    return platform::FormatC("%s = %.1f", name, v);
  };
  return part(0, "Zg") + " , " + part(1, "Zs") + "  (m)";
}

// Three rectangles inset from g with growing margins (8/16, 16/24 and 17/32 units, in
// left-right/top-bottom pairs), each margin scaled by sx or sy.
ChartRects ComputeChartRects(const PixelRect& g, double sx, double sy) {
  const auto inset = [&](double l, double t, double r, double b) {
    return PixelRect{g.left + Trunc(l * sx), g.top + Trunc(t * sy), g.right - Trunc(r * sx),
                     g.bottom - Trunc(b * sy)};
  };
  return {inset(8, 16, 8, 8), inset(16, 24, 16, 16), inset(17, 32, 17, 32)};
}

SectionLayout ArrangeSectionControls(const SectionLayoutInput& in) {
  const auto at = [](int x, int y, PixelSize s) { return PixelRect{x, y, x + s.cx, y + s.cy}; };
  SectionLayout l;
  // The foot: the button at the right, the two readouts stacked at the left.
  l.ok = at(in.cx - in.ok.cx - 9, in.cy - std::max(Trunc(30 * in.sy), in.ok.cy + 6), in.ok);
  const int mouseY = in.cy - std::max(Trunc(20 * in.sy), in.mouseReadout.cy + 6);
  const int crossY = mouseY - std::max(Trunc(16 * in.sy), in.crossReadout.cy + 2);
  // Below 400 pixels the readouts stretch; they always end before the button.
  const int room = l.ok.left - 4 - 12;
  if (in.cx < 400) {
    const int w = std::min(in.cx - Trunc(100 * in.sx), room);
    l.mouseReadout = at(12, mouseY, {w, in.mouseReadout.cy});
    l.crossReadout = at(12, crossY, {w, in.mouseReadout.cy});
  } else {
    l.mouseReadout = at(12, mouseY, {std::min(in.mouseReadout.cx, room), in.mouseReadout.cy});
    l.crossReadout = at(12, crossY, {std::min(in.crossReadout.cx, room), in.crossReadout.cy});
  }
  // The two sections share the height between the header and the foot;
  // each is a row of label, edit and up-down over its group box.
  const int rowHeight = std::max({in.label.cy, in.edit.cy, in.spin.cy});
  const int rowStep = std::max(24, rowHeight + 4);
  const int top = std::max(40, in.headerBottom + 4);
  const int foot = std::min(l.crossReadout.top, l.ok.top) - 4;
  // Each section gets half the height between header and foot, but at least one row step plus one
  // pixel, which keeps its group box at least 1 pixel high.
  const int h = std::max((foot - top) / 2, rowStep + 1);
  const auto row = [&](int y, PixelRect& label, PixelRect& edit, PixelRect& spin, PixelRect& group) {
    label = at(60, y + (rowHeight - in.label.cy) / 2, in.label);
    edit = at(label.right + 4, y + (rowHeight - in.edit.cy) / 2, in.edit);
    spin = at(edit.right, y + (rowHeight - in.spin.cy) / 2, in.spin);
    group = at(12, y + rowStep, {in.cx - 20, std::max(h - rowStep - 4, 1)});
  };
  row(top, l.topLabel, l.topEdit, l.topSpin, l.topGroup);
  row(top + h, l.bottomLabel, l.bottomEdit, l.bottomSpin, l.bottomGroup);
  return l;
}

// Returns the step two entries below the first threshold that the range exceeds: a range of 1500
// first exceeds 1000 (k = 11) and gives 200. Only 15 thresholds are tested, so k + 2 stays within
// the 17 entries; a range of 100 or less gives 10.
double ChooseGridStep(double range) {
  static constexpr double kSteps[] = {5000000, 2000000, 1000000, 500000, 200000, 100000,
                                      50000,   20000,   10000,   5000,   2000,   1000,
                                      500,     200,     100,     50,     20};
  for (int k = 0; k <= 14; ++k)
    if (range > kSteps[k]) return kSteps[k + 2];
  return 10.0;
}

ProfileLine ComputeProfileLine(const SectionChartData& data, const ChartRects& rects, bool alongY,
                               int kind) {
  ProfileLine line;
  // A line counts as drawn once its kind has a source, even if no segment survives.
  if (data.doc == nullptr || LineSlot(kind) < 0 || !KindHasSource(*data.doc, kind)) return line;
  line.drawn = true;
  const int n = alongY ? data.area.ny : data.area.nx;
  const PixelRect& P = rects.plot;
  const CDataModelRange& range = data.doc->m_Property.modelRange;
  const double zmin = range.minZ;
  const double zmax = range.maxZ;
  // Without a height extent or a second node there is no scale: no
  // segments and no marker.
  if (n < 2) return line;
  line.hasMarker = true;
  if (alongY) {
    // Along Y the chart runs south to north, so row r sits at 1 - (r - 1)/(n - 1) of the width:
    // with n = 5, row 1 (north) is at the right edge and row 5 at the left.
    line.markerX = Trunc(P.left + (1.0 - static_cast<double>(data.record.ySectionRow - 1) / (n - 1)) *
                                     P.Width());
  } else {
    line.markerX =
        Trunc(P.left + (static_cast<double>(data.record.xSectionColumn - 1) / (n - 1)) * P.Width());
  }
  // The marker only needs two nodes; the segments also need a positive height extent for the
  // scale.
  if (!(zmax > zmin)) return line;
  for (int k = 0; k + 1 < n; ++k) {
    double a = 0.0, b = 0.0;
    if (!SegmentHeights(data, alongY, kind, k, a, b)) continue;
    // Heights map linearly, with zmax at P.top; heights above zmax fall above the top and are
    // clipped in ClipToFrame.
    const double ya = P.top + (zmax - a) / (zmax - zmin) * P.Height();
    const double yb = P.top + (zmax - b) / (zmax - zmin) * P.Height();
    const double xa = P.left + (static_cast<double>(k) / (n - 1)) * P.Width();
    const double xb = P.left + (static_cast<double>(k + 1) / (n - 1)) * P.Width();
    line.segments.push_back(ClipToFrame(rects.frame, xa, ya, xb, yb));
  }
  return line;
}

std::vector<int> ChartLineKinds(const COrbeckDoc& doc) {
  // Lines are drawn in this order, so later kinds paint over earlier ones. Slip comes first, then
  // after calculation (with results), then ground. The tsunami modes add the wave (with results)
  // and the water plane; mode 0 adds the water plane only when submergence is on.
  std::vector<int> kinds{kSlipLine};
  if (doc.m_bHasResults != 0) kinds.push_back(kAfterCalcLine);
  kinds.push_back(kGroundLine);
  if (doc.m_Property.calcCondition.analysisMode != 0) {
    if (doc.m_bHasResults != 0) kinds.push_back(kWaveLine);
    kinds.push_back(kWaterPlaneLine);
  } else if (doc.m_Property.calcCondition.submergenceOn != 0) {
    kinds.push_back(kWaterPlaneLine);
  }
  return kinds;
}

void DrawSectionChart(IFigureCanvas& c, const SectionChartData& data, const ChartRects& rects,
                      bool rowChart) {
  if (data.doc == nullptr) return;
  const COrbeckDoc& doc = *data.doc;
  // Frame box: black border, white inside.
  {
    ScopedFigurePen pen(c, FigurePen{0x000000, 1, FigurePenStyle::Solid});
    const FigureBrush oldBrush = c.SelectBrush(FigureBrush{false, 0xFFFFFF});
    c.Rectangle(rects.frame.left, rects.frame.top, rects.frame.right, rects.frame.bottom);
    c.SelectBrush(oldBrush);
  }
  const PixelRect& A = rects.axes;
  {
    ScopedFigurePen pen(c, FigurePen{MakeColorRef(128, 128, 0), 1, FigurePenStyle::Solid});
    c.MoveTo(A.left, A.top);
    c.LineTo(A.left, A.bottom);
    c.LineTo(A.right, A.bottom);
    c.LineTo(A.right, A.top);
  }
  const CDataModelRange& range = doc.m_Property.modelRange;
  const CDataCalcArea& area = data.area;
  {
    ScopedFigureFont font(c, FigureFont{90, true});
    const ColorRef oldText = c.SetTextColor(0x000000);
    int cw = 0, ch = 0;
    c.GetTextExtent("0", cw, ch);
    const std::string title = LoadMessageText(rowChart ? 1202 : 1203, 0);
    // Centres the title using its byte length times the width of "0".
    DrawText(c, (A.left + A.right) / 2 - (ByteLen(title) / 2) * cw, A.top, title);
    const char* axisFormat = rowChart ? "X=%.0fm" : "Y=%.0fm";
    const std::string lo = platform::FormatC(axisFormat, rowChart ? area.xmin : area.ymin);
    const std::string hi = platform::FormatC(axisFormat, rowChart ? area.xmax : area.ymax);
    DrawText(c, A.left + 4, A.bottom - ch - 2, lo);
    DrawText(c, A.right - ByteLen(hi) * cw - 4, A.bottom - ch - 2, hi);
    const std::string top = platform::FormatC("H=%.0fm", range.maxZ);
    const std::string bottom = platform::FormatC("H=%.0fm", range.minZ);
    DrawText(c, A.right - ByteLen(top) * cw - 4, A.top, top);
    DrawText(c, A.right - ByteLen(bottom) * cw - 4, A.bottom - 2 * ch - 2, bottom);
    c.SetTextColor(oldText);
  }
  // Dotted grid.
  {
    ScopedFigurePen pen(c, FigurePen{MakeColorRef(216, 216, 216), 1, FigurePenStyle::Dot});
    const PixelRect& P = rects.plot;
    const double zmin = range.minZ, zmax = range.maxZ;
    // Height lines may fall exactly on zmin; distance lines skip a value exactly at dmin.
    GridLoop(zmin, zmax, ChooseGridStep(std::fabs(zmax - zmin)), true, [&](double v) {
      const int y = P.bottom - Trunc(P.Height() * (v - zmin) / (zmax - zmin));
      c.MoveTo(P.left, y);
      c.LineTo(P.right, y);
    });
    const double dmin = rowChart ? area.xmin : area.ymin;
    const double dmax = rowChart ? area.xmax : area.ymax;
    GridLoop(dmin, dmax, ChooseGridStep(std::fabs(dmax - dmin)), false, [&](double v) {
      const int x = P.left + Trunc(P.Width() * (v - dmin) / (dmax - dmin));
      c.MoveTo(x, P.top);
      c.LineTo(x, P.bottom);
    });
  }
  // Profile lines, each followed by the crossing marker.
  for (const int kind : ChartLineKinds(doc)) {
    // The row chart follows a fixed row, so its profile runs along X; the column chart runs along
    // Y.
    const ProfileLine line = ComputeProfileLine(data, rects, !rowChart, kind);
    if (!line.drawn) continue;
    const int slot = LineSlot(kind);
    {
      ScopedFigurePen pen(c, FigurePen{data.record.lineColors[slot],
                                       std::max(1, data.record.lineWidths[slot]),
                                       FigurePenStyle::Solid});
      for (const ProfileSegment& s : line.segments) {
        c.MoveTo(s.x1, s.y1);
        c.LineTo(s.x2, s.y2);
      }
    }
    // The dotted crossing marker is redrawn after every line at the same position, staying on top.
    if (line.hasMarker) {
      ScopedFigurePen pen(c, FigurePen{0x000000, 1, FigurePenStyle::Dot});
      c.MoveTo(line.markerX, rects.plot.top);
      c.LineTo(line.markerX, rects.plot.bottom);
    }
  }
}

std::string MouseReadout(const COrbeckDoc& doc, const ChartRects* rowChart,
                         const ChartRects* columnChart, int px, int py) {
  const CDataModelRange& r = doc.m_Property.modelRange;
  const auto readout = [&](const ChartRects& rc, const char* name, double size, double min) {
    const PixelRect& P = rc.plot;
    if (P.Width() <= 0 || P.Height() <= 0) return std::string();
    const double v = static_cast<double>(px - P.left) / P.Width() * size + min;
    const double z = static_cast<double>(P.bottom - py) / P.Height() * r.sizeZ + r.minZ;
    return platform::FormatC("Mouse : (%s = %.3f , Z = %.3f)  (m)", name, v, z);
  };
  // The row chart is tested first. A point counts when it lies inside the axes rectangle but is
  // scaled by the smaller plot rectangle, so readouts can fall slightly outside the model range.
  if (rowChart != nullptr && rowChart->axes.Contains(px, py))
    return readout(*rowChart, "X", r.sizeX, r.minX);
  if (columnChart != nullptr && columnChart->axes.Contains(px, py))
    return readout(*columnChart, "Y", r.sizeY, r.minY);
  return {};
}

// Every height starts as missing, so columns that are never filled read as kNoValue.
SectionTableRow::SectionTableRow() : ground(kNoValue), slip(kNoValue), after(kNoValue), wave(kNoValue) {}

std::vector<SectionTableRow> SectionTableRows(const COrbeckDoc& doc, const CDataCalcArea& area,
                                              const CDataSectionView& record, bool constantX) {
  // Row k maps to nodes as in ChartNode; length is the distance from the first node.
  const int n = constantX ? area.ny : area.nx;
  std::vector<SectionTableRow> rows;
  if (n <= 0) return rows;
  rows.resize(static_cast<std::size_t>(n));
  const CField& ground = doc.GetField(0);
  const CField& slip = doc.GetField(1);
  const CField& s6 = doc.GetField(6);
  const int mode = doc.m_Property.calcCondition.analysisMode;
  const CTsunamiMesh* mesh = TsunamiMesh(doc);
  for (int k = 1; k <= n; ++k) {
    SectionTableRow& row = rows[static_cast<std::size_t>(k - 1)];
    int c = 0, sr = 0, tr = 0;
    if (constantX) {
      c = record.xSectionColumn - 1;
      sr = area.ny - k;
      tr = k - 1;
      row.length = (k - 1) * area.dy;
    } else {
      c = k - 1;
      sr = record.ySectionRow - 1;
      tr = area.ny - record.ySectionRow;
      row.length = (k - 1) * area.dx;
    }
    if (HasMesh(ground)) row.ground = Node(ground, c, sr);
    if (HasMesh(slip)) row.slip = Node(slip, c, sr);
    // Without results, only the ground and slip columns are filled.
    if (doc.m_bHasResults == 0) continue;
    if (mode != 0) {
      if (mesh == nullptr) continue;
      const double level = mesh->GetLevel(c, tr);
      row.wave = (level == doc.m_Tsunami.meshNullValue || level == mesh->nullValue) ? kNoValue : level;
      if (doc.m_Tsunami.landslide != 0) {
        const double z6 = Node(s6, c, sr);
        const double s = mesh->GetSlideValue(c, tr);
        // After calculation is surface 6 plus the slide thickness, and is filled only when the
        // movement has a landslide.
        row.after = (z6 == kNoValue || s == mesh->nullValue) ? kNoValue : s + z6;
      }
    } else {
      if (HasMesh(slip)) {
        const double zs = Node(slip, c, sr);
        row.after = zs == kNoValue ? kNoValue : zs + EngineThickness(doc, c, tr);
      } else {
        row.after = Node(s6, c, sr);
      }
    }
  }
  return rows;
}

int SectionTableColumns(const COrbeckDoc& doc) {
  // Mode 0 has no wave column.
  return doc.m_Property.calcCondition.analysisMode == 0 ? 4 : 5;
}

// --- Up-down buttons -------------------------------------------------------------

int SpinAcceleration::Step(Clock::time_point now) const {
  // Steps by 10 once the button has been held for kFastAfter; otherwise, or with no recorded
  // press, by 1.
  return m_pressedAt && now - *m_pressedAt >= kFastAfter ? 10 : 1;
}

int SpinTarget(int from, int direction, int step, int first, int last) {
  // The sum is formed in long long, so from ± step cannot overflow before the clamp. For example,
  // from 98, step 10 and last 100 give 100.
  const long long target = static_cast<long long>(from) + (direction < 0 ? -step : step);
  // An empty range (last < first) always gives first.
  if (last < first) return first;
  return static_cast<int>(std::clamp<long long>(target, first, last));
}

}  // namespace section
