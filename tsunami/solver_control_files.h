// The text of tidemill's input files as the program writes them: the four
// control files in the solver's fixed columns (label to column 44, ":" in
// 45, value in 46-75, "|" in 76), and the bathymetry and roughness grids.
//
// Every function returns UTF-8 text with CR LF line ends; the files are
// stored in code page 932 (the one non-ASCII character, the arrow of two
// case-file comments, becomes 0x81 0xA8). Relative names are spelled with
// '/', which the solver reads as it reads '\'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/calc_area.h"
#include "tsunami/tsunami_fault.h"
#include "tsunami/tsunami_setting.h"

namespace tsunami_files {

inline constexpr std::string_view kLineEnd = "\r\n";
// The ruler under "# Format of this text": its ':' stands in column 45 and
// its '|' in column 76.
inline constexpr std::string_view kRuler =
    "========== COMMENT SPACE (45rows)  =========:-- PARAMETER SPACE (30rows) --|"
    "========== COMMENT SPACE  ==========";

// Line builders (each line with its CR LF).
// label padded to 44, ':', value padded to 30, '|', comment.
std::string RuledLine(std::string_view label, std::string_view value, std::string_view comment);
// label padded to `width`, ": ", value.
std::string OpenLine(std::string_view label, std::int32_t width, std::string_view value);
// label padded to 29, ':', value right-aligned in 12.
std::string FaultValueLine(std::string_view label, std::string_view value);
// text padded to 75, '|'.
std::string ListLine(std::string_view text);
std::string FormatFooter();

// The fault and initial-condition file's inputs.
struct FaultFileInput {
  std::int32_t analysisMode = 2;
  std::int32_t horizontalEffect = 0;
  CDataCalcArea area;
  // The valid faults in list order (mode 2).
  std::vector<CTsunamiFault> faults;
  // The ground-change series (modes other than 2).
  std::vector<std::string> series;
};

// The case file's inputs.
struct CaseFileInput {
  double calcTime = 0.0;
  double timeStep = 0.0;
  std::int32_t outputInterval = 100;
  double manning = 0.025;
  bool manningMap = false;
  std::int32_t nx = 0;
  std::int32_t ny = 0;
  double dx = 0.0;
  double tideLevel = 0.0;
};

std::string CntrlFileText();
std::string FaultFileText(const FaultFileInput& input);
std::string CaseFileText(const CaseFileInput& input);
std::string OptionFileText(std::int32_t cpuCores, const CDataTsunamiSetting& settings);
// "bottom top left right,mode", e.g. "1111,0".
std::string BoundaryCode(const CDataTsunamiSetting& settings);

// The calculation time and the pitch as the case file holds them: the
// decimals the value has up to the third (the area dialog keeps the pitch
// to the third, the placement of a landslide case makes the time a multiple
// of its output interval), at least one (10 -> "10.0", 12.345 -> "12.345",
// 0.06 -> "0.06").
std::string KeptDecimalsText(double value);

// The fault origin as the solver's 1-based grid numbers (column from the
// west, row from the south); (-1, -1) outside the area, for an origin that
// is no number and where the numbers would leave the integer range.
void FaultGridNumbers(const CDataCalcArea& area, const Point2D& origin, std::int32_t& column,
                      std::int32_t& row);

// A grid file: ny lines (north row first) of nx fields of 8 characters.
// `values` holds nx*ny values, node (i, j) at j*nx + i (j from the north).
std::string GridFileText(const std::vector<double>& values, std::int32_t nx, std::int32_t ny,
                         std::int32_t decimals);
// Whether a value keeps a separating blank in its 8-character field.
bool FitsGridField(double value, std::int32_t decimals);

}  // namespace tsunami_files
