/*
 * Loads the first-install version and time, moving values from older keys on the way. An older
 * key's value replaces the current one and is then deleted, so each move happens once.
 */
#include "services/common/VarnetInstallRecord.h"

#include "core/PreferenceStore.h"

namespace cakeants {

VarnetInstallRecord VarnetInstallRecord::Load(PreferenceStore& prefs, int nowUnix) {
  if (prefs.HasKey("first_game_install_version")) {
    prefs.SetString(APP_VERSION_KEY, prefs.GetString("first_game_install_version"));
    prefs.DeleteKey("first_game_install_version");
  }
  if (prefs.HasKey("first_game_install_time")) {
    prefs.SetInt(TIME_KEY, prefs.GetInt("first_game_install_time"));
    prefs.DeleteKey("first_game_install_time");
  }
  prefs.Save();
  // Checked after the move; otherwise an install that has only the older key would be given the
  // time now. The version may still be empty here until KeepFirstAppVersion stores one.
  if (!prefs.HasKey(TIME_KEY)) {
    prefs.SetInt(TIME_KEY, nowUnix);
    prefs.Save();
  }
  return VarnetInstallRecord{prefs.GetString(APP_VERSION_KEY), prefs.GetInt(TIME_KEY)};
}

void VarnetInstallRecord::KeepFirstAppVersion(PreferenceStore& prefs, std::string_view appVersion) {
  if (prefs.HasKey(APP_VERSION_KEY)) return;
  prefs.SetString(APP_VERSION_KEY, appVersion);
  prefs.Save();
}

}  // namespace cakeants
