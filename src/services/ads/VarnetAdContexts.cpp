/*
 * Builds the event texts, most of them by joining shared fragments by hand; only Error goes
 * through the JSON library. WaterfallHead opens the brace and, like NetworkPart, ends with a
 * comma, so another member has to follow. PlacementAndRevenue ends without a comma or brace, which
 * lets its caller add a member, as Closed does, or close the object.
 */
#include "services/ads/VarnetAdContexts.h"

#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace cakeants::VarnetAdContexts {
namespace {

std::string Text(long long value) {
  return std::to_string(value);
}

// "network" through "creative_identifier", shared by every context but the errors.
std::string NetworkPart(const AdInfo& ad) {
  return "\"network\": \"" + ad.networkName + "\", \"ad_unit_identifier\": \"" + ad.adUnitIdentifier +
         "\" , \"network_placement\":\"" + ad.networkPlacement + "\", \"creative_identifier\":\"" +
         ad.creativeIdentifier + "\", ";
}

// The member name is a parameter because BannerClicked writes the placement under another name
// than the other texts.
std::string PlacementAndRevenue(const std::string& name, const AdInfo& ad) {
  return "\"" + name + "\": \"" + ad.placement + "\", \"revenue_cpm\": \"" + RevenueCpm(ad.revenue) + "\"";
}

std::string WaterfallHead(const AdInfo& ad) {
  return "{\"waterfall_info_name\": \"" + ad.waterfall.name + "\", \"waterfall_info_latency\": \"" +
         Text(ad.waterfall.latencyMillis) + "\", ";
}

}  // namespace

// A revenue of 0.01 gives "1000". to_chars takes exponent form where that is shorter, so 1.0 gives
// "1e+05".
std::string RevenueCpm(double revenue) {
  const double cpm = revenue * 100 * 1000;
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), cpm);
  if (ec != std::errc()) return "0";
  // to_chars writes no terminating zero, so the end pointer sets the length.
  return std::string(buffer.data(), end);
}

long long RoundedSeconds(double seconds) {
  // Infinity and NaN have no integer value, and converting them would be undefined.
  if (!std::isfinite(seconds)) return 0;
  const double whole = std::floor(seconds);
  const double fraction = seconds - whole;
  double rounded = whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) rounded = whole + 1.0;
  return static_cast<long long>(rounded);
}

std::string Loaded(const AdInfo& ad) {
  return WaterfallHead(ad) + NetworkPart(ad) + PlacementAndRevenue("ad_info_placement", ad) + "}";
}

std::string Review(const AdInfo& ad, const std::string& reviewCreativeId) {
  return WaterfallHead(ad) + NetworkPart(ad) + "\"ad_review_creative_id\":\"" + reviewCreativeId + "\", " +
         PlacementAndRevenue("ad_info_placement", ad) + "}";
}

std::string Paid(const std::string& placement, const AdInfo& ad) {
  return "{\"placement\": \"" + placement + "\", " + NetworkPart(ad) +
         PlacementAndRevenue("ad_info_placement", ad) + "}";
}

// The duration is written as whole seconds in quotes: 12.5 becomes "12".
std::string Closed(const std::string& placement, const AdInfo& ad, double durationSeconds) {
  return "{\"placement\": \"" + placement + "\", " + NetworkPart(ad) +
         PlacementAndRevenue("ad_info_placement", ad) + ", \"duration\": \"" +
         Text(RoundedSeconds(durationSeconds)) + "\"}";
}

std::string BannerPaid(const AdInfo& ad) {
  return "{ \"placement\": \"banner\", " + NetworkPart(ad) + PlacementAndRevenue("ad_info_placement", ad) +
         "}";
}

std::string BannerClicked(const AdInfo& ad) {
  return "{ \"placement\": \"banner\", " + NetworkPart(ad) + PlacementAndRevenue("placement", ad) + "}";
}

// The latency is a JSON number here, while RewardedError writes it as a quoted string; a reader of
// both has to accept either form.
std::string Error(const AdErrorInfo& error) {
  nlohmann::ordered_json object;
  object["error_info"] = error.ToText();
  object["waterfall_info_name"] = error.waterfall.name;
  object["waterfall_info_latency"] = error.waterfall.latencyMillis;
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string RewardedError(const AdErrorInfo& error) {
  return "{\"error_info\": \"" + error.ToText() + "\", \"waterfall_info_name\": \"" + error.waterfall.name +
         "\", \"waterfall_info_latency\": \"" + Text(error.waterfall.latencyMillis) + "\" }";
}

// An empty response list gives "[]".
std::string Waterfall(const AdWaterfall& waterfall) {
  std::string text = "[";
  bool first = true;
  for (const AdNetworkResponse& response : waterfall.networkResponses) {
    if (!first) text += ",";
    first = false;
    // Error texts count only when hasError is set; otherwise both members are written as empty
    // strings, whatever the response holds.
    const std::string code = response.hasError ? response.errorCodeName : "";
    const std::string message = response.hasError ? response.errorMessage : "";
    text += "{\"network_name\":\"" + response.networkName + "\",\"ad_load_state\":\"" +
            std::string(AdLoadStateName(response.loadState)) + "\", \"latency\":\"" +
            Text(response.latencyMillis) + "\", \"error_code\":\"" + code + "\", \"error_message\":\"" +
            message + "\"}";
  }
  return text + "]";
}

}  // namespace cakeants::VarnetAdContexts
