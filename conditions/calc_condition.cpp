/*
 * Stores the calculation-condition block under version gates, evaluates the pore-pressure and
 * seismic time functions, and writes the run's input series. Serialize reads or writes the same
 * fields in the same order for one version, stopping at the first gate the version fails, and on
 * loading applies fix-ups that override some stored values. The series writers sample the time
 * functions or copy table rows into SeriesText, which buffers every line and only saves when all
 * values were finite. LoadConfigFile deserializes into a copy and assigns it only once the whole
 * block was read.
 */
#include "conditions/calc_condition.h"

#include <algorithm>
#include <cmath>

#include "model/quake_wave.h"
#include "model/time_history.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/number_format.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Gal per g as the run input series write it.
constexpr double kSeriesGalPerG = 980.0000000000001;

}  // namespace

void CDataCalcCondition::Serialize(platform::Archive& ar, std::int32_t v) {
  // Blocks older than 20020110 hold nothing, so the archive is not touched and the record keeps
  // every value.
  if (v < 20020110) return;
  const bool load = ar.IsLoading();

  ar.Io(horizontalInput).Io(energyLossOn).Io(energyLossTriggers);
  ar.Io(energyLossAlpha).Io(energyLossSpeed).Io(energyLossThickness);
  ar.Io(initiationRun);
  // The packed layout has no rainStartTime, so an old block leaves that field as it was.
  if (v < 20020152) {
    // Before 20020152 the two trigger flags travel packed in one int32.
    if (load) {
      std::int32_t packed = 0;
      ar >> packed;
      porePressureOn = packed & 1;
      quakeCase = (packed & 2) != 0 ? 1 : 0;
      // Old blocks have no water choices; the earthquake choice follows the pore-pressure flag and
      // the normal one is cleared.
      quakeWaterChoice = porePressureOn;
      normalWaterChoice = 0;
    } else {
      const std::int32_t packed = (porePressureOn == 1 ? 1 : 0) + (quakeCase == 1 ? 2 : 0);
      ar << packed;
    }
  } else {
    ar.Io(rainStartTime).Io(porePressureOn).Io(quakeCase);
    if (v >= 20020153) ar.Io(quakeWaterChoice).Io(normalWaterChoice);
  }
  ar.Io(ruValue).Io(quakeType).Io(ruFromTable).Io(rainCase);
  ar.Io(quakeDuration).Io(quakeFrequency).Io(quakeCycles);
  // Read on every version but kept only when older blocks lack kx and the other coefficients;
  // saving always writes 0.0 here.
  double legacyCoefficient = 0.0;
  ar.Io(legacyCoefficient);
  ar.Io(quakeComponents).Io(strengthReduction).Io(reductionStart).Io(reductionEnd);
  ar.Io(spareCoefficient1).Io(spareCoefficient2);

  // Each gate adds the fields of one version; returning at the first failed gate keeps saving and
  // loading at exactly the same length.
  [&] {
    if (v < 20020112) return;
    ar.Io(criticalHeightDrop);
    if (v < 20020114) return;
    ar.Io(ruRampOn).Io(ruMax).Io(ruRampTime).Io(quakeTaperOn).Io(quakeTaperTime);
    ar.Io(quakeRampCycles);
    if (v < 20020115) return;
    ar.Io(ruDuration).Io(quakeEarthPressureOn);
    if (v < 20020116) return;
    ar.Io(ridgeCrossingOn);
    if (v < 20020117) return;
    ar.Io(fluxThreshold);
    if (v < 20020119) return;
    ar.Io(ruStartTime);
    if (v < 20020124) return;
    ar.Io(quakeStartTime);
    if (v < 20020126) return;
    ar.Io(kx).Io(ky).Io(kh).Io(loadDirection).Io(kv);
    ar.Io(kxMax).Io(ewMultiplier).Io(kyMax).Io(nsMultiplier).Io(kvMax).Io(udMultiplier);
    if (v < 20020128) return;
    ar.Io(submergenceOn);
    if (v < 20020135) return;
    ar.Io(analysisMode);
    if (v < 20020150) return;
    ar.Io(minFlowSpeed).Io(correctionSpeed).Io(correctionVolumeRatio);
    if (v < 20020151) return;
    ar.Io(graphPeriodQuake).Io(graphPeriodRain);
  }();

  // The fix-ups below apply to loading only, so a saved block keeps the record's values.
  if (!load) return;
  // 20020152 stores the flags unpacked but not the choices, which first appear at 20020153.
  if (v == 20020152) {
    quakeWaterChoice = porePressureOn;
    normalWaterChoice = 0;
  }
  // Any non-zero rain case becomes 1.
  if (rainCase != 0) rainCase = 1;
  if (v < 20020123) quakeComponents = 2;
  // Strength reduction is forced to 5 on every load, whatever the block held.
  strengthReduction = 5;
  if (v < 20020134) ruFromTable = 0;
  // Before 20020126 one coefficient serves kx, kh, kv and kxMax; ky is not set from it.
  if (v < 20020126) kx = kh = kv = kxMax = legacyCoefficient;
  // A stored mode of 0 is raised to 1; blocks before 20020135 store no mode and keep the prior
  // one.
  if (v >= 20020135 && analysisMode == 0) analysisMode = 1;
  debrisFlowOn = 0;
}

std::int32_t CDataCalcCondition::GetGraphPeriod() const {
  // An earthquake case takes precedence over a rain case.
  if (quakeCase != 0) return graphPeriodQuake;
  if (rainCase != 0) return graphPeriodRain;
  return 0;
}

void CDataCalcCondition::SetGraphPeriod(std::int32_t seconds) {
  if (quakeCase != 0)
    graphPeriodQuake = seconds;
  else if (rainCase != 0)
    graphPeriodRain = seconds;
}

// Function example: start 10, ramp 20 s from 0.2 to 0.8; at t = 20, d = 10 gives 0.2 + 10 / 20 *
// 0.6 = 0.5.
double CDataCalcCondition::GetPorePressureRatio(double t, const RuHistory* table) const {
  const double d = t - ruStartTime;
  if (d < 0.0) return 0.0;
  if (ruFromTable != 0) {
    // Table mode looks the table up at the absolute time t and ignores ruDuration.
    if (table == nullptr) return 0.0;
    const double r = table->GetValueAt(t);
    return r == kNoValue ? 0.0 : r;
  }
  // The duration ends the function both with and without a ramp; d equal to ruDuration still
  // counts.
  if (d > ruDuration) return 0.0;
  if (ruRampOn == 0) return ruValue;
  if (d > ruRampTime) return ruMax;
  if (ruValue == ruMax) return ruValue;
  // A ramp of length 0 is at its end from the first instant.
  if (ruRampTime == 0.0) return ruMax;
  return ruValue + d / ruRampTime * (ruMax - ruValue);
}

namespace {

// Weight of a tapered loading of length `total` that rises over `rise`.
double TaperWeight(double d, double total, double rise) {
  // m is where the fall begins, at least the end of the rise so the two never overlap. Total 60,
  // rise 10: m = 50, and d = 55 gives (60 - 55) / 10 = 0.5. With rise 40, m = 40 and d = 50 gives
  // 10 / 20 = 0.5.
  const double m = std::max(total - rise, rise);
  if (d > m) return (total - d) / (total - m);
  if (d > rise) return 1.0;
  // A rise of length 0 is at full weight from the first instant.
  if (rise == 0.0) return 1.0;
  return d / rise;
}

}  // namespace

Point3D CDataCalcCondition::GetSeismicAcceleration(double t, const QuakeWaveSet* waves) const {
  const Point3D zero(0.0, 0.0, 0.0);
  const double d = t - quakeStartTime;
  if (d < 0.0) return zero;
  const Point3D v(kx, ky, kv);
  switch (quakeType) {
    case 0: {
      const double total = quakeDuration;
      if (d > total) return zero;
      if (quakeTaperOn == 0) return v;
      const double m = std::max(total - quakeTaperTime, quakeTaperTime);
      // The rising part leaves a vector of no length unscaled.
      if (!(d > m) && !(d > quakeTaperTime) && v.Length() == 0.0) return v;
      return v * TaperWeight(d, total, quakeTaperTime);
    }
    case 1: {
      const double f = quakeFrequency;
      // A frequency of 0 yields the unscaled vector at any time after the start, with no end.
      if (f == 0.0) return v;
      // 10 cycles at 2 Hz last 5 s; the taper rise of 2 cycles lasts 1 s, so m = 4 and d = 4.625
      // gets weight 0.375.
      const double total = quakeCycles / f;
      if (d > total) return zero;
      const double s = std::sin(kTwoPi * f * d);
      if (quakeTaperOn == 0) return v * s;
      const double rise = quakeRampCycles / f;
      const double m = std::max(total - rise, rise);
      if (!(d > m) && !(d > rise) && v.Length() == 0.0) return v;
      return v * (TaperWeight(d, total, rise) * s);
    }
    case 2:
      if (waves == nullptr) return zero;
      // The waveform mode uses the absolute time and the maximum coefficients rather than kx, ky,
      // kv.
      return waves->GetAccelerationAt(t, Point3D(kxMax, kyMax, kvMax));
    default:
      return zero;
  }
}

double CDataCalcCondition::GetSeismicDuration(const QuakeWaveSet* waves) const {
  switch (quakeType) {
    case 0: return quakeDuration;
    case 1: return quakeFrequency == 0.0 ? 0.0 : quakeCycles / quakeFrequency;
    // The waveform duration runs from the set's time offset to its end time.
    case 2: return waves == nullptr ? 0.0 : waves->GetEndTime() - waves->timeOffset;
    default: return 0.0;
  }
}

namespace {

// The lines of a run input series. A series with a value that is not a
// finite number is not written at all.
class SeriesText {
 public:
  // Fixed-width fields with no separators, so a value wider than its field runs into the next.
  void Ru(double t, double ru) { Line(platform::Format("%12.3f%7.4f", t, ru), {t, ru}); }
  void K(double t, double x, double y, double z, bool lineEnd = true) {
    Line(platform::Format("%12.3f%12.4f%12.4f%12.4f", t, x, y, z), {t, x, y, z}, lineEnd);
  }
  void Rain(double t, double rain) { Line(platform::Format("%12.1f%7.1f", t, rain), {t, rain}); }

  SeriesWrite Save(const std::filesystem::path& path) const {
    // Checked before any file operation, so an existing file of that name stays as it was.
    if (!m_finite) return SeriesWrite::NotFinite;
    try {
      m_out.Save(path);
      return SeriesWrite::Written;
    } catch (const platform::FileError&) {
      return SeriesWrite::Failed;
    }
  }

 private:
  void Line(const std::string& text, std::initializer_list<double> values, bool lineEnd = true) {
    // Sticky: once a value is not finite the series is refused, though later lines are still
    // buffered.
    for (double v : values) m_finite = m_finite && std::isfinite(v);
    if (lineEnd)
      m_out.WriteLine(text);
    else
      m_out.Write(text);
  }

  platform::TextFileWriter m_out{platform::TextEncoding::Utf8};
  bool m_finite = true;
};

}  // namespace

SeriesWrite CDataCalcCondition::WriteRuFile(const std::filesystem::path& path, const RuHistory& table,
                                            double /*timeReached*/) const {
  SeriesText out;
  auto ru = [&](double x) { return GetPorePressureRatio(x, nullptr); };
  // Without an initiation run or pore pressure a single zero line is written.
  if (initiationRun == 0 || porePressureOn == 0) {
    out.Ru(0.0, 0.0);
  } else if (ruFromTable != 0) {
    // ru(0.0) is 0 here, since table mode is asked with no table; the leading row only appears
    // when the rows start later than 0.
    if (ruStartTime > 0.0) out.Ru(0.0, ru(0.0));
    // Rows are shifted by the start time; an empty table with no start gives an empty file.
    for (const Point2D& row : table.samples) out.Ru(row.x + ruStartTime, row.y);
  } else {
    // Break points of the function: start 10, ramp 20, duration 60 give rows at 0, 10, 30 and 70.
    out.Ru(0.0, ru(0.0));
    if (ruStartTime > 0.0) out.Ru(ruStartTime, ru(ruStartTime));
    // The ramp end is written only inside the duration; a ramp as long as the duration gives just
    // the first and last rows.
    if (ruRampOn != 0 && ruDuration > ruRampTime) {
      const double t = ruStartTime + ruRampTime;
      out.Ru(t, ru(t));
    }
    const double end = ruStartTime + ruDuration;
    out.Ru(end, ru(end));
  }
  return out.Save(path);
}

SeriesWrite CDataCalcCondition::WriteSeismicFile(const std::filesystem::path& path, const QuakeWaveSet& waves,
                                                 double step, double timeReached) const {
  // A step that does not advance would never end the sampling.
  if (!(step > 0.0)) return SeriesWrite::Failed;
  SeriesText out;
  double tEnd = GetSeismicDuration(&waves) + quakeStartTime;
  // kNoValue means the whole loading; otherwise sampling stops at the time the run reached.
  if (timeReached != kNoValue) tEnd = std::min(tEnd, timeReached);

  if (initiationRun == 0 || quakeCase == 0 || rainCase == 1) {
    // The single zero line of K.dat has no line end.
    out.K(0.0, 0.0, 0.0, 0.0, false);
  } else if (quakeType == 2) {
    // A waveform starting later gets zero rows at 0 and at its start time before the samples.
    if (quakeStartTime > 0.0) {
      out.K(0.0, 0.0, 0.0, 0.0);
      out.K(quakeStartTime, 0.0, 0.0, 0.0);
    }
    const QuakeWaveCase& wave = waves.Current();
    // Runs until GetSample returns nothing or a shifted sample time passes timeReached.
    for (std::int32_t k = 0;; ++k) {
      const auto sample = wave.GetSample(k);
      if (!sample) break;
      const double t = sample->t + quakeStartTime;
      if (t > timeReached && timeReached != kNoValue) break;
      // Samples are in Gal: 98 Gal with an EW multiplier of 2 gives 0.2 g. The component mask does
      // not apply here.
      out.K(t, sample->x / kSeriesGalPerG * ewMultiplier, sample->y / kSeriesGalPerG * nsMultiplier,
            sample->z / kSeriesGalPerG * udMultiplier);
    }
  } else {
    // Bit 1 keeps the horizontal components and bit 2 the vertical one.
    const double mxy = (quakeComponents & 1) != 0 ? 1.0 : 0.0;
    const double mz = (quakeComponents & 2) != 0 ? 1.0 : 0.0;
    // A loading ending before 0 writes no rows and leaves the file empty.
    if (!(tEnd + 1e-9 < 0.0)) {
      double t = 0.0;
      do {
        const Point3D a = GetSeismicAcceleration(t, &waves);
        out.K(t, a.x * mxy, a.y * mxy, a.z * mz);
        // Time accumulates by the step; the 1e-9 tolerance keeps the end sample, so 0.1 s at 0.02
        // s gives 6 rows.
        t += step;
      } while (t <= tEnd + 1e-9);
    }
  }
  return out.Save(path);
}

SeriesWrite CDataCalcCondition::WriteRainFile(const std::filesystem::path& path, const RainHistory& table,
                                              double /*timeReached*/) const {
  SeriesText out;
  // Rain.dat gets the zero line unless an initiation run has a rain case and no earthquake case.
  if (initiationRun == 0 || quakeCase == 1 || rainCase == 0) {
    out.Rain(0.0, 0.0);
  } else {
    if (rainStartTime > 0.0) out.Rain(0.0, 0.0);
    for (const Point2D& row : table.samples) out.Rain(row.x + rainStartTime, row.y);
  }
  return out.Save(path);
}

void SaveConfigFile(const std::filesystem::path& path, const CDataCalcCondition& condition) {
  platform::Archive ar;
  ar << kConfigFileVersion;
  // Serialize is not const, so a copy is written.
  CDataCalcCondition copy = condition;
  copy.Serialize(ar, kConfigFileVersion);
  ar.SaveToFile(path);
}

void LoadConfigFile(const std::filesystem::path& path, CDataCalcCondition& condition) {
  platform::Archive ar = platform::Archive::LoadFromFile(path);
  std::int32_t version = 0;
  ar >> version;
  // Versions 20020105 to 20020109 pass the check but carry no block.
  ar.Check(version >= 20020105 && version <= kConfigFileVersion,
           "Config.dat: unknown version");
  // Starting from the caller's record keeps fields that older blocks do not store.
  CDataCalcCondition loaded = condition;
  loaded.Serialize(ar, version);
  condition = loaded;
}
