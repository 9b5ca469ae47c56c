// The arithmetic of the 3D view without any window or GL context: camera
// matrices and picking, mouse navigation of the surfaces' placement, view
// points, the model range box, the order of a frame's layers, colour ramps,
// sphere placement, the soil-mass outline edges, the axis triad and the
// texts that the view writes. The GL drawing (scene_renderer) and the wx
// canvas use these; tests check them without a display.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "conditions/calc_area.h"
#include "conditions/draw_records.h"
#include "conditions/output_setting.h"
#include "core/color.h"
#include "core/points.h"
#include "model/point_arrays.h"

class CField;
class COrbeckDoc;

namespace scene {

// --- Matrices and picking ------------------------------------------------------

// Column-major 4 x 4 matrix as OpenGL returns it.
using Matrix4 = std::array<double, 16>;
Matrix4 IdentityMatrix();
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
// False for a singular matrix.
bool Invert(const Matrix4& m, Matrix4& out);

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
};

// Object point to window co-ordinates (as gluProject); false when w is 0.
bool Project(const Point3D& object, const Matrix4& modelview, const Matrix4& projection,
             const Viewport& viewport, Point3D& window);
// Window point (x, y from the bottom, depth 0..1) back to object
// co-ordinates (as gluUnProject); false for singular matrices.
bool UnProject(const Point3D& window, const Matrix4& modelview, const Matrix4& projection,
               const Viewport& viewport, Point3D& object);

// True when the axis-aligned box lo..hi lies wholly outside one plane of
// the view volume of `clip` (projection x modelview), so that nothing in it
// can show. A box reaching behind the eye is judged in clip space, without
// dividing by w.
bool BoxOutsideView(const Point3D& lo, const Point3D& hi, const Matrix4& clip);

// The framebuffer row of client row y (rows from the top): height - 1 - y.
int FramebufferRow(int clientHeight, int clientY);
// The world point under client pixel (x, y) given the depth read at that
// pixel: unprojected at the pixel's centre with the last frame's matrices,
// then moved by the scene origin (xmin, ymin). Nothing when the matrices
// are singular: no point goes to an editor then.
std::optional<Point3D> PickWorldPoint(int clientX, int clientY, float depth, int clientHeight,
                                      const Matrix4& modelview, const Matrix4& projection,
                                      const Viewport& viewport, double xmin, double ymin);

// --- Navigation ----------------------------------------------------------------

// Model units per pixel of a pan: the larger extent / 400, at least 1.
double PanStep(const CDataCalcArea& area);
struct DragKeys {
  bool shift = false;
  bool ctrl = false;
  bool middleDrag = false;
};
// One mouse move of (dx, dy) pixels applied to a surface's placement.
void ApplyDrag(CField& field, int dx, int dy, const DragKeys& keys, bool planView, double step);
// One wheel message: every scale becomes max(0.001, sx + delta / 1200).
void ApplyWheel(CField& field, int delta);

// --- View points -------------------------------------------------------------------

// The editor's values from a surface's placement: offsets and angles
// rounded to whole numbers, angles reduced by whole turns.
CDataViewPoint ViewPointFromField(const CField& field);
void ApplyViewPoint(CField& field, const CDataViewPoint& v);
// Translation 0, scale 1, rotation (45 or, in the tsunami modes, 80, 0, 0).
void ResetFieldPlacement(CField& field, std::int32_t analysisMode);

// --- Model range box ------------------------------------------------------------------

CDataModelRange ComputeModelRange(const CDataCalcArea& area, const CDataFieldDraw& draw,
                                  const CField& ground, const CField& slip);

// --- Frame plan -------------------------------------------------------------------

bool HasMesh(const CField& field);

enum class BaseScene { Terrain, MovingMass };
enum class Layer {
  UnstableSpheres,
  EditMarker,
  AxisTriad,
  SectionLines,
  PolygonAreas,
  WaterSurface,
  BasePlane,
  MaximumContours,
  SectionPlanes,
  StatusTexts
};
const char* LayerName(Layer layer);

struct FrameInputs {
  bool calculating = false;
  bool hasResults = false;
  std::int32_t displayMode = 0;
  std::int32_t surfaceSelection = 2;
  bool showUnstableMass = false;
  bool drawAxes = true;
  bool drawInitialMass = false;
  bool drawMovementRange = false;
  std::int32_t massDisplayMode = 1;
  std::int32_t analysisMode = 0;
  bool submergence = false;
  std::array<bool, 7> hasMesh{};
  bool maximumHasContours = false;
  bool ellipseEditorOpen = false;
  bool sectionEditorVisible = false;
};

struct FramePlan {
  int field = 0;  // the displayed surface F
  BaseScene scene = BaseScene::Terrain;
  bool movementRangeOutline = false;
  bool initialMassOutline = false;
  // The document's display mode falls back to 0.
  bool resetDisplayMode = false;
  std::vector<Layer> layers;
};
FramePlan PlanFrame(const FrameInputs& in);

// --- Colours ----------------------------------------------------------------------

// Seven samples: 9999.9 with stop 1's colour, the five stops, -9999.9 with
// stop 5's colour.
Point4DArray MakeWaveRamp(const CDataFieldDraw& draw);
// Colour of a soil-mass node of thickness h: its class colour, or the
// static-soil colour when it has not moved faster than Vcr; nothing when
// it is below the first class or a hidden static node.
std::optional<Point3D> MassColor(const CDataOutputSetting& out, double h, bool moving);

// --- Spheres, marker, triad ---------------------------------------------------------

struct SpherePlacement {
  double radius = 0.0;
  double lift = 0.0;
};
SpherePlacement PlaceSphere(const CDataCalcArea& area, const CDataFieldDraw& draw,
                            std::int32_t valueClass);
// Radius of the edit marker: the smaller extent / 150.
double MarkerRadius(const CDataCalcArea& area);
// The status-bar readout of a marked mesh node (column, row from 1).
std::string FormatNodeReadout(int column, int row, double x, double y, double z);

struct TriadLabel {
  const char* text;
  Point3D position;
  double angleZ = 0.0, angleY = 0.0, angleX = 0.0;
};
struct AxisTriad {
  std::vector<std::pair<Point3D, Point3D>> xy;  // x and y arrows
  std::vector<std::pair<Point3D, Point3D>> z;   // z arrow (3-D projections)
  std::vector<TriadLabel> labels;               // (X), (Y), then (Z)
  double strokeScale = 0.0;
};
// Nothing for an area without width in x.
std::optional<AxisTriad> MakeAxisTriad(const CDataCalcArea& area, bool planView);

// --- Soil-mass outline ---------------------------------------------------------------

struct NodeEdge {
  int i0, j0, i1, j1;
};
// Boundary edges of the region V > 0 (nx*ny values, row 0 north): every
// cell whose north side has a marked node counts its four edges; an edge
// counted once lies on the boundary.
std::vector<NodeEdge> OutlineEdges(std::span<const double> v, int nx, int ny);

// --- Texts --------------------------------------------------------------------------

struct TextLine {
  std::string text;
  double x = 0.0, y = 0.0;  // normalised device co-ordinates
  Point3D color;
  bool large = true;
};
struct StatusTextInputs {
  std::int32_t analysisMode = 0;
  std::string stepText, umaxText, vmaxText, engineNote;  // landslide engine
  std::string tsunamiStepText, tsunamiMaxText;          // tsunami playback
  std::string settingsNote;                             // output settings
  bool darkBackground = false;
};
// Longest line the view draws; longer texts are cut at a character
// boundary and end in "...".
inline constexpr std::size_t kMaxTextBytes = 255;
std::string ClipText(const std::string& text, std::size_t maxBytes = kMaxTextBytes);
// The lines to draw, empty ones left out. In the tsunami modes the note
// goes below the wave-height line instead of over it.
std::vector<TextLine> MakeStatusLines(const StatusTextInputs& in);

// --- Message window -----------------------------------------------------------------

// "%d:%02d:%04.1f" of the seconds since the window opened.
std::string FormatMessageTime(double seconds);

}  // namespace scene
