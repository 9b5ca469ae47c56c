// The mesh-value monitor without its window: the quantities offered per
// analysis mode, the value grid of the chosen one, the cell texts (mesh rows
// from the north as sheet rows), the step line, the extremes read back from
// the cell texts, the source-area marking, the text sizes and the two
// hidden clipboard texts. The wx dialog binds it to a CSpreadSheet.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "controls/sheet_model.h"

class COrbeckDoc;

namespace mesh_monitor {

// Decimals of a quantity: for |v| >= 1 and for |v| < 1.
struct Decimals {
  int large = 1;
  int small = 2;
};

// The list entries of analysis mode 0 ("01) ..." for the eight landslide
// quantities) and of modes 1 and 2 (the landslide layer only when the
// tsunami results carry one).
std::vector<std::string> LandslideItems();
std::vector<std::string> TsunamiItems(bool landslideLayer);
Decimals DecimalsOf(bool tsunami, int index);

// The text of one cell: empty for a hidden near-zero value (|v| < 0.001
// with showZero clear) and, in the tsunami modes, for the no-data value;
// else the value in 8 characters ("%.1e" when it does not fit).
std::string CellText(double value, Decimals decimals, bool showZero, bool tsunami,
                     double noData);

// Text sizes: factors on the text size, the column width and the row
// height read from the sheet at start.
struct TextSize {
  double text, column, row;
};
inline constexpr TextSize kTextSizes[3] = {{0.85, 0.6, 0.85}, {1.0, 0.77, 1.0}, {1.25, 1.0, 1.3}};
inline constexpr const char* kTextSizeNames[3] = {"Font - SS", "Font - S", "Font - M"};

// "Min = %.1f (%d,%d) Max = %.1f (%d,%d)" over the cells that hold a
// number; the first cell of the column-major scan wins ties. Empty when no
// cell has a value.
std::string MinMaxText(const ISheet& sheet);

class CMeshMonitorModel {
 public:
  explicit CMeshMonitorModel(const COrbeckDoc& doc);

  bool IsTsunami() const { return m_bTsunami; }
  int Nx() const { return m_nx; }
  int Ny() const { return m_ny; }
  const std::vector<std::string>& Items() const { return m_items; }
  // The value grid of the quantity (empty when the provider has none or
  // when its size does not match the calculation area).
  void SelectItem(int index);
  int SelectedItem() const { return m_item; }
  bool HasGrid() const { return !m_values.empty(); }
  const std::vector<double>& Values() const { return m_values; }

  // Writes every cell (1..nx, 1..ny); without a grid every cell is emptied.
  void Fill(ISheet& sheet, bool showZero) const;
  // The step line; empty without a grid.
  std::string StepText() const;
  // Sheet cells (column, row from 1) of the source-area meshes.
  std::vector<std::pair<int, int>> SourceAreaCells() const;
  // Ctrl+Shift+M: the outline points "x, y, z" one per CRLF line.
  std::string OutlineText() const;
  // Ctrl+Shift+S: sliding surface + current thickness, northern row first;
  // empty when the surface mesh or the run's thickness is missing.
  std::string SurfaceText() const;

 private:
  const COrbeckDoc& m_doc;
  bool m_bTsunami = false;
  int m_nx = 0, m_ny = 0;
  std::vector<std::string> m_items;
  int m_item = 0;
  std::vector<double> m_values;
};

}  // namespace mesh_monitor
