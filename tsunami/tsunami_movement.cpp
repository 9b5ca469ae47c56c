#include "tsunami/tsunami_movement.h"

#include <algorithm>
#include <cmath>

#include "conditions/orbeck_property.h"
#include "model/field.h"
#include "platform/archive.h"
#include "platform/message_box.h"

// ---------------------------------------------------------------- mesh

bool CTsunamiMesh::Create(CDataCalcArea a, bool withLandslideGrids) {
  if (a.nx <= 0 || a.ny <= 0) return false;
  area = a;
  const std::size_t n = static_cast<std::size_t>(a.nx) * a.ny;
  level_.assign(n, 0.0);
  color_.assign(n, Point3D(0.0, 0.0, 0.0));
  normal_.assign(n, Point3D(0.0, 0.0, 0.0));
  levelMax_.assign(n, 0.0);
  slide_.clear();
  ground_.clear();
  slideMax_.clear();
  if (withLandslideGrids) {
    slide_.assign(n, 0.0);
    ground_.assign(n, 0.0);
    slideMax_.assign(n, 0.0);
  }
  return true;
}

void CTsunamiMesh::SetLevel(std::int32_t i, std::int32_t r, double value, bool track) {
  if (!CanSet(level_, i, r)) return;
  level_[Index(i, r)] = value;
  if (track) UpdateLevelMax(i, r, value);
}

double CTsunamiMesh::GetLevel(std::int32_t i, std::int32_t r) const { return Get(level_, i, r); }

void CTsunamiMesh::ClearLevels() { std::fill(level_.begin(), level_.end(), 0.0); }

void CTsunamiMesh::SetSlideValue(std::int32_t i, std::int32_t r, double value) {
  if (CanSet(slide_, i, r)) slide_[Index(i, r)] = value;
}

double CTsunamiMesh::GetSlideValue(std::int32_t i, std::int32_t r) const {
  return Get(slide_, i, r);
}

void CTsunamiMesh::SetGroundLevel(std::int32_t i, std::int32_t r, double value) {
  if (CanSet(ground_, i, r)) ground_[Index(i, r)] = value;
}

double CTsunamiMesh::GetGroundLevel(std::int32_t i, std::int32_t r) const {
  return Get(ground_, i, r);
}

void CTsunamiMesh::UpdateSlideMax(std::int32_t i, std::int32_t r, double value) {
  if (!CanSet(slideMax_, i, r) || value == 0.0) return;
  double& m = slideMax_[Index(i, r)];
  m = std::max(m, std::fabs(value));
}

double CTsunamiMesh::GetSlideMax(std::int32_t i, std::int32_t r) const {
  return Get(slideMax_, i, r);
}

void CTsunamiMesh::UpdateLevelMax(std::int32_t i, std::int32_t r, double value) {
  if (!CanSet(levelMax_, i, r) || value == nullValue) return;
  double& m = levelMax_[Index(i, r)];
  m = m == nullValue ? std::fabs(value) : std::max(m, std::fabs(value));
}

double CTsunamiMesh::GetLevelMax(std::int32_t i, std::int32_t r) const {
  return Get(levelMax_, i, r);
}

void CTsunamiMesh::SetColor(std::int32_t i, std::int32_t r, double red, double green,
                            double blue) {
  if (!color_.empty() && Inside(i, r)) color_[Index(i, r)] = Point3D(red, green, blue);
}

Point3D CTsunamiMesh::GetColor(std::int32_t i, std::int32_t r) const {
  return !color_.empty() && Inside(i, r) ? color_[Index(i, r)] : Point3D(1.0, 1.0, 1.0);
}

void CTsunamiMesh::SetNormal(std::int32_t i, std::int32_t r, const Point3D& normal) {
  if (!normal_.empty() && Inside(i, r)) normal_[Index(i, r)] = normal;
}

Point3D CTsunamiMesh::GetNormal(std::int32_t i, std::int32_t r) const {
  return !normal_.empty() && Inside(i, r) ? normal_[Index(i, r)] : Point3D(0.0, 0.0, 1.0);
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
  meshes_.clear();
  if (full) {
    settings.Reset();
    faults.RemoveAll();
  }
  meshNullValue = kNoValue;
  pause = 0;
  stop = 0;
  waveMagnification = 1.0;
  landslide = 0;
  currentStep = 0;
  maxText.clear();
  stepText.clear();
  lastFactor_ = -1.0;
  display3_ = nullptr;
  display4_ = nullptr;
}

void CTsunamiMovement::Serialize(platform::Archive& ar, std::int32_t version) {
  // null value + class + the 60-byte grid definition
  constexpr std::size_t kMeshBytes = 8 + 4 + 60;
  if (ar.IsStoring()) {
    ar << GetSize();
    for (auto& m : meshes_) {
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
      meshes_.push_back(std::move(m));
    }
  }
  settings.Serialize(ar, version);
  if (version >= 20020137) faults.Serialize(ar, version);
}

CTsunamiMesh* CTsunamiMovement::GetMesh(std::int32_t index) {
  return index >= 0 && index < GetSize() ? meshes_[index].get() : nullptr;
}

const CTsunamiMesh* CTsunamiMovement::GetMesh(std::int32_t index) const {
  return index >= 0 && index < GetSize() ? meshes_[index].get() : nullptr;
}

bool CTsunamiMovement::AddMesh(CDataCalcArea area) {
  auto m = std::make_unique<CTsunamiMesh>();
  if (!m->Create(area, landslide == 1)) {
    platform::ShowMessageBox("Failed to Create Mesh.", "Selvora", platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
    return false;
  }
  m->nullValue = meshNullValue;
  meshes_.push_back(std::move(m));
  return true;
}

std::vector<double> CTsunamiMovement::CopyLayerGrid(std::int32_t kind) const {
  const CTsunamiMesh* m = GetMesh(0);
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
  return settings.lastStep == 0 ? 0.0
                                : static_cast<double>(currentStep) / settings.lastStep;
}

void CTsunamiMovement::BindDisplay(COrbeckProperty* property, CTsunamiDisplayHost* host) {
  property_ = property;
  if (host == nullptr) return;
  host->ClearDerivedFields();
  ground_ = &host->GetField(0);
  sliding_ = &host->GetField(6);
  thickness_ = &host->GetField(2);
  display3_ = &host->GetField(3);
  display4_ = &host->GetField(4);
  display3_->SetProperty(property);
  display4_->SetProperty(property);
}

double CTsunamiMovement::LandslideFactor() const {
  if (landslide == 0) return 1.0;
  if (property_ == nullptr) return 0.0;
  const auto& out = property_->outputSetting;
  return out.massDisplayMode != 0 ? out.massMagnification : 0.0;
}

static bool HasMesh(const CField* f) { return f != nullptr && f->GetMesh().GetNx() != 0; }

// The surface's mesh covers nx x ny nodes, so node reads cannot fail.
static bool Covers(const CField* f, std::int32_t nx, std::int32_t ny) {
  return HasMesh(f) && f->GetMesh().GetNx() >= nx && f->GetMesh().GetNy() >= ny;
}

void CTsunamiMovement::UpdateSlideSurfaces(std::int32_t index) {
  const CTsunamiMesh* m = GetMesh(index);
  if (m == nullptr || display3_ == nullptr || display4_ == nullptr) return;
  const double f = LandslideFactor();
  const std::int32_t nx = m->area.nx, ny = m->area.ny;
  if (HasMesh(thickness_) && HasMesh(sliding_)) {
    if (!Covers(thickness_, nx, ny) || !Covers(sliding_, nx, ny)) return;
    std::vector<double> values(static_cast<std::size_t>(nx) * ny);
    for (std::int32_t j = 0; j < ny; ++j)
      for (std::int32_t i = 0; i < nx; ++i)
        values[j * nx + i] = sliding_->GetNodeValue(i, j) + thickness_->GetNodeValue(i, j) * f;
    display3_->SetMeshValues(values.data());
    for (std::int32_t j = 0; j < ny; ++j)
      for (std::int32_t i = 0; i < nx; ++i) values[j * nx + i] = thickness_->GetNodeValue(i, j);
    display4_->SetMeshValues(values.data());
  } else if (HasMesh(ground_)) {
    const std::vector<double> values = ground_->GetMeshValues();
    display3_->SetMeshValues(values.data());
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
      m->SetNormal(i, r, Point3D(w - e, w - n, 1.0));
    }
  }
  if (!HasMesh(sliding_) || display3_ == nullptr || display4_ == nullptr) return;
  if (f == 0.0 && lastFactor_ == f) return;
  if (!Covers(sliding_, nx, ny) || (landslide == 0 && !Covers(ground_, nx, ny))) return;
  std::vector<double> t(static_cast<std::size_t>(nx) * ny);
  for (std::int32_t r = 0; r < ny; ++r) {
    const std::int32_t j = ny - 1 - r;
    for (std::int32_t i = 0; i < nx; ++i) {
      t[j * nx + i] = landslide != 0
                          ? m->GetSlideValue(i, r)
                          : std::max(0.0, ground_->GetNodeValue(i, j) - sliding_->GetNodeValue(i, j));
    }
  }
  std::vector<double> values(t.size());
  for (std::int32_t j = 0; j < ny; ++j)
    for (std::int32_t i = 0; i < nx; ++i)
      values[j * nx + i] = sliding_->GetNodeValue(i, j) + t[j * nx + i] * f;
  display3_->SetMeshValues(values.data());
  display4_->SetMeshValues(t.data());
  lastFactor_ = f;
}
