// Constants shared by the numeric code.
#pragma once

#include <limits>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
// Magnitudes at or below it count as zero in axis and graph arithmetic.
inline constexpr double kTinyMagnitude = 1.1e-99;

// The angle in radians, in degrees.
inline double ConvertRadiansToDegrees(double angle) { return angle * 180.0 / kPi; }
