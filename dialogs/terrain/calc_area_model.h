// The calculation-area dialog ("計算領域およびデータ入力設定") without its
// window: the texts of its eight fields, the counts recomputed when a field
// is left, the checks of OK, the area built from the fields and the preview
// mapping (old area grey, typed area red).
#pragma once

#include <optional>
#include <string>

#include "conditions/calc_area.h"
#include "core/ui_helpers.h"
#include "dialogs/slip/draw_figure.h"

// The fields as typed: extent, pitch and the two read-only mesh counts.
struct CalcAreaEdits {
  std::string xmin, xmax, ymin, ymax;
  std::string dx, dy;
  std::string countX, countY;  // meshes (nodes - 1)
};

class CCalcAreaModel {
 public:
  static constexpr double kCoordLimit = 9999999.999;
  static constexpr double kPitchMin = 0.001;
  static constexpr int kNodeMin = 2;
  static constexpr int kNodeMax = 9999;
  // The six typed fields hold one number each; what is not a number is
  // refused with the numeric field's warning before the checks below (an
  // empty field reaches them and gets its range message).
  static constexpr NumberRule kEditRule{};

  // The fields at opening: extent and pitch with 3 decimals, counts nx - 1
  // and ny - 1 (never negative).
  static CalcAreaEdits InitialEdits(const CDataCalcArea& area);
  // A field was left: the counts become |(max - min) / pitch| rounded to a
  // whole number (0 for a zero pitch). A count whose extent or pitch field
  // holds no number in its range is left empty: it would mean nothing (and
  // could be infinite).
  static void RecountMeshes(CalcAreaEdits& edits);
  // The area that the fields describe: extents put in order, nodes = count
  // + 1, pitches and minima to 3 decimals, maxima snapped to whole pitches,
  // the control-point capacity carried over from `start` (never negative).
  static CDataCalcArea AreaFromEdits(const CalcAreaEdits& edits, const CDataCalcArea& start);
  // The first failed check of OK on the fields as they stand (counts
  // included) as its message, nothing when OK may close. A field that does
  // not hold a number fails with its range message.
  static std::optional<std::string> CheckEdits(const CalcAreaEdits& edits);
  // OK: the counts are worked out again from the extent and pitch as typed
  // (a field may not have been left before the click), then checked. On
  // success `area` receives the new area; otherwise the message is returned
  // and `area` is untouched. `edits` keeps the recomputed counts either way.
  static std::optional<std::string> Confirm(CalcAreaEdits& edits, const CDataCalcArea& start,
                                            CDataCalcArea& area);
  // World range and plot area (percent) of the preview: the starting area
  // alone, or the box around it and the typed area.
  static void PreviewMapping(const CDataCalcArea& start, const CalcAreaEdits* typed,
                             CDrawFigureObject& figure);
  // The preview: frame, the starting area in grey and the typed area in red,
  // each with its lower-left corner as a label.
  static void DrawPreview(CDrawFigureObject& figure, const CDataCalcArea& start, const CalcAreaEdits& typed);
};

// A field's text as a number (leading numeric part; empty or text gives 0).
double FieldValue(const std::string& text);
