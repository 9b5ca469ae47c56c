/*
 * Keeps two spreadsheet grids of control points (X, Y, value) in step with the document's fields.
 * surfaceSelection in the document's fieldDraw settings picks the grid and field: 1 is the ground
 * sheet with field 0, and 3 is the second sheet with field 1 or 2 by editedValueKind. Any other
 * value leaves both null, and the editing methods return early. FillSheet copies points into the
 * chosen grid, raising the document's controlPointCapacity when needed. OnSheetChange and
 * OnSheetBlockChange write grid edits back to the field. FillBothSheets and RefreshPage
 * temporarily overwrite surfaceSelection to fill a grid and then put it back.
 */
#include "dialogs/terrain/control_point_model.h"

#include <algorithm>
#include <cmath>

#include "controls/sheet_cells.h"
#include "dialogs/terrain/terrain_common.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace {
// Default value handed to SheetGetDouble and compared afterwards, so a cell that yields no value
// can be told from a real 0.
constexpr double kEmpty = 1e300;
}

CControlPointPage::CControlPointPage(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& ground, ISheet& second)
    : m_doc(doc), m_host(host), m_ground(ground), m_second(second) {}

ISheet* CControlPointPage::TargetSheet() const {
  const std::int32_t sel = m_doc.m_Property.fieldDraw.surfaceSelection;
  if (sel == 1) return &m_ground;
  if (sel == 3) return &m_second;
  return nullptr;
}

CField* CControlPointPage::TargetField() const {
  const CDataFieldDraw& d = m_doc.m_Property.fieldDraw;
  if (d.surfaceSelection == 1) return &m_doc.GetField(0);
  if (d.surfaceSelection == 3) {
    // With selection 3, an editedValueKind other than 1 or 2 leaves no target field, so the page
    // accepts no edits.
    if (d.editedValueKind == 1) return &m_doc.GetField(1);
    if (d.editedValueKind == 2) return &m_doc.GetField(2);
  }
  return nullptr;
}

bool CControlPointPage::IsTargetLocked() const {
  ISheet* s = TargetSheet();
  // Cell (1,1) stands for the whole sheet, since RefreshPage locks sheets only as a whole. The
  // size checks avoid querying a sheet with no cells.
  return s != nullptr && s->GetMaxCols() > 0 && s->GetMaxRows() > 0 && s->IsLocked(1, 1);
}

void CControlPointPage::SetupSheets() {
  // One row per control point the capacity allows; a negative capacity gives an empty sheet.
  const int rows = std::max(m_doc.m_Property.calcArea.controlPointCapacity, 0);
  const std::int32_t second = m_doc.m_Property.fieldDraw.editedValueKind;
  for (ISheet* s : {&m_ground, &m_second}) {
    s->SetMaxCols(3);
    s->SetMaxRows(rows);
    s->SetText(0, 0, "No.");
    s->SetText(1, 0, "X");
    s->SetText(2, 0, "Y");
    // X, Y and the value are numbers; a row with an empty cell is not taken.
    for (int c = 1; c <= 3; ++c) s->SetNumberColumn(c, {});
  }
  m_ground.SetText(3, 0, "標高 ZG");
  // The second sheet's value header follows editedValueKind: 1 gets one heading, and any other
  // value gets the other.
  m_second.SetText(3, 0, second == 1 ? "標高 ZS" : "土厚 HS");
}

int CControlPointPage::ShownSheet() const {
  const std::int32_t sel = m_doc.m_Property.fieldDraw.surfaceSelection;
  // Index of the grid in view: 0 ground, 1 second, -1 none.
  return sel == 1 ? 0 : sel == 3 ? 1 : -1;
}

void CControlPointPage::RefreshPage() {
  SetupSheets();
  // Static, so it is shared by every page instance. 0 means not yet seen, so the first call adopts
  // the current kind without refilling.
  static std::int32_t s_lastSecond = 0;
  CDataFieldDraw& d = m_doc.m_Property.fieldDraw;
  if (s_lastSecond == 0) s_lastSecond = d.editedValueKind;
  // When the second field's kind changed, the second sheet is refilled from the newly chosen field
  // by forcing selection 3.
  if (s_lastSecond != d.editedValueKind) {
    s_lastSecond = d.editedValueKind;
    const std::int32_t saved = d.surfaceSelection;
    d.surfaceSelection = 3;
    FillSheet();
    // The saved selection is restored only if it lies in 0..4; otherwise it becomes 0.
    d.surfaceSelection = (saved >= 0 && saved <= 4) ? saved : 0;
  }
  // Both sheets are unlocked first, so a lock from a previous input combination never lingers.
  m_ground.SetLocked(sheet::kAll, sheet::kAll, false);
  m_second.SetLocked(sheet::kAll, sheet::kAll, false);
  const std::int32_t mode = d.inputCombination;
  if ((mode == 1 && m_nSurface == 2) || (mode == 2 && m_nSurface == 1))
    m_second.SetLocked(sheet::kAll, sheet::kAll, true);
  if (mode == 3) m_ground.SetLocked(sheet::kAll, sheet::kAll, true);
  // Text colour follows the lock state of cell (1,1), matching IsTargetLocked.
  for (ISheet* s : {&m_ground, &m_second})
    s->SetForeColor(sheet::kAll, sheet::kAll, s->GetMaxRows() > 0 && s->IsLocked(1, 1) ? meshsheet::kLockedText
                                                                                       : sheet::kDefaultFore);
}

void CControlPointPage::FillSheet() {
  ISheet* s = TargetSheet();
  CField* f = TargetField();
  if (s == nullptr || f == nullptr) return;
  const int n = f->GetControlPointCount();
  int& capacity = m_doc.m_Property.calcArea.controlPointCapacity;
  if (capacity < n) {
    // Raises the capacity to the next multiple of 1000 strictly above n. Example: 2345 points give
    // 3000, and 3000 points give 4000.
    const int raised = (n / 1000) * 1000 + 1000;
    const std::string text = platform::Format("読み込んだ Control Point 数 (%d) が、設定表示容量 (%d) ", n, capacity) +
                             platform::Format("を超えていますので\nControl Point 表示容量を %d 点とします\n", raised);
    capacity = raised;
    platform::ShowMessageBox(text, terrain::kAppTitle, platform::MsgButtons::Ok, platform::MsgIcon::Information);
    // The sheets are resized to the new capacity before filling, and the callback, if set, passes
    // the new value on.
    SetupSheets();
    if (m_onCapacityRaised) m_onCapacityRaised(capacity);
  }
  if (capacity != 0) {
    // Clears the X, Y and value cells of every row so rows past the last point are blank. The No.
    // column is left as it is.
    for (int r = 1; r <= s->GetMaxRows(); ++r)
      for (int c = 1; c <= 3; ++c) s->SetText(c, r, "");
    for (int k = n - 1; k >= 0; --k) {
      const CCoordinate& p = f->GetControlPoint(k);
      // Point k goes to row k+1, with values written to 3 decimals.
      SheetSetDouble(*s, 1, k + 1, p.x, 3);
      SheetSetDouble(*s, 2, k + 1, p.y, 3);
      SheetSetDouble(*s, 3, k + 1, p.z, 3);
    }
    if (n >= 1) s->SetActiveCell(1, 1);
  }
}

void CControlPointPage::FillBothSheets() {
  CDataFieldDraw& d = m_doc.m_Property.fieldDraw;
  const std::int32_t saved = d.surfaceSelection;
  // With nothing selected, neither sheet is filled.
  if (saved == 0) return;
  d.surfaceSelection = 1;
  FillSheet();
  d.surfaceSelection = 3;
  FillSheet();
  d.surfaceSelection = (saved >= 0 && saved <= 4) ? saved : 0;
}

void CControlPointPage::SetSheetRowCount(int count) {
  m_ground.SetMaxRows(std::max(count, 0));
  m_second.SetMaxRows(std::max(count, 0));
}

void CControlPointPage::OnSheetChange(int c, int r) {
  // m_bBusy makes any change reported during OnSheetBlockChange return at once. Header row and
  // column 0 are ignored.
  if (m_bBusy || c <= 0 || r <= 0) return;
  ISheet* s = TargetSheet();
  CField* f = TargetField();
  if (s == nullptr || f == nullptr) return;
  const int n = f->GetControlPointCount();
  // Only existing rows or the row just after the last can be edited, so points stay contiguous.
  // Example: with 5 points, rows 1–5 edit points 0–4, row 6 appends, and row 7 or later is
  // ignored.
  if (r > n + 1) return;
  const double x = SheetGetDouble(*s, 1, r, kEmpty), y = SheetGetDouble(*s, 2, r, kEmpty),
               z = SheetGetDouble(*s, 3, r, kEmpty);
  // A row with any empty or non-finite cell changes nothing, so a new point is only added once all
  // three cells hold numbers.
  if (x == kEmpty || y == kEmpty || z == kEmpty || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
    return;
  if (r == n + 1) {
    // The first point goes in through SetControlPoints with a count of 1; later ones are appended.
    if (n == 0) {
      const double xyz[3] = {x, y, z};
      f->SetControlPoints(xyz, 1);
    } else {
      f->AddControlPoint(x, y, z);
    }
  } else {
    f->SetControlPoint(r - 1, x, y, z);
  }
  m_host.DataModified();
  m_host.InvalidateView(false);
}

void CControlPointPage::OnActiveCell(int c, int r) {
  if (c <= 0 || r <= 0) return;
  m_nActiveCol = c;
  m_nActiveRow = r;
  m_host.InvalidateView(true);
}

std::string CControlPointPage::CopyText() const {
  ISheet* s = TargetSheet();
  if (s == nullptr) return {};
  // Copies the current selection block as tab-separated text, one line per row.
  const sheet::Block b = SheetGetSelection(*s, false);
  std::vector<std::vector<std::string>> cells;
  for (int r = b.row1; r <= b.row2; ++r) {
    cells.emplace_back();
    for (int c = b.col1; c <= b.col2; ++c) cells.back().push_back(s->GetText(c, r));
  }
  return sheet::FormatTsv(cells);
}

void CControlPointPage::ReplacePointsFromSheet(ISheet& s, CField& f) {
  std::vector<double> xyz;
  for (int r = 1; r <= s.GetMaxRows(); ++r) {
    const double x = SheetGetDouble(s, 1, r, kEmpty), y = SheetGetDouble(s, 2, r, kEmpty),
                 z = SheetGetDouble(s, 3, r, kEmpty);
    // Incomplete rows are skipped, so later rows move up and the points come out renumbered
    // without gaps.
    if (x == kEmpty || y == kEmpty || z == kEmpty || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
      continue;
    xyz.insert(xyz.end(), {x, y, z});
  }
  // The point count is the number of triples, with nullptr passed when no row was complete.
  f.SetControlPoints(xyz.empty() ? nullptr : xyz.data(), static_cast<std::int32_t>(xyz.size() / 3));
}

bool CControlPointPage::TakesBlockEdit() const {
  if (TargetSheet() == nullptr || TargetField() == nullptr) return false;
  // The locked message is shown only for a locked target; a missing target is refused silently.
  if (IsTargetLocked()) {
    meshsheet::ShowLockedMessage();
    return false;
  }
  return true;
}

void CControlPointPage::OnSheetBlockChange() {
  ISheet* s = TargetSheet();
  CField* f = TargetField();
  if (s == nullptr || f == nullptr) return;
  // OnSheetChange is kept from acting while the sheet is rebuilt and refilled; the refill shows
  // the compacted list.
  m_bBusy = true;
  ReplacePointsFromSheet(*s, *f);
  FillSheet();
  m_host.InvalidateView(true);
  m_bBusy = false;
  // The document is marked modified only after m_bBusy is cleared.
  m_host.DataModified();
}

std::int32_t ApplyControlPointCapacity(COrbeckDoc& doc, const std::string& text, bool force, bool* changed) {
  if (changed) *changed = false;
  std::int32_t& capacity = doc.m_Property.calcArea.controlPointCapacity;
  // Empty text counts as 0, and any value is clamped to 0..9999999 before use.
  const std::int64_t raw = text.empty() ? 0 : platform::ParseLeadingInteger(text);
  const std::int32_t value = static_cast<std::int32_t>(std::clamp<std::int64_t>(raw, 0, 9999999));
  int most = 0;
  // The largest point count over fields 0 to 2 is the least capacity allowed.
  for (int k = 0; k < 3; ++k) most = std::max(most, doc.GetField(k).GetControlPointCount());
  // Unless forced, a capacity below that count is refused and the current one returned with
  // changed false. Example: with 120 points, "100" leaves the capacity as it was.
  if (!force && value < most) return capacity;
  // Re-entering the current capacity leaves changed false.
  if (value == capacity) return capacity;
  capacity = value;
  if (changed) *changed = true;
  return capacity;
}
