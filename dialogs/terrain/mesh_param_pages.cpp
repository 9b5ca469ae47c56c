/*
 * Drives two sheet pages of the mesh editor without their windows. The soil page shows one of nine
 * parameter arrays of a shared work CDataMeshParam at a time. The item sheet's row picks the
 * array, and WriteArray copies it row-major (index j * nx + i) into the value sheet. Typed values,
 * block assignments and face assignments each write both the array and its cell. The component
 * page keeps its own copy of the case's area codes, marks selected or in-face meshes with a code
 * and a background colour, and copies the codes back through StoreToDocument. Both pages map a map
 * point to a cell through the calculation area's xmin, ymax, dx and dy, and remember the active
 * cell for the host's view.
 */
#include "dialogs/terrain/mesh_param_pages.h"

#include <algorithm>
#include <cmath>

#include "conditions/mesh_param.h"
#include "controls/sheet_cells.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "dialogs/terrain/mesh_pages.h"
#include "dialogs/terrain/terrain_common.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace {

// Negative counts count as zero, and the product is taken in size_t so a large nx * ny does not
// overflow int; every array-size guard below compares against this count.
std::size_t NodeCountOf(int nx, int ny) {
  return static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
}

// A pasted or typed value: 3 decimals; beyond +-99999.999 (or not a
// number) it becomes 0.
std::optional<double> LimitedValue(double read) {
  // Example: 0.12345 becomes 0.123, and 123456 gives nothing; a NaN fails the negated comparison
  // and so also gives nothing.
  const double v = RoundToDecimals(read, 3);
  if (!(std::fabs(v) <= 99999.999)) return std::nullopt;
  return v;
}

// Collects the shown texts of the selected block row by row, with both bounds inclusive, and hands
// them to sheet::FormatTsv without reading them as numbers.
std::string TsvOfSelection(const ISheet& s) {
  const sheet::Block b = SheetGetSelection(s, false);
  std::vector<std::vector<std::string>> cells;
  for (int r = b.row1; r <= b.row2; ++r) {
    cells.emplace_back();
    for (int c = b.col1; c <= b.col2; ++c) cells.back().push_back(s.GetText(c, r));
  }
  return sheet::FormatTsv(cells);
}

}  // namespace

// Each of the three commands maps to fixed factors for font, width and height; any other command
// id gives nullopt, so the caller can tell an unrelated menu command from a size change.
std::optional<meshsheet::FontScale> meshsheet::FontScaleFor(int command) {
  switch (command) {
    case kCmdFontSizeSS: return FontScale{0.7, 0.5, 0.7};
    case kCmdFontSizeS: return FontScale{0.8, 0.6, 0.85};
    case kCmdFontSizeM: return FontScale{1.0, 0.7, 1.0};
  }
  return std::nullopt;
}

// --- Soil parameters -----------------------------------------------------------------------

CMeshSoilParamPage::CMeshSoilParamPage(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& items, ISheet& values,
                                       const std::int32_t& headerMode, CDataMeshParam& work)
    : m_doc(doc), m_host(host), m_items(items), m_values(values), m_headerMode(headerMode), m_work(work) {
  meshsheet::DeclareValueCells(values);
}

// Items are numbered from 1 like the item sheet's rows, so item n is kSymbols[n - 1].
const char* CMeshSoilParamPage::ItemSymbol(int item) {
  static const char* const kSymbols[kItems] = {"k",   "tan φi",        "tanφa",     "tan φm", "τss",
                                               "Bss", "tan φp (peak)", "Cp (peak)", "γ"};
  return item >= 1 && item <= kItems ? kSymbols[item - 1] : "";
}

// Items 5 and 8 allow up to 9999.999 and the other seven up to 99.999; the assignments always use
// 0 as the lower bound.
double CMeshSoilParamPage::ItemMax(int item) {
  if (item == 5 || item == 8) return 9999.999;
  return item >= 1 && item <= kItems ? 99.999 : 0.0;
}

// The item number is the item sheet's row; this switch alone ties a row to an array, so
// ItemSymbol's order must match it.
std::vector<double>* CMeshSoilParamPage::ItemArray(CDataMeshParam& r, int item) {
  switch (item) {
    case 1: return &r.lateralPressureRatio;
    case 2: return &r.internalFriction;
    case 3: return &r.apparentFriction;
    case 4: return &r.motionFriction;
    case 5: return &r.steadyShearResistance;
    case 6: return &r.porePressureRate;
    case 7: return &r.peakFriction;
    case 8: return &r.peakCohesion;
    case 9: return &r.unitWeight;
  }
  return nullptr;
}

// Row 0 of the item sheet is the heading; rows 1 .. kItems carry the marker for m_nItem in column
// 1 and the symbol in column 2. The value sheet gets one column per mesh in x and one row per mesh
// in y, taken from the work record with negative counts as 0.
void CMeshSoilParamPage::SetupSheets() {
  m_items.SetMaxCols(2);
  m_items.SetMaxRows(kItems);
  m_items.SetText(1, 0, "");
  m_items.SetText(2, 0, "パラメータ");
  for (int r = 1; r <= kItems; ++r) {
    m_items.SetText(1, r, r == m_nItem ? "*" : "");
    m_items.SetText(2, r, ItemSymbol(r));
  }
  m_items.SetLocked(sheet::kAll, sheet::kAll, true);
  m_values.SetMaxCols(std::max(m_work.nx, 0));
  m_values.SetMaxRows(std::max(m_work.ny, 0));
  m_values.SetText(0, 0, "Mesh[X]\n[Y]");
  // The hidden tanφa choice starts from how the case works it out.
  m_bDirectTanPhiA = m_work.apparentFrictionMode == 0;
}

// Item 6 always gets message 1226/0; every other item gets 1226/1, which is cleared when the
// case's initiationRun is 1 or the note is hidden.
void CMeshSoilParamPage::ShowItemNote() {
  const CDataCalcCondition& cc = m_doc.m_Property.calcCondition;
  if (m_nItem == 6) {
    m_note = LoadMessageText(1226, 0);
  } else {
    m_note = LoadMessageText(1226, 1);
    if (cc.initiationRun == 1 || m_bHideNote) m_note.clear();
  }
}

// Paints a row white when its item must be entered and grey otherwise. Row 3 (tanφa) is white for
// direct entry and rows 4 to 6 for the other choice. Rows 7 and 8 are white only when
// initiationRun is 1 and bit 0 of strengthReduction is set: 5 qualifies, 4 does not. Rows 1, 2 and
// 9 keep their colour.
void CMeshSoilParamPage::UpdateRequiredRows(bool directTanPhiA) {
  m_bDirectTanPhiA = directTanPhiA;
  const auto paint = [this](int row, bool white) { m_items.SetBackColor(sheet::kAll, row, white ? kWhite : kGrey); };
  for (int r : {4, 5, 6}) paint(r, !directTanPhiA);
  paint(3, directTanPhiA);
  const CDataCalcCondition& cc = m_doc.m_Property.calcCondition;
  const bool peak = cc.initiationRun == 1 && (cc.strengthReduction & 1) != 0;
  paint(7, peak);
  paint(8, peak);
}

// Mesh (i, j), both zero-based, lives in sheet cell (i + 1, j + 1) because column 0 and row 0 hold
// the headers; values are written with 4 decimals, so 0.123 shows as 0.1230.
void CMeshSoilParamPage::SetCell(int i, int j, double v) { SheetSetDouble(m_values, i + 1, j + 1, v, 4); }

void CMeshSoilParamPage::WriteArray() {
  std::vector<double>* a = ItemArray(m_work, m_nItem);
  const int nx = m_work.nx, ny = m_work.ny;
  // An unknown item, an empty grid or an array shorter than nx * ny leaves the sheet untouched, so
  // the cells may still show the previous item.
  if (a == nullptr || ny < 1 || nx < 1 || a->size() < NodeCountOf(nx, ny)) return;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) SetCell(i, j, (*a)[static_cast<std::size_t>(j) * nx + i]);
}

void CMeshSoilParamPage::OnItemClick(int column, int row) {
  // Clicks on the heading row or outside the marker and name columns are ignored; otherwise the
  // marker moves, the note follows, and the value sheet is refilled from the new item's array.
  if ((column != 1 && column != 2) || row < 1 || row > kItems) return;
  m_items.SetText(1, sheet::kAll, "");
  m_items.SetText(1, row, "*");
  m_nItem = row;
  ShowItemNote();
  WriteArray();
}

void CMeshSoilParamPage::LoadSheet() {
  WriteArray();
  const int nx = m_work.nx, ny = m_work.ny;
  // The code is truncated to int, so 1.7 counts as a source mesh while 0.9 and 2.0 do not; this
  // loop only sets colours and clears none.
  if (m_work.areaCode.size() >= NodeCountOf(nx, ny))
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        if (static_cast<int>(m_work.areaCode[static_cast<std::size_t>(j) * nx + i]) == 1)
          m_values.SetBackColor(i + 1, j + 1, meshsheet::kSourceColour);
  // The required-row colours and the note are reapplied for the current item and condition after
  // every load.
  UpdateRequiredRows(m_bDirectTanPhiA);
  ShowItemNote();
}

void CMeshSoilParamPage::AssignValueInFace(double value, std::int32_t polygonMode) {
  std::vector<double>* a = ItemArray(m_work, m_nItem);
  const int nx = m_work.nx, ny = m_work.ny;
  if (a == nullptr || a->size() < NodeCountOf(nx, ny) || nx < 1 || ny < 1) return;
  // The panel's empty value field reads as the no-value: it gives 0, the
  // bottom of every range.
  const double rounded = RoundToDecimals(value, 3);
  // Example for item 5: 12345 clamps to 9999.999 and -3 clamps to 0; a value that is not finite
  // becomes 0 before clamping.
  const double v = ClampToRange(0.0, ItemMax(m_nItem), std::isfinite(rounded) ? rounded : 0.0);
  // Mode 0 writes the selected block, cut down to columns 1 .. nx and rows 1 .. ny so header cells
  // and cells beyond the grid are skipped. Any other mode ignores the selection and uses the
  // case's current face.
  if (polygonMode == 0) {
    const sheet::Block b = SheetGetSelection(m_values, false);
    for (int r = std::max(b.row1, 1); r <= std::min(b.row2, ny); ++r)
      for (int c = std::max(b.col1, 1); c <= std::min(b.col2, nx); ++c) {
        (*a)[static_cast<std::size_t>(r - 1) * nx + c - 1] = v;
        SetCell(c - 1, r - 1, v);
      }
    return;
  }
  CPolyArea* face = m_doc.m_Property.polyAreas.GetCurrent();
  if (face == nullptr) return;
  // The raw value is passed on; AssignInOutline rounds and clamps it the same way.
  AssignInOutline(value, face->outline);
}

void CMeshSoilParamPage::AssignInOutline(double value, const Point2DArray& outline) {
  std::vector<double>* a = ItemArray(m_work, m_nItem);
  const int nx = m_work.nx, ny = m_work.ny;
  if (a == nullptr || a->size() < NodeCountOf(nx, ny) || nx < 1 || ny < 1) return;
  const double rounded = RoundToDecimals(value, 3);
  const double v = ClampToRange(0.0, ItemMax(m_nItem), std::isfinite(rounded) ? rounded : 0.0);
  const CDataCalcArea& area = m_doc.m_Property.calcArea;
  // Every node of the calculation area is tested, not only the selected ones; Contains, called
  // with zero tolerance, decides whether a node on the outline counts.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const Point2D p = area.GetMeshPoint(i, j);
      if (!outline.Contains(p.x, p.y, 0.0)) continue;
      (*a)[static_cast<std::size_t>(j) * nx + i] = v;
      SetCell(i, j, v);
    }
}

void CMeshSoilParamPage::AssignInRectangle(const std::string& valueText) {
  // Text that TakesAssignedValue refuses assigns nothing; accepted text is read from its leading
  // number and assigned to the selected block (mode 0).
  if (!meshsheet::TakesAssignedValue(valueText)) return;
  AssignValueInFace(platform::ParseLeadingDouble(valueText), 0);
}

std::string CMeshSoilParamPage::CopyText() const { return TsvOfSelection(m_values); }

void CMeshSoilParamPage::OnSheetChange(int column, int row) {
  if (column < 1 || row < 1) return;
  std::vector<double>* a = ItemArray(m_work, m_nItem);
  const int nx = m_work.nx, ny = m_work.ny;
  // Header cells, cells beyond the grid and arrays shorter than the grid are ignored.
  if (a == nullptr || column > nx || row > ny || a->size() < NodeCountOf(nx, ny)) return;
  // Only the ±99999.999 limit applies here, not ItemMax, so 5000 typed for item 5 is kept; a
  // refused value resets the cell text to 0 and stores 0.
  const auto v = LimitedValue(SheetGetDouble(m_values, column, row, 0.0));
  if (!v) SetCell(column - 1, row - 1, 0.0);
  (*a)[static_cast<std::size_t>(row - 1) * nx + column - 1] = v.value_or(0.0);
}

void CMeshSoilParamPage::SelectCell(int column, int row) {
  // Records the active cell for GetActiveCell, moves the sheet cursor and asks the host to redraw.
  m_nActiveCol = column;
  m_nActiveRow = row;
  m_values.SetActiveCell(column, row);
  m_host.InvalidateView(false);
}

void CMeshSoilParamPage::OnSheetLeaveCell(int newColumn, int newRow) {
  // Moving to a header cell (column or row below 1) keeps the previous active cell.
  if (newColumn < 1 || newRow < 1) return;
  m_nActiveCol = newColumn;
  m_nActiveRow = newRow;
  m_host.InvalidateView(true);
}

void CMeshSoilParamPage::SelectCellAtPoint(const Point3D& p) {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  // A point outside the grid selects nothing; the mesh counts come from the work record.
  if (auto cell = meshsheet::CellOfPoint(p.x, p.y, a.xmin, a.ymax, a.dx, a.dy, m_work.nx, m_work.ny))
    SelectCell(cell->first, cell->second);
}

void CMeshSoilParamPage::ShowFace(const Point2DArray* outline) {
  if (outline == nullptr || outline->GetCount() == 0) return;
  // The face's last corner decides which cell becomes active.
  const Point2D last = outline->GetPoint(outline->GetCount() - 1);
  SelectCellAtPoint(Point3D(last.x, last.y, 0.0));
}

void CMeshSoilParamPage::UpdateHeaders() {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  meshsheet::WriteHeaders(m_values, m_headerMode, a.xmin, a.ymax, a.dx, a.dy);
}

void CMeshSoilParamPage::GetActiveCell(std::int32_t& column, std::int32_t& row) const {
  column = -1;
  row = -1;
  // Both outputs stay -1 until a valid cell has been recorded.
  if (m_nActiveCol >= 1 && m_nActiveRow >= 1) {
    column = m_nActiveCol;
    row = m_nActiveRow;
  }
}

// --- Unstable soil-mass component ---------------------------------------------------------------

CMeshUnstablePage::CMeshUnstablePage(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& sheet,
                                     const std::int32_t& headerMode)
    : m_doc(doc), m_host(host), m_sheet(sheet), m_headerMode(headerMode) {
  // The work codes copy the case's areaCode only when it has exactly nx * ny entries; otherwise
  // they start as nx * ny zeros. In that case StoreToDocument writes nothing back unless the
  // case's array has that size.
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  const std::size_t n = NodeCountOf(a.nx, a.ny);
  const std::vector<double>& codes = m_doc.m_Property.meshParam.areaCode;
  m_work = codes.size() == n ? codes : std::vector<double>(n, 0.0);
}

void CMeshUnstablePage::SetupSheet() {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  // The sheet is sized from the calculation area, not from the length of the code array.
  m_sheet.SetMaxCols(std::max(a.nx, 0));
  m_sheet.SetMaxRows(std::max(a.ny, 0));
  m_sheet.SetText(0, 0, "Mesh[X]\n[Y]");
  // The cells show the thickness; only the codes are edited.
  m_sheet.SetLocked(sheet::kAll, sheet::kAll, true);
}

void CMeshUnstablePage::LoadSheet() {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  // Counts are clipped to the sheet's size, but indices into the stored values still use a.nx as
  // the row stride.
  const int nx = std::min(a.nx, m_sheet.GetMaxCols()), ny = std::min(a.ny, m_sheet.GetMaxRows());
  const CField& thickness = m_doc.GetField(2);
  // The thickness field's mesh is used when it covers the shown grid and is not empty; otherwise
  // the case's stored meshValues[2] are shown, and a missing entry leaves kEmpty.
  const bool mesh = thickness.GetMesh().GetNx() >= nx && thickness.GetMesh().GetNy() >= ny &&
                    thickness.GetMesh().GetNx() != 0;
  const std::vector<double>& stored = m_doc.m_Property.meshValues[2];
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      const std::size_t k = static_cast<std::size_t>(j) * a.nx + i;
      double v = meshsheet::kEmpty;
      if (mesh)
        v = thickness.GetNodeValue(i, j);
      else if (k < stored.size())
        v = stored[k];
      // Near-zero, kEmpty and non-finite thicknesses show as an empty cell; MarkArea later reads
      // that empty text as zero thickness.
      const bool empty = std::fabs(v) < 1e-10 || v == meshsheet::kEmpty || !std::isfinite(v);
      m_sheet.SetText(i + 1, j + 1, empty ? std::string() : FormatNumber(7, 1, v, true));
    }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * a.nx + i;
      // Only an exact code of 1.0 is tinted.
      if (k < m_work.size() && m_work[k] == 1.0) m_sheet.SetBackColor(i + 1, j + 1, kSourceColour);
    }
}

std::optional<sheet::Block> CMeshUnstablePage::CheckedSelection() {
  const sheet::Block b = SheetGetSelection(m_sheet, false);
  // Any bound below 1 counts as no selection and shows the warning box once.
  if (b.col1 < 1 || b.row1 < 1 || b.col2 < 1 || b.row2 < 1) {
    platform::ShowMessageBox(kSelectionError, terrain::kAppTitle, platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
    return std::nullopt;
  }
  return b;
}

void CMeshUnstablePage::Mark(int i, int j, int code, ColorRef colour) {
  // Indices are row-major with the calculation area's nx; an index beyond the work codes is
  // ignored.
  const std::size_t k = static_cast<std::size_t>(j) * m_doc.m_Property.calcArea.nx + i;
  if (k >= m_work.size()) return;
  m_work[k] = code;
  m_sheet.SetBackColor(i + 1, j + 1, colour);
}

void CMeshUnstablePage::MarkSelection(int code, ColorRef colour, bool includeZero) {
  MarkFaceArea(code, colour, includeZero, 0);
}

void CMeshUnstablePage::MarkFaceArea(int code, ColorRef colour, bool includeZero, std::int32_t polygonMode) {
  // Mode 0 marks the selected block. Any other mode also needs a selection to exist, but marks the
  // meshes inside the case's current face, whatever the block covers.
  if (polygonMode == 0) {
    MarkArea(code, colour, includeZero, nullptr);
    return;
  }
  if (!CheckedSelection()) return;
  CPolyArea* face = m_doc.m_Property.polyAreas.GetCurrent();
  if (face == nullptr) return;
  MarkArea(code, colour, includeZero, &face->outline);
}

void CMeshUnstablePage::MarkArea(int code, ColorRef colour, bool includeZero, const Point2DArray* outline) {
  const auto block = CheckedSelection();
  if (!block) return;
  // Clearing (code 0) or the include-zero option marks every cell; otherwise cells with empty
  // text, meaning zero or unset thickness, are skipped.
  const bool includeAll = code == 0 || includeZero;
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  const int nx = std::min(a.nx, m_sheet.GetMaxCols()), ny = std::min(a.ny, m_sheet.GetMaxRows());
  if (outline == nullptr) {
    // CheckedSelection has made the lower bounds at least 1; the upper bounds are cut to the shown
    // grid here.
    for (int r = block->row1; r <= std::min(block->row2, ny); ++r)
      for (int c = block->col1; c <= std::min(block->col2, nx); ++c)
        if (includeAll || !m_sheet.GetText(c, r).empty()) Mark(c - 1, r - 1, code, colour);
    return;
  }
  // Every mesh of the shown grid is tested against the outline, independent of the block.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      if (!includeAll && m_sheet.GetText(i + 1, j + 1).empty()) continue;
      const Point2D p = a.GetMeshPoint(i, j);
      if (outline->Contains(p.x, p.y, 0.0)) Mark(i, j, code, colour);
    }
}

void CMeshUnstablePage::StoreToDocument() {
  std::vector<double>& codes = m_doc.m_Property.meshParam.areaCode;
  // The case's record has the area's counts (the editor sizes it on
  // opening); a record of other counts is left as it is.
  if (codes.size() != m_work.size()) return;
  codes = m_work;
}

void CMeshUnstablePage::SelectCellAtPoint(const Point3D& p) {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  // Unlike the soil page, this page takes the grid counts from the calculation area.
  const auto cell = meshsheet::CellOfPoint(p.x, p.y, a.xmin, a.ymax, a.dx, a.dy, a.nx, a.ny);
  if (!cell) return;
  m_nActiveCol = cell->first;
  m_nActiveRow = cell->second;
  m_sheet.SetActiveCell(cell->first, cell->second);
  m_host.InvalidateView(false);
}

void CMeshUnstablePage::ShowFace(const Point2DArray* outline) {
  if (outline == nullptr || outline->GetCount() == 0) return;
  const Point2D last = outline->GetPoint(outline->GetCount() - 1);
  SelectCellAtPoint(Point3D(last.x, last.y, 0.0));
}

void CMeshUnstablePage::UpdateHeaders() {
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  meshsheet::WriteHeaders(m_sheet, m_headerMode, a.xmin, a.ymax, a.dx, a.dy);
}

void CMeshUnstablePage::GetActiveCell(std::int32_t& column, std::int32_t& row) const {
  column = -1;
  row = -1;
  if (m_nActiveCol >= 1 && m_nActiveRow >= 1) {
    column = m_nActiveCol;
    row = m_nActiveRow;
  }
}

void CMeshUnstablePage::OnSheetLeaveCell(int newColumn, int newRow) {
  if (newColumn < 1 || newRow < 1) return;
  m_nActiveCol = newColumn;
  m_nActiveRow = newRow;
  m_host.InvalidateView(true);
}
