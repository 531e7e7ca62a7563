/*
 * Gives ad-quality enums their names and writes an incident as a JSON object. Enums are written by
 * name, so reordering the enumerators leaves the reports unchanged.
 */
#include "services/ads/AdQualitySdk.h"

#include <nlohmann/json.hpp>

namespace cakeants {
namespace {

std::string_view AnalyzeResultName(AdQualityAnalyzeResult result) {
  switch (result) {
    case AdQualityAnalyzeResult::Clean: return "Clean";
    case AdQualityAnalyzeResult::Suspicious: return "Suspicious";
    case AdQualityAnalyzeResult::Blocked: return "Blocked";
  }
  // A value outside the enumerators falls back to the field's default in AdQualityIncident.
  return "Clean";
}

}  // namespace

std::string_view AdQualityAdFormatName(AdQualityAdFormat format) {
  switch (format) {
    case AdQualityAdFormat::Banner: return "Banner";
    case AdQualityAdFormat::Interstitial: return "Interstitial";
    case AdQualityAdFormat::Rewarded: return "Rewarded";
    case AdQualityAdFormat::Native: return "Native";
  }
  return "Banner";
}

std::string AdQualityIncident::ToJsonText() const {
  // Keeps the members in the order of the assignments below.
  nlohmann::ordered_json object;
  object["ad_unit_id"] = adUnitId;
  object["ad_network"] = adNetwork;
  object["creative_id"] = creativeId;
  object["ad_format"] = AdQualityAdFormatName(adFormat);
  object["should_load_new_ad"] = shouldLoadNewAd;
  object["block_reasons"] = blockReasons;
  object["report_reasons"] = reportReasons;
  object["user_defined_application"] = userDefinedApplication;
  object["user_defined_domain"] = userDefinedDomain;
  object["analyze_result"] = AnalyzeResultName(analyzeResult);
  // Indent -1 keeps the text on one line; invalid UTF-8 in a string becomes the replacement
  // character instead of throwing.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace cakeants
