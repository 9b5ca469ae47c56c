// The writers of the solver's result and check grids.
//
// WRITE_GRID writes one cell grid of a layer, either as text rows (the
// "dat" form that MORVANE plays back: the top row first, every row edited
// by the real output format, CR LF after every record) or, when the run's
// extension is "nc" or "grd", as a copy of the layer's bathymetry file whose
// variable "z" is overwritten. WRITE_FLUX_GRID writes a staggered flux grid,
// always as text. Both write under a temporary name in the result's folder
// and give the file its name only once it is complete, so a result file is
// never left half written (the previous one stays); both end the run with
// a console report naming the file when it cannot be written. A text file
// in which values did not fit the output format (written as asterisks) is
// kept and noted for the report at the end of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "solver/state/farray.h"

namespace tidemill {

// The value written for a cell that the caller's mask marks as dry.
inline constexpr float kDryValue = -999.0f;

// The path of a result file: the folder text without its trailing blanks
// (a folder may hold blanks and carries its own separator) followed by the
// name without its trailing blanks, relative names taken from the run
// folder.
std::filesystem::path ResultPath(const std::string& folder, const std::string& name);

// Writes GRID (1..IMAX x 1..JMAX) as folder + name. With markDry every cell
// whose MASK byte is not 1 is written as -999.0; the caller's grid is not
// changed. The netCDF form copies templateFolder + templateName (the
// layer's bathymetry input) and refuses a template whose "z" does not hold
// IMAX x JMAX values.
void WRITE_GRID(int IMAX, int JMAX, const FArray2<float>& GRID, const FArray2<std::int8_t>& MASK,
                const std::string& folder, const std::string& name,
                const std::string& templateFolder, const std::string& templateName, bool markDry);

// Writes a flux grid with bounds 0..IMAX x 0..JMAX as text rows, top row
// first: form 1 (x flux) rows JMAX..1 with i = 0..IMAX; form 2 (y flux)
// rows JMAX..0 with i = 1..IMAX; any other form rows JMAX..1 with
// i = 1..IMAX.
void WRITE_FLUX_GRID(int IMAX, int JMAX, const FArray2<float>& FLUX, const std::string& folder,
                     const std::string& name, int form);

// Writes cells 1..IMAX x 1..JMAX of a grid as they are (no masking), in
// the result format of the run: text rows, or a copy of the netCDF template
// with its "z" replaced.
void WriteCellGrid(int IMAX, int JMAX, const FArray2<float>& GRID, const std::string& folder,
                   const std::string& name, const std::string& templateFolder,
                   const std::string& templateName);

// Notes the number of values that the latest write of a text result file
// (output folder + name as the run names it) wrote as asterisks: the run's
// list RUN_PARAMS.STARRED_FILES holds the file, with the format, while its
// latest write lost values. `integer` tells which output format it was;
// `fixed` that the format is the program's own (a tide-gauge file or a
// landslide forcing log, whose lines add up: its count is that of every
// line so far).
void NoteStarredFields(const std::string& file, const std::string& format, bool integer,
                       std::size_t fields, bool fixed = false);

// Names every file of RUN_PARAMS.STARRED_FILES with its format on the
// console and in the log (LogLine); false, writing nothing, when there is
// none.
bool ReportStarredFiles();

// The text rows of a grid as WRITE_GRID writes them (records joined with
// CR LF, a CR LF after the last one), for the given row-format text.
std::string TextGridRecords(int IMAX, int JMAX, const FArray2<float>& GRID,
                            const std::string& format);

}  // namespace tidemill
