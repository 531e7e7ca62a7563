/*
 * Hands revenue figures to the attribution SDK and the native layer's analytics, whichever of the
 * two pointers is set at the moment of the call. A null pointer drops the data without an error.
 */
#include "services/ads/VarnetAdRevenueReports.h"

#include "core/Log.h"
#include "services/attribution/AttributionSdk.h"
#include "services/common/VarnetNativeLayer.h"

namespace cakeants {

void VarnetAdRevenueReports::TrackAdRevenue(const AttributionAdRevenue& report) {
  if (attribution) {
    attribution->TrackAdRevenue(report);
    return;
  }
  // Only the attribution path leaves a trace in the log; the two analytics calls return silently
  // without a native layer.
  Log::Info("[Varnet Ads] no attribution SDK: ad revenue from " + report.networkName + " not reported");
}

void VarnetAdRevenueReports::AnalyticsAdRevenue(std::string_view adFormat, double revenue,
                                                std::string_view networkName, std::string_view adUnitId,
                                                bool banner) {
  if (native) native->AnalyticsAdRevenue(adFormat, revenue, networkName, adUnitId, banner);
}

void VarnetAdRevenueReports::AnalyticsCustomLogEvent(std::string_view eventName,
                                                     const std::map<std::string, double>& parameters) {
  if (native) native->AnalyticsCustomLogEvent(eventName, parameters);
}

}  // namespace cakeants
