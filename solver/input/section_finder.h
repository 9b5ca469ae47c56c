// The section finder of the solver's text input files and the reader of
// seawall maps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/fio/fio.h"
#include "solver/state/layer.h"

namespace tidemill {

// The beginning of a layer block of the control file ("******* LAYER 02").
inline constexpr std::string_view kLayerMark = "******* LAYER";

// Reads lines until one whose text, after its leading blanks, begins with
// `header` (only the first 50 characters of a line are looked at). Adds 1 to
// `line` for every line read. Ends the run with the not-found report when
// the file ends, a layer block begins ("******* LAYER") or 1000 lines pass
// without the header; `label` names the file in that report.
void FIND_SECTION(fio::Reader& stream, int& line, std::string_view header, std::string_view label);

// Ends the run with the not-found report of `header` in the file that
// `label` names.
[[noreturn]] void SectionNotFound(std::string_view header, std::string_view label);

// True when the text of `record` in its first 50 characters, after its
// leading blanks, begins with `header`: the line FIND_SECTION stops at.
bool BeginsSection(const std::string& record, std::string_view header);

// Reads the seawall map named by a seawall-list line ("READ <name>") for
// layer L, a grid of NX x NY integer cell codes, text rows from the top row
// down or the netCDF variable "z", and appends one SEAWALL entry per wall
// face to the layer's table. Ends the run when the file cannot be read or
// the table would overflow.
void READ_IGRID(LayerArray& LAYERS, int L, const std::string& listLine, std::int32_t& NSEAWALL,
                int NX, int NY);

// Appends the walls of one cell code at (i, j) to layer L's table; false
// when the table is full.
bool AppendSeawallCode(LAYER& layer, std::int32_t& NSEAWALL, int i, int j, std::int32_t code);

}  // namespace tidemill
