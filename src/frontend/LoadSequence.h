// The loading screen's timing: the bar fills at a tenth of its width per
// second; once at least minTime of game time has passed and the services have
// started, or once barDuration of real time has passed whatever they say, the
// bar jumps to full and the next scene follows FINISH_PAUSE later. Stepped once
// per frame by LoadingScreen.
#pragma once

#include <optional>

namespace cakeants {

class LoadSequence {
 public:
  static constexpr float FINISH_PAUSE = 0.3f;

  enum class Phase { Loading, Pausing, Done };

  float barDuration = 10.0f;
  float minTime = 2.0f;
  float t = 0.0f;  // seconds elapsed while loading

  // One frame of dt seconds of game time. realElapsed: wall-clock seconds since
  // loading began (a headless run's frames go faster than the wall clock, and
  // the services' network wait is real time); without it, game time is used.
  // True on the one frame the next scene is due.
  bool Step(float dt, bool servicesReady, std::optional<double> realElapsed = std::nullopt);

  Phase CurrentPhase() const { return phase; }
  // The bar's fill, 0..1.
  float Fill() const { return fill; }

 private:
  void Finish();

  Phase phase = Phase::Loading;
  float fill = 0.0f;
  float paused = 0.0f;
};

}  // namespace cakeants
