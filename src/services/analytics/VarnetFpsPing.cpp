/*
 * A coroutine that wakes about once a second, turns the shared frame counter into a frame-rate
 * sample and adds to the saved play time. Samples gather in a local list until a ping takes them.
 * The pointers in its inputs must outlive it, as they are read after each wait.
 */
#include "services/analytics/VarnetFpsPing.h"

#include <cstddef>
#include <vector>

#include "core/Clock.h"
#include "core/PreferenceStore.h"
#include "services/analytics/VarnetPlayerProgress.h"

namespace cakeants {

Routine VarnetFpsPing(VarnetFpsPingInputs in) {
  const Clock* clock = in.clock;
  auto now = [clock] { return clock ? clock->RealTime() : 0.0; };
  PreferenceStore& prefs = *in.prefs;
  int& frames = *in.frames;
  double previousTick = now();
  int secondsSincePing = 0;
  int playSeconds = VarnetPlayerProgress::PlaySeconds(prefs);
  bool previousInLevel = *in.inLevel;
  std::vector<int> samples;
  frames = 0;
  for (;;) {
    co_await WaitRealSeconds(1.0);
    ++secondsSincePing;
    ++playSeconds;
    VarnetPlayerProgress::SetPlaySeconds(prefs, playSeconds);
    const double elapsed = now() - previousTick;
    // 60 frames in 1.02 s give 58; without a clock elapsed is 0 and so is the sample.
    const int sample = elapsed > 0.0 ? static_cast<int>(frames / elapsed) : 0;
    previousTick = now();
    frames = 0;
    const bool inLevel = *in.inLevel;
    if (inLevel != previousInLevel || secondsSincePing >= VarnetFpsPingInputs::PING_SECONDS) {
      std::string text = "[";
      for (std::size_t i = 0; i < samples.size(); ++i) text += (i ? "," : "") + std::to_string(samples[i]);
      text += "]";
      // The samples belong to the state before the change, so a ping sent on leaving a level still
      // names that level.
      const int level = previousInLevel ? VarnetPlayerProgress::Level(prefs) : 0;
      const int stage = previousInLevel ? VarnetPlayerProgress::Stage(prefs) : 0;
      in.send(level, stage, text);
      samples.clear();
      secondsSincePing = 0;
      prefs.Save();
    }
    // A second in which the state changed mixes both and is dropped; otherwise the sample opens
    // the next ping's list.
    if (*in.inLevel == previousInLevel) samples.push_back(sample);
    previousInLevel = *in.inLevel;
  }
}

}  // namespace cakeants
