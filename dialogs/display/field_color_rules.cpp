/*
 * Converts between the terrain colour dialog's controls and its two stores, the CDataFieldDraw
 * record and the nine-entry height Ramp, without any window. LoadControls fills ColorControls on
 * opening, and the focus-loss checks (BalanceBounds, CorrectedText, CorrectedEditText) replace
 * out-of-range edit text. StoreOnOk writes the controls back with rounding and clamping, and
 * ApplyToCase then pushes the record and ramp into the document. Button k and ramp entry 8 - k are
 * paired in both directions, so C0 is the top of the ramp. Patterns and harmonising only return
 * new button colours and touch neither the record nor the ramp.
 */
#include "dialogs/display/field_color_rules.h"

#include "core/ui_helpers.h"

#include <cmath>

#include "core/numeric.h"
#include "core/text_format.h"
#include "document/orbeck_doc.h"
#include "model/field.h"

namespace field_color {

namespace {

// A ramp entry with kNoValue in any colour channel becomes colour 0 instead of being converted.
ColorRef ToColorRef(const Point4D& p) {
  if (p.x == kNoValue || p.y == kNoValue || p.z == kNoValue) return 0;
  return RgbToColorRef(p.x, p.y, p.z);
}

void SetRgb(Point4D& p, ColorRef c) {
  const Point3D rgb = ColorRefToRgb(c);
  p.x = rgb.x;
  p.y = rgb.y;
  p.z = rgb.z;
}

// Moves each fractional channel linearly from a toward b: f 0 gives a and f 1 gives b. For
// example, a red of 1.0 blended toward 0.0 at f = 1/8 gives 0.875 before RgbToColorRef.
ColorRef Blend(ColorRef a, ColorRef b, double f) {
  const Point3D pa = ColorRefToRgb(a);
  const Point3D pb = ColorRefToRgb(b);
  return RgbToColorRef(pa.x + (pb.x - pa.x) * f, pa.y + (pb.y - pa.y) * f, pa.z + (pb.z - pa.z) * f);
}

double Trunc(double v) { return std::trunc(v); }

// Row k of the fractional RGB table becomes stop k, so row 0 is C0, the top of the ramp. The
// transparency pointer is kept as given.
ColorPattern MakePattern(const double rgb[9][3], const char* transparency, ColorRef plane,
                         ColorRef contour, ColorRef emphasis, ColorRef area, ColorRef background) {
  ColorPattern p{};
  for (int k = 0; k < 9; ++k) p.stops[k] = RgbToColorRef(rgb[k][0], rgb[k][1], rgb[k][2]);
  p.transparency = transparency;
  p.plane = plane;
  p.contour = contour;
  p.emphasis = emphasis;
  p.area = area;
  p.background = background;
  return p;
}

}  // namespace

// The balance texts for C1..C7 after a pattern fall from C1 to C7. Each one lies inside the range
// BalanceBounds gives that edit.
const std::array<const char*, 7> kPatternBalances = {"0.850", "0.700", "0.550", "0.400",
                                                     "0.300", "0.200", "0.100"};

// Palette item i goes to ramp entry i, with its value in t and red, green and blue in x, y and z.
// A null item leaves that entry as Ramp's default construction made it.
Ramp RampFromField(const CField& ground) {
  Ramp ramp;
  const CSmoothPal& pal = ground.GetHeightPalette();
  for (int i = 0; i < 9; ++i) {
    const CValColor* c = pal.GetAt(i);
    if (c == nullptr) continue;
    ramp[i].t = c->value;
    ramp[i].x = c->red;
    ramp[i].y = c->green;
    ramp[i].z = c->blue;
  }
  return ramp;
}

// For a 0..500 square with a ground top of 80, this gives (375, 375, max(120, 50)) = (375, 375,
// 120).
Point3D AutoLightPosition(const CDataCalcArea& area, double groundMaxZ) {
  const double w = std::fabs(area.xmax - area.xmin);
  const double h = std::fabs(area.ymax - area.ymin);
  Point3D p;
  p.x = area.xmin + 0.75 * w;
  p.y = area.ymin + 0.75 * h;
  p.z = std::max(1.5 * groundMaxZ, std::min(w, h) / 10.0);
  return p;
}

// Edit k shows entry 8 - k, so its upper bound is the opening t of entry 9 - k (the edit above)
// less 0.001. For k = 2 with entry 7 at 0.85 the range is 0.006..0.849, and for k = 7 with entry 2
// at 0.2 it is 0.001..0.199. k 0 and 1 share C1's fixed range.
EditBounds BalanceBounds(int k, const Ramp& opening) {
  if (k <= 1) return {0.007, 0.999, 3};
  return {0.008 - 0.001 * k, opening[9 - k].t - 0.001, 3};
}

// The value is always rounded to 3 decimals, whatever b.decimals is, so 0.0064 counts as 0.006 and
// falls below 0.007, while 10000.0004 counts as 10000 and stays. The replacement is the bound
// written with b.decimals, and the upper check runs last.
std::optional<std::string> CorrectedText(double value, const EditBounds& b) {
  const double v = RoundToDecimals(value, 3);
  std::optional<std::string> text;
  if (v < b.lower) text = FormatDecimals(b.lower, b.decimals);
  if (v > b.upper) text = FormatDecimals(b.upper, b.decimals);
  return text;
}

// Text that CheckNumber reports as kNotNumber gets no correction, so it stays for OK to refuse.
// Any other text is parsed with ParseWindowDouble and checked as a value.
std::optional<std::string> CorrectedEditText(std::string_view text, const EditBounds& bounds) {
  if (exp_edit::CheckNumber(kEditRule, text) == exp_edit::kNotNumber) return std::nullopt;
  return CorrectedText(ParseWindowDouble(text), bounds);
}

// Columns are 1-based. Only the amount column gets a rule of its own; the light and wave columns
// get an empty rule.
void DeclareSheetNumbers(ISheet& light, ISheet& amount, ISheet& wave) {
  light.SetNumberColumn(1, {});
  amount.SetNumberColumn(1, kAmountRule);
  wave.SetNumberColumn(2, {});
}

// Button k goes to entry 8 - k, and the ends are fixed at t 1.0 and 0.0. The balances are clamped
// top-down: entry 8 - k may not exceed entry 9 - k less 0.001, so entry 9 - k must already be
// stored, which the loop order ensures. With all balances typed as 0, entries 7 down to 1 get
// 0.007, 0.006, ... 0.001, so t still falls strictly.
void StoreOnOk(const ColorControls& c, CDataFieldDraw& r, Ramp& ramp) {
  for (int k = 0; k < 9; ++k) SetRgb(ramp[8 - k], c.stops[k]);
  ramp[8].t = 1.0;
  ramp[7].t = ClampToRange(0.007, 0.999, RoundToDecimals(c.balances[0], 3));
  for (int k = 2; k <= 7; ++k) {
    ramp[8 - k].t = ClampToRange(0.008 - 0.001 * k, ramp[9 - k].t - 0.001,
                                 RoundToDecimals(c.balances[k - 1], 3));
  }
  ramp[0].t = 0.0;

  r.planeColor = c.planeColor;
  r.planeTransparency = ClampToRange(0.0, 100.0, RoundToDecimals(c.transparency, 0));
  // Truncating -0.7 gives -0.0, and adding 0.0 turns that into +0.0.
  r.referenceHeight = Trunc(c.planeElevation) + 0.0;
  r.contour.color = c.contourColor;
  // The record keeps each contour colour twice, as a ColorRef and as fractional RGB, and both are
  // set from the same button.
  r.contour.rgb = ColorRefToRgb(c.contourColor);
  r.majorContour.color = c.emphasisColor;
  r.majorContour.rgb = ColorRefToRgb(c.emphasisColor);
  r.referenceContourColor = c.planeContourColor;
  r.contour.interval = ClampToRange(0.1, 10000.0, RoundToDecimals(c.interval, 1));
  // A negative count becomes 0 and a fraction is truncated. The major spacing is the count times
  // the already clamped interval: 4 with 2.5 gives 10, and 2.9 with 20000 (clamped to 10000) gives
  // 20000.
  const double n = c.emphasisCount < 0.0 ? 0.0 : Trunc(c.emphasisCount);
  r.majorContour.interval = n * r.contour.interval;
  r.contour.width = ClampToRange(0.1, 10000.0, RoundToDecimals(c.lineWidth, 1));
  r.selectedAreaColor = c.areaColor;
  r.backgroundColor = c.backgroundColor;
  for (int j = 0; j < 5; ++j) {
    Point4D& stop = r.waveColorStops[j];
    SetRgb(stop, c.waveColors[j]);
    // Wave values are stored as read, with no rounding or clamping.
    stop.t = c.waveValues[j];
  }
  r.slopeEmphasis = Trunc(c.slopeEmphasis) + 0.0;
  r.autoLightPosition = c.autoLight ? 1 : 0;
  r.lightPosition = c.lightPosition;
  // Per cents become fractions, so 30 becomes 0.30.
  r.ambientIntensity = c.ambientPercent / 100.0;
  r.diffuseIntensity = c.diffusePercent / 100.0;
  r.planeBlendMode = c.transparentBlend ? 1 : 0;
}

// The mapping mirrors StoreOnOk: button k and balance edit k both read entry 8 - k, so C1 shows
// entry 7. Entries 0 and 8 have no balance edit, since OK fixes their t.
ColorControls LoadControls(const CDataFieldDraw& r, const Ramp& ramp, const Point3D& autoLight) {
  ColorControls c;
  for (int k = 0; k < 9; ++k) c.stops[k] = ToColorRef(ramp[8 - k]);
  for (int k = 1; k <= 7; ++k) c.balances[k - 1] = ramp[8 - k].t;
  c.planeColor = r.planeColor;
  c.transparency = r.planeTransparency;
  c.planeElevation = r.referenceHeight;
  c.contourColor = r.contour.color;
  c.emphasisColor = r.majorContour.color;
  c.planeContourColor = r.referenceContourColor;
  c.interval = r.contour.interval;
  // The count is recovered as the truncated ratio of spacing to interval, so 10 / 2.5 gives 4. A
  // zero interval yields 0 rather than a division by zero.
  c.emphasisCount = r.contour.interval != 0.0 ? Trunc(r.majorContour.interval / r.contour.interval) : 0.0;
  c.lineWidth = r.contour.width;
  c.areaColor = r.selectedAreaColor;
  c.backgroundColor = r.backgroundColor;
  for (int j = 0; j < 5; ++j) {
    c.waveColors[j] = ToColorRef(r.waveColorStops[j]);
    c.waveValues[j] = r.waveColorStops[j].t;
  }
  c.slopeEmphasis = r.slopeEmphasis;
  c.autoLight = r.autoLightPosition != 0;
  // While the automatic flag is set, the position the caller computed is shown instead of the
  // stored one.
  c.lightPosition = c.autoLight ? autoLight : r.lightPosition;
  // Fractions are rounded to the nearest whole per cent, so 0.3 becomes 30.
  c.ambientPercent = static_cast<int>(std::lround(r.ambientIntensity * 100.0));
  c.diffusePercent = static_cast<int>(std::lround(r.diffuseIntensity * 100.0));
  // Only mode 1 selects the transparent radio; any other value leaves it off.
  c.transparentBlend = r.planeBlendMode == 1;
  return c;
}

std::string BalanceText(double t) { return FormatDecimals(t, 3); }

std::string EmphasisCountText(const CDataFieldDraw& r) {
  const double n = r.contour.interval != 0.0 ? Trunc(r.majorContour.interval / r.contour.interval) : 0.0;
  return FormatDecimals(n, 0);
}

// The two fractional tables are converted once, on the first call, into static patterns. Any value
// of which other than 0 returns pattern B.
const ColorPattern& Pattern(int which) {
  static const double a[9][3] = {{0.5, 0, 0}, {0.65, 0.4, 0}, {0.8, 0.8, 0},
                                 {0.4, 0.7, 0}, {0, 0.6, 0},   {0, 0.8, 0},
                                 {0, 1, 0},     {0.2, 1, 0},   {0.4, 1, 0}};
  static const double b[9][3] = {{0, 1, 0.3},      {0.1, 1, 0.55},  {0.2, 1, 0.8},
                                 {0.2, 0.95, 0.8}, {0.2, 0.9, 0.8}, {0.15, 0.65, 0.8},
                                 {0.1, 0.4, 0.8},  {0.05, 0.2, 0.8}, {0, 0, 0.8}};
  static const ColorPattern patternA =
      MakePattern(a, "0", 0x009999, 0xFF6000, 0x800000, 0x00FFFF, 0xFFFFFF);
  static const ColorPattern patternB =
      MakePattern(b, "80", 0xFFFF00, 0xFFFFFF, 0x40FFFF, 0x00FFFF, 0xFFFFFF);
  return which == 0 ? patternA : patternB;
}

std::array<ColorRef, 9> HarmoniseTopBottom(std::array<ColorRef, 9> s) {
  // C0 and C8 are kept, and stop k is set k/8 of the way from C0 to C8.
  for (int k = 1; k <= 7; ++k) s[k] = Blend(s[0], s[8], k / 8.0);
  return s;
}

std::array<ColorRef, 9> HarmoniseTopMiddleBottom(std::array<ColorRef, 9> s) {
  // C4 stays as a third anchor, and each half is split into quarters.
  for (int k = 1; k <= 3; ++k) s[k] = Blend(s[0], s[4], k / 4.0);
  for (int k = 5; k <= 7; ++k) s[k] = Blend(s[4], s[8], (k - 4) / 4.0);
  return s;
}

std::array<ColorRef, 5> HarmoniseWave(std::array<ColorRef, 5> c) {
  // Rows 1..3 are overwritten at quarters between rows 0 and 4, whatever they held before.
  for (int i = 1; i <= 3; ++i) c[i] = Blend(c[0], c[4], i / 4.0);
  return c;
}

ColorRef WaveLabelColor(ColorRef background) { return IsDarkColor(background) ? 0xFFFFFF : 0x000000; }

// The record is copied first, then surfaces 0 to 5 receive the ramp; surface 6 and later are not
// touched. Mesh values are written back after the new palette so the surface is recoloured with
// it, and a surface with no mesh only gets the palette. Contours are rebuilt once, after all
// surfaces.
void ApplyToCase(COrbeckDoc& doc, const CDataFieldDraw& record, const Ramp& ramp) {
  doc.m_Property.fieldDraw = record;
  for (int s = 0; s <= 5; ++s) {
    CField& field = doc.GetField(s);
    field.SetHeightPalette(ramp.data());
    const std::vector<double> values = field.GetMeshValues();
    if (!values.empty()) field.SetMeshValues(values.data());
  }
  doc.UpdateContours();
}

}  // namespace field_color
