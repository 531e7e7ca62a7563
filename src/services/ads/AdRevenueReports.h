// Where the ads manager's revenue reports go besides the events: the
// attribution SDK's ad-revenue report and the analytics wrapper's revenue and
// custom-event calls. VarnetAdRevenueReports hands them to the attribution SDK
// and the native layer; tests pass their own.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "services/attribution/AttributionSdk.h"

namespace cakeants {

class AdRevenueReports {
 public:
  virtual ~AdRevenueReports() = default;

  virtual void TrackAdRevenue(const AttributionAdRevenue& report) = 0;
  virtual void AnalyticsAdRevenue(std::string_view adFormat, double revenue, std::string_view networkName,
                                  std::string_view adUnitId, bool banner) = 0;
  virtual void AnalyticsCustomLogEvent(std::string_view eventName,
                                       const std::map<std::string, double>& parameters) = 0;
};

}  // namespace cakeants
