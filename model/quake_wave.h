// Recorded earthquake waveforms: three named cases of time and three
// ground accelerations (gal; x = EW, y = NS, z = UD), the current case and
// the simulation time at which the waveform starts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/points.h"
#include "model/point_arrays.h"

namespace platform {
class Archive;
}
struct CDataCalcCondition;

// One g in gal as the loading and the run input series use it.
inline constexpr double kGalPerG = 980.0;

class QuakeWaveCase {
 public:
  QuakeWaveCase() = default;
  QuakeWaveCase(const QuakeWaveCase&) = default;
  QuakeWaveCase& operator=(const QuakeWaveCase&) = default;

  // Empty name, no samples, all six extremes the no-value.
  void Clear();
  void Copy(const QuakeWaveCase& other) { *this = other; }
  // Sample i, or nothing outside 0..count-1.
  std::optional<Point4D> GetSample(std::int32_t index) const;
  // Extremes over the samples, starting from 0.0.
  void UpdateMinMax();
  // Peak of a component (0 EW, 1 NS, 2 UD): max(|max|, |min|), or 0 when
  // either extreme is undefined.
  double GetPeak(std::int32_t component) const;

  void Serialize(platform::Archive& ar, std::int32_t version);

  std::string name;
  double maxEW = kNoValue;
  double maxNS = kNoValue;
  double maxUD = kNoValue;
  double minEW = kNoValue;
  double minNS = kNoValue;
  double minUD = kNoValue;
  // t = time since the waveform's start (s), x/y/z = EW/NS/UD (gal).
  Point4DArray samples;
};

class QuakeWaveSet {
 public:
  static constexpr std::int32_t kCaseCount = 3;

  QuakeWaveSet() = default;
  QuakeWaveSet(const QuakeWaveSet&) = default;
  QuakeWaveSet& operator=(const QuakeWaveSet&) = default;

  // Cases cleared, current case 0, time offset 0.
  void Reset();
  void Copy(const QuakeWaveSet& other) { *this = other; }

  // The current case (case 0 when the index is out of range).
  const QuakeWaveCase& Current() const;

  // Seismic coefficients (g) of the current case at simulation time t, each
  // component scaled so that its peak equals the given maximum coefficient.
  Point3D GetAccelerationAt(double t, const Point3D& maxCoefficients) const;
  // Time of the current case's last sample plus the offset (0 with fewer
  // than 2 samples).
  double GetEndTime() const;
  // Peak of the component of the current case in g.
  double GetMaxCoefficient(std::int32_t component) const;
  // Multipliers from the maximum coefficients.
  void UpdateCoefficientScale(CDataCalcCondition& record) const;
  // Maximum coefficients from the multipliers.
  void UpdateCoefficients(CDataCalcCondition& record) const;

  // Case count, current case, time offset (from 20020124), the cases. A
  // count outside 0..3 or an index outside 0..2 raises platform::BadFormat.
  void Serialize(platform::Archive& ar, std::int32_t version);

  std::int32_t currentCase = 0;
  std::array<QuakeWaveCase, kCaseCount> cases;
  double timeOffset = 0.0;
};
