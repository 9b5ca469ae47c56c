// Per-mesh soil parameters of the landslide model (eleven arrays of nx*ny
// values, node (i, j) at index j*nx + i) and four scalars. The arrays are
// either all present (non-empty) or all absent.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/poly_area.h"

namespace platform {
class Archive;
}

class CDataMeshParam {
 public:
  static constexpr int kArrayCount = 11;

  CDataMeshParam() { Init(); }
  CDataMeshParam(const CDataMeshParam& other) { Copy(other); }
  CDataMeshParam& operator=(const CDataMeshParam& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  // Moves take everything, the legacy lists too.
  CDataMeshParam(CDataMeshParam&&) noexcept = default;
  CDataMeshParam& operator=(CDataMeshParam&&) noexcept = default;

  // Frees the eleven arrays (sizes unchanged).
  void FreeArrays();
  // The construction state: 0 x 0, default scalars, no arrays, each legacy
  // list one empty area.
  void Init();
  // Frees the arrays; takes the sizes (-1 keeps one); zero-filled arrays
  // when nx*ny > 0.
  void Allocate(std::int32_t newNx, std::int32_t newNy);
  // Sizes, scalars and arrays; not the legacy lists.
  void Copy(const CDataMeshParam& source);
  // Every value rounded to three decimals.
  void RoundValues();
  bool HasArrays() const { return !areaCode.empty(); }

  // Current layout (file version 20020161 and later).
  void Store(platform::Archive& ar, std::int32_t version) const;
  void Load(platform::Archive& ar, std::int32_t version);
  // Older layout (file versions below 20020161).
  void StoreLegacy(platform::Archive& ar, std::int32_t version) const;
  void LoadLegacy(platform::Archive& ar, std::int32_t version);

  // The eleven arrays in declaration order.
  std::array<std::vector<double>*, kArrayCount> Arrays();

  std::int32_t nx = 0;
  std::int32_t ny = 0;
  // Ci, cohesion inside the moving mass (kPa).
  double innerCohesion = 0.1;
  // Cm, cohesion of the sliding surface during motion (kPa).
  double motionCohesion = 0.1;
  double waterUnitWeight = 9.8;
  // 1: tan(phi a) worked out per mesh and time; 0: from apparentFriction.
  std::int32_t apparentFrictionMode = 1;
  std::vector<double> areaCode;
  std::vector<double> apparentFriction;
  std::vector<double> lateralPressureRatio;
  std::vector<double> motionFriction;
  std::vector<double> steadyShearResistance;
  std::vector<double> peakFriction;
  std::vector<double> porePressureRate;
  std::vector<double> peakCohesion;
  std::vector<double> internalFriction;
  std::vector<double> unitWeight;
  std::vector<double> manningRoughness;
  // Polygon areas of files older than 20020161.
  CPolyAreaArray legacyAreasA;
  CPolyAreaArray legacyAreasB;
  CPolyAreaArray legacyAreasC;

 private:
  void ReadArray(platform::Archive& ar, std::vector<double>& values);
  static void WriteArray(platform::Archive& ar, const std::vector<double>& values);
  // Largest node count a stored record may give.
  void CheckSize(platform::Archive& ar, std::int32_t items) const;
};
