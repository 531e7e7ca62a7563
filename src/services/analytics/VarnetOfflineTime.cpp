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
      prefs.SetFloat("varnet_offlineTime",
                     prefs.GetFloat("varnet_offlineTime") + static_cast<float>(now - offlineStartTime));
      prefs.Save();
      offlineStartTime = now;
    }
    return std::nullopt;
  }
  const float stored = prefs.GetFloat("varnet_offlineTime");
  if (stored == 0.0f) return std::nullopt;
  // Whole seconds, halves to the even neighbour.
  return std::llrint(static_cast<double>(stored));
}

void VarnetOfflineTime::Reported(PreferenceStore& prefs) {
  prefs.SetFloat("varnet_offlineTime", 0.0f);
  prefs.Save();
  offlineStartTime = 0.0;
}

}  // namespace cakeants
