// The state and drawing geometry of the owner-drawn button CExpButton,
// without any window: the colour set and its style presets, the edge
// colours derived from one base colour, the edge polylines as pixel spans,
// the caption rectangle of each face style and the placement of a centred
// bitmap.
#pragma once

#include <vector>

#include "core/color.h"

namespace exp_button {

// Horizontal and vertical caption alignments (the values of the text
// drawing flags).
inline constexpr int kLeft = 0, kCenter = 1, kRight = 2;
inline constexpr int kTop = 0, kVCenter = 4, kBottom = 8;

// Drawing styles.
enum Style : int {
  kStandard = 0,
  kTab = 1,
  kGradient = 2,
  kFlat = 3,
  kSlant = 4,
  kSlantLamp = 5,
  kGradientFrame = 6,
  kCenteredBitmap = 7,
  kStretchedBitmap = 8,
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// Inclusive pixel span (a horizontal or vertical run of pixels).
struct Span {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const Span&) const = default;
};

// The system colours that a button starts from.
struct SystemColors {
  ColorRef windowText = MakeColorRef(0, 0, 0);
  ColorRef buttonFace = MakeColorRef(240, 240, 240);
  ColorRef buttonHighlight = MakeColorRef(255, 255, 255);
  ColorRef light3d = MakeColorRef(227, 227, 227);
  ColorRef buttonShadow = MakeColorRef(160, 160, 160);
  ColorRef darkShadow3d = MakeColorRef(105, 105, 105);
};

enum class Edge {
  OuterBottomRight,
  OuterTopLeft,
  InnerBottomRight,
  InnerTopLeft,
  SecondInnerBottomRight,
  SecondInnerTopLeft,
};

// The polyline of an edge on the item rectangle.
std::vector<Point> EdgePolyline(Edge edge, const Rect& r);
// The pixels of an axis-parallel polyline, the last point left out (each
// segment paints from its start up to, not including, its end).
std::vector<Span> PolylineSpans(const std::vector<Point>& points);

// The caption rectangle of a style: shifted by the press state, then inset.
// `pressed` is the item's pressed state (in styles 0 and 1 the caller also
// counts the checked look as pressed).
Rect CaptionRect(int style, const Rect& item, bool pressed);

// Style 7: a bitmap of w x h centred in the item, cut to the item's size.
struct BitmapPlacement {
  int srcX = 0, srcY = 0, dstX = 0, dstY = 0, width = 0, height = 0;
};
BitmapPlacement CenteredBitmap(const Rect& item, int w, int h);

// The slanted tab of styles 4 and 5.
std::vector<Point> SlantShape(const Rect& item);
// The tab of style 1 on a rectangle.
std::vector<Point> TabShape(const Rect& r);

}  // namespace exp_button

class CExpButtonState {
 public:
  explicit CExpButtonState(const exp_button::SystemColors& system = {});

  void SetGreyStyle();
  void SetBlueStyle();
  void SetEdgeColors(int red, int green, int blue);

  int m_nDrawStyle = exp_button::kStandard;
  bool m_bToggle = false;
  bool m_bChecked = false;
  bool m_bHover = false;
  bool m_bHasDisabledBitmap = false;
  int m_nHAlign = exp_button::kCenter;
  int m_nVAlign = exp_button::kVCenter;
  ColorRef m_crText;
  ColorRef m_crFace1;
  ColorRef m_crFace2;
  ColorRef m_crActiveFace1;
  ColorRef m_crActiveFace2;
  ColorRef m_crHighlight;
  ColorRef m_crLight;
  ColorRef m_crShadow;
  ColorRef m_crDarkShadow;
};
