/*
 * Carries a confirmed calculation area, or a node array converted from control points, into the
 * document's property, then rebuilds what depends on it. Both functions copy the old area before
 * overwriting it, so RemapMeshValues and ResampleFields can map each array from the old counts to
 * the new ones. They then size the mesh parameters, sync the field geometry and refresh the
 * contours, in that order. ApplyDemToCase writes the nodes to field 0 or 1 and, when the other
 * surface has a mesh, rebuilds the thickness.
 */
#include "dialogs/terrain/terrain_case_ops.h"

#include "document/orbeck_doc.h"

bool ApplyCalcAreaToCase(COrbeckDoc& doc, const CDataCalcArea& newArea) {
  COrbeckProperty& p = doc.m_Property;
  const CDataCalcArea oldArea = p.calcArea;
  p.calcArea = newArea;
  CDataFieldDraw& d = p.fieldDraw;
  if (d.inputCombination == 3) {
    d.surfaceSelection = 3;
    d.editedSurface = 1;
  } else {
    d.surfaceSelection = 1;
    d.editedSurface = 0;
  }
  d.editedValueKind = 1;
  // Read before ClearDerivedFields and the reset below, so the result reports whether results
  // existed on entry.
  const bool hadResults = doc.m_bHasResults != 0;
  doc.ClearDerivedFields();
  doc.m_bHasResults = 0;
  p.RemapMeshValues(oldArea, newArea);
  doc.ResampleFields(oldArea, newArea);
  // The mesh parameters always follow the area's counts (ResampleFields
  // leaves them when only the pitch changed).
  p.AllocateMeshParam();
  doc.SyncFieldGeometry(false);
  doc.UpdateContours();
  return hadResults;
}

bool ApplyDemToCase(COrbeckDoc& doc, int target, const CDataCalcArea& resultArea, bool areaChanged,
                    const std::vector<double>& nodes) {
  COrbeckProperty& p = doc.m_Property;
  const CDataCalcArea oldArea = p.calcArea;
  p.calcArea = resultArea;
  CDataFieldDraw& d = p.fieldDraw;
  // Target 0 (the ground) always remaps. Any other target remaps only when the area changed, so
  // otherwise the stored arrays keep their indexing.
  if (target == 0) {
    d.inputCombination = 1;
    d.surfaceSelection = 2;
    d.editedSurface = 0;
    d.editedValueKind = 1;
    p.RemapMeshValues(oldArea, resultArea);
    doc.ResampleFields(oldArea, resultArea);
  } else if (areaChanged) {
    d.editedValueKind = 1;
    p.RemapMeshValues(oldArea, resultArea);
    doc.ResampleFields(oldArea, resultArea);
  }
  p.AllocateMeshParam();
  const int surface = target == 0 ? 0 : 1;
  CField& field = doc.GetField(surface);
  field.SetProperty(&p);
  // On a size mismatch the && skips SetMeshValues entirely and the call fails.
  bool ok = nodes.size() == static_cast<std::size_t>(resultArea.GetNodeCount()) &&
            field.SetMeshValues(nodes.data()) != 0;
  if (!ok) {
    field.Clear();
    doc.GetField(2).Clear();
  }
  // Even when the field refused the values, the raw array is kept in meshValues as long as its
  // length fits the area.
  if (nodes.size() == static_cast<std::size_t>(resultArea.GetNodeCount())) p.meshValues[surface] = nodes;
  doc.SyncFieldGeometry(surface == 1);
  if (ok) {
    field.BuildContours();
    if (surface == 0 && doc.GetField(1).GetMesh().GetNx() != 0)
      doc.MakeThicknessFromSlipSurface();
    else if (surface == 1 && doc.GetField(0).GetMesh().GetNx() != 0)
      doc.MakeThicknessFromSlipSurface();
  }
  doc.UpdateContours();
  return ok;
}
