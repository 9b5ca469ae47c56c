/*
 * Writes the case's terrain and per-mesh data as text through the document's WriteTextData, whose
 * last argument picks the layout: 1 control points, 3 a surface's mesh rows, 2 a value array on
 * the calculation area, 4 a per-mesh parameter. WriteSlot picks the layout and the data for one
 * slot. WriteTextExport writes either one slot to the given path or all 15 with suffixes, counting
 * the successes. An array whose size is not nx*ny is replaced by unset values, so the writer
 * always gets a full area.
 */
#include "transfer/text_export.h"

#include <filesystem>
#include <vector>

#include "document/orbeck_doc.h"

const std::array<const char*, kTextExportSlots> kTextExportSuffixes = {
    "_geocp.txt", "_geomesh.txt", "_slidecp.txt", "_slidemesh.txt", "_thickcp.txt",
    "_thickmesh.txt", "_k.txt", "_tpm.txt", "_tauss.txt", "_tpeak.txt",
    "_cpeak.txt", "_bss.txt", "_tpi.txt", "_gama.txt", "_manning.txt"};

namespace {

// The values of the per-mesh parameter of a slot (6..14).
const std::vector<double>& ParameterOfSlot(const CDataMeshParam& p, int slot) {
  // Slots 6..13 map in suffix order; slot 14 reaches the default branch.
  switch (slot) {
    case 6: return p.lateralPressureRatio;
    case 7: return p.motionFriction;
    case 8: return p.steadyShearResistance;
    case 9: return p.peakFriction;
    case 10: return p.peakCohesion;
    case 11: return p.porePressureRate;
    case 12: return p.internalFriction;
    case 13: return p.unitWeight;
    default: return p.manningRoughness;
  }
}

// nx*ny values on the calculation area: the array when it has that size,
// else every node unset.
std::vector<double> OnArea(const std::vector<double>& values, const CDataCalcArea& area) {
  // Clamping at 0 keeps a negative count from wrapping to a huge size_t; a 2 x 2 area gives 4.
  const std::size_t n = static_cast<std::size_t>(std::max(area.nx, 0)) *
                        static_cast<std::size_t>(std::max(area.ny, 0));
  if (values.size() == n) return values;
  return std::vector<double>(n, kUnsetMeshValue);
}

std::int32_t WriteSlot(COrbeckDoc& doc, int slot, const std::string& path) {
  const CDataCalcArea area = doc.m_Property.GetCalcArea();
  // Slots 0..5 come in pairs per surface: slot / 2 picks the surface, an even slot its control
  // points, an odd one its mesh; slot 3 is surface 1's mesh.
  if (slot < 6) {
    const int surface = slot / 2;
    const CField& field = doc.GetField(surface);
    if (slot % 2 == 0) return doc.WriteTextData(path, &field, 1);
    // A surface without a mesh falls back to its mesh-value array in the property.
    if (field.GetMesh().GetNx() > 0) return doc.WriteTextData(path, &field, 3);
    const std::vector<double> values = OnArea(doc.m_Property.meshValues[surface], area);
    return doc.WriteTextData(path, values.data(), 2);
  }
  doc.m_Property.AllocateMeshParam();
  const std::vector<double> values = OnArea(ParameterOfSlot(doc.m_Property.meshParam, slot), area);
  return doc.WriteTextData(path, values.data(), 4);
}

}  // namespace

int WriteTextExport(COrbeckDoc& doc, bool allItems, const std::string& prefixOrPath, int index) {
  if (prefixOrPath.empty()) return 0;
  if (!allItems) {
    if (index < 0 || index >= kTextExportSlots) return 0;
    // Only a result of 1 counts as written.
    return WriteSlot(doc, index, prefixOrPath) == 1 ? 1 : 0;
  }
  int written = 0;
  for (int slot = 0; slot < kTextExportSlots; ++slot)
    if (WriteSlot(doc, slot, prefixOrPath + kTextExportSuffixes[slot]) == 1) ++written;
  return written;
}

std::string TextExportPrefix(const std::string& chosenPath) {
  std::filesystem::path p(chosenPath);
  // "dir/out.txt" becomes "dir/out", giving "dir/out_geocp.txt" and so on.
  if (p.has_extension()) p.replace_extension();
  return p.string();
}
