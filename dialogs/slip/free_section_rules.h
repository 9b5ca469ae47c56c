// The free section ("任意断面形状の出力"): a straight line placed by typed
// coordinates or by clicks in a plan view, the terrain profiles along it,
// their coordinate table and the profile chart. Rules and drawing without
// a window.
#pragma once

#include "conditions/calc_area.h"
#include "controls/sheet_model.h"
#include "core/points.h"
#include "model/point_arrays.h"

class CDrawFigureObject;
class CContourList;
class COrbeckDoc;

namespace freesection {

inline constexpr ColorRef kContourColor = MakeColorRef(136, 200, 255);
inline constexpr ColorRef kLineColor = MakeColorRef(0, 0, 160);
inline constexpr ColorRef kRubberColor = MakeColorRef(0, 0, 128);
inline constexpr ColorRef kGroundColor = MakeColorRef(0, 192, 0);
inline constexpr ColorRef kSlideColor = MakeColorRef(255, 64, 64);
inline constexpr ColorRef kResultColor = MakeColorRef(160, 48, 255);

struct Profiles {
  Point2DArray ground;
  Point2DArray slide;
  Point2DArray result;
};

// The end-point table's columns X and Y hold numbers (an empty cell: the
// point is not set).
void DeclareEndpointTable(ISheet& endpoints);
// The end-point table (rows 1 and 2, columns X and Y) into the line: a
// missing start leaves the line as it was; a missing end keeps its direction.
void RebuildLine(const ISheet& endpoints, Line2D& line);
// The line's start and end into the table (3 decimals; unset: empty).
void WriteEndpoints(ISheet& endpoints, const Line2D& line);
// A world point into the active row; true when the row was the start row
// (the next click then places the end).
bool PlacePoint(ISheet& endpoints, std::int32_t activeRow, const Point2D& p);

// Ground and sliding-surface profiles along a valid line; with results the
// thickness result (surface 4) over a sliding surface, else surface 6.
void UpdateProfiles(const COrbeckDoc& doc, const Line2D& line, Profiles& profiles);
// One row per ground point: distance, ground, sliding surface, result.
void FillCoordinateTable(ISheet& table, const Profiles& profiles);

// Plan view: the calculation area, graph style without minor grid.
void LayoutPlan(CDrawFigureObject& figure, const CDataCalcArea& area);
void DrawPlanBase(CDrawFigureObject& figure, const CContourList& contours);
// The section line with its end markers, and the rubber band from the
// fixed end to the cursor while mouse input is on.
void DrawPlanOverlay(CDrawFigureObject& figure, const Line2D& line, bool mouseInput, const Point2D& cursor,
                     std::int32_t activeRow);

// The chart's value range; false when there is nothing to draw.
bool ProfileRange(const Profiles& profiles, const Line2D& line, bool sameScale, CDataCalcArea& range);
// The plot area in the chart frame of width x height pixels.
void LayoutProfile(CDrawFigureObject& figure, const CDataCalcArea& range, bool sameScale, int width, int height);
// The whole chart: range, layout, grid, labels and the three lines.
void DrawProfile(CDrawFigureObject& figure, const Profiles& profiles, const Line2D& line, bool sameScale,
                 CDataCalcArea& range);

}  // namespace freesection
