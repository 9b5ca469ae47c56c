/*
 * Reads and writes the slip-surface topology block and the parts it owns. The control points and
 * making supports come first; then, each behind its version gate, the profile value record, the
 * point list, and the slip-circle profile with its named and valued point lists. When loading,
 * every list count is checked against the bytes that remain before anything is allocated. For
 * files up to 20040165, which carry no stored summary, the circle summary is worked out from the
 * profile after reading.
 */
#include "loader/topology.h"

#include <cmath>

#include "loader/archive_io.h"
#include "platform/archive.h"

namespace loader {

namespace {
constexpr std::int32_t kVersionProfile = 20040157;
constexpr std::int32_t kVersionLatestSummary = 20040165;
constexpr std::int32_t kVersionProfileValues = 20040166;
constexpr std::int32_t kVersionSecondList = 20040167;
constexpr std::int32_t kVersionPointList = 20040169;

// Smallest stored named list (no points, empty name) and valued list.
constexpr std::size_t kNamedListMinBytes = 5;
// Five bytes for the named part, plus two doubles and an int32 for value1, value2 and code: 5 + 8
// + 8 + 4 = 25.
constexpr std::size_t kValuedListMinBytes = 25;

// Stored as an int32 count and then x, y pairs. Loading empties the list first and bounds the
// count at 16 bytes per point, the two doubles of each pair.
void SerializePoints(platform::Archive& ar, std::vector<std::unique_ptr<XYPoints>>& points) {
  if (ar.IsStoring()) {
    WriteItemCount(ar, points.size());
    for (auto& p : points) ar << p->x << p->y;
    return;
  }
  points.clear();
  const std::int32_t m = ReadItemCount(ar, 16, "points of a named point list");
  for (std::int32_t i = 0; i < m; ++i) {
    auto p = std::make_unique<XYPoints>();
    ar >> p->x >> p->y;
    points.push_back(std::move(p));
  }
}

}  // namespace

void NamedPointList::Serialize(platform::Archive& ar) {
  SerializePoints(ar, points);
  ar.Io(name);
}

// The field order, points and name before the two values and the code, must match between storing
// and loading.
void ValuedPointList::Serialize(platform::Archive& ar) {
  NamedPointList::Serialize(ar);
  ar.Io(value1);
  ar.Io(value2);
  ar.Io(code);
}

void ProfileValueRecord::Reset() {
  for (double& v : values) v = kNoValue;
  for (std::int32_t& i : integers) i = 0;
  summary.Reset();
}

// A fixed layout with no count: 18 doubles, 6 int32 values and the 12 summary doubles, 264 bytes
// in all.
void ProfileValueRecord::Serialize(platform::Archive& ar) {
  for (double& v : values) ar.Io(v);
  for (std::int32_t& i : integers) ar.Io(i);
  for (double& e : summary.entries) ar.Io(e);
}

// --- SlipCircleProfile -----------------------------------------------------

void SlipCircleProfile::Clear() {
  firstValue = 0;
  circleMode = 0;
  profileValue = kNoValue;
  firstList.RemoveAll();
  secondList.RemoveAll();
}

void SlipCircleProfile::CopyFrom(const SlipCircleProfile& source) {
  // Guards against copying onto itself, where CopyFrom on the making support and the lists would
  // read from what it overwrites.
  if (&source == this) return;
  firstValue = source.firstValue;
  circleMode = source.circleMode;
  p1 = source.p1;
  p2 = source.p2;
  p3 = source.p3;
  centre = source.centre;
  onCircle = source.onCircle;
  reference = source.reference;
  profileValue = source.profileValue;
  makingSupport.CopyFrom(source.makingSupport);
  secondList.CopyFrom(source.secondList);
  firstList.CopyFrom(source.firstList);
}

void SlipCircleProfile::Serialize(platform::Archive& ar, std::int32_t version) {
  // Clearing first means a file older than 20040167, which holds no second list, loads with that
  // list empty rather than keeping earlier contents.
  if (ar.IsLoading()) Clear();
  ar.Io(firstValue);
  ar.Io(circleMode);
  ar.Io(profileValue);
  firstList.Serialize(ar);
  if (version >= kVersionSecondList) secondList.Serialize(ar);
  ar.Io(centre.x);
  ar.Io(centre.y);
  ar.Io(onCircle.x);
  ar.Io(onCircle.y);
  ar.Io(reference.x);
  ar.Io(reference.y);
  ar.Io(reference.z);
  for (XYPoints* p : {&p1, &p2, &p3}) {
    ar.Io(p->x);
    ar.Io(p->y);
  }
  makingSupport.Serialize(ar, version);
}

// Both outputs are reset before any result is found, so a false return leaves a default point and
// no-value radius. Mode 0 fails when no circle passes through the three points; mode 1 fails when
// the centre is unset or the distance has no value; any other mode fails.
bool SlipCircleProfile::GetCircle(XYPoints& c, double& radius) const {
  c = XYPoints();
  radius = kNoValue;
  if (circleMode == 0) {
    XYPoints found;
    double r = kNoValue;
    CircleThroughThreePoints(XYLines(p1, p2), p3, found, r);
    if (r == kNoValue) return false;
    c = found;
    radius = r;
    return true;
  }
  if (circleMode == 1) {
    const double r = PointDistance(centre, onCircle.x, onCircle.y);
    if (!centre.IsSet() || r == kNoValue) return false;
    c = centre;
    radius = r;
    return true;
  }
  return false;
}

// --- CSlideTopology --------------------------------------------------------

CSlideTopology::CSlideTopology() : profile(std::make_unique<SlipCircleProfile>()) { Reset(); }

// The profile is replaced by a new object, so the old one, with its making support and lists, is
// released at this point.
void CSlideTopology::ClearParts() {
  supports.clear();
  profile = std::make_unique<SlipCircleProfile>();
  namedLists.clear();
  valuedLists.clear();
}

// After ClearLines, AddLines(1) leaves exactly one control-point line, matching the state loading
// starts from.
void CSlideTopology::Reset() {
  controlPoints.ClearLines();
  ClearParts();
  controlPoints.AddLines(1);
  profile->Clear();
  profileValues.Reset();
  pointList.RemoveAll();
}

void CSlideTopology::Serialize(platform::Archive& ar, std::int32_t version) {
  if (ar.IsStoring()) {
    controlPoints.Serialize(ar, version);
    WriteItemCount(ar, supports.size());
    for (auto& s : supports) s->Serialize(ar, version);
  } else {
    controlPoints.ClearLines();
    ClearParts();
    controlPoints.AddLines(1);
    controlPoints.Serialize(ar, version);
    // The count is bounded by the bytes left divided by the smallest stored support, so a damaged
    // count fails before any support is allocated.
    const std::int32_t n =
        ReadItemCount(ar, CSlideSurfaceMakingSupport::kMinBlockBytes, "making supports");
    for (std::int32_t i = 0; i < n; ++i) {
      auto support = std::make_unique<CSlideSurfaceMakingSupport>();
      support->Serialize(ar, version);
      supports.push_back(std::move(support));
    }
  }
  // The stream order is fixed: profile values, then the point list, then the profile with its
  // lists, even though the profile's gate is the oldest of the three.
  if (version >= kVersionProfileValues) profileValues.Serialize(ar);
  if (version >= kVersionPointList) pointList.Serialize(ar);
  if (version >= kVersionProfile) {
    profile->Serialize(ar, version);
    if (ar.IsStoring()) {
      WriteItemCount(ar, namedLists.size());
      for (auto& l : namedLists) l->Serialize(ar);
      WriteItemCount(ar, valuedLists.size());
      for (auto& l : valuedLists) l->Serialize(ar);
    } else {
      const std::int32_t named = ReadItemCount(ar, kNamedListMinBytes, "named point lists");
      for (std::int32_t i = 0; i < named; ++i) {
        auto l = std::make_unique<NamedPointList>();
        l->Serialize(ar);
        namedLists.push_back(std::move(l));
      }
      const std::int32_t valued = ReadItemCount(ar, kValuedListMinBytes, "valued point lists");
      for (std::int32_t i = 0; i < valued; ++i) {
        auto l = std::make_unique<ValuedPointList>();
        l->Serialize(ar);
        valuedLists.push_back(std::move(l));
      }
    }
  }
  // Summaries are stored only from 20040166 on, so every file that lacks one gets it derived here
  // instead.
  if (ar.IsLoading() && version <= kVersionLatestSummary) DeriveCircleSummary();
}

// Writes summary entries 0 to 7 and leaves 8 to 11 untouched. Entry 1 and entries 0 and 5 to 7
// change only when their source points are set, so otherwise they keep their earlier values.
void CSlideTopology::DeriveCircleSummary() {
  double* e = profileValues.summary.entries;
  XYPoints c;
  double radius = kNoValue;
  if (profile->GetCircle(c, radius)) {
    e[2] = c.x;
    e[3] = c.y;
    e[4] = radius;
  } else {
    e[2] = e[3] = e[4] = kNoValue;
  }
  const CSlideSurfaceAcross& section = profile->makingSupport.sections[0];
  const XYPoints& s = section.sectionLine.Start();
  if (s.IsSet()) e[1] = s.y;
  const XYZelement& r = profile->reference;
  if (!r.IsSet()) return;
  e[0] = r.x;
  const XYLines effective = section.GetEffectiveSectionLine();
  const XYPoints& a = effective.Start();
  const XYPoints& b = effective.End();
  // With reference x = 5 and an effective line from (10, 0) to (2, 0), right is x = 10 and left is
  // x = 2. That gives e[5] = 3, e[6] = 5 and e[7] = 8. When both ends share one x, a becomes left.
  const XYPoints& right = a.x > b.x ? a : b;
  const XYPoints& left = a.x > b.x ? b : a;
  if (!left.IsSet() || !right.IsSet()) return;
  e[5] = std::fabs(left.x - r.x);
  e[6] = std::fabs(right.x - r.x);
  e[7] = e[5] + e[6];
}

}  // namespace loader
