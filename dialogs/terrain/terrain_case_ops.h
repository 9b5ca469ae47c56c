// What the main frame does to the case after a terrain dialog closed with
// OK, without the frame's window steps (panes, view, modeless dialogs).
#pragma once

#include <cstdint>
#include <vector>

#include "conditions/calc_area.h"

class COrbeckDoc;

// A new calculation area: stored, drawing settings put back to control
// points of the edited pair, derived surfaces and results dropped, the
// mesh-value arrays, the surfaces and the mesh parameters re-mapped from
// the old area to the new one (so that nothing is indexed with counts it
// was not sized for), contours rebuilt. True when results were shown (the
// frame then switches the display mode to 0).
bool ApplyCalcAreaToCase(COrbeckDoc& doc, const CDataCalcArea& newArea);

// The node array of the control-point conversion stored into the case:
// target 0 the ground, 1 the sliding surface. False when the surface
// refused the values (a node without a value or out of range); the target
// and the thickness are then emptied, as the frame's message 1026 says.
bool ApplyDemToCase(COrbeckDoc& doc, int target, const CDataCalcArea& resultArea, bool areaChanged,
                    const std::vector<double>& nodes);
