// The ellipsoid slip-surface section editor ("楕円すべり面作成用の断面設定")
// without a window: the three tables (plan line, longitudinal section A, B
// and centre, cross section C, D and centre), the two work systems (main
// and sub section), picking, the result text with the sliding mass and its
// volumes, and the drawing of the plan and section views.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "conditions/calc_area.h"
#include "controls/sheet_model.h"
#include "model/ellipse_system.h"
#include "model/point_arrays.h"

class CDrawFigureObject;
class CContourList;
class COrbeckDoc;

namespace ellipse {

enum View : int { kPlan = 0, kLongitudinal = 1, kCross = 2 };

// The texts of the result box.
std::string NotesText();
inline constexpr const char* kOverlapNote =
    "※ 作成した2つの土塊が部分的に重なる場合、地すべり土塊の総体積は、2つの断面沿いの土塊の和より小さくなります。";

// A typed "*" (blanks around it allowed): the ground elevation is wanted,
// as with the keypad's multiply key.
bool IsTerrainRequest(std::string_view text);
// The check of text typed into a cell of a table (1-based column): ""
// takes it, otherwise the cell keeps its old text and the message is
// shown. A cell holds one number or nothing; "*" is taken in the
// elevation column of the section tables, where it asks for the ground
// elevation.
std::string CheckTypedCell(View view, std::int32_t col, std::string_view text);

// What the result pass computes.
struct MassResult {
  double maxDepth = kNoValue;
  double currentVolume = 0.0;
  double totalVolume = 0.0;
};

// Depth-weighted volume between the ground and the lower of the given
// sliding surfaces over the node mesh (two triangles per cell, split along
// (i + 1, j) - (i, j + 1)); nodes without a sliding surface count 0.
double MassVolume(const CDataCalcArea& area, const std::vector<double>& ground,
                  const std::vector<double>& surface);

class CEllipseSectionModel {
 public:
  CEllipseSectionModel(COrbeckDoc& doc, std::array<CEllipseSystem, 2>& work,
                       std::array<Point3DArray, 2>& nodes, std::array<Point3DArray, 2>& links, ISheet& plan,
                       ISheet& longitudinal, ISheet& cross);

  CEllipseSystem& Current() { return m_work[m_nCurrent]; }
  CEllipseSystem& Other() { return m_work[(m_nCurrent + 1) % 2]; }

  // Writes the row and column labels of the three tables.
  void WriteLabels();
  void RefreshTables();
  // The plan table changed (or a plan pick ended).
  void OnChangePlan();
  void UpdateFromLongitudinalTable();
  void UpdateFromCrossTable();
  void UpdateResultText();

  // A pick in a view at world or section coordinates with the table's
  // active cell; returns the row that should become active (unchanged when
  // the pick does not move it), or 0 when the pick is ignored.
  std::int32_t Pick(View view, Point2D p, bool shift, std::int32_t activeCol, std::int32_t activeRow);
  // "*" (either key, or typed into the cell) in column 2 of the
  // longitudinal or cross table.
  void TerrainElevationKey(View view, std::int32_t activeCol, std::int32_t activeRow);
  // false (a box should say 1208) when the main section cannot be cleared.
  bool CanInitialize() const;
  void Initialize();
  void SwitchSection(std::int32_t section);
  // Message 1209's variant for OK.
  std::int32_t OkQuestionVariant() { return Current().IsEllipsoidDefined() ? 0 : 1; }

  // The ground elevation along a section's plan line at abscissa s.
  double GroundAt(View view, double s);
  bool SectionLineValid(View view);

  // --- Views ---------------------------------------------------------------------
  void LayoutPlan(CDrawFigureObject& f, double growth) const;
  // World range of a section view for a device of width x height pixels;
  // false when the section line is not valid.
  bool SectionRange(View view, int width, int height, CDataCalcArea& range);
  void LayoutSection(CDrawFigureObject& f, const CDataCalcArea& range) const;
  void DrawPlanFigure(CDrawFigureObject& f, const CContourList& contours);
  void DrawPlanRubberBand(CDrawFigureObject& f, std::int32_t activeRow);
  void DrawSectionFigure(CDrawFigureObject& f, View view);

  std::int32_t m_nCurrent = 0;
  std::array<bool, 3> m_bMouse{false, false, false};
  std::array<Point2D, 3> m_cursor;
  std::string m_resultText;
  bool m_bSubEnabled = false;
  MassResult m_mass;
  std::array<Point2DArray, 2> m_groundProfile;
  std::array<Point2DArray, 2> m_slideProfile;

 private:
  Point2D ReadPoint(const ISheet& t, std::int32_t row) const;
  void ComputeMass(const CEllipseSystem& s, Point3DArray& nodes, Point3DArray& links, double* maxDepth) const;
  void Profiles(View view);

  COrbeckDoc& m_doc;
  std::array<CEllipseSystem, 2>& m_work;
  std::array<Point3DArray, 2>& m_nodes;
  std::array<Point3DArray, 2>& m_links;
  ISheet& m_plan;
  ISheet& m_lon;
  ISheet& m_cross;
};

}  // namespace ellipse
