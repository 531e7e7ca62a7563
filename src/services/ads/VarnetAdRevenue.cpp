/*
 * Passes each reported impression to attribution first and then, if the remote switch allows, to
 * analytics; ads other than banners also join a running total. The total, its count and the
 * watched-ads counter live in the state of VarnetAds and are mirrored in the preferences.
 * LoadRevenueData has to run before the first report, since the next save would otherwise replace
 * the stored total with the one in memory.
 */
#include "services/ads/VarnetAdRevenue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "core/Log.h"
#include "core/PreferenceStore.h"
#include "services/ads/AdRevenueReports.h"
#include "services/ads/VarnetAdContexts.h"
#include "services/ads/VarnetAds.h"
#include "services/config/VarnetRemoteConfig.h"

namespace cakeants {
namespace {

// Only text is lowered, so part must be given in lower case.
bool ContainsNoCase(std::string_view text, std::string_view part) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find(part) != std::string::npos;
}

}  // namespace

void VarnetAdRevenue::Report(const AdInfo& ad, bool banner) {
  SendAdRevenueToAttribution(ad);
  // The switch stops analytics and the running total; attribution has its report by now.
  if (!ads.Remote().gameInternalSettings.firebase_ads_events_enabled) return;
  if (AdRevenueReports* reports = ads.Env().adReports) {
    reports->AnalyticsAdRevenue(ad.adFormat, ad.revenue, ad.networkName, ad.adUnitIdentifier, banner);
  }
  if (!banner) LogAggregatedAdRevenue(ad);
}

void VarnetAdRevenue::SendAdRevenueToAttribution(const AdInfo& ad) {
  AttributionAdRevenue report;
  report.source = "applovin_max_sdk";
  report.revenue = ad.revenue;
  report.currency = "USD";
  report.networkName = ad.networkName;
  report.placement = ad.placement;
  // The call also raises and saves the counter of the matching format. A placement that matches
  // neither format leaves impressions at its default.
  if (CountWatchedAds(ad.placement)) report.impressions = ads.s.watchedAdsCounter;
  if (AdRevenueReports* reports = ads.Env().adReports) {
    reports->TrackAdRevenue(report);
  } else {
    // RevenueCpm multiplies by 100000, so dividing first brings the log back to plain dollars.
    Log::Info("[Varnet Ads] ad revenue " + VarnetAdContexts::RevenueCpm(ad.revenue / 100000.0) +
              " USD from " + ad.networkName);
  }
}

void VarnetAdRevenue::LogAggregatedAdRevenue(const AdInfo& ad) {
  VarnetAds::State& s = ads.s;
  s._counterForAdsRevenue += 1;
  s._sumAdsRewarded += ad.revenue;
  // Saved before the threshold check, so a restart partway through a batch keeps the ads counted
  // so far.
  SaveRevenueData();
  if (s._counterForAdsRevenue < VarnetAds::AGGREGATE_ADS) return;
  if (AdRevenueReports* reports = ads.Env().adReports)
    reports->AnalyticsCustomLogEvent("AdsShown10", {{"RevenueAdsShown10", s._sumAdsRewarded}});
  // A new batch starts even when there was no receiver for the event.
  s._counterForAdsRevenue = 0;
  s._sumAdsRewarded = 0.0;
  SaveRevenueData();
}

bool VarnetAdRevenue::CountWatchedAds(std::string_view placement) {
  if (placement.empty()) return false;
  // Tested first, so a placement such as "Rewarded_Interstitial" counts as rewarded.
  if (ContainsNoCase(placement, "rewarded")) {
    IncreaseWatchedAdsCounter(VarnetAds::WATCHED_REWARDED_AD_COUNTER);
    return true;
  }
  if (ContainsNoCase(placement, "interstitial")) {
    IncreaseWatchedAdsCounter(VarnetAds::WATCHED_INTERSTITIAL_AD_COUNTER);
    return true;
  }
  return false;
}

// Each format has its own stored count, but watchedAdsCounter is shared and holds the one raised
// last. Without a store it stays as it was.
int VarnetAdRevenue::IncreaseWatchedAdsCounter(std::string_view counterName) {
  PreferenceStore* prefs = ads.Env().prefs;
  if (!prefs) return ads.s.watchedAdsCounter;
  const int value = prefs->GetInt(counterName, 0) + 1;
  prefs->SetInt(counterName, value);
  prefs->Save();
  ads.s.watchedAdsCounter = value;
  return value;
}

void VarnetAdRevenue::SaveRevenueData() {
  PreferenceStore* prefs = ads.Env().prefs;
  if (!prefs) return;
  char buffer[64];
  // The sum is stored as text in the shortest form that reads back as the same double.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), ads.s._sumAdsRewarded);
  prefs->SetString(VarnetAds::REVENUE_SUM, ec == std::errc() ? std::string(buffer, end) : std::string("0"));
  prefs->SetInt(VarnetAds::REVENUE_COUNT, ads.s._counterForAdsRevenue);
  prefs->Save();
}

void VarnetAdRevenue::LoadRevenueData() {
  if (!ads.Running()) return;
  PreferenceStore* prefs = ads.Env().prefs;
  if (!prefs) return;
  const std::string text = prefs->GetString(VarnetAds::REVENUE_SUM, "");
  double sum = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), sum);
  // The whole text must be a finite number: an empty text, "1.5x" or "inf" gives 0.0. The count
  // below is loaded either way.
  ads.s._sumAdsRewarded =
      (ec == std::errc() && end == text.data() + text.size() && std::isfinite(sum)) ? sum : 0.0;
  ads.s._counterForAdsRevenue = prefs->GetInt(VarnetAds::REVENUE_COUNT, 0);
}

std::string VarnetAdRevenue::SerializeErrorData(const AdErrorInfo& error) {
  return VarnetAdContexts::Error(error);
}

void VarnetAdRevenue::SendWaterfallInfo(std::string_view eventName, const AdInfo& ad) {
  ads.ServiceEvent(eventName, VarnetAdContexts::Waterfall(ad.waterfall));
}

void VarnetAdRevenue::SendWaterfallErrorInfo(std::string_view eventName, const AdErrorInfo& error) {
  ads.ServiceEvent(eventName, VarnetAdContexts::Waterfall(error.waterfall));
}

}  // namespace cakeants
