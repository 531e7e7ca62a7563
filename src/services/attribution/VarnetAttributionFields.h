// The attribution fields the services save: where the install came from, as
// an attribution source or the conversion data last told the services'
// manager. The manager reads them at start and stores them when they change;
// the JSON backup (VarnetSavedSettings) mirrors them.
#pragma once

#include <string>
#include <string_view>

namespace cakeants {

class PreferenceStore;

struct VarnetAttributionFields {
  static constexpr std::string_view SOURCE_KEY = "varnet_source";
  static constexpr std::string_view CAMPAIGN_KEY = "varnet_campaign";
  static constexpr std::string_view CREATIVE_KEY = "varnet_creative";
  static constexpr std::string_view TRACKER_KEY = "varnet_tracker";
  static constexpr std::string_view EXTERNAL_DEVICE_ID_KEY = "varnet_externalDeviceId";
  static constexpr std::string_view SOURCE_APP_ID_KEY = "varnet_sourceAppId";

  std::string source, campaign, creative, tracker, externalDeviceId, sourceAppId;

  // Missing keys read as empty.
  static VarnetAttributionFields Read(const PreferenceStore& prefs);
  // Stores the six fields, in the order above.
  void Write(PreferenceStore& prefs) const;
  // Stores only the two fields the conversion data carries.
  static void WriteSourceAndCampaign(PreferenceStore& prefs, std::string_view source,
                                     std::string_view campaign);
};

}  // namespace cakeants
