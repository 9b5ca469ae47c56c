// The common base of every model object that draws itself with OpenGL and
// serialises itself into the data file: an origin by which the object is
// translated, a colour and a line width.
//
// Stored block (no version, 44 bytes): origin x, y, z (float64), colour
// red, green, blue, alpha (float32), line width (float32).
#pragma once

#include <cstdint>

#include "core/color.h"
#include "model/coordinate.h"

namespace platform {
class Archive;
}

class CField;

// Values of GetObjectType.
enum DrawObjType : std::int32_t {
  kDrawObjPlain = 0,        // CDrawObj, CLineObj
  kDrawObjField = 1,        // CField
  kDrawObjRndPoints = 2,    // CRndPoints
  kDrawObjGridPoints = 3,   // CGridPoints
  kDrawObjUnderground = 5,  // CUnderground
  kDrawObjContourList = 6,  // CContourList
};

class CDrawObj {
 public:
  CDrawObj() = default;
  CDrawObj(const CDrawObj&) = default;
  CDrawObj& operator=(const CDrawObj&) = default;
  virtual ~CDrawObj() = default;

  // The 44-byte block above; the line width is read back as stored.
  virtual void Serialize(platform::Archive& ar);

  virtual std::int32_t GetObjectType() const { return kDrawObjPlain; }
  virtual double GetMinX() const { return origin.x; }
  virtual double GetMinY() const { return origin.y; }
  virtual double GetMinZ() const { return origin.z; }
  virtual double GetMaxX() const { return origin.x; }
  virtual double GetMaxY() const { return origin.y; }
  virtual double GetMaxZ() const { return origin.z; }
  virtual double GetSizeX() const { return GetMaxX() - GetMinX(); }
  virtual double GetSizeY() const { return GetMaxY() - GetMinY(); }
  virtual double GetSizeZ() const { return GetMaxZ() - GetMinZ(); }
  // Called by an owner after the object's contents changed; no effect here.
  virtual void Refresh(const CField& field) { (void)field; }
  // Draws the object for its owning field; nothing here.
  virtual void Draw(const CField& field) const { (void)field; }
  // Sets the current OpenGL colour (glColor3d) and the front-and-back
  // ambient-and-diffuse material to red, green, blue and alpha 1.0. The
  // lighting mode is not used here.
  virtual void ApplyColor(std::int32_t lightingMode, const CColor& c) const;

  float GetLineWidth() const { return m_lineWidth; }
  // Keeps the width within 0 to 9.
  void SetLineWidth(float width);

  CCoordinate origin;
  CColor color{0.0f, 0.0f, 1.0f, 1.0f};

 protected:
  float m_lineWidth = 1.0f;
};
