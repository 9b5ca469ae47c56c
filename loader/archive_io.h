// Small reading helpers shared by the loader's blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/archive.h"

namespace loader {

// Reads an int32 item count. A count of 0 or less means "no items" and
// gives 0; a positive count is checked against the bytes that remain (each
// item takes at least minBytesPerItem bytes), so that a damaged count raises
// BadFormat before anything is allocated.
std::int32_t ReadItemCount(platform::Archive& ar, std::size_t minBytesPerItem,
                           std::string_view what);

// Writes a count taken from a container size.
void WriteItemCount(platform::Archive& ar, std::size_t count);

}  // namespace loader
