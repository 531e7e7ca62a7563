// The services' "ping": once a real second a frame-rate sample and the saved
// play time; the samples go out every PING_SECONDS and whenever play enters or
// leaves a level (with the level and stage while in one). The services'
// manager starts it once the services started and counts the frames.
#pragma once

#include <functional>
#include <string>

#include "core/Routine.h"

namespace cakeants {

class Clock;
class PreferenceStore;

struct VarnetFpsPingInputs {
  static constexpr int PING_SECONDS = 20;
  PreferenceStore* prefs = nullptr;  // required
  const Clock* clock = nullptr;
  const bool* inLevel = nullptr;  // required: true while a level is played
  int* frames = nullptr;          // required: frames since the last sample, reset by the ping
  // Sends the ping with the samples as "[n,n,...]".
  std::function<void(int level, int stage, std::string samples)> send;
};

Routine VarnetFpsPing(VarnetFpsPingInputs in);

}  // namespace cakeants
