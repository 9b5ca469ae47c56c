// Cut and fill ("埋め戻し/はぎ取りの設定"): the dialog's rules without a
// window. Nodes of the calculation mesh are marked for backfill (1) or
// stripping (2); runs of marked nodes along a mesh row or column are
// levelled to the straight line between the ground at their two anchors;
// the depths are shown in a node sheet (cell (i + 1, j + 1) is node (i, j))
// with one decimal and read back from it on OK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conditions/calc_area.h"
#include "controls/sheet_model.h"
#include "core/color.h"
#include "model/free_section.h"
#include "model/point_arrays.h"

class COrbeckDoc;

class CDrawFigureObject;
class CContourList;
class CField;

namespace kirimori {

inline constexpr ColorRef kModeColors[3] = {MakeColorRef(255, 255, 255), MakeColorRef(255, 224, 48),
                                            MakeColorRef(0, 255, 160)};
inline constexpr ColorRef kContourColor = MakeColorRef(122, 180, 255);
inline constexpr ColorRef kMassContourColor = MakeColorRef(240, 144, 200);
inline constexpr ColorRef kMarkerColor = MakeColorRef(192, 0, 0);

// The colour of a mode; modes outside 0..2 take `fallback`'s colour.
ColorRef ModeColor(std::int32_t mode, std::int32_t fallback);

// Levelling along mesh rows (X) or columns (Y). `modes`, `ground` and
// `depths` hold nx*ny values at j*nx + i; `depths` is written only at the
// nodes of each marked run (never at an anchor outside the run, so a run
// cannot wipe its neighbour's depths). A run whose two anchors coincide
// (one node across) gets 0.
void LevelAlongX(std::int32_t nx, std::int32_t ny, const std::vector<std::int32_t>& modes,
                 const std::vector<double>& ground, std::vector<double>& depths);
void LevelAlongY(std::int32_t nx, std::int32_t ny, const std::vector<std::int32_t>& modes,
                 const std::vector<double>& ground, std::vector<double>& depths);

// The plot area of the plan view: the base size grows with the view
// (80, 83, 86, 87 percent) and the area keeps the calculation area's shape.
void LayoutPlanFigure(CDrawFigureObject& figure, const CDataCalcArea& area, int width, int height,
                      int openWidth, int openHeight);

// Splits mirrored contour lines into segments (two points each) outside
// and inside the unstable soil mass: inside where at either end the
// sliding surface lies more than 0.01 m below the ground.
void SplitContours(const CContourList& contours, const CField& ground, const CField& slide,
                   Point2DArray& outside, Point2DArray& inside);

class CKirimoriDialogData {
 public:
  // Opening: marks and depths from the work copy into the arrays and the
  // sheet (colours, depths other than 0 with one decimal), the radios from
  // its stored mode and direction. `ground` is nx*ny node heights.
  void Open(const CDataCalcArea& area, std::vector<double> ground, const CKirimoriSystem& work,
            ISheet& sheet);

  // Marks node (i, j) with the current mode and colours its cell.
  void MarkNode(std::int32_t i, std::int32_t j, ISheet& sheet);
  // A click in the plan view at a world point: moves the current node and
  // the active cell there; with `shift` also marks it. False outside the area.
  bool PickAt(const Point2D& world, bool shift, ISheet& sheet);
  // A click on a cell while mouse input is on marks its node.
  void ClickCell(std::int32_t col, std::int32_t row, ISheet& sheet);
  // "一括指定": marks the selected block; false (nothing changed) when the
  // block is not a block of cells.
  bool AssignSelection(ISheet& sheet);
  // "再計算" and the direction radios: depths from scratch, then shown.
  void Recalculate(ISheet& sheet);
  void ShowDepths(ISheet& sheet) const;
  // OK: the grid to store: the marks, the depths as the cells show them,
  // only raising depths on backfill and lowering ones on stripping nodes.
  CKirimoriSystem BuildResult(const ISheet& sheet) const;

  std::int32_t Index(std::int32_t i, std::int32_t j) const { return j * m_area.nx + i; }

  CDataCalcArea m_area;
  std::vector<double> m_ground;
  std::vector<std::int32_t> m_modes;
  std::vector<double> m_depths;
  std::int32_t m_nMode = 0;
  std::int32_t m_nDirection = 0;
  // 1-based node of the red marker.
  std::int32_t m_nCurrentCol = 1;
  std::int32_t m_nCurrentRow = 1;
  bool m_bMouseInput = false;
};

// What OK of the cut-and-fill dialog does to the case: the dialog's marks
// and depths replace the case's, and when `apply` the depths are applied to
// the ground (the sliding surface then shows the old ground; the depths,
// and the marks when `clearAreas`, are cleared). A refused application
// changes no surface and gives the reason.
struct StoreOutcome {
  bool applied = false;
  bool changed = false;  // the case changed (marks, depths or surfaces)
  std::string refusal;   // why the application was refused
};
StoreOutcome StoreInCase(COrbeckDoc& doc, const CKirimoriSystem& work, bool apply, bool clearAreas);

}  // namespace kirimori
