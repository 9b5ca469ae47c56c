// libFuzzer targets over tidemill's readers of outside files. One source,
// built once per reader with TIDEMILL_FUZZ_READER naming the function below
// that reads an input (solver/fuzz/CMakeLists.txt):
//
//   FuzzOptionFile           the option file (*.opt) of a sample case
//   FuzzControlFile          the control file (*.cnt) of a sample case
//   FuzzInputListAndInitial  the input-file list (cntrl.fil) and the
//                            initial-condition file (*.int): the input is
//                            split at its first NUL byte
//   FuzzTextGrid             a text grid: three header bytes choose the
//                            window and the format, the rest is the file
//   FuzzNetcdfGrid           a netCDF grid (the variable "z"), window from
//                            the file
//   FuzzSeries               the pore-pressure and seismic series files
//
// The first three read a run as tidemill does up to its grids
// (ReadRunSettings and ReadRunGrids: every file of the run is read and
// checked, the initial condition is made on the layers' grids) on a
// scratch copy of solver/fuzz/case, a two-layer case of 6 x 5 and 6 x 6
// cells with a Gaussian hump, with the fuzzed file in place. What the
// run does after reading (depth revisions, check grids, results) is left
// out. The reading ends either normally or through the run's stop path
// (RunStopped, after its report); a file that asks for a memory the
// machine has not is refused with bad_alloc, as the program reports it.
// Anything else, a crash, a leak or an undefined operation, is a finding.
#include <netcdf.h>
#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

#include "platform/fuzz_input_file.h"
#include "solver/input/grid_reader.h"
#include "solver/input/initial_file.h"
#include "solver/input/input_files.h"
#include "solver/input/netcdf_header.h"
#include "solver/run/solver_sources.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"
#include "solver/subroutine/core.h"
#include "solver/tidemill.h"

#ifndef TIDEMILL_FUZZ_READER
#error "TIDEMILL_FUZZ_READER names the function that reads an input"
#endif
#ifndef TIDEMILL_FUZZ_SAMPLE
#error "TIDEMILL_FUZZ_SAMPLE names the sample case folder"
#endif

namespace fs = std::filesystem;
using namespace tidemill;

namespace {

// Cells of all layers together beyond which a case is read without its
// grids: the program would allocate them, which is no fault but makes a
// fuzz run slow.
constexpr std::int64_t kMaxCells = 1 << 12;

const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tidemill-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    const fs::path dir(pattern);
    fs::copy(TIDEMILL_FUZZ_SAMPLE, dir, fs::copy_options::recursive);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(WorkFolder(), ec);
    });
    return dir;
  }();
  return folder;
}

void Write(const fs::path& path, std::string_view bytes) {
  fuzzing::WriteFile(path, bytes.data(), bytes.size());
}

std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

[[maybe_unused]] std::string Original(const std::string& name) {
  std::ifstream in(fs::path(TIDEMILL_FUZZ_SAMPLE) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FreshRun() {
  ResetRunParams();
  ResetRunFiles();
  ResetSources();
  SetRunConstants();
  omp_set_dynamic(0);
  omp_set_num_threads(1);
}

// Puts every record back to a fresh one. The records are large (their
// seawall and river tables): one array is kept for all inputs and copied
// over from blank records, which costs a copy instead of new pages.
void FreshLayers(LayerArray& layers) {
  static const LayerArray blank;
  for (int L = 1; L <= kLayerRecords; ++L) layers(L) = blank(L);
}

// Reads the scratch case with the fuzzed file in place as RunTidemill
// does: the input-file list, the option and control files and the checks
// of what they give, then the files read into the layers (bathymetry,
// maps, restart grids, the initial condition). What follows reads nothing.
[[maybe_unused]] void ReadCase() {
  static NumericalCore core;
  static SourcesAndOutput sources(core);
  // Fresh at the start, and made fresh again at the end of every input.
  static LayerArray LAYERS;
  FreshRun();
  std::int32_t NLAYER = 0;
  std::int32_t INIT_INDEX = 0;
  try {
    READ_CNTRL(WorkFolder());
    ReadRunSettings(LAYERS, NLAYER);
    std::int64_t cells = 0;
    for (int L = 1; L <= NLAYER; ++L)
      cells += (std::int64_t{LAYERS(L).IMAX} + 2) * (std::int64_t{LAYERS(L).JMAX} + 2);
    if (cells <= kMaxCells) ReadRunGrids(LAYERS, NLAYER, INIT_INDEX, sources);
  } catch (const RunStopped&) {
  } catch (const std::bad_alloc&) {
  }
  ResetRunFiles();
  // What the input allocated is freed within it (libFuzzer looks for leaks
  // in inputs that allocate more than they free), and the records are
  // fresh for the next input.
  FreshLayers(LAYERS);
}

// A text grid of up to 16 x 16 cells in a window of the file grid.
[[maybe_unused]] void FuzzTextGrid(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return;
  const int nx = 1 + (data[0] & 15), ny = 1 + (data[1] & 15);
  const int imax = 1 + (data[0] >> 4) % nx, jmax = 1 + (data[1] >> 4) % ny;
  const int ims = 1 + (data[2] & 3) % (nx - imax + 1), jms = 1 + ((data[2] >> 2) & 3) % (ny - jmax + 1);
  static const char* const kFormats[] = {"*", "(10F8.2)", "(16F5.1)", "(3F10.3)", "(8I4)",
                                         "(2X,4F6.2)", "(F8.3,1X,F8.3)", "(20F4.0)"};
  const std::string format = kFormats[(data[2] >> 4) & 7];
  FreshRun();
  RUN_PARAMS.INPUT_FOLDER = WorkFolder().string() + "/";
  Write(WorkFolder() / "fuzz.dat", Bytes(data + 3, size - 3));
  FArray2<float> grid;
  try {
    READ_GRID(imax, jmax, ims, jms, nx, ny, 0.0f, (data[2] >> 7) & 1, grid, "fuzz.dat", format);
  } catch (const RunStopped&) {
  }
}

// The netCDF library makes its table of open files (half a megabyte) at
// the first open and frees it at the last close. A file held open for the
// whole run keeps the table, so that the two opens of every input do not
// make and free it again.
void HoldNetcdfTable() {
  static const int held = [] {
    int id = -1;
    const fs::path path = WorkFolder() / "held.nc";
    if (nc_create(path.c_str(), NC_CLOBBER, &id) != NC_NOERR || nc_enddef(id) != NC_NOERR)
      std::abort();
    return id;
  }();
  (void)held;
}

// A netCDF grid read whole (its own size), at most 256 x 256 cells.
[[maybe_unused]] void FuzzNetcdfGrid(const std::uint8_t* data, std::size_t size) {
  HoldNetcdfTable();
  const fs::path path = WorkFolder() / "fuzz.nc";
  Write(path, Bytes(data, size));
  FreshRun();
  RUN_PARAMS.INPUT_FOLDER = WorkFolder().string() + "/";
  // Only the classic formats, whose header tidemill walks itself: any
  // other file is read by the library in a reader process of its own
  // (HDF5 is not ours to fuzz).
  if (!IsClassicNetcdfMagic(data, size)) return;
  // The window is the file's grid, as the control file would give it. The
  // harness asks the library itself only for a header that the reader
  // would hand it (the reader refuses the others with its report).
  int id = -1, var = -1, ndims = 0, dims[NC_MAX_VAR_DIMS];
  std::size_t nx = 0, ny = 0;
  if (!NetcdfHeaderFits(path)) {
    FArray2<float> grid;
    try {
      READ_GRID(2, 2, 1, 1, 2, 2, 0.0f, 0, grid, "fuzz.nc", "*");
    } catch (const RunStopped&) {
      return;
    }
    std::abort();  // a header that does not fit must stop the run
  }
  if (nc_open(path.c_str(), NC_NOWRITE, &id) != NC_NOERR) return;
  const bool ok = nc_inq_varid(id, "z", &var) == NC_NOERR &&
                  nc_inq_varndims(id, var, &ndims) == NC_NOERR && ndims == 2 &&
                  nc_inq_vardimid(id, var, dims) == NC_NOERR &&
                  nc_inq_dimlen(id, dims[1], &nx) == NC_NOERR &&
                  nc_inq_dimlen(id, dims[0], &ny) == NC_NOERR;
  nc_close(id);
  if (!ok || nx == 0 || ny == 0 || nx > 256 || ny > 256) return;
  const int inx = static_cast<int>(nx), iny = static_cast<int>(ny);
  FArray2<float> grid;
  try {
    READ_GRID(inx, iny, 1, 1, inx, iny, 0.0f, 0, grid, "fuzz.nc", "*");
  } catch (const RunStopped&) {
  }
}

// The input as the pore-pressure and the three seismic series, read step
// by step as the time loop does until every series has ended.
[[maybe_unused]] void FuzzSeries(const std::uint8_t* data, std::size_t size) {
  FreshRun();
  const std::string text(reinterpret_cast<const char*>(data), size);
  RunFiles& files = Files();
  files.pore = fio::Reader::FromText(text, "pore");
  for (auto& s : files.seismic) s = fio::Reader::FromText(text, "seismic");
  RunParams& p = RUN_PARAMS;
  p.LS_ON = 1;
  p.RU_KIND = 2;
  p.RU_OPEN = 1;
  p.SEIS_KIND = 3;
  p.SEIS_OPEN_V = p.SEIS_OPEN_X = p.SEIS_OPEN_Y = 1;
  p.SEIS_DUR = 1e30f;
  static LayerArray LAYERS;
  LAYERS(1).DT = 0.5f;
  // Every step reads at most one line of each series.
  const std::size_t steps = 2 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  for (std::size_t n = 1; n <= steps; ++n) LS_FORCING(LAYERS, static_cast<int>(n));
  ResetRunFiles();
}

// The option file, the control file, and the input-file list with the
// initial-condition file: each read with the whole run (ReadCase).
[[maybe_unused]] void FuzzOptionFile(const std::uint8_t* data, std::size_t size) {
  Write(WorkFolder() / "Cntrl/options.opt", Bytes(data, size));
  ReadCase();
}

[[maybe_unused]] void FuzzControlFile(const std::uint8_t* data, std::size_t size) {
  Write(WorkFolder() / "Cntrl/case.cnt", Bytes(data, size));
  ReadCase();
}

// Without a NUL byte the input is the initial-condition file alone.
[[maybe_unused]] void FuzzInputListAndInitial(const std::uint8_t* data, std::size_t size) {
  static const std::string list = Original("Cntrl/cntrl.fil");
  const std::string_view bytes = Bytes(data, size);
  const std::size_t cut = bytes.find('\0');
  Write(WorkFolder() / "Cntrl/cntrl.fil", cut == std::string_view::npos ? list : bytes.substr(0, cut));
  Write(WorkFolder() / "Cntrl/faults.int",
        cut == std::string_view::npos ? bytes : bytes.substr(cut + 1));
  ReadCase();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TIDEMILL_FUZZ_READER(data, size);
  return 0;
}
