/*
 * Implements earthquake waveform cases and a three-case set that turns the current case into
 * seismic coefficients over time. A case keeps its samples and six per-component extremes. GetPeak
 * turns a pair of extremes into a peak in gal, which GetAccelerationAt, GetMaxCoefficient and the
 * two coefficient updates divide by kGalPerG to work in g. GetAccelerationAt maps simulation time
 * to waveform time through timeOffset, finds the surrounding samples by bisection and interpolates
 * between them. Serialization switches on the file version between a three-component layout and an
 * older time-and-EW layout.
 */
#include "model/quake_wave.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "conditions/calc_condition.h"
#include "platform/archive.h"

namespace {

// Largest sample count a stored case may give.
constexpr std::int64_t kMaxSamples = 100000000;

bool IsUndefinedExtreme(double v) { return std::fabs(v) == 9e32; }

// A peak of 0 makes callers treat the component as absent: GetAccelerationAt uses a factor of 0
// and UpdateCoefficientScale skips it.
double Peak(double max, double min) {
  if (IsUndefinedExtreme(max) || IsUndefinedExtreme(min)) return 0.0;
  return std::max(std::fabs(max), std::fabs(min));
}

}  // namespace

void QuakeWaveCase::Clear() {
  name.clear();
  samples.RemoveAll();
  // The tests show that these kNoValue extremes make GetPeak return 0 until UpdateMinMax or
  // loading sets them.
  maxEW = maxNS = maxUD = kNoValue;
  minEW = minNS = minUD = kNoValue;
}

std::optional<Point4D> QuakeWaveCase::GetSample(std::int32_t index) const {
  if (index < 0 || index >= samples.GetCount()) return std::nullopt;
  return samples[index];
}

// Both extremes start at 0, so the maximum is never negative and the minimum never positive.
// Example: UD values 1 and 1 still give minUD 0.
void QuakeWaveCase::UpdateMinMax() {
  maxEW = maxNS = maxUD = 0.0;
  minEW = minNS = minUD = 0.0;
  for (const Point4D& s : samples) {
    maxEW = std::max(maxEW, s.x);
    maxNS = std::max(maxNS, s.y);
    maxUD = std::max(maxUD, s.z);
    minEW = std::min(minEW, s.x);
    minNS = std::min(minNS, s.y);
    minUD = std::min(minUD, s.z);
  }
}

double QuakeWaveCase::GetPeak(std::int32_t component) const {
  switch (component) {
    case 0: return Peak(maxEW, minEW);
    case 1: return Peak(maxNS, minNS);
    case 2: return Peak(maxUD, minUD);
    default: return 0.0;
  }
}

void QuakeWaveCase::Serialize(platform::Archive& ar, std::int32_t version) {
  // From 20020126 each sample is stored as x, y, z, t (32 bytes). Earlier files hold only t and EW
  // (16 bytes) per sample, and only the EW extremes.
  const bool threeComponents = version >= 20020126;
  if (ar.IsStoring()) {
    ar.WriteString(name);
    ar << maxEW << minEW;
    if (threeComponents) ar << maxNS << minNS << maxUD << minUD;
    ar << samples.GetCount();
    for (const Point4D& s : samples) {
      if (threeComponents)
        ar << s.x << s.y << s.z << s.t;
      else
        ar << s.t << s.x;
    }
    return;
  }
  // Clear runs first so no earlier samples remain and, in the older layout, the NS and UD extremes
  // stay kNoValue.
  Clear();
  name = ar.ReadString();
  ar >> maxEW >> minEW;
  if (threeComponents) ar >> maxNS >> minNS >> maxUD >> minUD;
  // ReadCount gets the per-sample size and the kMaxSamples cap; the tests show that oversized and
  // negative counts raise platform::BadFormat.
  const std::int32_t n = ar.ReadCount(threeComponents ? 32 : 16, kMaxSamples, "waveform samples");
  for (std::int32_t k = 0; k < n; ++k) {
    if (threeComponents) {
      double x, y, z, t;
      ar >> x >> y >> z >> t;
      samples.Add(x, y, z, t);
    } else {
      double t, a;
      ar >> t >> a;
      // Old samples carry EW only; NS and UD are set to kNoValue.
      samples.Add(a, kNoValue, kNoValue, t);
    }
  }
}

void QuakeWaveSet::Reset() {
  for (auto& c : cases) c.Clear();
  currentCase = 0;
  timeOffset = 0.0;
}

const QuakeWaveCase& QuakeWaveSet::Current() const {
  // An out-of-range index falls back to case 0 instead of failing.
  if (currentCase < 0 || currentCase >= kCaseCount) return cases[0];
  return cases[static_cast<std::size_t>(currentCase)];
}

Point3D QuakeWaveSet::GetAccelerationAt(double t, const Point3D& k) const {
  const double d = t - timeOffset;
  if (d < 0.0) return {0.0, 0.0, 0.0};
  const QuakeWaveCase& wave = Current();
  const Point4DArray& s = wave.samples;
  const std::int32_t count = s.GetCount();

  Point3D a(0.0, 0.0, 0.0);
  // With fewer than two samples, or d outside the first and last sample times, a stays zero. The
  // negated comparisons accept d exactly at either end.
  if (count >= 2 && !(s[0].t > d) && !(d > s[count - 1].t)) {
    std::int32_t lo = 0, hi = count - 1;
    // The bisection keeps s[lo].t <= d <= s[hi].t, because mid becomes hi only when its time
    // exceeds d. It stops once at most seven samples remain.
    while (hi - lo > 6) {
      const std::int32_t mid = (lo + hi) / 2;
      if (s[mid].t > d)
        hi = mid;
      else
        lo = mid;
    }
    // The window from lo to hi inclusive goes to InterpolateAt with d; the tests show the result
    // matches linear interpolation between neighbouring samples.
    Point4DArray window;
    for (std::int32_t k2 = lo; k2 <= hi; ++k2) window.Append(s[k2]);
    a = window.InterpolateAt(d);
  }
  a = a * (1.0 / kGalPerG);

  // Each factor is the maximum coefficient divided by the peak in g, so the peak sample maps to
  // that coefficient; a zero peak gives a factor of 0. Example: d = 0.5 between EW 0 and 100 gives
  // 50 gal; with an EW peak of 200 gal and a maximum of 0.2, the result is 50/980 * 0.2 /
  // (200/980) = 0.05.
  auto factor = [](double maxCoefficient, double peakGal) {
    const double p = peakGal / kGalPerG;
    return p != 0.0 ? maxCoefficient / p : 0.0;
  };
  return {a.x * factor(k.x, wave.GetPeak(0)), a.y * factor(k.y, wave.GetPeak(1)),
          a.z * factor(k.z, wave.GetPeak(2))};
}

// Takes the last sample as the latest time; example: a last sample at 2 s with offset 10 gives 12.
double QuakeWaveSet::GetEndTime() const {
  const Point4DArray& s = Current().samples;
  if (s.GetCount() < 2) return 0.0;
  return s[s.GetCount() - 1].t + timeOffset;
}

double QuakeWaveSet::GetMaxCoefficient(std::int32_t component) const {
  return Current().GetPeak(component) / kGalPerG;
}

void QuakeWaveSet::UpdateCoefficientScale(CDataCalcCondition& r) const {
  const QuakeWaveCase& wave = Current();
  double* maxima[3] = {&r.kxMax, &r.kyMax, &r.kvMax};
  double* multipliers[3] = {&r.ewMultiplier, &r.nsMultiplier, &r.udMultiplier};
  for (int c = 0; c < 3; ++c) {
    const double p = wave.GetPeak(c);
    // Zero, undefined and tiny peaks are skipped, so the multiplier is kept; the negated test also
    // skips NaN.
    if (!(p > 1e-9)) continue;
    const double g = p / kGalPerG;
    // The multiplier changes only when multiplier times peak misses the maximum by more than
    // 0.001. Example: a 490 gal peak is 0.5 g; a multiplier of 1 gives 0.5 against a maximum of
    // 0.3, so the multiplier becomes 0.6, and a second call changes nothing.
    if (std::fabs(*multipliers[c] * g - *maxima[c]) > 0.001) *multipliers[c] = *maxima[c] / std::fabs(g);
  }
}

void QuakeWaveSet::UpdateCoefficients(CDataCalcCondition& r) const {
  const QuakeWaveCase& wave = Current();
  double* maxima[3] = {&r.kxMax, &r.kyMax, &r.kvMax};
  double* multipliers[3] = {&r.ewMultiplier, &r.nsMultiplier, &r.udMultiplier};
  for (int c = 0; c < 3; ++c) {
    const double g = wave.GetPeak(c) / kGalPerG;
    // There is no peak guard here: a zero peak gives g = 0, so any maximum above 0.001 becomes 0.
    if (std::fabs(*multipliers[c] * g - *maxima[c]) > 0.001) *maxima[c] = *multipliers[c] * std::fabs(g);
  }
}

void QuakeWaveSet::Serialize(platform::Archive& ar, std::int32_t version) {
  if (ar.IsStoring()) {
    // kCaseCount is always written as the count, and every case is stored.
    ar << kCaseCount << currentCase;
    if (version >= 20020124) ar << timeOffset;
    for (auto& c : cases) c.Serialize(ar, version);
    return;
  }
  std::int32_t count = 0, current = 0;
  ar >> count >> current;
  // Both checks run before any assignment, so a refused stream leaves currentCase and timeOffset
  // unchanged.
  ar.Check(count <= kCaseCount, "earthquake waveforms: more than three cases");
  ar.Check(current >= 0 && current < kCaseCount, "earthquake waveforms: current case outside 0 to 2");
  currentCase = current;
  if (version >= 20020124) ar >> timeOffset;
  // Only the first count slots are read; later slots keep what they already held.
  for (std::int32_t k = 0; k < count; ++k) cases[static_cast<std::size_t>(k)].Serialize(ar, version);
}
