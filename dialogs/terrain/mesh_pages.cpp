/*
 * Implements the two mesh-editor pages that sit between grid sheets and the document. The ground
 * page mirrors the three terrain fields (0 ground, 1 sliding surface, 2 thickness) into two sheets
 * and writes edits straight back into the document; the Manning page edits roughness in the
 * editor's work copy of the mesh parameters. Sheets use 1-based columns and rows with headers in
 * row and column 0, while the arrays are row-major with index j*nx+i. Edits go from sheet events
 * or assignment buttons into StoreSheetToSurface or StoreCellValue. These fill the stored arrays,
 * build a field's mesh only when every node holds a number, derive the missing surface, and ask
 * the host to repaint.
 */
#include "dialogs/terrain/mesh_pages.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "conditions/mesh_param.h"
#include "controls/exp_edit_rules.h"
#include "controls/sheet_cells.h"
#include "core/numeric.h"
#include "dialogs/terrain/terrain_common.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

// Builds a printf format such as "%.3f" for 3 decimals; a negative count is treated as 0, giving
// "%.0f".
std::string terrain::FormatFixed(double value, int decimals) {
  return platform::Format("%." + std::to_string(std::max(decimals, 0)) + "f", value);
}

namespace {

// A field counts as meshed when its mesh has a nonzero column count; the store and derivation
// steps below branch on this.
bool HasMesh(const CField& f) { return f.GetMesh().GetNx() != 0; }

// Edits are allowed only while no calculation runs and the display mode is 0 or 1; any other mode
// refuses assignments.
bool Editable(const COrbeckDoc& doc) {
  return doc.m_bCalculating == 0 && (doc.m_nDisplayMode == 0 || doc.m_nDisplayMode == 1);
}

// Node count of the calculation area; a negative nx or ny counts as 0, so the product is 0 rather
// than a huge unsigned value (nx -1, ny 5 gives 0).
std::size_t Count(const CDataCalcArea& a) {
  return static_cast<std::size_t>(std::max(a.nx, 0)) * static_cast<std::size_t>(std::max(a.ny, 0));
}

}  // namespace

// --- Shared sheet rules ------------------------------------------------------------

std::optional<std::pair<int, int>> meshsheet::CellOfPoint(double x, double y, double xmin, double ymax,
                                                          double dx, double dy, int nx, int ny) {
  // An undefined coordinate or a zero pitch yields no cell, which also keeps the divisions below
  // from producing infinities.
  if (x == kNoValue || y == kNoValue || dx == 0 || dy == 0) return std::nullopt;
  // floor, not truncation: a point more than half a pitch west of the first
  // column or north of the first row lies outside.
  const double c = std::floor((x - xmin) / dx + 0.5) + 1, r = std::floor((ymax - y) / dy + 0.5) + 1;
  // Worked example: xmin 0, dx 10, x 14 gives floor(1.4+0.5)+1 = 2, while x -6 gives floor(-0.1)+1
  // = 0, below column 1. Rows count downward from ymax, so a larger y gives a smaller row number.
  if (!IsBetween(1, nx, c) || !IsBetween(1, ny, r)) return std::nullopt;
  return std::make_pair(static_cast<int>(c), static_cast<int>(r));
}

// Every cell gets the same number rule with 3 decimals and an unbounded range; the tighter
// +-99999.999 bound comes from CheckTypedCell.
void meshsheet::DeclareValueCells(ISheet& s) { s.SetNumberColumn(sheet::kAll, {-DBL_MAX, DBL_MAX, 3, false, true}); }

std::string meshsheet::CheckTypedCell(std::string_view text) {
  return CheckCellNumber(text, 3, -99999.999, 99999.999, false);
}

void meshsheet::WriteHeaders(ISheet& s, std::int32_t mode, double xmin, double ymax, double dx, double dy) {
  const int cols = s.GetMaxCols(), rows = s.GetMaxRows();
  // Converts a coordinate to a header integer: the magnitude is capped at 2e9 so the int cast
  // cannot overflow, truncated toward zero, and signed by SignWithTolerance, so -12.7 becomes -12.
  const auto whole = [](double v) {
    return static_cast<int>(SignWithTolerance(v) * std::trunc(std::min(std::fabs(v), 2e9)));
  };
  // Any mode other than 0 or 1 leaves the headers as they are.
  if (mode == 0) {
    // Mesh numbers (the sheet's own numbering would show letters).
    for (int c = 1; c <= cols; ++c) SheetSetInt(s, c, 0, c);
    for (int r = 1; r <= rows; ++r) SheetSetInt(s, 0, r, r);
  } else if (mode == 1) {
    // Column c shows the x of node c-1 and rows show y falling from ymax; with xmin 100 and dx 5,
    // column 3 is labelled 110.
    for (int c = 1; c <= cols; ++c) SheetSetInt(s, c, 0, whole(xmin + (c - 1) * dx));
    for (int r = 1; r <= rows; ++r) SheetSetInt(s, 0, r, whole(ymax - (r - 1) * dy));
  }
}

void meshsheet::ShowLockedMessage() {
  platform::ShowMessageBox(kLockedMessage, terrain::kAppTitle, platform::MsgButtons::Ok,
                           platform::MsgIcon::Warning);
}

bool meshsheet::TakesAssignedValue(std::string_view valueText) {
  NumberRule rule;
  rule.emptyAllowed = false;
  // Clearing emptyAllowed makes an empty text fail too; any non-empty warning is shown and the
  // caller must skip the assignment.
  const std::string warning = exp_edit::NumberWarning(rule, valueText);
  if (warning.empty()) return true;
  exp_edit::ShowWarning(warning);
  return false;
}

// --- Ground page -------------------------------------------------------------------------

CMeshGroundPage::CMeshGroundPage(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& first, ISheet& second,
                                 const std::int32_t& headerMode)
    : m_doc(doc), m_host(host), m_first(first), m_second(second), m_headerMode(headerMode) {
  // Both sheets share the value rule; SetupSheets later only resizes and titles them.
  meshsheet::DeclareValueCells(first);
  meshsheet::DeclareValueCells(second);
}

std::optional<CMeshGroundPage::Target> CMeshGroundPage::GetTarget() const {
  if (m_nItem == 0) return Target{&m_first, 0};
  if (m_nItem == 1 || m_nItem == 2) return Target{&m_second, m_nItem};
  return std::nullopt;
}

std::optional<int> CMeshGroundPage::EditedKindSurface() const {
  const std::int32_t kind = m_doc.m_Property.fieldDraw.editedValueKind;
  // Only kinds 1 and 2 name a surface for the second sheet; kind 0 or any other value gives none,
  // and then nothing is refilled.
  if (kind == 1 || kind == 2) return kind;
  return std::nullopt;
}

bool CMeshGroundPage::IsShownSheetLocked() const {
  const ISheet& s = m_nItem == 0 ? m_first : m_second;
  // ApplyLocks locks whole sheets, so cell (1,1) stands for the sheet; a sheet with no rows or
  // columns counts as unlocked.
  return s.GetMaxCols() > 0 && s.GetMaxRows() > 0 ? s.IsLocked(1, 1) : false;
}

bool CMeshGroundPage::IsEditable() const { return Editable(m_doc); }

void CMeshGroundPage::SetupSheets() {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  for (ISheet* s : {&m_first, &m_second}) {
    // Negative counts from the calculation area give an empty sheet.
    s->SetMaxCols(std::max(a.nx, 0));
    s->SetMaxRows(std::max(a.ny, 0));
    s->SetText(0, 0, "Mesh[X]\n[Y]");
  }
}

void CMeshGroundPage::ApplyLocks() {
  // Both sheets are unlocked first, so a lock from a previous item or combination does not linger.
  m_first.SetLocked(sheet::kAll, sheet::kAll, false);
  m_second.SetLocked(sheet::kAll, sheet::kAll, false);
  const std::int32_t mode = m_doc.m_Property.fieldDraw.inputCombination;
  // Combination 1 locks the second sheet while it shows thickness (item 2), combination 2 while it
  // shows the sliding surface (item 1), and combination 3 locks the ground sheet whatever the
  // item.
  if ((mode == 1 && m_nItem == 2) || (mode == 2 && m_nItem == 1)) m_second.SetLocked(sheet::kAll, sheet::kAll, true);
  if (mode == 3) m_first.SetLocked(sheet::kAll, sheet::kAll, true);
  // Text colour follows the lock state, so this step must come after the locks are set.
  for (ISheet* s : {&m_first, &m_second}) s->SetForeColor(sheet::kAll, sheet::kAll,
                                                           s->IsLocked(1, 1) ? meshsheet::kLockedText
                                                                              : sheet::kDefaultFore);
}

void CMeshGroundPage::Reload(std::int32_t flags) {
  SetupSheets();
  // A value of 0 marks the kind as not yet recorded, so the first call only records the current
  // kind and refills nothing.
  static std::int32_t s_lastSecond = 0;  // shared by every page
  CDataFieldDraw& d = m_doc.m_Property.fieldDraw;
  if (s_lastSecond == 0) s_lastSecond = d.editedValueKind;
  // When the case's edited kind has changed since the last reload, the second sheet is refilled
  // from the newly named surface before the locks are applied.
  if (s_lastSecond != d.editedValueKind) {
    s_lastSecond = d.editedValueKind;
    if (const auto surface = EditedKindSurface()) FillSheet(m_second, *surface);
  }
  ApplyLocks();
  // Flag value 2 skips recolouring; otherwise every cell is reset to the default background and
  // nodes with area code 1 are marked.
  if ((flags & 2) == 0) {
    const CDataMeshParam& mp = m_doc.m_Property.meshParam;
    for (ISheet* s : {&m_first, &m_second}) s->SetBackColor(sheet::kAll, sheet::kAll, sheet::kDefaultBack);
    if (mp.HasArrays()) {
      // Clipped to the first sheet's size so a larger parameter grid cannot address cells beyond
      // it; the array index still uses mp.nx as its row stride.
      const int nx = std::min(mp.nx, m_first.GetMaxCols()), ny = std::min(mp.ny, m_first.GetMaxRows());
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
          const std::size_t k = static_cast<std::size_t>(j) * mp.nx + i;
          // The size check guards an area-code array shorter than the grid; marked cells get
          // kSourceColour on both sheets.
          if (k < mp.areaCode.size() && static_cast<int>(mp.areaCode[k]) == 1) {
            m_first.SetBackColor(i + 1, j + 1, meshsheet::kSourceColour);
            m_second.SetBackColor(i + 1, j + 1, meshsheet::kSourceColour);
          }
        }
    }
  }
}

void CMeshGroundPage::FillSheet(ISheet& s, int surface) {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  const int nx = std::min(a.nx, s.GetMaxCols()), ny = std::min(a.ny, s.GetMaxRows());
  // With no nodes, only the active cell is reset.
  if (nx <= 0 || ny <= 0) {
    s.SetActiveCell(1, 1);
    return;
  }
  const CField& f = m_doc.GetField(surface);
  const std::vector<double>& stored = m_doc.m_Property.meshValues[surface];
  // The live mesh is read only if it covers every shown node. Otherwise the stored values array
  // supplies them, indexed with the area's nx as stride, and kEmpty or missing entries show as
  // blank cells.
  const bool mesh = HasMesh(f) && f.GetMesh().GetNx() >= nx && f.GetMesh().GetNy() >= ny;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      double v = kNoValue;
      if (mesh) {
        v = f.GetNodeValue(i, j);
      } else {
        const std::size_t k = static_cast<std::size_t>(j) * a.nx + i;
        if (k < stored.size() && stored[k] != meshsheet::kEmpty) v = stored[k];
      }
      if (v == kNoValue)
        s.SetText(i + 1, j + 1, "");
      else
        SheetSetDouble(s, i + 1, j + 1, v, 1);
    }
}

std::int32_t CMeshGroundPage::LoadSheetValues() {
  if (const auto t = GetTarget()) FillSheet(*t->sheet, t->surface);
  // Always reports 1, even when the item has no target and nothing is filled.
  return 1;
}

void CMeshGroundPage::UpdateHeaders() {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  meshsheet::WriteHeaders(ShownSheet(), m_headerMode, a.xmin, a.ymax, a.dx, a.dy);
}

void CMeshGroundPage::SelectClickedCell(const Point3D& p) {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  ISheet& s = ShownSheet();
  // Bounds come from the shown sheet's size, so a click on a node beyond the sheet selects
  // nothing.
  const auto cell = meshsheet::CellOfPoint(p.x, p.y, a.xmin, a.ymax, a.dx, a.dy, s.GetMaxCols(), s.GetMaxRows());
  if (!cell) return;
  m_nActiveCol = cell->first;
  m_nActiveRow = cell->second;
  s.SetActiveCell(cell->first, cell->second);
}

void CMeshGroundPage::SelectFaceLastPoint(const Point2DArray* outline) {
  if (outline == nullptr || outline->GetCount() == 0) return;
  const Point2D last = outline->GetPoint(outline->GetCount() - 1);
  // A last point without a defined coordinate is ignored.
  if (!last.DiffersFrom(kNoValue)) return;
  SelectClickedCell(Point3D(last.x, last.y, 0.0));
}

void CMeshGroundPage::AssignValueInFace(double value, std::int32_t polygonMode) {
  const auto t = GetTarget();
  if (!t) return;
  ISheet& s = *t->sheet;
  // A locked target sheet shows the warning and changes nothing.
  if (s.GetMaxCols() > 0 && s.GetMaxRows() > 0 && s.IsLocked(1, 1)) {
    meshsheet::ShowLockedMessage();
    return;
  }
  const sheet::Block b = SheetGetSelection(s, false);
  // The selection is re-applied as a block before the value checks, so it is set even when the
  // value is then refused.
  s.SelectBlock(b.col1, b.row1, b.col2, b.row2);
  // An empty value field would empty the cells and drop the surface's mesh:
  // refused.
  if (value == kNoValue || !std::isfinite(value)) return;
  // Rounded to one decimal (12.36 becomes 12.4), the same precision used when the sheet is stored.
  const double v = RoundToDecimals(value, 1);
  if (!Editable(m_doc)) return;
  // Without polygon editing in the document, or with polygon mode 0, the whole selected block is
  // filled. Otherwise only nodes whose mesh point lies inside the current polygon's outline are
  // filled, whatever the selection.
  if (m_doc.m_bPolygonEdit == 0 || polygonMode == 0) {
    for (int r = b.row1; r <= b.row2; ++r)
      for (int c = b.col1; c <= b.col2; ++c) SheetSetDouble(s, c, r, v, 1);
  } else {
    CPolyArea* face = m_doc.m_Property.polyAreas.GetCurrent();
    // With no current polygon the assignment ends before anything is stored or reported.
    if (face == nullptr) return;
    const CDataCalcArea& a = m_doc.m_Property.calcArea;
    const int nx = std::min(a.nx, s.GetMaxCols()), ny = std::min(a.ny, s.GetMaxRows());
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const Point2D p = a.GetMeshPoint(i, j);
        if (face->outline.Contains(p.x, p.y, 0.0)) SheetSetDouble(s, i + 1, j + 1, v, 1);
      }
  }
  // The whole sheet is stored once after all cells are written, so the surface is rebuilt once
  // rather than per cell.
  StoreSheetToSurface(s, t->surface);
  m_host.DataModified();
}

void CMeshGroundPage::AssignInRectangle(const std::string& valueText) {
  if (!meshsheet::TakesAssignedValue(valueText)) return;
  const auto t = GetTarget();
  if (!t) return;
  ISheet& s = *t->sheet;
  if (s.GetMaxCols() > 0 && s.GetMaxRows() > 0 && s.IsLocked(1, 1)) {
    meshsheet::ShowLockedMessage();
    return;
  }
  const sheet::Block b = SheetGetSelection(s, false);
  s.SelectBlock(b.col1, b.row1, b.col2, b.row2);
  // The text has passed TakesAssignedValue, so this reads its number; a non-finite result is still
  // dropped.
  const double value = platform::ParseLeadingDouble(valueText);
  if (!std::isfinite(value)) return;
  const double v = RoundToDecimals(value, 1);
  if (!Editable(m_doc)) return;
  for (int r = b.row1; r <= b.row2; ++r)
    for (int c = b.col1; c <= b.col2; ++c) SheetSetDouble(s, c, r, v, 1);
  StoreSheetToSurface(s, t->surface);
  m_host.DataModified();
}

bool CMeshGroundPage::TakesPaste() const {
  const auto t = GetTarget();
  if (!t) return false;
  const ISheet& s = *t->sheet;
  if (s.GetMaxCols() > 0 && s.GetMaxRows() > 0 && s.IsLocked(1, 1)) {
    meshsheet::ShowLockedMessage();
    return false;
  }
  return true;
}

void CMeshGroundPage::OnSheetBlockChange() {
  const auto t = GetTarget();
  if (!t) return;
  // The host is told of the change even when the store leaves the surface unmeshed.
  StoreSheetToSurface(*t->sheet, t->surface);
  m_host.DataModified();
}

std::string CMeshGroundPage::CopyText() const {
  const auto t = GetTarget();
  if (!t) return {};
  // The selected block's texts go out as rows of tab-separated cells exactly as the sheet shows
  // them, so blank cells stay blank.
  const sheet::Block b = SheetGetSelection(*t->sheet, false);
  std::vector<std::vector<std::string>> cells;
  for (int r = b.row1; r <= b.row2; ++r) {
    cells.emplace_back();
    for (int c = b.col1; c <= b.col2; ++c) cells.back().push_back(t->sheet->GetText(c, r));
  }
  return sheet::FormatTsv(cells);
}

void CMeshGroundPage::ApplyDerivedSurfaces() {
  // First rebuilds from the edited item. Ground or sliding-surface edits recompute thickness and
  // thickness edits recompute the sliding surface. With combination 3, edits of items 1 and 2
  // recompute the ground instead.
  const std::int32_t mode = m_doc.m_Property.fieldDraw.inputCombination;
  if (m_nItem == 0)
    m_doc.MakeThicknessFromSlipSurface();
  else if (m_nItem == 1)
    mode == 3 ? m_doc.MakeGroundFromSlipSurface() : m_doc.MakeThicknessFromSlipSurface();
  else if (m_nItem == 2)
    mode == 3 ? m_doc.MakeGroundFromSlipSurface() : m_doc.MakeSlipSurfaceFromThickness();

  // Two of the three surfaces meshed: the third is built from them.
  const bool g = HasMesh(m_doc.GetField(0)), sl = HasMesh(m_doc.GetField(1)), th = HasMesh(m_doc.GetField(2));
  // Then, if exactly two of the three fields are meshed (the bools add as 0 or 1), the missing one
  // is built; with zero, one or three meshed nothing more happens.
  if (g + sl + th != 2) return;
  // A rebuilt thickness is not copied into any sheet, a rebuilt sliding surface refills the second
  // sheet from the edited-kind surface, and a rebuilt ground refills the first sheet.
  if (!th) {
    m_doc.MakeThicknessFromSlipSurface();
  } else if (!sl) {
    m_doc.MakeSlipSurfaceFromThickness();
    if (const auto surface = EditedKindSurface()) FillSheet(m_second, *surface);
  } else {
    m_doc.MakeGroundFromSlipSurface();
    FillSheet(m_first, 0);
  }
}

void CMeshGroundPage::AfterStore(int surface, bool /*rebuildContours*/) {
  m_host.RefreshSectionDialog();
  // Contours of every meshed field are rebuilt when the stored surface shows contours, since the
  // derived surfaces may have changed as well.
  if (m_doc.GetField(surface).contourDisplay != 0)
    for (int k = 0; k < 3; ++k)
      if (HasMesh(m_doc.GetField(k))) m_doc.GetField(k).BuildContours();
  m_host.InvalidateView(false);
}

void CMeshGroundPage::StoreSheetToSurface(ISheet& s, int surface) {
  COrbeckProperty& p = m_doc.m_Property;
  const CDataCalcArea& a = p.calcArea;
  const std::size_t n = Count(a);
  // An area with no nodes stores nothing and repaints nothing.
  if (n == 0) return;
  // Every node starts as kEmpty; a node beyond the sheet, blank or non-finite stays kEmpty and
  // marks the grid incomplete.
  std::vector<double> buffer(n, meshsheet::kEmpty);
  bool complete = true;
  for (int j = 0; j < a.ny; ++j)
    for (int i = 0; i < a.nx; ++i) {
      const double v = (i < s.GetMaxCols() && j < s.GetMaxRows()) ? SheetGetDouble(s, i + 1, j + 1, meshsheet::kEmpty)
                                                                   : meshsheet::kEmpty;
      if (v == meshsheet::kEmpty || !std::isfinite(v)) {
        complete = false;
        continue;
      }
      // Kept to one decimal, row-major with the area's nx as stride.
      buffer[static_cast<std::size_t>(j) * a.nx + i] = RoundToDecimals(v, 1);
    }
  // The stored array is replaced even when incomplete, so partial input survives for FillSheet to
  // show later.
  p.meshValues[surface] = buffer;
  CField& f = m_doc.GetField(surface);
  f.SetProperty(&p);
  // An incomplete grid drops an existing mesh. The control points are saved, the field cleared and
  // the points restored as triples (size/3), then geometry and drawing settings are resynced. Only
  // a repaint follows, with no derived surfaces.
  if (!complete) {
    if (HasMesh(f)) {
      const std::vector<double> points = f.GetControlPointArray();
      f.Clear();
      if (!points.empty()) f.SetControlPoints(points.data(), static_cast<std::int32_t>(points.size() / 3));
      m_doc.SyncFieldGeometry(m_nItem == 0);
      m_doc.ApplyFieldDrawSetting(0);
    }
    m_host.InvalidateView(false);
    return;
  }
  // A complete grid becomes the field's mesh, and then the derived surfaces and contours follow,
  // in that order.
  f.SetMeshValues(buffer.data());
  ApplyDerivedSurfaces();
  AfterStore(surface, true);
}

void CMeshGroundPage::StoreCellValue(ISheet& s, int column, int row, int surface) {
  // The host hears of the change first, even when the cell proves to be outside the area or blank
  // and nothing is stored.
  m_host.DataModified();
  COrbeckProperty& p = m_doc.m_Property;
  const CDataCalcArea& a = p.calcArea;
  // Columns and rows are 1-based; past the area's nx or ny nothing is stored.
  if (column < 1 || row < 1 || column > a.nx || row > a.ny) return;
  const double v = SheetGetDouble(s, column, row, meshsheet::kEmpty);
  if (v == meshsheet::kEmpty || !std::isfinite(v)) return;
  CField& f = m_doc.GetField(surface);
  f.SetProperty(&p);
  // An unmeshed field is built only once the whole sheet is filled. The stored array is refreshed
  // at each change and the mesh is created when the last blank is filled; unlike
  // StoreSheetToSurface, these values are not rounded.
  if (!HasMesh(f)) {
    const std::size_t n = Count(a);
    std::vector<double> buffer(n, meshsheet::kEmpty);
    bool complete = true;
    for (int j = 0; j < a.ny; ++j)
      for (int i = 0; i < a.nx; ++i) {
        const double c = (i < s.GetMaxCols() && j < s.GetMaxRows()) ? SheetGetDouble(s, i + 1, j + 1, meshsheet::kEmpty)
                                                                     : meshsheet::kEmpty;
        if (c == meshsheet::kEmpty || !std::isfinite(c))
          complete = false;
        else
          buffer[static_cast<std::size_t>(j) * a.nx + i] = c;
      }
    p.meshValues[surface] = buffer;
    if (!complete) return;
    f.SetMeshValues(buffer.data());
    if (f.contourDisplay != 0 && HasMesh(f)) f.BuildContours();
    // If setting the values still left no mesh, only a repaint follows.
    if (!HasMesh(f)) {
      m_host.InvalidateView(false);
      return;
    }
  }
  // With a mesh present, the single node is updated and the derived surfaces are recomputed.
  f.SetNodeValue(column - 1, row - 1, v);
  ApplyDerivedSurfaces();
  const std::size_t k = static_cast<std::size_t>(row - 1) * a.nx + (column - 1);
  // The same node is copied from every meshed field that covers it into that field's stored array,
  // so the arrays track derived values too. An array of the wrong size is first reset to kEmpty,
  // and k uses the area's nx: column 3, row 2 with nx 10 gives 12.
  for (int s2 = 0; s2 < 3; ++s2) {
    const CField& g = m_doc.GetField(s2);
    if (!HasMesh(g) || g.GetMesh().GetNx() < column || g.GetMesh().GetNy() < row) continue;
    std::vector<double>& arr = p.meshValues[s2];
    if (arr.size() != Count(a)) arr.assign(Count(a), meshsheet::kEmpty);
    arr[k] = g.GetNodeValue(column - 1, row - 1);
  }
  AfterStore(surface, true);
}

void CMeshGroundPage::OnSheetChange(int column, int row, bool pageVisibleOrEditing) {
  // Changes while the page is neither visible nor editing, and changes in header cells (index 0),
  // are ignored.
  if (!pageVisibleOrEditing || column <= 0 || row <= 0) return;
  const auto t = GetTarget();
  if (!t) return;
  StoreCellValue(*t->sheet, column, row, t->surface);
}

void CMeshGroundPage::OnSheetEditMode(int column, int row, int mode) {
  // Only edit mode 1 moves the remembered active cell, and the repaint then erases the view.
  if (mode != 1 || column <= 0 || row <= 0) return;
  m_nActiveCol = column;
  m_nActiveRow = row;
  m_host.InvalidateView(true);
}

void CMeshGroundPage::OnSheetLeaveCell(int newColumn, int newRow) {
  if (newColumn <= 0 || newRow <= 0) return;
  m_nActiveCol = newColumn;
  m_nActiveRow = newRow;
  m_host.InvalidateView(true);
}

// --- Manning page -------------------------------------------------------------------------

CMeshManningPage::CMeshManningPage(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& sheet,
                                   const std::int32_t& headerMode, CDataMeshParam& work)
    : m_doc(doc), m_host(host), m_sheet(sheet), m_headerMode(headerMode), m_work(work) {
  meshsheet::DeclareValueCells(sheet);
}

void CMeshManningPage::SetupSheet() {
  // The size comes from the work copy's grid, while the calculation area only supplies header
  // coordinates and click mapping.
  m_sheet.SetMaxCols(std::max(m_work.nx, 0));
  m_sheet.SetMaxRows(std::max(m_work.ny, 0));
  m_sheet.SetText(0, 0, "Mesh[X]\n[Y]");
}

void CMeshManningPage::SetCell(int i, int j, double v) { SheetSetDouble(m_sheet, i + 1, j + 1, v, 4); }

void CMeshManningPage::LoadValues() {
  SetupSheet();
  const int nx = m_work.nx, ny = m_work.ny;
  if (nx < 1 || ny < 1) return;
  const std::size_t n = static_cast<std::size_t>(nx) * ny;
  // Values load only if the roughness array holds at least nx*ny entries, and colouring happens
  // only if the area-code array does; the two checks are independent.
  if (m_work.manningRoughness.size() >= n)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) SetCell(i, j, m_work.manningRoughness[static_cast<std::size_t>(j) * nx + i]);
  if (m_work.areaCode.size() >= n)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        if (static_cast<int>(m_work.areaCode[static_cast<std::size_t>(j) * nx + i]) == 1)
          m_sheet.SetBackColor(i + 1, j + 1, meshsheet::kSourceColour);
}

void CMeshManningPage::UpdateHeaders() {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  meshsheet::WriteHeaders(m_sheet, m_headerMode, a.xmin, a.ymax, a.dx, a.dy);
}

void CMeshManningPage::GetActiveCell(std::int32_t& column, std::int32_t& row) const {
  // Both are -1 when no cell has been chosen yet or either index is not positive.
  column = -1;
  row = -1;
  if (m_nActiveCol > 0 && m_nActiveRow > 0) {
    column = m_nActiveCol;
    row = m_nActiveRow;
  }
}

void CMeshManningPage::SelectCell(int column, int row) {
  m_nActiveCol = column;
  m_nActiveRow = row;
  m_sheet.SetActiveCell(column, row);
  m_host.InvalidateView(false);
}

void CMeshManningPage::SelectClickedCell(const Point3D& p) {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  // Click bounds come from the calculation area's nx and ny, not from the sheet.
  if (auto cell = meshsheet::CellOfPoint(p.x, p.y, a.xmin, a.ymax, a.dx, a.dy, a.nx, a.ny))
    SelectCell(cell->first, cell->second);
}

void CMeshManningPage::SelectFaceLastPoint(const Point2DArray* outline) {
  if (outline == nullptr || outline->GetCount() == 0) return;
  const Point2D last = outline->GetPoint(outline->GetCount() - 1);
  SelectClickedCell(Point3D(last.x, last.y, 0.0));
}

void CMeshManningPage::AssignValueInFace(double value, std::int32_t polygonMode) {
  const double rounded = RoundToDecimals(value, 3);
  // Rounded to 3 decimals and clamped to 0..kMax, with a non-finite value becoming 0: 1234.5
  // becomes 999.999 and -0.02 becomes 0.
  const double v = ClampToRange(0.0, kMax, std::isfinite(rounded) ? rounded : 0.0);
  const int nx = m_work.nx, ny = m_work.ny;
  const std::size_t n = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
  // Does nothing unless the work copy holds a roughness for every node.
  if (n == 0 || m_work.manningRoughness.size() < n) return;
  // Mode 0 fills the sheet's selected block and skips cells outside the grid; the array and the
  // sheet are updated together, and the host is not told.
  if (polygonMode == 0) {
    const sheet::Block b = SheetGetSelection(m_sheet, false);
    for (int r = b.row1; r <= b.row2; ++r)
      for (int c = b.col1; c <= b.col2; ++c) {
        if (c < 1 || r < 1 || c > nx || r > ny) continue;
        m_work.manningRoughness[static_cast<std::size_t>(r - 1) * nx + c - 1] = v;
        SetCell(c - 1, r - 1, v);
      }
    return;
  }
  CPolyArea* face = m_doc.m_Property.polyAreas.GetCurrent();
  if (face == nullptr) return;
  // Passes the raw value on; AssignInOutline rounds and clamps it the same way.
  AssignInOutline(value, face->outline);
}

void CMeshManningPage::AssignInOutline(double value, const Point2DArray& outline) {
  const double rounded = RoundToDecimals(value, 3);
  const double v = ClampToRange(0.0, kMax, std::isfinite(rounded) ? rounded : 0.0);
  const int nx = m_work.nx, ny = m_work.ny;
  const std::size_t n = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
  if (n == 0 || m_work.manningRoughness.size() < n) return;
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const Point2D p = a.GetMeshPoint(i, j);
      if (!outline.Contains(p.x, p.y, 0.0)) continue;
      m_work.manningRoughness[static_cast<std::size_t>(j) * nx + i] = v;
      SetCell(i, j, v);
    }
}

void CMeshManningPage::AssignInRectangle(const std::string& valueText) {
  if (!meshsheet::TakesAssignedValue(valueText)) return;
  // Accepted text is parsed and assigned to the selected block through polygon mode 0.
  AssignValueInFace(platform::ParseLeadingDouble(valueText), 0);
}

std::string CMeshManningPage::CopyText() const {
  const sheet::Block b = SheetGetSelection(m_sheet, false);
  std::vector<std::vector<std::string>> cells;
  for (int r = b.row1; r <= b.row2; ++r) {
    cells.emplace_back();
    for (int c = b.col1; c <= b.col2; ++c) cells.back().push_back(m_sheet.GetText(c, r));
  }
  return sheet::FormatTsv(cells);
}

void CMeshManningPage::OnSheetChange(int column, int row) {
  if (column <= 0 || row <= 0) return;
  const int nx = m_work.nx, ny = m_work.ny;
  if (column > nx || row > ny) return;
  const std::size_t k = static_cast<std::size_t>(row - 1) * nx + column - 1;
  // Also skipped when the roughness array is shorter than the grid.
  if (k >= m_work.manningRoughness.size()) return;
  // A blank or unreadable cell reads as 0. A NaN also fails the negated <= test and so becomes 0,
  // like a value beyond the bound.
  double v = RoundToDecimals(SheetGetDouble(m_sheet, column, row, 0.0), 3);
  if (!(std::fabs(v) <= 99999.999)) {
    v = 0.0;
    SetCell(column - 1, row - 1, 0.0);
  }
  m_work.manningRoughness[k] = v;
}

void CMeshManningPage::OnSheetLeaveCell(int newColumn, int newRow) {
  if (newColumn <= 0 || newRow <= 0) return;
  m_nActiveCol = newColumn;
  m_nActiveRow = newRow;
  m_host.InvalidateView(true);
}
