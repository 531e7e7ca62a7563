// The interstitial timing rules of the ads manager (VarnetAds): the start
// delay, the gaps between interstitials, the cool-down after a rewarded ad and
// the per-placement switches of the remote configuration.
#pragma once

#include <string_view>

namespace cakeants {

class VarnetAds;

class VarnetAdTiming {
 public:
  explicit VarnetAdTiming(VarnetAds& ads) : ads(ads) {}

  // Seconds after the start before the first interstitial.
  double TimeAfterStart();
  // The gap before the interstitial after `count` shown ones.
  int BetweenInterstitials(int count, int betweenInterstitial);
  bool PlacementAllowed(std::string_view placement);
  bool IntervalPassed();
  bool ShouldShowInterstitial(std::string_view placement);

 private:
  VarnetAds& ads;
};

}  // namespace cakeants
