/*
 * Shares surface reading among the slip dialogs. Plan contours are built on a separate field
 * filled from the ground's node values, so the document's ground field is left as it is. A profile
 * is emptied before any read, so a surface without nodes gives an empty profile.
 */
#include "dialogs/slip/slip_common.h"

#include <vector>

#include "document/orbeck_doc.h"
#include "platform/number_format.h"

namespace slip {

bool HasNodeMesh(const CField& field) { return field.GetMesh().GetNx() != 0; }

void BuildPlanContours(COrbeckDoc& doc, CField& copy) {
  const CDataCalcArea area = doc.m_Property.GetCalcArea();
  const CField& ground = doc.GetField(0);
  copy.SetProperty(&doc.m_Property);
  if (!HasNodeMesh(ground) || area.nx <= 0 || area.ny <= 0) return;
  std::vector<double> values(static_cast<std::size_t>(area.nx) * area.ny);
  for (int j = 0; j < area.ny; ++j)
    for (int i = 0; i < area.nx; ++i)
      values[static_cast<std::size_t>(j) * area.nx + i] = ground.GetNodeValue(i, j);
  // If the copy refuses the values it is left without contours; the interval and display flag are
  // set only after a successful load.
  if (!copy.SetMeshValues(values.data())) return;
  copy.SetContourInterval(doc.m_Property.fieldDraw.contour.interval);
  copy.contourDisplay = 1;
  copy.BuildContours();
  copy.GetContourList().MirrorY(area.ymin, area.ymax);
}

std::string CursorText(const Point2D& p) {
  return platform::Format("( X , Y ) = ( %.3f , %.3f )", p.x, p.y);
}

void SectionProfile(const CField& field, const Line2D& line, Point2DArray& out) {
  out.RemoveAll();
  if (!HasNodeMesh(field)) return;
  field.GetSectionProfile(line, out);
}

}  // namespace slip
