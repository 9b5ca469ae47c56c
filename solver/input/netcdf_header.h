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
#include <string_view>

namespace tidemill {

// False when `path` is a netCDF file of a classic format (CDF-1, CDF-2 or
// CDF-5) whose header, walked whole, counts more than the file holds or
// names what its format or the file has not: a count of dimensions,
// attributes or variables, a name, an attribute's values or a variable's
// dimension list that reaches past the end of the file; a global
// attribute, a variable attribute or a variable of a type outside the
// format's own (1 to 6 in CDF-1 and CDF-2, 1 to 11 in CDF-5); a variable
// dimension that the header does not define; a variable (not a record
// variable) whose data begin or end past the end of the file; a header cut
// short. True for every other file (netCDF-4, not netCDF, not
// readable): those are left to the library.
bool NetcdfHeaderFits(const std::filesystem::path& path);

// The header judged as NetcdfHeaderFits judges it, in the same walk: where
// it fits, also the offset that the file must reach to hold all the data of
// `variable` (0 when there is nothing to hold the file to: another format,
// no variable of that name, a record variable with no record yet or a
// record count still being streamed).
struct NetcdfHeaderCheck {
  bool fits = true;
  std::uint64_t dataEnd = 0;
};
NetcdfHeaderCheck CheckNetcdfHeader(const std::filesystem::path& path, std::string_view variable);

}  // namespace tidemill
