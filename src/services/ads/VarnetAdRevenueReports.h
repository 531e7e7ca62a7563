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

struct VarnetEnvironment;

class VarnetAdRevenueReports : public AdRevenueReports {
 public:
  // Reads the SDKs from env at each call, so a later change of either is followed.
  explicit VarnetAdRevenueReports(const VarnetEnvironment& env) : env(env) {}

  void TrackAdRevenue(const AttributionAdRevenue& report) override;
  void AnalyticsAdRevenue(std::string_view adFormat, double revenue, std::string_view networkName,
                          std::string_view adUnitId, bool banner) override;
  void AnalyticsCustomLogEvent(std::string_view eventName,
                               const std::map<std::string, double>& parameters) override;

 private:
  const VarnetEnvironment& env;
};

}  // namespace cakeants
