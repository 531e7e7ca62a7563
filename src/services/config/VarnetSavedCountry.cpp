/*
 * Copies the country pair between the preference store and a plain record; Write sets both strings
 * but does not itself call Save.
 */
#include "services/config/VarnetSavedCountry.h"

#include "core/PreferenceStore.h"

namespace cakeants {

VarnetSavedCountry VarnetSavedCountry::Read(const PreferenceStore& prefs) {
  return VarnetSavedCountry{prefs.GetString(COUNTRY_KEY), prefs.GetString(COUNTRY_CODE_KEY)};
}

void VarnetSavedCountry::Write(PreferenceStore& prefs) const {
  prefs.SetString(COUNTRY_KEY, country);
  prefs.SetString(COUNTRY_CODE_KEY, countryCode);
}

}  // namespace cakeants
