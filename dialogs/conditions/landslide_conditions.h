// The landslide calculation-conditions dialog (CDialogFieldcalcCondSetting)
// without its window: working copies of the calculation conditions and the
// three loading tables, the loading of some seventy controls, the enabling
// table, the collection with its clamps and roundings, and the conversions
// between the coefficient forms (Kx, Ky and Kh, θs; peak coefficients and
// scale factors of the waveform loading).
#pragma once

#include "conditions/calc_condition.h"
#include "core/points.h"
#include "dialogs/conditions/control_states.h"
#include "model/quake_wave.h"
#include "model/time_history.h"

namespace landslide_cond {

enum : int {
  kMotion = 1651,
  kOrdinary = 1652,
  kEarthquake = 1653,
  kHeavyRain = 1654,
  kOrdinaryWater = 1664,
  kEarthquakeWater = 1665,
  kRainButton = 1332,
  kRuGroup = 1305,
  kRuStartLabel = 1397,
  kRuStart = 1265,
  kRuStartUnit = 1398,
  kRuStatic = 1509,
  kRuSurvey = 1510,
  kRuVaries = 1306,
  kRuValueLabel = 1302,
  kRuValue = 1221,
  kRuDurationLabel = 1312,
  kRuDuration = 1263,
  kRuDurationUnit = 1313,
  kRuMaxLabel = 1303,
  kRuMax = 1253,
  kRuRampLabel = 1304,
  kRuRamp = 1258,
  kRuRampUnit = 1311,
  kRuButton = 1331,
  kReductionGroup = 1223,
  kReductionInside = 1404,
  kDLLabel = 1224,
  kDL = 1226,
  kDULabel = 1225,
  kDU = 1227,
  kDUUnit = 1245,
  kReductionOutside = 1405,
  kHcrLabel = 1427,
  kHcr = 1238,
  kHcrUnit = 1250,
  kSubmergence = 1441,
  kWaterLevelLabel = 1655,
  kWaterLevel = 1449,
  kWaterLevelUnit = 1656,
  kGammaLabel = 1426,
  kGamma = 1650,
  kGammaUnit = 1657,
  kGraphButton = 1262,
  kSeismicGroup = 1247,
  kSeismicStartLabel = 1400,
  kSeismicStart = 1266,
  kSeismicStartUnit = 1402,
  kStatic = 1228,
  kCyclic = 1229,
  kSeismic = 1231,
  kWaveButton = 1330,
  kStaticCyclicGroup = 1410,
  kHorizontal = 1388,
  kEllipseButton = 1411,
  kByDirection = 1406,
  kKxLabel = 1598,
  kKx = 1239,
  kKyLabel = 1599,
  kKy = 1240,
  kByHorizontal = 1407,
  kKhLabel = 1600,
  kKh = 1257,
  kThetaLabel = 1428,
  kTheta = 1267,
  kThetaUnit = 1602,
  kVertical = 1389,
  kKvLabel = 1271,
  kKv = 1272,
  kTimingGroup = 1409,
  kTaper = 1307,
  kDurationLabel = 1246,
  kDuration = 1248,
  kDurationUnit = 1264,
  kHzLabel = 1242,
  kHz = 1230,
  kRiseLabel = 1308,
  kRise = 1259,
  kRiseUnit = 1310,
  kCyclesLabel = 1243,
  kCycles = 1232,
  kRiseCyclesLabel = 1309,
  kRiseCycles = 1261,
  kWaveGroup = 1408,
  kKxMaxLabel = 1583,
  kKyMaxLabel = 1584,
  kKvMaxLabel = 1585,
  kEWLabel = 1586,
  kNSLabel = 1587,
  kUDLabel = 1588,
  kEWUnit = 1589,
  kNSUnit = 1590,
  kUDUnit = 1591,
  kKxMax = 1276,
  kKyMax = 1277,
  kKvMax = 1278,
  kEW = 1282,
  kNS = 1284,
  kUD = 1285,
};

class CLandslideConditionsModel {
 public:
  // Working copies, filled by the opener before Load.
  CDataCalcCondition m_calc;
  QuakeWaveSet m_quake;
  RuHistory m_ru;
  RainHistory m_rain;
  // γw of the mesh parameters and the water-surface elevation of the
  // drawing settings, as they are shown.
  double m_dGammaW = 9.8;
  double m_dWaterLevel = 0.0;

  CControlStates m_states;

  void Load();
  // The enabling rules for the present controls.
  void UpdateControlStates();
  // The submergence box: its edits follow it.
  void OnSubmergenceClicked();
  // Every field from its control into m_calc (and the tables' start values).
  void StoreControls();
  // OK: StoreControls, then γw and the elevation as the document takes them.
  void StoreForOk(double& gammaW, double& waterLevel);

  // While a number field holds text that is not a number (OK refuses it),
  // leaving a field derives nothing.
  // Leaving Kh or θs: Kx and Ky follow.
  void OnHorizontalCoefficientLeft();
  // Leaving Kx or Ky: Kh and θs follow.
  void OnDirectionCoefficientsLeft();
  // Leaving a peak coefficient: the scale factors follow; leaving a scale
  // factor: the peak coefficients follow.
  void OnPeakCoefficientLeft();
  void OnScaleFactorLeft();
  // "楕円縦断面より代入": θs from the ellipsoid's longitudinal section (a
  // line that is not valid changes nothing).
  void TakeDirectionFromSection(const Line2D& section);
  // After the waveform dialog's OK: the scale factors agree again.
  void AfterWaveformEdited();
};

}  // namespace landslide_cond
