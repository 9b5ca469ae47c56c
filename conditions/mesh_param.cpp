/*
 * Holds a mesh's per-node soil parameter arrays and moves them through an archive in a current and
 * a legacy layout. Arrays() gives the eleven vectors in a fixed order that FreeArrays, Allocate,
 * Copy and RoundValues walk, so all four treat the arrays as one set sized nx*ny. A load reads nx
 * and ny, checks them against the bytes left with CheckSize, and only then calls Allocate, so that
 * ReadArray fills vectors of exactly that size. The legacy layout adds version gates, fills arrays
 * missing from old files from stored scalars, and carries the three polygon lists.
 */
#include "conditions/mesh_param.h"

#include <algorithm>

#include "core/numeric.h"
#include "platform/archive.h"

// Copy pairs entries by index, so both objects must give the same order.
std::array<std::vector<double>*, CDataMeshParam::kArrayCount> CDataMeshParam::Arrays() {
  return {&areaCode,          &apparentFriction,      &lateralPressureRatio, &motionFriction,
          &steadyShearResistance, &peakFriction,      &porePressureRate,     &peakCohesion,
          &internalFriction,  &unitWeight,            &manningRoughness};
}

void CDataMeshParam::FreeArrays() {
  for (auto* a : Arrays()) {
    a->clear();
    // shrink_to_fit asks for the storage to be released as well as the elements, while nx and ny
    // stay.
    a->shrink_to_fit();
  }
}

void CDataMeshParam::Init() {
  nx = ny = 0;
  innerCohesion = 0.1;
  motionCohesion = 0.1;
  waterUnitWeight = 9.8;
  apparentFrictionMode = 1;
  FreeArrays();
  legacyAreasA.Reset();
  legacyAreasB.Reset();
  legacyAreasC.Reset();
}

void CDataMeshParam::Allocate(std::int32_t newNx, std::int32_t newNy) {
  FreeArrays();
  // A dimension of -1 keeps the current one. Arrays are sized only when both are positive: nx = 3
  // and ny = 4 give twelve zeros each, while nx = 0 leaves them empty.
  if (newNx != -1) nx = newNx;
  if (newNy != -1) ny = newNy;
  if (nx > 0 && ny > 0) {
    const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    for (auto* a : Arrays()) a->assign(n, 0.0);
  }
}

void CDataMeshParam::Copy(const CDataMeshParam& source) {
  if (this == &source) return;
  FreeArrays();
  nx = source.nx;
  ny = source.ny;
  innerCohesion = source.innerCohesion;
  motionCohesion = source.motionCohesion;
  waterUnitWeight = source.waterUnitWeight;
  apparentFrictionMode = source.apparentFrictionMode;
  // Sizes the arrays from the copied nx and ny, so the loop below can compare element counts.
  Allocate(-1, -1);
  auto mine = Arrays();
  // Arrays() is non-const, but source is only read through these pointers.
  auto theirs = const_cast<CDataMeshParam&>(source).Arrays();
  for (std::size_t k = 0; k < mine.size(); ++k)
    if (mine[k]->size() == theirs[k]->size()) *mine[k] = *theirs[k];
}

void CDataMeshParam::RoundValues() {
  for (auto* a : Arrays())
    for (double& v : *a) v = RoundToDecimals(v, 3);
}

void CDataMeshParam::ReadArray(platform::Archive& ar, std::vector<double>& values) {
  // Reads exactly values.size() doubles, so Allocate must size the vector first; an empty vector
  // reads nothing.
  for (double& v : values) ar >> v;
}

void CDataMeshParam::WriteArray(platform::Archive& ar, const std::vector<double>& values) {
  for (double v : values) ar << v;
}

void CDataMeshParam::CheckSize(platform::Archive& ar, std::int32_t items) const {
  // Negative sizes are refused before the cast, which would otherwise turn them into huge unsigned
  // values.
  ar.Check(nx >= 0 && ny >= 0, "mesh parameters: negative mesh size");
  // The 64-bit product cannot overflow as an int32 product could. For example, nx 100, ny 50 and
  // 11 items need 5000 x 8 x 11 = 440000 bytes left.
  const std::uint64_t n = static_cast<std::uint64_t>(nx) * static_cast<std::uint64_t>(ny);
  // Every array that follows holds n float64 values.
  ar.Check(n == 0 || n * 8u * static_cast<std::uint64_t>(items) <= ar.Remaining(),
           "mesh parameters: mesh size exceeds the data");
}

namespace {

// Gives the scalar slot for an array, or 0 when the arrays are absent.
double FirstOr0(const std::vector<double>& a) { return a.empty() ? 0.0 : a.front(); }

void StoreOutline(platform::Archive& ar, const CPolyAreaArray& list) {
  // An empty list writes a single zero count.
  if (list.GetCount() == 0) {
    ar << std::int32_t{0};
    return;
  }
  // Only the first area's outline is written.
  const Point2DArray& outline = list.GetAt(0).outline;
  ar << outline.GetCount();
  for (const Point2D& p : outline) ar << p.x << p.y;
}

void LoadOutline(platform::Archive& ar, CPolyAreaArray& list) {
  // The list is replaced by a single area holding the outline read from the stream.
  list.Reset();
  auto area = std::make_unique<CPolyArea>();
  area->Clear();
  area->outline.Serialize(ar);
  list.Add(std::move(area));
}

}  // namespace

void CDataMeshParam::Store(platform::Archive& ar, std::int32_t /*version*/) const {
  // The unit weight and internal friction slots take each array's first node; Load reads these
  // slots and throws them away.
  ar << nx << ny << FirstOr0(unitWeight) << motionCohesion << innerCohesion
     << FirstOr0(internalFriction) << apparentFrictionMode;
  for (const auto* a : {&apparentFriction, &porePressureRate, &lateralPressureRatio,
                        &motionFriction, &steadyShearResistance, &peakFriction, &peakCohesion,
                        &internalFriction, &areaCode})
    WriteArray(ar, *a);
  ar << waterUnitWeight;
  WriteArray(ar, unitWeight);
  WriteArray(ar, manningRoughness);
}

void CDataMeshParam::Load(platform::Archive& ar, std::int32_t /*version*/) {
  ar >> nx >> ny;
  // Eleven arrays follow in this layout, so all eleven are checked against the remaining bytes
  // before any memory is allocated.
  CheckSize(ar, 11);
  Allocate(-1, -1);
  double skipped = 0.0;
  std::int32_t mode = 0;
  ar >> skipped >> motionCohesion >> innerCohesion >> skipped >> mode;
  // The stored mode is read but not kept, so a load always ends with mode 1.
  apparentFrictionMode = 1;
  const bool arrays = HasArrays();
  if (arrays) {
    for (auto* a : {&apparentFriction, &porePressureRate, &lateralPressureRatio, &motionFriction,
                    &steadyShearResistance, &peakFriction, &peakCohesion, &internalFriction,
                    &areaCode})
      ReadArray(ar, *a);
  }
  // waterUnitWeight is present even when no arrays are stored, matching Store, which writes
  // nothing for empty arrays.
  ar >> waterUnitWeight;
  if (arrays) {
    ReadArray(ar, unitWeight);
    ReadArray(ar, manningRoughness);
  }
}

void CDataMeshParam::StoreLegacy(platform::Archive& ar, std::int32_t v) const {
  ar << nx << ny << FirstOr0(unitWeight) << motionCohesion << innerCohesion
     << FirstOr0(internalFriction);
  // The mode slot and the peak arrays are present only from 20020110.
  if (v >= 20020110) ar << apparentFrictionMode;
  for (const auto* a : {&apparentFriction, &porePressureRate, &lateralPressureRatio,
                        &motionFriction, &steadyShearResistance})
    WriteArray(ar, *a);
  if (v >= 20020110) {
    WriteArray(ar, peakFriction);
    WriteArray(ar, peakCohesion);
  }
  if (v >= 20020111) WriteArray(ar, internalFriction);
  if (v >= 20020112) WriteArray(ar, areaCode);
  if (v >= 20020130) {
    ar << waterUnitWeight;
    WriteArray(ar, unitWeight);
  }
  if (v >= 20020155) WriteArray(ar, manningRoughness);
  // From 20020157 the full lists are stored. From 20020133 only each list's first outline is
  // stored, in the order A, C, and then B from 20020155.
  if (v >= 20020157) {
    legacyAreasA.Store(ar, v);
    legacyAreasB.Store(ar, v);
    legacyAreasC.Store(ar, v);
  } else if (v >= 20020133) {
    StoreOutline(ar, legacyAreasA);
    StoreOutline(ar, legacyAreasC);
    if (v >= 20020155) StoreOutline(ar, legacyAreasB);
  }
}

void CDataMeshParam::LoadLegacy(platform::Archive& ar, std::int32_t v) {
  double u = 0.0, f = 0.0;
  ar >> nx >> ny;
  // Only the five arrays present in every legacy version are counted.
  CheckSize(ar, 5);
  ar >> u >> motionCohesion >> innerCohesion >> f;
  // Read to step past the slot, since the next line sets mode 1 regardless.
  if (v >= 20020110) ar >> apparentFrictionMode;
  apparentFrictionMode = 1;
  // Allocate comes after the scalar reads, so nx and ny were checked before the arrays are sized.
  Allocate(-1, -1);
  const bool arrays = HasArrays();
  auto read = [&](std::vector<double>& a) {
    if (arrays) ReadArray(ar, a);
  };
  for (auto* a : {&apparentFriction, &porePressureRate, &lateralPressureRatio, &motionFriction,
                  &steadyShearResistance})
    read(*a);
  if (v >= 20020110) {
    read(peakFriction);
    read(peakCohesion);
  }
  if (v >= 20020111) read(internalFriction);
  if (v >= 20020112) read(areaCode);
  if (v >= 20020130) {
    ar >> waterUnitWeight;
    read(unitWeight);
  }
  if (v >= 20020155) read(manningRoughness);
  if (v >= 20020157) {
    legacyAreasA.Load(ar, v);
    legacyAreasB.Load(ar, v);
    legacyAreasC.Load(ar, v);
  } else if (v >= 20020133) {
    LoadOutline(ar, legacyAreasA);
    LoadOutline(ar, legacyAreasC);
    if (v >= 20020155) LoadOutline(ar, legacyAreasB);
  }
  // Arrays missing from older files are filled from the stored scalars. Up to 20020110
  // internalFriction gets f, since it is read only from 20020111; up to 20020129 unitWeight gets
  // u, since it is read only from 20020130. So v = 20020120 reads internalFriction and fills
  // unitWeight with u.
  if (arrays) {
    if (v <= 20020110) std::fill(internalFriction.begin(), internalFriction.end(), f);
    if (v <= 20020129) std::fill(unitWeight.begin(), unitWeight.end(), u);
  }
}
