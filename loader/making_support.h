// One construction aid for a slip surface: a main line in plan with a start
// and an end distance along it, a second line, the control points of the
// construction, a boring and ten cross-section slots.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "loader/control_point_info.h"
#include "loader/cross_section.h"
#include "loader/geometry.h"

namespace platform {
class Archive;
}

namespace loader {

class CSlideSurfaceMakingSupport {
 public:
  static constexpr int kSections = 10;
  // Smallest stored block of the oldest layout (no boring, no cross
  // sections); bounds counts of supports by the bytes that remain.
  static constexpr std::size_t kMinBlockBytes = 112;

  CSlideSurfaceMakingSupport();
  virtual ~CSlideSurfaceMakingSupport() = default;
  CSlideSurfaceMakingSupport(const CSlideSurfaceMakingSupport&) = delete;
  CSlideSurfaceMakingSupport& operator=(const CSlideSurfaceMakingSupport&) = delete;

  void Serialize(platform::Archive& ar, std::int32_t version);
  // The main line trimmed to the start and end distances.
  XYLines GetEffectiveMainLine() const;
  // Copies every member; the second line becomes the source's effective
  // main line.
  void CopyFrom(const CSlideSurfaceMakingSupport& source);

  std::string name;
  XYLines mainLine;
  XYLines secondLine;
  double auxiliaryValue = 0.0;
  double startDistance = kNoValue;
  double endDistance = kNoValue;
  CControlPointInformation controlPoints;
  CStructureBoring boring;
  std::array<CSlideSurfaceAcross, kSections> sections;
  std::int32_t sectionIndex = -1;
};

}  // namespace loader
