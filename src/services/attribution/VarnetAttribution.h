// Attribution forwarding: starts the install-attribution SDK once the services
// have started, learns this installation's attribution after a short wait and
// copies it into the services' saved attribution fields, reports it
// ("conversion_data") and applies the campaign tier of the ad timings. Owned
// by VarnetManager, which starts it when the game settings name an attribution
// app id and gives it what it needs as an AttributionHost.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Routine.h"
#include "services/attribution/AttributionSdk.h"

namespace cakeants {

class RoutineRunner;

// What attribution forwarding reads from and hands to the services that own it.
class AttributionHost {
 public:
  virtual ~AttributionHost() = default;
  // The routines the forwarding runs on; null: it does not run.
  virtual RoutineRunner* Routines() = 0;
  // The services have started (the forwarding waits for it).
  virtual bool Started() = 0;
  // The attribution SDK's app token from the game settings.
  virtual std::string AttributionAppToken() = 0;
  virtual std::string AppVersion() = 0;
  virtual std::string DeviceId() = 0;
  // The attribution source saved so far ("" when none).
  virtual std::string Source() = 0;
  // The attribution SDK's device id, saved with the next attribution.
  virtual std::string ExternalDeviceId() = 0;
  virtual void SetExternalDeviceId(std::string id) = 0;
  virtual void SendEvent(std::string_view eventName, std::string_view context) = 0;
  virtual void SendEventAfterInit(std::string eventName, std::string context) = 0;
  // Saves and reports the attribution's fields.
  virtual void SendAttribution(std::string source, std::string campaign, std::string creative,
                               std::string trackerToken, std::string externalDeviceId,
                               std::string adGroup) = 0;
  // Applies the campaign's tier of the ad timings; returns the status that
  // "ads_timing_config" reports.
  virtual std::string ApplyCampaignTier(const std::string& campaign) = 0;
};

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
  // `host` must outlive the forwarding.
  VarnetAttribution(AttributionHost& host, AttributionSdk* sdk);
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

  AttributionHost& host;
  AttributionSdk* sdk = nullptr;
  RoutineHandle routine;
  bool started = false;
  std::optional<std::string> adidAnswer;
  bool attributionAnswered = false;
  std::optional<AttributionRecord> attributionAnswer;
};

}  // namespace cakeants
