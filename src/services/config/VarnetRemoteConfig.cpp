/*
 * Gets the remote configuration in two requests and spreads it over the settings blocks, the
 * localisation and the game's own block. The first answer carries account data such as the country
 * and the address of the second, which is the document itself. When a step fails, the copy stored
 * by an earlier start is applied, then the one shipped with the application. A document that was
 * applied from the network is stored for later starts. RemoteConfigRoutine is the outer routine
 * and raises initialized at its end, so the services can go on after a failed fetch too.
 */
#include "services/config/VarnetRemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "core/DurableFile.h"
#include "core/FileRead.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "core/PreferenceStore.h"
#include "core/Random.h"
#include "core/Url.h"
#include "services/common/SteadySeconds.h"
#include "services/common/VarnetNativeLayer.h"
#include "services/config/IRemoteGameConfig.h"
#include "services/config/RemoteConfigHost.h"
#include "services/config/VarnetFraudRecord.h"
#include "services/config/VarnetSavedCountry.h"

namespace cakeants {
namespace {

std::string Lower(std::string_view text) {
  std::string out;
  for (const char ch : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// An unset value leaves the target alone, while a set 0 is a value and overwrites it. A tier that
// names just between_interstitial therefore changes that one time and keeps the other three.
void SetIfHasValue(const std::optional<int>& value, int& target) {
  if (value) target = *value;
}

void ApplyTimes(const IAdsTimeSettings& tier, VarnetAdsConfig& config) {
  SetIfHasValue(tier.after_first_start, config.after_first_start);
  SetIfHasValue(tier.after_start, config.after_start);
  SetIfHasValue(tier.after_rewarded, config.after_rewarded);
  SetIfHasValue(tier.between_interstitial, config.between_interstitial);
}

// Configuration documents saved or shipped are refused beyond this size
// (they are a few kilobytes).
constexpr std::size_t MAX_CONFIG_FILE_BYTES = std::size_t{4} << 20;

// Reads a whole configuration file; nullopt with the reason when it is not a
// regular file, is too large, or cannot be read.
std::optional<std::string> ReadText(const std::filesystem::path& path, std::string* error) {
  std::string text;
  if (!ReadRegularFile(path, text, error, MAX_CONFIG_FILE_BYTES)) return std::nullopt;
  return text;
}

}  // namespace

VarnetRemoteConfig::VarnetRemoteConfig(RemoteConfigHost& owner) : host(owner) {}

// The name holds the version, for example "GameConfig_g1_1.2.0", so an updated application does
// not pick up the copy stored by the previous version. The shipped file has the same name with
// ".json" added.
std::string VarnetRemoteConfig::LocalCopyName() const {
  return "GameConfig_" + host.GameId() + "_" + host.ApplicationVersion();
}

std::string VarnetRemoteConfig::LocalCopyPath() const {
  return (std::filesystem::path(host.PersistentDir()) / LocalCopyName()).string();
}

std::string VarnetRemoteConfig::GetRemoteConfigUrl() {
  const std::string endpoint = host.ConfigEndpoint();
  // The empty address is passed on and GetRemoteConfig reports it through onError, so callers need
  // no check of their own.
  if (endpoint.empty()) return {};
  // Values are percent-encoded: a device id or store name with a blank or "&"
  // would otherwise change the request.
  const int requestId = host.RequestIds() ? host.RequestIds()->Range(100000000, 900000000) : 100000000;
  std::string url =
      endpoint + "/configs/version/" + UrlEncode(host.GameId()) + "/" + UrlEncode(host.ApplicationVersion());
  url += "?request_id=" + std::to_string(requestId);
  url += "&device_idfa=" + UrlEncode(host.DeviceIdfa());
  url += "&device_id=" + UrlEncode(host.DeviceId());
  url += "&bundle_id=" + UrlEncode(host.BundleId());
  url += "&sdk_version=" + UrlEncode(host.SdkVersion());
  url += "&init_app_ver=" + UrlEncode(host.FirstInstallAppVersion());
  url += "&init_ts=" + std::to_string(host.FirstInstallTime());
  url += "&install_store=" + UrlEncode(host.InstallStore());
  return url;
}

// Runs one GET and ends in one call of onSuccess or onError. The strings and callbacks are taken
// by value because the routine is suspended while it waits, and a reference could outlive the
// caller's object. The checks before the request go from the address to the time left to the
// client, and each gives its own reason.
Routine VarnetRemoteConfig::GetRemoteConfig(std::string url, bool useAuth, double timeoutSeconds,
                                            std::size_t maxBodyBytes,
                                            std::function<void(std::string)> onSuccess,
                                            std::function<void(std::string)> onError) {
  const std::string prefix = "Error while fetching remote config from " + MaskedUrl(url) + ": ";
  std::string why;
  if (url.empty()) {
    onError(prefix + "no configuration endpoint is set");
    co_return;
  }
  if (!IsAllowedServiceUrl(url, &why)) {
    onError(prefix + "the address " + why);
    co_return;
  }
  // The first request may have used up the shared deadline, which leaves zero or a negative time
  // here.
  if (timeoutSeconds <= 0.0) {
    onError(prefix + "no time left before the deadline");
    co_return;
  }
  if (!host.Http()) {
    onError(prefix + "no HTTP client");
    co_return;
  }
  HttpRequest request;
  request.url = url;
  // Just the first request carries the application's token and signature. The second goes to an
  // address taken from the first answer and is sent without them.
  if (useAuth) {
    request.headers.emplace_back("Authorization", "Bearer " + host.AppToken());
    request.headers.emplace_back("X-SIGN", host.Native() ? host.Native()->GetAppSignatureHash() : "");
  }
  // Connecting may not take longer than the whole request is allowed.
  request.connectTimeoutSeconds = std::min(CONNECT_TIMEOUT_SECONDS, timeoutSeconds);
  request.totalTimeoutSeconds = timeoutSeconds;
  request.maxBodyBytes = maxBodyBytes;
  std::shared_ptr<HttpTransfer> transfer = host.Http()->Get(request);
  // The client keeps its own time-out; this only guards against one that does not.
  const double giveUpAt = SteadySeconds() + timeoutSeconds + 1.0;
  co_await WaitUntil([&] { return !transfer || transfer->Done() || SteadySeconds() > giveUpAt; });
  // The wait also ends for a null transfer or when the guard time has passed, so the result is
  // read just when the transfer is done.
  if (!transfer || !transfer->Done()) {
    onError(prefix + "Timeout was reached");
    co_return;
  }
  HttpResponse response = transfer->Result();
  transfer.reset();
  if (response.ok) {
    onSuccess(std::move(response.body));
  } else {
    onError(prefix + response.error);
  }
}

// Catches whatever Stages throws, because the steps below must still run.
Routine VarnetRemoteConfig::RemoteConfigRoutine() {
  try {
    co_await Stages();
  } catch (const std::exception& e) {
    Log::Error(std::string("[REMOTECONFIG] remote config failed: ") + e.what());
  } catch (...) {
    Log::Error("[REMOTECONFIG] remote config failed");
  }
  // False when Stages threw before a document was fully applied. ApplyLocalCopy sets the flag at
  // its start, so a local copy that already failed is not tried a second time.
  if (!applied) {
    try {
      ApplyLocalCopy();
    } catch (const std::exception& e) {
      Log::Error(std::string("LoadLocalGameConfig exception: ") + e.what());
    }
  }
  // Set last, after the settings have their final values, and whether or not a document was found.
  initialized = true;
}

Routine VarnetRemoteConfig::Stages() {
  PreferenceStore& prefs = *host.Prefs();
  // The stored verdict is read before anything else, because it decides whether a request is made
  // at all.
  host.SetBlockFraudEvents(VarnetFraudRecord::Flagged(prefs));
  if (host.BlockFraudEvents()) {
    // A flagged installation never asks the network.
    ApplyLocalCopy();
    co_return;
  }
  // One deadline covers both requests. With 10 seconds in all and 4 spent on the first, the second
  // gets at most 6.
  const double deadline = SteadySeconds() + fetchDeadlineSeconds;
  // Every argument of a routine awaited here is a named local: g++ 12 destroys
  // the temporaries of a co_await expression twice (a string built there is
  // freed twice).
  std::string first;
  const std::string firstUrl = GetRemoteConfigUrl();
  const double firstTimeout = deadline - SteadySeconds();
  const std::function<void(std::string)> onFirst = [&](std::string body) { first = std::move(body); };
  const std::function<void(std::string)> onFirstError = [&](std::string message) {
    first.clear();
    Log::Error("[REMOTECONFIG] 1st remote config error: " + message);
  };
  const std::size_t firstLimit = MAX_FIRST_STAGE_BYTES;
  co_await GetRemoteConfig(firstUrl, true, firstTimeout, firstLimit, onFirst, onFirstError);
  // A successful answer with an empty body counts as a failure, just like an error.
  if (first.empty()) {
    Log::Warning("Problem with getting 1st remote config.");
    ApplyLocalCopy();
    co_return;
  }
  std::string error;
  const std::optional<RemoteConfigResponse> response = RemoteConfigResponse::FromText(first, &error);
  if (!response) {
    Log::Error("[REMOTECONFIG] 1st remote config answer cannot be read: " + error);
    ApplyLocalCopy();
    co_return;
  }
  std::string second;
  const std::string secondUrl = response->url;
  const double secondTimeout = deadline - SteadySeconds();
  const std::function<void(std::string)> onSecond = [&](std::string body) { second = std::move(body); };
  const std::function<void(std::string)> onSecondError = [&](std::string message) {
    second.clear();
    Log::Error("[REMOTECONFIG] 2nd remote config error: " + message);
  };
  const std::size_t secondLimit = MAX_DOCUMENT_BYTES;
  co_await GetRemoteConfig(secondUrl, false, secondTimeout, secondLimit, onSecond, onSecondError);
  if (second.empty()) {
    ApplyLocalCopy();
    Log::Warning("Problem with getting 2nd remote config from URL: " + MaskedUrl(response->url));
    co_return;
  }
  // ApplyDocument returns false before it changes a setting, so the stored copy starts from
  // untouched values.
  if (!ApplyDocument(second, &*response)) {
    Log::Error("[REMOTECONFIG] 2nd remote config from " + MaskedUrl(response->url) +
               " was not applied; using the stored copy");
    ApplyLocalCopy();
    co_return;
  }
  // Saved after it was applied, so a document that cannot be read never replaces a working copy.
  SaveLocalCopy(second);
  host.SendEventAfterInit("remote_config", "remote");
}

// Parses the whole text before touching a setting, then fills the blocks and works out the values
// that depend on them. remoteResponse is null for a stored or shipped copy. In that case the debug
// switches and gdpr come from the document, the country comes from the preferences, and the level
// end tokens and the fraud check are left out.
bool VarnetRemoteConfig::ApplyDocument(std::string_view text, const RemoteConfigResponse* remoteResponse) {
  std::string error;
  std::optional<VarnetRemoteJSONConfig> doc = VarnetRemoteJSONConfig::FromText(text, &error);
  if (!doc) {
    Log::Error(std::string("[REMOTECONFIG] ") + (remoteResponse ? "remote" : "stored") +
               " configuration cannot be read: " + error);
    return false;
  }
  VarnetNativeLayer* native = host.Native();
  host.Localization().Setup(doc->localization.value_or(std::vector<LocalizationData>{}),
                            host.SystemLanguage(), native ? native->GetNativeLanguage() : std::string());
  if (IRemoteGameConfig* game = host.GameConfig(); doc->game_config && game)
    game->ApplyJson(*doc->game_config);
  // A block the document lacks keeps its current values.
  if (doc->game_settings) gameSettings = std::move(*doc->game_settings);
  if (doc->internals) gameInternalSettings = std::move(*doc->internals);
  if (doc->ad_config) adsConfig = std::move(*doc->ad_config);
  if (doc->ad_internals) adsInternalSettings = std::move(*doc->ad_internals);
  if (doc->ads_placements) adsPlacmentSettings = std::move(*doc->ads_placements);
  if (doc->ads_cross_promo) crossPromoConfig = std::move(*doc->ads_cross_promo);

  PreferenceStore& prefs = *host.Prefs();
  if (remoteResponse) {
    version = doc->version;
    debug = remoteResponse->debug;
    mediation_debugger = remoteResponse->mediation_debugger;
    gdpr = remoteResponse->gdpr;
    country = remoteResponse->country;
    countryCode = remoteResponse->country_code;
    // The document does not supply the country, so it is kept in the preferences for starts that
    // run from a copy and still have to choose a country tier.
    VarnetSavedCountry{country, countryCode}.Write(prefs);
    prefs.Save();
  } else {
    debug = doc->debug;
    mediation_debugger = doc->mediation_debugger;
    // The document holds gdpr as text: "True" and "true" switch it on, anything else switches it
    // off.
    gdpr = Lower(doc->gdpr) == "true";
    const VarnetSavedCountry saved = VarnetSavedCountry::Read(prefs);
    country = saved.country;
    countryCode = saved.countryCode;
  }
  // Needs the new adsConfig and country from above. The campaign tier runs second and wins: if the
  // country sets between_interstitial to 60 and the campaign sets 30, 30 stays, while a time set
  // by the country tier alone is kept.
  UpdateCountryTimeSettings(country);
  const AdsAdditionalSettings* tiers =
      adsConfig.additional_time_settings ? &*adsConfig.additional_time_settings : nullptr;
  UpdateCampaignTimeSettings(tiers, host.Campaign());
  if (remoteResponse) {
    // These two read gameSettings and gameInternalSettings, so they must follow the moves above.
    ParseLevelEndTokens(gameSettings.adjust_level_end_tokens);
    CheckFraudInstallation(country, host.Native() ? host.Native()->GetInstallStore() : std::string());
  }
  applied = true;
  return true;
}

// Tries the stored copy first and goes on to the shipped one when it is absent or unusable. If
// neither works, the settings keep their current values.
void VarnetRemoteConfig::ApplyLocalCopy() {
  applied = true;
  const std::string& appVersion = host.ApplicationVersion();
  PreferenceStore& prefs = *host.Prefs();
  const std::filesystem::path local = LocalCopyPath();
  std::error_code ec;
  // symlink_status does not follow links, so a link with no target counts as present and its
  // failure is logged by the read below.
  if (!std::filesystem::exists(std::filesystem::symlink_status(local, ec))) {
    // Clears the stored verdict, so the next start asks the network again. This also happens on
    // the first flagged start after an update, as the copy's name changes with the version. The
    // host's switch for the current run is not touched.
    VarnetFraudRecord::SetFlagged(prefs, false);
    prefs.Save();
    Log::Warning("Local GameConfig for version " + appVersion + " not found");
  } else {
    std::string error;
    if (const std::optional<std::string> text = ReadText(local, &error)) {
      if (ApplyDocument(*text, nullptr)) return;
      Log::Error("LoadLocalGameConfig exception: " + local.string() + " is not a usable configuration");
    } else {
      Log::Error("LoadLocalGameConfig exception: " + error);
    }
  }
  const std::filesystem::path shipped =
      std::filesystem::path(host.DataDir()) / "Resources" / (LocalCopyName() + ".json");
  // With an empty data folder the path would be relative and would be looked up in the working
  // directory.
  if (host.DataDir().empty() || !std::filesystem::exists(std::filesystem::symlink_status(shipped, ec))) {
    Log::Warning("Embedded GameConfig for version " + appVersion + " not found");
    return;
  }
  std::string error;
  const std::optional<std::string> text = ReadText(shipped, &error);
  if (!text) {
    Log::Error("LoadLocalGameConfig Resources exception: " + error);
  } else if (!ApplyDocument(*text, nullptr)) {
    Log::Error("LoadLocalGameConfig Resources exception: " + shipped.string() +
               " is not a usable configuration");
  }
}

void VarnetRemoteConfig::SaveLocalCopy(std::string_view text) {
  // The owner of the folder keeps the copy; another instance only reads it.
  if (!host.OwnsPersistentDir()) return;
  const std::filesystem::path path = LocalCopyPath();
  if (text.size() > MAX_DOCUMENT_BYTES) {
    Log::Error("Save exception: a document of " + std::to_string(text.size()) +
               " bytes is not stored (at most " + std::to_string(MAX_DOCUMENT_BYTES) + ")");
    return;
  }
  // Written beside and renamed over, so a crash never leaves half a copy.
  std::string error;
  if (!WriteFileDurably(path, text, &error)) Log::Error("Save exception: " + error);
}

// Compares whole names without regard to case, so "germany" matches "Germany" but not "Germ". The
// first tier that lists the country is applied and later ones are ignored. statusOfAdsTimeConfig
// takes the tier's id, or "country" if it has none.
void VarnetRemoteConfig::UpdateCountryTimeSettings(std::string_view countryText) {
  if (!adsConfig.additional_time_settings || adsConfig.additional_time_settings->countries.empty() ||
      countryText.empty())
    return;
  const std::string wanted = Lower(countryText);
  for (const CountryTier& tier : adsConfig.additional_time_settings->countries) {
    for (const std::string& entry : tier.countries) {
      if (Lower(entry) != wanted) continue;
      ApplyTimes(tier, adsConfig);
      statusOfAdsTimeConfig = tier.id.value_or("country");
      return;
    }
  }
}

// Looks for each keyword inside the campaign name, without regard to case: "summer" matches
// "US_Summer_01". An empty keyword is found in every name. The first match in document order wins.
void VarnetRemoteConfig::UpdateCampaignTimeSettings(const AdsAdditionalSettings* settings,
                                                    std::string_view searchInCampaign) {
  if (!settings || settings->campaigns.empty() || searchInCampaign.empty()) return;
  const std::string haystack = Lower(searchInCampaign);
  // Copied first: settings may point into adsConfig, which the tier changes.
  const std::vector<CampaignTier> tiers = settings->campaigns;
  for (const CampaignTier& tier : tiers) {
    for (const std::string& keyword : tier.campaigns) {
      if (haystack.find(Lower(keyword)) == std::string::npos) continue;
      ApplyTimes(tier, adsConfig);
      // Unlike the times, both switches are assigned directly, with no test for an unset value.
      adsConfig.disable_interstitial = tier.disable_interstitial;
      adsConfig.disable_banner = tier.disable_banner;
      statusOfAdsTimeConfig = tier.id.value_or("campaign");
      return;
    }
  }
}

// Reads entries of the form "12:abc" into level 12 and token "abc". An entry that does not fit is
// skipped and the rest are still read.
void VarnetRemoteConfig::ParseLevelEndTokens(const std::optional<std::vector<std::string>>& entries) {
  if (!entries) return;
  for (const std::string& entry : *entries) {
    const std::size_t colon = entry.find(':');
    // Exactly one colon is accepted, so "12" and "12:a:b" are both skipped.
    if (colon == std::string::npos || entry.find(':', colon + 1) != std::string::npos) continue;
    const std::string_view number(entry.data(), colon);
    int level = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), level);
    // from_chars stops at the first character that is not part of the number, so the end is
    // compared to refuse "12x". A number too large for int gives an error code and is skipped as
    // well.
    if (ec != std::errc() || end != number.data() + number.size() || number.empty()) continue;
    parsedEndTokens.push_back({level, entry.substr(colon + 1)});
  }
}

// Sets or lifts the block on events by the rules of the document just applied. A missing list
// counts as empty and changes nothing.
void VarnetRemoteConfig::CheckFraudInstallation(std::string_view countryText, std::string_view installer) {
  PreferenceStore& prefs = *host.Prefs();
  const std::vector<std::string> rules =
      gameInternalSettings.block_fraud_events.value_or(std::vector<std::string>{});
  auto has = [&](std::string_view rule) {
    return std::find(rules.begin(), rules.end(), rule) != rules.end();
  };
  // Tested first, so "none" outweighs "all" or a listed country and also lifts the block for store
  // installations.
  if (has("none")) {
    host.SetBlockFraudEvents(false);
    VarnetFraudRecord::Clear(prefs);
    prefs.Save();
    return;
  }
  // Google Play's installer name. Such an installation is not newly flagged, but a block already
  // set is left as it is.
  if (installer == "com.android.vending") return;
  // The country must match a rule exactly, including case, unlike in the time tiers. The host's
  // switch acts in this run; the saved flag makes the next start skip the network in Stages.
  if (has(countryText) || has("all")) {
    host.SetBlockFraudEvents(true);
    VarnetFraudRecord::SetFlagged(prefs, true);
    prefs.Save();
  }
}

}  // namespace cakeants
