// The outline of the area that a run set in motion: the boundary edges of
// the active mesh cells, chained into one polyline on the ground surface.
#include <algorithm>
#include <cmath>
#include <deque>

#include "document/orbeck_doc.h"

namespace {

struct Segment {
  Point3D start;
  Point3D end;
  void Reverse() { std::swap(start, end); }
};

bool SamePlan(const Point3D& a, const Point3D& b) {
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) < 1e-9;
}

double Distance(const Point3D& a, const Point3D& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

// Takes the first segment of the list that continues the chain at `end`
// (scanning from both ends of the list at once); false when none does.
bool Extend(std::deque<Segment>& list, std::vector<Segment>& chain, Point3D& end) {
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k : {i, n - 1 - i}) {
      Segment s = list[k];
      if (SamePlan(s.start, end)) {
      } else if (SamePlan(s.end, end)) {
        s.Reverse();
      } else {
        continue;
      }
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
      chain.push_back(s);
      end = s.end;
      return true;
    }
  }
  return false;
}

std::vector<Segment> Chain(std::deque<Segment> list) {
  while (!list.empty()) {
    const std::size_t n = list.size();
    std::vector<Segment> chain{list.front()};
    list.pop_front();
    const Point3D start = chain.front().start;
    Point3D end = chain.front().end;
    for (;;) {
      const bool found = Extend(list, chain, end);
      if (Distance(end, start) < 1e-6) {
        if (list.empty() || chain.size() >= n / 2) return chain;
        break;  // a small loop: drop it and start again
      }
      // An open chain that cannot grow any more is taken as it is (cell
      // boundaries always close, so this is only a guard).
      if (list.empty() || !found) return chain;
    }
  }
  return {};
}

}  // namespace

void COrbeckDoc::ExtractOutlineLines(Point3DArray& result, std::int32_t source,
                                     bool midPoints) const {
  result.RemoveAll();
  const CField& ground = *m_Fields[0];
  if (ground.GetMesh().GetNx() == 0) return;
  CDataCalcArea area = m_Property.GetCalcArea();
  const double x0 = area.xmin, y0 = area.ymin;
  area.MakeRelative();
  const std::int32_t nx = area.nx, ny = area.ny;
  if (nx <= 0 || ny <= 0 || ground.GetMesh().GetNx() < nx || ground.GetMesh().GetNy() < ny) return;
  const double threshold = m_Property.outputSetting.staticSpeedLimit;
  const std::size_t n = static_cast<std::size_t>(nx) * ny;
  std::vector<double> value(n, 0.0);
  std::vector<std::int32_t> vertical(n, 0), horizontal(n, 0);
  auto at = [nx](std::int32_t c, std::int32_t r) { return static_cast<std::size_t>(r) * nx + c; };

  if (source == 1) {
    // The run's maxima, when the engine holds a run on this mesh.
    const CSlideMovement* engine = m_Movement.get();
    if (engine != nullptr && (!engine->CheckCalcArrays() || engine->m_nx != nx || engine->m_ny != ny))
      engine = nullptr;
    const CTsunamiMesh* mesh = m_Tsunami.GetMesh(0);
    const bool landslide = m_Property.calcCondition.analysisMode == 0;
    for (std::int32_t i = 0; i < nx; ++i) {
      for (std::int32_t j = 0; j < ny; ++j) {
        double v = 0.0;
        if (landslide) {
          if (engine != nullptr) v = engine->GetMeshValue(engine->m_pMaxSpeed, i, j);
        } else if (mesh != nullptr) {
          v = mesh->GetSlideMax(i, j);
        }
        if (v >= threshold) value[at(i, ny - 1 - j)] = v;
      }
    }
  }

  if (nx > 1 && ny > 1) {
    for (std::int32_t c = 0; c < nx - 1; ++c) {
      for (std::int32_t r = 0; r < ny - 1; ++r) {
        if (value[at(c, r)] > 0.0 || value[at(c + 1, r)] > 0.0) {
          ++vertical[at(c, r)];
          ++vertical[at(c + 1, r)];
          ++horizontal[at(c, r)];
          ++horizontal[at(c, r + 1)];
        }
      }
    }
  }

  std::vector<Segment> segments;
  const double dx = area.dx, dy = area.dy;
  for (std::int32_t c = 0; c < nx; ++c)
    for (std::int32_t r = 0; r + 1 < ny; ++r)
      if (vertical[at(c, r)] == 1)
        segments.push_back({Point3D(c * dx, (ny - 1 - r) * dy, ground.GetNodeValue(c, r)),
                            Point3D(c * dx, (ny - 2 - r) * dy, ground.GetNodeValue(c, r + 1))});
  for (std::int32_t c = 0; c + 1 < nx; ++c)
    for (std::int32_t r = 0; r < ny; ++r)
      if (horizontal[at(c, r)] == 1)
        segments.push_back({Point3D(c * dx, (ny - 1 - r) * dy, ground.GetNodeValue(c, r)),
                            Point3D((c + 1) * dx, (ny - 1 - r) * dy, ground.GetNodeValue(c + 1, r))});
  if (segments.size() <= 2) return;

  std::stable_sort(segments.begin(), segments.end(),
                   [](const Segment& a, const Segment& b) { return a.start.x < b.start.x; });
  for (const Segment& s : Chain(std::deque<Segment>(segments.begin(), segments.end()))) {
    if (midPoints)
      result.Add((s.start.x + s.end.x) / 2.0 + x0, (s.start.y + s.end.y) / 2.0 + y0,
                 (s.start.z + s.end.z) / 2.0);
    else
      result.Add(s.start.x + x0, s.start.y + y0, s.start.z);
  }
}
