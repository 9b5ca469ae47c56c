/*
 * Reads, writes and copies the boring layers and the across slide-surface record of a cross
 * section, and trims a section line to a span along its direction. CStructureBoring keeps layer
 * names with parallel lists of first values, second values and codes. Its second values and codes
 * are written only from kVersionLayerDetails on, and reading older data fills them with defaults.
 * CSlideSurfaceAcross serializes without checking the direction, so its sequence of Io calls is
 * itself the stored layout: the boring comes first from kVersionBoring on, and the name comes last
 * from kVersionSectionName on.
 */
#include "loader/cross_section.h"

#include <cmath>
#include <stdexcept>

#include "core/numeric.h"
#include "loader/archive_io.h"
#include "loader/property.h"
#include "platform/archive.h"

namespace loader {

namespace {
// Data of this version or later carries a second value and a code for each layer.
constexpr std::int32_t kVersionLayerDetails = 20040152;
// The section name is stored only from this version on.
constexpr std::int32_t kVersionSectionName = 20040165;
// Smallest stored boring layer: an empty name and one float64.
constexpr std::size_t kLayerMinBytes = 9;
}  // namespace

XYLines TrimLine(const XYLines& line, double startDistance, double endDistance) {
  const XYPoints& s = line.Start();
  const double theta = line.GetAngle();
  const double c = std::cos(theta);
  const double n = std::sin(theta);
  // Both ends are measured from the start along the line's angle and rounded to 3 decimals: start
  // (0,0), angle 0 and distances 2 and 5 give (2,0) to (5,0).
  const XYPoints a(::RoundToDecimals(s.x + startDistance * c, 3),
                   ::RoundToDecimals(s.y + startDistance * n, 3));
  const XYPoints b(::RoundToDecimals(s.x + endDistance * c, 3),
                   ::RoundToDecimals(s.y + endDistance * n, 3));
  return XYLines(a, b);
}

// --- CStructureBoring ------------------------------------------------------

void CStructureBoring::Reset() {
  // Leaves no control-point lines, even where the CSlideSurfaceAcross constructor added one.
  controlPoints.ClearLines();
  names.clear();
  firstValues.RemoveAll();
  secondValues.RemoveAll();
  codes.clear();
  settingB = 0;
  boringValue = 0.0;
  settingA = 1;
}

std::string CStructureBoring::GetLayerName(std::int32_t i) const {
  // An index out of range gives an empty name instead of throwing.
  if (i < 0 || static_cast<std::size_t>(i) >= names.size()) return {};
  return names[static_cast<std::size_t>(i)];
}

void CStructureBoring::CopyFrom(const CStructureBoring& source) {
  if (&source == this) return;
  Reset();
  settingB = source.settingB;
  boringValue = source.boringValue;
  settingA = source.settingA;
  controlPoints.CopyFrom(source.controlPoints);
  names = source.names;
  // Value entries beyond the name count are copied as kNoValue and codes as 0, so each list keeps
  // its own length.
  const std::int32_t n = static_cast<std::int32_t>(source.names.size());
  for (std::int32_t i = 0; i < source.firstValues.GetCount(); ++i)
    firstValues.Add(i < n ? source.firstValues.GetAt(i) : kNoValue);
  for (std::int32_t i = 0; i < source.secondValues.GetCount(); ++i)
    secondValues.Add(i < n ? source.secondValues.GetAt(i) : kNoValue);
  for (std::size_t i = 0; i < source.codes.size(); ++i)
    codes.push_back(static_cast<std::int32_t>(i) < n ? source.codes[i] : 0u);
}

void CStructureBoring::Serialize(platform::Archive& ar, std::int32_t version) {
  const bool details = version >= kVersionLayerDetails;
  if (ar.IsStoring()) {
    controlPoints.Serialize(ar, version);
    WriteItemCount(ar, names.size());
    ar << settingA << settingB << boringValue;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto at = static_cast<std::int32_t>(i);
      // Throws on the first layer missing a first value, or, with details, a second value or code;
      // the counts and any earlier layers have already been written.
      if (at >= firstValues.GetCount() || (details && (at >= secondValues.GetCount() ||
                                                       i >= codes.size())))
        throw std::out_of_range("CStructureBoring: a layer has no value or code");
      ar << names[i] << firstValues.GetAt(at);
      if (details) ar << secondValues.GetAt(at) << codes[i];
    }
    return;
  }
  Reset();
  controlPoints.Serialize(ar, version);
  std::int32_t n = 0;
  ar >> n;
  ar >> settingA >> settingB >> boringValue;
  // A count of 0 or less reads no layers; otherwise ar.Check tests it against 9 bytes per layer
  // before the loop.
  if (n > 0)
    ar.Check(static_cast<std::uint64_t>(n) <= ar.Remaining() / kLayerMinBytes,
             "the number of boring layers exceeds the data that remains");
  for (std::int32_t i = 0; i < n; ++i) {
    std::string layerName;
    double first = 0.0;
    // Without details, the second value and the code default to kNoValue and 1.
    double second = kNoValue;
    std::uint32_t code = 1;
    ar >> layerName >> first;
    if (details) ar >> second >> code;
    names.push_back(std::move(layerName));
    firstValues.Add(first);
    secondValues.Add(second);
    codes.push_back(code);
  }
}

// --- CSlideSurfaceAcross ---------------------------------------------------

CSlideSurfaceAcross::CSlideSurfaceAcross() { boring.controlPoints.AddLines(1); }

XYLines CSlideSurfaceAcross::GetEffectiveSectionLine() const {
  if (!sectionLine.IsValid()) return {};
  // If either distance is kNoValue, the whole line is kept.
  if (startDistance == kNoValue || endDistance == kNoValue) return sectionLine;
  return TrimLine(sectionLine, startDistance, endDistance);
}

void CSlideSurfaceAcross::CopyFrom(const CSlideSurfaceAcross& source) {
  if (&source == this) return;
  integer1 = source.integer1;
  integer2 = source.integer2;
  for (int i = 0; i < 9; ++i) params[i] = source.params[i];
  integer3 = source.integer3;
  for (int i = 0; i < 4; ++i) switches[i] = source.switches[i];
  sectionLine = source.sectionLine;
  name = source.name;
  firstLength = source.firstLength;
  secondLength = source.secondLength;
  sectionValue = source.sectionValue;
  startDistance = source.startDistance;
  endDistance = source.endDistance;
  point1 = source.point1;
  point2 = source.point2;
  controlPoints.CopyFrom(source.controlPoints);
  boring.CopyFrom(source.boring);
  for (int i = 0; i < 3; ++i) soil[i] = source.soil[i];
}

void CSlideSurfaceAcross::Serialize(platform::Archive& ar, std::int32_t version) {
  // When reading older data, the boring is left untouched.
  if (version >= kVersionBoring) boring.Serialize(ar, version);
  ar.Io(integer1);
  ar.Io(integer2);
  // The layout stores params 0 to 6, then integer3, then params 7 and 8, which is not the array's
  // order.
  for (int i = 0; i < 7; ++i) ar.Io(params[i]);
  ar.Io(integer3);
  ar.Io(params[7]);
  ar.Io(params[8]);
  for (auto& s : switches) ar.Io(s);
  sectionLine.SerializeEnds(ar);
  controlPoints.Serialize(ar, version);
  ar.Io(firstLength);
  ar.Io(startDistance);
  // Keeps a float64 slot in the layout: writing stores kNoValue and reading discards the value.
  double reserved = kNoValue;
  ar.Io(reserved);
  ar.Io(secondLength);
  ar.Io(endDistance);
  ar.Io(sectionValue);
  ar.Io(point1.x);
  ar.Io(point1.y);
  ar.Io(point1.z);
  ar.Io(point2.x);
  ar.Io(point2.y);
  ar.Io(point2.z);
  if (version >= kVersionSectionName) ar.Io(name);
}

}  // namespace loader
