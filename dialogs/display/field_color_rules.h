// The terrain colour dialog without any window: what its opener gives it
// (the nine ramp entries of the ground and the automatic light position),
// the checks of its edits when they lose the focus, what OK stores, the two
// initial patterns, the harmonising of colours, and what the opener applies
// to the case after OK.
//
// Ramp entries: entry 0 is the bottom of the ramp (t 0.0) and entry 8 the
// top (t 1.0); the colour button Ck shows entry 8 - k.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "conditions/calc_area.h"
#include "controls/exp_edit_rules.h"
#include "controls/sheet_model.h"
#include "conditions/draw_records.h"
#include "core/color.h"
#include "core/points.h"

class COrbeckDoc;
class CField;

namespace field_color {

using Ramp = std::array<Point4D, 9>;

// --- What the opener gives --------------------------------------------------------------
// Item i of the surface's height ramp (value; red, green, blue); items the
// ramp lacks stay null.
Ramp RampFromField(const CField& ground);
// (xmin + 0.75|dx|, ymin + 0.75|dy|, max(1.5 zmax, min(|dx|, |dy|) / 10)).
Point3D AutoLightPosition(const CDataCalcArea& area, double groundMaxZ);

// --- Focus-loss checks ------------------------------------------------------------------
struct EditBounds {
  double lower = 0.0;
  double upper = 0.0;
  int decimals = 0;
};
// Balance edit of stop Ck (k = 1..7): C1 0.007..0.999; Ck 0.008 - 0.001 k
// up to the opening balance of the stop above minus 0.001.
EditBounds BalanceBounds(int k, const Ramp& opening);
// The text that replaces an edit's text when the value (rounded to 3
// decimals) lies outside the bounds; nothing when it may stay as typed.
std::optional<std::string> CorrectedText(double value, const EditBounds& bounds);
// The same when the edit is left with its text: nothing for a text that is
// not a number (it stays as typed; OK refuses it by kEditRule).
std::optional<std::string> CorrectedEditText(std::string_view text, const EditBounds& bounds);
// Every edit of the dialog holds one number (the record has no empty
// value: an empty edit is refused too).
inline constexpr NumberRule kEditRule{-DBL_MAX, DBL_MAX, 0, false, false};
// The edits whose value is stored as a whole number (the water plane's
// elevation and transparency, the emphasis count, the slope emphasis) hold
// a whole number, so that what OK stores is the number shown.
inline constexpr NumberRule kWholeEditRule{-DBL_MAX, DBL_MAX, 0, true, false};
// The number columns of the tables: light position (x, y, z), light
// amounts (whole per cents, kAmountRule), tsunami heights (column 2;
// column 1 holds the colours). An empty cell reads 0, as before.
void DeclareSheetNumbers(ISheet& light, ISheet& amount, ISheet& wave);
// A light amount: a whole per cent from 0 to 100, read as SheetGetInt reads
// it.
inline constexpr NumberRule kAmountRule{0.0, 100.0, 0, true, true};
inline constexpr EditBounds kTransparencyBounds{0.0, 100.0, 0};
inline constexpr EditBounds kIntervalBounds{0.1, 10000.0, 1};
inline constexpr EditBounds kEmphasisBounds{0.0, 10000.0, 0};
inline constexpr EditBounds kWidthBounds{0.1, 10000.0, 1};

// --- OK ----------------------------------------------------------------------------------
// Everything the controls hold when OK is pressed: numbers as read from the
// edits (text that is not a number reads 0), colours of the buttons and
// of the wave cells, grid cells as read.
struct ColorControls {
  std::array<ColorRef, 9> stops{};      // C0 .. C8
  std::array<double, 7> balances{};     // C1 .. C7
  ColorRef planeColor = 0;              // CP
  double transparency = 0.0;
  double planeElevation = 0.0;
  ColorRef contourColor = 0;            // CT0
  ColorRef emphasisColor = 0;           // CT1
  ColorRef planeContourColor = 0;       // CT2
  double interval = 0.0;
  double emphasisCount = 0.0;
  double lineWidth = 0.0;
  ColorRef areaColor = 0;               // CA
  ColorRef backgroundColor = 0;         // BG
  std::array<ColorRef, 5> waveColors{};
  std::array<double, 5> waveValues{};
  double slopeEmphasis = 0.0;
  bool autoLight = false;
  Point3D lightPosition;
  int ambientPercent = 0;
  int diffusePercent = 0;
  bool transparentBlend = false;        // radio 1615
};
// Stores the controls into the record and the ramp entries.
void StoreOnOk(const ColorControls& c, CDataFieldDraw& record, Ramp& ramp);
// The controls as the record and ramp fill them on opening (the automatic
// light position replaces the record's when the flag is set).
ColorControls LoadControls(const CDataFieldDraw& record, const Ramp& ramp, const Point3D& autoLight);
// Texts of the edits on opening.
std::string BalanceText(double t);                      // 3 decimals
std::string EmphasisCountText(const CDataFieldDraw& r);  // trunc(spacing / interval)

// --- Patterns and harmonising ---------------------------------------------------------------
struct ColorPattern {
  std::array<ColorRef, 9> stops;  // C0 .. C8
  const char* transparency;
  ColorRef plane, contour, emphasis, area, background;
};
// 0: pattern A, 1: pattern B.
const ColorPattern& Pattern(int which);
// Balance edits C1..C7 after a pattern.
extern const std::array<const char*, 7> kPatternBalances;
// C1..C7 between C0 and C8.
std::array<ColorRef, 9> HarmoniseTopBottom(std::array<ColorRef, 9> stops);
// C1..C3 between C0 and C4, C5..C7 between C4 and C8.
std::array<ColorRef, 9> HarmoniseTopMiddleBottom(std::array<ColorRef, 9> stops);
// Rows 2..4 between rows 1 and 5.
std::array<ColorRef, 5> HarmoniseWave(std::array<ColorRef, 5> colors);
// White text on a dark cell, else black.
ColorRef WaveLabelColor(ColorRef background);

// --- After OK (the opener) -----------------------------------------------------------------
// The record into the case's drawing settings, the ramp into surfaces 0
// to 5 (recoloured), contours rebuilt.
void ApplyToCase(COrbeckDoc& doc, const CDataFieldDraw& record, const Ramp& ramp);

}  // namespace field_color
