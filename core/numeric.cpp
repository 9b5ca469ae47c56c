#include "core/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

// 10^n for n >= 0 by repeated squaring (exact for n <= 22).
double PowerOfTen(std::int32_t n) {
  double result = 1.0;
  double base = 10.0;
  // Work on an unsigned copy so that the most negative int32 cannot overflow.
  std::uint32_t e = static_cast<std::uint32_t>(n);
  while (e != 0) {
    if (e & 1u) result *= base;
    base *= base;
    e >>= 1;
  }
  return result;
}

std::uint32_t Magnitude(std::int32_t n) {
  return n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
}

}  // namespace

bool IsBetween(double a, double b, double x) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  if (x < lo - kTolerance) return false;
  return x <= hi + kTolerance;
}

double ClampToRange(double a, double b, double x) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  if (lo < x && x < hi) return x;
  if (x < lo) return lo;
  return std::min(hi, x);
}

double RoundToMultiple(double x, double step) {
  if (step == 0.0) return kNoValue;
  const double s = std::fabs(step);
  const double q = x / s;
  if (q == kNoValue) return q * s;
  if (std::fabs(q) < 0.499999999) return 0.0;
  double c = std::floor(q + 0.5);
  const double f = 1.0 - std::fabs((q + 0.5) - c);
  // A quotient that misses a half only by representation error is rounded
  // up like the half itself.
  if (f < 0.1 && f / (std::fabs(std::floor(q)) / 10.0 + 1.0) < kTolerance) c += 1.0;
  return c * s;
}

double RoundToDecimals(double x, std::int32_t n) {
  double p = PowerOfTen(static_cast<std::int32_t>(std::min<std::uint32_t>(Magnitude(n), 400)));
  if (n < 0) p = 1.0 / p;
  if (x == kNoValue) return x;
  if (0.5 / p - kTolerance > std::fabs(x)) return 0.0;
  const double scaled = x * p;
  double c = std::floor(scaled + 0.5);
  const double f = 1.0 - std::fabs((scaled + 0.5) - c);
  // The guard's scale comes from the unscaled value.
  if (f < 0.1 && f / (std::fabs(std::floor(x)) / 10.0 + 1.0) < kTolerance) c += 1.0;
  return c / p;
}

std::int32_t SignWithTolerance(double x) {
  if (std::fabs(x) < kTolerance) return 0;
  return x > 0.0 ? 1 : -1;
}

void SplitMantissaExponent(double x, double& mantissa, std::int32_t& exponent) {
  mantissa = 0.0;
  exponent = 0;
  if (x == 0.0) return;
  if (!std::isfinite(x)) {  // no decade to speak of; keep the value whole
    mantissa = x;
    return;
  }
  const double l = std::log10(std::fabs(x));
  std::int32_t e = static_cast<std::int32_t>(std::trunc(l + kTolerance));
  if (l < 0.0) e -= 1;
  exponent = e;
  const double p = PowerOfTen(static_cast<std::int32_t>(Magnitude(e)));
  mantissa = e > 0 ? x * (1.0 / p) : x * p;
}

double Square(double x) { return std::pow(x, 2.0); }

void SwapDouble(double& a, double& b) { std::swap(a, b); }

void SwapInt(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }

double RadToDeg(double radians) {
  if (radians == kNoValue) return radians;
  return radians * 180.0 / kPi;
}

double DegToRad(double degrees) {
  if (degrees == kNoValue) return degrees;
  return degrees * kPi / 180.0;
}
