// The install-attribution SDK as the services' attribution forwarding uses it:
// a global callback parameter, configure-and-start, and two asks answered by
// callback (its device id, the attribution of this installation).
// DesktopAttributionSdk is the desktop build's implementation.
#pragma once

#include <functional>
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
};

}  // namespace cakeants
