// The conversion of a control-point text file into node elevations
// ("Control Point から Mesh Data を作成する", "DEM making") without its
// window: reading the x y z lines, scanning their range, the grid sheet's
// rules and the nearest-point matching within the reference distance.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "conditions/calc_area.h"
#include "controls/sheet_model.h"

struct XyzPoint {
  double x = 0, y = 0, z = 0;
};

// One line of the file: commas count as blanks, then three numbers. False
// for a line that does not start with three finite numbers (a header, an
// empty line, NaN or infinity), which the reader skips.
bool ParseXyzLine(std::string_view line, XyzPoint& p);

// The grid as the user describes it in the file's coordinates and its
// placement in the calculation area.
struct DemGrid {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  double dx = 0, dy = 0;
  std::int64_t nx = 0, ny = 0;  // nodes
  double shiftX = 0, shiftY = 0;
  double widthScale = 1, heightScale = 1;
};

struct DemRange {
  std::int64_t lines = 0;   // lines read
  std::int64_t points = 0;  // lines that gave a point
  double minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
};

// Progress: called with the lines read and the seconds since the start,
// at the first line and then whenever more than 0.5 s have passed (and
// whenever the range changed, with rangeChanged set, while scanning).
using DemProgress = std::function<void(std::int64_t lines, double seconds, const DemRange* range)>;

// A scale that is not a finite positive number.
inline constexpr const char* kWidthScaleText = "Width Scale を正の数にしてください。";
inline constexpr const char* kHeightScaleText = "Height Scale を正の数にしてください。";
// Scanning or making without a file chosen.
inline constexpr const char* kChooseFileFirstText =
    "読み込むファイルが選ばれていません。\n先に「Control Point Data 読込」でファイルを選んでください。";
// The progress text after a scan: the pitch is still to be given.
inline constexpr const char* kScannedText = "Finish Reading : Point %d   Pitch を入力してください。";

class CDemToolModel {
 public:
  static constexpr int kGridCols = 7;
  static constexpr int kGridRows = 2;
  static constexpr int kMaxNodesPerAxis = 9999;

  // The reference distance field holds one number (empty: 0, as before).
  static constexpr NumberRule kReferenceRule{};

  // The grid sheet at opening, from the case's area (3 decimals); every
  // cell holds a number (an empty cell reads 0).
  static void FillGridSheet(ISheet& grid, const CDataCalcArea& area);
  // A grid cell was edited: Grid = whole part of |Max - Min| / Pitch, or -1
  // without a positive pitch.
  static void RecountGrid(ISheet& grid);
  // After a scan: Min and Max from the file rounded to whole units, Pitch
  // and Shift 0, Grid -1; the scales stay.
  static void WriteScannedRange(ISheet& grid, ISheet& rangeSheet, const DemRange& range);
  static void WriteRangeSheet(ISheet& rangeSheet, const DemRange& range);
  static DemGrid ReadGrid(const ISheet& grid);

  // The grid checked as OK does it: nothing when it may be used (maxima
  // snapped when `snapped` is given and they were off the pitch), else the
  // message to show. Counts above 9999 per axis or above the largest case
  // mesh are refused as well, and so are scales that are not finite
  // positive numbers (an empty or non-numeric scale cell reads as NaN).
  static std::optional<std::string> CheckGrid(DemGrid& grid, bool* snapped);
  // The calculation area the grid becomes (the case's capacity kept).
  static CDataCalcArea ResultArea(const DemGrid& grid, const CDataCalcArea& caseArea);

  // Reads the whole stream for its range.
  static DemRange ScanRange(std::istream& in, const DemProgress& progress);
  // The node elevations (1e300 where no point came within the reference
  // distance), index j*nx + i with row 0 at maxY; `lines` gets the count.
  static std::vector<double> MakeMeshData(std::istream& in, const DemGrid& grid, double reference,
                                          const DemProgress& progress, std::int64_t* lines);
};
