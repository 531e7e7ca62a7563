// Where the ads manager's revenue reports go besides the events: the
// attribution SDK's ad-revenue report and the analytics wrapper's revenue and
// custom-event calls. The application passes its own; without one the report
// goes to the log.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace cakeants {

struct AttributionAdRevenue {
  std::string source;
  double revenue = 0.0;
  std::string currency;
  std::string networkName;
  std::string placement;
  std::optional<int> impressions;  // set when the ad was counted as watched
};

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
