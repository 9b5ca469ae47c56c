// Rectangular submarine faults that raise a tsunami in tsunami mode, and
// the ordered list of them that the tsunami model keeps with a case.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/points.h"

namespace platform {
class Archive;
}

struct CTsunamiFault {
  // Reference point of the fault in plane coordinates (m); no value for a
  // new fault.
  Point2D origin;
  double ruptureTime = 0.0;
  double depth = 0.0;
  double slip = 0.0;
  double dip = 0.0;
  double strike = 0.0;
  double slipAngle = 0.0;
  double length = 0.0;
  double width = 0.0;

  // Every value a finite number: a defined origin, a non-negative time,
  // depth, slip, length and width, and dip, strike and slip angle with a
  // value.
  bool IsValid() const;
  // 80 bytes: the eight parameters, then the origin.
  void Serialize(platform::Archive& ar, std::int32_t version);
};

// The ten values of a fault in the order of the fault sheet of the
// conditions dialog: origin x and y, rupture time, depth, slip, dip,
// strike, slip angle, length and width.
inline constexpr int kFaultValueCount = 10;
// The names under which the sheet shows them ("基準点位置 X", ...).
const std::array<const char*, kFaultValueCount>& FaultValueNames();
// Value k (0 to 9) of the fault.
double FaultValue(const CTsunamiFault& fault, int k);
double& FaultValue(CTsunamiFault& fault, int k);

class CTsunamiFaultArray {
 public:
  CTsunamiFaultArray() = default;
  CTsunamiFaultArray(const CTsunamiFaultArray& other) { Copy(other); }
  CTsunamiFaultArray& operator=(const CTsunamiFaultArray& other) {
    if (this != &other) Copy(other);
    return *this;
  }

  std::int32_t GetSize() const { return static_cast<std::int32_t>(m_faults.size()); }
  // Null outside the list.
  CTsunamiFault* GetFault(std::int32_t index);
  const CTsunamiFault* GetFault(std::int32_t index) const;
  // Appends a copy of the fault.
  void Add(const CTsunamiFault& fault);
  std::int32_t CountValid() const;
  // Replaces the list by a deep copy of the source.
  void Copy(const CTsunamiFaultArray& source);
  void RemoveAll() { m_faults.clear(); }
  // int32 count, then each fault's record; loading empties the list first
  // and checks the count against the bytes left.
  void Serialize(platform::Archive& ar, std::int32_t version);

 private:
  std::vector<std::unique_ptr<CTsunamiFault>> m_faults;
};
