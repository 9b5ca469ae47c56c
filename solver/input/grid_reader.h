// The reader of every gridded input of the solver: a text grid (rows from
// the top down, free form or through a format text) or a netCDF grid (the
// variable "z"), cut to the layer's window.
#pragma once

#include <cstdint>
#include <string>

#include "solver/state/farray.h"

namespace tidemill {

// Reads the window of IMAX x JMAX cells whose lower-left cell is column
// IMS, row JMS of the NXTOTAL x NYTOTAL file grid into GRID (bounds
// 1..IMAX x 1..JMAX; allocated so when it is not). With CONSTANT > 0.0001
// every cell becomes CONSTANT and no file is read. NEGATE = 1 reverses the
// sign of every value read. FILE_NAME is taken relative to the input
// folder; a name whose extension is exactly "nc" or "grd" is a netCDF grid,
// any other a text grid read in free form when FORMAT begins with "*" and
// through FORMAT otherwise. A text grid, or a window smaller than the file
// grid, switches the output grids to text ("dat").
//
// Every failure writes its report to the console and ends the run
// (StopRun). A window outside the file grid, a netCDF grid of other sizes
// and a text grid that ends before its sizes are filled add the line WHERE
// (when not empty) to their reports: where the sizes were given.
void READ_GRID(int IMAX, int JMAX, int IMS, int JMS, int NXTOTAL, int NYTOTAL, float CONSTANT,
               int NEGATE, FArray2<float>& GRID, const std::string& FILE_NAME,
               const std::string& FORMAT, const std::string& WHERE = {});

// Returns when the window of IMAX x JMAX cells (at least one each) whose
// lower-left cell is column IMS, row JMS lies inside the NXTOTAL x NYTOTAL
// file grid; otherwise reports "WINDOW ERROR" with the path of FILE_NAME in
// the input folder, the window, the grid and, when not empty, the line
// WHERE, and ends the run. The values are taken whole: no sum overflows.
void CHECK_WINDOW(std::int64_t IMAX, std::int64_t JMAX, std::int64_t IMS, std::int64_t JMS,
                  std::int64_t NXTOTAL, std::int64_t NYTOTAL, const std::string& FILE_NAME,
                  const std::string& WHERE = {});

// Returns at once when STATUS is 0; otherwise reports the netCDF failure
// with the text (a file path) and the library's message and ends the run.
void NC_ERROR(int STATUS, const std::string& TEXT, int TEXT_LENGTH);

// Ends the run with a report when the netCDF file (classic formats) is
// shorter than its data: the data of every variable, in every record the
// header counts, must lie within the file (a file cut short would
// otherwise read its missing values as zeros). So does a header that counts
// more than the file holds, names a type or a dimension it has not, or
// names two variables alike (NetcdfHeaderFits).
// A path that names a FIFO, a device or anything else but a regular file is
// refused before anything opens it.
void CheckNetcdfVariableComplete(const std::string& path);
// True when a file-name field names a file: not blank in its first 20
// characters and not beginning with "#" or "*".
bool IsFileGiven(const std::string& name);

// The console line that lists an input file after it has been read: 19
// blanks and the name in 50 columns.
void ListInputFile(const std::string& name);

// True when the file name (up to its first blank) names a netCDF grid.
bool IsNetcdfGridName(const std::string& fileName);

}  // namespace tidemill
