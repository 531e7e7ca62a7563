// What a picture generator returns (a square picture and the palette drawn
// for it) and the steps every picture generator starts with. Cells hold a
// palette key or "" (empty); row 0 is the top of the picture.
#pragma once

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "generators/GeneratorRandom.h"
#include "model/LevelDef.h"
#include "model/PaletteColor.h"

namespace cakeants {

struct GeneratorResult {
  cakeants::Grid Picture;
  std::vector<PaletteColor> Palette;  // every key of the picture is one of these
};

// An empty size x size picture, the palette of colorCount pool colours (the
// generator's first draws) and its keys in palette order. The count is kept
// to 1 ... 30 so keys[0] always exists.
struct PictureStart {
  GeneratorResult Result;
  std::vector<std::string> Keys;
};
PictureStart StartPicture(int size, int colorCount, GeneratorRandom& rng);

inline constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Angle of an offset from the picture centre: 0 towards row 0, growing towards
// higher columns, in [0, 2pi).
inline double CellAngle(double dx, double dy) {
  double theta = std::atan2(dx, -dy);
  if (theta < 0.0) theta += TWO_PI;
  return theta;
}

// a mod m for a >= 0; a itself when m <= 0, so a formula dividing by a count
// that came out 0 degrades instead of dividing by zero.
inline int ModOr(int a, int m) {
  return m > 0 ? a % m : a;
}

}  // namespace cakeants
