// The revenue reports of the ads manager (VarnetAds): the ad-revenue report to
// the attribution SDK, the analytics revenue calls, the watched-ads counters,
// the ten-ad revenue aggregate with its saved keys, and the error and
// waterfall events of the ads' callbacks.
#pragma once

#include <string>
#include <string_view>

#include "services/ads/AdMediationSdk.h"

namespace cakeants {

class VarnetAds;

class VarnetAdRevenue {
 public:
  explicit VarnetAdRevenue(VarnetAds& ads) : ads(ads) {}

  // Every report of a paid interstitial or rewarded ad (banner false) or banner (true).
  void Report(const AdInfo& ad, bool banner);
  void SendAdRevenueToAttribution(const AdInfo& ad);
  void LogAggregatedAdRevenue(const AdInfo& ad);
  bool CountWatchedAds(std::string_view placement);
  int IncreaseWatchedAdsCounter(std::string_view counterName);
  void SaveRevenueData();
  void LoadRevenueData();
  static std::string SerializeErrorData(const AdErrorInfo& error);
  void SendWaterfallInfo(std::string_view eventName, const AdInfo& ad);
  void SendWaterfallErrorInfo(std::string_view eventName, const AdErrorInfo& error);

 private:
  VarnetAds& ads;
};

}  // namespace cakeants
