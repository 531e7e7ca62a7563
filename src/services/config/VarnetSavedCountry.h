// The country the remote configuration last reported, kept for the starts
// that fall back to a stored copy of the configuration (the ad timing picks
// its country tier by it). Written and read only by the remote configuration
// (VarnetRemoteConfig).
#pragma once

#include <string>
#include <string_view>

namespace cakeants {

class PreferenceStore;

struct VarnetSavedCountry {
  static constexpr std::string_view COUNTRY_KEY = "varnet_country";
  static constexpr std::string_view COUNTRY_CODE_KEY = "varnet_country_code";

  std::string country, countryCode;

  // Missing keys read as empty.
  static VarnetSavedCountry Read(const PreferenceStore& prefs);
  void Write(PreferenceStore& prefs) const;
};

}  // namespace cakeants
