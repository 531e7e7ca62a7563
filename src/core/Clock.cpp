/*
 * Advance feeds one capped frame length into the scaled and unscaled clocks, while UnixTime asks a
 * replaceable source.
 */
#include "core/Clock.h"

#include <algorithm>
#include <chrono>

namespace cakeants {

double SystemUnixTime() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count();
}

Clock::Clock() : unixTimeSource(SystemUnixTime) {}

void Clock::Advance(double realSeconds) {
  const double real = std::max(0.0, realSeconds);
  realTime += real;
  // At scale 0.5, a 2 s stall adds 2 to realTime but 1/6 to gameTime: capped to 1/3, then halved.
  const double frame = std::min(real, MAX_FRAME_TIME);
  unscaledDeltaTime = static_cast<float>(frame);
  deltaTime = static_cast<float>(frame * timeScale);
  gameTime += frame * timeScale;
  ++frameCount;
}

void Clock::SetTimeScale(float scale) {
  timeScale = std::max(0.0f, scale);
}

double Clock::UnixTime() const {
  return unixTimeSource();
}

void Clock::SetUnixTimeSource(std::function<double()> source) {
  // Calling an empty std::function throws, so one is never stored.
  unixTimeSource = source ? std::move(source) : std::function<double()>(SystemUnixTime);
}

}  // namespace cakeants
