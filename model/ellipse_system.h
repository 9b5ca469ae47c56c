// Ellipsoidal sliding surface built from two vertical sections through the
// slope: a longitudinal section (0) along the direction of movement and a
// cross section (1). Each section holds three points (two on the ellipse,
// one at its centre) in section coordinates (distance along the section
// line, elevation); fitting gives the section ellipse, building gives the
// ellipsoid, and the lower half of the ellipsoid is the sliding surface.
#pragma once

#include <array>
#include <cstdint>

#include "core/points.h"

namespace platform {
class Archive;
}

class CEllipseSystem {
 public:
  CEllipseSystem() { Clear(); }
  virtual ~CEllipseSystem() = default;
  CEllipseSystem(const CEllipseSystem&) = default;
  CEllipseSystem& operator=(const CEllipseSystem&) = default;

  // Every point, line, radius and axis to the no-value; same-scale flag 1.
  void Clear();

  // Fits the ellipse of section i (0 or 1) with horizontal and vertical
  // axes, centred on the centre point and through the first and second
  // points; sets its radii and plan centre (no-values when it cannot).
  void FitSectionEllipse(std::int32_t section);
  // Elevation of the lower arc of section i at distance x along it, or the
  // no-value outside the arc or for a section without radii.
  double GetSectionEllipseZ(std::int32_t section, double x) const;
  // Computes the three axes from both fitted sections.
  void BuildEllipsoid();
  // Elevation of the lower ellipsoid surface at plan point p, or the
  // no-value outside it.
  double GetSlipSurfaceZ(const Point2D& p) const;

  bool IsSectionDefined(std::int32_t section) const;
  bool IsEllipsoidDefined() const;

  void Serialize(platform::Archive& ar, std::int32_t version);

  // Ellipsoid semi-axes: across the longitudinal section (rotated x), along
  // it (rotated y) and vertical.
  double axisA = kNoValue;
  double axisB = kNoValue;
  double axisC = kNoValue;
  // Plan point about which plan positions are turned into the ellipsoid frame.
  Point2D pivot;
  // Plan line of each section (start and direction).
  std::array<Line2D, 2> sectionLines;
  // Plan position of each section ellipse's centre (computed).
  std::array<Point2D, 2> sectionCentres;
  // 1 when the section editor draws both sections at one scale.
  std::int32_t sameScale = 1;
  // Horizontal and vertical semi-axes of each section ellipse (computed).
  std::array<double, 2> horizontalRadii{kNoValue, kNoValue};
  std::array<double, 2> verticalRadii{kNoValue, kNoValue};
  // Defining points of each section in section coordinates.
  std::array<Point2D, 2> firstPoints;
  std::array<Point2D, 2> secondPoints;
  std::array<Point2D, 2> centrePoints;
  // One plan segment per section kept for the section editor.
  std::array<Line2D, 2> auxiliaryLines;

 private:
  // p turned counter-clockwise by phi about the pivot.
  Point2D Rotate(const Point2D& p, double phi) const;
  // The ellipsoid centre in the rotated frame (x, y) and its elevation (z).
  Point3D EllipsoidCentre(double phi) const;
  double FrameAngle() const;
};
