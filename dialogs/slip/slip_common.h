// Helpers shared by the slip-surface, section and cut-and-fill dialogs.
#pragma once

#include <string>

#include "core/points.h"
#include "model/field.h"
#include "model/point_arrays.h"

class COrbeckDoc;

namespace slip {

// The caption of these dialogs' message boxes.
inline constexpr const char* kBoxCaption = "地すべり・津波統合シミュレーション  Selvora";

// True when the surface has a node mesh.
bool HasNodeMesh(const CField& field);

// Fills `copy` with the document's ground nodes, binds it to the case and
// builds its contour lines at the terrain contour interval, mirrored into
// world coordinates for a plan view.
void BuildPlanContours(COrbeckDoc& doc, CField& copy);

// "( X , Y ) = ( %.3f , %.3f )" of a world point.
std::string CursorText(const Point2D& p);

// Profile of a surface along a line (empty without a node mesh).
void SectionProfile(const CField& field, const Line2D& line, Point2DArray& out);

}  // namespace slip
