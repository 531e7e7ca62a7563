/*
 * Moves the saved state between three forms: the preference store, a JSON text and a file. A
 * backup goes through FromStore and then SaveFile, which writes the text of ToJsonText; a restore
 * goes through LoadFile, which parses with FromJsonText, and then ToStore. A member name must be
 * the same in both JSON methods, or the saved value is lost on reading and its default is used.
 */
#include "services/VarnetSavedSettings.h"

#include <exception>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/DurableFile.h"
#include "core/FileRead.h"
#include "core/PreferenceStore.h"
#include "services/ads/VarnetNoAdsState.h"
#include "services/analytics/VarnetOfflineTime.h"
#include "services/analytics/VarnetPlayerProgress.h"
#include "services/attribution/VarnetAttributionFields.h"
#include "services/common/VarnetDeviceId.h"
#include "services/common/VarnetJson.h"

namespace cakeants {

// The strings must be valid UTF-8, because dump() with its default error handler throws on other
// bytes.
std::string VarnetSavedSettings::ToJsonText() const {
  // The ordered type keeps the members in the order they are added; plain json would sort them by
  // name.
  nlohmann::ordered_json j;
  j["deviceId"] = deviceId;
  j["source"] = source;
  j["campaign"] = campaign;
  j["creative"] = creative;
  j["tracker"] = tracker;
  j["externalDeviceId"] = externalDeviceId;
  j["sourceAppId"] = sourceAppId;
  j["offlineTime"] = offlineTime;
  j["level"] = level;
  j["stage"] = stage;
  j["trackingPopupShown"] = trackingPopupShown;
  j["registeredSKAD"] = registeredSKAD;
  j["noads"] = noads;
  return j.dump();
}

std::optional<VarnetSavedSettings> VarnetSavedSettings::FromJsonText(std::string_view text,
                                                                     std::string* error) {
  std::optional<nlohmann::json> doc = VarnetJson::ParseObject(text, error);
  if (!doc) return std::nullopt;
  // Starts from the field defaults, so a text that lacks a member still gives a complete record.
  VarnetSavedSettings s;
  using VarnetJson::Read;
  constexpr std::string_view W = "VarnetSettings.json";
  Read(*doc, "deviceId", s.deviceId, W);
  Read(*doc, "source", s.source, W);
  Read(*doc, "campaign", s.campaign, W);
  Read(*doc, "creative", s.creative, W);
  Read(*doc, "tracker", s.tracker, W);
  Read(*doc, "externalDeviceId", s.externalDeviceId, W);
  Read(*doc, "sourceAppId", s.sourceAppId, W);
  Read(*doc, "offlineTime", s.offlineTime, W);
  Read(*doc, "level", s.level, W);
  Read(*doc, "stage", s.stage, W);
  Read(*doc, "trackingPopupShown", s.trackingPopupShown, W);
  Read(*doc, "registeredSKAD", s.registeredSKAD, W);
  Read(*doc, "noads", s.noads, W);
  return s;
}

VarnetSavedSettings VarnetSavedSettings::FromStore(const PreferenceStore& p) {
  VarnetSavedSettings s;
  s.deviceId = VarnetDeviceId::Read(p);
  const VarnetAttributionFields attribution = VarnetAttributionFields::Read(p);
  s.source = attribution.source;
  s.campaign = attribution.campaign;
  s.creative = attribution.creative;
  s.tracker = attribution.tracker;
  s.externalDeviceId = attribution.externalDeviceId;
  s.sourceAppId = attribution.sourceAppId;
  s.offlineTime = VarnetOfflineTime::Saved(p);
  s.level = VarnetPlayerProgress::Level(p);
  s.stage = VarnetPlayerProgress::Stage(p);
  // Exactly 1 counts as true, matching what ToStore writes; 0 or any other number reads as false.
  s.trackingPopupShown = p.GetInt(TRACKING_POPUP_SHOWN_KEY) == 1;
  s.registeredSKAD = p.GetInt(REGISTERED_SKAD_KEY) == 1;
  s.noads = VarnetNoAdsState::Read(p);
  return s;
}

// Overwrites every key, also with defaults: a record with level 0 replaces a higher stored level.
void VarnetSavedSettings::ToStore(PreferenceStore& p) const {
  VarnetDeviceId::Write(p, deviceId);
  // The values are matched by position and all six are strings, so a swapped pair would still
  // compile and land in the wrong keys.
  VarnetAttributionFields{source, campaign, creative, tracker, externalDeviceId, sourceAppId}.Write(p);
  VarnetOfflineTime::SetSaved(p, offlineTime);
  VarnetPlayerProgress::SetLevel(p, level);
  VarnetPlayerProgress::SetStage(p, stage);
  p.SetInt(TRACKING_POPUP_SHOWN_KEY, trackingPopupShown ? 1 : 0);
  p.SetInt(REGISTERED_SKAD_KEY, registeredSKAD ? 1 : 0);
  VarnetNoAdsState::Write(p, noads);
}

std::optional<VarnetSavedSettings> VarnetSavedSettings::LoadFile(const std::string& path,
                                                                 std::string* error) {
  std::optional<VarnetSavedSettings> loaded;
  // Exceptions from reading or parsing end here as an empty result with a reason, so a damaged
  // file does not throw into the caller.
  try {
    std::string text;
    if (ReadRegularFile(path, text, error, MAX_FILE_BYTES)) loaded = FromJsonText(text, error);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return loaded;
}

// The text is complete before the file is touched, so a failure while building it leaves the
// earlier copy alone.
bool VarnetSavedSettings::SaveFile(const std::string& path, std::string* error) const {
  return WriteFileDurably(path, ToJsonText(), error);
}

}  // namespace cakeants
