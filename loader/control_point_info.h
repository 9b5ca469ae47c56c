// The control points of a slip-surface construction as a set of lines. Each
// line has two sets of entries; an entry pairs a plan point with a 3-D
// point. The four per-line lists (plan and 3-D points of either set) always
// have the same number of lines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "loader/geometry.h"

namespace platform {
class Archive;
}

namespace loader {

class CControlPointInformation {
 public:
  CControlPointInformation() = default;
  virtual ~CControlPointInformation() = default;
  CControlPointInformation(const CControlPointInformation&) = delete;
  CControlPointInformation& operator=(const CControlPointInformation&) = delete;

  // Reading replaces every line.
  void Serialize(platform::Archive& ar, std::int32_t version);
  void ClearLines();
  void AddLines(std::int32_t n);
  // Nothing when the line does not exist; set 0 is the first set, any other
  // value the second.
  void AddPoint(std::int32_t line, const XYPoints& point, const XYZelement& element,
                std::int32_t set);
  void CopyFrom(const CControlPointInformation& source);

  std::int32_t GetLineCount() const { return static_cast<std::int32_t>(m_plan[0].size()); }
  // Entries of a line's set (0 first, else second).
  std::int32_t GetEntryCount(std::int32_t line, std::int32_t set) const;
  const XYPoints& GetPlanPoint(std::int32_t line, std::int32_t set, std::int32_t k) const;
  const XYZelement& GetElement(std::int32_t line, std::int32_t set, std::int32_t k) const;

 private:
  using PlanLine = std::vector<std::unique_ptr<XYPoints>>;
  using SpaceLine = std::vector<std::unique_ptr<XYZelement>>;
  // [0] first set, [1] second set; one element per line.
  std::array<std::vector<PlanLine>, 2> m_plan;
  std::array<std::vector<SpaceLine>, 2> m_space;
};

}  // namespace loader
