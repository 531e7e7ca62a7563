// The three shades of one palette colour (face, edge/shadow, highlight).
// Owned by a level's Palette; read by the cake grid, the boxes and the drawing.
#pragma once

#include "core/Color.h"

namespace cakeants {

struct ColorData {
  Color Fill;
  Color Dark;
  Color Light;

  friend bool operator==(const ColorData&, const ColorData&) = default;
};

}  // namespace cakeants
