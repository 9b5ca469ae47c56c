/*
 * Interpolates the ru table at a simulation time and reads and writes the ru and rainfall tables.
 * RuHistory::Serialize picks its layout by file version. Files before 20020149 hold only a
 * power-of-60 exponent, which becomes the time-step factor on reading. Newer files store the
 * factor and the speed limit after a zero exponent. GetValueAt narrows the rows by bisection
 * before it interpolates.
 */
#include "model/time_history.h"

#include <cstdlib>

namespace {

// 60 to the power n by squaring (the reciprocal for negative n).
double PowerOf60(std::int32_t n) {
  double result = 1.0;
  double base = 60.0;
  // The magnitude is taken in 64 bits, so even INT_MIN has a positive exponent; n = 2 gives 3600
  // and n = -1 gives 1/60.
  std::uint64_t e = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(n)));
  while (e != 0) {
    if (e & 1u) result *= base;
    base *= base;
    e >>= 1;
  }
  return n < 0 ? 1.0 / result : result;
}

double EndTime(const Point2DArray& samples, double start) {
  if (samples.GetCount() < 2) return 0.0;
  return samples[samples.GetCount() - 1].x + start;
}

}  // namespace

void RuHistory::Clear() { *this = RuHistory(); }

void RuHistory::Serialize(platform::Archive& ar, std::int32_t version) {
  if (ar.IsStoring()) {
    // The exponent is always written as 0, because the factor itself follows.
    ar << std::int32_t{0} << start << date;
    if (version >= 20020149) ar << timeStepFactor << speedLimit;
    samples.Serialize(ar);
    return;
  }
  std::int32_t exponent = 0;
  ar >> exponent >> start >> date;
  if (version >= 20020149)
    ar >> timeStepFactor >> speedLimit;
  else
    timeStepFactor = PowerOf60(exponent);
  samples.Serialize(ar);
}

double RuHistory::GetValueAt(double t) const {
  const double d = t - start;
  if (d < 0.0) return 0.0;
  const std::int32_t count = samples.GetCount();
  if (count < 2) return 0.0;
  if (samples[0].x > d || d > samples[count - 1].x) return 0.0;
  // Invariant: samples[lo].x <= d <= samples[hi].x, so the window of at most 7 rows still brackets
  // d.
  std::int32_t lo = 0, hi = count - 1;
  while (hi - lo > 6) {
    const std::int32_t mid = (lo + hi) / 2;
    if (samples[mid].x > d)
      hi = mid;
    else
      lo = mid;
  }
  Point2DArray window;
  for (std::int32_t k = lo; k <= hi; ++k) window.Append(samples[k]);
  return window.GetYAtX(d);
}

double RuHistory::GetEndTime() const { return EndTime(samples, start); }

void RainHistory::Clear() { *this = RainHistory(); }

void RainHistory::Serialize(platform::Archive& ar, std::int32_t /*version*/) {
  ar.Io(start);
  ar.Io(date);
  samples.Serialize(ar);
}

double RainHistory::GetEndTime() const { return EndTime(samples, start); }
