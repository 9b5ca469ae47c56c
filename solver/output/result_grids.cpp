#include "solver/output/result_grids.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <span>
#include <system_error>
#include <vector>

#include "solver/fio/fio.h"
#include "solver/fio/interrupt_cleanup.h"
#include "solver/input/grid_reader.h"
#include "solver/input/input_files.h"
#include "solver/input/netcdf_access.h"
#include "solver/setup/setup_report.h"
#include "solver/state/parallel_errors.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

std::string Trimmed(const std::string& text) { return std::string(fio::TrimRight(text)); }

bool NetcdfOutput() {
  const std::string ext(fio::TrimRight(fio::TrimLeft(RUN_PARAMS.OUT_EXT)));
  return ext == "nc" || ext == "grd";
}

std::string RealFormatText() {
  return std::string(fio::TrimRight(fio::TrimLeft(RUN_PARAMS.OUT_FMT_REAL)));
}

fio::Format RowFormat() { return fio::Format(RealFormatText()); }

// A file name of our own beside `target`, created empty and exclusively;
// removed again unless Commit renames it over the target.
class TemporaryBeside {
 public:
  explicit TemporaryBeside(const std::filesystem::path& target) : m_target(target) {
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100 && m_temp.empty(); ++attempt) {
      const std::filesystem::path name =
          dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                 std::to_string(++counter) + ".tmp");
      const int fd = fio::CreateHeldTemporary(name, O_WRONLY | O_CLOEXEC, m_slot);
      if (fd >= 0) {
        ::close(fd);
        m_temp = name;
      } else if (errno != EEXIST) {
        break;
      }
    }
  }
  ~TemporaryBeside() {
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    fio::ReleaseTemporary(m_slot);
  }
  TemporaryBeside(const TemporaryBeside&) = delete;
  TemporaryBeside& operator=(const TemporaryBeside&) = delete;
  const std::filesystem::path& path() const { return m_temp; }
  bool Commit() {
    if (m_temp.empty() || ::rename(m_temp.c_str(), m_target.c_str()) != 0) return false;
    m_temp.clear();
    fio::ReleaseTemporary(m_slot);
    return true;
  }

 private:
  std::filesystem::path m_target;
  std::filesystem::path m_temp;
  int m_slot = -1;  // the hold that removes it on an interrupt
};

// Reports a result file that cannot be created or written and ends the run.
[[noreturn]] void WriteFailure(int status, const std::string& folder, const std::string& name) {
  ConsoleLine(" " + std::string(IO_STATUS_TEXT(status > 0 ? status : fio::kErrorDuringWrite)));
  ConsoleLine(" " + Trimmed(folder) + Trimmed(name));
  StopRun("result file cannot be written: " + Trimmed(folder) + Trimmed(name));
}

// The row layout "(nFw.d)" (n values of Fw.d per record, n may be absent
// for 1; a note may follow the parenthesis) that the result grids use, recognised so that rows can be
// formatted by FixedRow below; anything else goes through fio::Format.
struct FixedLayout {
  int perRecord = 0, w = 0, d = 0;
  bool valid = false;
};

FixedLayout ParseFixedLayout(std::string_view text) {
  FixedLayout f;
  const auto number = [&](std::size_t& at, int& value) {
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 6)
      value = value * 10 + (text[at++] - '0');
    return at > start;
  };
  std::size_t at = 0;
  if (text.size() < 5 || text[at++] != '(') return f;
  if (!number(at, f.perRecord)) f.perRecord = 1;
  if (at >= text.size() || (text[at] != 'F' && text[at] != 'f')) return f;
  ++at;
  if (!number(at, f.w) || at >= text.size() || text[at++] != '.') return f;
  // What follows the closing parenthesis is no part of the format.
  if (!number(at, f.d) || at >= text.size() || text[at] != ')') return f;
  f.valid = f.perRecord >= 1 && f.w >= 1 && f.d <= 12;
  return f;
}

enum class FieldEdit { General, Written, Starred };

// One Fw.d field of a float, the bytes of fio's F editing (sign of a
// negative value or of -0, digits correctly rounded with ties to even, the
// zero before the point dropped when the width is tight, asterisks when the
// field does not fit: Starred). |v| * 10^d is exact in double for a float
// and d <= 12, so rounding it to an integer is the rounding of the decimal
// digits; values whose integer does not fit 2^53, and NaN and Inf, are left
// to the general editor (General, nothing written).
FieldEdit FixedField(float value, int w, int d, char* out) {
  static constexpr double kPow10[13] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6,
                                        1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  static constexpr std::uint64_t kIntPow10[13] = {1ull, 10ull, 100ull, 1000ull, 10000ull,
                                                  100000ull, 1000000ull, 10000000ull,
                                                  100000000ull, 1000000000ull, 10000000000ull,
                                                  100000000000ull, 1000000000000ull};
  if (!std::isfinite(value)) return FieldEdit::General;
  const double scaled = std::fabs(static_cast<double>(value)) * kPow10[d];
  if (!(scaled < 9007199254740992.0)) return FieldEdit::General;
  const std::uint64_t n = static_cast<std::uint64_t>(std::nearbyint(scaled));
  const std::uint64_t whole = n / kIntPow10[d], frac = n % kIntPow10[d];
  char body[48];
  int len = 0;
  if (std::signbit(value)) body[len++] = '-';
  const int wholeAt = len;
  char digits[24];
  int nd = 0;
  std::uint64_t x = whole;
  do {
    digits[nd++] = static_cast<char>('0' + x % 10);
    x /= 10;
  } while (x != 0);
  while (nd > 0) body[len++] = digits[--nd];
  body[len++] = '.';
  std::uint64_t f = frac;
  for (int k = d - 1; k >= 0; --k) {
    body[len + k] = static_cast<char>('0' + f % 10);
    f /= 10;
  }
  len += d;
  int start = 0;
  if (len > w && whole == 0 && d > 0) {
    // "-0.5" -> "-.5": drop the zero before the point.
    for (int k = wholeAt; k + 1 < len; ++k) body[k] = body[k + 1];
    --len;
  }
  if (len > w) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return FieldEdit::Starred;
  }
  std::memset(out, ' ', static_cast<std::size_t>(w - len));
  std::memcpy(out + (w - len), body + start, static_cast<std::size_t>(len));
  return FieldEdit::Written;
}

// The records of one row in a fixed layout and the number of its fields
// written as asterisks; false when a value needs the general editor.
bool FixedRow(const FixedLayout& f, const float* values, std::size_t count,
              std::vector<std::string>& records, std::size_t& starred) {
  records.clear();
  starred = 0;
  for (std::size_t first = 0; first < count; first += static_cast<std::size_t>(f.perRecord)) {
    const std::size_t n = std::min(count - first, static_cast<std::size_t>(f.perRecord));
    std::string record(n * static_cast<std::size_t>(f.w), ' ');
    for (std::size_t k = 0; k < n; ++k) {
      const FieldEdit edit =
          FixedField(values[first + k], f.w, f.d, record.data() + k * static_cast<std::size_t>(f.w));
      if (edit == FieldEdit::General) return false;
      if (edit == FieldEdit::Starred) ++starred;
    }
    records.push_back(std::move(record));
  }
  return true;
}

// Writes rows j = jLast down to jFirst, each the values i = iFirst..iLast.
void WriteRows(const std::filesystem::path& path, const FArray2<float>& grid, int iFirst,
               int iLast, int jFirst, int jLast, const std::string& folder,
               const std::string& name) {
  fio::Writer writer;
  int status = writer.OpenReplacing(path);
  if (status > 0) WriteFailure(status, folder, name);
  std::size_t starred = 0;
  try {
    const fio::Format layout = RowFormat();
    const std::size_t count = iLast >= iFirst ? static_cast<std::size_t>(iLast - iFirst + 1) : 0;
    // Rows are formatted in parallel, a block of rows at a time, and
    // written in order; the first row that cannot be formatted ends the
    // file there, as a row-by-row write would.
    constexpr int kBlock = 256;
    std::vector<std::vector<std::string>> records(kBlock);
    std::vector<int> rowStatus(kBlock, 0);
    std::vector<std::size_t> rowStarred(kBlock, 0);
    for (int top = jLast; top >= jFirst && status == 0; top -= kBlock) {
      const int rows = std::min(kBlock, top - jFirst + 1);
      if (count == 0) {
        for (int r = 0; r < rows && status == 0; ++r) status = writer.WriteLine();
        continue;
      }
      const FixedLayout fixed = ParseFixedLayout(RealFormatText());
      const bool parallel = static_cast<long>(rows) * static_cast<long>(count) >= 16384;
      // A row that cannot be allocated ends the run as a memory error once
      // the loop is over.
      ParallelErrors errors;
#pragma omp parallel for schedule(dynamic, 4) if(parallel)
      for (int r = 0; r < rows; ++r) {
        errors.Run([&] {
          records[r].clear();
          const fio::Out row(std::span<const float>(&grid(iFirst, top - r), count));
          if (fixed.valid &&
              FixedRow(fixed, &grid(iFirst, top - r), count, records[r], rowStarred[r])) {
            rowStatus[r] = 0;
            return;
          }
          rowStarred[r] = 0;
          try {
            rowStatus[r] = fio::FormatRecords(layout, std::span<const fio::Out>(&row, 1), records[r],
                                              &rowStarred[r]);
          } catch (const fio::Error& e) {
            rowStatus[r] = e.status();
          }
        });
      }
      errors.Rethrow();
      for (int r = 0; r < rows && status == 0; ++r) {
        status = rowStatus[r];
        starred += rowStarred[r];
        for (std::size_t k = 0; k < records[r].size() && status == 0; ++k)
          status = writer.WriteLine(records[r][k]);
      }
    }
  } catch (const fio::Error& e) {
    status = e.status();
  }
  // A file that could not be written whole is not given its name.
  if (status != 0) writer.Discard();
  const int closed = writer.Close();
  if (status == 0) status = closed;
  if (status != 0) WriteFailure(status, folder, name);
  NoteStarredFields(Trimmed(folder) + Trimmed(name), RealFormatText(), false, starred);
}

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
  NetcdfRequest request;
  request.write = true;
  request.count = static_cast<std::size_t>(imax) * static_cast<std::size_t>(jmax);
  request.values = const_cast<float*>(work.data());
  const NetcdfVariableFacts facts =
      AccessNetcdfVariable(temp.path(), request, templateText, "copied as the template of " + shown);
  if (!facts.Passed(NetcdfVariableFacts::kLength)) NC_ERROR(facts.status, shown, length);
  // A put of the whole variable writes as many values as "z" holds: a
  // template of another size would be read past the grid's end.
  const std::uint64_t total = facts.Total();
  if (total != static_cast<std::uint64_t>(imax) * static_cast<std::uint64_t>(jmax)) {
    ConsoleLine();
    ConsoleLine("DIMENSION ERROR : " + shown);
    ConsoleLine(fio::WriteWhole(fio::Format("(A,I10,A,I5,A,I5)"),
                                {" values in z =",
                                 static_cast<long long>(std::min<std::uint64_t>(total, LLONG_MAX)),
                                 ", nx =", imax, ", ny =", jmax}));
    StopRun("netCDF template of another size than the grid: " + shown);
  }
  // The values, written when the size is right; then the file closed.
  NC_ERROR(facts.status, shown, length);
  if (!temp.Commit()) {
    ConsoleLine();
    ConsoleLine(" " + std::string(IO_STATUS_TEXT(fio::kErrorDuringWrite)));
    ConsoleLine(" " + shown);
    StopRun("result file cannot be written: " + shown);
  }
}

}  // namespace

void NoteStarredFields(const std::string& file, const std::string& format, bool integer,
                       std::size_t fields, bool fixed) {
  auto& list = RUN_PARAMS.STARRED_FILES;
  const auto known = std::find_if(list.begin(), list.end(),
                                  [&](const StarredFile& f) { return f.file == file; });
  if (fields == 0) {
    if (known != list.end()) list.erase(known);
  } else if (known != list.end()) {
    known->format = format;
    known->integer = integer;
    known->fields = fields;
    known->fixed = fixed;
  } else {
    list.push_back(StarredFile{file, format, integer, fields, fixed});
  }
}

bool ReportStarredFiles() {
  const auto& list = RUN_PARAMS.STARRED_FILES;
  if (list.empty()) return false;
  const auto both = [](const std::string& line) {
    ConsoleLine(line);
    LogLine(line);
  };
  both("");
  both(" ERROR; values that do not fit the output format are written as asterisks in " +
       std::to_string(list.size()) + (list.size() == 1 ? " result file:" : " result files:"));
  bool real = false, integer = false, fixed = false;
  for (const StarredFile& f : list) {
    both("   " + f.file + ": " + std::to_string(f.fields) + (f.fields == 1 ? " value" : " values") +
         ", format " + f.format);
    (f.fixed ? fixed : f.integer ? integer : real) = true;
  }
  if (real)
    both(" (a wider format in \"Output  file format (real parameter)\" of \"*.opt\" keeps them)");
  if (integer)
    both(" (a wider format in \"Output file format (integer parameter)\" of \"*.opt\" keeps them)");
  if (fixed)
    both(" (the tide-gauge files and the landslide forcing logs have fixed formats, which no option widens)");
  return true;
}

std::filesystem::path ResultPath(const std::string& folder, const std::string& name) {
  return SolverFilePath(Trimmed(std::string(fio::TrimLeft(folder))) + Trimmed(name));
}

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
  FArray2<float> work;
  work.allocate(1, IMAX, 1, JMAX);
  for (int j = 1; j <= JMAX; ++j) {
    for (int i = 1; i <= IMAX; ++i) {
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
    WriteNetcdf(path, Trimmed(folder) + Trimmed(name), templateFolder, templateName, GRID, IMAX,
                JMAX);
  } else {
    WriteRows(path, GRID, 1, IMAX, 1, JMAX, folder, name);
  }
}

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
