// Attribution forwarding: starts the install-attribution SDK once the services
// have started, learns this installation's attribution after a short wait and
// copies it into the services' saved attribution fields, reports it
// ("conversion_data") and applies the campaign tier of the ad timings. Owned
// by VarnetManager, which starts it when the game settings name an attribution app id.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Routine.h"
#include "services/attribution/AttributionSdk.h"

namespace cakeants {

class VarnetManager;

// The social network's install referrer as the attribution carries it (JSON text).
struct FbInstallReferrerData {
  std::string fb_install_referrer_publisher_platform;
  std::string fb_install_referrer_campaign_group_name;
  std::string fb_install_referrer_adgroup_name;

  // Absent members stay empty; nullopt (with why) when the text is not a JSON object.
  static std::optional<FbInstallReferrerData> FromJsonText(std::string_view text, std::string* why = nullptr);
};

// The context of "conversion_data": the attribution as received, members in this order.
struct AttributionRawData {
  std::string adid, network, adgroup, campaign, creative, clickLabel, trackerName, trackerToken, costType;
  double costAmount = 0.0;
  std::string costCurrency, fbInstallReferrer;
  int tryCount = 0;

  // Cost amount 0 when the record has none.
  static AttributionRawData From(const AttributionRecord& record, std::string adid, int tryCount);
  std::string ToJsonText() const;
};

class VarnetAttribution {
 public:
  static constexpr double ATTRIBUTION_CHECK_SECONDS = 5.0;  // real time after the SDK started

  // sdk may be null: forwarding then logs that there is no attribution SDK and stops.
  VarnetAttribution(VarnetManager& manager, AttributionSdk* sdk);
  ~VarnetAttribution();
  VarnetAttribution(const VarnetAttribution&) = delete;
  VarnetAttribution& operator=(const VarnetAttribution&) = delete;

  // Starts the forwarding routine; later calls do nothing.
  void Init();
  bool Running() const;

  // Saves the attribution's fields, reports "conversion_data" and applies the
  // campaign tier (then reports "ads_timing_config").
  void ForwardAttribution(const AttributionRecord& attribution, int tryCount);

 private:
  Routine ForwardingRoutine();

  VarnetManager& manager;
  AttributionSdk* sdk = nullptr;
  RoutineHandle routine;
  bool started = false;
  std::optional<std::string> adidAnswer;
  bool attributionAnswered = false;
  std::optional<AttributionRecord> attributionAnswer;
};

}  // namespace cakeants
