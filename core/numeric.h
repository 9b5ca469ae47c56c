// Value conventions and the small numeric helpers used everywhere.
//
// The no-value (kNoValue, -9e32) marks a missing coordinate, height or
// result; tests for it are exact comparisons. kTolerance is the absolute
// tolerance of float64 comparisons. All functions are pure.
#pragma once

#include <cstdint>

// The no-value: the float64 nearest to -9e32 (bytes DA 1B A6 6B CC 2F C6 C6).
inline constexpr double kNoValue = -9e32;
// Absolute tolerance of float64 comparisons.
inline constexpr double kTolerance = 1e-9;
// Pi as the program uses it.
inline constexpr double kPi = 3.141592653589793;

// True when x lies in the closed interval spanned by a and b (either order),
// widened by kTolerance at both ends.
bool IsBetween(double a, double b, double x);
// x clamped into the interval spanned by a and b (either order); no tolerance.
double ClampToRange(double a, double b, double x);
// x rounded to a multiple of |step|, halves towards +infinity; the no-value
// for a zero step.
double RoundToMultiple(double x, double step);
// x rounded to n decimals (negative n: tens, hundreds, ...), halves towards
// +infinity; the no-value stays the no-value.
double RoundToDecimals(double x, std::int32_t n);
// -1, 0 or 1, with |x| < kTolerance counting as 0.
std::int32_t SignWithTolerance(double x);
// Splits x into a decimal mantissa (|m| in [1, 10) for ordinary values) and
// a power of ten; both 0 for x = 0.
void SplitMantissaExponent(double x, double& mantissa, std::int32_t& exponent);
// x to the power 2.0 (through the library power function).
double Square(double x);
void SwapDouble(double& a, double& b);
void SwapInt(std::int32_t& a, std::int32_t& b);
// Angle conversions; the no-value stays the no-value.
double RadToDeg(double radians);
double DegToRad(double degrees);
