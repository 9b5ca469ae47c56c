// The two cutting sections of the 3D view without any window: mesh numbers
// and their map positions, the crossing readout, the layout of the section
// position dialog, the chart rectangles, the profile lines of both charts
// (node values, mapping into the plot box, clipping at the frame), their
// grid and labels drawn through an IFigureCanvas, the mouse readout and the
// rows of the section coordinates tables.
//
// Row orders: the document's surfaces count rows from the north; the
// landslide engine's arrays and the tsunami mesh count them from the south.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conditions/calc_area.h"
#include "conditions/draw_records.h"
#include "controls/sheet_model.h"
#include "core/ui_helpers.h"
#include "dialogs/slip/figure_canvas.h"

class COrbeckDoc;

namespace section {

// The profile lines; the slot selects colour and width in CDataSectionView.
enum SectionLineKind : std::int32_t {
  kGroundLine = 1,
  kSlipLine = 2,
  kAfterCalcLine = 3,
  kWaterPlaneLine = 10,
  kWaveLine = 11,
};
// 0..4 for the five kinds, -1 for any other number.
int LineSlot(int kind);
// Captions of the slots in the line table.
extern const char* const kLineCaptions[5];
// The line table: column 1 the colours, column 2 the widths
// (kLineWidthRule).
void DeclareLineTable(ISheet& lines);
// A line width: a whole number of pixels from 1 to 100 (a stored width of
// 0 or beyond 100 reads back as 1), read as SheetGetInt reads it.
inline constexpr NumberRule kLineWidthRule{1.0, 100.0, 0, true, false};
// The wave exaggeration field holds one number (an empty field has no
// value of its own).
inline constexpr NumberRule kFactorRule{-DBL_MAX, DBL_MAX, 0, false, false};

// --- Up-down buttons -------------------------------------------------------------
// The step of an up-down button held down: 1 for the first two seconds
// after the button (or its arrow key) went down, then 10. The toolkit
// repeats a held button first after about half a second and then every
// tenth of a second or so, slower on a busy machine: the hold is timed from
// the press, whatever the gaps between the repeats. A step without a
// press (the mouse wheel) is a single step.
class SpinAcceleration {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kFastAfter{2};
  // The button or its arrow key went down (a key's own repeats while it
  // is held are no new press).
  void Press(Clock::time_point now) { m_pressedAt = now; }
  // Let go, or the control lost the mouse or the focus.
  void Release() { m_pressedAt.reset(); }
  int Step(Clock::time_point now) const;

 private:
  std::optional<Clock::time_point> m_pressedAt;
};
// The up-down's new position: `from` moved by `step` towards `direction`
// (its sign), kept within first..last.
int SpinTarget(int from, int direction, int step, int first, int last);

// --- Mesh numbers ----------------------------------------------------------------
// X counts columns from 1 at the west edge, Y rows from 1 at the north edge.
double XLocation(const CDataCalcArea& area, int x);
double YLocation(const CDataCalcArea& area, int y);
// Truncation of ClampToRange(1, n, value).
int ClampMeshNumber(int value, int n);
// Clamps both numbers to the area and stores them with their locations.
void StoreSectionNumbers(const CDataCalcArea& area, int x, int y, CDataSectionView& record);
// "( Location : X = %.3f m )" and "( Location : Y = %.3f m )".
std::string LocationCaptionX(double location);
std::string LocationCaptionY(double location);
// "Zg = %.1f , Zs = %.1f  (m)" at the node where both sections cross
// ("-.-" for a surface without a mesh or a node outside it).
std::string CrossingReadout(const COrbeckDoc& doc, int x, int y);

// --- Rectangles ----------------------------------------------------------------------
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // Left and top inclusive, right and bottom exclusive.
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const PixelRect&) const = default;
};

// Frame box (white background, clipping), axes box (three-sided frame,
// texts, mouse hit test) and plot box (value mapping) of one chart, inset
// from the client rectangle of its group box.
struct ChartRects {
  PixelRect frame, axes, plot;
};
ChartRects ComputeChartRects(const PixelRect& group, double sx, double sy);

// --- Layout of the section position dialog ------------------------------------------
struct PixelSize {
  int cx = 0, cy = 0;
};
struct SectionLayoutInput {
  int cx = 0, cy = 0;      // client size
  double sx = 1.0, sy = 1.0;
  PixelSize label, edit, spin, ok;
  PixelSize mouseReadout, crossReadout;  // current sizes of 1283 and 1284
  int headerBottom = 0;  // bottom edge of the check box and button above the rows
};
// The offsets grow with the controls: rows, readouts and the button never
// overlap or leave the client area, whatever the font.
// "top" is the row whose chart is on top (the constant-Y section unless the
// Y-on-top flag is set; the dialog maps rows to controls).
struct SectionLayout {
  PixelRect topLabel, topEdit, topSpin, topGroup;
  PixelRect bottomLabel, bottomEdit, bottomSpin, bottomGroup;
  PixelRect ok, mouseReadout, crossReadout;
};
SectionLayout ArrangeSectionControls(const SectionLayoutInput& in);

// --- Charts ----------------------------------------------------------------------------
// Grid spacing for an extent (5-2-1 steps, at least 10).
double ChooseGridStep(double range);

// What the charts read; the dialog's working copies and the document.
struct SectionChartData {
  const COrbeckDoc* doc = nullptr;
  CDataCalcArea area;
  CDataSectionView record;
};

struct ProfileSegment {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const ProfileSegment&) const = default;
};
// One profile line of a chart: its drawn segments in pixels and whether
// the line counts as drawn (its crossing marker follows). alongY selects
// the column chart (constant X, south on the left).
struct ProfileLine {
  bool drawn = false;
  std::vector<ProfileSegment> segments;
  int markerX = 0;
  bool hasMarker = false;
};
ProfileLine ComputeProfileLine(const SectionChartData& data, const ChartRects& rects, bool alongY,
                               int kind);
// The kinds of a chart in drawing order (later ones paint over earlier).
std::vector<int> ChartLineKinds(const COrbeckDoc& doc);

// Paints one chart: frame box, axes, texts, grid, profile lines with their
// markers. rowChart: the section at constant Y (profile along X).
void DrawSectionChart(IFigureCanvas& canvas, const SectionChartData& data, const ChartRects& rects,
                      bool rowChart);

// "Mouse : (X = %.3f , Z = %.3f)  (m)" over the row chart, "Mouse : (Y =
// ...)" over the column chart, empty elsewhere. Each rectangle set is in
// the coordinates of the pointer.
std::string MouseReadout(const COrbeckDoc& doc, const ChartRects* rowChart,
                         const ChartRects* columnChart, int px, int py);

// --- Coordinates tables -------------------------------------------------------------------
// One node of a section: length from the section's start, ground, slip
// surface, after the calculation, wave level; kNoValue for an empty cell.
struct SectionTableRow {
  double length = 0.0;
  double ground, slip, after, wave;
  SectionTableRow();
};
// constantX: the section along a mesh column, from the south edge
// northwards; otherwise along a mesh row from the west edge eastwards.
std::vector<SectionTableRow> SectionTableRows(const COrbeckDoc& doc, const CDataCalcArea& area,
                                              const CDataSectionView& record, bool constantX);
// 4 in analysis mode 0 (no tsunami column), else 5.
int SectionTableColumns(const COrbeckDoc& doc);

}  // namespace section
