// The QUILLA import: a slope model read by QldLoader mapped onto the case.
//
// The loaded model's calculation area becomes the case's area (origin,
// node counts and pitch; the per-mesh parameters and the mesh-value arrays
// are carried over by position); the loaded ground becomes surface 0, the
// loaded slip surface surface 1 (never above the ground: a node where it is
// missing or above the ground takes the ground height), and the thickness,
// surface 2, is ground minus slip surface node by node. The first soil
// layer's parameters fill the per-mesh cohesion, unit weight and peak
// friction where they are given (positive). The contour intervals of the
// model become those of the terrain drawing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

class COrbeckDoc;

// What the import reads of a loaded model; QldLoader answers it.
class IQuillaSource {
 public:
  virtual ~IQuillaSource() = default;
  // True when a model was loaded (false: cancelled or refused; the loader
  // said why).
  virtual bool Load() = 0;
  virtual void GetRange(double& xmin, double& xmax, double& ymin, double& ymax) = 0;
  virtual void GetMeshLayout(std::int32_t& nx, std::int32_t& ny, double& dx, double& dy) = 0;
  virtual double GetHeightGeo(std::int32_t i, std::int32_t j) = 0;
  virtual double GetHeightSlide(std::int32_t i, std::int32_t j) = 0;
  // Cohesion, unit weight and internal friction angle (degrees) of the
  // soil layer; zeros when the layer does not exist.
  virtual void GetTisoInfo(std::int32_t layer, double& cohesion, double& unitWeight,
                           double& frictionDegrees) = 0;
  virtual void GetContourInterval(double& interval1, double& interval2) = 0;
  // Frees what the loader keeps of the load.
  virtual void Release() = 0;
};

// QldLoader through its exported functions. Without a path, Load shows the
// loader's open dialog; with one, it reads that file (tools, tests).
class CQldLoaderSource : public IQuillaSource {
 public:
  explicit CQldLoaderSource(std::optional<std::filesystem::path> path = std::nullopt);
  bool Load() override;
  void GetRange(double& xmin, double& xmax, double& ymin, double& ymax) override;
  void GetMeshLayout(std::int32_t& nx, std::int32_t& ny, double& dx, double& dy) override;
  double GetHeightGeo(std::int32_t i, std::int32_t j) override;
  double GetHeightSlide(std::int32_t i, std::int32_t j) override;
  void GetTisoInfo(std::int32_t layer, double& cohesion, double& unitWeight,
                   double& frictionDegrees) override;
  void GetContourInterval(double& interval1, double& interval2) override;
  void Release() override;

 private:
  std::optional<std::filesystem::path> m_path;
};

// The largest mesh the import takes (nodes); a model beyond it is refused.
inline constexpr std::int64_t kMaxQuillaNodes = std::int64_t(4096) * 4096;

// Loads through the source and maps the model onto the case. 1 imported;
// 0 cancelled (no message) or refused: a model without a usable mesh
// (fewer than 2 x 2 nodes, no pitch, too many nodes, a ground node without
// a height or beyond +-99999.999) shows message 1001 and leaves the case as
// it was. The source is released in every case.
std::int32_t ImportQuillaData(COrbeckDoc& doc, IQuillaSource& source);
