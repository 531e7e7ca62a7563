// The context texts of the ad events: loaded, review, paid, closed, banner
// paid, banner clicked, the two error forms and the waterfall list. Pure text
// builders used by VarnetAds; values are inserted as they are.
#pragma once

#include <string>

#include "services/ads/AdMediationSdk.h"

namespace cakeants::VarnetAdContexts {

// revenue × 100 × 1000 in the shortest decimal form that reads back the same.
std::string RevenueCpm(double revenue);
// Seconds brought to the nearest integer, halves to the even neighbour.
long long RoundedSeconds(double seconds);

std::string Loaded(const AdInfo& ad);
std::string Review(const AdInfo& ad, const std::string& reviewCreativeId);
// placement: the one the manager kept for the current ad.
std::string Paid(const std::string& placement, const AdInfo& ad);
std::string Closed(const std::string& placement, const AdInfo& ad, double durationSeconds);
std::string BannerPaid(const AdInfo& ad);
std::string BannerClicked(const AdInfo& ad);
// Interstitial and banner errors: a JSON object written by the JSON library.
std::string Error(const AdErrorInfo& error);
std::string RewardedError(const AdErrorInfo& error);
// "[" + one object per network response + "]".
std::string Waterfall(const AdWaterfall& waterfall);

}  // namespace cakeants::VarnetAdContexts
