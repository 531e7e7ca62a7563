/*
 * Copies the six attribution texts between the preference store and a plain struct, one key per
 * field. Neither writer calls prefs.Save().
 */
#include "services/attribution/VarnetAttributionFields.h"

#include "core/PreferenceStore.h"

namespace cakeants {

VarnetAttributionFields VarnetAttributionFields::Read(const PreferenceStore& prefs) {
  VarnetAttributionFields fields;
  fields.source = prefs.GetString(SOURCE_KEY);
  fields.campaign = prefs.GetString(CAMPAIGN_KEY);
  fields.creative = prefs.GetString(CREATIVE_KEY);
  fields.tracker = prefs.GetString(TRACKER_KEY);
  fields.externalDeviceId = prefs.GetString(EXTERNAL_DEVICE_ID_KEY);
  fields.sourceAppId = prefs.GetString(SOURCE_APP_ID_KEY);
  return fields;
}

void VarnetAttributionFields::Write(PreferenceStore& prefs) const {
  prefs.SetString(SOURCE_KEY, source);
  prefs.SetString(CAMPAIGN_KEY, campaign);
  prefs.SetString(CREATIVE_KEY, creative);
  prefs.SetString(TRACKER_KEY, tracker);
  prefs.SetString(EXTERNAL_DEVICE_ID_KEY, externalDeviceId);
  prefs.SetString(SOURCE_APP_ID_KEY, sourceAppId);
}

// Leaves the creative, tracker, external device id and source app id keys as stored; Write would
// overwrite them with whatever the struct holds, empty texts included.
void VarnetAttributionFields::WriteSourceAndCampaign(PreferenceStore& prefs, std::string_view source,
                                                     std::string_view campaign) {
  prefs.SetString(SOURCE_KEY, source);
  prefs.SetString(CAMPAIGN_KEY, campaign);
}

}  // namespace cakeants
