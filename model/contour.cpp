#include "model/contour.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <list>
#include <stdexcept>
#include <vector>

#include "core/numeric.h"
#include "model/field.h"
#include "model/grid_points.h"
#include "platform/archive.h"
#include "platform/message_box.h"

namespace {

constexpr char kAppTitle[] = "地すべり・津波統合シミュレーション  Selvora";

struct Crossing {
  double x = 0.0;
  double y = 0.0;
  std::int32_t edge = 0;
};

// A crossed cell; its crossings with the most recently found first.
struct Cell {
  std::int32_t c = 0;
  std::int32_t r = 0;
  std::deque<Crossing> crossings;
};

// Traces the iso-lines of one level through the cells of a mesh.
class LevelTracer {
 public:
  LevelTracer(const CGridPoints& mesh, double level, double minX, double minY)
      : m_mesh(mesh),
        m_level(level),
        m_nx(mesh.GetNx()),
        m_ny(mesh.GetNy()),
        m_minX(minX),
        m_minY(minY),
        m_dx(mesh.GetDx()),
        m_dy(mesh.GetDy()) {}

  void Run(std::vector<std::unique_ptr<CLineObj>>& lines) {
    FindCellCrossings();
    TraceLines(lines);
  }

 private:
  double V(std::int32_t c, std::int32_t r) const { return m_mesh.GetNode(c, r).value; }
  std::int32_t Base(std::int32_t r) const { return r * (2 * m_nx - 1); }
  std::int32_t Bottom(const Cell& k) const { return Base(k.r) + k.c; }
  std::int32_t Left(const Cell& k) const { return Base(k.r) + m_nx - 1 + k.c; }
  std::int32_t Top(const Cell& k) const { return Base(k.r + 1) + k.c; }
  std::int32_t Right(const Cell& k) const { return Base(k.r) + m_nx + k.c; }

  bool Crossed(double va, double vb) const {
    double sa = va - m_level, sb = vb - m_level;
    // A node within 1e-6 of the level counts as lying above it.
    if (std::fabs(sa) <= 1e-6) sa += 1.0;
    if (std::fabs(sb) <= 1e-6) sb += 1.0;
    return sa / sb < 0.0;
  }

  // Fraction from a towards b at which the level is reached.
  double Fraction(double va, double vb) const {
    double fa = va - m_level, fb = vb - m_level;
    if (std::fabs(fa) < 1e-9) fa = 0.001;
    if (std::fabs(fb) < 1e-9) fb = 0.001;
    const double q = -fa / fb;
    return q / (1.0 + q);
  }

  void FindCellCrossings() {
    if (m_nx < 2 || m_ny < 2) return;
    for (std::int32_t r = 0; r + 1 < m_ny; ++r) {
      for (std::int32_t c = 0; c + 1 < m_nx; ++c) {
        Cell cell{c, r, {}};
        const double v00 = V(c, r), v10 = V(c + 1, r), v01 = V(c, r + 1), v11 = V(c + 1, r + 1);
        auto add = [&](double x, double y, std::int32_t edge) {
          cell.crossings.push_front(Crossing{x, y, edge});
        };
        if (Crossed(v00, v10)) {
          const double t = Fraction(v00, v10);
          add(m_minX + (c + t) * m_dx, m_minY + r * m_dy, Bottom(cell));
        }
        if (Crossed(v00, v01)) {
          const double t = Fraction(v00, v01);
          add(m_minX + c * m_dx, m_minY + (r + t) * m_dy, Left(cell));
        }
        if (Crossed(v01, v11)) {
          const double t = Fraction(v01, v11);
          add(m_minX + (c + t) * m_dx, m_minY + (r + 1) * m_dy, Top(cell));
        }
        if (Crossed(v10, v11)) {
          const double t = Fraction(v10, v11);
          add(m_minX + (c + 1) * m_dx, m_minY + (r + t) * m_dy, Right(cell));
        }
        const std::size_t n = cell.crossings.size();
        if (n == 0) continue;
        if (n != 2 && n != 4) {
          // Only node values that are not numbers give an odd count. Such a
          // cell cannot be passed through consistently, so it is left out
          // and the lines through it end at its edges.
          platform::ShowMessageBox("Error !", kAppTitle, platform::MsgButtons::Ok,
                                   platform::MsgIcon::None);
          continue;
        }
        m_cells.push_front(std::move(cell));
      }
    }
  }

  // Moves the cell (c, r) to the head of the list; false when it is not in it.
  bool BringToFront(std::int32_t c, std::int32_t r) {
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
      if (it->c == c && it->r == r) {
        if (it != m_cells.begin()) m_cells.splice(m_cells.begin(), m_cells, it);
        return true;
      }
    }
    return false;
  }

  // The cell across edge e from the cell (cc, cr), brought to the head of
  // the list; false at a boundary edge or when that cell is not listed.
  bool StepAcross(std::int32_t e, std::int32_t cc, std::int32_t cr) {
    const std::int32_t q = e / (2 * m_nx - 1);
    const std::int32_t m = e % (2 * m_nx - 1);
    if (m < m_nx - 1) {
      if (q == 0 || q == m_ny - 1) return false;
      return BringToFront(m, cr == q ? q - 1 : q);
    }
    const std::int32_t k = m - (m_nx - 1);
    if (k == 0 || k == m_nx - 1) return false;
    return BringToFront(cc == k ? k - 1 : k, q);
  }

  static bool TakeCrossing(Cell& cell, std::int32_t edge, Crossing* out) {
    for (auto it = cell.crossings.begin(); it != cell.crossings.end(); ++it) {
      if (it->edge == edge) {
        if (out) *out = *it;
        cell.crossings.erase(it);
        return true;
      }
    }
    return false;
  }

  // Passes through the head cell entering at edge n; adds the exit point to
  // the front of the chain and returns the exit edge (0, a boundary edge,
  // when there is none).
  std::int32_t StepThroughCell(std::int32_t n, std::deque<Crossing>& chain) {
    Cell& cell = m_cells.front();
    if (cell.crossings.size() == 4) {
      const std::int32_t c = cell.c, r = cell.r;
      const double center = (V(c, r) + V(c + 1, r) + V(c, r + 1) + V(c + 1, r + 1)) / 4.0;
      auto cut = [&](std::int32_t kc, std::int32_t kr) {
        return (V(kc, kr) - m_level) / (center - m_level) <= 0.0;
      };
      TakeCrossing(cell, n, nullptr);
      std::int32_t exit = -1;
      if (n == Right(cell)) {
        if (cut(c + 1, r)) exit = Bottom(cell);
        else if (cut(c + 1, r + 1)) exit = Top(cell);
      } else if (n == Top(cell)) {
        if (cut(c + 1, r + 1)) exit = Right(cell);
        else if (cut(c, r + 1)) exit = Left(cell);
      } else if (n == Left(cell)) {
        if (cut(c, r + 1)) exit = Top(cell);
        else if (cut(c, r)) exit = Bottom(cell);
      } else if (n == Bottom(cell)) {
        if (cut(c, r)) exit = Left(cell);
        else if (cut(c + 1, r)) exit = Right(cell);
      }
      Crossing out;
      if (exit < 0 || !TakeCrossing(cell, exit, &out)) {
        // No way out: the cell keeps what is left and the line ends here.
        if (cell.crossings.empty()) m_cells.pop_front();
        return 0;
      }
      chain.push_front(out);
      if (cell.crossings.empty()) m_cells.pop_front();
      return exit;
    }
    // Two crossings: leave by the one that is not the entry.
    Crossing out = cell.crossings.front();
    if (out.edge == n && cell.crossings.size() > 1) out = cell.crossings[1];
    chain.push_front(out);
    m_cells.pop_front();
    return out.edge;
  }

  void TraceLines(std::vector<std::unique_ptr<CLineObj>>& lines) {
    while (!m_cells.empty()) {
      const Cell& first = m_cells.front();
      if (first.crossings.empty()) break;
      std::deque<Crossing> chain;
      chain.push_front(first.crossings.front());
      const std::int32_t s = first.crossings.front().edge;
      const std::int32_t startC = first.c, startR = first.r;

      bool closed = false;
      std::int32_t e = StepThroughCell(s, chain);
      std::int32_t cc = startC, cr = startR;
      while (StepAcross(e, cc, cr)) {
        cc = m_cells.front().c;
        cr = m_cells.front().r;
        const std::int32_t next = StepThroughCell(e, chain);
        if (next == s) {
          closed = true;
          break;
        }
        e = next;
      }
      std::reverse(chain.begin(), chain.end());
      if (!closed) {
        cc = startC;
        cr = startR;
        e = s;
        while (StepAcross(e, cc, cr)) {
          cc = m_cells.front().c;
          cr = m_cells.front().r;
          e = StepThroughCell(e, chain);
        }
      }
      auto line = std::make_unique<CLineObj>();
      for (const Crossing& p : chain) line->AddPoint(p.x, p.y, m_level);
      lines.push_back(std::move(line));
    }
    m_cells.clear();
  }

  const CGridPoints& m_mesh;
  const double m_level;
  const std::int32_t m_nx, m_ny;
  const double m_minX, m_minY, m_dx, m_dy;
  std::list<Cell> m_cells;
};

}  // namespace

void CContourList::Serialize(platform::Archive& ar) {
  RemoveAll();
  CDrawObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << std::int32_t{0};
    return;
  }
  const std::int32_t n =
      ar.ReadCount(48, std::numeric_limits<std::int32_t>::max(), "contour line count");
  m_lines.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    auto line = std::make_unique<CLineObj>();
    line->Serialize(ar);
    m_lines.push_back(std::move(line));
  }
}

CLineObj* CContourList::GetAt(std::int32_t i) {
  if (m_lines.empty()) return nullptr;
  if (i < 0 || i >= GetCount()) throw std::out_of_range("CContourList: line index outside the list");
  return m_lines[i].get();
}

const CLineObj* CContourList::GetAt(std::int32_t i) const {
  return const_cast<CContourList*>(this)->GetAt(i);
}

void CContourList::TakeExtents(const CGridPoints& mesh) {
  m_maxX = mesh.GetMaxX();
  m_minX = mesh.GetMinX();
  m_maxY = mesh.GetMaxY();
  m_minY = mesh.GetMinY();
  mesh.GetValueRange(m_maxZ, m_minZ);
}

void CContourList::TraceLevel(const CGridPoints& mesh, double level) {
  TakeExtents(mesh);
  LevelTracer(mesh, level, m_minX, m_minY).Run(m_lines);
}

void CContourList::Build(const CGridPoints& mesh, double extraLevel) {
  RemoveAll();
  TakeExtents(mesh);

  bool extraTraced = false;
  // A non-positive interval would never reach the top level.
  if (m_interval > 0.0) {
    const double lo = RoundToMultiple(m_minZ, m_interval) - m_interval;
    const double hi = RoundToMultiple(m_maxZ, m_interval) + m_interval;
    for (double level = lo; level <= hi; level += m_interval) {
      TraceLevel(mesh, level);
      if (level == extraLevel) extraTraced = true;
    }
  }
  if (!extraTraced) TraceLevel(mesh, extraLevel);
}

void CContourList::MirrorY(double a, double b) {
  for (auto& line : m_lines)
    for (CCoordinate& p : line->Vertices()) p.y = a + b - p.y;
}

void CContourList::Draw(const CField& owner) const {
  if (owner.contourDisplay != 1 || m_lines.empty()) return;
  glPushMatrix();
  glTranslated(origin.x, origin.y, origin.z);
  for (const auto& line : m_lines) line->DrawLine(owner);
  glPopMatrix();
}

void CContourList::DrawLevel(const CField& owner, double level) const {
  if (m_lines.empty()) return;
  glPushMatrix();
  glTranslated(origin.x, origin.y, origin.z);
  for (const auto& line : m_lines)
    if (line->GetMaxZ() == level) line->DrawLine(owner);
  glPopMatrix();
}
