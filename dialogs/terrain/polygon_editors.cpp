/*
 * Lays out and draws the plan view that the two polygon editors share, and keeps each editor's
 * two-column corner table in step with its polygon. The planview functions size the plot, split
 * the ground contours into segment pairs, and move rows of a corner table up or down.
 * CPolyRegionModel edits a copy of the document's region list: typing, clicks and row commands all
 * end in RebuildOutline, which reads the table into the selected region, and OnOK copies the list
 * back. CPlaneAreaModel writes straight into the document's plane polygon and keeps a backup that
 * OnCancel restores. Both overlays are drawn from the stored polygons and the table's active row.
 */
#include "dialogs/terrain/polygon_editors.h"

#include <algorithm>
#include <cmath>

#include "controls/sheet_cells.h"
#include "dialogs/slip/draw_figure.h"
#include "dialogs/slip/slip_common.h"
#include "document/orbeck_doc.h"
#include "model/contour.h"
#include "model/line_obj.h"
#include "platform/number_format.h"

// --- Plan view ------------------------------------------------------------------------------

namespace planview {

// Moves the plot left and up by s = t - 80, and centres the shorter side on a band scaled by the
// aspect ratio. For W=1000, H=500, t=87: s=7 and D=21.75, which gives {8, 95, 22.75, 66.25}. A
// square area takes the last branch and fills both bands.
PlotPercent PlotArea(const CDataCalcArea& a, double t) {
  const double W = std::fabs(a.xmax - a.xmin), H = std::fabs(a.ymax - a.ymin);
  const double s = t - 80.0;
  PlotPercent p;
  if (W > H) {
    const double D = (H / W) * t / 2;
    p = {15 - s, 95, 48 - D - s / 2, 48 + D - s / 2};
  } else if (H > W) {
    const double E = (W / H) * t / 2;
    p = {55 - E - s, 55 + E - s, 8 - s / 2, t + 8 - s / 2};
  } else {
    p = {15 - s, 95, 8 - s / 2, t + 8 - s / 2};
  }
  return p;
}

// The comparisons are strict, so m=1.25 gives 80 and m=1.3 gives 83.
double PlaneBaseSize(double m) {
  if (m > 1.75) return 87;
  if (m > 1.5) return 86;
  if (m > 1.25) return 83;
  return 80;
}

void SetupFigure(CDrawFigureObject& f, const CDataCalcArea& area, double t) {
  const PlotPercent p = PlotArea(area, t);
  f.SetWorldRange(area);
  f.SetPlotAreaPercent(p.left, p.right, p.top, p.bottom);
  const double W = std::fabs(area.xmax - area.xmin);
  // Both axes use one pitch, taken from twice the width only.
  f.m_majorPitchX = f.m_majorPitchY = CDrawFigureObject::GetTickStep(2 * W);
  f.m_minorPitchX = f.m_minorPitchY = f.m_majorPitchX / 5;
  f.m_minorGridColor = 0xFFFFFF;
  f.m_bGraphStyle = true;
}

// BuildPlanContours fills the contour list of the copy first. A polyline of n points then adds n-1
// segments as consecutive point pairs, and null or one-point lines add nothing.
ContourSegments BuildContourSegments(COrbeckDoc& doc, CField& copy) {
  ContourSegments out;
  slip::BuildPlanContours(doc, copy);
  const double extra = doc.m_Property.fieldDraw.referenceHeight;
  const CContourList& list = copy.GetContourList();
  for (std::int32_t l = 0; l < list.GetCount(); ++l) {
    const CLineObj* line = list.GetAt(l);
    if (line == nullptr || line->GetCount() < 2) continue;
    for (std::int32_t k = 0; k + 1 < line->GetCount(); ++k) {
      const auto* p = line->GetAt(k);
      const auto* q = line->GetAt(k + 1);
      // The z of the segment's first point is compared exactly, so only contours lying exactly at
      // the reference height count as extra.
      Point2DArray& target = p->z == extra ? out.extra : out.ordinary;
      target.Add(p->x, p->y);
      target.Add(q->x, q->y);
    }
  }
  return out;
}

// Points are read in pairs; an odd trailing point is never drawn.
void DrawBase(CDrawFigureObject& f, const ContourSegments& s) {
  if (f.m_pDC == nullptr) return;
  f.DrawAxesAndGrid(true);
  const auto draw = [&f](const Point2DArray& seg, ColorRef colour) {
    ScopedFigurePen pen(*f.m_pDC, FigurePen{colour, 1, FigurePenStyle::Solid});
    for (std::int32_t k = 0; k + 1 < seg.GetCount(); k += 2) f.DrawLine(seg.GetPoint(k), seg.GetPoint(k + 1));
  };
  draw(s.ordinary, MakeColorRef(122, 180, 255));
  draw(s.extra, MakeColorRef(128, 90, 61));
}

std::string CursorText(const Point2D& p) { return slip::CursorText(p); }

void DeclareCornerColumns(ISheet& table) {
  table.SetNumberColumn(1, {});
  table.SetNumberColumn(2, {});
}

// Scans down from the last row and stops at the first row holding text. Row 0 is the header and is
// never counted.
int LastDataRow(const ISheet& t) {
  for (int r = t.GetMaxRows(); r >= 1; --r)
    if (!t.GetText(1, r).empty() || !t.GetText(2, r).empty()) return r;
  return 0;
}

// Copies from the bottom up so that no text is overwritten before it moves. For at=2, count=3,
// last=5, rows 5..2 go to 8..5, then rows 2..4 are emptied. If at is past the last data row,
// nothing moves.
void InsertTableRows(ISheet& t, int at, int count) {
  if (count <= 0 || at < 1) return;
  const int last = LastDataRow(t);
  t.SetMaxRows(std::max(t.GetMaxRows(), last) + count);
  for (int r = last; r >= at; --r)
    for (int c = 1; c <= 2; ++c) t.SetText(c, r + count, t.GetText(c, r));
  for (int r = at; r < at + count && r <= last; ++r)
    for (int c = 1; c <= 2; ++c) t.SetText(c, r, "");
}

// Pulls the rows below up by count and empties the vacated tail. The row count stays the same. For
// first=1, last=3, end=10, rows 1..7 take rows 4..10 and rows 8..10 are emptied. A first row past
// the data does nothing.
void DeleteTableRows(ISheet& t, int first, int last) {
  if (first < 1 || last < first) return;
  const int end = LastDataRow(t), count = last - first + 1;
  for (int r = first; r <= end; ++r)
    for (int c = 1; c <= 2; ++c) t.SetText(c, r, r + count <= end ? t.GetText(c, r + count) : std::string());
}

// The selection is clamped to row and column 1, so the header row and header column are never
// copied.
std::string CopyBlock(const ISheet& t) {
  const sheet::Block b = SheetGetSelection(t, false);
  std::vector<std::vector<std::string>> cells;
  for (int r = std::max(b.row1, 1); r <= b.row2; ++r) {
    cells.emplace_back();
    for (int c = std::max(b.col1, 1); c <= b.col2; ++c) cells.back().push_back(t.GetText(c, r));
  }
  return sheet::FormatTsv(cells);
}

}  // namespace planview

namespace {

// kNoValue is the fallback for each coordinate, and callers test for it to skip rows that are
// incomplete.
Point2D CellPoint(const ISheet& t, int row) {
  return Point2D(SheetGetDouble(t, 1, row, kNoValue), SheetGetDouble(t, 2, row, kNoValue));
}

}  // namespace

// --- Named-region editor ----------------------------------------------------------------------

CPolyRegionModel::CPolyRegionModel(COrbeckDoc& doc, ISheet& table) : m_doc(doc), m_table(table) {}

// With no regions, every cell is locked and greyed.
void CPolyRegionModel::ApplyEnabling() {
  const bool on = ControlsEnabled();
  m_table.SetLocked(sheet::kAll, sheet::kAll, !on);
  m_table.SetBackColor(sheet::kAll, sheet::kAll, on ? sheet::kDefaultBack : kDisabledBack);
}

void CPolyRegionModel::KeepRows() {
  // Never fewer rows than the corners need: a long outline keeps its tail.
  m_table.SetMaxRows(std::max(kTableRows, planview::LastDataRow(m_table) + kRowMargin));
}

// The list is copied before ApplyEnabling and the selection because both read the copy's count;
// RefillTable comes last.
void CPolyRegionModel::Open() {
  if (m_table.GetMaxCols() < 2) m_table.SetMaxCols(2);
  m_table.SetText(1, 0, "X 座標 (m)");
  m_table.SetText(2, 0, "Y 座標 (m)");
  planview::DeclareCornerColumns(m_table);
  m_table.SetMaxRows(kTableRows);
  m_regions.Copy(m_doc.m_Property.polyAreas);
  ApplyEnabling();
  m_nSelected = m_regions.GetCount() > 0 ? 0 : -1;
  RefillTable();
}

std::vector<std::string> CPolyRegionModel::ComboNames() const {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < m_regions.GetCount(); ++i) {
    const std::string& n = m_regions.GetAt(i).name;
    // Unnamed regions show their 1-based position.
    names.push_back(n.empty() ? platform::Format("(Area%d)", i + 1) : n);
  }
  return names;
}

std::string CPolyRegionModel::ProposedName() const {
  // The number is the count plus one, so two regions propose "領域3".
  return "領域" + std::to_string(m_regions.GetCount() + 1);
}

// Always empties the old corners, but only the cells that hold text. An out-of-range selection
// leaves the table empty; otherwise the table grows to the outline plus the margin and corners are
// written with 4 decimals.
void CPolyRegionModel::RefillTable() {
  for (int r = 1; r <= m_table.GetMaxRows(); ++r)
    for (int c = 1; c <= 2; ++c)
      if (!m_table.GetText(c, r).empty()) m_table.SetText(c, r, "");
  if (m_nSelected < 0 || m_nSelected >= m_regions.GetCount()) return;
  const Point2DArray& outline = m_regions.GetAt(m_nSelected).outline;
  if (outline.GetCount() + kRowMargin > m_table.GetMaxRows()) m_table.SetMaxRows(outline.GetCount() + kRowMargin);
  for (std::int32_t k = 0; k < outline.GetCount(); ++k) {
    const Point2D p = outline.GetPoint(k);
    SheetSetDouble(m_table, 1, k + 1, p.x, 4);
    SheetSetDouble(m_table, 2, k + 1, p.y, 4);
  }
}

// Skips rows missing either coordinate, and rows within 0.001 of the corner kept just before them.
// Rows (0,0) then (0.0005,0) keep only the first. The last corner is never compared with the
// first.
void CPolyRegionModel::RebuildOutline() {
  if (m_nSelected < 0 || m_nSelected >= m_regions.GetCount()) return;
  CPolyArea& region = m_regions.GetAt(m_nSelected);
  Point2DArray& outline = region.outline;
  outline.RemoveAll();
  const int last = planview::LastDataRow(m_table);
  for (int r = 1; r <= last; ++r) {
    const Point2D p = CellPoint(m_table, r);
    if (p.x == kNoValue || p.y == kNoValue) continue;
    if (outline.GetCount() > 0) {
      const Point2D q = outline.GetPoint(outline.GetCount() - 1);
      if (std::hypot(q.x - p.x, q.y - p.y) < 0.001) continue;
    }
    outline.Add(p.x, p.y);
  }
  region.cacheStale = true;  // rebuilt from the table
}

// ApplyEnabling runs after the add so that the table unlocks for the first region; selection and
// the active row move to the new region's first cell.
void CPolyRegionModel::AddRegion(const std::string& name) {
  CPolyArea& region = m_regions.AddNew();
  region.Clear();
  region.name = name;
  ApplyEnabling();
  m_nSelected = m_regions.GetCount() - 1;
  m_table.SetActiveCell(1, 1);
  m_nActiveRow = 1;
  RefillTable();
}

void CPolyRegionModel::RenameRegion(const std::string& name) {
  if (m_nSelected < 0 || m_nSelected >= m_regions.GetCount()) return;
  m_regions.GetAt(m_nSelected).name = name;
}

// The list's removal works on its current index, so that index is pointed at the selection for the
// call and then restored. The new selection is the previous region, or 0 when the first region was
// deleted.
void CPolyRegionModel::DeleteRegion() {
  if (m_nSelected < 0 || m_nSelected >= m_regions.GetCount()) return;
  const std::int32_t index = m_nSelected;
  // Remove the region at the index, keeping the list's own current index.
  const std::int32_t current = m_regions.GetCurrentIndex();
  m_regions.SetCurrentIndex(index);
  m_regions.RemoveCurrent();
  // The restored index can lie past the end after a deletion; OnOK brings it back into range.
  m_regions.SetCurrentIndex(current);
  ApplyEnabling();
  m_nSelected = m_regions.GetCount() > 0 ? std::max(index - 1, 0) : -1;
  RefillTable();
}

// The table is saved into the old region before switching. An invalid index selects nothing and
// leaves the table empty.
void CPolyRegionModel::SelectRegion(int index) {
  if (m_nSelected >= 0) RebuildOutline();
  m_nSelected = (index >= 0 && index < m_regions.GetCount()) ? index : -1;
  RefillTable();
}

// Rounds to 3 decimals before any snap, writes the row, then advances the active row. The advance
// is capped at the last row, so clicks there keep overwriting it. Example: 12.34567 is stored as
// "12.346".
bool CPolyRegionModel::Click(const Point2D& world, bool shift, bool mouseInput) {
  const int r = m_nActiveRow;
  if (!mouseInput || r < 1) return false;
  Point2D p(RoundToDecimals(world.x, 3), RoundToDecimals(world.y, 3));
  if (shift) p = m_regions.FindNearestVertex(p);
  SheetSetDouble(m_table, 1, r, p.x, 3);
  SheetSetDouble(m_table, 2, r, p.y, 3);
  m_nActiveRow = std::min(r + 1, m_table.GetMaxRows());
  m_table.SetActiveCell(1, m_nActiveRow);
  RebuildOutline();
  return true;
}

void CPolyRegionModel::OnSheetBlockChange() {
  KeepRows();
  RebuildOutline();
}

// m_bBusy makes OnSheetChange ignore the cell writes of the row move, so the outline is rebuilt
// once at the end.
void CPolyRegionModel::InsertRows() {
  m_bBusy = true;
  const sheet::Block b = SheetGetSelection(m_table, false);
  if (b.row1 >= 1 && b.row2 >= b.row1) planview::InsertTableRows(m_table, b.row1, b.row2 - b.row1 + 1);
  KeepRows();
  RebuildOutline();
  m_bBusy = false;
}

void CPolyRegionModel::DeleteRows() {
  m_bBusy = true;
  const sheet::Block b = SheetGetSelection(m_table, false);
  planview::DeleteTableRows(m_table, b.row1, b.row2);
  RebuildOutline();
  m_bBusy = false;
}

void CPolyRegionModel::OnSheetChange(int column, int row) {
  if (m_bBusy || column < 1 || row < 1) return;
  RebuildOutline();
}

// The current index is put in range: kNoCurrent when the list is empty, otherwise at most n - 1.
// Then the whole copy replaces the document's list.
void CPolyRegionModel::OnOK() {
  if (m_nSelected >= 0) RebuildOutline();
  const std::int32_t n = m_regions.GetCount();
  if (n == 0)
    m_regions.SetCurrentIndex(CPolyAreaArray::kNoCurrent);
  else if (m_regions.GetCurrentIndex() >= n)
    m_regions.SetCurrentIndex(n - 1);
  m_doc.m_Property.polyAreas.Copy(m_regions);
}

void CPolyRegionModel::DrawOverlay(CDrawFigureObject& f) const {
  if (f.m_pDC == nullptr) return;
  const ColorRef normal = MakeColorRef(0, 192, 0), selected = MakeColorRef(224, 64, 96);
  for (std::int32_t i = 0; i < m_regions.GetCount(); ++i) {
    const bool sel = i == m_nSelected;
    ScopedFigurePen pen(*f.m_pDC, FigurePen{sel ? selected : normal, sel ? 3 : 1, FigurePenStyle::Solid});
    const Point2DArray& o = m_regions.GetAt(i).outline;
    const std::int32_t c = o.GetCount();
    // The modulo closes the outline back to its first corner; a single corner draws a segment of
    // zero length.
    for (std::int32_t k = 0; k < c; ++k) f.DrawSegment(o.GetPoint(k), o.GetPoint((k + 1) % c));
    if (c > 0) f.DrawPixelMarker(o.GetPoint(0), 4, 4, sel ? selected : normal);
  }
  // The active row is marked only when both of its cells hold values and the point lies inside the
  // view.
  if (m_nSelected >= 0 && m_nActiveRow >= 1) {
    const Point2D p = CellPoint(m_table, m_nActiveRow);
    if (p.DiffersFrom(kNoValue) && f.ContainsWorld(p)) f.DrawPixelMarker(p, 8, 8, 0xFFFFFF);
  }
}

// --- Water-plane range ------------------------------------------------------------------------

CPlaneAreaModel::CPlaneAreaModel(COrbeckDoc& doc, ISheet& table) : m_doc(doc), m_table(table) {}

// The backup is taken before anything else, so that OnCancel restores the polygon as it was when
// the editor opened.
void CPlaneAreaModel::Open() {
  m_backup.Copy(m_doc.m_Property.planeRangePolygon);
  if (m_table.GetMaxCols() < 2) m_table.SetMaxCols(2);
  m_table.SetText(1, 0, "X 座標 (m)");
  m_table.SetText(2, 0, "Y 座標 (m)");
  planview::DeclareCornerColumns(m_table);
  const Point2DArray& poly = m_doc.m_Property.planeRangePolygon;
  m_table.SetMaxRows(poly.GetCount() + kRowMargin);
  for (std::int32_t k = 0; k < poly.GetCount(); ++k) {
    const Point2D p = poly.GetPoint(k);
    SheetSetDouble(m_table, 1, k + 1, p.x, 3);
    SheetSetDouble(m_table, 2, k + 1, p.y, 3);
  }
}

// Unlike RebuildOutline, repeated corners are kept and the document's polygon is changed at once.
void CPlaneAreaModel::RebuildPolygon() {
  Point2DArray& poly = m_doc.m_Property.planeRangePolygon;
  poly.RemoveAll();
  const int last = planview::LastDataRow(m_table);
  for (int r = 1; r <= last; ++r) {
    const Point2D p = CellPoint(m_table, r);
    if (p.x != kNoValue && p.y != kNoValue) poly.Add(p.x, p.y);
  }
}

bool CPlaneAreaModel::Click(const Point2D& world, bool mouseInput) {
  const int r = m_nActiveRow;
  if (!mouseInput || r < 1) return false;
  SheetSetDouble(m_table, 1, r, RoundToDecimals(world.x, 3), 3);
  SheetSetDouble(m_table, 2, r, RoundToDecimals(world.y, 3), 3);
  m_nActiveRow = std::min(r + 1, m_table.GetMaxRows());
  m_table.SetActiveCell(1, m_nActiveRow);
  RebuildPolygon();
  return true;
}

// The table is resized to the data plus the margin, so it can shrink: 4 corners give 104 rows.
void CPlaneAreaModel::OnSheetBlockChange() {
  m_table.SetMaxRows(planview::LastDataRow(m_table) + kRowMargin);
  RebuildPolygon();
}

void CPlaneAreaModel::OnSheetChange() {
  if (!m_bBusy) RebuildPolygon();
}

void CPlaneAreaModel::OnOK() {
  RebuildPolygon();
  m_doc.m_Property.UpdatePlaneAreaFlags();
}

// Only the polygon is restored; the table is left as it is.
void CPlaneAreaModel::OnCancel() { m_doc.m_Property.planeRangePolygon.Copy(m_backup); }

void CPlaneAreaModel::DrawOverlay(CDrawFigureObject& f, bool mouseInput, const Point2D& cursor) const {
  const Point2DArray& poly = m_doc.m_Property.planeRangePolygon;
  const std::int32_t n = poly.GetCount();
  // An empty polygon draws nothing, not even the rubber band.
  if (f.m_pDC == nullptr || n == 0) return;
  const ColorRef colour = MakeColorRef(0, 128, 255);
  {
    ScopedFigurePen pen(*f.m_pDC, FigurePen{colour, 2, FigurePenStyle::Solid});
    bool firstDrawn = false;
    for (std::int32_t i = 0; i < n; ++i) {
      const Point2D a = poly.GetPoint(i), b = poly.GetPoint((i + 1) % n);
      // Edges with a corner missing either coordinate are skipped; the arrow needs the first edge
      // to be drawn.
      if (!a.DiffersFrom(kNoValue) || !b.DiffersFrom(kNoValue)) continue;
      f.DrawSegment(a, b);
      if (i == 0) firstDrawn = true;
    }
    // The arrowhead sits at the second corner and points along the first edge. Its two back points
    // lie s world units (10 pixels) away, at ±150° from the edge direction, and the three lines
    // close it as a triangle.
    if (n > 1 && firstDrawn) {
      const Point2D p0 = poly.GetPoint(0), p1 = poly.GetPoint(1);
      const double theta = std::atan2(p1.y - p0.y, p1.x - p0.x);
      const double s = f.PixelToWorldX(10) - f.PixelToWorldX(0);
      const double pi = std::acos(-1.0);
      const Point2D a(p1.x + s * std::cos(theta - 5 * pi / 6), p1.y + s * std::sin(theta - 5 * pi / 6));
      const Point2D b(p1.x + s * std::cos(theta + 5 * pi / 6), p1.y + s * std::sin(theta + 5 * pi / 6));
      f.DrawSegment(a, p1);
      f.DrawSegment(b, p1);
      f.DrawSegment(b, a);
    }
  }
  // Dotted lines run from the cursor to the previous row and to the next row. When the active row
  // is more than one past the corners (n=3, r=5), the next point is the first corner, which closes
  // the loop.
  const int r = m_nActiveRow;
  if (mouseInput && r >= 1) {
    ScopedFigurePen pen(*f.m_pDC, FigurePen{colour, 1, FigurePenStyle::Dot});
    const Point2D prev = r > 1 ? CellPoint(m_table, r - 1) : Point2D();
    const Point2D next = r - 1 > n ? poly.GetPoint(0) : CellPoint(m_table, std::min(r + 1, m_table.GetMaxRows()));
    for (const Point2D& q : {prev, next})
      if (cursor.DiffersFrom(kNoValue) && q.DiffersFrom(kNoValue)) f.DrawSegment(cursor, q);
  }
}
