/*
 * Keeps control-point lines in four parallel tables: plan points and 3-D points for each of two
 * sets, each line a list of owned points. AddLines appends an empty line to all four tables.
 * AddPoint appends to both tables of one set, so the plan and 3-D lists of a set grow together.
 * CopyFrom and reading rebuild everything through ClearLines, AddLines and AddPoint. Storing
 * writes the line count, then for each line and set an entry count followed by five float64 per
 * entry.
 */
#include "loader/control_point_info.h"

#include "loader/archive_io.h"
#include "platform/archive.h"

namespace loader {

namespace {
// Smallest stored line: two empty entry counts.
constexpr std::size_t kLineMinBytes = 8;
// One stored entry: five float64.
constexpr std::size_t kEntryBytes = 40;
}  // namespace

// Empties the line lists of both sets, so GetLineCount becomes 0.
void CControlPointInformation::ClearLines() {
  for (auto& s : m_plan) s.clear();
  for (auto& s : m_space) s.clear();
}

void CControlPointInformation::AddLines(std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    for (auto& s : m_plan) s.emplace_back();
    for (auto& s : m_space) s.emplace_back();
  }
}

void CControlPointInformation::AddPoint(std::int32_t line, const XYPoints& point,
                                        const XYZelement& element, std::int32_t set) {
  // Lines outside the range, negative ones included, are ignored; the count comes from the first
  // plan table.
  if (line < 0 || line >= GetLineCount()) return;
  // Any non-zero set, such as 1 or -3, goes to the second set.
  const int s = set == 0 ? 0 : 1;
  m_plan[s][static_cast<std::size_t>(line)].push_back(std::make_unique<XYPoints>(point));
  m_space[s][static_cast<std::size_t>(line)].push_back(std::make_unique<XYZelement>(element));
}

std::int32_t CControlPointInformation::GetEntryCount(std::int32_t line, std::int32_t set) const {
  // at throws std::out_of_range for a missing line, whereas AddPoint ignores one.
  return static_cast<std::int32_t>(m_plan[set == 0 ? 0 : 1].at(static_cast<std::size_t>(line)).size());
}

const XYPoints& CControlPointInformation::GetPlanPoint(std::int32_t line, std::int32_t set,
                                                       std::int32_t k) const {
  return *m_plan[set == 0 ? 0 : 1].at(static_cast<std::size_t>(line)).at(static_cast<std::size_t>(k));
}

const XYZelement& CControlPointInformation::GetElement(std::int32_t line, std::int32_t set,
                                                       std::int32_t k) const {
  return *m_space[set == 0 ? 0 : 1].at(static_cast<std::size_t>(line)).at(static_cast<std::size_t>(k));
}

void CControlPointInformation::CopyFrom(const CControlPointInformation& source) {
  // Without this guard, ClearLines would empty the source before it is read.
  if (&source == this) return;
  ClearLines();
  AddLines(source.GetLineCount());
  for (std::int32_t line = 0; line < source.GetLineCount(); ++line) {
    for (int s = 0; s < 2; ++s) {
      const auto& plan = source.m_plan[s][static_cast<std::size_t>(line)];
      const auto& space = source.m_space[s][static_cast<std::size_t>(line)];
      for (std::size_t k = 0; k < plan.size(); ++k)
        AddPoint(line, *plan[k], k < space.size() ? *space[k] : XYZelement(), s);
    }
  }
}

void CControlPointInformation::Serialize(platform::Archive& ar, std::int32_t /*version*/) {
  if (ar.IsStoring()) {
    WriteItemCount(ar, m_plan[0].size());
    for (std::size_t line = 0; line < m_plan[0].size(); ++line) {
      for (int s = 0; s < 2; ++s) {
        const auto& plan = m_plan[s][line];
        const auto& space = m_space[s][line];
        WriteItemCount(ar, plan.size());
        for (std::size_t k = 0; k < plan.size(); ++k) {
          // The same padding on storing, so every entry writes exactly five values (40 bytes,
          // kEntryBytes).
          const XYZelement e = k < space.size() ? *space[k] : XYZelement();
          ar << plan[k]->x << plan[k]->y << e.x << e.y << e.z;
        }
      }
    }
    return;
  }
  ClearLines();
  // A count above remaining bytes divided by 8 raises BadFormat before AddLines allocates
  // anything.
  const std::int32_t lines = ReadItemCount(ar, kLineMinBytes, "control-point lines");
  AddLines(lines);
  for (std::int32_t line = 0; line < lines; ++line) {
    for (std::int32_t s = 0; s < 2; ++s) {
      // Each set's count is checked at 40 bytes per entry before any point is read.
      const std::int32_t n = ReadItemCount(ar, kEntryBytes, "control points of a line");
      for (std::int32_t k = 0; k < n; ++k) {
        XYPoints p;
        XYZelement e;
        ar >> p.x >> p.y >> e.x >> e.y >> e.z;
        AddPoint(line, p, e, s);
      }
    }
  }
}

}  // namespace loader
