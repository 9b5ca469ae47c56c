// The text export of the File menu: the case's terrain and per-mesh data as
// text files, one file per item ("<prefix>_geocp.txt" ... "_manning.txt").
#pragma once

#include <array>
#include <cstdint>
#include <string>

class COrbeckDoc;

inline constexpr int kTextExportSlots = 15;
// The file-name suffix of each export slot, in slot order: control points
// and mesh of the ground, the sliding surface and the thickness, then the
// nine per-mesh parameters.
extern const std::array<const char*, kTextExportSlots> kTextExportSuffixes;

// With allItems, writes every slot into "<prefixOrPath><suffix>"; else only
// slot `index` (0..14) into the path itself. Surfaces with a mesh are
// written as mesh rows; a surface without one as its mesh-value array on
// the calculation area (unset values as -999999.999). The number of files
// written; each failure was reported by a box.
int WriteTextExport(COrbeckDoc& doc, bool allItems, const std::string& prefixOrPath, int index);

// The prefix of the all-items export for a chosen file: the path without
// its extension (a trailing "_geocp" and the like are kept as typed).
std::string TextExportPrefix(const std::string& chosenPath);
