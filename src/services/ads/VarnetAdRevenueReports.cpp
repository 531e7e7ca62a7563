#include "services/ads/VarnetAdRevenueReports.h"

#include "core/Log.h"
#include "services/VarnetManager.h"
#include "services/attribution/AttributionSdk.h"
#include "services/common/VarnetNativeLayer.h"

namespace cakeants {

void VarnetAdRevenueReports::TrackAdRevenue(const AttributionAdRevenue& report) {
  if (env.attribution) {
    env.attribution->TrackAdRevenue(report);
    return;
  }
  Log::Info("[Varnet Ads] no attribution SDK: ad revenue from " + report.networkName + " not reported");
}

void VarnetAdRevenueReports::AnalyticsAdRevenue(std::string_view adFormat, double revenue,
                                                std::string_view networkName, std::string_view adUnitId,
                                                bool banner) {
  if (env.native) env.native->AnalyticsAdRevenue(adFormat, revenue, networkName, adUnitId, banner);
}

void VarnetAdRevenueReports::AnalyticsCustomLogEvent(std::string_view eventName,
                                                     const std::map<std::string, double>& parameters) {
  if (env.native) env.native->AnalyticsCustomLogEvent(eventName, parameters);
}

}  // namespace cakeants
