/*
 * Typed access to three integers in the preference store, with no state of its own. The setters
 * leave Save to the caller, as the ping does: it sets the play time each second but saves only
 * when it sends.
 */
#include "services/analytics/VarnetPlayerProgress.h"

#include "core/PreferenceStore.h"

namespace cakeants {

int VarnetPlayerProgress::Level(const PreferenceStore& prefs) {
  return prefs.GetInt(LEVEL_KEY);
}

void VarnetPlayerProgress::SetLevel(PreferenceStore& prefs, int level) {
  prefs.SetInt(LEVEL_KEY, level);
}

int VarnetPlayerProgress::Stage(const PreferenceStore& prefs) {
  return prefs.GetInt(STAGE_KEY);
}

void VarnetPlayerProgress::SetStage(PreferenceStore& prefs, int stage) {
  prefs.SetInt(STAGE_KEY, stage);
}

int VarnetPlayerProgress::PlaySeconds(const PreferenceStore& prefs) {
  return prefs.GetInt(PLAY_TIME_KEY);
}

void VarnetPlayerProgress::SetPlaySeconds(PreferenceStore& prefs, int seconds) {
  prefs.SetInt(PLAY_TIME_KEY, seconds);
}

}  // namespace cakeants
