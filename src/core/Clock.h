// The frame clocks every scene and routine reads: frame time (scaled by the
// time scale and unscaled), game time that follows the scale, real time since
// start, the frame count and the current Unix time. The application loop
// advances it once per frame; tests advance it by hand.
#pragma once

#include <cstdint>
#include <functional>

namespace cakeants {

class Clock {
 public:
  // A stalled frame (a debugger break, a dragged window) counts as at most this
  // long, so simulations never take one huge step.
  static constexpr double MAX_FRAME_TIME = 1.0 / 3.0;

  Clock();

  // Starts a new frame that lasted realSeconds of wall-clock time.
  void Advance(double realSeconds);

  // Frame time in seconds, scaled by the time scale.
  float DeltaTime() const { return deltaTime; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime; }
  // Game time since start in seconds; it follows the time scale.
  double Time() const { return gameTime; }
  // Unscaled time since start in seconds.
  double RealTime() const { return realTime; }
  // Frames started so far; 0 before the first frame.
  std::int64_t FrameCount() const { return frameCount; }

  // Negative scales are taken as 0 (time stands still).
  void SetTimeScale(float scale);

  // Seconds since 1970-01-01 UTC, with a fraction.
  double UnixTime() const;
  // Replaces the wall clock behind UnixTime (tests); an empty function restores it.
  void SetUnixTimeSource(std::function<double()> source);

 private:
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double gameTime = 0.0;
  double realTime = 0.0;
  std::int64_t frameCount = 0;
  float timeScale = 1.0f;
  std::function<double()> unixTimeSource;
};

// The system's wall clock in Unix seconds.
double SystemUnixTime();

}  // namespace cakeants
