// The install-attribution SDK as the services use it: a global callback
// parameter, configure-and-start, two asks answered by callback (its device
// id, the attribution of this installation), tracked events and ad revenue.
// DesktopAttributionSdk is the desktop build's implementation.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace cakeants {

// The attribution of one installation as the SDK reports it.
struct AttributionRecord {
  std::string trackerToken;
  std::string trackerName;
  std::string network;
  std::string campaign;
  std::string adgroup;
  std::string creative;
  std::string clickLabel;
  std::string costType;
  std::optional<double> costAmount;
  std::string costCurrency;
  std::string fbInstallReferrer;  // the social network's install referrer, JSON text; "" for none
};

// One paid ad's revenue as reported to the attribution SDK.
struct AttributionAdRevenue {
  std::string source;
  double revenue = 0.0;
  std::string currency;
  std::string networkName;
  std::string placement;
  std::optional<int> impressions;  // set when the ad was counted as watched
};

enum class AttributionEnvironment { Sandbox, Production };

struct AttributionConfig {
  std::string appToken;
  AttributionEnvironment environment = AttributionEnvironment::Production;
  std::string externalDeviceId;
  bool sendInBackground = false;
  bool costDataInAttribution = false;
};

class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;

  virtual void AddGlobalCallbackParameter(std::string_view key, std::string_view value) = 0;
  virtual void Start(const AttributionConfig& config) = 0;
  // Each answer comes once, on the main thread (possibly before the call returns).
  virtual void GetAdid(std::function<void(std::string adid)> onAdid) = 0;
  virtual void GetAttribution(std::function<void(std::optional<AttributionRecord>)> onAttribution) = 0;
  // An event by its dashboard token, with partner parameters passed on to the ad networks.
  virtual void TrackEvent(std::string_view eventToken,
                          const std::map<std::string, std::string>& partnerParameters) = 0;
  virtual void TrackAdRevenue(const AttributionAdRevenue& report) = 0;
};

}  // namespace cakeants
