/*
 * Maps the ad-removal flag to an integer preference, where only exactly 1 counts as bought.
 */
#include "services/ads/VarnetNoAdsState.h"

#include "core/PreferenceStore.h"

namespace cakeants {

bool VarnetNoAdsState::Read(const PreferenceStore& prefs) {
  return prefs.GetInt(KEY) == 1;
}

void VarnetNoAdsState::Write(PreferenceStore& prefs, bool noAds) {
  prefs.SetInt(KEY, noAds ? 1 : 0);
}

}  // namespace cakeants
