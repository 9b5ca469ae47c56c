/*
 * Writes two-dimensional float grids of the solver to result files. The output is either text rows
 * or a netCDF file built from a copy of the layer's bathymetry template, chosen by the run's
 * output extension. WRITE_GRID can first replace non-wet cells with kDryValue in a work copy, then
 * hands over to WriteCellGrid. WriteCellGrid resolves the path with ResultPath and picks
 * WriteNetcdf for the extensions nc and grd, or WriteRows otherwise. WRITE_FLUX_GRID always writes
 * text rows, widened to start at index 0 in one direction. Failures are printed to the console and
 * end the run through StopRun.
 */
#include "solver/result_grids.h"

#include <fcntl.h>
#include <netcdf.h>
#include <unistd.h>

#include <cerrno>

#include <span>
#include <system_error>
#include <vector>

#include "solver/fio/fio.h"
#include "solver/grid_reader.h"
#include "solver/input_files.h"
#include "solver/run_params.h"
#include "solver/setup_report.h"

namespace tidemill {

namespace {

// Only trailing blanks go here; ResultPath also drops the folder's leading blanks.
std::string Trimmed(const std::string& text) { return std::string(fio::TrimRight(text)); }

// Blanks around OUT_EXT are ignored, so " nc " still selects netCDF; the comparison is
// case-sensitive.
bool NetcdfOutput() {
  const std::string ext(fio::TrimRight(fio::TrimLeft(RUN_PARAMS.OUT_EXT)));
  return ext == "nc" || ext == "grd";
}

// The format is read from the run parameters on each call, so a changed OUT_FMT_REAL applies to
// the next file written.
fio::Format RowFormat() {
  return fio::Format(fio::TrimRight(fio::TrimLeft(RUN_PARAMS.OUT_FMT_REAL)));
}

// A file name of our own beside `target`, created empty and exclusively;
// removed again unless Commit renames it over the target.
class TemporaryBeside {
 public:
  explicit TemporaryBeside(const std::filesystem::path& target) : target_(target) {
    std::filesystem::path dir = target.parent_path();
    // A bare file name has an empty parent, and "." keeps the temporary in the working directory
    // beside it.
    if (dir.empty()) dir = ".";
    // Shared by every instance in the process, so two temporaries for one target get different
    // names.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100 && temp_.empty(); ++attempt) {
      const std::filesystem::path name =
          dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                 std::to_string(++counter) + ".tmp");
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        temp_ = name;
      } else if (errno != EEXIST) {
        break;
      }
    }
  }
  ~TemporaryBeside() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  TemporaryBeside(const TemporaryBeside&) = delete;
  TemporaryBeside& operator=(const TemporaryBeside&) = delete;
  const std::filesystem::path& path() const { return temp_; }
  // rename replaces the target in one step within a filesystem, which is why the temporary lives
  // in the target's folder. On failure temp_ stays set, so the destructor removes it.
  bool Commit() {
    if (temp_.empty() || ::rename(temp_.c_str(), target_.c_str()) != 0) return false;
    temp_.clear();
    return true;
  }

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
};

// Reports a result file that cannot be created or written and ends the run.
[[noreturn]] void WriteFailure(int status, const std::string& folder, const std::string& name) {
  // A non-positive status carries no I/O code, so the generic write-error text is shown instead.
  ConsoleLine(" " + std::string(IO_STATUS_TEXT(status > 0 ? status : fio::kErrorDuringWrite)));
  ConsoleLine(" " + Trimmed(folder) + Trimmed(name));
  StopRun("result file cannot be written: " + Trimmed(folder) + Trimmed(name));
}

// Writes rows j = jLast down to jFirst, each the values i = iFirst..iLast.
void WriteRows(const std::filesystem::path& path, const FArray2<float>& grid, int iFirst,
               int iLast, int jFirst, int jLast, const std::string& folder,
               const std::string& name) {
  fio::Writer writer;
  int status = writer.OpenReplacing(path);
  if (status > 0) WriteFailure(status, folder, name);
  try {
    const fio::Format layout = RowFormat();
    // With iLast < iFirst, count is 0 and every row becomes an empty line, so the file still has
    // jLast - jFirst + 1 lines.
    const std::size_t count = iLast >= iFirst ? static_cast<std::size_t>(iLast - iFirst + 1) : 0;
    // Row jLast is the first line of the file. The loop stops at the first non-zero status and
    // keeps it for the report.
    for (int j = jLast; j >= jFirst && status == 0; --j) {
      if (count == 0) {
        status = writer.WriteLine();
        continue;
      }
      // A non-owning view of count values starting at (iFirst, j).
      const fio::Out row(std::span<const float>(&grid(iFirst, j), count));
      status = writer.Write(layout, std::span<const fio::Out>(&row, 1));
    }
  } catch (const fio::Error& e) {
    // A formatting error thrown by the library becomes a status, so the writer is still closed
    // before the run stops.
    status = e.status();
  }
  // Close runs even after a failure. Its status counts only when writing succeeded, so the first
  // error is the one reported.
  const int closed = writer.Close();
  if (status == 0) status = closed;
  if (status != 0) WriteFailure(status, folder, name);
}

// Fills variable z of a template copy with the grid and only then renames the copy over the
// result, so an existing result is replaced only after every step has succeeded.
void WriteNetcdf(const std::filesystem::path& path, const std::string& shown,
                 const std::string& templateFolder, const std::string& templateName,
                 const FArray2<float>& work, int imax, int jmax) {
  // The template is the layer's bathymetry input: a byte copy of it keeps
  // its dimensions, coordinates and attributes.
  const std::string templateText =
      Trimmed(templateFolder) + std::string(fio::UpToBlank(fio::TrimLeft(templateName)));
  // The copy is written under a temporary name beside the result and takes
  // the result's name only when it is complete.
  TemporaryBeside temp(path);
  if (temp.path().empty()) {
    ConsoleLine();
    ConsoleLine(" " + shown);
    ConsoleLine(" a temporary file cannot be created beside the result file");
    StopRun("result file cannot be written: " + shown);
  }
  std::error_code ec;
  std::filesystem::copy_file(SolverFilePath(templateText), temp.path(),
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    ConsoleLine();
    ConsoleLine(" " + shown);
    ConsoleLine(" netCDF template cannot be copied: " + templateText + " (" + ec.message() + ")");
    StopRun("netCDF template cannot be copied: " + templateText);
  }
  const int length = static_cast<int>(shown.size());
  int ncid = 0;
  NC_ERROR(nc_open(temp.path().c_str(), NC_WRITE, &ncid), shown, length);
  int varid = 0;
  int status = nc_inq_varid(ncid, "z", &varid);
  int ndims = 0;
  if (status == NC_NOERR) status = nc_inq_varndims(ncid, varid, &ndims);
  // At least one element, so dims.data() is valid even for a scalar z.
  std::vector<int> dims(static_cast<std::size_t>(ndims > 0 ? ndims : 1));
  if (status == NC_NOERR && ndims > 0) status = nc_inq_vardimid(ncid, varid, dims.data());
  // The product of z's dimension lengths, 1 for a scalar. For example, dimensions 120 and 80 give
  // 9600, which must equal imax * jmax.
  std::size_t total = 1;
  for (int d = 0; d < ndims && status == NC_NOERR; ++d) {
    std::size_t len = 0;
    status = nc_inq_dimlen(ncid, dims[static_cast<std::size_t>(d)], &len);
    total *= len;
  }
  if (status != NC_NOERR) nc_close(ncid);
  NC_ERROR(status, shown, length);
  // A put of the whole variable writes as many values as "z" holds: a
  // template of another size would be read past the grid's end.
  if (total != static_cast<std::size_t>(imax) * static_cast<std::size_t>(jmax)) {
    nc_close(ncid);
    ConsoleLine();
    ConsoleLine("DIMENSION ERROR : " + shown);
    ConsoleLine(fio::Write(fio::Format("(A,I10,A,I5,A,I5)"),
                           {" values in z =", static_cast<long long>(total), ", nx =", imax,
                            ", ny =", jmax}));
    StopRun("netCDF template of another size than the grid: " + shown);
  }
  // A zero total means an empty grid, and nothing is put.
  if (total > 0) {
    status = nc_put_var_float(ncid, varid, work.data());
    if (status != NC_NOERR) nc_close(ncid);
    NC_ERROR(status, shown, length);
  }
  // Closing completes the file; the rename happens only after a successful close.
  NC_ERROR(nc_close(ncid), shown, length);
  if (!temp.Commit()) {
    ConsoleLine();
    ConsoleLine(" " + std::string(IO_STATUS_TEXT(fio::kErrorDuringWrite)));
    ConsoleLine(" " + shown);
    StopRun("result file cannot be written: " + shown);
  }
}

}  // namespace

// Folder and name are joined by plain concatenation, so the folder text must end with its own
// separator.
std::filesystem::path ResultPath(const std::string& folder, const std::string& name) {
  return SolverFilePath(Trimmed(std::string(fio::TrimLeft(folder))) + Trimmed(name));
}

// Formats rows JMAX down to 1, each of columns 1..IMAX, with CRLF line ends; one row may span
// several records. A formatting failure throws fio::Error instead of ending the run.
std::string TextGridRecords(int IMAX, int JMAX, const FArray2<float>& GRID,
                            const std::string& format) {
  const fio::Format layout(fio::TrimRight(fio::TrimLeft(format)));
  std::string out;
  std::vector<std::string> records;
  for (int j = JMAX; j >= 1; --j) {
    records.clear();
    const fio::Out row(std::span<const float>(&GRID(1, j), static_cast<std::size_t>(IMAX)));
    const int st = fio::FormatRecords(layout, std::span<const fio::Out>(&row, 1), records);
    if (st != 0) throw fio::Error(st, "row cannot be formatted");
    for (const auto& r : records) out += r + "\r\n";
  }
  return out;
}

void WRITE_GRID(int IMAX, int JMAX, const FArray2<float>& GRID, const FArray2<std::int8_t>& MASK,
                const std::string& folder, const std::string& name,
                const std::string& templateFolder, const std::string& templateName,
                bool markDry) {
  // The values go into a separate copy, so GRID itself is left unchanged by the dry marking.
  FArray2<float> work;
  work.allocate(1, IMAX, 1, JMAX);
  for (int j = 1; j <= JMAX; ++j) {
    for (int i = 1; i <= IMAX; ++i) {
      // Any MASK value other than exactly 1 counts as dry.
      work(i, j) = (markDry && MASK(i, j) != 1) ? kDryValue : GRID(i, j);
    }
  }
  WriteCellGrid(IMAX, JMAX, work, folder, name, templateFolder, templateName);
}

void WriteCellGrid(int IMAX, int JMAX, const FArray2<float>& GRID, const std::string& folder,
                   const std::string& name, const std::string& templateFolder,
                   const std::string& templateName) {
  const std::filesystem::path path = ResultPath(folder, name);
  if (NetcdfOutput()) {
    // The shown name keeps the folder's leading blanks, which the path drops.
    WriteNetcdf(path, Trimmed(folder) + Trimmed(name), templateFolder, templateName, GRID, IMAX,
                JMAX);
  } else {
    WriteRows(path, GRID, 1, IMAX, 1, JMAX, folder, name);
  }
}

// Form 1 writes columns 0..IMAX (IMAX + 1 values per row), and form 2 writes rows JMAX down to 0;
// any other form writes the cell range. For example, IMAX 4, JMAX 3 and form 1 give three lines of
// five values. FLUX must hold index 0 in the widened direction, and OUT_EXT is never consulted.
void WRITE_FLUX_GRID(int IMAX, int JMAX, const FArray2<float>& FLUX, const std::string& folder,
                     const std::string& name, int form) {
  const std::filesystem::path path = ResultPath(folder, name);
  switch (form) {
    case 1:
      WriteRows(path, FLUX, 0, IMAX, 1, JMAX, folder, name);
      break;
    case 2:
      WriteRows(path, FLUX, 1, IMAX, 0, JMAX, folder, name);
      break;
    default:
      WriteRows(path, FLUX, 1, IMAX, 1, JMAX, folder, name);
      break;
  }
}

}  // namespace tidemill
