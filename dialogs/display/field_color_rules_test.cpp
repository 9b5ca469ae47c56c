// The terrain colour dialog's rules: balances, clamping on OK and on focus
// loss, patterns, harmonising, the light position and applying to a case.
#include "dialogs/display/field_color_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "controls/sheet_cells.h"
#include "document/orbeck_doc.h"
#include "model/field.h"

using namespace field_color;

namespace {

// The t values match kPatternBalances read bottom-up (entry 1 at 0.1 up to entry 7 at 0.85). Red
// rises and blue falls across the entries, and the balance bounds in the checks below come from
// these t values.
Ramp DefaultRamp() {
  Ramp r;
  const double t[9] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.55, 0.7, 0.85, 1.0};
  for (int i = 0; i < 9; ++i) {
    r[i].t = t[i];
    r[i].x = i / 8.0;
    r[i].y = 0.5;
    r[i].z = 1.0 - i / 8.0;
  }
  return r;
}

// Returns the controls as the dialog opens on a default record with the default ramp. Each OK test
// then changes only the controls it examines.
ColorControls Opened() {
  CDataFieldDraw record;
  Point3D light;
  light.x = light.y = light.z = 0.0;
  return LoadControls(record, DefaultRamp(), light);
}

// Each case gives the seven typed balances C1..C7 and the t values expected in entries 0..8 after
// OK.
TEST(FieldColorOk, BalancesFallStrictlyFromTopToBottom) {
  struct Case {
    std::array<double, 7> typed;
    std::array<double, 9> want;  // entries 0..8
  };
  // With all zeros, every balance falls to its lower bound (0.007 down to 0.001). In the last
  // case, 1.5 is clamped to 0.999, and 0.9994 rounds to 0.999 and is then held at 0.998.
  const Case cases[] = {
      {{0.85, 0.7, 0.55, 0.4, 0.3, 0.2, 0.1}, {0.0, 0.1, 0.2, 0.3, 0.4, 0.55, 0.7, 0.85, 1.0}},
      {{0, 0, 0, 0, 0, 0, 0}, {0.0, 0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007, 1.0}},
      // C1 0.5 and C2 still 0.7: C2 is held below C1.
      {{0.5, 0.7, 0.3, 0.2, 0.15, 0.1, 0.05}, {0.0, 0.05, 0.1, 0.15, 0.2, 0.3, 0.499, 0.5, 1.0}},
      {{1.5, 0.9994, 0.9, 0.8, 0.7, 0.6, 0.5}, {0.0, 0.5, 0.6, 0.7, 0.8, 0.9, 0.998, 0.999, 1.0}},
  };
  for (const Case& c : cases) {
    ColorControls controls = Opened();
    controls.balances = c.typed;
    CDataFieldDraw record;
    Ramp ramp = DefaultRamp();
    StoreOnOk(controls, record, ramp);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(ramp[i].t, c.want[i], 1e-12) << "entry " << i;
  }
}

TEST(FieldColorOk, FieldsAreTruncatedRoundedAndClamped) {
  struct Case {
    double elevation, slope, transparency, interval, count, width;
    int ambient;
    double wantElevation, wantSlope, wantTransparency, wantInterval, wantSpacing, wantWidth,
        wantAmbient;
  };
  // Row one: 12.9 truncates to 12, 55.5 rounds to 56, width 1.25 rounds to 1.3, and a count of 4
  // at interval 2.5 gives spacing 10. Row two: negative and too-small values land on the lower
  // bounds, and a count of -3 gives spacing 0. Row three: values above the ranges land on the
  // upper bounds, and the spacing is 2 × the clamped 10000.
  const Case cases[] = {
      {12.9, 2.7, 55.5, 2.5, 4, 1.25, 30, 12, 2, 56, 2.5, 10.0, 1.3, 0.30},
      {-0.7, 0, -5, 0.04, -3, 0, 0, 0, 0, 0, 0.1, 0.0, 0.1, 0.0},
      {0, 0, 130, 20000, 2.9, 99999, 100, 0, 0, 100, 10000, 20000, 10000, 1.0},
  };
  for (const Case& c : cases) {
    ColorControls controls = Opened();
    controls.planeElevation = c.elevation;
    controls.slopeEmphasis = c.slope;
    controls.transparency = c.transparency;
    controls.interval = c.interval;
    controls.emphasisCount = c.count;
    controls.lineWidth = c.width;
    controls.ambientPercent = c.ambient;
    CDataFieldDraw r;
    Ramp ramp = DefaultRamp();
    StoreOnOk(controls, r, ramp);
    EXPECT_EQ(r.referenceHeight, c.wantElevation);
    // Truncating -0.7 alone would leave -0.0, which compares equal to 0 but keeps the sign bit, so
    // the sign is checked separately.
    EXPECT_FALSE(std::signbit(r.referenceHeight));
    EXPECT_EQ(r.slopeEmphasis, c.wantSlope);
    EXPECT_EQ(r.planeTransparency, c.wantTransparency);
    EXPECT_DOUBLE_EQ(r.contour.interval, c.wantInterval);
    EXPECT_DOUBLE_EQ(r.majorContour.interval, c.wantSpacing);
    EXPECT_DOUBLE_EQ(r.contour.width, c.wantWidth);
    EXPECT_DOUBLE_EQ(r.ambientIntensity, c.wantAmbient);
  }
}

// Checks that a colour arrives both as a ColorRef and as fractional RGB (96/255), that a wave
// value passes unclamped, and that the radio sets mode 1.
TEST(FieldColorOk, ColoursTravelAsRgbAndBlendModeFromTheRadio) {
  ColorControls c = Opened();
  c.contourColor = MakeColorRef(0, 96, 255);
  c.transparentBlend = true;
  c.waveColors[2] = MakeColorRef(255, 0, 0);
  c.waveValues[2] = -0.25;
  CDataFieldDraw r;
  Ramp ramp = DefaultRamp();
  c.stops[0] = MakeColorRef(255, 0, 0);  // C0 is the top entry
  StoreOnOk(c, r, ramp);
  EXPECT_EQ(r.contour.color, MakeColorRef(0, 96, 255));
  EXPECT_DOUBLE_EQ(r.contour.rgb.y, 96 / 255.0);
  EXPECT_EQ(r.planeBlendMode, 1);
  EXPECT_DOUBLE_EQ(r.waveColorStops[2].x, 1.0);
  EXPECT_DOUBLE_EQ(r.waveColorStops[2].t, -0.25);
  EXPECT_DOUBLE_EQ(ramp[8].x, 1.0);
  EXPECT_DOUBLE_EQ(ramp[8].y, 0.0);
}

TEST(FieldColorOpen, ControlsShowTheRecordAndTheAutomaticLight) {
  CDataFieldDraw record;
  Point3D light;
  light.x = 375;
  light.y = 380;
  light.z = 150;
  const ColorControls c = LoadControls(record, DefaultRamp(), light);
  // These expected wave colours, per cents and emphasis text are the defaults of a freshly built
  // CDataFieldDraw as LoadControls shows them.
  EXPECT_EQ(c.waveColors, (std::array<ColorRef, 5>{0xFF0000, 0xFF7F00, 0xFFFF00, 0xBFBFBF, 0x727272}));
  EXPECT_DOUBLE_EQ(c.balances[0], 0.85);  // C1 shows entry 7
  EXPECT_DOUBLE_EQ(c.balances[6], 0.1);   // C7 shows entry 1
  EXPECT_EQ(c.lightPosition.x, 375);      // the automatic flag is set by default
  EXPECT_EQ(c.ambientPercent, 30);
  EXPECT_EQ(c.diffusePercent, 50);
  EXPECT_EQ(EmphasisCountText(record), "5");
  // Once the flag is cleared, the record's own position is shown instead of the automatic one.
  record.autoLightPosition = 0;
  record.lightPosition.x = 1;
  EXPECT_EQ(LoadControls(record, DefaultRamp(), light).lightPosition.x, 1);
}

TEST(FieldColorChecks, FocusLossReplacesOnlyValuesOutOfBounds) {
  const Ramp opening = DefaultRamp();
  EXPECT_EQ(BalanceBounds(1, opening).lower, 0.007);
  EXPECT_DOUBLE_EQ(BalanceBounds(2, opening).upper, 0.849);  // opening C1 - 0.001
  // C7 shows entry 1. Its lower bound is 0.008 - 0.007 and its upper bound is entry 2 (0.2) less
  // 0.001.
  EXPECT_DOUBLE_EQ(BalanceBounds(7, opening).lower, 0.001);
  EXPECT_DOUBLE_EQ(BalanceBounds(7, opening).upper, 0.199);
  struct Case {
    double value;
    EditBounds bounds;
    std::optional<std::string> want;
  };
  // A value inside its bounds gives no text. A replacement uses the bound's decimals, so
  // transparency reads "100" and the interval "0.1".
  const Case cases[] = {
      {0.7, BalanceBounds(2, opening), std::nullopt},
      {0.9, BalanceBounds(2, opening), "0.849"},
      {0.0004, BalanceBounds(7, opening), "0.001"},
      {0.0064, BalanceBounds(1, opening), "0.007"},  // 0.006 after rounding
      {120, kTransparencyBounds, "100"},
      {-1, kTransparencyBounds, "0"},
      {0.04, kIntervalBounds, "0.1"},
      {0.1, kIntervalBounds, std::nullopt},
      {10000.0004, kWidthBounds, std::nullopt},  // 10000.000 after rounding
      {20000, kEmphasisBounds, "10000"},
  };
  for (const Case& c : cases) EXPECT_EQ(CorrectedText(c.value, c.bounds), c.want) << c.value;
}

// The pattern tables are fractions of 255, and these expected channels show them truncated, not
// rounded: 0.5 gives 127 and 0.65 gives 165.
TEST(FieldColorPatterns, StopsAsEightBitColours) {
  const std::array<ColorRef, 9> a = {
      MakeColorRef(127, 0, 0),   MakeColorRef(165, 102, 0), MakeColorRef(204, 204, 0),
      MakeColorRef(102, 178, 0), MakeColorRef(0, 153, 0),   MakeColorRef(0, 204, 0),
      MakeColorRef(0, 255, 0),   MakeColorRef(51, 255, 0),  MakeColorRef(102, 255, 0)};
  const std::array<ColorRef, 9> b = {
      MakeColorRef(0, 255, 76),    MakeColorRef(25, 255, 140),  MakeColorRef(51, 255, 204),
      MakeColorRef(51, 242, 204),  MakeColorRef(51, 229, 204),  MakeColorRef(38, 165, 204),
      MakeColorRef(25, 102, 204),  MakeColorRef(12, 51, 204),   MakeColorRef(0, 0, 204)};
  EXPECT_EQ(Pattern(0).stops, a);
  EXPECT_EQ(Pattern(1).stops, b);
  EXPECT_EQ(Pattern(0).plane, MakeColorRef(153, 153, 0));
  EXPECT_EQ(Pattern(1).emphasis, MakeColorRef(255, 255, 64));
  EXPECT_STREQ(Pattern(1).transparency, "80");
}

TEST(FieldColorPatterns, HarmonisingInterpolatesAndKeepsTheEnds) {
  std::array<ColorRef, 9> s{};
  // Pure red, green and blue at C0, C4 and C8 make each blended channel easy to follow.
  s[0] = MakeColorRef(255, 0, 0);
  s[4] = MakeColorRef(0, 255, 0);
  s[8] = MakeColorRef(0, 0, 255);
  const auto tb = HarmoniseTopBottom(s);
  EXPECT_EQ(tb[0], s[0]);
  EXPECT_EQ(tb[8], s[8]);
  EXPECT_EQ(tb[4], MakeColorRef(127, 0, 127));
  EXPECT_EQ(tb[1], MakeColorRef(223, 0, 31));  // 255 * 7/8 = 223.1, 255/8 = 31.9
  const auto tmb = HarmoniseTopMiddleBottom(s);
  EXPECT_EQ(tmb[4], s[4]);
  // C2 lies halfway from red C0 to green C4, so it gets 127 in both channels.
  EXPECT_EQ(tmb[2], MakeColorRef(127, 127, 0));
  EXPECT_EQ(tmb[6], MakeColorRef(0, 127, 127));
  // Rows 1..3 hold 1, 2 and 3 only to show they are overwritten. Row 2 ends up halfway from blue
  // to white.
  const auto w = HarmoniseWave({MakeColorRef(0, 0, 255), 1, 2, 3, MakeColorRef(255, 255, 255)});
  EXPECT_EQ(w[2], MakeColorRef(127, 127, 255));
  EXPECT_EQ(WaveLabelColor(MakeColorRef(0, 0, 255)), 0xFFFFFFu);
  EXPECT_EQ(WaveLabelColor(MakeColorRef(0, 255, 255)), 0x000000u);
}

TEST(FieldColorOpener, LightPositionAndApplyingToTheCase) {
  CDataCalcArea area;  // 0..500
  // The height 1.5 × 80 = 120 beats 500 / 10 = 50. With a ground top of 10, 15 loses to 50.
  Point3D p = AutoLightPosition(area, 80.0);
  EXPECT_DOUBLE_EQ(p.x, 375.0);
  EXPECT_DOUBLE_EQ(p.y, 375.0);
  EXPECT_DOUBLE_EQ(p.z, 120.0);
  EXPECT_DOUBLE_EQ(AutoLightPosition(area, 10.0).z, 50.0);  // min(500, 500) / 10

  COrbeckDoc doc;
  // Surfaces 0 and 6 get a 51 × 51 mesh of 42. Surface 0 lets the mesh rewrite be checked, and
  // surface 6 lies outside the 0..5 range ApplyToCase colours.
  std::vector<double> g(51 * 51, 42.0);
  ASSERT_EQ(doc.GetField(0).SetMeshValues(g.data()), 1);
  ASSERT_EQ(doc.GetField(6).SetMeshValues(g.data()), 1);
  const int before6 = doc.GetField(6).GetHeightPalette().GetCount();
  CDataFieldDraw record;
  record.backgroundColor = 0x123456;
  Ramp ramp = DefaultRamp();
  ApplyToCase(doc, record, ramp);
  EXPECT_EQ(doc.m_Property.fieldDraw.backgroundColor, 0x123456u);
  const CSmoothPal& pal = doc.GetField(0).GetHeightPalette();
  ASSERT_EQ(pal.GetCount(), 9);
  EXPECT_NEAR(pal.GetAt(5)->value, 0.55, 1e-6);
  EXPECT_EQ(doc.GetField(0).GetMeshValues(), g);           // the mesh survives the recolouring
  EXPECT_EQ(doc.GetField(6).GetHeightPalette().GetCount(), before6);  // surface 6 left alone
  // Surface 3 never had a mesh but still received the ramp, because only the mesh rewrite is
  // skipped for an empty mesh.
  const Ramp back = RampFromField(doc.GetField(3));
  EXPECT_NEAR(back[7].t, 0.85, 1e-6);
}

}  // namespace

// Every edit and number cell of the colour dialog holds a number: text that
// is not one is neither read as 0 nor corrected to a bound when the edit
// is left (it stays, and OK refuses it); an empty edit is refused, an
// empty cell reads 0 as before.
TEST(FieldColorChecks, TextThatIsNoNumberIsRefusedNotCorrected) {
  // The cases are for the C1 edit. "2" is a number above C1's 0.999 and is corrected, the spaced "
  // 0.5 " and "5e-1" are accepted and in range, and "1e999" is refused like plain text.
  const Ramp opening = DefaultRamp();
  const struct {
    const char* text;
    bool editRefused;
    std::optional<std::string> corrected;  // C1 left with the text
  } cases[] = {
      {"abc", true, std::nullopt},  {"1e", true, std::nullopt},   {"1,5", true, std::nullopt},
      {"", true, std::nullopt},     {" 0.5 ", false, std::nullopt}, {"5e-1", false, std::nullopt},
      {"2", false, "0.999"},        {"1e999", true, std::nullopt},
  };
  for (const auto& c : cases) {
    // CheckNumberText returns nonzero for a refused text.
    EXPECT_EQ(CheckNumberText(kEditRule, c.text) != 0, c.editRefused) << '"' << c.text << '"';
    EXPECT_EQ(CorrectedEditText(c.text, BalanceBounds(1, opening)), c.corrected) << '"' << c.text << '"';
  }
  // The wave sheet has a second column so that the colour column can be shown to take any text
  // unchecked.
  CSheetModel light(1, 3), amount(1, 2), wave(2, 5);
  DeclareSheetNumbers(light, amount, wave);
  const struct {
    CSheetModel* sheet;
    int col;
    const char* text;
    bool refused;
  } cells[] = {
      {&light, 1, "abc", true},  {&light, 1, "", false},   {&light, 1, " -20 ", false},
      {&amount, 1, "1e", true},  {&amount, 1, "50", false}, {&wave, 2, "1,5", true},
      {&wave, 2, "0.25", false}, {&wave, 1, "abc", false},  // the colour column takes no typing
  };
  // CheckTyped returns an empty result when the cell accepts the text.
  for (const auto& c : cells)
    EXPECT_EQ(!c.sheet->CheckTyped(c.col, 1, c.text).empty(), c.refused) << c.col << " \"" << c.text << '"';
}

// A light amount is a whole per cent from 0 to 100: text that the cell
// takes is read as the number it shows, never as another ("1e3" as 1,
// ".5" or "-0.5" as 0); anything else is refused.
TEST(FieldColorChecks, LightAmountsTakeWholePerCentsOnly) {
  // Only the amount sheet is exercised, at column 1, row 2.
  CSheetModel light(1, 3), amount(1, 2), wave(2, 5);
  DeclareSheetNumbers(light, amount, wave);
  const struct {
    const char* text;
    std::optional<int> read;  // nothing: refused
  } cases[] = {{"1e3", std::nullopt}, {".5", std::nullopt},  {"-0.5", std::nullopt}, {"1.0", std::nullopt},
               {"50.", std::nullopt}, {"101", std::nullopt}, {"-1", std::nullopt},   {"abc", std::nullopt},
               {" 7 ", 7},            {"+3", 3},             {"0", 0},               {"100", 100},
               {"", 0}};
  // Accepted text is stored and read back through SheetGetInt, which must give the whole number
  // shown; an empty cell reads 0.
  for (const auto& c : cases) {
    const bool refused = !amount.CheckTyped(1, 2, c.text).empty();
    EXPECT_EQ(refused, !c.read.has_value()) << '"' << c.text << '"';
    if (refused) continue;
    amount.SetText(1, 2, c.text);
    EXPECT_EQ(SheetGetInt(amount, 1, 2), *c.read) << '"' << c.text << '"';
  }
}
