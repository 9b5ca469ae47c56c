// One surface of a QUILLA model on the calculation mesh (ground surface,
// slip surface, a third surface, the water level or a soil layer): scattered
// control points, a node mesh, contour lines, a height and a slope palette,
// a texture record, the block below the surface, a per-node value array and
// the soil parameters. The drawable parts are the model's shared classes;
// the field block itself is the QUILLA layout under the file's version.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/color.h"
#include "loader/texture.h"
#include "model/block_outline.h"
#include "model/contour.h"
#include "model/control_points.h"
#include "model/draw_obj.h"
#include "model/grid_points.h"

namespace platform {
class Archive;
}

namespace loader {

class COrbeckProperty;

// The soil parameters of a field (also kept, unstored, by cross sections).
class CFieldSoilParam {
 public:
  CFieldSoilParam() = default;
  virtual ~CFieldSoilParam() = default;
  CFieldSoilParam(const CFieldSoilParam&) = default;
  CFieldSoilParam& operator=(const CFieldSoilParam&) = default;

  void Serialize(platform::Archive& ar, std::int32_t version);

  std::string name;
  double q1 = kNoValue, q2 = kNoValue, q3 = kNoValue, q4 = kNoValue;
  std::int32_t k1 = 0;
  double q5 = 0.0, q6 = 0.0;
  std::int32_t k2 = 0;
  std::string name2;
  double q7 = kNoValue;
  double q8 = 0.0;
};

// Adds a stop to a palette; a stop whose value equals an existing stop's
// value exactly recolours that stop instead of adding one.
void AddPaletteStop(CSmoothPal& palette, double value, float red, float green, float blue,
                    float alpha);

class CField : public CDrawObj {
 public:
  // Smallest stored field block (an empty mesh and no node values); used to
  // bound counts of fields by the bytes that remain.
  static constexpr std::size_t kMinBlockBytes = 422;

  CField();
  ~CField() override = default;
  CField(const CField&) = delete;
  CField& operator=(const CField&) = delete;

  using CDrawObj::Draw;
  using CDrawObj::Serialize;
  std::int32_t GetObjectType() const override { return 1; }
  double GetMinX() const override { return minX_; }
  double GetMinY() const override { return minY_; }
  double GetMinZ() const override { return minZ_; }
  double GetMaxX() const override { return maxX_; }
  double GetMaxY() const override { return maxY_; }
  double GetMaxZ() const override { return maxZ_; }

  // The field block; the property reference must be set first (the block's
  // node values are sized by the property's calculation area).
  virtual void Serialize(platform::Archive& ar, std::int32_t version);
  virtual double GetZRange() const { return maxZ_ - minZ_; }
  virtual std::int32_t GetControlPointCount() const { return controlPoints_->GetCount(); }
  virtual void UpdateExtents();
  // Draws the field with OpenGL (the current context and matrices as start).
  virtual void Draw() const;

  void SetProperty(const COrbeckProperty* property) { property_ = property; }
  const COrbeckProperty* GetProperty() const { return property_; }

  const CGridPoints& GetMesh() const { return *mesh_; }
  const CRndPoints& GetControlPoints() const { return *controlPoints_; }
  const CContourList& GetContourList() const { return *contours_; }
  const CSmoothPal& GetHeightPalette() const { return *heightPalette_; }
  const CSmoothPal& GetSlopePalette() const { return *slopePalette_; }
  const CUnderground& GetUnderground() const { return underground_; }
  const std::vector<double>& GetNodeValues() const { return nodeValues_; }

  double scaleX = 1.0, scaleY = 1.0, scaleZ = 1.0;
  // Degrees.
  double rotationX = 45.0, rotationY = 0.0, rotationZ = 0.0;
  // d1 control points shown, d2 mesh lines, d3 surface, d4 contours,
  // d5 projection (0 plan, 1 orthographic, 2 perspective), d6 lighting
  // (0 off, 1 flat, 2 smooth).
  std::int32_t d1 = 0, d2 = 3, d3 = 1, d4 = 0, d5 = 2, d6 = 2;
  std::string name;
  std::int32_t member7 = 1;
  CFieldSoilParam soil;
  // Node marking of the mesh drawing (not stored).
  std::int32_t markEnabled = 0, markKind = 0, markFlag = 1;
  CTextureInformation texture;
  // 0 the mesh's own colour, 1 height palette, 2 slope palette.
  std::int32_t colorMode = 1;

 private:
  void UpdateNodeColors();
  void SerializeNodeValues(platform::Archive& ar);
  void SerializePalette(platform::Archive& ar);

  std::unique_ptr<CSmoothPal> heightPalette_;
  std::unique_ptr<CSmoothPal> slopePalette_;
  std::vector<double> nodeValues_;
  std::unique_ptr<CContourList> contours_;
  std::unique_ptr<CRndPoints> controlPoints_;
  std::unique_ptr<CGridPoints> mesh_;
  CUnderground underground_;
  double minX_ = 0.0, minY_ = 0.0, minZ_ = 0.0;
  double maxX_ = 0.0, maxY_ = 0.0, maxZ_ = 0.0;
  const COrbeckProperty* property_ = nullptr;
};

}  // namespace loader
