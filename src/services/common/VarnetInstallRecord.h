// When and with which application version the game was first installed, as
// the saved "varnet_init_*" keys keep it (older keys are moved over first; a
// first run stores the time now). The services' manager reads it at start.
#pragma once

#include <string>

namespace cakeants {

class PreferenceStore;

struct VarnetInstallRecord {
  std::string appVersion;
  int time = 0;  // Unix seconds

  static VarnetInstallRecord Load(PreferenceStore& prefs, int nowUnix);
};

}  // namespace cakeants
