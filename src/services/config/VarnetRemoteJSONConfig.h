// The remote configuration document and its blocks (SDK switches, ad timings
// with country and campaign tiers, ad units, cross promotion, texts), plus the
// first-stage answer. Plain records with their built-in defaults; FromJson
// reads each member it finds and logs (and skips) a member of the wrong type.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace cakeants {

struct VarnetGameSettings {
  std::string facebook_id, facebook_name, facebook_client_token, ga_key, ga_secret, admob_id, adjust_id;
  std::optional<std::vector<std::string>> adjust_level_end_tokens;
  int firebase_level_end = -1;
  std::string adjust_generic_iap_token;
  std::vector<std::string> adjust_iap_tokens;
  int notification_level_show = 0;
  std::string live_version;
  std::string nimbara_schema, nimbara_host, nimbara_port, nimbara_key;
  std::string anzu_app_key, appharbr_api_key, deeplink_scheme;

  static VarnetGameSettings FromJson(const nlohmann::json& block);
};

struct VarnetGameInternals {
  bool gdpr_enabled = false;
  bool offline_time_enabled = false;
  bool banner_enabled = true;
  bool interstitial_enabled = true;
  bool rewarded_enabled = true;
  bool notification_enabled = true;
  bool firebase_ads_events_enabled = true;
  bool use_banner_version_settings = false;
  bool s2s_adjust_iap_events = true;
  bool events_disable_all = false;
  bool events_disable_custom = false;
  std::optional<std::vector<std::string>> block_fraud_events;
  bool appharbr_enabled = false;
  bool use_appharbr_version_settings = false;

  static VarnetGameInternals FromJson(const nlohmann::json& block);
};

// The four timings a tier may override; absent means "keep".
struct IAdsTimeSettings {
  std::optional<int> after_first_start, after_start, after_rewarded, between_interstitial;
};

struct CountryTier : IAdsTimeSettings {
  std::optional<std::string> id;
  std::vector<std::string> countries;
};

struct CampaignTier : IAdsTimeSettings {
  std::optional<std::string> id;
  std::vector<std::string> campaigns;  // keywords
  bool disable_interstitial = false;
  bool disable_banner = false;
};

struct AdsAdditionalSettings {
  std::vector<CountryTier> countries;
  std::vector<CampaignTier> campaigns;
};

struct VarnetAdsConfig {
  int after_start = 30;
  int between_interstitial = 35;
  std::optional<std::vector<int>> between_interstitial_array;
  int after_rewarded = 45;
  int after_first_start = 0;
  std::optional<AdsAdditionalSettings> additional_time_settings;
  bool test_ads = false;
  std::string banner_position = "bottom";
  bool banner_background_on = true;
  bool disable_interstitial = false;
  bool disable_banner = false;

  static VarnetAdsConfig FromJson(const nlohmann::json& block);
};

struct VarnetAdsInternals {
  std::string banner_id, interstitial_id, rewarded_id;
  bool banner_enabled = true;
  int appharbr_inter_ad_time_limit = 30;
  std::string appharbr_api_key;
  bool appharbr_enabled = false, appharbr_interstitial_watch = false, appharbr_rewarded_watch = false,
       appharbr_banner_watch = false;

  static VarnetAdsInternals FromJson(const nlohmann::json& block);
};

struct VarnetAdsPlacments {
  std::string placement;
  std::string status;  // "on" or "off"
  std::string type;
};

struct VarnetCrossPromoConfig {
  int showCrossPromoAfterInterstitialCount = 0;
  float showCrossPromoAfterTimeSeconds = 0.0f;
  std::string gameIdCode;
  bool disableCrossPromo = true;
  int timeToShowClose = 0;
  bool allowCloseOutside = true;

  static VarnetCrossPromoConfig FromJson(const nlohmann::json& block);
};

struct LocalizationData {
  std::string code;
  std::string ar, de, en, fr, hi, it, jp, ko, pt, ru, sp, tr, zh;
};

// The second-stage document. Each block is present only when the text had it.
struct VarnetRemoteJSONConfig {
  std::optional<nlohmann::json> game_config;
  std::optional<VarnetGameSettings> game_settings;
  std::optional<VarnetGameInternals> internals;
  std::optional<VarnetAdsConfig> ad_config;
  std::optional<VarnetAdsInternals> ad_internals;
  std::optional<std::vector<VarnetAdsPlacments>> ads_placements;
  std::optional<VarnetCrossPromoConfig> ads_cross_promo;
  std::optional<std::vector<LocalizationData>> localization;
  std::string version;
  bool debug = false;
  bool mediation_debugger = false;
  std::string gdpr;  // "true" / "false" in any letter case

  // nullopt with the reason when the text is not a JSON object.
  static std::optional<VarnetRemoteJSONConfig> FromText(std::string_view text, std::string* error);
};

// The first-stage answer.
struct RemoteConfigResponse {
  std::string version;
  bool debug = false;
  bool mediation_debugger = false;
  bool gdpr = false;
  std::string country;
  std::string country_code;
  std::string url;

  static std::optional<RemoteConfigResponse> FromText(std::string_view text, std::string* error);
};

}  // namespace cakeants
