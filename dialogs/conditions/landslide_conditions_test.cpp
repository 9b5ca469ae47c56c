// The landslide calculation-conditions dialog's rules: the enabling table,
// the coefficient conversions both ways and the collection's clamps.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/conditions/landslide_conditions.h"

using namespace landslide_cond;

namespace {

// Copies the condition into a fresh model and runs Load, so each case starts from the controls and
// enabling that Load builds from that condition alone, with the tables left as a new model holds
// them.
CLandslideConditionsModel Loaded(const CDataCalcCondition& c) {
  CLandslideConditionsModel m;
  m.m_calc = c;
  m.Load();
  return m;
}

// An earthquake occurrence case: initiationRun and quakeCase are set to 1, and the quake type, the
// component choice and horizontalInput are passed through (0 types Kx and Ky, 1 types Kh and θs,
// as the read-only test shows).
CDataCalcCondition Earthquake(int type, int components = 3, int coefficientMode = 0) {
  CDataCalcCondition c;
  c.initiationRun = 1;
  c.quakeCase = 1;
  c.quakeType = type;
  c.quakeComponents = components;
  c.horizontalInput = coefficientMode;
  return c;
}

}  // namespace

// Each case loads one condition and checks a sample of control ids on both sides of the enabling
// table; the streamed name and id tell which case and which control failed.
TEST(LandslideConditions, EnablingTable) {
  struct Case {
    const char* name;
    CDataCalcCondition calc;
    std::vector<int> enabled;
    std::vector<int> disabled;
  };
  // Left at its defaults, the condition is expected by the table to load as the motion simulation.
  CDataCalcCondition motion;
  CDataCalcCondition rain;
  rain.initiationRun = 1;
  rain.rainCase = 1;
  CDataCalcCondition ordinaryDry;
  ordinaryDry.initiationRun = 1;
  // The ordinary variants copy ordinaryDry, so each differs from it only in the water choice and
  // the ru option under test.
  CDataCalcCondition ordinaryTable = ordinaryDry;
  ordinaryTable.normalWaterChoice = 1;
  ordinaryTable.ruFromTable = 1;
  CDataCalcCondition rampOn = ordinaryDry;
  rampOn.normalWaterChoice = 1;
  rampOn.ruRampOn = 1;
  // Static type (0) with the taper on: the table expects duration and rise to open and the cyclic
  // fields (Hz, cycles, rise cycles) to stay shut.
  CDataCalcCondition staticTaper = Earthquake(0);
  staticTaper.quakeTaperOn = 1;
  const Case cases[] = {
      {"motion", motion, {kMotion, kOrdinary, kSubmergence},
       {kRuValue, kRuStart, kKx, kKxMax, kDL, kDU, kHcr, kGraphButton, kWaveButton, kStatic}},
      {"heavy rain", rain, {kRuGroup, kRuValue, kRuStart, kRuStatic, kRainButton, kDL},
       {kRuButton, kRuMax, kStatic, kKx}},
      {"ordinary without water", ordinaryDry, {kGraphButton, kDL},
       {kRuGroup, kRuValue, kRuStart, kRainButton}},
      {"ordinary, ru from table", ordinaryTable, {kRuButton, kRuStart},
       {kRuValue, kRuDuration, kRuVaries}},
      {"ramp on", rampOn, {kRuMax, kRuRamp, kRuValue}, {kRuButton}},
      {"earthquake, waveform", Earthquake(2),
       {kWaveGroup, kKxMax, kEW, kWaveButton, kSeismicStart, kStatic, kCyclic, kSeismic},
       {kStaticCyclicGroup, kTimingGroup, kHorizontal, kVertical, kKx, kKv, kDuration, kHz}},
      {"earthquake, static with taper", staticTaper, {kDuration, kRise, kKx, kKv, kTaper},
       {kHz, kCycles, kRiseCycles, kKxMax, kWaveButton}},
      {"earthquake, cyclic without taper", Earthquake(1), {kHz, kCycles},
       {kDuration, kRise, kRiseCycles}},
      {"earthquake, vertical only", Earthquake(0, 2), {kKv}, {kKx, kKh, kEllipseButton}},
  };
  for (const Case& c : cases) {
    const auto m = Loaded(c.calc);
    for (int id : c.enabled) EXPECT_TRUE(m.m_states.IsEnabled(id)) << c.name << " " << id;
    for (int id : c.disabled) EXPECT_FALSE(m.m_states.IsEnabled(id)) << c.name << " " << id;
  }
  // The water boxes are shown only beside their own simulation.
  const auto quake = Loaded(Earthquake(0));
  EXPECT_TRUE(quake.m_states.IsShown(kEarthquakeWater));
  EXPECT_FALSE(quake.m_states.IsShown(kOrdinaryWater));
}

TEST(LandslideConditions, CoefficientModeMakesTheOtherPairReadOnly) {
  const auto byDirection = Loaded(Earthquake(0, 1, 0));
  EXPECT_FALSE(byDirection.m_states.IsReadOnly(kKx));
  EXPECT_TRUE(byDirection.m_states.IsReadOnly(kKh));
  EXPECT_TRUE(byDirection.m_states.IsReadOnly(kTheta));
  const auto byHorizontal = Loaded(Earthquake(0, 1, 1));
  EXPECT_TRUE(byHorizontal.m_states.IsReadOnly(kKx));
  EXPECT_TRUE(byHorizontal.m_states.IsReadOnly(kKy));
  EXPECT_FALSE(byHorizontal.m_states.IsReadOnly(kTheta));
}

// Kh is the length of (Kx, Ky), shown with three decimals, and θs is its angle in degrees, shown
// with one: 0.1, -0.1 gives sqrt(0.02) = 0.1414, shown as 0.141 at -45.0. Going back, Kx = Kh cos
// θs and Ky = Kh sin θs: 0.2 at 90 gives 0.000 and 0.200.
TEST(LandslideConditions, CoefficientConversionsBothWays) {
  auto m = Loaded(Earthquake(0, 1));
  struct Dir {
    const char *kx, *ky, *kh, *theta;
  } dirs[] = {{"0.1", "-0.1", "0.141", "-45.0"},
              {"0", "0", "0.000", "0.0"},
              {"-0.2", "0", "0.200", "180.0"},
              {"12", "0", "9.999", "0.0"}};  // clamped to 9.999 first
  // The same model is reused, so each row must overwrite both typed fields before the leave
  // handler runs.
  for (const Dir& d : dirs) {
    m.m_states.SetText(kKx, d.kx);
    m.m_states.SetText(kKy, d.ky);
    m.OnDirectionCoefficientsLeft();
    EXPECT_EQ(m.m_states.Text(kKh), d.kh) << d.kx << "," << d.ky;
    EXPECT_EQ(m.m_states.Text(kTheta), d.theta) << d.kx << "," << d.ky;
    EXPECT_EQ(m.m_states.Text(kKx), d.kx) << "Kx keeps its text";
  }
  struct Hor {
    const char *kh, *theta, *kx, *ky;
  } hors[] = {{"0.2", "90", "0.000", "0.200"},
              {"0.141", "-45", "0.100", "-0.100"},
              {"-1", "30", "0.000", "0.000"},       // Kh clamped to 0
              {"1", "270", "-1.000", "0.000"}};   // θs clamped to 180
  // The last two rows show the clamps on the typed pair: Kh below 0 becomes 0, so both results are
  // 0 whatever θs is, and θs 270 becomes 180, so Kh 1 gives Kx -1.000.
  for (const Hor& h : hors) {
    m.m_states.SetText(kKh, h.kh);
    m.m_states.SetText(kTheta, h.theta);
    m.OnHorizontalCoefficientLeft();
    EXPECT_EQ(m.m_states.Text(kKx), h.kx) << h.kh << "," << h.theta;
    EXPECT_EQ(m.m_states.Text(kKy), h.ky) << h.kh << "," << h.theta;
  }
}

// StoreForOk is called directly, so text that OK would refuse ("x") is still collected here; the
// test pins what collection alone does with out-of-range, empty and over-precise values.
TEST(LandslideConditions, CollectionClampsAndRounds) {
  auto m = Loaded(Earthquake(0));
  auto& st = m.m_states;
  struct Entry {
    int id;
    const char* text;
  } entries[] = {{kDL, "5000"},      {kDU, "300"},   {kRuValue, "2"}, {kRuMax, "0.456"},
                 {kRuRamp, ""},      {kCycles, "x"}, {kTheta, "200"}, {kHcr, "1234.567"},
                 {kWaterLevel, "-3.9"}, {kGamma, "10.12345"}};
  for (const Entry& e : entries) st.SetText(e.id, e.text);
  double gamma = 0, level = 0;
  m.StoreForOk(gamma, level);
  // DL 5000 and DU 300 come back ordered, with the smaller value in reductionStart.
  EXPECT_EQ(m.m_calc.reductionStart, 300);
  EXPECT_EQ(m.m_calc.reductionEnd, 5000);
  EXPECT_EQ(m.m_calc.ruValue, 1.0);
  EXPECT_DOUBLE_EQ(m.m_calc.ruMax, 0.46);
  EXPECT_DOUBLE_EQ(m.m_calc.ruRampTime, 0.1);  // empty reads 0, clamped up
  EXPECT_EQ(m.m_calc.quakeCycles, 1);
  // θs 200 is clamped to 180 degrees and stored in radians, so the result is π.
  EXPECT_DOUBLE_EQ(m.m_calc.loadDirection, M_PI);
  EXPECT_DOUBLE_EQ(m.m_calc.criticalHeightDrop, 999.99);
  EXPECT_EQ(m.m_calc.strengthReduction, 5);
  // The water level keeps only its whole part, so -3.9 becomes -3 (toward zero); γw keeps three
  // decimals.
  EXPECT_EQ(level, -3.0);
  EXPECT_DOUBLE_EQ(gamma, 10.123);
}

// Only the simulation radio changes between the two stores, so each expectation shows what that
// choice alone writes into m_calc and the rain table.
TEST(LandslideConditions, SimulationKindDecidesTheFlags) {
  CDataCalcCondition before = Earthquake(0);
  before.porePressureOn = 1;
  auto m = Loaded(before);
  // Motion: only the occurrence flag changes.
  m.m_states.SetRadio({kMotion, kOrdinary, kEarthquake, kHeavyRain}, 0);
  m.StoreControls();
  EXPECT_EQ(m.m_calc.initiationRun, 0);
  EXPECT_EQ(m.m_calc.quakeCase, 1);
  EXPECT_EQ(m.m_calc.porePressureOn, 1);
  // Heavy rain: water pressure whatever the boxes show.
  m.m_states.SetRadio({kMotion, kOrdinary, kEarthquake, kHeavyRain}, 3);
  m.m_states.SetCheck(kOrdinaryWater, false);
  m.m_states.SetCheck(kEarthquakeWater, false);
  // With the table start at 99, storing must replace it with the start value collected from the
  // field, 0.
  m.m_calc.rainStartTime = 0;
  m.m_rain.start = 99;
  m.StoreControls();
  EXPECT_EQ(m.m_calc.initiationRun, 1);
  EXPECT_EQ(m.m_calc.rainCase, 1);
  EXPECT_EQ(m.m_calc.quakeCase, 0);
  EXPECT_EQ(m.m_calc.porePressureOn, 1);
  EXPECT_EQ(m.m_rain.start, 0);
}

TEST(LandslideConditions, PeakCoefficientsAndScaleFactorsFollowEachOther) {
  auto m = Loaded(Earthquake(2));
  QuakeWaveCase& w = m.m_quake.cases[0];
  // Two samples give peak magnitudes of 490 for EW and 98 for NS (from the -98 sample), and UD is
  // 0 throughout. A scale factor is the peak coefficient divided by (peak / 980); the reverse
  // direction multiplies.
  w.samples.AddSample(0, 490, -98, 0);
  w.samples.AddSample(1, -196, 49, 0);
  w.UpdateMinMax();
  m.m_states.SetText(kKxMax, "0.25");
  m.OnPeakCoefficientLeft();
  EXPECT_EQ(m.m_states.Text(kEW), "0.500");  // 0.25 / (490 / 980)
  m.m_states.SetText(kNS, "2");
  m.OnScaleFactorLeft();
  EXPECT_EQ(m.m_states.Text(kKyMax), "0.200");  // 2 * 98 / 980
  // An empty UD component keeps its factor and gives a peak of 0.
  m.m_states.SetText(kUD, "3");
  m.OnScaleFactorLeft();
  EXPECT_EQ(m.m_states.Text(kKvMax), "0.000");
}

TEST(LandslideConditions, DirectionFromTheEllipsoidSection) {
  // Line2D() is not valid and leaves θs as typed. A section from (0,0) to (0,10) yields -90.0, and
  // because mode 1 makes Kh and θs the typed pair, Kx and Ky follow at once: 0.3 at -90 gives Ky
  // -0.300.
  auto m = Loaded(Earthquake(0, 1, 1));
  m.m_states.SetText(kKh, "0.3");
  m.m_states.SetText(kTheta, "12");
  m.TakeDirectionFromSection(Line2D());  // not valid: nothing changes
  EXPECT_EQ(m.m_states.Text(kTheta), "12");
  m.TakeDirectionFromSection(Line2D(0, 0, 0, 10));  // pointing north: -90
  EXPECT_EQ(m.m_states.Text(kTheta), "-90.0");
  EXPECT_EQ(m.m_states.Text(kKy), "-0.300");
}

// Every number field refuses text that is not one number: OK names it
// (the dialog shows the numeric field's warning), and leaving a field
// derives nothing from it (Kx and Ky are not recomputed from "abc" as 0).
// Empty fields and blanks around a number are taken as before. The fields
// stored as whole numbers (cycle counts, reduction steps, water level)
// take only whole numbers: "2.5", "1e3" or ".5" would be stored as
// another number.
TEST(LandslideConditions, TextThatIsNoNumberIsRefusedAndDerivesNothing) {
  // Two loads cover both coefficient modes and two quake types, so a field shut in one load is
  // exercised in the other; both must declare 27 number fields.
  for (const CDataCalcCondition& c : {Earthquake(0, 1, 0), Earthquake(1, 3, 1)}) {
    const auto m = Loaded(c);
    EXPECT_EQ(m.m_states.numbers.size(), 27u);
    int checked = 0;
    for (const auto& [id, rule] : m.m_states.numbers) {
      // Only fields a user could type into are checked; disabled, hidden or read-only ones are
      // skipped.
      if (!m.m_states.IsEnabled(id) || !m.m_states.IsShown(id) || m.m_states.IsReadOnly(id)) continue;
      ++checked;
      // Each bad text is set alone, so RefusedNumber must name this field's id with the numeric
      // warning text; every other field still holds its loaded value.
      for (const char* text : {"abc", "1e", "1,5", "  "}) {
        auto copy = m;
        copy.m_states.SetText(id, text);
        const auto refused = copy.m_states.RefusedNumber();
        ASSERT_TRUE(refused) << id << " \"" << text << '"';
        EXPECT_EQ(refused->first, id);
        EXPECT_EQ(refused->second, "値が正しくありません。\n\n（数値を入力してください。）");
      }
      const bool whole = rule.integer;
      // Empty text, blanks around a number and a plus sign are accepted. A whole-number field
      // refuses any text with a dot or an e, so 1.0 and 1e3 are refused there even though they are
      // integral.
      for (const char* text : {"", " 12 ", "+3", "0.5", "1e3", "1.0", "-0.5"}) {
        const bool decimal = std::string_view(text).find_first_of(".e") != std::string_view::npos;
        auto copy = m;
        copy.m_states.SetText(id, text);
        EXPECT_EQ(copy.m_states.RefusedNumber().has_value(), whole && decimal) << id << " \"" << text << '"';
      }
    }
    // Guards against a load that leaves almost every field closed, which would let the loop above
    // check nothing.
    EXPECT_GT(checked, 5);
    for (int id : {kCycles, kRiseCycles, kDL, kDU, kWaterLevel})
      EXPECT_TRUE(m.m_states.numbers.at(id).integer) << id;
  }

  // Mode 1 makes Kh and θs the typed pair. The bad Kh must leave Kx, Ky and Kh's own text
  // unchanged; once Kh and θs are numbers again, Kx and Ky follow, and 0.2 at 90 gives 0.000 and
  // 0.200.
  auto left = Loaded(Earthquake(0, 1, 1));  // Kh and θs are typed, Kx and Ky follow
  left.m_states.SetText(kKx, "0.100");
  left.m_states.SetText(kKy, "0.200");
  left.m_states.SetText(kKh, "abc");
  left.OnHorizontalCoefficientLeft();
  EXPECT_EQ(left.m_states.Text(kKx), "0.100");
  EXPECT_EQ(left.m_states.Text(kKy), "0.200");
  EXPECT_EQ(left.m_states.Text(kKh), "abc");
  left.m_states.SetText(kKh, "0.2");
  left.m_states.SetText(kTheta, "90");
  left.OnHorizontalCoefficientLeft();
  EXPECT_EQ(left.m_states.Text(kKy), "0.200");
  EXPECT_EQ(left.m_states.Text(kKx), "0.000");
}
