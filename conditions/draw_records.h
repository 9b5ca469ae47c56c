// Display records saved with a case: terrain drawing settings, the section
// view, saved view points, the model range box and a point record.
// Colours are ColorRef values (0x00BBGGRR), stored as int32.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/color.h"
#include "core/points.h"

namespace platform {
class Archive;
}

// A contour set: interval (m), line width, colour as 0x00BBGGRR and the
// same colour as red, green, blue in 0..1.
struct CContourSet {
  double interval = 10.0;
  double width = 1.0;
  ColorRef color = 0;
  Point3D rgb;

  void Serialize(platform::Archive& ar);
};

struct CDataFieldDraw {
  CDataFieldDraw();

  // 0 none, 1 ground control points, 2 ground mesh, 3 sliding-surface
  // control points, 4 sliding-surface mesh.
  std::int32_t surfaceSelection = 2;
  // 1 ground + sliding surface, 2 ground + thickness, 3 sliding surface +
  // thickness.
  std::int32_t inputCombination = 1;
  // 1 elevations, 2 thickness.
  std::int32_t editedValueKind = 1;
  // 0 ground, 1 sliding surface, 2 thickness.
  std::int32_t editedSurface = 0;
  std::int32_t unlitColoredSurface = 0;
  std::int32_t drawInitialMass = 0;
  std::int32_t drawMovementRange = 0;
  std::int32_t spareFlag1 = 0;
  std::int32_t spareFlag2 = 0;
  std::int32_t drawControlPoints = 0;
  std::int32_t drawGridLines = 0;
  std::int32_t draw2D = 0;
  std::int32_t drawContours = 0;
  ColorRef initialMassColor = 0xFFFF00;
  ColorRef movementRangeColor = 0xFF00FF;
  ColorRef spareColor1 = 0x0080FF;
  ColorRef spareColor2 = 0xFF8000;
  std::int32_t gridLineStep = 1;
  // Elevation of the horizontal plane and reference height of all terrain
  // drawing (m).
  double referenceHeight = 0.0;
  CContourSet contour;
  CContourSet majorContour;
  std::int32_t drawUnstableMass = 0;
  double thicknessThreshold = 0.01;
  std::int32_t drawAxes = 1;
  std::int32_t drawPlane = 1;
  // Percent.
  double planeTransparency = 0.0;
  ColorRef planeColor = 0xFFFF00;
  ColorRef referenceContourColor = 0xE0E0E0;
  ColorRef selectedAreaColor = 0x00FFFF;
  // Colour stops of the wave-surface distribution: x, y, z = red, green,
  // blue; t = position.
  std::array<Point4D, 5> waveColorStops;
  double verticalExaggeration = 1.0;
  std::int32_t autoLightPosition = 1;
  Point3D lightPosition;
  double ambientIntensity = 0.3;
  double diffuseIntensity = 0.5;
  double slopeEmphasis = 1.0;
  ColorRef backgroundColor = 0xFFFFFF;
  std::int32_t autoSpherePosition = 1;
  double sphereRadius = 0.0;
  double sphereElevationOffset = 0.0;
  double waveHeightMagnification = 1.0;
  // 0 mixed with the terrain, 1 transparent.
  std::int32_t planeBlendMode = 0;

  // Every field to its default except the ordinary contour set and the
  // major line width; the major interval becomes 5 x the contour interval.
  void Reset();
  void Serialize(platform::Archive& ar, std::int32_t version);
};

struct CDataSectionView {
  static constexpr std::int32_t kLines = 5;

  // Column (1..nx) of the section at constant x.
  std::int32_t xSectionColumn = 0;
  // Row from the north edge (1..ny) of the section at constant y.
  std::int32_t ySectionRow = 0;
  double xSectionPosition = 0.0;
  double ySectionPosition = 0.0;
  std::int32_t lineCount = kLines;
  std::array<ColorRef, kLines> lineColors{0x00C800, 0x0000C8, 0xFF00FF, 0xFFFF00, 0};
  std::array<std::int32_t, kLines> lineWidths{1, 1, 1, 1, 1};
  double waveExaggeration = 1.0;

  void Reset() { *this = CDataSectionView(); }
  // A pair count above five raises platform::BadFormat.
  void Serialize(platform::Archive& ar, std::int32_t version);
};

struct CDataViewPoint {
  double offsetX = 0.0;
  double offsetY = 0.0;
  double offsetZ = 0.0;
  double zoom = 1.0;
  double rotationX = 0.0;
  double rotationY = 0.0;
  double rotationZ = 0.0;
  std::string name;
  std::int32_t flag = 0;

  void Reset() { *this = CDataViewPoint(); }
  // Brings each rotation angle beyond +-360 back by whole turns.
  void NormalizeAngles();
  void Serialize(platform::Archive& ar, std::int32_t version);
};

struct CDataModelRange {
  double sizeX = 0.0, sizeY = 0.0, sizeZ = 0.0;
  double minX = 0.0, minY = 0.0, minZ = 0.0;
  double maxX = 0.0, maxY = 0.0, maxZ = 0.0;

  void Reset() { *this = CDataModelRange(); }
  void Serialize(platform::Archive& ar, std::int32_t version);
};

struct CDataPointRecord {
  CDataPointRecord();

  std::array<double, 10> values{};
  Point3D pointA;
  Point3D pointB;
  double valueC = 0.0;
  double valueD = 0.0;
  std::int32_t countE = 0;
  Point3D pointC;
  Point3D pointD;
  double valueF = 0.0;
  double valueG = 0.0;
  std::int32_t countH = 0;

  // Every field to zero and pointA, pointB to (0, 0, 0); pointC and pointD
  // keep their values.
  void Reset();
  void Serialize(platform::Archive& ar, std::int32_t version);
};
