// One place of the slot row; free while Active is false (the other fields then
// mean nothing). Owned by the box system, read by the drawing.
#pragma once

#include <string>

namespace cakeants {

struct Slot {
  std::string Color;       // colour key of the box in the slot
  int Count = 0;           // ants still to be released
  float Timer = 0.0f;      // seconds gathered towards the next release attempt
  float Pulse = 0.0f;      // remaining seconds of the pulse after a release (starts at 0.15)
  bool Active = false;     // occupied
  float JumpTimer = 0.0f;  // remaining seconds of the jump from the stack (starts at 0.25)
  float JumpFromX = 0.0f;  // box's left edge in its column when the jump began
  float JumpFromY = 0.0f;  // box's top edge in its column when the jump began
};

}  // namespace cakeants
