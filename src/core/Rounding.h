// Rounding to the nearest integer with halves going to the even neighbour,
// so 493.5 gives 494 and 492.5 gives 492. Used wherever a value is "rounded".
#pragma once

#include <cmath>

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

}  // namespace cakeants
