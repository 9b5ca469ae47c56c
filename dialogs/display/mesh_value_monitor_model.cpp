/*
 * Backs the mesh value monitor. It picks the item list for the current analysis, loads the
 * selected item's grid from the tsunami data or the landslide run, and writes it into a sheet as
 * formatted text. The grid size comes from the calculation area at construction, and SelectItem
 * drops any grid of another size, so Fill and its index arithmetic only ever see nx × ny values.
 * StepText, SourceAreaCells, OutlineText and SurfaceText read the document directly for the other
 * parts of the window.
 */
#include "dialogs/display/mesh_value_monitor_model.h"

#include <cmath>

#include "controls/sheet_cells.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "platform/number_format.h"

namespace mesh_monitor {

std::vector<std::string> LandslideItems() {
  std::vector<std::string> items;
  // There are eight landslide items, numbered with two digits from "01) ".
  for (int k = 0; k < 8; ++k)
    items.push_back(platform::Format("%02d) ", k + 1) + LoadMessageText(1230, k));
  return items;
}

std::vector<std::string> TsunamiItems(bool landslideLayer) {
  std::vector<std::string> items = {"1) " + LoadMessageText(1231, 0),
                                    "2)" + LoadMessageText(1231, 1)};
  // The third tsunami item exists only when the document has a landslide layer.
  if (landslideLayer) items.push_back("3)" + LoadMessageText(1231, 2));
  return items;
}

// Landslide items 0 and 1 show 3 decimals at any size, and item 7 shows 1. The pair lets CellText
// pick different decimals above and below a magnitude of 1.
Decimals DecimalsOf(bool tsunami, int index) {
  if (tsunami) return index == 2 ? Decimals{1, 2} : Decimals{2, 2};
  switch (index) {
    case 0:
    case 1: return {3, 3};
    case 7: return {1, 1};
    default: return {1, 2};
  }
}

std::string CellText(double value, Decimals decimals, bool showZero, bool tsunami,
                     double noData) {
  // The tsunami no-data value and non-finite values give an empty cell. A magnitude below 0.001 is
  // also left empty unless showZero is set. Everything else is 8 wide, with large decimals from
  // 1.0 up.
  if (tsunami && value == noData) return {};
  if (!std::isfinite(value)) return {};
  const double magnitude = std::fabs(value);
  if (!showZero && magnitude < 0.001) return {};
  return FormatNumber(8, magnitude >= 1.0 ? decimals.large : decimals.small, value, true);
}

// Scans column by column and skips cells SheetGetDouble reads as kNoValue. The first value seeds
// both ends, and ties keep the earlier cell because only strict < and > replace. With no readable
// value the result is empty.
std::string MinMaxText(const ISheet& sheet) {
  bool any = false;
  double low = 0, high = 0;
  int lowCol = 0, lowRow = 0, highCol = 0, highRow = 0;
  for (int c = 1; c <= sheet.GetMaxCols(); ++c) {
    for (int r = 1; r <= sheet.GetMaxRows(); ++r) {
      const double v = SheetGetDouble(sheet, c, r, kNoValue);
      if (v == kNoValue) continue;
      if (!any) {
        any = true;
        low = high = v;
        lowCol = highCol = c;
        lowRow = highRow = r;
        continue;
      }
      if (v < low) {
        low = v;
        lowCol = c;
        lowRow = r;
      }
      if (v > high) {
        high = v;
        highCol = c;
        highRow = r;
      }
    }
  }
  if (!any) return {};
  return platform::Format("Min = %.1f (%d,%d) Max = %.1f (%d,%d)", low, lowCol, lowRow, high,
                          highCol, highRow);
}

CMeshMonitorModel::CMeshMonitorModel(const COrbeckDoc& doc) : m_doc(doc) {
  // Any analysisMode other than 0 selects the tsunami items.
  m_bTsunami = doc.m_Property.calcCondition.analysisMode != 0;
  const CDataCalcArea area = doc.m_Property.GetCalcArea();
  // Negative counts become 0, so the size products below never come from a negative count.
  m_nx = std::max(0, area.nx);
  m_ny = std::max(0, area.ny);
  m_items = m_bTsunami ? TsunamiItems(doc.m_Tsunami.landslide != 0) : LandslideItems();
  // Selecting item 0 here loads the first grid, so Fill has values straight after construction.
  SelectItem(0);
}

void CMeshMonitorModel::SelectItem(int index) {
  m_item = index;
  m_values.clear();
  // An index outside the list is still recorded in m_item but leaves m_values empty.
  if (index < 0 || index >= static_cast<int>(m_items.size())) return;
  std::vector<double> grid;
  if (m_bTsunami) {
    grid = m_doc.m_Tsunami.CopyLayerGrid(index);
  } else if (const CSlideMovement* run = m_doc.GetMovement()) {
    grid = run->GetMonitorValues(index);
  }
  // A grid built on another area than the calculation area is not shown:
  // the cells would read past its end or show the wrong meshes.
  if (grid.size() != static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny)) return;
  m_values = std::move(grid);
}

void CMeshMonitorModel::Fill(ISheet& sheet, bool showZero) const {
  if (m_values.empty()) {
    // With no grid, the sheet gets empty text at (-1, -1) and no cell is written.
    SheetSetText(sheet, -1, -1, "");
    return;
  }
  const Decimals d = DecimalsOf(m_bTsunami, m_item);
  const double noData = m_doc.m_Tsunami.meshNullValue;
  for (int c = 1; c <= m_nx; ++c)
    for (int r = 1; r <= m_ny; ++r) {
      // Sheet row r reads grid row ny - r, so row 1 shows the last grid row. For nx 3 and ny 2,
      // cell (2, 1) reads index 1 × 3 + 1 = 4.
      const double v = m_values[static_cast<std::size_t>(m_ny - r) * m_nx + (c - 1)];
      sheet.SetText(c, r, CellText(v, d, showZero, m_bTsunami, noData));
    }
}

std::string CMeshMonitorModel::StepText() const {
  if (m_values.empty()) return {};
  long step = 0;
  double time = 0.0;
  if (m_bTsunami) {
    step = m_doc.m_Tsunami.currentStep;
    const double dt = m_doc.m_Tsunami.settings.timeStep;
    // A time step left at kNoValue gives time 0; otherwise the time is step × dt.
    time = dt == kNoValue ? 0.0 : step * dt;
  } else if (const CSlideMovement* run = m_doc.GetMovement()) {
    step = run->m_nStep;
    time = run->m_Time;
  }
  // With timeDisplayHours set to 1, the time goes through FormatElapsedTime instead of being shown
  // as seconds.
  if (m_doc.m_Property.outputSetting.timeDisplayHours == 1)
    return platform::Format("Step : %ld  Time : ", step) + FormatElapsedTime(time, 0, 0);
  return platform::Format("Step : %ld  Time : %.1f sec", step, time);
}

std::vector<std::pair<int, int>> CMeshMonitorModel::SourceAreaCells() const {
  std::vector<std::pair<int, int>> cells;
  const std::vector<double>& flags = m_doc.m_Property.meshParam.areaCode;
  const std::size_t count = static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny);
  // A flag list shorter than the grid yields no cells. Only flags exactly 1.0 count, and cells are
  // 1-based (i + 1, j + 1) with no row flip, unlike Fill.
  if (flags.size() < count) return cells;
  for (int j = 0; j < m_ny; ++j)
    for (int i = 0; i < m_nx; ++i)
      if (flags[static_cast<std::size_t>(j) * m_nx + i] == 1.0) cells.emplace_back(i + 1, j + 1);
  return cells;
}

std::string CMeshMonitorModel::OutlineText() const {
  Point3DArray points;
  m_doc.ExtractOutlineLines(points, 1, false);
  std::string text;
  for (const Point3D& p : points)
    text += platform::Format("%.3f, %.3f, %.3f\r\n", p.x, p.y, p.z);
  return text;
}

std::string CMeshMonitorModel::SurfaceText() const {
  const CSlideMovement* run = m_doc.GetMovement();
  if (run == nullptr || m_nx <= 0 || m_ny <= 0) return {};
  // Adds run item 2 to surface 1's node values, reading item rows with the same flip Fill uses (ny
  // - 1 - j). A value count other than nx × ny, or a mesh smaller than the area, gives empty text.
  const std::vector<double> thickness = run->GetMonitorValues(2);
  const CField& surface = m_doc.GetField(1);
  const CGridPoints& mesh = surface.GetMesh();
  const std::size_t count = static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny);
  if (thickness.size() != count || mesh.GetNx() < m_nx || mesh.GetNy() < m_ny) return {};
  std::string text;
  for (int j = 0; j < m_ny; ++j) {
    for (int i = 0; i < m_nx; ++i) {
      const double v = surface.GetNodeValue(i, j) +
                       thickness[static_cast<std::size_t>(m_ny - 1 - j) * m_nx + i];
      text += platform::Format(" %9.2f\t", v);
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace mesh_monitor
