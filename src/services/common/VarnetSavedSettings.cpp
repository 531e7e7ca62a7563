/*
 * Carries one set of publisher settings between three forms: the struct, a JSON file and the
 * "varnet_" keys of the preference store. Loading runs from file text through FromJsonText to an
 * optional struct, and saving runs from ToJsonText to a durable write. A new field needs a line in
 * each of the four conversion methods, or it is lost on one of the routes.
 */
#include "services/common/VarnetSavedSettings.h"

#include <exception>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/DurableFile.h"
#include "core/FileRead.h"

#include "core/PreferenceStore.h"
#include "services/common/VarnetJson.h"

namespace cakeants {

std::string VarnetSavedSettings::ToJsonText() const {
  // ordered_json keeps the keys in the order they are added, where plain json would sort them. The
  // strings must be valid UTF-8, since dump() throws on other bytes.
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
  // Starts from the struct's defaults and is filled key by key, with the same key names that
  // ToJsonText writes.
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
  s.deviceId = p.GetString("varnet_deviceId");
  s.source = p.GetString("varnet_source");
  s.campaign = p.GetString("varnet_campaign");
  s.creative = p.GetString("varnet_creative");
  s.tracker = p.GetString("varnet_tracker");
  s.externalDeviceId = p.GetString("varnet_externalDeviceId");
  s.sourceAppId = p.GetString("varnet_sourceAppId");
  s.offlineTime = p.GetFloat("varnet_offlineTime");
  s.level = p.GetInt("varnet_level");
  s.stage = p.GetInt("varnet_stage");
  // The store has no boolean here, so flags travel as integers. Just 1 reads as true; a stored 2
  // would read as false.
  s.trackingPopupShown = p.GetInt("varnet_trackingPopupShown") == 1;
  s.registeredSKAD = p.GetInt("varnet_registeredSKAD") == 1;
  s.noads = p.GetInt("varnet_noads") == 1;
  return s;
}

// Sets the values without calling Save(), so flushing the store is left to the caller.
void VarnetSavedSettings::ToStore(PreferenceStore& p) const {
  p.SetString("varnet_deviceId", deviceId);
  p.SetString("varnet_source", source);
  p.SetString("varnet_campaign", campaign);
  p.SetString("varnet_creative", creative);
  p.SetString("varnet_tracker", tracker);
  p.SetString("varnet_externalDeviceId", externalDeviceId);
  p.SetString("varnet_sourceAppId", sourceAppId);
  p.SetFloat("varnet_offlineTime", offlineTime);
  p.SetInt("varnet_level", level);
  p.SetInt("varnet_stage", stage);
  p.SetInt("varnet_trackingPopupShown", trackingPopupShown ? 1 : 0);
  p.SetInt("varnet_registeredSKAD", registeredSKAD ? 1 : 0);
  p.SetInt("varnet_noads", noads ? 1 : 0);
}

std::optional<VarnetSavedSettings> VarnetSavedSettings::LoadFile(const std::string& path,
                                                                 std::string* error) {
  std::optional<VarnetSavedSettings> loaded;
  // An exception while reading or parsing becomes a plain failure: loaded stays empty and the
  // reason goes to error, which may be null.
  try {
    std::string text;
    if (ReadRegularFile(path, text, error, MAX_FILE_BYTES)) loaded = FromJsonText(text, error);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return loaded;
}

bool VarnetSavedSettings::SaveFile(const std::string& path, std::string* error) const {
  return WriteFileDurably(path, ToJsonText(), error);
}

}  // namespace cakeants
