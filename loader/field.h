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
  double GetMinX() const override { return m_minX; }
  double GetMinY() const override { return m_minY; }
  double GetMinZ() const override { return m_minZ; }
  double GetMaxX() const override { return m_maxX; }
  double GetMaxY() const override { return m_maxY; }
  double GetMaxZ() const override { return m_maxZ; }

  // The field block; the property reference must be set first (the block's
  // node values are sized by the property's calculation area).
  virtual void Serialize(platform::Archive& ar, std::int32_t version);
  virtual double GetZRange() const { return m_maxZ - m_minZ; }
  virtual std::int32_t GetControlPointCount() const { return m_controlPoints->GetCount(); }
  virtual void UpdateExtents();
  // Draws the field with OpenGL (the current context and matrices as start).
  virtual void Draw() const;

  void SetProperty(const COrbeckProperty* property) { m_property = property; }
  const COrbeckProperty* GetProperty() const { return m_property; }

  const CGridPoints& GetMesh() const { return *m_mesh; }
  const CRndPoints& GetControlPoints() const { return *m_controlPoints; }
  const CContourList& GetContourList() const { return *m_contours; }
  const CSmoothPal& GetHeightPalette() const { return *m_heightPalette; }
  const CSmoothPal& GetSlopePalette() const { return *m_slopePalette; }
  const CUnderground& GetUnderground() const { return m_underground; }
  const std::vector<double>& GetNodeValues() const { return m_nodeValues; }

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

  std::unique_ptr<CSmoothPal> m_heightPalette;
  std::unique_ptr<CSmoothPal> m_slopePalette;
  std::vector<double> m_nodeValues;
  std::unique_ptr<CContourList> m_contours;
  std::unique_ptr<CRndPoints> m_controlPoints;
  std::unique_ptr<CGridPoints> m_mesh;
  CUnderground m_underground;
  double m_minX = 0.0, m_minY = 0.0, m_minZ = 0.0;
  double m_maxX = 0.0, m_maxY = 0.0, m_maxZ = 0.0;
  const COrbeckProperty* m_property = nullptr;
};

}  // namespace loader
