/*
 * Adds up offline stretches in the preference store from a series of samples, and gives the sum
 * once a sample is online. Step keeps answering the same sum until Reported clears it.
 */
#include "services/analytics/VarnetOfflineTime.h"

#include <cmath>

#include "core/PreferenceStore.h"

namespace cakeants {

std::optional<long long> VarnetOfflineTime::Step(PreferenceStore& prefs, double now, bool offline,
                                                 double waitForSeconds) {
  if (offline) {
    if (offlineStartTime == 0.0) {
      offlineStartTime = now;
    } else if (now - offlineStartTime >= waitForSeconds) {
      SetSaved(prefs, Saved(prefs) + static_cast<float>(now - offlineStartTime));
      prefs.Save();
      // Restarting here counts each second once: with a wait of 10 and a start at 100, a sample at
      // 111 saves 11 and counting goes on from 111.
      offlineStartTime = now;
    }
    return std::nullopt;
  }
  const float stored = Saved(prefs);
  if (stored == 0.0f) return std::nullopt;
  // Whole seconds, halves to the even neighbour.
  return std::llrint(static_cast<double>(stored));
}

void VarnetOfflineTime::Reported(PreferenceStore& prefs) {
  SetSaved(prefs, 0.0f);
  prefs.Save();
  offlineStartTime = 0.0;
}

float VarnetOfflineTime::Saved(const PreferenceStore& prefs) {
  return prefs.GetFloat(KEY);
}

void VarnetOfflineTime::SetSaved(PreferenceStore& prefs, float seconds) {
  prefs.SetFloat(KEY, seconds);
}

}  // namespace cakeants
