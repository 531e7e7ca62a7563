/*
 * Decides whether an interstitial may be shown now, from the game clock, the shared ads state and
 * the remote configuration. Until _skipStartInterstitialAds is set only the start delay counts;
 * after that, the gap since the last interstitial and the cool-down after a rewarded ad must both
 * have passed.
 */
#include "services/ads/VarnetAdTiming.h"

#include "core/PreferenceStore.h"
#include "services/ads/VarnetAds.h"
#include "services/config/VarnetRemoteConfig.h"

namespace cakeants {

double VarnetAdTiming::TimeAfterStart() {
  const VarnetAdsConfig& config = ads.Remote().adsConfig;
  PreferenceStore* prefs = ads.Env().prefs;
  const int first = prefs ? prefs->GetInt(VarnetAds::FIRST_INSTALLATION, 0) : 0;
  // A missing store or key reads as 0 and counts as a first start. An after_first_start of zero or
  // less falls back to after_start.
  if (first == 0 && config.after_first_start > 0) return config.after_first_start;
  return config.after_start;
}

int VarnetAdTiming::BetweenInterstitials(int count, int betweenInterstitial) {
  const std::optional<std::vector<int>>& gaps = ads.s.betweenInterstitialArray;
  // With gaps {30, 60}, count 2 gives 60, while counts 0 and 3 give betweenInterstitial.
  if (gaps && count >= 1 && count <= static_cast<int>(gaps->size()))
    return (*gaps)[static_cast<std::size_t>(count - 1)];
  return betweenInterstitial;
}

bool VarnetAdTiming::PlacementAllowed(std::string_view placement) {
  const auto& list = ads.Remote().adsPlacmentSettings;
  if (!list) return true;
  for (const VarnetAdsPlacments& entry : *list) {
    // The first matching entry decides, and a status other than "on" blocks it.
    if (entry.placement == placement) return entry.status == "on";
  }
  return true;
}

bool VarnetAdTiming::IntervalPassed() {
  const VarnetAds::State& s = ads.s;
  const double now = ads.GameClock();
  if (!s._skipStartInterstitialAds) return now - s.gameStartTime >= TimeAfterStart();
  const VarnetAdsConfig& config = ads.Remote().adsConfig;
  return now - s.timeSinceLastInterstitial >=
             BetweenInterstitials(s.interstitalCounter, config.between_interstitial) &&
         now - s.timeSinceLastRewarded >= config.after_rewarded;
}

bool VarnetAdTiming::ShouldShowInterstitial(std::string_view placement) {
  return ads.MediationReady() && !ads.s.interstitialFetching && PlacementAllowed(placement) &&
         IntervalPassed();
}

}  // namespace cakeants
