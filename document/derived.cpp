// Surfaces derived from one another (ground = sliding surface + thickness),
// the terrain display settings, the interactive run, cut and fill, the
// sliding surface from ellipsoids, frame and movie names.
#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "document/field_draw_dialog_data.h"
#include "document/orbeck_doc.h"
#include "platform/number_format.h"

namespace {


// Derives surfaces from one another on the calculation-area grid, with ground, sliding surface and
// thickness in m_Fields 0, 1 and 2. Each derivation fills a whole vector of node values first and
// sets a mesh only after every check passes, so a refusal leaves all surfaces unchanged. Cut and
// fill and the ellipsoid surface both end by recomputing thickness through DeriveSurface. The rest
// of the code applies the field-draw dialog's result to all six surfaces, runs the interactive
// simulation with display state set around it, and names frame images and the movie after the
// output folder. Covers holds when a non-empty mesh has at least as many columns and rows as the
// area.
bool Covers(const CField& f, const CDataCalcArea& a) {
  return f.GetMesh().GetNx() >= a.nx && f.GetMesh().GetNy() >= a.ny && f.GetMesh().GetNx() > 0;
}

// True when no value exceeds ±kMaxMeshValue; a NaN fails because its comparison is false, and an
// empty vector passes.
bool Storable(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(),
                     [](double v) { return std::fabs(v) <= CField::kMaxMeshValue; });
}

}  // namespace

// Sets target = a + sign × b node by node, with row-major index r × nx + c; for example, ground
// 120.0 with thickness 21.0 and sign −1 gives a sliding surface of 99.0.
std::int32_t COrbeckDoc::DeriveSurface(int target, int a, int b, double sign) {
  const CDataCalcArea area = m_Property.GetCalcArea();
  const CField& fa = *m_Fields[a];
  const CField& fb = *m_Fields[b];
  if (fa.GetMesh().GetNx() == 0 || fb.GetMesh().GetNx() == 0 || area.nx <= 0 || area.ny <= 0)
    return 0;
  // A source that does not cover the area, a node without a value or a
  // result the surface cannot hold would leave the target without a mesh:
  // refuse before anything changes.
  if (!Covers(fa, area) || !Covers(fb, area)) return 0;
  std::vector<double> values(static_cast<std::size_t>(area.nx) * area.ny, 0.0);
  for (std::int32_t r = 0; r < area.ny; ++r) {
    for (std::int32_t c = 0; c < area.nx; ++c) {
      const double va = fa.GetNodeValue(c, r), vb = fb.GetNodeValue(c, r);
      if (va == kNoValue || vb == kNoValue) return 0;
      values[static_cast<std::size_t>(r) * area.nx + c] = va + sign * vb;
    }
  }
  if (!Storable(values)) return 0;
  m_Fields[target]->SetProperty(&m_Property);
  m_Fields[target]->SetMeshValues(values.data());
  return 1;
}

// Each wrapper fixes which surface is rebuilt from the other two.
std::int32_t COrbeckDoc::MakeSlipSurfaceFromThickness() { return DeriveSurface(1, 0, 2, -1.0); }
std::int32_t COrbeckDoc::MakeGroundFromSlipSurface() { return DeriveSurface(0, 1, 2, 1.0); }
std::int32_t COrbeckDoc::MakeThicknessFromSlipSurface() { return DeriveSurface(2, 0, 1, -1.0); }

void COrbeckDoc::EditFieldDrawSetting() {
  CFieldDrawDialogData data;
  data.calcArea = m_Property.GetCalcArea();
  data.fieldDraw = m_Property.fieldDraw;
  data.outputSetting = m_Property.outputSetting;
  data.calcCondition = m_Property.calcCondition;
  data.analysisMode = m_Property.calcCondition.analysisMode;
  data.simulationType = m_Property.calcCondition.initiationRun;
  // Kept before the dialog because data.fieldDraw replaces the setting; the comparison afterwards
  // chooses between BuildContours and EnsureContours.
  const double keptInterval = m_Property.fieldDraw.contour.interval;
  // With no host or a cancelled dialog, nothing is changed and nothing is refreshed.
  if (m_host == nullptr || !m_host->RunFieldDrawDialog(data)) return;

  m_Property.fieldDraw = data.fieldDraw;
  m_Property.outputSetting = data.outputSetting;
  // A running engine takes up the changed settings at its next step.
  if (m_bCalculating != 0 && m_Movement) m_Movement->SetCalcCondition();
  m_Tsunami.waveMagnification = m_Property.fieldDraw.waveHeightMagnification;

  const CDataFieldDraw& draw = m_Property.fieldDraw;
  const double interval = draw.contour.interval;
  // A NaN on either side counts as a change.
  const bool changed = !(interval == keptInterval);
  // Surfaces 0 to 5 all take the same projection, control-point, grid-line and contour display.
  for (int k = 0; k <= 5; ++k) {
    CField& f = *m_Fields[k];
    f.projectionMode = draw.draw2D != 0 ? CField::kPlanView : CField::kPerspective;
    f.controlPointDisplay = draw.drawControlPoints != 0 ? 1 : 0;
    f.meshLineMode = draw.drawGridLines != 0 ? CField::kMeshLinesBoth : CField::kMeshLinesNone;
    if (draw.drawContours != 0) {
      f.contourDisplay = 1;
      f.SetContourInterval(interval);
      if (changed)
        f.BuildContours();
      else
        f.EnsureContours();
    } else {
      f.contourDisplay = 0;
    }
  }
  m_host->RefreshDrawPane();
  m_host->NotifyDataModified();
}

void COrbeckDoc::PrepareSimulation() {
  if (!m_Movement) return;
  m_Movement->ResetMovement(false);
  m_Movement->AttachDocument(&m_Property, this, m_view);
  // The calculating, results and display-mode state is set before SimulationReadyGo runs.
  m_bCalculating = 1;
  if (m_host != nullptr) {
    m_host->RefreshPanes();
    m_host->SetRunToolbarState(1, 0);
    m_host->SetDisplayMode(2);
  }
  m_nDisplayMode = 2;
  m_bHasResults = 1;
  ApplyFieldDrawSetting(0);
  // On failure, results and display mode return to 0. m_bCalculating and the toolbar are reset on
  // both outcomes.
  if (!m_Movement->SimulationReadyGo()) {
    m_bHasResults = 0;
    m_nDisplayMode = 0;
    if (m_host != nullptr) m_host->SetDisplayMode(0);
  }
  m_bCalculating = 0;
  if (m_host != nullptr) m_host->SetRunToolbarState(0, 0);
}

// Thickness is recomputed only when both meshes and the area are non-empty, and DeriveSurface may
// still refuse and keep the old thickness.
void COrbeckDoc::StoreSlipAndThickness(const std::vector<double>& slip) {
  const CDataCalcArea area = m_Property.GetCalcArea();
  m_Fields[1]->SetProperty(&m_Property);
  m_Fields[1]->SetMeshValues(slip.data());
  if (m_Fields[0]->GetMesh().GetNx() != 0 && m_Fields[1]->GetMesh().GetNx() != 0 &&
      area.nx != 0 && area.ny != 0)
    MakeThicknessFromSlipSurface();
}

// The ground rounded to 0.1 m is the starting slip surface, and the new ground adds the cut depth.
// For example, ground 100.04 becomes 100.0; depth −2 gives ground 98.0 and slip 98.0, while depth
// +3 gives ground 103.0 and slip 100.0.
std::int32_t COrbeckDoc::ApplyCutAndFill(std::string* refusal) {
  const auto refuse = [refusal](std::string text) {
    if (refusal != nullptr) *refusal = "切盛処理を適用できません。\n" + text;
    return 0;
  };
  // Nodes are named as the mesh sheets number them (from 1, row 1 north).
  const auto node = [](std::int32_t i, std::int32_t j) { return platform::Format("メッシュ (X=%d, Y=%d)", i + 1, j + 1); };
  const CDataCalcArea area = m_Property.GetCalcArea();
  const CKirimoriSystem& cut = m_Property.cutAndFill;
  // A negative nx or ny counts as 0, so n is 0 and the call is refused.
  const std::size_t n = static_cast<std::size_t>(std::max(0, area.nx)) * std::max(0, area.ny);
  if (n == 0 || !Covers(*m_Fields[0], area)) return refuse("地表面のメッシュが計算領域を覆っていません。");
  if (cut.depths.size() != n) return refuse("切盛の深さが計算領域のメッシュ数と合いません。");
  std::vector<double> ground(n), slip(n);
  for (std::int32_t j = 0; j < area.ny; ++j) {
    for (std::int32_t i = 0; i < area.nx; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * area.nx + i;
      const double g = m_Fields[0]->GetNodeValue(i, j);
      if (g == kNoValue) return refuse(node(i, j) + " に地表面の標高がありません。");
      const double r = RoundToDecimals(g, 1);
      slip[k] = r;
      ground[k] = r + cut.depths[k];
      // Written as !(… <= …) so that a NaN result is also refused.
      if (!(std::fabs(ground[k]) <= CField::kMaxMeshValue))
        return refuse(node(i, j) + platform::Format(" の切盛後の標高 %.3f m が ±99999.999 m を超えます。", ground[k]));
    }
  }
  // A fill keeps the slip surface at the old ground, and a cut lowers it to the new ground.
  for (std::size_t k = 0; k < n; ++k) slip[k] = std::min(ground[k], slip[k]);
  if (!Storable(ground) || !Storable(slip)) return 0;
  m_Fields[1]->SetProperty(&m_Property);
  // The slip surface is set before the ground, and only after both vectors have passed every
  // check.
  m_Fields[1]->SetMeshValues(slip.data());
  m_Fields[0]->SetProperty(&m_Property);
  m_Fields[0]->SetMeshValues(ground.data());
  if (m_Fields[0]->GetMesh().GetNx() != 0 && m_Fields[1]->GetMesh().GetNx() != 0)
    MakeThicknessFromSlipSurface();
  return 1;
}

std::int32_t COrbeckDoc::MakeSlipSurfaceFromEllipsoids() {
  const CDataCalcArea area = m_Property.GetCalcArea();
  const CEllipseSystem e1 = m_Property.ellipses[0];
  const CEllipseSystem e2 = m_Property.ellipses[1];
  const std::size_t n = static_cast<std::size_t>(std::max(0, area.nx)) * std::max(0, area.ny);
  if (n == 0 || !Covers(*m_Fields[0], area)) return 0;
  std::vector<double> slip(n);
  for (std::int32_t j = 0; j < area.ny; ++j) {
    for (std::int32_t i = 0; i < area.nx; ++i) {
      const Point2D p = area.GetMeshPoint(i, j);
      const double z1 = e1.GetSlipSurfaceZ(p), z2 = e2.GetSlipSurfaceZ(p);
      // Where both ellipsoids give a height, the lower one is taken; otherwise whichever has a
      // value is used.
      const double z = z1 == kNoValue ? z2 : z2 == kNoValue ? z1 : std::min(z1, z2);
      const double zr = RoundToDecimals(z, 1);
      const double g = m_Fields[0]->GetNodeValue(i, j);
      if (g == kNoValue) return 0;
      // The slip surface is never above the ground: a node with no ellipsoid height, or one above
      // the ground, takes the ground height.
      slip[static_cast<std::size_t>(j) * area.nx + i] = (zr == kNoValue || zr > g) ? g : zr;
    }
  }
  if (!Storable(slip)) return 0;
  StoreSlipAndThickness(slip);
  return 1;
}

std::string COrbeckDoc::GetFrameImagePath() const {
  std::int32_t step = m_Tsunami.currentStep;
  // Analysis mode 0 numbers frames by the engine's step, and the engine's absence gives 0; other
  // modes use the tsunami's current step.
  if (m_Property.calcCondition.analysisMode == 0) {
    step = m_Movement ? m_Movement->m_nStep : 0;
  }
  // The suffix is appended directly to the folder string, so step 42 gives outputFolder +
  // "_000042.jpg".
  return m_Property.outputSetting.outputFolder + platform::Format("_%06d.jpg", step);
}

std::string COrbeckDoc::GetMoviePath() const {
  return m_Property.outputSetting.outputFolder + "_movie.avi";
}
