/*
 * Reads and writes the int32 counts that prefix the loader's lists, rejecting a count larger than
 * the remaining data or the int32 range.
 */
#include "loader/archive_io.h"

#include <limits>
#include <string>

namespace loader {

std::int32_t ReadItemCount(platform::Archive& ar, std::size_t minBytesPerItem,
                           std::string_view what) {
  const std::size_t at = ar.Position();
  std::int32_t count = 0;
  ar >> count;
  if (count <= 0) return 0;
  // Division avoids overflow: 10 items of 40 bytes pass only with at least 400 bytes left;
  // minBytesPerItem 0 skips the check.
  if (minBytesPerItem > 0 && static_cast<std::uint64_t>(count) > ar.Remaining() / minBytesPerItem)
    throw platform::BadFormat("count of " + std::string(what) + " (" + std::to_string(count) +
                              ") at offset " + std::to_string(at) +
                              " exceeds the data that remains");
  return count;
}

void WriteItemCount(platform::Archive& ar, std::size_t count) {
  if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw platform::BadFormat("too many items to store");
  ar << static_cast<std::int32_t>(count);
}

}  // namespace loader
