/*
 * Holds the rules behind the ellipsoid slip-surface dialog. It checks typed cells and keeps three
 * sheets (plan, longitudinal and cross section) in step with the two CEllipseSystem records in
 * m_work. It also computes the slip mass and its volumes, and lays out and draws the three figures
 * through CDrawFigureObject. Data runs one way: the plan section line feeds the longitudinal
 * table, whose points A and B fix the cross section line and point D, and the cross table then
 * completes the ellipsoid and the result text. Edits write the sheet first and then re-read it
 * through UpdateFromLongitudinalTable or UpdateFromCrossTable, so the section records are rebuilt
 * from the sheets.
 */
#include "dialogs/slip/ellipse_section_rules.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "controls/sheet_cells.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "dialogs/slip/draw_figure.h"
#include "dialogs/slip/slip_common.h"
#include "document/orbeck_doc.h"
#include "model/contour.h"
#include "model/line_obj.h"
#include "platform/number_format.h"

namespace ellipse {

namespace {

bool Defined(const Point2D& p) { return p.DiffersFrom(kNoValue); }

bool ValidChord(const Point2D& a, const Point2D& b) {
  // A chord shorter than 1e-9 has no usable direction, and GuideLine divides by its length, so
  // such a chord is refused.
  return Defined(a) && Defined(b) && std::hypot(b.x - a.x, b.y - a.y) >= 1e-9;
}

// Guide line: the perpendicular bisector of the chord, 2h long.
void GuideLine(const Point2D& a, const Point2D& b, double h, Line2D& guide) {
  // An undefined or too short chord returns at once, leaving guide as it was.
  if (!ValidChord(a, b)) return;
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  const Point2D m((a.x + b.x) / 2, (a.y + b.y) / 2);
  // n is the unit chord direction turned a quarter turn counter-clockwise. Example: a = (0,0), b =
  // (4,0), h = 3 gives midpoint (2,0), n = (0,1) and a guide from (2,3) to (2,-3).
  const Point2D n(-(b.y - a.y) / len, (b.x - a.x) / len);
  const Point2D p = m + n * h, q = m - n * h;
  guide = Line2D(p.x, p.y, q.x, q.y);
}

// Writes x into column 1 and y into column 2 with 3 decimals; the headers call these X and Y in
// the plan sheet, Y and Z in the longitudinal sheet, and X and Z in the cross sheet.
void WritePoint(ISheet& t, std::int32_t row, const Point2D& p) {
  SheetSetDouble(t, 1, row, p.x, 3);
  SheetSetDouble(t, 2, row, p.y, 3);
}

constexpr ColorRef kMagenta = 0xFF00FF;

}  // namespace

// True only when the text, stripped of spaces and tabs at both ends, is exactly one '*'. For
// example " * " qualifies, while "**" and a blank text do not.
bool IsTerrainRequest(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1) == "*";
}

// An empty return means the text is accepted. Blank cells pass, and in the elevation column of
// either section sheet a lone '*' passes too. Anything else must parse to a finite number, and the
// error for the elevation column also mentions '*'.
std::string CheckTypedCell(View view, std::int32_t col, std::string_view text) {
  if (text.find_first_not_of(" \t") == std::string_view::npos) return {};
  const bool elevation = view != kPlan && col == 2;
  if (elevation && IsTerrainRequest(text)) return {};
  const std::optional<double> v = platform::ParseDouble(text);
  if (v && std::isfinite(*v)) return {};
  return elevation ? "値が正しくありません。\n\n（数値を入力してください。地形上の標高は '*' で計算します。）"
                   : "値が正しくありません。\n\n（数値を入力してください。）";
}

std::string NotesText() {
  return std::string("※ 断面座標系では、地すべり横断方向を Xs軸、地すべり縦断方向を Ys軸、鉛直方向を Zs軸とします。") +
         "\r\n\r\n" + "※ 縦断面図のすべり面通過点の編集では、次の場合、標高を地形上で計算します。" + "\r\n\r\n" +
         "・ 通過点の X 位置を決めたときに、 Y 位置を '*' で入力したとき。" + "\r\n\r\n" +
         "・ [Shift]キーを押しながら、マウスで左クリックしたとき。";
}

// Integrates ground minus surface over the grid, splitting each cell into two triangles of area
// dx*dy/2 and using the mean of their three corner depths. A kNoValue surface counts as depth 0.
// Values are indexed j*nx + i, so both vectors need nx*ny entries. Example: one 10 x 10 cell with
// depth 2 at every corner gives 2 x 50 + 2 x 50 = 200.
double MassVolume(const CDataCalcArea& area, const std::vector<double>& ground,
                  const std::vector<double>& surface) {
  const int nx = area.nx, ny = area.ny;
  // Fewer than two nodes in a direction leaves no cell, so the volume is 0.
  if (nx < 2 || ny < 2) return 0.0;
  auto depth = [&](int i, int j) {
    const std::size_t k = static_cast<std::size_t>(j) * nx + i;
    const double s = surface[k] == kNoValue ? ground[k] : surface[k];
    return ground[k] - s;
  };
  double v = 0.0;
  const double cell = area.dx * area.dy * 0.5;
  for (int i = 0; i + 1 < nx; ++i)
    for (int j = 0; j + 1 < ny; ++j) {
      v += (depth(i, j) + depth(i + 1, j) + depth(i, j + 1)) / 3.0 * cell;
      v += (depth(i + 1, j) + depth(i + 1, j + 1) + depth(i, j + 1)) / 3.0 * cell;
    }
  return v;
}

// Holds references only, so the document, both section systems, the node and link arrays and the
// three sheets must outlive the model.
CEllipseSectionModel::CEllipseSectionModel(COrbeckDoc& doc, std::array<CEllipseSystem, 2>& work,
                                           std::array<Point3DArray, 2>& nodes,
                                           std::array<Point3DArray, 2>& links, ISheet& plan, ISheet& longitudinal,
                                           ISheet& cross)
    : m_doc(doc), m_work(work), m_nodes(nodes), m_links(links), m_plan(plan), m_lon(longitudinal), m_cross(cross) {
}

// Row 0 and column 0 hold labels, so the plan sheet keeps its points in rows 1 and 2 and the
// section sheets keep theirs in rows 1 to 3, with row 3 for the centre.
void CEllipseSectionModel::WriteLabels() {
  m_plan.SetMaxCols(2);
  m_plan.SetMaxRows(2);
  m_lon.SetMaxCols(2);
  m_lon.SetMaxRows(3);
  m_cross.SetMaxCols(2);
  m_cross.SetMaxRows(3);
  SheetSetText(m_plan, 0, 0, LoadMessageText(1207, 0));
  SheetSetText(m_lon, 0, 0, LoadMessageText(1207, 1));
  SheetSetText(m_cross, 0, 0, LoadMessageText(1207, 2));
  SheetSetText(m_lon, 0, 3, LoadMessageText(1207, 3));
  SheetSetText(m_cross, 0, 2, LoadMessageText(1207, 4));
  SheetSetText(m_cross, 0, 3, LoadMessageText(1207, 5));
  SheetSetText(m_plan, 0, 1, "断面 開始点");
  SheetSetText(m_plan, 0, 2, "断面 終了点");
  SheetSetText(m_plan, 1, 0, "X");
  SheetSetText(m_plan, 2, 0, "Y");
  SheetSetText(m_lon, 0, 1, "通過点 A");
  SheetSetText(m_lon, 0, 2, "通過点 B");
  SheetSetText(m_lon, 1, 0, "Y");
  SheetSetText(m_lon, 2, 0, "Z");
  SheetSetText(m_cross, 0, 1, "通過点 C");
  SheetSetText(m_cross, 1, 0, "X");
  SheetSetText(m_cross, 2, 0, "Z");
}

Point2D CEllipseSectionModel::ReadPoint(const ISheet& t, std::int32_t row) const {
  // Only whole numbers count: a cell with other text (pasted, say) is no
  // coordinate, never 0.
  const std::optional<double> a = platform::ParseDouble(t.GetText(1, row));
  const std::optional<double> b = platform::ParseDouble(t.GetText(2, row));
  // If either cell is missing, unparsable, kNoValue or not finite, the default point is returned
  // rather than a half-set one.
  if (!a || !b || *a == kNoValue || *b == kNoValue || !std::isfinite(*a) || !std::isfinite(*b)) return {};
  return {*a, *b};
}

void CEllipseSectionModel::RefreshTables() {
  CEllipseSystem& s = Current();
  const Line2D& l = s.sectionLines[0];
  WritePoint(m_plan, 1, l.GetStart());
  Point2D end;
  // The end is start plus (dx, dy), computed only when all four line fields are set; otherwise the
  // default point goes to row 2.
  if (l.x != kNoValue && l.y != kNoValue && l.dx != kNoValue && l.dy != kNoValue) end = Point2D(l.x + l.dx, l.y + l.dy);
  WritePoint(m_plan, 2, end);
  WritePoint(m_lon, 1, s.firstPoints[0]);
  WritePoint(m_lon, 2, s.secondPoints[0]);
  WritePoint(m_lon, 3, s.centrePoints[0]);
  WritePoint(m_cross, 1, s.firstPoints[1]);
  WritePoint(m_cross, 2, s.secondPoints[1]);
  WritePoint(m_cross, 3, s.centrePoints[1]);
  // The tables are written first because UpdateFromLongitudinalTable reads the sheets back and
  // rebuilds the section from what was just shown.
  UpdateResultText();
  UpdateFromLongitudinalTable();
}

void CEllipseSectionModel::OnChangePlan() {
  const Point2D start = ReadPoint(m_plan, 1), end = ReadPoint(m_plan, 2);
  // Without a start point the stored line is kept unchanged; an undefined end is stored as
  // kNoValue coordinates.
  if (Defined(start)) {
    Line2D& l = Current().sectionLines[0];
    l.Set(start.x, start.y, Defined(end) ? end.x : kNoValue, Defined(end) ? end.y : kNoValue);
  }
  UpdateFromLongitudinalTable();
}

void CEllipseSectionModel::UpdateFromLongitudinalTable() {
  CEllipseSystem& s = Current();
  const Point2D a = ReadPoint(m_lon, 1), b = ReadPoint(m_lon, 2);
  s.firstPoints[0] = a;
  s.secondPoints[0] = b;
  // When A and B lie at the same elevation, the centre's horizontal position is forced to their
  // midpoint before the centre row is read back.
  if (Defined(a) && Defined(b) && a.y == b.y) SheetSetDouble(m_lon, 1, 3, (a.x + b.x) / 2, 3);
  s.centrePoints[0] = ReadPoint(m_lon, 3);
  s.FitSectionEllipse(0);
  // The guide is the bisector of chord AB and reaches twice the plan line length on each side of
  // the chord's midpoint.
  GuideLine(a, b, 2 * s.sectionLines[0].GetLength(), s.auxiliaryLines[0]);
  if (Defined(a) && Defined(b) && s.sectionLines[0].IsValid()) {
    const Line2D& lon = s.sectionLines[0];
    // The cross section crosses the plan line at c, the midpoint of A and B along it, and runs
    // perpendicular for N on each side. Example: plan line (0,0) to (100,0) with A at 20 and B at
    // 60 gives c = 40, p = (40,0), and K, L at (40,100) and (40,-100).
    const double c = (a.x + b.x) / 2;
    const Point2D p = lon.GetPointAtDistance(c);
    const double N = lon.GetLength();
    const Point2D u(-lon.dy / N, lon.dx / N);
    Point2D K = p + u * N, L = p - u * N;
    // Orders the ends so that the cross line starts at the smaller x, or at the smaller y when x
    // ties; in the example K becomes (40,-100).
    if (L.x < K.x || (L.x == K.x && L.y < K.y)) std::swap(K, L);
    // A throwaway drawer serves only as a clipper to the calculation area; a cross line wholly
    // outside the area comes back as the null line.
    CDrawFigureObject clip;
    clip.SetWorldRange(m_doc.m_Property.GetCalcArea());
    s.sectionLines[1] = clip.ClipSegment(Line2D(K.x, K.y, L.x, L.y));
    s.pivot = p;
    // Seeds the cross sheet: the centre takes the longitudinal centre's elevation, and point D
    // (row 2) sits at the pivot, at its distance from the clipped start and at the longitudinal
    // ellipse's elevation there.
    SheetSetDouble(m_cross, 2, 3, s.centrePoints[0].y, 3);
    const Point2D cs = s.sectionLines[1].GetStart();
    const double d = Defined(cs) ? Point2D(cs).DistanceTo(p.x, p.y) : kNoValue;
    SheetSetDouble(m_cross, 1, 2, d, 3);
    SheetSetDouble(m_cross, 2, 2, s.GetSectionEllipseZ(0, c), 3);
    UpdateFromCrossTable();
  }
}

void CEllipseSectionModel::UpdateFromCrossTable() {
  CEllipseSystem& s = Current();
  const Point2D c = ReadPoint(m_cross, 1), d = ReadPoint(m_cross, 2);
  s.firstPoints[1] = c;
  s.secondPoints[1] = d;
  if (Defined(c) && Defined(d) && c.y == d.y) SheetSetDouble(m_cross, 1, 3, (c.x + d.x) / 2, 3);
  s.centrePoints[1] = ReadPoint(m_cross, 3);
  s.FitSectionEllipse(1);
  GuideLine(c, d, 2 * s.sectionLines[1].GetLength(), s.auxiliaryLines[1]);
  // The ellipsoid is rebuilt only after both sections have been refitted, and the result text
  // after that.
  s.BuildEllipsoid();
  UpdateResultText();
}

// Collects the mesh nodes where the slip surface lies strictly below the ground, as points on that
// surface. For each such node it adds four links, as point pairs, to its neighbours. maxDepth,
// when given, keeps the largest ground-minus-surface value and is taken over while it is still
// kNoValue.
void CEllipseSectionModel::ComputeMass(const CEllipseSystem& s, Point3DArray& nodes, Point3DArray& links,
                                       double* maxDepth) const {
  const CDataCalcArea area = m_doc.m_Property.GetCalcArea();
  const CField& ground = m_doc.GetField(0);
  if (!slip::HasNodeMesh(ground)) return;
  // Loops only over nodes that both the calculation area and the ground mesh have.
  const int nx = std::min(area.nx, ground.GetMesh().GetNx());
  const int ny = std::min(area.ny, ground.GetMesh().GetNy());
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      const Point2D p = area.GetMeshPoint(i, j);
      const double zs = s.GetSlipSurfaceZ(p);
      if (zs == kNoValue) continue;
      const double zg = ground.GetNodeValue(i, j);
      if (!(zs < zg)) continue;
      if (maxDepth && (*maxDepth == kNoValue || zg - zs > *maxDepth)) *maxDepth = zg - zs;
      nodes.Add(p.x, p.y, zs);
      const int nb[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
      for (const auto& n : nb) {
        // Neighbours are clamped to the grid, so at an edge a link points back to the node's own
        // position.
        const int ci = std::clamp(n[0], 0, nx - 1), cj = std::clamp(n[1], 0, ny - 1);
        const Point2D q = area.GetMeshPoint(ci, cj);
        const double gq = ground.GetHeightAt(q);
        const double sq = s.GetSlipSurfaceZ(q);
        // The far end lies on the slip surface where that is below ground, and on the ground
        // otherwise.
        const double z = sq == kNoValue ? gq : std::min(sq, gq);
        links.Add(p.x, p.y, zs);
        links.Add(q.x, q.y, z);
      }
    }
}

void CEllipseSectionModel::UpdateResultText() {
  CEllipseSystem& S = Current();
  CEllipseSystem& O = Other();
  // m_bSubEnabled starts true only for section 1 and is widened further down once either ellipsoid
  // exists. With neither ellipsoid, only the notes are shown and the node and link arrays are not
  // touched.
  m_bSubEnabled = m_nCurrent == 1;
  m_resultText = NotesText();
  if (!S.IsEllipsoidDefined() && !O.IsEllipsoidDefined()) return;
  for (auto& a : m_nodes) a.RemoveAll();
  for (auto& a : m_links) a.RemoveAll();
  m_mass = MassResult{};
  // Only the current section reports the maximum depth.
  ComputeMass(S, m_nodes[0], m_links[0], &m_mass.maxDepth);
  ComputeMass(O, m_nodes[1], m_links[1], nullptr);

  const CDataCalcArea area = m_doc.m_Property.GetCalcArea();
  const CField& groundField = m_doc.GetField(0);
  // Negative counts are treated as 0 so that the vector sizes cannot wrap around.
  const std::size_t n = static_cast<std::size_t>(std::max(area.nx, 0)) * std::max(area.ny, 0);
  std::vector<double> ground(n), current(n), combined(n);
  for (int j = 0; j < area.ny; ++j)
    for (int i = 0; i < area.nx; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * area.nx + i;
      const Point2D p = area.GetMeshPoint(i, j);
      const double za = S.GetSlipSurfaceZ(p), zb = O.GetSlipSurfaceZ(p);
      double zg = groundField.GetHeightAt(p);
      // Where the ground field gives no height, 0 is used.
      if (zg == kNoValue) zg = 0.0;
      ground[k] = zg;
      // current is the current slip surface capped at the ground. combined takes the lowest of
      // both surfaces and the ground, so a place where the two ellipsoids overlap adds to the
      // total only once.
      current[k] = za == kNoValue ? kNoValue : std::min(za, zg);
      double m = zg;
      if (za != kNoValue) m = std::min(m, za);
      if (zb != kNoValue) m = std::min(m, zb);
      combined[k] = za == kNoValue && zb == kNoValue ? kNoValue : m;
    }
  m_mass.currentVolume = MassVolume(area, ground, current);
  m_mass.totalVolume = MassVolume(area, ground, combined);

  m_bSubEnabled = m_nCurrent == 1 || S.IsEllipsoidDefined() || O.IsEllipsoidDefined();
  if (!S.IsEllipsoidDefined()) return;
  std::string t = "[ 楕円体レイアウト ]\r\n\r\n";
  t += "Lw (幅軸長)" + platform::Format(" = %.2f", S.axisA) + "\r\n";
  t += "Ll (長軸長)" + platform::Format(" = %.2f", S.axisB) + "\r\n";
  t += "Ld (深軸長)" + platform::Format(" = %.2f", S.axisC) + "\r\n";
  if (m_mass.maxDepth != kNoValue)
    t += "\r\nすべり面の最大鉛直深さ (m) = " + platform::Format("%.2f", m_mass.maxDepth) + "\r\n";
  if (m_mass.currentVolume != 0.0)
    t += "\r\nこの断面沿いのすべり土塊の体積 (x10^3 m3) = " + platform::Format("%.1f", m_mass.currentVolume / 1000) +
         "\r\n";
  // Since combined never lies above current, the total can only differ by volume that the other
  // ellipsoid adds; only then are the total line and the overlap note shown, in thousands of cubic
  // metres.
  if (m_mass.totalVolume != m_mass.currentVolume) {
    t += "地すべり土塊の総体積(重複は除く) (x10^3 m3) = " + platform::Format("%.1f", m_mass.totalVolume / 1000) +
         "\r\n";
    t += std::string("\r\n") + kOverlapNote + "\r\n";
  }
  t += "\r\n" + NotesText();
  m_resultText = t;
}

// Returns the ground elevation at distance s along the view's current section line, after
// refreshing its profiles; the plan view gets kNoValue.
double CEllipseSectionModel::GroundAt(View view, double s) {
  if (view == kPlan) return kNoValue;
  const int k = view == kCross ? 1 : 0;
  Profiles(view);
  return m_groundProfile[k].GetYAtX(s);
}

bool CEllipseSectionModel::SectionLineValid(View view) {
  if (view == kPlan) return true;
  return Current().sectionLines[view == kCross ? 1 : 0].IsValid();
}

// The profiles are sampled afresh on every call from field 0 (ground) and field 1 (slide) along
// the section line, so they always follow the latest line.
void CEllipseSectionModel::Profiles(View view) {
  const int k = view == kCross ? 1 : 0;
  const Line2D& l = Current().sectionLines[k];
  slip::SectionProfile(m_doc.GetField(0), l, m_groundProfile[k]);
  slip::SectionProfile(m_doc.GetField(1), l, m_slideProfile[k]);
}

// Returns the sheet row to make active next, or 0 when the pick is ignored: mouse input off for
// the view, a label cell, or no valid section line. In the plan and longitudinal views a pick on
// row 1 moves on to row 2. With shift held, the elevation snaps to the ground profile wherever one
// exists at that position.
std::int32_t CEllipseSectionModel::Pick(View view, Point2D p, bool shift, std::int32_t col, std::int32_t row) {
  if (!m_bMouse[view] || col < 1 || row < 1) return 0;
  if (!SectionLineValid(view)) return 0;
  m_cursor[view] = p;
  if (view == kPlan) {
    if (row > 2) return 0;
    WritePoint(m_plan, row, p);
    OnChangePlan();
    return row == 1 ? 2 : row;
  }
  Profiles(view);
  if (shift) {
    const double z = GroundAt(view, p.x);
    if (z != kNoValue) p.y = z;
  }
  if (view == kLongitudinal) {
    if (row > 3) return 0;
    WritePoint(m_lon, row, p);
    UpdateFromLongitudinalTable();
    return row == 1 ? 2 : row;
  }
  // Row 3 takes only the horizontal position, because the centre's elevation comes from the
  // longitudinal centre. Row 2, point D, is derived, so it is returned unchanged without an
  // update.
  if (row == 1) {
    WritePoint(m_cross, 1, p);
  } else if (row == 3) {
    SheetSetDouble(m_cross, 1, 3, p.x, 3);
  } else {
    return row;
  }
  UpdateFromCrossTable();
  return row;
}

// Handles the terrain-elevation key in column 2. Rows 1 and 2 get the ground height at the
// position typed in column 1 and are then refitted, while row 3 only has its elevation cleared.
void CEllipseSectionModel::TerrainElevationKey(View view, std::int32_t col, std::int32_t row) {
  if (view == kPlan || col != 2 || row < 1) return;
  ISheet& t = view == kLongitudinal ? m_lon : m_cross;
  if (row == 3) {
    SheetSetText(t, 2, 3, "");
    return;
  }
  if (row > 2) return;
  Profiles(view);
  const std::optional<double> s = platform::ParseDouble(t.GetText(1, row));
  if (!s || *s == kNoValue) return;
  const double z = GroundAt(view, *s);
  if (z == kNoValue) return;
  SheetSetDouble(t, 2, row, z, 3);
  if (view == kLongitudinal)
    UpdateFromLongitudinalTable();
  else
    UpdateFromCrossTable();
}

bool CEllipseSectionModel::CanInitialize() const {
  // Section 0 may not be cleared while the ellipsoid of section 1 is defined.
  return !(m_nCurrent == 0 && m_work[1].IsEllipsoidDefined());
}

void CEllipseSectionModel::Initialize() {
  if (!CanInitialize()) return;
  Current().Clear();
  RefreshTables();
}

void CEllipseSectionModel::SwitchSection(std::int32_t section) {
  if (section == m_nCurrent || section < 0 || section > 1) return;
  m_nCurrent = section;
  RefreshTables();
}

// --- Views ------------------------------------------------------------------------------

void CEllipseSectionModel::LayoutPlan(CDrawFigureObject& f, double r) const {
  // k widens the plot with the window aspect r: 80, 83 or 85 percent.
  const double k = r > 1.5 ? 85 : r > 1.25 ? 83 : 80;
  const CDataCalcArea area = m_doc.m_Property.GetCalcArea();
  const double X = std::fabs(area.xmax - area.xmin), Y = std::fabs(area.ymax - area.ymin);
  double l = 15, rt = k + 15, t = 8, b = k + 8;
  // The longer world side takes 80 percent and the other shrinks in proportion around 48 percent
  // down or 55 percent across. Example: X = 1000, Y = 500, r = 1 gives top 28, bottom 68, left 15,
  // right 95.
  if (X > Y) {
    t = 48 - (Y / X) * 80 * 0.5;
    b = 48 + (Y / X) * 80 * 0.5;
  } else if (Y > X) {
    l = 55 - (X / Y) * 80 * 0.5;
    rt = 55 + (X / Y) * 80 * 0.5;
  }
  // The extra width d = k - 80 moves the area left by d / 1.5 and up by d / 2 percent; r = 2 gives
  // d = 5, a shift of 3.33 left and 2.5 up.
  const double d = k - 80;
  l -= d / 1.5;
  rt -= d / 1.5;
  t -= d * 0.5;
  b -= d * 0.5;
  f.SetWorldRange(area);
  f.SetPlotAreaPercent(l, rt, t, b);
  f.m_majorPitchX = f.m_majorPitchY = CDrawFigureObject::GetTickStep(2 * X);
  f.m_minorPitchX = f.m_minorPitchY = f.m_majorPitchX / 5;
  // A white minor grid colour makes the drawer leave the minor grid out.
  f.m_minorGridColor = 0xFFFFFF;
  f.m_bGraphStyle = true;
}

// Builds the world range of a section figure from the ground profile, widened to the section's
// first and second points and its centre. It returns false for the plan view, an invalid section
// line, an empty window or a profile without a range.
bool CEllipseSectionModel::SectionRange(View view, int width, int height, CDataCalcArea& range) {
  if (view == kPlan || !SectionLineValid(view) || width <= 0 || height <= 0) return false;
  const int k = view == kCross ? 1 : 0;
  CEllipseSystem& S = Current();
  Profiles(view);
  const Point2DArray& g = m_groundProfile[k];
  double xmin, xmax, ymin, ymax;
  g.GetRangeX(xmin, xmax);
  g.GetRangeY(ymin, ymax);
  if (xmin == kNoValue || ymin == kNoValue) return false;
  for (const Point2D& q : {S.firstPoints[k], S.secondPoints[k]})
    if (Defined(q)) {
      ymin = std::min(ymin, q.y);
      ymax = std::max(ymax, q.y);
    }
  const Point2D c = S.centrePoints[k];
  if (Defined(c)) {
    xmin = std::min(xmin, c.x);
    xmax = std::max(xmax, c.x);
    ymax = std::max(ymax, c.y);
  }
  const double ratio = double(width) / height;
  const double dx = std::fabs(xmax - xmin), dy = ymax - ymin;
  // When the y span at the window aspect is shorter than the x span, ymax is raised to dx / ratio
  // / 2 above the y midpoint. Example: a 400 x 200 window (ratio 2) with dx = 1000 and dy = 100
  // has 200 < 1000, so ymax becomes the midpoint plus 250.
  if (std::fabs(dy) * ratio < dx) ymax = std::max(ymax, (ymin + ymax) / 2 + dx * 0.5 / ratio);
  double t = CDrawFigureObject::GetTickStep(2 * std::max(dx, std::fabs(ymax - ymin)));
  // With sameScale 0 the vertical scale is free: the slide profile joins the range, the centre
  // gets 5 percent headroom, and the tick follows the y span alone.
  if (S.sameScale == 0) {
    double smin, smax;
    m_slideProfile[k].GetRangeY(smin, smax);
    if (smin != kNoValue) {
      ymin = std::min(ymin, smin);
      ymax = std::max(ymax, smax);
    }
    if (Defined(c)) ymax = std::max(ymax, c.y + 0.05 * std::fabs(ymax - ymin));
    t = CDrawFigureObject::GetTickStep(2 * std::fabs(ymax - ymin));
  }
  // ymin drops half a tick below the data and is rounded with RoundToMultiple to a fifth of a
  // tick. In the cross view it drops further if the ellipse bottom, centre minus vertical radius,
  // would otherwise fall below it.
  ymin = RoundToMultiple(ymin - t / 2, t / 5);
  if (view == kCross && S.IsSectionDefined(1)) {
    const double bottom = S.centrePoints[1].y - S.verticalRadii[1];
    if (ymin > bottom) ymin = RoundToMultiple(bottom - t / 10, t / 5);
  }
  range.xmin = xmin;
  range.xmax = xmax;
  range.ymin = ymin;
  range.ymax = ymax;
  return true;
}

void CEllipseSectionModel::LayoutSection(CDrawFigureObject& f, const CDataCalcArea& range) const {
  const int w = f.m_right - f.m_left, h = f.m_bottom - f.m_top;
  const double X = std::fabs(range.xmax - range.xmin);
  // Y is the y span scaled by the device aspect w / h, so X and Y compare as drawn lengths; a zero
  // height gives 0 and keeps the default layout.
  const double Y = h > 0 ? std::fabs(range.ymax - range.ymin) * (double(w) / h) : 0.0;
  double l = 13, r = 97, t = 6, b = 90;
  const bool same = m_work[m_nCurrent].sameScale == 1;
  // With sameScale 1 the longer side fills 84 percent and the other shrinks in proportion, centred
  // at 55 percent across or 48 percent down.
  if (same && X > 0 && Y > 0) {
    if (Y > X) {
      l = 55 - (X / Y) * 84 * 0.5;
      r = 55 + (X / Y) * 84 * 0.5;
    } else if (X > Y) {
      t = 48 - (Y / X) * 84 * 0.5;
      b = 48 + (Y / X) * 84 * 0.5;
    }
  }
  f.SetWorldRange(range);
  f.SetPlotAreaPercent(l, r, t, b);
  // Same scale means one pitch shared by both axes, chosen from the larger span; otherwise each
  // axis gets its own pitch. Minor pitches are a fifth of the major ones.
  if (same) {
    f.m_majorPitchX = f.m_majorPitchY = CDrawFigureObject::GetTickStep(
        2 * std::max(std::fabs(range.xmax - range.xmin), std::fabs(range.ymax - range.ymin)));
  } else {
    f.m_majorPitchX = CDrawFigureObject::GetTickStep(2 * std::fabs(range.xmax - range.xmin));
    f.m_majorPitchY = CDrawFigureObject::GetTickStep(2 * std::fabs(range.ymax - range.ymin));
  }
  f.m_minorPitchX = f.m_majorPitchX / 5;
  f.m_minorPitchY = f.m_majorPitchY / 5;
  f.m_bGraphStyle = true;
}

void CEllipseSectionModel::DrawPlanFigure(CDrawFigureObject& f, const CContourList& contours) {
  if (!f.m_pDC) return;
  IFigureCanvas& dc = *f.m_pDC;
  // Draws back to front: the grid, the cross section lines, the current and other plan section
  // lines with end markers, the marks of A, B and C, the contours, and then the mass nodes, with
  // the current section last so it stays on top.
  f.DrawAxesAndGrid(true);
  CEllipseSystem& S = Current();
  CEllipseSystem& O = Other();
  auto pen = [](ColorRef c, int w = 1) { return FigurePen{c, w, FigurePenStyle::Solid}; };
  const FigurePen previous = dc.SelectPen(pen(0xE0A0FF));
  f.DrawSegmentRecord(S.sectionLines[1]);
  f.DrawSegmentRecord(O.sectionLines[1]);
  dc.SelectPen(pen(0xA00000, 2));
  f.DrawSegmentRecord(S.sectionLines[0]);
  f.DrawPixelMarker(S.sectionLines[0].GetStart(), 5, 5, CDrawFigureObject::kNoFill);
  f.DrawPixelMarker(S.sectionLines[0].GetEnd(), 5, 5, CDrawFigureObject::kNoFill);
  dc.SelectPen(pen(0xA0A040));
  f.DrawSegmentRecord(O.sectionLines[0]);
  f.DrawPixelMarker(O.sectionLines[0].GetStart(), 5, 5, CDrawFigureObject::kNoFill);
  f.DrawPixelMarker(O.sectionLines[0].GetEnd(), 5, 5, CDrawFigureObject::kNoFill);
  dc.SelectPen(pen(kMagenta));
  if (S.sectionLines[0].IsValid()) {
    // firstPoints and secondPoints hold distances along the section line in x, so
    // GetPointAtDistance places them on the plan.
    if (Defined(S.firstPoints[0])) f.DrawCrossMarker(S.sectionLines[0].GetPointAtDistance(S.firstPoints[0].x), 5);
    if (Defined(S.secondPoints[0]))
      f.DrawCrossMarker(S.sectionLines[0].GetPointAtDistance(S.secondPoints[0].x), 5);
  }
  if (S.sectionLines[1].IsValid() && Defined(S.firstPoints[1]))
    f.DrawCrossMarker(S.sectionLines[1].GetPointAtDistance(S.firstPoints[1].x), 5);
  dc.SelectPen(pen(0xFFC888));
  for (std::int32_t l = 0; l < contours.GetCount(); ++l) {
    const CLineObj* line = contours.GetAt(l);
    if (!line || line->GetCount() < 2) continue;
    for (std::int32_t k = 0; k + 1 < line->GetCount(); ++k)
      f.DrawLineXY(line->GetAt(k)->x, line->GetAt(k)->y, line->GetAt(k + 1)->x, line->GetAt(k + 1)->y);
  }
  if (O.IsEllipsoidDefined()) {
    dc.SelectPen(pen(0xA0A0F0));
    for (const Point3D& p : m_nodes[1]) f.DrawPixelMarker({p.x, p.y}, 3, 3, 0x000080);
  }
  if (S.IsEllipsoidDefined()) {
    dc.SelectPen(pen(0x000080));
    for (const Point3D& p : m_nodes[0]) f.DrawPixelMarker({p.x, p.y}, 3, 3, 0x000080);
  }
  // Puts back the pen the canvas had before the figure was drawn.
  dc.SelectPen(previous);
}

void CEllipseSectionModel::DrawPlanRubberBand(CDrawFigureObject& f, std::int32_t activeRow) {
  if (!f.m_pDC || !m_bMouse[kPlan] || !Defined(m_cursor[kPlan])) return;
  const Line2D& l = Current().sectionLines[0];
  // While the start (row 1) is edited the end stays fixed, and while the end (row 2) is edited the
  // start stays fixed; other rows draw no band.
  const Point2D fixed = activeRow == 1 ? l.GetEnd() : activeRow == 2 ? l.GetStart() : Point2D();
  if (!Defined(fixed)) return;
  ScopedFigurePen pen(*f.m_pDC, FigurePen{0x800000, 1, FigurePenStyle::Dash});
  f.DrawSegment(fixed, m_cursor[kPlan]);
}

void CEllipseSectionModel::DrawSectionFigure(CDrawFigureObject& f, View view) {
  if (!f.m_pDC || view == kPlan) return;
  CDataCalcArea range;
  // SectionRange also refreshes the profiles that the polylines below draw.
  if (!SectionRange(view, f.m_right - f.m_left, f.m_bottom - f.m_top, range)) return;
  const int k = view == kCross ? 1 : 0;
  CEllipseSystem& S = Current();
  LayoutSection(f, range);
  f.DrawAxesAndGrid(false);
  IFigureCanvas& dc = *f.m_pDC;
  {
    ScopedFigureFont font(dc, FigureFont{80, true});
    // Axis titles go into the plot corners in a smaller font: (Zs) at the top left and the
    // horizontal title at the bottom right.
    f.DrawText(f.PercentToPixelX(f.m_plot.xmin) + 2, f.PercentToPixelY(f.m_plot.ymin) + 2, "(Zs)");
    f.DrawText(f.PercentToPixelX(f.m_plot.xmax) - 20, f.PercentToPixelY(f.m_plot.ymax) - 12,
               view == kCross ? "(Xs)" : "(Ys)");
  }
  auto polyline = [&](const Point2DArray& a) {
    for (int i = 0; i + 1 < a.GetCount(); ++i) f.DrawLine(a.GetPoint(i), a.GetPoint(i + 1));
  };
  const FigurePen previous = dc.SelectPen(FigurePen{0x4040FF, 1, FigurePenStyle::Solid});
  polyline(m_slideProfile[k]);
  dc.SelectPen(FigurePen{0x00C000, 1, FigurePenStyle::Solid});
  polyline(m_groundProfile[k]);
  dc.SelectPen(FigurePen{kMagenta, 1, FigurePenStyle::Solid});
  const char* names[2][2] = {{"[A]", "[B]"}, {"[C]", "[D]"}};
  const Point2D pts[2] = {S.firstPoints[k], S.secondPoints[k]};
  // A and B (or C and D) get a cross and a name only when they lie inside the range.
  for (int n = 0; n < 2; ++n)
    if (Defined(pts[n]) && f.ContainsWorld(pts[n])) {
      f.DrawCrossMarker(pts[n], 5);
      f.DrawTextColor(f.WorldToPixelX(pts[n].x) - 5, f.WorldToPixelY(pts[n].y) + 10, names[k][n], kMagenta);
    }
  dc.SelectPen(FigurePen{0x808080, 1, FigurePenStyle::Dot});
  // Dotted guides: the longitudinal view gets a vertical at the midpoint of A and B, where the
  // cross section crosses. The cross view gets a vertical at the pivot and a horizontal at the
  // longitudinal centre's elevation.
  if (view == kLongitudinal) {
    if (Defined(S.firstPoints[0]) && Defined(S.secondPoints[0])) {
      const double ys = (S.firstPoints[0].x + S.secondPoints[0].x) / 2;
      f.DrawLineXY(ys, range.ymin, ys, range.ymax);
    }
  } else {
    const Point2D cs = S.sectionLines[1].GetStart();
    if (Defined(cs) && Defined(S.pivot)) {
      const double xs = cs.DistanceTo(S.pivot.x, S.pivot.y);
      f.DrawLineXY(xs, range.ymin, xs, range.ymax);
    }
    if (S.centrePoints[0].y != kNoValue)
      f.DrawLineXY(range.xmin, S.centrePoints[0].y, range.xmax, S.centrePoints[0].y);
  }
  if (S.auxiliaryLines[k].IsValid()) {
    dc.SelectPen(FigurePen{0x808080, 1, FigurePenStyle::Dash});
    f.DrawSegmentRecord(S.auxiliaryLines[k]);
  }
  dc.SelectPen(FigurePen{kMagenta, 1, FigurePenStyle::Solid});
  // The centre is marked whenever it is set, but the ellipse is drawn only once the section is
  // defined.
  if (Defined(S.centrePoints[k])) {
    f.DrawPixelMarker(S.centrePoints[k], 4, 4, kMagenta);
    if (S.IsSectionDefined(k)) f.DrawEllipse(S.centrePoints[k], S.horizontalRadii[k], S.verticalRadii[k]);
  }
  dc.SelectPen(previous);
}

}  // namespace ellipse
