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
      : mesh_(mesh),
        level_(level),
        nx_(mesh.GetNx()),
        ny_(mesh.GetNy()),
        minX_(minX),
        minY_(minY),
        dx_(mesh.GetDx()),
        dy_(mesh.GetDy()) {}

  void Run(std::vector<std::unique_ptr<CLineObj>>& lines) {
    FindCellCrossings();
    TraceLines(lines);
  }

 private:
  double V(std::int32_t c, std::int32_t r) const { return mesh_.GetNode(c, r).value; }
  std::int32_t Base(std::int32_t r) const { return r * (2 * nx_ - 1); }
  std::int32_t Bottom(const Cell& k) const { return Base(k.r) + k.c; }
  std::int32_t Left(const Cell& k) const { return Base(k.r) + nx_ - 1 + k.c; }
  std::int32_t Top(const Cell& k) const { return Base(k.r + 1) + k.c; }
  std::int32_t Right(const Cell& k) const { return Base(k.r) + nx_ + k.c; }

  bool Crossed(double va, double vb) const {
    double sa = va - level_, sb = vb - level_;
    // A node within 1e-6 of the level counts as lying above it.
    if (std::fabs(sa) <= 1e-6) sa += 1.0;
    if (std::fabs(sb) <= 1e-6) sb += 1.0;
    return sa / sb < 0.0;
  }

  // Fraction from a towards b at which the level is reached.
  double Fraction(double va, double vb) const {
    double fa = va - level_, fb = vb - level_;
    if (std::fabs(fa) < 1e-9) fa = 0.001;
    if (std::fabs(fb) < 1e-9) fb = 0.001;
    const double q = -fa / fb;
    return q / (1.0 + q);
  }

  void FindCellCrossings() {
    if (nx_ < 2 || ny_ < 2) return;
    for (std::int32_t r = 0; r + 1 < ny_; ++r) {
      for (std::int32_t c = 0; c + 1 < nx_; ++c) {
        Cell cell{c, r, {}};
        const double v00 = V(c, r), v10 = V(c + 1, r), v01 = V(c, r + 1), v11 = V(c + 1, r + 1);
        auto add = [&](double x, double y, std::int32_t edge) {
          cell.crossings.push_front(Crossing{x, y, edge});
        };
        if (Crossed(v00, v10)) {
          const double t = Fraction(v00, v10);
          add(minX_ + (c + t) * dx_, minY_ + r * dy_, Bottom(cell));
        }
        if (Crossed(v00, v01)) {
          const double t = Fraction(v00, v01);
          add(minX_ + c * dx_, minY_ + (r + t) * dy_, Left(cell));
        }
        if (Crossed(v01, v11)) {
          const double t = Fraction(v01, v11);
          add(minX_ + (c + t) * dx_, minY_ + (r + 1) * dy_, Top(cell));
        }
        if (Crossed(v10, v11)) {
          const double t = Fraction(v10, v11);
          add(minX_ + (c + 1) * dx_, minY_ + (r + t) * dy_, Right(cell));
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
        cells_.push_front(std::move(cell));
      }
    }
  }

  // Moves the cell (c, r) to the head of the list; false when it is not in it.
  bool BringToFront(std::int32_t c, std::int32_t r) {
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
      if (it->c == c && it->r == r) {
        if (it != cells_.begin()) cells_.splice(cells_.begin(), cells_, it);
        return true;
      }
    }
    return false;
  }

  // The cell across edge e from the cell (cc, cr), brought to the head of
  // the list; false at a boundary edge or when that cell is not listed.
  bool StepAcross(std::int32_t e, std::int32_t cc, std::int32_t cr) {
    const std::int32_t q = e / (2 * nx_ - 1);
    const std::int32_t m = e % (2 * nx_ - 1);
    if (m < nx_ - 1) {
      if (q == 0 || q == ny_ - 1) return false;
      return BringToFront(m, cr == q ? q - 1 : q);
    }
    const std::int32_t k = m - (nx_ - 1);
    if (k == 0 || k == nx_ - 1) return false;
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
    Cell& cell = cells_.front();
    if (cell.crossings.size() == 4) {
      const std::int32_t c = cell.c, r = cell.r;
      const double center = (V(c, r) + V(c + 1, r) + V(c, r + 1) + V(c + 1, r + 1)) / 4.0;
      auto cut = [&](std::int32_t kc, std::int32_t kr) {
        return (V(kc, kr) - level_) / (center - level_) <= 0.0;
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
        if (cell.crossings.empty()) cells_.pop_front();
        return 0;
      }
      chain.push_front(out);
      if (cell.crossings.empty()) cells_.pop_front();
      return exit;
    }
    // Two crossings: leave by the one that is not the entry.
    Crossing out = cell.crossings.front();
    if (out.edge == n && cell.crossings.size() > 1) out = cell.crossings[1];
    chain.push_front(out);
    cells_.pop_front();
    return out.edge;
  }

  void TraceLines(std::vector<std::unique_ptr<CLineObj>>& lines) {
    while (!cells_.empty()) {
      const Cell& first = cells_.front();
      if (first.crossings.empty()) break;
      std::deque<Crossing> chain;
      chain.push_front(first.crossings.front());
      const std::int32_t s = first.crossings.front().edge;
      const std::int32_t startC = first.c, startR = first.r;

      bool closed = false;
      std::int32_t e = StepThroughCell(s, chain);
      std::int32_t cc = startC, cr = startR;
      while (StepAcross(e, cc, cr)) {
        cc = cells_.front().c;
        cr = cells_.front().r;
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
          cc = cells_.front().c;
          cr = cells_.front().r;
          e = StepThroughCell(e, chain);
        }
      }
      auto line = std::make_unique<CLineObj>();
      for (const Crossing& p : chain) line->AddPoint(p.x, p.y, level_);
      lines.push_back(std::move(line));
    }
    cells_.clear();
  }

  const CGridPoints& mesh_;
  const double level_;
  const std::int32_t nx_, ny_;
  const double minX_, minY_, dx_, dy_;
  std::list<Cell> cells_;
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
  lines_.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    auto line = std::make_unique<CLineObj>();
    line->Serialize(ar);
    lines_.push_back(std::move(line));
  }
}

CLineObj* CContourList::GetAt(std::int32_t i) {
  if (lines_.empty()) return nullptr;
  if (i < 0 || i >= GetCount()) throw std::out_of_range("CContourList: line index outside the list");
  return lines_[i].get();
}

const CLineObj* CContourList::GetAt(std::int32_t i) const {
  return const_cast<CContourList*>(this)->GetAt(i);
}

void CContourList::TakeExtents(const CGridPoints& mesh) {
  maxX_ = mesh.GetMaxX();
  minX_ = mesh.GetMinX();
  maxY_ = mesh.GetMaxY();
  minY_ = mesh.GetMinY();
  mesh.GetValueRange(maxZ_, minZ_);
}

void CContourList::TraceLevel(const CGridPoints& mesh, double level) {
  TakeExtents(mesh);
  LevelTracer(mesh, level, minX_, minY_).Run(lines_);
}

void CContourList::Build(const CGridPoints& mesh, double extraLevel) {
  RemoveAll();
  TakeExtents(mesh);

  bool extraTraced = false;
  // A non-positive interval would never reach the top level.
  if (interval_ > 0.0) {
    const double lo = RoundToMultiple(minZ_, interval_) - interval_;
    const double hi = RoundToMultiple(maxZ_, interval_) + interval_;
    for (double level = lo; level <= hi; level += interval_) {
      TraceLevel(mesh, level);
      if (level == extraLevel) extraTraced = true;
    }
  }
  if (!extraTraced) TraceLevel(mesh, extraLevel);
}

void CContourList::MirrorY(double a, double b) {
  for (auto& line : lines_)
    for (CCoordinate& p : line->Vertices()) p.y = a + b - p.y;
}

void CContourList::Draw(const CField& owner) const {
  if (owner.contourDisplay != 1 || lines_.empty()) return;
  glPushMatrix();
  glTranslated(origin.x, origin.y, origin.z);
  for (const auto& line : lines_) line->DrawLine(owner);
  glPopMatrix();
}

void CContourList::DrawLevel(const CField& owner, double level) const {
  if (lines_.empty()) return;
  glPushMatrix();
  glTranslated(origin.x, origin.y, origin.z);
  for (const auto& line : lines_)
    if (line->GetMaxZ() == level) line->DrawLine(owner);
  glPopMatrix();
}
