// The landslide placement dialog without its window: the chosen landslide
// case and its terrain, the placement point, the map data, the mouse rules
// (Shift + left drag or middle drag moves the placement, a left drag pans,
// the wheel zooms), the layout arithmetic and the OK step that stores the
// case, the placement and its time data in the tsunami settings.
//
// Positions are in dialog client pixels; the window part tells whether a
// point lies in the map frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conditions/calc_area.h"
#include "conditions/draw_records.h"
#include "conditions/orbeck_property.h"
#include "ff/gdi_draw.h"
#include "tsunami/placement_map.h"

struct CDataTsunamiSetting;

// Mouse flags as the mouse messages carry them.
inline constexpr int kMkLButton = 0x0001;
inline constexpr int kMkShift = 0x0004;
inline constexpr int kMkMButton = 0x0010;

// The mouse record kept between mouse messages.
struct MouseInfo {
  virtual ~MouseInfo() = default;
  int prevFlags = 0, flags = 0;
  ff::Pos<int> prevPos{0, 0}, curPos{0, 0};
  double zoom = 1.0;
  ff::Pos<int> pan{0, 0};
  bool dragging = false;
  double zoomMin = 0.1, zoomMax = 10.0, zoomStep = 1.1;
};

struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// What the document gives the dialog.
struct MorvaneRefInput {
  CDataTsunamiSetting* settings = nullptr;
  CDataCalcArea tsunamiArea;
  // Ground elevation of the tsunami mesh, nx*ny values, row 0 north.
  std::vector<double> ground;
  CDataFieldDraw fieldDraw;
  std::string dataFilePath;
};

class CMorvaneRefModel {
 public:
  static constexpr int kReadoutCount = 10;  // controls 1708 .. 1717

  explicit CMorvaneRefModel(MorvaneRefInput input, ff::gdi::DpiInfo dpi);

  // Dialog start: the tsunami side (mapWidth x mapHeight: the map frame's
  // size), then the stored case and placement.
  void SetupControls(int mapWidth, int mapHeight);
  void LoadStoredPlacement();

  // Reads the case (empty path: clears the landslide side). Messages on
  // failure as the reading rules say.
  void ReadLandslideCase(const std::string& path);
  void ClearCase();             // Del
  void InitialPlacement();      // 初期配置
  void SetPlacementPoint(double x, double y);
  // Both placement coordinates are set (an empty edit leaves one unset):
  // only a placed landslide area is drawn.
  bool IsPlaced() const;
  void ResetLandslideMap();
  // OK: the case path, the placement and the time data into the settings.
  void StorePlacement();

  // Mouse rules; true when the map is to be repainted.
  void OnButtonDown(int flags, ff::Pos<int> p, bool inMap);
  void OnButtonUp(int flags);
  bool OnMouseMove(int flags, ff::Pos<int> p, bool inClient, bool inMap);
  bool OnMouseWheel(int delta, bool inMap);

  // Client rectangles of the controls the layout moves (label 1144, Del
  // 1135, Sel 1133, Cancel, OK, map frame 1704), before and after.
  struct LayoutRects {
    PixelRect label, del, sel, cancel, ok, map;
  };
  LayoutRects LayoutControls(int cx, int cy, const LayoutRects& before) const;
  void MinMaxTrackSize(int& minW, int& minH, int& maxW, int& maxH) const;

  // The map picture for a map frame of the given client rectangle (w, h are
  // the inner size): nothing when too small. frameMode: see drawGridImage.
  bool PaintMap(MapImage& image, int w, int h);
  // Contours of both grids onto the device that draws into the picture.
  void DrawTsunamiContours(ff::gdi::Device* dc);
  void DrawLandslideContours(ff::gdi::Device* dc);
  // The read-out under the cursor ("X:%8.3f  Y:%8.3f"), p in the map
  // frame's client coordinates.
  std::string ReadoutText(ff::Pos<int> p) const;

  // State the window shows.
  std::string casePath;
  double placeX = kNoValueMarker, placeY = kNoValueMarker;
  bool placementEnabled = false;
  bool landslideCheck = true;
  bool contourCheck = true;
  std::array<std::string, kReadoutCount> readouts;
  // Set whenever the map must be repainted; the window clears it.
  bool repaintMap = false;

  // The rest of the state.
  MorvaneRefInput in;
  ff::gdi::DpiInfo dpi;
  MouseInfo mouse;
  COrbeckProperty caseProperty;
  GridPlace landslideGrid;
  ViewConter landslideView;
  GridPlace tsunamiGrid;
  ViewConter tsunamiView;
  ColorTable colorTable;
  double displayUnit = 1.0;
  int dragLastX = 0, dragLastY = 0;
  double tsunamiOriginX = 0, tsunamiOriginY = 0;
  float baseLevel = 0;
  std::int32_t majorEvery = 5;
  double contourInterval = 10.0;
  // The time between the case's step files (LandslideStepInterval) and how
  // many of them follow one another from time 0.
  double stepInterval = kNoValueMarker;
  std::int32_t stepCount = 0;

  static constexpr double kNoValueMarker = -9e32;

 private:
  void RebuildMapData(bool withLandslide);
  void DrawContours(ff::gdi::Device* dc, GridPlace& grid, ViewConter& view);
  bool ShiftDrag() const;
};
