/*
 * Reads the desktop attribution settings from JSON and answers the SDK's calls from them. Override
 * applies the settings file first and the profile file second; both pass through ReadText, which
 * replaces only the members it can read, so the later source wins member by member. The SDK object
 * holds its own copy of the settings. Start opens the two queries, for the device id and the
 * attribution, which call back before they return. Tracking calls and global parameters are kept
 * whether or not Start has run.
 */
#include "services/desktop/DesktopAttributionSdk.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "services/common/VarnetBuildSettings.h"
#include "services/common/VarnetJson.h"

namespace cakeants {
namespace {

// Pairs a JSON name with the record field it fills, so one loop in ReadRecord checks and copies
// all the plain text members.
struct TextMember {
  const char* name;
  std::string AttributionRecord::*field;
};

// A further text member needs only a row here. costAmount and fbInstallReferrer are left out
// because they accept other JSON kinds and are read separately.
const TextMember TEXT_MEMBERS[] = {
    {"trackerToken", &AttributionRecord::trackerToken}, {"trackerName", &AttributionRecord::trackerName},
    {"network", &AttributionRecord::network},           {"campaign", &AttributionRecord::campaign},
    {"adgroup", &AttributionRecord::adgroup},           {"creative", &AttributionRecord::creative},
    {"clickLabel", &AttributionRecord::clickLabel},     {"costType", &AttributionRecord::costType},
    {"costCurrency", &AttributionRecord::costCurrency},
};

// A record object; members that are missing stay empty. False (with why) on a member of the wrong kind.
bool ReadRecord(const nlohmann::json& object, AttributionRecord& record, std::string& why) {
  for (const TextMember& member : TEXT_MEMBERS) {
    const auto it = object.find(member.name);
    // Null counts as missing: "campaign": null leaves the field empty and is no error.
    if (it == object.end() || it->is_null()) continue;
    if (!it->is_string()) {
      why = std::string("record.") + member.name + " must be a string";
      // Members read before this one stay in the record, so after false the caller must drop it,
      // as ReadText does.
      return false;
    }
    record.*member.field = it->get<std::string>();
  }
  if (const auto it = object.find("costAmount"); it != object.end() && !it->is_null()) {
    if (!it->is_number()) {
      why = "record.costAmount must be a number";
      return false;
    }
    // Whole numbers are accepted too: 2 is read as 2.0.
    record.costAmount = it->get<double>();
  }
  if (const auto it = object.find("fbInstallReferrer"); it != object.end() && !it->is_null()) {
    // Written as an object for convenience; the SDK hands it over as text.
    if (it->is_object()) {
      // Compact text without the file's spacing: { "a": 1 } becomes {"a":1}.
      record.fbInstallReferrer = it->dump();
    } else if (it->is_string()) {
      record.fbInstallReferrer = it->get<std::string>();
    } else {
      why = "record.fbInstallReferrer must be an object or a string";
      return false;
    }
  }
  return true;
}

// A profile is as small as a settings file.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr) {
  return VarnetBuildSettings::ReadFileText(path, error);
}

}  // namespace

// A text that is no JSON object is refused as a whole. After that each member is judged alone, and
// the result is true even when one was refused: {"adid": 5, "record": null} logs the adid, keeps
// the old one, clears the record and returns true.
bool DesktopAttributionSettings::ReadText(std::string_view text, const std::string& origin) {
  nlohmann::json block;
  try {
    block = VarnetJson::ParseOrThrow(text);
  } catch (const std::exception& e) {
    Log::Error(origin + ": not valid JSON (" + e.what() + "); attribution settings unchanged");
    return false;
  }
  if (!block.is_object()) {
    Log::Error(origin + ": expected an object; attribution settings unchanged");
    return false;
  }
  if (const auto it = block.find("adid"); it != block.end()) {
    if (it->is_string())
      adid = it->get<std::string>();
    else
      Log::Error(origin + ": adid must be a string; kept \"" + adid + "\"");
  }
  if (const auto it = block.find("record"); it != block.end()) {
    // Null and missing differ here: null removes the record, while a missing member keeps the one
    // before.
    if (it->is_null()) {
      record.reset();
    } else if (!it->is_object()) {
      Log::Error(origin + ": record must be an object or null; kept the record before");
    } else {
      // Read into a fresh record, so a failure halfway cannot damage the current one. It also
      // means nothing is merged: a record with only "network" has an empty trackerName, not the
      // default "Organic".
      AttributionRecord read;
      std::string why;
      if (ReadRecord(*it, read, why))
        record = std::move(read);
      else
        Log::Error(origin + ": " + why + "; kept the record before");
    }
  }
  return true;
}

void DesktopAttributionSettings::Override(const std::string& dataDir,
                                          const std::function<const char*(const char*)>& getEnv) {
  if (!dataDir.empty()) {
    const std::filesystem::path path = std::filesystem::path(dataDir) / VarnetBuildSettings::FILE_NAME;
    std::error_code ec;
    // The error code keeps the status call from throwing. It looks at the link itself, so a link
    // to nowhere still goes on to the read, whose failure leaves the settings as they are.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
      if (const std::optional<std::string> text = ReadWholeFile(path)) {
        try {
          const nlohmann::json doc = VarnetJson::ParseOrThrow(*text);
          const auto block = doc.is_object() ? doc.find(FILE_MEMBER) : doc.end();
          // Turned back into text so that this block goes through the same checks and messages as
          // a profile file.
          if (doc.is_object() && block != doc.end())
            ReadText(block->dump(), path.string() + ": " + std::string(FILE_MEMBER));
        } catch (const std::exception&) {
          // The build settings report a file that is not JSON.
        }
      }
    }
  }
  const char* profile = getEnv ? getEnv(FILE_ENV) : nullptr;
  // An empty getEnv, an unset variable and an empty value all end here, with the settings file's
  // values in place.
  if (!profile || !*profile) return;
  std::string error;
  const std::optional<std::string> text = ReadWholeFile(profile, &error);
  // This file was asked for by name, so failing to read it is logged, unlike an absent settings
  // file.
  if (!text) {
    Log::Error(std::string(FILE_ENV) + ": " + error + "; attribution settings unchanged");
    return;
  }
  ReadText(*text, profile);
}

DesktopAttributionSdk::DesktopAttributionSdk(DesktopAttributionSettings s) : settings(std::move(s)) {}

void DesktopAttributionSdk::AddGlobalCallbackParameter(std::string_view key, std::string_view value) {
  globalParameters[std::string(key)] = std::string(value);
}

void DesktopAttributionSdk::Start(const AttributionConfig& config) {
  // The first configuration stays; later calls change nothing and log nothing. The filled optional
  // also serves as the started flag.
  if (started) return;
  started = config;
  Log::Info(std::string("[Varnet Adjust] desktop attribution started (") +
            (config.environment == AttributionEnvironment::Production ? "production" : "sandbox") +
            ", external device id " + config.externalDeviceId + "); it reports " +
            (settings.record ? "the network \"" + settings.record->network + "\"" : "no attribution"));
}

void DesktopAttributionSdk::GetAdid(std::function<void(std::string)> onAdid) {
  // Before Start the callback still runs, with an empty id. The settings are read at the time of
  // the call, so a change made through Settings() shows in the next answer.
  if (onAdid) onAdid(started ? settings.adid : std::string());
}

void DesktopAttributionSdk::GetAttribution(
    std::function<void(std::optional<AttributionRecord>)> onAttribution) {
  // A caller gets the same empty answer before Start and when the settings hold no record.
  if (onAttribution) onAttribution(started ? settings.record : std::nullopt);
}

void DesktopAttributionSdk::TrackEvent(std::string_view eventToken,
                                       const std::map<std::string, std::string>& partnerParameters) {
  trackedEvents.emplace_back(std::string(eventToken), partnerParameters);
  std::string line = "[Varnet Adjust] desktop attribution event " + std::string(eventToken);
  // The map is walked in key order, so equal parameters give the same line whatever order they
  // were added in.
  for (const auto& [key, value] : partnerParameters) line += " " + key + "=" + value;
  Log::Info(line);
}

void DesktopAttributionSdk::TrackAdRevenue(const AttributionAdRevenue& r) {
  // The stored report keeps the exact revenue; the log line rounds it to six decimals, and leaves
  // out an empty placement or an absent impression count.
  trackedAdRevenues.push_back(r);
  Log::Info("[Varnet Adjust] desktop attribution ad revenue: " + r.source + " " + std::to_string(r.revenue) +
            " " + r.currency + " from " + r.networkName + (r.placement.empty() ? "" : " at " + r.placement) +
            (r.impressions ? ", impressions " + std::to_string(*r.impressions) : ""));
}

}  // namespace cakeants
