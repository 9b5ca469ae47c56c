// What a call costs in reading, for tests of readers that must refuse a
// file (a device, a FIFO, a huge or endless one) without reading it: the
// bytes this process took from read calls while the call ran, as the
// kernel counts them (/proc/self/io), whatever the speed of the machine.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace platform::testing_support {

// The process's "rchar" so far (0 where the kernel does not tell).
inline std::uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// The bytes read while `run` runs, less the reading of the counter itself
// (a few hundred bytes).
template <class Run>
std::uint64_t BytesReadDuring(Run run) {
  const std::uint64_t before = BytesReadSoFar();
  run();
  return BytesReadSoFar() - before;
}

}  // namespace platform::testing_support
