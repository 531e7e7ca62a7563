/*
 * Turns the text of a configuration answer into plain records. A FromText call parses the text
 * once into a JSON tree, and the readers below copy the known members out of it, so the records
 * don't depend on the tree afterwards. Text that is not a JSON object fails the whole call, while
 * a block, list or entry of the wrong shape is logged and dropped and the rest still loads. The
 * path strings handed down, such as "ad_config" or "ads_placements[2]", tell the log where a bad
 * value sits.
 */
#include "services/config/VarnetRemoteJSONConfig.h"

#include "core/Log.h"
#include "services/common/VarnetJson.h"

namespace cakeants {
namespace {

using VarnetJson::Read;

// Gate in front of the block readers, which look members up by name and so need an object. On
// false the callers leave their optional unset, the same result as a missing block apart from the
// log line.
bool IsBlock(const nlohmann::json& block, const char* name) {
  if (block.is_object()) return true;
  Log::Error(std::string(name) + ": expected an object, got " + block.type_name() + "; block ignored");
  return false;
}

// Takes the base type so that country and campaign tiers share it. A time missing from the object
// stays unset: {"after_start": 20} overrides one timing only, and an explicit 0 stays distinct
// from "keep".
void ReadTimes(const nlohmann::json& obj, IAdsTimeSettings& tier, std::string_view where) {
  Read(obj, "after_first_start", tier.after_first_start, where);
  Read(obj, "after_start", tier.after_start, where);
  Read(obj, "after_rewarded", tier.after_rewarded, where);
  Read(obj, "between_interstitial", tier.between_interstitial, where);
}

// Keeps a missing id apart from an empty one: absent or null leaves it unset, while "" sets it to
// an empty string.
void ReadId(const nlohmann::json& obj, std::optional<std::string>& id, std::string_view where) {
  const auto it = obj.find("id");
  if (it == obj.end() || it->is_null()) return;
  std::string text;
  Read(obj, "id", text, where);
  // For a number such as 7, Read has nothing to store, and this check keeps the id unset instead
  // of giving it the leftover empty text.
  if (it->is_string()) id = text;
}

// A list of objects; a wrong entry is logged and left out.
template <typename T, typename ReadOne>
std::vector<T> ReadObjects(const nlohmann::json& list, const std::string& where, ReadOne readOne) {
  std::vector<T> out;
  // The empty result is still stored by the caller, so "ads_placements": 5 ends as a present but
  // empty list, whereas a missing list stays unset.
  if (!list.is_array()) {
    Log::Error(where + ": expected a list, got " + list.type_name() + "; ignored");
    return out;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The index is the position in the source list, not in the result. For [{}, 7, {}] the log
    // names entry [1], and the result has two elements, the second of them from [2].
    const std::string at = where + "[" + std::to_string(i) + "]";
    if (!list[i].is_object()) {
      Log::Error(at + ": expected an object, got " + list[i].type_name() + "; entry ignored");
      continue;
    }
    out.push_back(readOne(list[i], at));
  }
  return out;
}

// Missing and null lists leave the vectors empty, just like an empty list. Tiers keep the order of
// the document, with bad entries closed up.
AdsAdditionalSettings ReadAdditional(const nlohmann::json& obj) {
  AdsAdditionalSettings settings;
  if (const auto it = obj.find("countries"); it != obj.end() && !it->is_null()) {
    settings.countries = ReadObjects<CountryTier>(*it, "ad_config.additional_time_settings.countries",
                                                  [](const nlohmann::json& o, const std::string& at) {
                                                    CountryTier tier;
                                                    ReadId(o, tier.id, at);
                                                    Read(o, "countries", tier.countries, at);
                                                    ReadTimes(o, tier, at);
                                                    return tier;
                                                  });
  }
  if (const auto it = obj.find("campaigns"); it != obj.end() && !it->is_null()) {
    settings.campaigns =
        ReadObjects<CampaignTier>(*it, "ad_config.additional_time_settings.campaigns",
                                  [](const nlohmann::json& o, const std::string& at) {
                                    CampaignTier tier;
                                    ReadId(o, tier.id, at);
                                    Read(o, "campaigns", tier.campaigns, at);
                                    ReadTimes(o, tier, at);
                                    // Unlike the timings, the two switches are plain bools: a
                                    // campaign that leaves them out looks the same as one that
                                    // says false.
                                    Read(o, "disable_interstitial", tier.disable_interstitial, at);
                                    Read(o, "disable_banner", tier.disable_banner, at);
                                    return tier;
                                  });
  }
  return settings;
}

}  // namespace

// Starts from the record's defaults, so a missing member gets its default and never a value from
// an earlier document; without "firebase_level_end" the result is -1. The quoted keys are the
// document's format and have to stay as they are even if a field is renamed.
VarnetGameSettings VarnetGameSettings::FromJson(const nlohmann::json& b) {
  VarnetGameSettings s;
  constexpr std::string_view W = "game_settings";
  Read(b, "facebook_id", s.facebook_id, W);
  Read(b, "facebook_name", s.facebook_name, W);
  Read(b, "facebook_client_token", s.facebook_client_token, W);
  Read(b, "ga_key", s.ga_key, W);
  Read(b, "ga_secret", s.ga_secret, W);
  Read(b, "admob_id", s.admob_id, W);
  Read(b, "adjust_id", s.adjust_id, W);
  // Optional, so a block without this list can be told from one with an empty list;
  // adjust_iap_tokens below is empty in both cases.
  Read(b, "adjust_level_end_tokens", s.adjust_level_end_tokens, W);
  Read(b, "firebase_level_end", s.firebase_level_end, W);
  Read(b, "adjust_generic_iap_token", s.adjust_generic_iap_token, W);
  Read(b, "adjust_iap_tokens", s.adjust_iap_tokens, W);
  Read(b, "notification_level_show", s.notification_level_show, W);
  Read(b, "live_version", s.live_version, W);
  Read(b, "nimbara_schema", s.nimbara_schema, W);
  Read(b, "nimbara_host", s.nimbara_host, W);
  Read(b, "nimbara_port", s.nimbara_port, W);
  Read(b, "nimbara_key", s.nimbara_key, W);
  Read(b, "anzu_app_key", s.anzu_app_key, W);
  Read(b, "appharbr_api_key", s.appharbr_api_key, W);
  Read(b, "deeplink_scheme", s.deeplink_scheme, W);
  return s;
}

// An empty block does not mean everything off: {} gives banners, interstitials, rewarded ads and
// notifications enabled, with gdpr_enabled and offline_time_enabled off.
VarnetGameInternals VarnetGameInternals::FromJson(const nlohmann::json& b) {
  VarnetGameInternals s;
  constexpr std::string_view W = "internals";
  Read(b, "gdpr_enabled", s.gdpr_enabled, W);
  Read(b, "offline_time_enabled", s.offline_time_enabled, W);
  Read(b, "banner_enabled", s.banner_enabled, W);
  Read(b, "interstitial_enabled", s.interstitial_enabled, W);
  Read(b, "rewarded_enabled", s.rewarded_enabled, W);
  Read(b, "notification_enabled", s.notification_enabled, W);
  Read(b, "firebase_ads_events_enabled", s.firebase_ads_events_enabled, W);
  Read(b, "use_banner_version_settings", s.use_banner_version_settings, W);
  Read(b, "s2s_adjust_iap_events", s.s2s_adjust_iap_events, W);
  Read(b, "events_disable_all", s.events_disable_all, W);
  Read(b, "events_disable_custom", s.events_disable_custom, W);
  Read(b, "block_fraud_events", s.block_fraud_events, W);
  Read(b, "appharbr_enabled", s.appharbr_enabled, W);
  Read(b, "use_appharbr_version_settings", s.use_appharbr_version_settings, W);
  return s;
}

// Yields a complete set of timings, not a patch: {"after_start": 20} gives after_start 20,
// between_interstitial 35, after_rewarded 45 and after_first_start 0.
VarnetAdsConfig VarnetAdsConfig::FromJson(const nlohmann::json& b) {
  VarnetAdsConfig s;
  constexpr std::string_view W = "ad_config";
  Read(b, "after_start", s.after_start, W);
  Read(b, "between_interstitial", s.between_interstitial, W);
  Read(b, "between_interstitial_array", s.between_interstitial_array, W);
  Read(b, "after_rewarded", s.after_rewarded, W);
  Read(b, "after_first_start", s.after_first_start, W);
  // A wrong shape here costs only the tiers; the base timings still load. An empty object sets the
  // optional with two empty tier lists.
  if (const auto it = b.find("additional_time_settings"); it != b.end() && !it->is_null()) {
    if (IsBlock(*it, "ad_config.additional_time_settings")) s.additional_time_settings = ReadAdditional(*it);
  }
  Read(b, "test_ads", s.test_ads, W);
  Read(b, "banner_position", s.banner_position, W);
  Read(b, "banner_background_on", s.banner_background_on, W);
  Read(b, "disable_interstitial", s.disable_interstitial, W);
  Read(b, "disable_banner", s.disable_banner, W);
  return s;
}

// banner_enabled and appharbr_enabled also occur in "internals", and appharbr_api_key in
// "game_settings". Each block fills its own copy, and nothing here reconciles them.
VarnetAdsInternals VarnetAdsInternals::FromJson(const nlohmann::json& b) {
  VarnetAdsInternals s;
  constexpr std::string_view W = "ad_internals";
  Read(b, "banner_id", s.banner_id, W);
  Read(b, "interstitial_id", s.interstitial_id, W);
  Read(b, "rewarded_id", s.rewarded_id, W);
  Read(b, "banner_enabled", s.banner_enabled, W);
  Read(b, "appharbr_inter_ad_time_limit", s.appharbr_inter_ad_time_limit, W);
  Read(b, "appharbr_api_key", s.appharbr_api_key, W);
  Read(b, "appharbr_enabled", s.appharbr_enabled, W);
  Read(b, "appharbr_interstitial_watch", s.appharbr_interstitial_watch, W);
  Read(b, "appharbr_rewarded_watch", s.appharbr_rewarded_watch, W);
  Read(b, "appharbr_banner_watch", s.appharbr_banner_watch, W);
  return s;
}

// Cross promotion stays disabled unless the block says "disableCrossPromo": false, because the
// default is true.
VarnetCrossPromoConfig VarnetCrossPromoConfig::FromJson(const nlohmann::json& b) {
  VarnetCrossPromoConfig s;
  constexpr std::string_view W = "ads_cross_promo";
  Read(b, "showCrossPromoAfterInterstitialCount", s.showCrossPromoAfterInterstitialCount, W);
  Read(b, "showCrossPromoAfterTimeSeconds", s.showCrossPromoAfterTimeSeconds, W);
  Read(b, "gameIdCode", s.gameIdCode, W);
  Read(b, "disableCrossPromo", s.disableCrossPromo, W);
  Read(b, "timeToShowClose", s.timeToShowClose, W);
  Read(b, "allowCloseOutside", s.allowCloseOutside, W);
  return s;
}

// Wrong members or blocks inside a valid object do not make this fail, so a result may hold little
// more than defaults.
std::optional<VarnetRemoteJSONConfig> VarnetRemoteJSONConfig::FromText(std::string_view text,
                                                                       std::string* error) {
  std::optional<nlohmann::json> doc = VarnetJson::ParseObject(text, error);
  if (!doc) return std::nullopt;
  const nlohmann::json& d = *doc;
  VarnetRemoteJSONConfig c;
  // Returns a pointer into doc, usable only while doc lives; each FromJson copies what it needs
  // before this function returns. Absent, null and non-object blocks all give nullptr, but only
  // the last is logged.
  auto block = [&](const char* name) -> const nlohmann::json* {
    const auto it = d.find(name);
    if (it == d.end() || it->is_null()) return nullptr;
    return IsBlock(*it, name) ? &*it : nullptr;
  };
  // Copied whole without a shape check, so an array or a number is accepted too and the user of
  // game_config has to test its type.
  if (const auto it = d.find("game_config"); it != d.end() && !it->is_null()) c.game_config = *it;
  if (const nlohmann::json* b = block("game_settings")) c.game_settings = VarnetGameSettings::FromJson(*b);
  if (const nlohmann::json* b = block("internals")) c.internals = VarnetGameInternals::FromJson(*b);
  if (const nlohmann::json* b = block("ad_config")) c.ad_config = VarnetAdsConfig::FromJson(*b);
  if (const nlohmann::json* b = block("ad_internals")) c.ad_internals = VarnetAdsInternals::FromJson(*b);
  if (const nlohmann::json* b = block("ads_cross_promo"))
    c.ads_cross_promo = VarnetCrossPromoConfig::FromJson(*b);
  // Lists cannot go through block(), which accepts objects only; ReadObjects does the check for an
  // array instead.
  if (const auto it = d.find("ads_placements"); it != d.end() && !it->is_null()) {
    c.ads_placements = ReadObjects<VarnetAdsPlacments>(*it, "ads_placements",
                                                       [](const nlohmann::json& o, const std::string& at) {
                                                         VarnetAdsPlacments p;
                                                         Read(o, "placement", p.placement, at);
                                                         Read(o, "status", p.status, at);
                                                         Read(o, "type", p.type, at);
                                                         return p;
                                                       });
  }
  // A language missing from an entry leaves its text empty; no other language is put in its place
  // here.
  if (const auto it = d.find("localization"); it != d.end() && !it->is_null()) {
    c.localization = ReadObjects<LocalizationData>(*it, "localization",
                                                   [](const nlohmann::json& o, const std::string& at) {
                                                     LocalizationData l;
                                                     Read(o, "code", l.code, at);
                                                     Read(o, "ar", l.ar, at);
                                                     Read(o, "de", l.de, at);
                                                     Read(o, "en", l.en, at);
                                                     Read(o, "fr", l.fr, at);
                                                     Read(o, "hi", l.hi, at);
                                                     Read(o, "it", l.it, at);
                                                     Read(o, "jp", l.jp, at);
                                                     Read(o, "ko", l.ko, at);
                                                     Read(o, "pt", l.pt, at);
                                                     Read(o, "ru", l.ru, at);
                                                     Read(o, "sp", l.sp, at);
                                                     Read(o, "tr", l.tr, at);
                                                     Read(o, "zh", l.zh, at);
                                                     return l;
                                                   });
  }
  Read(d, "version", c.version, "document");
  Read(d, "debug", c.debug, "document");
  Read(d, "mediation_debugger", c.mediation_debugger, "document");
  // Text in this document but a bool in the first-stage answer; turning it into a bool is left to
  // the caller.
  Read(d, "gdpr", c.gdpr, "document");
  return c;
}

// Success means only that the text was a JSON object. Without a "url" member the url is empty, and
// the call still returns a record.
std::optional<RemoteConfigResponse> RemoteConfigResponse::FromText(std::string_view text,
                                                                   std::string* error) {
  std::optional<nlohmann::json> doc = VarnetJson::ParseObject(text, error);
  if (!doc) return std::nullopt;
  RemoteConfigResponse r;
  constexpr std::string_view W = "first-stage answer";
  Read(*doc, "version", r.version, W);
  Read(*doc, "debug", r.debug, W);
  Read(*doc, "mediation_debugger", r.mediation_debugger, W);
  Read(*doc, "gdpr", r.gdpr, W);
  Read(*doc, "country", r.country, W);
  Read(*doc, "country_code", r.country_code, W);
  Read(*doc, "url", r.url, W);
  return r;
}

}  // namespace cakeants
