#include "frontend/LoadSequence.h"

#include <algorithm>

namespace cakeants {

void LoadSequence::Finish() {
  fill = 1.0f;
  phase = Phase::Pausing;
  paused = 0.0f;
}

bool LoadSequence::Step(float dt, bool servicesReady, std::optional<double> realElapsed) {
  switch (phase) {
    case Phase::Loading:
      // The time limit is checked on the frame after it was reached, so a
      // last frame of loading is always shown before the bar jumps to full.
      if (realElapsed.value_or(t) >= barDuration) {
        Finish();
        return false;
      }
      t += dt;
      fill = barDuration > 0.0f ? std::clamp(t / barDuration, 0.0f, 1.0f) : 1.0f;
      if (t >= minTime && servicesReady) Finish();
      return false;
    case Phase::Pausing:
      paused += dt;
      if (paused < FINISH_PAUSE) return false;
      phase = Phase::Done;
      return true;
    case Phase::Done: return false;
  }
  return false;
}

}  // namespace cakeants
