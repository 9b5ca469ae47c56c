/*
 * Turns a two-row endpoint table into a plan line, cuts the document's fields along it into
 * ground, sliding-surface and result profiles, and shows them as a coordinate table and as plan
 * and section figures. Typed or picked endpoints go through PlacePoint or RebuildLine into a
 * Line2D, and WriteEndpoints writes a line back. UpdateProfiles must run before
 * FillCoordinateTable or DrawProfile, since both only read the Profiles it fills. ProfileRange
 * derives the section's world range from the ground profile alone, and DrawProfile writes that
 * range back to its caller.
 */
#include "dialogs/slip/free_section_rules.h"

#include <algorithm>
#include <cmath>

#include "controls/sheet_cells.h"
#include "core/numeric.h"
#include "dialogs/slip/draw_figure.h"
#include "dialogs/slip/slip_common.h"
#include "document/orbeck_doc.h"
#include "model/contour.h"
#include "model/line_obj.h"

namespace freesection {

void DeclareEndpointTable(ISheet& t) {
  t.SetNumberColumn(1, {});
  t.SetNumberColumn(2, {});
}

// A missing start leaves the line unchanged; a missing end gives a line that has only a start,
// with kNoValue for the end.
void RebuildLine(const ISheet& t, Line2D& line) {
  const double x1 = SheetGetDouble(t, 1, 1, kNoValue), y1 = SheetGetDouble(t, 2, 1, kNoValue);
  const double x2 = SheetGetDouble(t, 1, 2, kNoValue), y2 = SheetGetDouble(t, 2, 2, kNoValue);
  const bool start = x1 != kNoValue && y1 != kNoValue;
  const bool end = x2 != kNoValue && y2 != kNoValue;
  if (!start) return;
  line.Set(x1, y1, end ? x2 : kNoValue, end ? y2 : kNoValue);
}

void WriteEndpoints(ISheet& t, const Line2D& line) {
  const Point2D s = line.GetStart();
  // If any part of the line is kNoValue, e keeps its default value and is written as it stands.
  Point2D e;
  if (line.x != kNoValue && line.y != kNoValue && line.dx != kNoValue && line.dy != kNoValue)
    e = Point2D(line.x + line.dx, line.y + line.dy);
  SheetSetDouble(t, 1, 1, s.x, 3);
  SheetSetDouble(t, 2, 1, s.y, 3);
  SheetSetDouble(t, 1, 2, e.x, 3);
  SheetSetDouble(t, 2, 2, e.y, 3);
}

// Rows outside 1..2 write nothing. The result is true only when the start row was written.
bool PlacePoint(ISheet& t, std::int32_t activeRow, const Point2D& p) {
  if (activeRow < 1 || activeRow > 2) return false;
  SheetSetDouble(t, 1, activeRow, p.x, 3);
  SheetSetDouble(t, 2, activeRow, p.y, 3);
  return activeRow == 1;
}

void UpdateProfiles(const COrbeckDoc& doc, const Line2D& line, Profiles& p) {
  // All three profiles are emptied first, so an invalid line leaves them empty.
  p.ground.RemoveAll();
  p.slide.RemoveAll();
  p.result.RemoveAll();
  if (!line.IsValid()) return;
  slip::SectionProfile(doc.GetField(0), line, p.ground);
  slip::SectionProfile(doc.GetField(1), line, p.slide);
  if (doc.m_bHasResults) {
    // Field 4 is used when field 1 has a node mesh; otherwise field 6 is used if it has one. With
    // neither, result stays empty.
    if (slip::HasNodeMesh(doc.GetField(1)))
      slip::SectionProfile(doc.GetField(4), line, p.result);
    else if (slip::HasNodeMesh(doc.GetField(6)))
      slip::SectionProfile(doc.GetField(6), line, p.result);
  }
}

// There is one row per ground point. The slide and result columns are filled only where those
// profiles reach.
void FillCoordinateTable(ISheet& t, const Profiles& p) {
  const int n = p.ground.GetCount();
  t.SetMaxRows(n);
  SheetSetText(t, -1, -1, "");
  const bool hasSlide = p.slide.GetCount() > 0;
  for (int i = 0; i < n; ++i) {
    const Point2D g = p.ground.GetPoint(i);
    SheetSetDouble(t, 1, i + 1, g.x, 3);
    SheetSetDouble(t, 2, i + 1, g.y, 3);
    if (i < p.slide.GetCount()) SheetSetDouble(t, 3, i + 1, p.slide.GetPoint(i).y, 3);
    if (i < p.result.GetCount()) {
      const double r = p.result.GetPoint(i).y;
      // With a slide profile, column 4 holds the result value added to the slide elevation at the
      // same index; without one it holds the raw result value.
      if (!hasSlide)
        SheetSetDouble(t, 4, i + 1, r, 3);
      else if (i < p.slide.GetCount())
        SheetSetDouble(t, 4, i + 1, r + p.slide.GetPoint(i).y, 3);
    }
  }
}

// The default plot area is 15..95 by 8..88 percent. The shorter side is shrunk around 48
// (vertical) or 55 (horizontal) to keep the world aspect. Example: W=200, H=100 gives D=20.5, so
// t=27.5 and b=68.5.
void LayoutPlan(CDrawFigureObject& f, const CDataCalcArea& area) {
  const double W = std::fabs(area.xmax - area.xmin), H = std::fabs(area.ymax - area.ymin);
  double l = 15, r = 95, t = 8, b = 88;
  if (W > H) {
    const double D = (H / W) * 82 * 0.5;
    t = 48 - D;
    b = 48 + D;
  } else if (W < H) {
    const double D = (W / H) * 82 * 0.5;
    l = 55 - D;
    r = 55 + D;
  }
  f.SetWorldRange(area);
  f.SetPlotAreaPercent(l, r, t, b);
  f.m_bGraphStyle = true;
  // The tick step comes from twice the width even when the height is larger.
  f.m_majorPitchX = f.m_majorPitchY = CDrawFigureObject::GetTickStep(2 * W);
  f.m_minorPitchX = f.m_minorPitchY = f.m_majorPitchX / 5;
  f.m_minorGridColor = 0xFFFFFF;
}

void DrawPlanBase(CDrawFigureObject& f, const CContourList& contours) {
  if (!f.m_pDC) return;
  f.DrawAxesAndGrid(true);
  ScopedFigurePen pen(*f.m_pDC, FigurePen{kContourColor, 1, FigurePenStyle::Solid});
  for (std::int32_t l = 0; l < contours.GetCount(); ++l) {
    const CLineObj* line = contours.GetAt(l);
    if (!line) continue;
    for (std::int32_t k = 0; k + 1 < line->GetCount(); ++k)
      f.DrawLineXY(line->GetAt(k)->x, line->GetAt(k)->y, line->GetAt(k + 1)->x, line->GetAt(k + 1)->y);
  }
}

void DrawPlanOverlay(CDrawFigureObject& f, const Line2D& line, bool mouseInput, const Point2D& cursor,
                     std::int32_t activeRow) {
  if (!f.m_pDC) return;
  {
    ScopedFigurePen pen(*f.m_pDC, FigurePen{kLineColor, 2, FigurePenStyle::Solid});
    const Point2D s = line.GetStart();
    const Point2D e = line.GetEnd();
    f.DrawSegment(s, e);
    f.DrawSquareMarker(s, 1, false, CDrawFigureObject::kNoFill);
    f.DrawSquareMarker(e, 1, false, CDrawFigureObject::kNoFill);
  }
  // The rubber band runs from the endpoint opposite the active row to the cursor. It is skipped
  // when that endpoint is not set.
  if (mouseInput && cursor.DiffersFrom(kNoValue)) {
    const Point2D anchor = activeRow == 1 ? line.GetEnd() : activeRow == 2 ? line.GetStart() : Point2D();
    if (anchor.DiffersFrom(kNoValue)) {
      ScopedFigurePen pen(*f.m_pDC, FigurePen{kRubberColor, 1, FigurePenStyle::Dash});
      f.DrawSegment(anchor, cursor);
    }
  }
}

bool ProfileRange(const Profiles& p, const Line2D& line, bool sameScale, CDataCalcArea& range) {
  if (!line.IsValid() || p.ground.GetCount() == 0) return false;
  double xmin, xmax, ymin, ymax;
  p.ground.GetRangeX(xmin, xmax);
  p.ground.GetRangeY(ymin, ymax);
  if (xmin == kNoValue || ymin == kNoValue) return false;
  const double W = std::fabs(xmax - xmin);
  // A flat profile has its top raised so the span becomes half the height plus W/4. Example:
  // W=100, y 10..30: 20*2.5=50<100, so ymax becomes 20+25=45.
  if (std::fabs(ymax - ymin) * 2.5 < W) ymax = (ymin + ymax) / 2 + W / 4;
  double pitch = CDrawFigureObject::GetTickStep(2 * std::max(W, std::fabs(ymax - ymin)));
  // For unequal scales the raised top is discarded. The real ground range is read again, and the
  // top is rounded up past one minor step of a pitch taken from the height alone.
  if (!sameScale) {
    p.ground.GetRangeY(ymin, ymax);
    pitch = CDrawFigureObject::GetTickStep(2 * std::fabs(ymax - ymin));
    ymax = RoundToMultiple(ymax + pitch / 5, pitch / 5);
  }
  // The bottom always drops by half a pitch, then is rounded to a fifth of the pitch.
  ymin = RoundToMultiple(ymin - pitch / 2, pitch / 5);
  range.xmin = xmin;
  range.xmax = xmax;
  range.ymin = ymin;
  range.ymax = ymax;
  return true;
}

void LayoutProfile(CDrawFigureObject& f, const CDataCalcArea& range, bool sameScale, int width, int height) {
  f.SetDeviceRect(0, 0, width, height);
  const double o = std::fabs(range.xmax - range.xmin);
  // The height is scaled by width/height so that o and t compare the extents as they will appear
  // on the device.
  const double t = height > 0 ? std::fabs(range.ymax - range.ymin) * (double(width) / height) : 0.0;
  double l = 13, r = 97, top = 6, b = 90;
  // This is the same shrinking as in the plan layout, with 84 instead of 82, and it is done only
  // for equal scales.
  if (sameScale && o > 0 && t > 0) {
    if (o > t) {
      const double D = (t / o) * 84 * 0.5;
      top = 48 - D;
      b = 48 + D;
    } else if (o < t) {
      const double D = (o / t) * 84 * 0.5;
      l = 55 - D;
      r = 55 + D;
    }
  }
  f.SetWorldRange(range);
  f.SetPlotAreaPercent(l, r, top, b);
  f.m_bGraphStyle = true;
  if (sameScale) {
    f.m_majorPitchX = f.m_majorPitchY = CDrawFigureObject::GetTickStep(
        2 * std::max(std::fabs(range.xmax - range.xmin), std::fabs(range.ymax - range.ymin)));
  } else {
    f.m_majorPitchX = CDrawFigureObject::GetTickStep(2 * std::fabs(range.xmax - range.xmin));
    f.m_majorPitchY = CDrawFigureObject::GetTickStep(2 * std::fabs(range.ymax - range.ymin));
  }
  f.m_minorPitchX = f.m_majorPitchX / 5;
  f.m_minorPitchY = f.m_majorPitchY / 5;
}

namespace {

void Polyline(CDrawFigureObject& f, const Point2DArray& a) {
  for (int i = 0; i + 1 < a.GetCount(); ++i) f.DrawLine(a.GetPoint(i), a.GetPoint(i + 1));
}

}  // namespace

void DrawProfile(CDrawFigureObject& f, const Profiles& p, const Line2D& line, bool sameScale,
                 CDataCalcArea& range) {
  if (!f.m_pDC) return;
  // Working on a copy leaves the caller's range untouched when no range can be found. Only the
  // four bounds are copied back.
  CDataCalcArea r = range;
  if (!ProfileRange(p, line, sameScale, r)) return;
  range.xmin = r.xmin;
  range.xmax = r.xmax;
  range.ymin = r.ymin;
  range.ymax = r.ymax;
  LayoutProfile(f, range, sameScale, f.m_right - f.m_left, f.m_bottom - f.m_top);
  f.DrawAxesAndGrid(false);
  IFigureCanvas& dc = *f.m_pDC;
  {
    // The "(H)" and "(L)" tags are placed at opposite corners of the plot area in 8-point Mincho.
    // The scoped font is put back when the block ends.
    ScopedFigureFont font(dc, FigureFont{80, true});
    f.DrawText(f.PercentToPixelX(f.m_plot.xmin) + 2, f.PercentToPixelY(f.m_plot.ymin) + 2, "(H)");
    f.DrawText(f.PercentToPixelX(f.m_plot.xmax) - 20, f.PercentToPixelY(f.m_plot.ymax) - 12, "(L)");
  }
  if (p.result.GetCount() >= 2) {
    ScopedFigurePen pen(dc, FigurePen{kResultColor, 1, FigurePenStyle::Solid});
    // Like column 4 of the table, the result is offset by the slide elevation when a slide exists.
    // Segments stop at the shorter of the two profiles.
    if (p.slide.GetCount() == 0) {
      Polyline(f, p.result);
    } else {
      for (int i = 0; i + 1 < p.result.GetCount() && i + 1 < p.slide.GetCount(); ++i) {
        const Point2D a = p.result.GetPoint(i), b = p.result.GetPoint(i + 1);
        f.DrawLineXY(a.x, a.y + p.slide.GetPoint(i).y, b.x, b.y + p.slide.GetPoint(i + 1).y);
      }
    }
  }
  if (p.slide.GetCount() >= 2) {
    ScopedFigurePen pen(dc, FigurePen{kSlideColor, 1, FigurePenStyle::Solid});
    Polyline(f, p.slide);
  }
  // The ground is drawn last, so it lies over the slide and result lines.
  if (p.ground.GetCount() >= 2) {
    ScopedFigurePen pen(dc, FigurePen{kGroundColor, 1, FigurePenStyle::Solid});
    Polyline(f, p.ground);
  }
}

}  // namespace freesection
