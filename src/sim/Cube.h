// One coloured cube of the picture: its cell, colour, logical centre and the
// reservation and taking flags. Owned by CakeSystem (which creates every cube
// of a level in Init); ants and the box system hold plain pointers to it that
// stay valid until the next CakeSystem::Init.
#pragma once

#include <string>

namespace cakeants {

class Cube {
 public:
  // `id` is the cube's number in its level (CakeSystem counts from 0).
  Cube(int id, int row, int col, std::string color, float worldX, float worldY);

  int Id = 0;
  int Row = 0;
  int Col = 0;
  std::string Color;
  float WorldX = 0.0f;
  float WorldY = 0.0f;
  bool Reserved = false;   // an ant is going for it or is about to be sent for it
  int ReservedBy = -1;     // id of that ant, or -1
  bool Eaten = false;      // taken by an ant; no longer part of the picture
  float TakeTimer = 0.0f;  // seconds an ant has spent taking it
  bool OnGrid = true;      // true from creation until it is taken
};

}  // namespace cakeants
