#include "solver/input/grid_reader.h"

#include <netcdf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/cp932.h"
#include "solver/fio/fio.h"
#include "solver/input/input_files.h"
#include "solver/input/netcdf_access.h"
#include "solver/input/netcdf_header.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// A path held as code page 932 bytes, as the console shows it.
std::string Shown(std::string_view bytes) { return platform::cp932::ToUtf8Lenient(bytes); }

// The failed-read report of a text grid: the status text and the path in
// a 30-column field, then the end of the run.
[[noreturn]] void TextGridError(int status, const std::string& path,
                                const std::string& where = {}) {
  ConsoleLine();
  ConsoleLine(" ***************");
  ConsoleLine(std::string(" ") + std::string(status > 0 ? fio::StatusText(status) : "ERROR, "));
  const std::string field = path.size() >= 30 ? path.substr(0, 30)
                                              : std::string(30 - path.size(), ' ') + path;
  ConsoleLine(Shown(field));
  if (!where.empty()) ConsoleLine(where);
  StopRun("grid file cannot be read: " + Shown(path));
}

void SwitchOutputToText() {
  RUN_PARAMS.OUT_DAT = 1;
  RUN_PARAMS.OUT_NETCDF = 0;
  RUN_PARAMS.OUT_NC = 0;
  RUN_PARAMS.OUT_GRD = 0;
  RUN_PARAMS.OUT_EXT = "dat";
}

// Reads the netCDF variable "z" of NXTOTAL x NYTOTAL values into `work`.
void ReadNetcdfGrid(const std::string& path, int nx, int ny, FArray2<float>& work,
                    const std::string& where) {
  const int pathLength = static_cast<int>(path.size());
  // A file cut short reads its missing values as zeros: refuse it.
  CheckNetcdfVariableComplete(path);
  NetcdfRequest request;
  request.count = work.size();
  request.values = work.data();
  const NetcdfVariableFacts facts = AccessNetcdfVariable(SolverFilePath(path), request, path);
  if (!facts.Passed(NetcdfVariableFacts::kVariable)) NC_ERROR(facts.status, path, pathLength);

  // Only the lengths of the file's first two dimensions: the library hands
  // a name back whole, and a classic file may hold names longer than the
  // library lets a writer give.
  NC_ERROR(facts.fileDimensionsStatus, path, pathLength);
  const std::uint64_t len1 = facts.fileDimensions[0], len2 = facts.fileDimensions[1];
  if (len1 != static_cast<std::uint64_t>(nx) || len2 != static_cast<std::uint64_t>(ny)) {
    ConsoleLine();
    ConsoleLine("DIMENSION ERROR : " + Shown(path));
    ConsoleLine(fio::WriteWhole(fio::Format("(A4,I5,A6,I5)"),
                                {"nx =", static_cast<long long>(len1), ", ny =",
                                 static_cast<long long>(len2)}));
    if (!where.empty()) ConsoleLine(where);
    StopRun("grid file of the wrong size: " + path);
  }

  // The variable itself must hold rows of NXTOTAL values, NYTOTAL of them,
  // before anything is read into the grid.
  if (!facts.Passed(NetcdfVariableFacts::kLength)) NC_ERROR(facts.status, path, pathLength);
  const std::vector<std::uint64_t>& lengths = facts.lengths;
  if (lengths.size() != 2 || lengths[0] != static_cast<std::uint64_t>(ny) ||
      lengths[1] != static_cast<std::uint64_t>(nx)) {
    std::string shape;
    for (std::size_t d = 0; d < lengths.size(); ++d) {
      shape += (d ? ", " : "") + std::to_string(lengths[d]);
    }
    ConsoleLine();
    ConsoleLine("DIMENSION ERROR : " + Shown(path));
    ConsoleLine(" variable z has " + std::to_string(lengths.size()) + " dimension(s) (" + shape +
                "); expected 2 (" + std::to_string(ny) + ", " + std::to_string(nx) + ")");
    if (!where.empty()) ConsoleLine(where);
    StopRun("grid variable z of the wrong shape: " + path);
  }
  // The values, read when the shape is right; then the file closed.
  NC_ERROR(facts.status, path, pathLength);
}

// Reads the rows NYTOTAL..1 of a text grid; returns the status of the last
// read (a positive status ends the run at once).
int ReadTextGrid(const std::string& path, int nx, int ny, const std::string& format,
                 FArray2<float>& work) {
  fio::Reader reader;
  int status = reader.Open(SolverFilePath(path));
  if (status > 0) TextGridError(status, path);

  const bool freeForm = !format.empty() && format[0] == '*';
  std::unique_ptr<fio::Format> layout;
  if (!freeForm && ny >= 1) {
    try {
      layout = std::make_unique<fio::Format>(fio::TrimRight(format));
    } catch (const fio::Error& e) {
      TextGridError(e.status(), path);
    }
  }
  for (int j = ny; j >= 1; --j) {
    const fio::In row(nx > 0 ? std::span<float>(&work(1, j), static_cast<std::size_t>(nx))
                            : std::span<float>());
    status = freeForm ? reader.ReadList(std::span<const fio::In>(&row, 1))
                      : reader.Read(*layout, std::span<const fio::In>(&row, 1));
    if (status > 0) TextGridError(status, path);
  }
  reader.Close();
  SwitchOutputToText();
  return status;
}

}  // namespace

void CheckNetcdfVariableComplete(const std::string& path) {
  const std::filesystem::path native = SolverFilePath(path);
  // Opening a FIFO or a device would wait for a writer or read for ever.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(native, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    ConsoleLine();
    ConsoleLine("DATA ERROR : " + Shown(path));
    ConsoleLine(" not a regular file");
    StopRun("netCDF input is not a regular file: " + path);
  }
  // A damaged header would make the library allocate what it counts, or
  // divide by the size of a type it does not know.
  const NetcdfHeaderCheck header = CheckNetcdfHeader(native);
  if (!header.fits) {
    ConsoleLine();
    ConsoleLine("DATA ERROR : " + Shown(path));
    ConsoleLine(" the header of the netCDF file counts more than the file holds,"
                " or names a type its format has not or a dimension it has not,"
                " or two variables alike");
    StopRun("netCDF header damaged: " + path);
  }
  if (header.fileSize >= header.dataEnd) return;
  ConsoleLine();
  ConsoleLine("DATA ERROR : " + Shown(path));
  ConsoleLine(" the data of variable " + Shown(header.lastVariable) + " end at byte " +
              std::to_string(header.dataEnd) + ", the file at byte " +
              std::to_string(header.fileSize) + " (a short file)");
  StopRun("netCDF variable shorter than its dimensions: " + path);
}

bool IsFileGiven(const std::string& name) {
  if (!name.empty() && (name[0] == '#' || name[0] == '*')) return false;
  const std::string_view head = std::string_view(name).substr(0, std::min<std::size_t>(20, name.size()));
  return head.find_first_not_of(' ') != std::string_view::npos;
}

void ListInputFile(const std::string& name) {
  ConsoleLine(std::string(19, ' ') + platform::cp932::ToUtf8Lenient(fio::Pad(name, 50)));
}

bool IsNetcdfGridName(const std::string& fileName) {
  const std::string_view name = fio::UpToBlank(fileName);
  const std::size_t dot = name.find('.');
  const std::string_view ext = dot == std::string_view::npos ? name : name.substr(dot + 1);
  return ext == "grd" || ext == "nc";
}

void NC_ERROR(int STATUS, const std::string& TEXT, int TEXT_LENGTH) {
  if (STATUS == 0) return;
  const std::size_t length =
      std::min(TEXT.size(), static_cast<std::size_t>(std::max(TEXT_LENGTH, 0)));
  ConsoleLine();
  ConsoleLine(Shown(TEXT.substr(0, length)));
  ConsoleLine(std::string(nc_strerror(STATUS)).substr(0, 80));
  StopRun("netCDF failure: " + TEXT.substr(0, length));
}

void CHECK_WINDOW(std::int64_t IMAX, std::int64_t JMAX, std::int64_t IMS, std::int64_t JMS,
                  std::int64_t NXTOTAL, std::int64_t NYTOTAL, const std::string& FILE_NAME,
                  const std::string& WHERE) {
  if (IMS >= 1 && JMS >= 1 && IMAX >= 1 && JMAX >= 1 && IMS + IMAX - 1 <= NXTOTAL &&
      JMS + JMAX - 1 <= NYTOTAL)
    return;
  const std::string path = InputPath(FILE_NAME);
  ConsoleLine();
  ConsoleLine("WINDOW ERROR : " + Shown(path));
  ConsoleLine(fio::WriteWhole(fio::Format("(A5,I6,A6,I6,A8,I6,A8,I6)"),
                              {"ims =", IMS, ", jms=", JMS, ", imax =", IMAX, ", jmax =", JMAX}));
  ConsoleLine(
      fio::WriteWhole(fio::Format("(A4,I6,A6,I6)"), {"nx =", NXTOTAL, ", ny =", NYTOTAL}));
  if (!WHERE.empty()) ConsoleLine(WHERE);
  StopRun("grid window outside the file grid: " + path);
}

void READ_GRID(int IMAX, int JMAX, int IMS, int JMS, int NXTOTAL, int NYTOTAL, float CONSTANT,
               int NEGATE, FArray2<float>& GRID, const std::string& FILE_NAME,
               const std::string& FORMAT, const std::string& WHERE) {
  if (!GRID.allocated() || GRID.lbound(1) != 1 || GRID.lbound(2) != 1 ||
      GRID.extent(1) != std::max(IMAX, 0) || GRID.extent(2) != std::max(JMAX, 0)) {
    GRID.allocate(1, IMAX, 1, JMAX);
  }

  if (CONSTANT > 0.0001f) {
    GRID.fill(CONSTANT);
    return;
  }

  const std::string path = InputPath(FILE_NAME);
  const bool netcdf = IsNetcdfGridName(FILE_NAME);

  // The window must lie inside the file grid; anything else would read
  // outside the values of the file.
  if (IMAX >= 1 && JMAX >= 1) CHECK_WINDOW(IMAX, JMAX, IMS, JMS, NXTOTAL, NYTOTAL, FILE_NAME, WHERE);

  FArray2<float> work;
  work.allocate(1, NXTOTAL, 1, NYTOTAL);

  int kept = 0;
  if (netcdf) {
    ReadNetcdfGrid(path, NXTOTAL, NYTOTAL, work, WHERE);
  } else {
    kept = ReadTextGrid(path, NXTOTAL, NYTOTAL, FORMAT, work);
  }

  for (int j = JMS; j <= JMS + JMAX - 1; ++j) {
    for (int i = IMS; i <= IMS + IMAX - 1; ++i) GRID(i - IMS + 1, j - JMS + 1) = work(i, j);
  }
  // NaN and infinities would pass into every result: the cell is named in
  // the numbering of the file grid (rows counted from the bottom).
  for (int j = JMS; j <= JMS + JMAX - 1; ++j) {
    for (int i = IMS; i <= IMS + IMAX - 1; ++i) {
      if (std::isfinite(work(i, j))) continue;
      ConsoleLine();
      ConsoleLine(" ERROR; a value is not a finite number in column " + std::to_string(i) +
                  ", row " + std::to_string(j) + " (rows counted from the bottom) of");
      ConsoleLine(" " + Shown(path));
      StopRun("grid value not finite: " + Shown(path));
    }
  }
  if (IMAX + JMAX != NXTOTAL + NYTOTAL || IMS * JMS != 1) SwitchOutputToText();
  work.deallocate();

  if (NEGATE == 1) {
    for (float& v : GRID) v = -v;
  }
  // A text grid that ends before the sizes are filled.
  if (kept != 0) TextGridError(kept, path, kept < 0 ? WHERE : std::string());
}

}  // namespace tidemill
