// A rectangle of the logical canvas (x, y of the top-left corner, width,
// height) as the HUD and overlay buttons use it. Hit tests are half-open: the
// left and top edges are in, the right and bottom edges out.
#pragma once

#include "core/Vec2.h"

namespace cakeants {

struct CanvasRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

}  // namespace cakeants
