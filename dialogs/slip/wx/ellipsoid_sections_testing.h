// The three sections of the ellipsoid editor filled in step by step, for
// the display tests: the plan line, then the longitudinal section on it,
// then the cross section through the D that the longitudinal ellipse gives.
#pragma once

#include <array>

#include "controls/sheet_cells.h"
#include "dialogs/slip/wx/ellipse_section_dialog.h"

namespace ellipsoid_testing {

// The plan line from (x1, y1) to (x2, y2), as typed: {x1, y1, x2, y2}.
inline void PlacePlanLine(CDialogEllipseSection* d, const std::array<const char*, 4>& ends) {
  CSpreadSheet* plan = d->Table(0);
  SheetSetText(*plan, 1, 1, ends[0]);
  SheetSetText(*plan, 2, 1, ends[1]);
  SheetSetText(*plan, 1, 2, ends[2]);
  SheetSetText(*plan, 2, 2, ends[3]);
  d->TableChanged(0);
}

// Pass points A and B on the ground at distances `a` and `b` along the
// line, and the centre at `centre`, `rise` above the ground at A.
inline void PlaceLongitudinal(CDialogEllipseSection* d, double a, double b, double centre, double rise) {
  ellipse::CEllipseSectionModel& m = d->Model();
  const double zA = m.GroundAt(ellipse::kLongitudinal, a);
  CSpreadSheet* lon = d->Table(1);
  SheetSetDouble(*lon, 1, 1, a, 3);
  SheetSetDouble(*lon, 2, 1, zA, 3);
  SheetSetDouble(*lon, 1, 2, b, 3);
  SheetSetDouble(*lon, 2, 2, m.GroundAt(ellipse::kLongitudinal, b), 3);
  SheetSetDouble(*lon, 1, 3, centre, 3);
  SheetSetDouble(*lon, 2, 3, zA + rise, 3);
  d->TableChanged(1);
}

// Pass point C on the ground `offset` before D in the cross section, and
// the centre at D.
inline void PlaceCross(CDialogEllipseSection* d, double offset) {
  CSpreadSheet* cross = d->Table(2);
  const double xd = SheetGetDouble(*cross, 1, 2, -1);
  SheetSetDouble(*cross, 1, 1, xd - offset, 3);
  SheetSetDouble(*cross, 2, 1, d->Model().GroundAt(ellipse::kCross, xd - offset), 3);
  SheetSetDouble(*cross, 1, 3, xd, 3);
  d->TableChanged(2);
}

}  // namespace ellipsoid_testing
