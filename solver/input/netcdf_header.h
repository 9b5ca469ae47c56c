// A look at the header of a netCDF file of the classic formats before the
// netCDF library opens it. The library sizes its tables from the header's
// counts (dimensions, attributes, variables, name and value lengths)
// before it reads what they count, so a damaged header of a few bytes can
// make it allocate gigabytes, take seconds, and fail untidily where the
// memory is not there; and it divides by the size of every type the header
// names, taking the size of a type it does not know as zero.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tidemill {

// False when `path` is a netCDF file of a classic format (CDF-1, CDF-2 or
// CDF-5) whose header, walked whole, counts more than the file holds or
// names what its format or the file has not: a count of dimensions,
// attributes or variables, a name, an attribute's values or a variable's
// dimension list that reaches past the end of the file; a global
// attribute, a variable attribute or a variable of a type outside the
// format's own (1 to 6 in CDF-1 and CDF-2, 1 to 11 in CDF-5); a variable
// dimension that the header does not define; two variables of one name; a
// header cut short; or whose data end past the end of the file (a short
// file: see NetcdfHeaderCheck). True for every other file (netCDF-4, not
// netCDF, not readable): those are left to the library.
bool NetcdfHeaderFits(const std::filesystem::path& path);

// The header judged as NetcdfHeaderFits judges it, in the same walk. Where
// the header fits, also the offset that the file must reach to hold the
// data of every variable: of each variable that is not a record variable,
// and of each record variable in every record the header counts. The
// sizes are worked out from the dimensions and types, as the library works
// them out: one record holds every record variable in turn, each padded to
// four bytes, except that a record variable alone is not padded. The sizes
// the header gives (vsize) are not used, as the library does not use them.
// A file without records holds no data of its record variables (the
// library puts the second of them one record past the end of such a file),
// nor does a file whose record count is still being streamed.
struct NetcdfHeaderCheck {
  bool fits = true;
  std::uint64_t fileSize = 0;  // of a file of a classic format
  std::uint64_t dataEnd = 0;   // 0: nothing to hold the file to
  std::string lastVariable;    // the variable whose data end there
};
NetcdfHeaderCheck CheckNetcdfHeader(const std::filesystem::path& path);

// True when the first bytes are those of a classic netCDF file ("CDF" and
// 1, 2 or 5).
bool IsClassicNetcdfMagic(const unsigned char* bytes, std::size_t size);

}  // namespace tidemill
