// The netCDF library's reading (and the writing into a copied template) of
// one variable of an outside file. A file of a classic format, whose
// header tidemill has walked itself, is opened by the library in this
// process. Any other file (netCDF-4, that is HDF5, or whatever the library
// may take for it) is opened by the library in a reader process: a damaged
// HDF5 file can make the library crash or loop for ever, and then only
// that process dies or is stopped; the run ends with a data error that
// names the file.
//
// The reader process is this program started again (/proc/self/exe) with
// an argument vector that asks for the reader (ServeNetcdfReader), once a
// run: it serves every file of the run that needs it, one request at a
// time over a socket, and ends with the run. Forking this process would be
// simpler, but files are read and results written after OpenMP's threads
// have run (and a fork of a process with threads keeps only the forking
// thread, with whatever locks the others held).
//
// Each request has a limit of running time: time while the reader or this
// process is stopped (a pause of the process group) does not count. The
// reader also limits its own processor time to it, and is killed when the
// process that started it ends, so that it never runs on by itself.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tidemill {

// What the library said of the variable, asked in this order; the first
// call that fails ends the asking (its step and status are kept). The
// lengths of the file's first two dimensions are asked after the
// variable's id and do not end the asking when they fail.
struct NetcdfVariableFacts {
  enum Step : std::int32_t {
    kNone = 0,
    kOpen,
    kVariable,    // nc_inq_varid
    kRank,        // nc_inq_varndims
    kDimensions,  // nc_inq_vardimid
    kLength,      // nc_inq_dimlen of a dimension of the variable
    kValues,      // nc_get_var_* / nc_put_var_float
    kClose,
  };
  std::int32_t failedStep = kNone;
  std::int32_t status = 0;
  std::int32_t fileDimensionsStatus = 0;
  std::uint64_t fileDimensions[2] = {0, 0};
  std::vector<std::uint64_t> lengths;  // of the variable's dimensions
  bool valuesDone = false;             // read or written

  // True when no call up to and including `step` failed.
  bool Passed(Step step) const { return failedStep == kNone || failedStep > step; }
  // The number of values (the product of the lengths, held at the largest
  // number when it passes it).
  std::uint64_t Total() const;
};

enum class NetcdfValues : std::int32_t { Float = 1, Int = 2 };

// What is asked of the file: the values of `variable` read into `values`
// (`count` of them, float or int), or `values` (floats) written into it.
// The values are read or written only when the variable holds exactly
// `count` values and `count` > 0.
struct NetcdfRequest {
  bool write = false;
  std::string variable = "z";
  NetcdfValues type = NetcdfValues::Float;
  std::size_t count = 0;
  void* values = nullptr;
};

// Asks the library in this process.
NetcdfVariableFacts QueryNetcdfVariable(const std::filesystem::path& file,
                                        const NetcdfRequest& request);

// Asks the library: in this process for a file of a classic format (or one
// that cannot be opened at all), in the run's reader process for any
// other. When the reader process dies, does not finish within its limit of
// running time, or answers what was not asked, it is ended and the run
// ends with the data-error report ("DATA ERROR : " and `shownPath`, then
// `what` when given and the reason: a damaged file when the library
// crashed or ran past the limit; otherwise what failed).
NetcdfVariableFacts AccessNetcdfVariable(const std::filesystem::path& file,
                                         const NetcdfRequest& request,
                                         const std::string& shownPath,
                                         const std::string& what = {});

// The running time a reader process is given for a file of `fileBytes` holding
// `count` values: a base of 5 s for the start of the process and the
// library, and 1 s for every 2 MiB of the file and of the values at 8
// bytes each (compressed data may be read as that much). The reader
// process reads a grid of 3000 x 3000 doubles (72 MB, compressed or not),
// or writes it, in 2 to 5.3 s on a machine loaded well past its
// processors; the limit for it is 73.7 s.
double NetcdfReaderSeconds(std::uint64_t fileBytes, std::uint64_t count);

// When argv asks for the reader (argv[1] is the reader's own flag, argv[2]
// the process that started it), serves requests until its input ends and
// ends the process (_exit: no handler of the library runs at exit); never
// returns then. Otherwise returns at once, after noting
// that this program is its own reader (/proc/self/exe). Call it first in
// main().
void ServeNetcdfReader(int argc, char** argv);

// The program started as the reader process (tests name the built
// tidemill). Empty, as in a program whose main does not call
// ServeNetcdfReader, ends a run that needs a reader with the data error.
void SetNetcdfReaderProgram(const std::filesystem::path& program);

// Ends the run's reader process, if one runs. Called at the end of a run.
void EndNetcdfReader();

// The clock that the limit of running time reads (tests step it; null
// gives the steady clock back).
using ReaderClock = std::chrono::steady_clock::time_point (*)();
void SetNetcdfReaderClock(ReaderClock now);

}  // namespace tidemill
