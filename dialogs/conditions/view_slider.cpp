/*
 * Keeps a current view point and a history sheet of kRows saved points, mirrored in m_saved.
 * ShowValues writes the current point to the offset, angle and zoom edits and the three track
 * positions, and must run once before OnTrack is accepted. The ...Left handlers read the edits
 * back and normalise them. SaveToHistory and TakeFromHistory copy between the current point and a
 * sheet row, and InitSheet rebuilds the sheet from the flagged saved points. Sheet row r maps to
 * m_saved[r - 1]; columns 1 to 7 hold the numbers and column 8 the comment.
 */
#include "dialogs/conditions/view_slider.h"

#include <cmath>

#include "controls/exp_edit_rules.h"
#include "controls/sheet_cells.h"
#include "core/file_helpers.h"
#include "core/numeric.h"

namespace view_slider {

namespace {

void WriteRow(ISheet& sheet, int row, const CDataViewPoint& v) {
  SheetSetDouble(sheet, 1, row, v.offsetX, 0);
  SheetSetDouble(sheet, 2, row, v.offsetY, 0);
  SheetSetDouble(sheet, 3, row, v.offsetZ, 0);
  SheetSetDouble(sheet, 4, row, v.rotationX, 0);
  SheetSetDouble(sheet, 5, row, v.rotationY, 0);
  SheetSetDouble(sheet, 6, row, v.rotationZ, 0);
  SheetSetDouble(sheet, 7, row, v.zoom, 3);
}

// Truncates toward zero, so 12.7 gives 12 and -3.9 gives -3; an infinite or NaN entry becomes 0.
double Whole(double v) {
  const double t = std::trunc(v);
  return std::isfinite(t) ? t : 0.0;
}

// Header names without line breaks, indexed by column - 1 in TakeFromHistory's refusal text.
const char* const kColumnNames[kCols] = {"X", "Y", "Z", "Angle X", "Angle Y", "Angle Z", "Zoom", "Comment"};

}  // namespace

// Returns an empty string when the text can be taken, otherwise the warning. Columns outside 1 to
// 8 are always accepted, and column 8 refuses only an overlong comment.
std::string CheckHistoryCell(int column, std::string_view text) {
  // Offsets and angles are taken out as whole numbers.
  if (column >= 1 && column <= 3) return exp_edit::NumberWarning({-999999, 99999999, 0, true, true}, text);
  if (column >= 4 && column <= 6) return exp_edit::NumberWarning({-kAngleLimit, kAngleLimit, 0, true, true}, text);
  if (column == 7) return CheckCellNumber(text, 3, 0.001, 999.999, true);
  if (column == 8 && exp_edit::Utf8CharCount(text) > kCommentLength)
    return "コメントが長すぎます。\n\n（" + std::to_string(kCommentLength) + " 文字以内で入力してください。）";
  return {};
}

void CViewSliderModel::InitSheet(ISheet& sheet) const {
  // Only grows the sheet, so a larger sheet keeps its extra rows and columns.
  if (sheet.GetMaxCols() < kCols) sheet.SetMaxCols(kCols);
  if (sheet.GetMaxRows() < kRows) sheet.SetMaxRows(kRows);
  const char* headers[kCols] = {"X", "Y", "Z", "Angle\nX", "Angle\nY", "Angle\nZ", "Zoom", "Comment"};
  for (int c = 0; c < kCols; ++c) SheetSetText(sheet, c + 1, 0, headers[c]);
  for (int k = 0; k < kRows; ++k) {
    // Rows whose saved point has flag 0 keep whatever the sheet already held.
    if (m_saved[k].flag == 0) continue;
    WriteRow(sheet, k + 1, m_saved[k]);
    SheetSetText(sheet, 8, k + 1, m_saved[k].name);
  }
}

void CViewSliderModel::ShowValues() {
  // The tracks take the truncated angles, so an angle of 45.9 puts its track at 45.
  m_track = {TruncateToInt(m_current.rotationX), TruncateToInt(m_current.rotationY),
             TruncateToInt(m_current.rotationZ)};
  m_states.SetNumber(kAngleX, m_current.rotationX, 0);
  m_states.SetNumber(kAngleY, m_current.rotationY, 0);
  m_states.SetNumber(kAngleZ, m_current.rotationZ, 0);
  m_states.SetNumber(kOffsetX, m_current.offsetX, 0);
  m_states.SetNumber(kOffsetY, m_current.offsetY, 0);
  m_states.SetNumber(kOffsetZ, m_current.offsetZ, 0);
  m_states.SetNumber(kZoom, m_current.zoom, 3);
  m_bValuesShown = true;
}

bool CViewSliderModel::OnTrack(int x, int y, int z) {
  // Track moves are ignored until ShowValues has filled the edits once.
  if (!m_bValuesShown) return false;
  m_track = {x, y, z};
  m_current.rotationX = x;
  m_current.rotationY = y;
  m_current.rotationZ = z;
  m_states.SetNumber(kAngleX, x, 0);
  m_states.SetNumber(kAngleY, y, 0);
  m_states.SetNumber(kAngleZ, z, 0);
  return true;
}

CViewSliderModel::CViewSliderModel() {
  m_states.DeclareNumbers({kOffsetX, kOffsetY, kOffsetZ, kAngleX, kAngleY, kAngleZ});
  exp_edit::NumberRule zoom;
  zoom.minimum = 0.001;
  zoom.maximum = 999.999;
  zoom.decimals = 3;
  zoom.emptyAllowed = false;
  m_states.DeclareNumber(kZoom, zoom);
}

// An id with no declared rule, such as the comment, is always taken; a numeric edit is taken only
// while its text passes its rule.
bool CViewSliderModel::Takes(int id) const {
  const auto it = m_states.numbers.find(id);
  return it == m_states.numbers.end() || exp_edit::CheckNumber(it->second, m_states.Text(id)) == exp_edit::kValid;
}

void CViewSliderModel::OnOffsetLeft() {
  double* values[4] = {&m_current.offsetX, &m_current.offsetY, &m_current.offsetZ, &m_current.zoom};
  const int ids[4] = {kOffsetX, kOffsetY, kOffsetZ, kZoom};
  for (int k = 0; k < 4; ++k) {
    if (!Takes(ids[k])) continue;
    *values[k] = k < 3 ? Whole(m_states.Number(ids[k])) : RoundToDecimals(m_states.Number(kZoom), 3);
    m_states.SetNumber(ids[k], *values[k], k < 3 ? 0 : 3);
  }
}

void CViewSliderModel::OnAngleLeft() {
  double* angles[3] = {&m_current.rotationX, &m_current.rotationY, &m_current.rotationZ};
  const int ids[3] = {kAngleX, kAngleY, kAngleZ};
  for (int k = 0; k < 3; ++k) {
    if (!Takes(ids[k])) continue;
    *angles[k] = ClampToRange(-kAngleLimit, kAngleLimit, Whole(m_states.Number(ids[k])));
    m_states.SetNumber(ids[k], *angles[k], 0);
    m_track[k] = TruncateToInt(*angles[k]);
  }
}

void CViewSliderModel::ResetView() {
  // A nonzero m_nTsunamiMode starts at 80 degrees about X, otherwise at 45.
  m_current.rotationX = m_nTsunamiMode != 0 ? 80.0 : 45.0;
  m_current.rotationY = m_current.rotationZ = 0.0;
  m_current.offsetX = m_current.offsetY = m_current.offsetZ = 0.0;
  m_current.zoom = 1.0;
  m_states.SetText(kComment, "");
  ShowValues();
}

bool CViewSliderModel::SaveToHistory(ISheet& sheet, int row) {
  if (row < 1 || row > kRows) return false;
  WriteRow(sheet, row, m_current);
  // The trimmed comment goes to both the sheet and the saved point, so InitSheet later shows the
  // same text.
  const std::string comment = TrimWhiteSpace(m_states.Text(kComment));
  SheetSetText(sheet, 8, row, comment);
  CDataViewPoint& saved = m_saved[row - 1];
  saved = m_current;
  saved.name = comment;
  // Flag 1 makes InitSheet rewrite this row.
  saved.flag = 1;
  return true;
}

bool CViewSliderModel::TakeFromHistory(const ISheet& sheet, int row, std::string* refusal) {
  if (row < 1 || row > kRows) return false;
  // Every cell is checked before any value changes, so a refused row leaves the current point
  // untouched.
  for (int c = 1; c <= kCols; ++c) {
    const std::string why = CheckHistoryCell(c, sheet.GetText(c, row));
    if (why.empty()) continue;
    if (refusal != nullptr)
      *refusal = "視点の履歴 " + std::to_string(row) + " 行目の「" + kColumnNames[c - 1] + "」を取り出せません。\n\n" + why;
    return false;
  }
  double* targets[7] = {&m_current.offsetX,   &m_current.offsetY,   &m_current.offsetZ,
                        &m_current.rotationX, &m_current.rotationY, &m_current.rotationZ,
                        &m_current.zoom};
  // Offsets and angles are rounded to whole numbers here, unlike the truncation in the edit
  // handlers; zoom is kept as read.
  for (int c = 0; c < 7; ++c) {
    const double v = SheetGetDouble(sheet, c + 1, row, kNoValue);
    // An empty cell keeps the current value of that coordinate.
    if (v == kNoValue) continue;
    *targets[c] = c < 6 ? RoundToDecimals(v, 0) : v;
  }
  m_states.SetText(kComment, SheetGetText(sheet, 8, row));
  ShowValues();
  return true;
}

bool CViewSliderModel::ClearRow(ISheet& sheet, int row) {
  if (row < 1 || row > kRows) return false;
  for (int c = 1; c <= kCols; ++c) sheet.SetText(c, row, "");
  // Resetting the saved entry keeps InitSheet from restoring the cleared row.
  m_saved[row - 1].Reset();
  return true;
}

}  // namespace view_slider
