// The hole between the picture and the slot row where ants disappear: its
// logical centre, set when a level is applied. Read by the ants and the drawing.
#pragma once

#include "core/Vec2.h"

namespace cakeants {

class HoleSystem {
 public:
  void Init(float x, float y) {
    X = x;
    Y = y;
  }
  Vec2 GetPosition() const { return {X, Y}; }

  float X = 0.0f;
  float Y = 0.0f;
};

}  // namespace cakeants
