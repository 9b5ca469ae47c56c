/*
 * Holds the tsunami run's grids and draws them. CTsunamiMesh keeps one area's levels, colours,
 * normals and level maxima, plus slide, ground and slide-maximum grids for a landslide run.
 * CTsunamiMovement owns the ordered meshes with the settings and faults, and archives only each
 * mesh's definition. BindDisplay must come before the surface updates: surfaces 0, 2 and 6 serve
 * as ground, thickness and sliding surface, and the mass is drawn into 3 and 4, scaled by
 * LandslideFactor.
 */
#include "tsunami/tsunami_movement.h"

#include <algorithm>
#include <cmath>

#include "conditions/orbeck_property.h"
#include "model/field.h"
#include "platform/archive.h"
#include "platform/message_box.h"

// ---------------------------------------------------------------- mesh

bool CTsunamiMesh::Create(CDataCalcArea a, bool withLandslideGrids) {
  // Rejects an empty area before touching any member, so the previous grids and area survive.
  if (a.nx <= 0 || a.ny <= 0) return false;
  area = a;
  const std::size_t n = static_cast<std::size_t>(a.nx) * a.ny;
  m_level.assign(n, 0.0);
  m_color.assign(n, Point3D(0.0, 0.0, 0.0));
  m_normal.assign(n, Point3D(0.0, 0.0, 0.0));
  m_levelMax.assign(n, 0.0);
  // Landslide grids from an earlier Create are dropped, so without them the getters answer the
  // null value.
  m_slide.clear();
  m_ground.clear();
  m_slideMax.clear();
  if (withLandslideGrids) {
    m_slide.assign(n, 0.0);
    m_ground.assign(n, 0.0);
    m_slideMax.assign(n, 0.0);
  }
  return true;
}

void CTsunamiMesh::SetLevel(std::int32_t i, std::int32_t r, double value, bool track) {
  if (!CanSet(m_level, i, r)) return;
  m_level[Index(i, r)] = value;
  if (track) UpdateLevelMax(i, r, value);
}

double CTsunamiMesh::GetLevel(std::int32_t i, std::int32_t r) const { return Get(m_level, i, r); }

// Only levels are zeroed. Maxima and landslide grids are kept.
void CTsunamiMesh::ClearLevels() { std::fill(m_level.begin(), m_level.end(), 0.0); }

void CTsunamiMesh::SetSlideValue(std::int32_t i, std::int32_t r, double value) {
  if (CanSet(m_slide, i, r)) m_slide[Index(i, r)] = value;
}

double CTsunamiMesh::GetSlideValue(std::int32_t i, std::int32_t r) const {
  return Get(m_slide, i, r);
}

void CTsunamiMesh::SetGroundLevel(std::int32_t i, std::int32_t r, double value) {
  if (CanSet(m_ground, i, r)) m_ground[Index(i, r)] = value;
}

double CTsunamiMesh::GetGroundLevel(std::int32_t i, std::int32_t r) const {
  return Get(m_ground, i, r);
}

void CTsunamiMesh::UpdateSlideMax(std::int32_t i, std::int32_t r, double value) {
  // Zero never counts. Other values count by magnitude, so -0.3 after 0.1 gives 0.3.
  if (!CanSet(m_slideMax, i, r) || value == 0.0) return;
  double& m = m_slideMax[Index(i, r)];
  m = std::max(m, std::fabs(value));
}

double CTsunamiMesh::GetSlideMax(std::int32_t i, std::int32_t r) const {
  return Get(m_slideMax, i, r);
}

void CTsunamiMesh::UpdateLevelMax(std::int32_t i, std::int32_t r, double value) {
  // Null levels are never tracked. A stored maximum equal to the null value counts as empty and is
  // replaced by |value|.
  if (!CanSet(m_levelMax, i, r) || value == nullValue) return;
  double& m = m_levelMax[Index(i, r)];
  m = m == nullValue ? std::fabs(value) : std::max(m, std::fabs(value));
}

double CTsunamiMesh::GetLevelMax(std::int32_t i, std::int32_t r) const {
  return Get(m_levelMax, i, r);
}

void CTsunamiMesh::SetColor(std::int32_t i, std::int32_t r, double red, double green,
                            double blue) {
  if (!m_color.empty() && Inside(i, r)) m_color[Index(i, r)] = Point3D(red, green, blue);
}

Point3D CTsunamiMesh::GetColor(std::int32_t i, std::int32_t r) const {
  return !m_color.empty() && Inside(i, r) ? m_color[Index(i, r)] : Point3D(1.0, 1.0, 1.0);
}

void CTsunamiMesh::SetNormal(std::int32_t i, std::int32_t r, const Point3D& normal) {
  if (!m_normal.empty() && Inside(i, r)) m_normal[Index(i, r)] = normal;
}

Point3D CTsunamiMesh::GetNormal(std::int32_t i, std::int32_t r) const {
  return !m_normal.empty() && Inside(i, r) ? m_normal[Index(i, r)] : Point3D(0.0, 0.0, 1.0);
}

double CTsunamiMesh::FindMaxLevel(Point2D& at, bool absolute) const {
  at.SetNull();
  double best = nullValue;
  bool found = false;
  for (std::int32_t i = 0; i < area.nx; ++i) {
    for (std::int32_t r = 0; r < area.ny; ++r) {
      double v = GetLevel(i, r);
      if (v == nullValue) continue;
      if (absolute) v = std::fabs(v);
      // The strict > keeps the first of equal values in i-then-r order. With absolute, the
      // magnitude is both compared and returned.
      if (!found || v > best) {
        best = v;
        found = true;
        at = Point2D(i, r);
      }
    }
  }
  return found ? best : nullValue;
}

double CTsunamiMesh::GetNeighbourAverage(std::int32_t i, std::int32_t r, bool absolute) const {
  // The centre and its four edge neighbours. Cells outside read as null and drop out, so a corner
  // averages at most three.
  const std::int32_t di[] = {0, -1, 1, 0, 0};
  const std::int32_t dr[] = {0, 0, 0, -1, 1};
  double sum = 0.0;
  int count = 0;
  for (int k = 0; k < 5; ++k) {
    const double v = GetLevel(i + di[k], r + dr[k]);
    if (v == nullValue) continue;
    sum += absolute ? std::fabs(v) : v;
    ++count;
  }
  return count > 0 ? sum / count : nullValue;
}

// ---------------------------------------------------------------- movement

void CTsunamiMovement::Clear(bool full) {
  m_meshes.clear();
  if (full) {
    settings.Reset();
    faults.RemoveAll();
  }
  // Reset by every Clear. AddMesh reads meshNullValue and landslide, so set them after clearing
  // and before adding meshes.
  meshNullValue = kNoValue;
  pause = 0;
  stop = 0;
  waveMagnification = 1.0;
  landslide = 0;
  currentStep = 0;
  maxText.clear();
  stepText.clear();
  // -1 never equals a factor of 0, so the next UpdateMeshDisplay draws.
  m_lastFactor = -1.0;
  // Without surfaces 3 and 4, both updates skip the surfaces until BindDisplay runs again.
  m_display3 = nullptr;
  m_display4 = nullptr;
}

void CTsunamiMovement::Serialize(platform::Archive& ar, std::int32_t version) {
  // null value + class + the 60-byte grid definition
  constexpr std::size_t kMeshBytes = 8 + 4 + 60;
  // 72 bytes per mesh: the null value, the class and the 60-byte area. Level data is not stored.
  if (ar.IsStoring()) {
    ar << GetSize();
    for (auto& m : m_meshes) {
      ar << m->nullValue << m->slopeClass;
      m->area.Serialize(ar);
    }
  } else {
    Clear(true);
    const std::int32_t n = ar.ReadCount(kMeshBytes, 100000, "tsunami mesh count");
    for (std::int32_t k = 0; k < n; ++k) {
      auto m = std::make_unique<CTsunamiMesh>();
      ar >> m->nullValue >> m->slopeClass;
      m->area.Serialize(ar);
      m_meshes.push_back(std::move(m));
    }
  }
  settings.Serialize(ar, version);
  // Files before 20020137 carry no fault list, so the faults stay empty after the full Clear.
  if (version >= 20020137) faults.Serialize(ar, version);
}

void CTsunamiMovement::TakeReadState(CTsunamiMovement& source) {
  Clear(true);
  // The swap hands the meshes over uncopied and leaves the source with this list, just emptied.
  // Settings and faults are copied.
  m_meshes.swap(source.m_meshes);
  settings = source.settings;
  faults = source.faults;
}

CTsunamiMesh* CTsunamiMovement::GetMesh(std::int32_t index) {
  return index >= 0 && index < GetSize() ? m_meshes[index].get() : nullptr;
}

const CTsunamiMesh* CTsunamiMovement::GetMesh(std::int32_t index) const {
  return index >= 0 && index < GetSize() ? m_meshes[index].get() : nullptr;
}

bool CTsunamiMovement::AddMesh(CDataCalcArea area) {
  auto m = std::make_unique<CTsunamiMesh>();
  // Landslide grids are made only when landslide is exactly 1. Later changes to landslide or
  // meshNullValue do not reach existing meshes.
  if (!m->Create(area, landslide == 1)) {
    platform::ShowMessageBox("Failed to Create Mesh.", "Selvora", platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
    return false;
  }
  m->nullValue = meshNullValue;
  m_meshes.push_back(std::move(m));
  return true;
}

std::vector<double> CTsunamiMovement::CopyLayerGrid(std::int32_t kind) const {
  const CTsunamiMesh* m = GetMesh(0);
  // Only the first mesh is exported. No mesh, an empty area or an unknown kind gives an empty
  // vector.
  if (m == nullptr || m->area.nx <= 0 || m->area.ny <= 0) return {};
  switch (kind) {
    case 0:
      return m->Levels();
    case 1:
      return m->LevelMax();
    case 2:
      return m->SlideValues();
    default:
      return {};
  }
}

double CTsunamiMovement::GetProgress() const {
  // For example, 50 of 2000 steps gives 0.025. A zero last step gives 0 instead of dividing.
  return settings.lastStep == 0 ? 0.0
                                : static_cast<double>(currentStep) / settings.lastStep;
}

void CTsunamiMovement::BindDisplay(COrbeckProperty* property, CTsunamiDisplayHost* host) {
  m_property = property;
  if (host == nullptr) return;
  host->ClearDerivedFields();
  m_ground = &host->GetField(0);
  m_sliding = &host->GetField(6);
  m_thickness = &host->GetField(2);
  m_display3 = &host->GetField(3);
  m_display4 = &host->GetField(4);
  m_display3->SetProperty(property);
  m_display4->SetProperty(property);
}

double CTsunamiMovement::LandslideFactor() const {
  // Without a landslide the mass is drawn at full scale. With one, mode 0 gives 0 and other modes
  // scale by massMagnification.
  if (landslide == 0) return 1.0;
  if (m_property == nullptr) return 0.0;
  const auto& out = m_property->outputSetting;
  return out.massDisplayMode != 0 ? out.massMagnification : 0.0;
}

static bool HasMesh(const CField* f) { return f != nullptr && f->GetMesh().GetNx() != 0; }

// The surface's mesh covers nx x ny nodes, so node reads cannot fail.
static bool Covers(const CField* f, std::int32_t nx, std::int32_t ny) {
  return HasMesh(f) && f->GetMesh().GetNx() >= nx && f->GetMesh().GetNy() >= ny;
}

void CTsunamiMovement::UpdateSlideSurfaces(std::int32_t index) {
  const CTsunamiMesh* m = GetMesh(index);
  if (m == nullptr || m_display3 == nullptr || m_display4 == nullptr) return;
  const double f = LandslideFactor();
  const std::int32_t nx = m->area.nx, ny = m->area.ny;
  if (HasMesh(m_thickness) && HasMesh(m_sliding)) {
    // Both surfaces must cover nx x ny nodes, or neither display is written.
    if (!Covers(m_thickness, nx, ny) || !Covers(m_sliding, nx, ny)) return;
    std::vector<double> values(static_cast<std::size_t>(nx) * ny);
    for (std::int32_t j = 0; j < ny; ++j)
      for (std::int32_t i = 0; i < nx; ++i)
        values[j * nx + i] = m_sliding->GetNodeValue(i, j) + m_thickness->GetNodeValue(i, j) * f;
    m_display3->SetMeshValues(values.data());
    for (std::int32_t j = 0; j < ny; ++j)
      for (std::int32_t i = 0; i < nx; ++i) values[j * nx + i] = m_thickness->GetNodeValue(i, j);
    m_display4->SetMeshValues(values.data());
  } else if (HasMesh(m_ground)) {
    const std::vector<double> values = m_ground->GetMeshValues();
    m_display3->SetMeshValues(values.data());
  }
}

void CTsunamiMovement::UpdateMeshDisplay(std::int32_t index) {
  CTsunamiMesh* m = GetMesh(index);
  if (m == nullptr) return;
  const double f = LandslideFactor();
  const std::int32_t nx = m->area.nx, ny = m->area.ny;
  for (std::int32_t r = 0; r < ny; ++r) {
    for (std::int32_t i = 0; i < nx; ++i) {
      if (!m->HasLevels()) {
        m->SetNormal(i, r, Point3D(0.0, 0.0, 1.0));
        continue;
      }
      const double w = m->GetLevel(i, r), e = m->GetLevel(i + 1, r), n = m->GetLevel(i, r + 1);
      // East and north neighbours beyond the edge read as null: level 1 with null -999 gives 1000.
      // The normal is not normalised.
      m->SetNormal(i, r, Point3D(w - e, w - n, 1.0));
    }
  }
  if (!HasMesh(m_sliding) || m_display3 == nullptr || m_display4 == nullptr) return;
  // At factor 0 the result equals the sliding surface, so a repeat draw at 0 writes nothing,
  // surface 4 included.
  if (f == 0.0 && m_lastFactor == f) return;
  if (!Covers(m_sliding, nx, ny) || (landslide == 0 && !Covers(m_ground, nx, ny))) return;
  std::vector<double> t(static_cast<std::size_t>(nx) * ny);
  for (std::int32_t r = 0; r < ny; ++r) {
    // Mesh row r maps to surface row ny - 1 - r, so with ny = 2, mesh row 0 fills surface row 1.
    const std::int32_t j = ny - 1 - r;
    for (std::int32_t i = 0; i < nx; ++i) {
      // Thickness is the slide value with a landslide. Otherwise it is the ground's height above
      // the sliding surface, never negative.
      t[j * nx + i] = landslide != 0
                          ? m->GetSlideValue(i, r)
                          : std::max(0.0, m_ground->GetNodeValue(i, j) - m_sliding->GetNodeValue(i, j));
    }
  }
  std::vector<double> values(t.size());
  for (std::int32_t j = 0; j < ny; ++j)
    for (std::int32_t i = 0; i < nx; ++i)
      values[j * nx + i] = m_sliding->GetNodeValue(i, j) + t[j * nx + i] * f;
  m_display3->SetMeshValues(values.data());
  m_display4->SetMeshValues(t.data());
  // Recorded only after a full draw, so early returns leave the factor 0 skip based on the last
  // real draw.
  m_lastFactor = f;
}
