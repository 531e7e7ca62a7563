// Rounding to the nearest integer with halves going to the even neighbour,
// so 493.5 gives 494 and 492.5 gives 492. Used wherever a value is "rounded".
// Also the reading of a file's double as a float.
#pragma once

#include <cmath>
#include <limits>

namespace cakeants {

inline double RoundHalfEven(double v) {
  const double floorV = std::floor(v);
  const double diff = v - floorV;
  if (diff < 0.5) return floorV;
  if (diff > 0.5) return floorV + 1.0;
  return std::fmod(floorV, 2.0) == 0.0 ? floorV : floorV + 1.0;
}

inline int RoundToInt(double v) {
  return static_cast<int>(RoundHalfEven(v));
}

// The float nearest to a double read from a file; false when there is none
// (NaN, infinite, or beyond the largest float by more than half a step). The
// shortest text of the largest float, 3.4028235e38, is a double just above it
// and must read back as that float.
inline bool DoubleToFloat(double value, float& out) {
  constexpr double LARGEST = std::numeric_limits<float>::max();
  // Half a float step (2^104 up there) above the largest float: anything
  // below it rounds to the largest float, anything from it on to infinity.
  constexpr double ROUNDS_TO_LARGEST = LARGEST + 0x1p103;
  if (!std::isfinite(value) || std::fabs(value) >= ROUNDS_TO_LARGEST) return false;
  out = std::fabs(value) > LARGEST ? static_cast<float>(std::copysign(LARGEST, value))
                                   : static_cast<float>(value);
  return true;
}

}  // namespace cakeants
