// Whether the player bought the removal of ads, as the services keep it: the
// services' manager reads it at start and stores it from NoAds() and
// DisableNoAds(); the JSON backup (VarnetSavedSettings) mirrors it.
#pragma once

#include <string_view>

namespace cakeants {

class PreferenceStore;

struct VarnetNoAdsState {
  static constexpr std::string_view KEY = "varnet_noads";

  // False when nothing is saved.
  static bool Read(const PreferenceStore& prefs);
  static void Write(PreferenceStore& prefs, bool noAds);
};

}  // namespace cakeants
