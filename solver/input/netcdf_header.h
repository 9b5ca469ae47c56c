// A look at the header of a netCDF file of the classic formats before the
// netCDF library opens it. The library sizes its tables from the header's
// counts (dimensions, attributes, variables, name and value lengths)
// before it reads what they count, so a damaged header of a few bytes can
// make it allocate gigabytes, take seconds, and fail untidily where the
// memory is not there.
#pragma once

#include <filesystem>

namespace tidemill {

// False when `path` is a netCDF file of a classic format (CDF-1, CDF-2 or
// CDF-5) whose header counts more than the file holds: a count of
// dimensions, attributes or variables, a name, an attribute's values or a
// variable's dimension list that reaches past the end of the file, a
// variable of a type that the format has not, or a header cut short. True for every other file (netCDF-4, not netCDF, not
// readable): those are left to the library.
bool NetcdfHeaderFits(const std::filesystem::path& path);

}  // namespace tidemill
