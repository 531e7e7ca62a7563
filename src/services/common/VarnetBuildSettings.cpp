/*
 * Layers outside values over the settings already in the object: first the JSON file in the data
 * folder, then environment variables, so the environment wins. One table, SETTINGS, ties each file
 * member to its variable, its field and its kind, and both layers go through Assign, which checks
 * the value by kind. A rejected value is logged and the earlier one stays, so one bad entry does
 * not stop the others.
 */
#include "services/common/VarnetBuildSettings.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/FileRead.h"
#include "core/Log.h"
#include "core/Url.h"
#include "services/common/VarnetJson.h"

namespace cakeants {
namespace {

// Chooses the check in Assign: Plain takes any text, Endpoint must be empty or an allowed service
// address, Page must be a browser address.
enum class Kind { Plain, Endpoint, Page };

// The member pointer lets one loop fill any of the string fields; a new setting needs only a field
// and a row in the table.
struct Setting {
  const char* member;  // in the settings file
  const char* env;     // nullptr: not read from the environment
  std::string VarnetBuildSettings::*field;
  Kind kind;
};

const Setting SETTINGS[] = {
    {"gameId", nullptr, &VarnetBuildSettings::gameId, Kind::Plain},
    {"appToken", "CAKEANTS_APP_TOKEN", &VarnetBuildSettings::appToken, Kind::Plain},
    {"mediationKey", "CAKEANTS_MEDIATION_KEY", &VarnetBuildSettings::mediationKey, Kind::Plain},
    {"configEndpoint", "CAKEANTS_CONFIG_ENDPOINT", &VarnetBuildSettings::configEndpoint, Kind::Endpoint},
    {"serverTimeEndpoint", "CAKEANTS_SERVER_TIME_ENDPOINT", &VarnetBuildSettings::serverTimeEndpoint,
     Kind::Endpoint},
    {"eventsEndpoint", "CAKEANTS_EVENTS_ENDPOINT", &VarnetBuildSettings::eventsEndpoint, Kind::Endpoint},
    {"installStore", nullptr, &VarnetBuildSettings::installStore, Kind::Plain},
    {"buildVersionCode", nullptr, &VarnetBuildSettings::buildVersionCode, Kind::Plain},
    {"appSignatureHash", nullptr, &VarnetBuildSettings::appSignatureHash, Kind::Plain},
    {"bundleId", nullptr, &VarnetBuildSettings::bundleId, Kind::Plain},
    {"gdprTermOfUseLink", nullptr, &VarnetBuildSettings::gdprTermOfUseLink, Kind::Page},
    {"gdprPrivacyPolicyLink", nullptr, &VarnetBuildSettings::gdprPrivacyPolicyLink, Kind::Page},
};

// Sets one value; an endpoint must be empty or an address the services may use.
void Assign(VarnetBuildSettings& settings, const Setting& setting, std::string value,
            const std::string& origin) {
  if (setting.kind == Kind::Endpoint) {
    while (!value.empty() && value.back() == '/') value.pop_back();
    std::string why;
    if (!value.empty() && !IsAllowedServiceUrl(value, &why)) {
      Log::Error(origin + ": the endpoint \"" + MaskedUrl(value) + "\" " + why + "; kept \"" +
                 MaskedUrl(settings.*setting.field) + "\"");
      return;
    }
  }
  if (setting.kind == Kind::Page && !IsBrowserUrl(value)) {
    Log::Error(origin + ": \"" + value + "\" is not an http or https address; kept \"" +
               settings.*setting.field + "\"");
    return;
  }
  settings.*setting.field = std::move(value);
}

void ReadFile(VarnetBuildSettings& settings, const std::filesystem::path& path) {
  std::error_code ec;
  // Looks at the link itself, not its target: a dangling symlink counts as present and gets a
  // logged read error, while a file that is simply absent is passed over silently.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;
  const std::string name = path.string();
  nlohmann::json doc;
  std::string error;
  const std::optional<std::string> text = VarnetBuildSettings::ReadFileText(path, &error);
  if (!text) {
    Log::Error(error + "; build settings unchanged");
    return;
  }
  try {
    doc = VarnetJson::ParseOrThrow(*text);
  } catch (const std::exception& e) {
    Log::Error(name + ": not valid JSON (" + e.what() + "); build settings unchanged");
    return;
  }
  if (!doc.is_object()) {
    Log::Error(name + ": expected an object; build settings unchanged");
    return;
  }
  // Driven by the table, so members of the file that it does not name are ignored. A wrong type
  // skips just that member.
  for (const Setting& setting : SETTINGS) {
    const auto it = doc.find(setting.member);
    if (it == doc.end()) continue;
    if (!it->is_string()) {
      Log::Error(name + ": " + setting.member + " must be a string; kept the value before");
      continue;
    }
    Assign(settings, setting, it->get<std::string>(), name + ": " + setting.member);
  }
}

}  // namespace

std::optional<std::string> VarnetBuildSettings::ReadFileText(const std::filesystem::path& path,
                                                             std::string* error) {
  std::string text;
  if (!ReadRegularFile(path, text, error, MAX_FILE_BYTES)) return std::nullopt;
  return text;
}

void VarnetBuildSettings::Override(const std::string& dataDir,
                                   const std::function<const char*(const char*)>& getEnv) {
  if (!dataDir.empty()) ReadFile(*this, std::filesystem::path(dataDir) / FILE_NAME);
  if (!getEnv) return;
  // A variable that is set but empty is not null, so it is assigned: an empty
  // CAKEANTS_EVENTS_ENDPOINT clears an endpoint that the file had set.
  for (const Setting& setting : SETTINGS) {
    if (!setting.env) continue;
    if (const char* value = getEnv(setting.env)) Assign(*this, setting, value, setting.env);
  }
}

std::string VarnetBuildSettings::Describe() const {
  // Endpoints go through MaskedUrl, and the token and key appear only as "set" or "not set"; keep
  // to this when adding a setting, as the line is meant for the log.
  auto shown = [](const std::string& endpoint) {
    return endpoint.empty() ? std::string("none") : MaskedUrl(endpoint);
  };
  return "game " + gameId + ", configuration endpoint " + shown(configEndpoint) + ", server-time endpoint " +
         shown(serverTimeEndpoint) + ", events endpoint " + shown(eventsEndpoint) + ", app token " +
         (appToken.empty() ? "not set" : "set") + ", mediation key " +
         (mediationKey.empty() ? "not set" : "set");
}

}  // namespace cakeants
