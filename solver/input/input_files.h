// The solver's input-file list (Cntrl/cntrl.fil), the streams it opens, and
// the common report of input errors.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "solver/fio/fio.h"

namespace tidemill {

// The files that stay open between the readers: the three streams named by
// the input-file list, log.txt, the boundary, pore-pressure and seismic
// series named by the option file, and the two forcing logs of the landslide
// model. One instance for the run.
struct RunFiles {
  fio::Reader control;   // the control file (*.cnt)
  fio::Reader fault;     // the fault parameter file
  fio::Reader option;    // the option file (*.opt)
  fio::Writer log;       // log.txt, open from READ_CNTRL until the time loop
  std::array<fio::Reader, 4> boundary;  // boundary files 1..4 (index 0..3)
  fio::Reader pore;                     // pore-pressure series
  std::array<fio::Reader, 3> seismic;   // vertical, x and y seismic series
  fio::Writer seismicLog;  // Seismic_data.dat
  fio::Writer poreLog;     // Pore_data.dat
};

RunFiles& Files();
// Closes every file and forgets the run folder (tests run several set-ups
// in one process).
void ResetRunFiles();

// The folder that relative names are taken from: the working directory of
// the run unless READ_CNTRL was given another.
const std::filesystem::path& RunFolder();
// A name as the files give it (code page 932 bytes, maybe with backslashes)
// as a path, relative names taken from the run folder.
std::filesystem::path SolverFilePath(std::string_view bytes);

// The status text of a positive I/O status, "ERROR, " for a code without one.
std::string_view IO_STATUS_TEXT(int status);

// Writes one blank and the status text, then the locator line, to the
// console and ends the run.
[[noreturn]] void INPUT_ERROR_STOP(int status, std::string_view locator);

// The locator line of a value line: " ERROR; line " (13 columns), the line
// number in 3 columns ("***" above 999) and the text that follows.
std::string LineLocator(int line, std::string_view where);

// The locator of the four grid lines of layer L in *.cnt, from `first`
// (the start grid in x) to the grid size in y, for the reports of a window
// or grid size that does not fit: " ERROR; lines  14 to  17 of *.cnt: the
// start grids, grid sizes and trimming of Layer-01".
std::string GridLinesLocator(int first, int L);

// A note on an input value that the run goes on with: the message and
// " WARNING; line " with the line number and `where`, on the console and
// in log.txt.
void InputWarning(std::string_view message, int line, std::string_view where);

// Opens the list file Cntrl/cntrl.fil of `workFolder` (empty: the working
// directory), creates log.txt there, opens the control, fault and option
// files it names and sets the input folder. Ends the run on any failure.
void READ_CNTRL(const std::filesystem::path& workFolder = {});

// Writes a line to the run's log (log.txt while it is open).
void EchoLine(std::string_view text = {});

}  // namespace tidemill
