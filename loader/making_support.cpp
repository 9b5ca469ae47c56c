#include "loader/making_support.h"

#include "loader/property.h"
#include "platform/archive.h"

namespace loader {

namespace {
constexpr std::int32_t kVersionSectionCount = 20040133;
constexpr std::int32_t kVersionName = 20040165;
// Cross sections of a block before the count was stored.
constexpr std::int32_t kOldSectionCount = 3;
}  // namespace

CSlideSurfaceMakingSupport::CSlideSurfaceMakingSupport() {
  controlPoints.AddLines(4);
  boring.controlPoints.AddLines(1);
}

XYLines CSlideSurfaceMakingSupport::GetEffectiveMainLine() const {
  if (startDistance == kNoValue || endDistance == kNoValue) return mainLine;
  return TrimLine(mainLine, startDistance, endDistance);
}

void CSlideSurfaceMakingSupport::CopyFrom(const CSlideSurfaceMakingSupport& source) {
  if (&source == this) return;
  name = source.name;
  mainLine = source.mainLine;
  auxiliaryValue = source.auxiliaryValue;
  startDistance = source.startDistance;
  endDistance = source.endDistance;
  for (int i = 0; i < kSections; ++i) sections[i].CopyFrom(source.sections[i]);
  sectionIndex = source.sectionIndex;
  controlPoints.CopyFrom(source.controlPoints);
  boring.CopyFrom(source.boring);
  secondLine = source.GetEffectiveMainLine();
}

void CSlideSurfaceMakingSupport::Serialize(platform::Archive& ar, std::int32_t version) {
  if (version >= kVersionBoring) boring.Serialize(ar, version);
  mainLine.SerializeEnds(ar);
  secondLine.SerializeEnds(ar);
  // Two reserved reals: the main line's direction in degrees and a
  // no-value when writing; skipped when reading.
  double direction = mainLine.GetAngle() / kP * 180.0;
  double reserved = kNoValue;
  ar.Io(direction);
  ar.Io(reserved);
  ar.Io(auxiliaryValue);
  ar.Io(startDistance);
  ar.Io(endDistance);
  if (version >= kVersionName) ar.Io(name);
  controlPoints.Serialize(ar, version);
  ar.Io(sectionIndex);

  std::int32_t count = kOldSectionCount;
  if (version >= kVersionSectionCount) {
    count = kSections;
    ar.Io(count);
  }
  // Only ten slots exist: a block that claims more cross sections is damaged.
  ar.Check(count <= kSections, "a slip-surface making support holds more than ten cross sections");
  for (std::int32_t i = 0; i < count; ++i) sections[static_cast<std::size_t>(i)].Serialize(ar, version);
}

}  // namespace loader
