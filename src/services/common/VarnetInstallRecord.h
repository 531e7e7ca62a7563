// When and with which application version the game was first installed, as
// the saved keys below keep it (older keys are moved over first; a first run
// stores the time now). The services' manager reads it at start and keeps the
// first version once the remote configuration has named the current one.
#pragma once

#include <string>
#include <string_view>

namespace cakeants {

class PreferenceStore;

struct VarnetInstallRecord {
  static constexpr std::string_view APP_VERSION_KEY = "varnet_init_app_version";
  static constexpr std::string_view TIME_KEY = "varnet_init_install_time";

  std::string appVersion;
  int time = 0;  // Unix seconds

  static VarnetInstallRecord Load(PreferenceStore& prefs, int nowUnix);
  // Stores appVersion as the first version, and flushes, when none is saved yet.
  static void KeepFirstAppVersion(PreferenceStore& prefs, std::string_view appVersion);
};

}  // namespace cakeants
