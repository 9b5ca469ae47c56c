// The slip-surface topology of a QUILLA data file: the control points of
// the slip surface, the slip-surface making supports, the slip-circle
// profile with its summary values, one point list and two lists of named
// point lists. Read right after the property block; nothing of it is handed
// out, but every member is kept as read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loader/control_point_info.h"
#include "loader/geometry.h"
#include "loader/making_support.h"

namespace platform {
class Archive;
}

namespace loader {

struct NamedPointList {
  virtual ~NamedPointList() = default;
  // int32 m, m (x, y) pairs, then the name.
  virtual void Serialize(platform::Archive& ar);

  std::string name;
  std::vector<std::unique_ptr<XYPoints>> points;
};

struct ValuedPointList : NamedPointList {
  void Serialize(platform::Archive& ar) override;

  double value1 = kNoValue;
  double value2 = kNoValue;
  std::int32_t code = 0;
};

struct CircleSummary {
  static constexpr int kEntries = 12;
  // 0 reference x, 1 y of the first section's start, 2-3 circle centre,
  // 4 radius, 5-6 distances in x from the reference point to the left and
  // right ends of the first section's effective line, 7 their sum.
  double entries[kEntries];
  CircleSummary() { Reset(); }
  void Reset() {
    for (double& e : entries) e = kNoValue;
  }
};

struct ProfileValueRecord {
  double values[18];
  std::int32_t integers[6];
  CircleSummary summary;

  ProfileValueRecord() { Reset(); }
  void Reset();
  void Serialize(platform::Archive& ar);
};

class SlipCircleProfile {
 public:
  SlipCircleProfile() = default;
  virtual ~SlipCircleProfile() = default;
  SlipCircleProfile(const SlipCircleProfile&) = delete;
  SlipCircleProfile& operator=(const SlipCircleProfile&) = delete;

  void Serialize(platform::Archive& ar, std::int32_t version);
  // First value and circle mode 0, profile value no-value, both point lists
  // emptied; the points and the making support stay.
  void Clear();
  void CopyFrom(const SlipCircleProfile& source);
  // Centre and radius of the profile's circle; false when it has none.
  bool GetCircle(XYPoints& centre, double& radius) const;

  std::int32_t firstValue = 0;
  // 0 circle through P1, P2, P3; 1 circle by centre C through Q.
  std::int32_t circleMode = 0;
  XYPoints p1, p2, p3;
  XYPoints centre;
  XYPoints onCircle;
  XYZelement reference;
  double profileValue = kNoValue;
  CSlideSurfaceMakingSupport makingSupport;
  XYPointAry secondList;
  XYPointAry firstList;
};

class CSlideTopology {
 public:
  CSlideTopology();
  virtual ~CSlideTopology() = default;
  CSlideTopology(const CSlideTopology&) = delete;
  CSlideTopology& operator=(const CSlideTopology&) = delete;

  void Serialize(platform::Archive& ar, std::int32_t version);
  void Reset();
  void ClearParts();

  std::vector<std::unique_ptr<NamedPointList>> namedLists;
  std::vector<std::unique_ptr<ValuedPointList>> valuedLists;
  std::unique_ptr<SlipCircleProfile> profile;
  ProfileValueRecord profileValues;
  CControlPointInformation controlPoints;
  XYPointAry pointList;
  std::vector<std::unique_ptr<CSlideSurfaceMakingSupport>> supports;

 private:
  void DeriveCircleSummary();
};

}  // namespace loader
