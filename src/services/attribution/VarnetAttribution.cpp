/*
 * Turns an SDK's install attribution into host events and saved fields. Init starts one coroutine
 * that waits for the host, starts the SDK, waits for the device id, pauses, then asks for the
 * attribution; each callback leaves its answer in a member that a wait polls. If the network
 * differs from the host's saved source, ForwardAttribution picks source, campaign and creative,
 * from the install referrer when it can be read, and hands them to the host. AttributionRawData
 * then serialises the unaltered record for the conversion event.
 */
#include "services/attribution/VarnetAttribution.h"

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "services/common/VarnetJson.h"

namespace cakeants {
namespace {

// An absent member and one of another type both give empty text, so {"a":5} reads "a" as "" and
// the rest of the object is still used.
std::string TextMember(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Fails only when the text is not JSON or its top level is not an object; why is written only then
// and may be null.
std::optional<FbInstallReferrerData> FbInstallReferrerData::FromJsonText(std::string_view text,
                                                                         std::string* why) {
  nlohmann::json doc;
  try {
    doc = VarnetJson::ParseOrThrow(text);
  } catch (const std::exception& e) {
    if (why) *why = e.what();
    return std::nullopt;
  }
  if (!doc.is_object()) {
    if (why) *why = "expected an object";
    return std::nullopt;
  }
  FbInstallReferrerData data;
  data.fb_install_referrer_publisher_platform = TextMember(doc, "fb_install_referrer_publisher_platform");
  data.fb_install_referrer_campaign_group_name = TextMember(doc, "fb_install_referrer_campaign_group_name");
  data.fb_install_referrer_adgroup_name = TextMember(doc, "fb_install_referrer_adgroup_name");
  return data;
}

AttributionRawData AttributionRawData::From(const AttributionRecord& record, std::string adid, int tryCount) {
  AttributionRawData raw;
  raw.adid = std::move(adid);
  raw.network = record.network;
  raw.adgroup = record.adgroup;
  raw.campaign = record.campaign;
  raw.creative = record.creative;
  raw.clickLabel = record.clickLabel;
  raw.trackerName = record.trackerName;
  raw.trackerToken = record.trackerToken;
  raw.costType = record.costType;
  // A record without a cost and one with a cost of zero look the same from here on.
  raw.costAmount = record.costAmount.value_or(0.0);
  raw.costCurrency = record.costCurrency;
  raw.fbInstallReferrer = record.fbInstallReferrer;
  raw.tryCount = tryCount;
  return raw;
}

// The ordered type keeps members in insertion order, where plain nlohmann::json would sort them by
// name. The result is one compact line, with non-ASCII text left unescaped.
std::string AttributionRawData::ToJsonText() const {
  nlohmann::ordered_json out;
  out["adid"] = adid;
  out["network"] = network;
  out["adgroup"] = adgroup;
  out["campaign"] = campaign;
  out["creative"] = creative;
  out["clickLabel"] = clickLabel;
  out["trackerName"] = trackerName;
  out["trackerToken"] = trackerToken;
  out["costType"] = costType;
  out["costAmount"] = costAmount;
  out["costCurrency"] = costCurrency;
  out["fbInstallReferrer"] = fbInstallReferrer;
  out["tryCount"] = tryCount;
  // Outside texts may hold broken UTF-8; replace rather than fail.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

VarnetAttribution::VarnetAttribution(AttributionHost& owner, AttributionSdk* attributionSdk)
    : host(owner), sdk(attributionSdk) {}

VarnetAttribution::~VarnetAttribution() {
  // The routine's waits read members through this, so it has to stop before they are destroyed.
  // The host is used here too and must still exist.
  if (RoutineRunner* runner = host.Routines()) runner->Stop(routine);
}

void VarnetAttribution::Init() {
  if (started) return;
  // Set before the runner is looked up, so a call that finds no runner also uses up the one start.
  started = true;
  RoutineRunner* runner = host.Routines();
  if (!runner) return;
  routine = runner->Start(ForwardingRoutine());
}

// Asks the runner instead of reading started, which stays true after the routine has ended.
bool VarnetAttribution::Running() const {
  const RoutineRunner* runner = host.Routines();
  return runner && runner->IsRunning(routine);
}

Routine VarnetAttribution::ForwardingRoutine() {
  co_await WaitUntil([this] { return host.Started(); });
  if (!sdk) {
    Log::Error("[Varnet Adjust] No attribution SDK in this build; attribution not forwarded");
    co_return;
  }
  const std::string appToken = host.AttributionAppToken();
  // Set before Start, so the parameter is already in place when the SDK begins.
  sdk->AddGlobalCallbackParameter("app_version", host.AppVersion());
  host.SendEvent("attribution_start", appToken);

  AttributionConfig config;
  config.appToken = appToken;
  config.environment = AttributionEnvironment::Production;
  config.externalDeviceId = host.DeviceId();
  config.sendInBackground = true;
  config.costDataInAttribution = true;
  sdk->Start(config);

  // Both answers come by callback. The waits capture only this: the answers
  // live on the object, which outlives the routine.
  adidAnswer.reset();
  // The answer was cleared before the request: if the callback runs inside GetAdid, clearing
  // afterwards would wipe it and the wait would not end. The optional tells "no answer yet" from
  // an empty answer.
  sdk->GetAdid([this](std::string answer) { adidAnswer = std::move(answer); });
  co_await WaitUntil([this] { return adidAnswer.has_value(); });
  if (adidAnswer->empty()) {
    Log::Warning("[Varnet Adjust] Failed to retrieve Adjust Adid: Adid is null or empty.");
  } else {
    host.SetExternalDeviceId(*adidAnswer);  // saved with the next attribution
  }

  // The attribution check; there is no retry.
  co_await WaitRealSeconds(ATTRIBUTION_CHECK_SECONDS);
  // A separate flag is needed because an empty record is a valid answer; waiting on
  // attributionAnswer itself would hang when the SDK has no attribution.
  attributionAnswered = false;
  attributionAnswer.reset();
  sdk->GetAttribution([this](std::optional<AttributionRecord> record) {
    attributionAnswer = std::move(record);
    attributionAnswered = true;
  });
  co_await WaitUntil([this] { return attributionAnswered; });
  if (!attributionAnswer) {
    Log::Error("Adjust attribution is null.");
    co_return;
  }
  const AttributionRecord record = *attributionAnswer;
  Log::Info("Adjust attribution retrieved: " + record.network);
  if (record.network != host.Source()) ForwardAttribution(record, 0);
}

void VarnetAttribution::ForwardAttribution(const AttributionRecord& attribution, int tryCount) {
  // Starts from the network's fields; a readable referrer replaces all three, with empty text
  // where it lacks a member. Its platform "unknown" becomes "fb_unknown", while any other platform
  // passes unchanged.
  std::string source = attribution.network;
  std::string campaign = attribution.campaign;
  std::string creative = attribution.creative;
  if (!attribution.fbInstallReferrer.empty()) {
    std::string why;
    if (const std::optional<FbInstallReferrerData> referrer =
            FbInstallReferrerData::FromJsonText(attribution.fbInstallReferrer, &why)) {
      source = referrer->fb_install_referrer_publisher_platform == "unknown"
                   ? std::string("fb_unknown")
                   : referrer->fb_install_referrer_publisher_platform;
      campaign = referrer->fb_install_referrer_campaign_group_name;
      creative = referrer->fb_install_referrer_adgroup_name;
    } else {
      // An unreadable referrer keeps the network's own fields rather than losing the attribution.
      Log::Error("[Varnet Adjust] The install referrer could not be read (" + why +
                 "); the network's fields are used");
    }
  }
  // Read back from the host, so when the SDK's id came back empty this is whatever id the host
  // already held.
  const std::string externalDeviceId = host.ExternalDeviceId();
  host.SendAttribution(source, campaign, creative, attribution.trackerToken, externalDeviceId,
                       attribution.adgroup);
  // Carries the record's own network, campaign and creative, not the values taken from the
  // referrer above.
  host.SendEvent("conversion_data",
                 AttributionRawData::From(attribution, externalDeviceId, tryCount).ToJsonText());
  // ApplyCampaignTier runs first, as its returned status is the event's context. It gets the
  // record's campaign even when a referrer supplied another.
  host.SendEventAfterInit("ads_timing_config", host.ApplyCampaignTier(attribution.campaign));
}

}  // namespace cakeants
