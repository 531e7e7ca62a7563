// The ads manager's revenue reports as this build sends them: the ad-revenue
// report to the attribution SDK, the revenue and custom-event calls to the
// native layer's analytics. The services manager installs one unless the
// application passed its own.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "services/ads/AdRevenueReports.h"

namespace cakeants {

class AttributionSdk;
class VarnetNativeLayer;

class VarnetAdRevenueReports : public AdRevenueReports {
 public:
  // Reads the two SDK pointers at each call, so a later change of either is
  // followed; both pointers (not what they point to) must outlive this object.
  VarnetAdRevenueReports(AttributionSdk* const& attributionSdk, VarnetNativeLayer* const& nativeLayer)
      : attribution(attributionSdk), native(nativeLayer) {}

  void TrackAdRevenue(const AttributionAdRevenue& report) override;
  void AnalyticsAdRevenue(std::string_view adFormat, double revenue, std::string_view networkName,
                          std::string_view adUnitId, bool banner) override;
  void AnalyticsCustomLogEvent(std::string_view eventName,
                               const std::map<std::string, double>& parameters) override;

 private:
  AttributionSdk* const& attribution;
  VarnetNativeLayer* const& native;
};

}  // namespace cakeants
