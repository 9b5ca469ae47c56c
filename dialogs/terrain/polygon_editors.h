// The two polygon editors with a plan view, without their windows: the
// named-region editor ("領域編集": the case's list of polygon regions, each
// with a name and a corner table) and the water-plane range ("水平面描画範囲
// の設定": the polygon that limits the drawn water plane), and the plan view
// they share (layout of the area, contours of the ground, the overlays).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conditions/calc_area.h"
#include "controls/sheet_model.h"
#include "core/points.h"
#include "model/point_arrays.h"
#include "model/poly_area.h"

class COrbeckDoc;
class CDrawFigureObject;
class CField;

namespace planview {

struct PlotPercent {
  double left = 0, right = 0, top = 0, bottom = 0;
};
// The plot area of the area's plan for a base size t (80 and up): the
// longer side fills t percent; a larger t moves the plot up and left.
PlotPercent PlotArea(const CDataCalcArea& area, double t);
// The plane editor's base size from the view's enlargement m (the smaller
// of the width and height ratios to the opening size).
double PlaneBaseSize(double m);
// World range, plot area, pitches (major from 2 W, minor a fifth, minor
// grid off) and graph style.
void SetupFigure(CDrawFigureObject& figure, const CDataCalcArea& area, double t);

// Contour segments of the ground (two points per segment), split by the
// terrain drawing settings' extra contour level.
struct ContourSegments {
  Point2DArray ordinary;
  Point2DArray extra;
};
ContourSegments BuildContourSegments(COrbeckDoc& doc, CField& groundCopy);
// Axes and grid with titles, ordinary contours light blue, extra level brown.
void DrawBase(CDrawFigureObject& figure, const ContourSegments& segments);

// "( X , Y ) = ( %.3f , %.3f )".
std::string CursorText(const Point2D& p);

// The corner tables: X (column 1) and Y (column 2) are numbers; a row with
// an empty cell is no corner.
void DeclareCornerColumns(ISheet& table);
// The last row (from 1) whose columns 1 or 2 hold text; 0 for none.
int LastDataRow(const ISheet& table);
// Empty rows inserted before `at` / rows deleted, by moving the texts of
// columns 1 and 2 (the table grows by `count` on insertion).
void InsertTableRows(ISheet& table, int at, int count);
void DeleteTableRows(ISheet& table, int first, int last);
// The rows a paste may add to a corner table at the most.
inline constexpr int kMaxPasteRows = 100000;
// The selected block's text, tab-separated.
std::string CopyBlock(const ISheet& table);

}  // namespace planview

// Named-region editor: works on a copy of the case's region list and
// writes the whole copy back on OK.
class CPolyRegionModel {
 public:
  // Rows the table offers at least (more when corners need them).
  static constexpr int kTableRows = 1000;
  static constexpr int kRowMargin = 100;
  static constexpr ColorRef kDisabledBack = 0xA0A0A0;

  CPolyRegionModel(COrbeckDoc& doc, ISheet& table);

  // Opening: the copy, the table's enabling and colour, region 0 selected.
  void Open();
  // Whether rename, delete, the table and the combo box are enabled.
  bool ControlsEnabled() const { return m_regions.GetCount() > 0; }
  // The combo box entries: the names, "(Area%d)" for an empty one.
  std::vector<std::string> ComboNames() const;
  std::string ProposedName() const;

  void RefillTable();
  void RebuildOutline();
  void AddRegion(const std::string& name);
  void RenameRegion(const std::string& name);
  // Deletes the selected region (the caller has asked); the new selection.
  void DeleteRegion();
  void SelectRegion(int index);
  // A click in the plan view at a world point (Shift: snapped to the
  // nearest corner of any region). False when nothing was written.
  bool Click(const Point2D& world, bool shift, bool mouseInput);
  // The table's active row (the window reports cursor moves).
  void SetActiveRow(int row) { m_nActiveRow = row; }
  int ActiveRow() const { return m_nActiveRow; }

  // Table commands; each rebuilds the outline once.
  void InsertRows();
  void DeleteRows();
  // A cell changed (typed): the outline follows unless busy.
  void OnSheetChange(int column, int row);
  // A block was pasted, cut or emptied: the table keeps its margin of
  // empty rows and the outline follows, once.
  void OnSheetBlockChange();
  // OK: the table into the outline, the index put in range, the list
  // written back.
  void OnOK();

  // The overlay: every region, the selected one thick, the active row's
  // point marked.
  void DrawOverlay(CDrawFigureObject& figure) const;

  CPolyAreaArray m_regions;
  std::int32_t m_nSelected = -1;
  bool m_bBusy = false;
  int m_nActiveRow = 1;

 private:
  void ApplyEnabling();
  void KeepRows();

  COrbeckDoc& m_doc;
  ISheet& m_table;
};

// Water-plane range: edits the case's polygon in place, Cancel puts the
// backup back, OK also rebuilds the per-node inside flags.
class CPlaneAreaModel {
 public:
  static constexpr int kRowMargin = 100;

  CPlaneAreaModel(COrbeckDoc& doc, ISheet& table);

  void Open();
  void RebuildPolygon();
  bool Click(const Point2D& world, bool mouseInput);
  void SetActiveRow(int row) { m_nActiveRow = row; }
  int ActiveRow() const { return m_nActiveRow; }
  void OnSheetChange();
  // A block was pasted, cut or emptied: the table keeps its margin of
  // empty rows and the polygon follows, once.
  void OnSheetBlockChange();
  void OnOK();
  void OnCancel();
  // The outline with its direction arrow, and the rubber band from the
  // cursor while mouse input is on.
  void DrawOverlay(CDrawFigureObject& figure, bool mouseInput, const Point2D& cursor) const;

  Point2DArray m_backup;
  bool m_bBusy = false;
  int m_nActiveRow = 1;

 private:
  COrbeckDoc& m_doc;
  ISheet& m_table;
};
