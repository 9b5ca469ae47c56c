#include "solver/input/initial_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "solver/input/fault_params.h"
#include "solver/input/gaussian.h"
#include "solver/input/grid_reader.h"
#include "solver/input/input_files.h"
#include "solver/input/list_opening.h"
#include "solver/input/section_finder.h"
#include "solver/input/value_lines.h"
#include "solver/run/ground_change.h"
#include "solver/setup/bathymetry.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

SourceState* g_sources = nullptr;

constexpr std::string_view kElevationHeader = "# Initial Water Elevation #";
constexpr std::string_view kDataReadHeader = "# Data Read #";
constexpr std::string_view kFaultHeader = "# Fault parameter #";
constexpr std::string_view kGaussHeader = "# Gauss Distribution #";

// "--- Layer 01 ---" for layer 1.
std::string LayerHeading(int L) {
  return fio::Write(fio::Format("(A,I2.2,A)"), {"--- Layer ", L, " ---"});
}

// The file name that a line of a data file list gives, as the list keeps
// it: the line's first 50 columns, tabs read as blanks, the blanks around
// the name removed.
std::string ListedName(std::string rec) {
  if (rec.size() > static_cast<std::size_t>(kNameWidth)) rec.resize(kNameWidth);
  std::replace(rec.begin(), rec.end(), '\t', ' ');
  return std::string(fio::TrimRight(fio::TrimLeft(rec)));
}

// True when a line names a file (not a folder) that the run would read
// from the input folder as a ground-change grid.
bool NamesInputFile(std::string_view rec) {
  const std::string name = ListedName(std::string(rec));
  if (name.empty()) return false;
  std::error_code ec;
  const std::filesystem::file_status status =
      std::filesystem::status(SolverFilePath(InputPath(name)), ec);
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// The next line of the initial-condition file, counted in `line`, its tabs
// read as blanks; false at the end of the file, which leaves `line` at the
// last line.
bool NextFileLine(int& line, std::string& rec) {
  const int st = Files().fault.ReadLine(rec);
  if (st < 0) return false;
  ++line;
  if (st != 0) InitialFileError(st, line);
  // Tabs and a stray CR are not part of the columns.
  for (char& c : rec) {
    if (c == '\t') c = ' ';
  }
  return true;
}

// True when a line is a heading of the file: a layer's heading or another
// line that begins with "---" or "*******", or the heading of a section.
bool BeginsFileHeading(const std::string& rec) {
  if (BeginsHeading(rec)) return true;
  for (std::string_view heading : {kElevationHeader, kDataReadHeader, kFaultHeader, kGaussHeader})
    if (BeginsSection(rec, heading)) return true;
  return false;
}

void ReadDataLists(LayerArray& LAYERS, int NLAYER, int& line) {
  fio::Reader& in = Files().fault;
  SourceState& s = SOURCES();
  FIND_SECTION(in, line, kDataReadHeader, kInitialFileLabel);
  const std::string formatLine = NextInitialLine(line);
  s.READ_FORMAT = std::string(fio::TrimRight(fio::TrimLeft(fio::Columns(formatLine, 31, 60))));
  if (s.READ_FORMAT.empty()) s.READ_FORMAT = "*";
  LogLine();
  LogLine(" **** Data Read of Ground movement ****");

  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    const std::string heading = LayerHeading(L);
    FIND_SECTION(in, line, heading, kInitialFileLabel);
    LogLine(fio::Pad(heading, 50));
    // A block that does not open with START leaves an empty list, or stops
    // the run when it holds entries, names of input files or a misplaced
    // keyword (OpenList) before the next layer's heading, which must follow;
    // the last block ends at the next section of the file or its end. A
    // heading with no line after it stops the run, as does a list opened
    // with START that meets a heading or the end of the file before its END.
    if (!l.READ_FILES.allocated()) l.READ_FILES.allocate(1, kMaxReadFiles + 1);
    for (auto& name : l.READ_FILES) name.clear();
    l.NREAD = 0;
    const std::string where = " in " + std::string(kInitialFileLabel);
    std::string first;
    if (!NextFileLine(line, first))
      InitialValueRefused(ListMissingRefusal("data file", L), line, where);
    const std::string next = L < NLAYER ? LayerHeading(L + 1) : std::string();
    const ListOpening opening =
        L < NLAYER ? OpenList(first, in, line, next, {}, ListEntries::FileNames, NamesInputFile)
                   : OpenList(first, in, line, {},
                              {kElevationHeader, kDataReadHeader, kFaultHeader, kGaussHeader},
                              ListEntries::FileNames, NamesInputFile);
    if (opening == ListOpening::HeadingMissing) SectionNotFound(next, kInitialFileLabel);
    if (opening == ListOpening::Wrong)
      InitialValueRefused(ListOpeningRefusal("data file", L), line, where);
    if (opening == ListOpening::Open) {
      const auto endMissing = [&](ListRunsInto into) {
        InitialValueRefused(ListEndMissingRefusal("data file", L, into), line, where);
      };
      // Blank in its first 20 columns: skipped.
      const auto blank = [](const std::string& rec) {
        return fio::Columns(rec, 1, 20).find_first_not_of(' ') == std::string::npos;
      };
      bool ended = false;
      for (int K = 1; K <= kMaxReadFiles; ++K) {
        std::string rec;
        if (!NextFileLine(line, rec)) endMissing(ListRunsInto::EndOfFile);
        if (blank(rec)) continue;
        if (BeginsFileHeading(rec)) endMissing(ListRunsInto::Heading);
        if (rec[0] == '#') continue;
        if (rec.rfind("END", 0) == 0) {
          ended = true;
          break;
        }
        const std::string name = ListedName(rec);
        l.READ_FILES(K) = name;
        l.NREAD = K;
        LogLine(" " + fio::Pad(name, 50));
      }
      // A list without END ends after its limit; a heading or the end of
      // the file may follow it there. One that goes on is cut, with a note;
      // the line after the limit is left to the next section search.
      std::string rec;
      while (!ended && NextFileLine(line, rec)) {
        if (blank(rec)) continue;
        if (rec.rfind("END", 0) == 0) break;
        const bool heading = BeginsFileHeading(rec);
        if (!heading && rec[0] == '#') continue;
        in.Backspace();
        --line;
        if (heading) break;
        const std::string note = fio::Write(
            fio::Format("(A,I2.2,A,I0,A,I0,A)"),
            {" WARNING; the data file list of Layer-", L, " holds more than ", kMaxReadFiles,
             " entries: the first ", kMaxReadFiles, " are used"});
        ConsoleLine(note);
        LogLine(note);
        break;
      }
    }
    LogLine();
  }
}

}  // namespace

SourceState& SOURCES() {
  if (g_sources == nullptr) g_sources = new SourceState();
  return *g_sources;
}

void ResetSources() { SOURCES() = SourceState(); }

const std::string& GroundChangeFormat() { return SOURCES().READ_FORMAT; }

std::string NextInitialLine(int& line) {
  std::string rec;
  if (!NextFileLine(line, rec)) InitialFileError(fio::kEndOfFileDuringRead, line + 1);
  return rec;
}

void InitialFileError(int status, int line) {
  ConsoleLine();
  ConsoleLine(" ***************");
  ConsoleLine(" " + std::string(IO_STATUS_TEXT(status)));
  ConsoleLine(LineLocator(line, " in " + std::string(kInitialFileLabel)));
  StopRun("initial-condition file cannot be read");
}

void InitialValueRefused(const std::string& message, int line, std::string_view where) {
  ConsoleLine();
  ConsoleLine(" ***************");
  ConsoleLine(message);
  ConsoleLine(LineLocator(line, where));
  StopRun(message);
}

int ReadFreeColumns(const std::string& record, std::size_t first, std::size_t last,
                    std::initializer_list<fio::In> items) {
  return fio::ReadListInternal(fio::Columns(record, first, last), items);
}

void RefuseOneValueLine(const std::string& record, std::size_t first, std::size_t last,
                        std::initializer_list<fio::In> items, int line, std::string_view where) {
  const std::string refusal = OneValueRefusal(
      fio::TrimRight(fio::TrimLeft(fio::Columns(record, first, last))), items);
  if (!refusal.empty()) InitialValueRefused(refusal, line, where);
}

void INITIAL_GROUND_CHANGE(LayerArray& LAYERS, int NLAYER) {
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    // Read ground data (no fault) have no deformation plane: the depths
    // stay, and the still-water depth of the dispersive terms is re-based.
    const bool deformed = l.DEFZ.allocated();
    const bool dispersive = l.DISPERSIVE >= 1 && l.HDISP.allocated();
    const bool restart = IsFileGiven(l.RST_H_FILE);
    for (int j = 1; j <= l.JMAX; ++j) {
      for (int i = 1; i <= l.IMAX; ++i) {
        const float f = GroundFactor(l, i, j);
        float d = 0.0f;
        if (dispersive) {
          if (l.H(i, j) > 0.0f) {
            d = l.HDISP(i, j) - l.H(i, j);
            if (d < RUN_PARAMS.EPS) d = 0.0f;
          } else {
            d = -9999.0f;
          }
        }
        if (deformed) l.H(i, j) = l.H(i, j) - f * l.DEFZ(i, j, kTimeZeroSlot);
        if (dispersive) {
          if (!restart)
            l.HDISP(i, j) = l.H(i, j);
          else if (d > -9990.0f)
            l.HDISP(i, j) = l.H(i, j) + d;
        }
      }
    }
  }
}

void READ_INITIAL(LayerArray& LAYERS, int NLAYER, std::int32_t& INIT_INDEX) {
  ConsoleLine();
  ConsoleLine(" 2. Initial water elevation");
  fio::Reader& in = Files().fault;
  int line = 0;
  FIND_SECTION(in, line, kElevationHeader, kInitialFileLabel);
  const std::string indexLine = NextInitialLine(line);
  std::int32_t index = INIT_INDEX;
  const int st = ReadFreeColumns(indexLine, 31, 60, {index});
  if (st > 0) InitialFileError(st, line);
  RefuseOneValueLine(indexLine, 31, 60, {index}, line, " in " + std::string(kInitialFileLabel));
  // A field without a number leaves no index: the run has no initial
  // condition rather than an undefined one.
  INIT_INDEX = st == 0 ? index : 0;

  SourceState& s = SOURCES();
  s.NFAULT = 0;
  s.LAST_RUPTURE_STEP = 0;
  RUN_PARAMS.NFAULT = 0;

  switch (INIT_INDEX) {
    case 1:
      READ_FAULT_SECTION(LAYERS, NLAYER, line);
      break;
    case 2:
      ReadDataLists(LAYERS, NLAYER, line);
      break;
    case 3:
      ConsoleLine(" * Gauss distribution");
      FIND_SECTION(in, line, kGaussHeader, kInitialFileLabel);
      GAUSS_HUMP(LAYERS(1).IMAX, LAYERS(1).JMAX, LAYERS(1).H, LAYERS(1).Z, CflSpeed(LAYERS(1)),
                 line);
      break;
    default:
      break;
  }
  in.Close();

  if (s.NFAULT >= 1 || INIT_INDEX == 2) INITIAL_GROUND_CHANGE(LAYERS, NLAYER);
}

}  // namespace tidemill
