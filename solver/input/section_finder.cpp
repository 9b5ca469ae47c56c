/*
 * Finds named sections in the solver's text input files and turns seawall maps into entries in a
 * layer's seawall table. FIND_SECTION reads forward one line at a time and counts lines for error
 * reports. It ends the run if the stream ends, a layer mark appears or its line limit passes
 * before the header is found. READ_IGRID loads an NX by NY grid of integer codes from a netCDF
 * file or a text file, then hands each cell's code to AppendSeawallCode. AppendSeawallCode adds
 * wall faces and raises the running count NSEAWALL, which the caller keeps.
 */
#include "solver/input/section_finder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "solver/input/grid_reader.h"
#include "solver/input/input_files.h"
#include "solver/input/netcdf_access.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {
// The most lines FIND_SECTION reads while looking for one header before it reports the header as
// missing.
constexpr int kMaxSearchLines = 1000;

[[noreturn]] void SeawallTableFull(int L) {
  ConsoleLine();
  ConsoleLine(fio::Write(fio::Format("(A,I2.2,A,I0,A)"),
                         {" ERROR; the seawalls of Layer-", L, " exceed the table of ", kMaxSeawalls,
                          " entries"}));
  StopRun("seawall table full");
}
}  // namespace

void SectionNotFound(std::string_view header, std::string_view label) {
  ConsoleLine();
  ConsoleLine(" ERROR; " + std::string(header) + " is not found in " + std::string(label));
  StopRun("section not found");
}

void FIND_SECTION(fio::Reader& stream, int& line, std::string_view header, std::string_view label) {
  for (int k = 0; k < kMaxSearchLines; ++k) {
    std::string record;
    const int st = stream.ReadLine(record);
    ++line;
    if (st != 0) SectionNotFound(header, label);
    if (BeginsSection(record, header)) return;
    // A layer mark means the current block has ended without the header, so searching further
    // would find a section that belongs to the next layer.
    if (BeginsSection(record, kLayerMark)) SectionNotFound(header, label);
  }
  SectionNotFound(header, label);
}

bool BeginsSection(const std::string& record, std::string_view header) {
  const std::string head = fio::Columns(record, 1, 50);
  return fio::TrimLeft(head).substr(0, header.size()) == header;
}

bool AppendSeawallCode(LAYER& layer, std::int32_t& NSEAWALL, int i, int j, std::int32_t code) {
  // Example: code 2125 gives q 2, so direction 2 and height (2125 - 2000) / 10 - TIDE = 12.5 -
  // TIDE. Code -3040 gives q -3, so direction 3, height -4.0 - TIDE, and two faces.
  const std::int32_t q = code / 1000;  // truncated toward zero
  const int direction = std::abs(q);
  const float height = static_cast<float>(code - 1000 * q) / 10.0f - layer.TIDE;
  const auto add = [&](int dir) {
    // The check runs before each face. For direction 3, a table that fills after the first face
    // keeps that face and returns false.
    if (NSEAWALL >= kMaxSeawalls) return false;
    ++NSEAWALL;
    layer.SEAWALL.X(NSEAWALL) = i;
    layer.SEAWALL.Y(NSEAWALL) = j;
    layer.SEAWALL.DIR(NSEAWALL) = dir;
    layer.SEAWALL.HEIGHT(NSEAWALL) = height;
    return true;
  };
  switch (direction) {
    case 1:
      return add(1);
    case 2:
      return add(2);
    case 3:
      return add(1) && add(2);
    // Codes whose direction is 0 or above 3 add no wall and are not an error.
    default:
      return true;
  }
}

void READ_IGRID(LayerArray& LAYERS, int L, const std::string& listLine, std::int32_t& NSEAWALL,
                int NX, int NY) {
  const std::string line(fio::TrimLeft(fio::Pad(listLine, 50)));
  // "READ" and one separator, then the name up to the first run of three
  // blanks.
  const std::string_view rest = std::string_view(line).substr(std::min<std::size_t>(5, line.size()));
  const std::string name(fio::UpToGap(rest));
  std::string ext;
  // The extension is taken after the first dot in the line. A name such as "a.b.grd" therefore
  // gives "b" and is read as a text map.
  const auto dot = line.find('.');
  if (dot != std::string::npos)
    ext = std::string(fio::UpToGap(std::string_view(line).substr(dot + 1)));
  const std::string path = RUN_PARAMS.INPUT_FOLDER + name;
  // A negative size becomes 0, which gives an empty grid and adds no walls.
  const int nx = std::max(NX, 0);
  const int ny = std::max(NY, 0);
  std::vector<std::int32_t> grid(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0);

  if (ext == "grd" || ext == "nc") {
    const int length = static_cast<int>(path.size());
    CheckNetcdfVariableComplete(path);
    NetcdfRequest request;
    request.type = NetcdfValues::Int;
    request.count = grid.size();
    request.values = grid.data();
    const NetcdfVariableFacts facts = AccessNetcdfVariable(SolverFilePath(path), request, path);
    // The variable must hold exactly NX x NY values.
    if (!facts.Passed(NetcdfVariableFacts::kLength)) NC_ERROR(facts.status, path, length);
    const std::uint64_t total = facts.Total();
    if (total != grid.size()) {
      ConsoleLine();
      ConsoleLine(" " + std::string(fio::TrimLeft(path)));
      ConsoleLine(fio::Write(fio::Format("(A,I0,A,I0,A,I0)"),
                             {" ERROR; the variable z holds ",
                              static_cast<long long>(std::min<std::uint64_t>(total, LLONG_MAX)),
                              " values, the grid needs ", nx, " x ", ny}));
      StopRun("seawall map size");
    }
    // The values, read when the size is right; then the file closed.
    NC_ERROR(facts.status, path, length);
  } else {
    fio::Reader map;
    if (map.Open(SolverFilePath(path)) > 0) {
      ConsoleLine();
      ConsoleLine(" ***************");
      ConsoleLine(" ERROR, ");
      ConsoleLine(" " + std::string(fio::TrimLeft(path)).substr(0, 30));
      StopRun("seawall map cannot be opened");
    }
    // The first text row read is row ny, so the grid stores rows counted from the bottom.
    for (int j = ny; j >= 1; --j) {
      std::span<std::int32_t> row(grid.data() + static_cast<std::size_t>(j - 1) * nx,
                                  static_cast<std::size_t>(nx));
      const int st = map.ReadList({fio::In(row)});
      // A short, malformed or missing row is an input error, never a row
      // of left-over values.
      if (st != 0)
        INPUT_ERROR_STOP(st < 0 ? fio::kEndOfFileDuringRead : st,
                         LineLocator(static_cast<int>(map.RecordsRead()),
                                     " of " + std::string(fio::TrimLeft(path))));
    }
  }

  LAYER& layer = LAYERS(L);
  // This loop order sets the table's order: every cell of row 1 first, and within a row by
  // increasing i.
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i)
      if (!AppendSeawallCode(layer, NSEAWALL, i, j,
                             grid[static_cast<std::size_t>(j - 1) * nx + (i - 1)]))
        SeawallTableFull(L);
}

}  // namespace tidemill
