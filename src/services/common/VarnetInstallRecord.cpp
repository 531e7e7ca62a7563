#include "services/common/VarnetInstallRecord.h"

#include "core/PreferenceStore.h"

namespace cakeants {

VarnetInstallRecord VarnetInstallRecord::Load(PreferenceStore& prefs, int nowUnix) {
  if (prefs.HasKey("first_game_install_version")) {
    prefs.SetString("varnet_init_app_version", prefs.GetString("first_game_install_version"));
    prefs.DeleteKey("first_game_install_version");
  }
  if (prefs.HasKey("first_game_install_time")) {
    prefs.SetInt("varnet_init_install_time", prefs.GetInt("first_game_install_time"));
    prefs.DeleteKey("first_game_install_time");
  }
  prefs.Save();
  if (!prefs.HasKey("varnet_init_install_time")) {
    prefs.SetInt("varnet_init_install_time", nowUnix);
    prefs.Save();
  }
  return VarnetInstallRecord{prefs.GetString("varnet_init_app_version"),
                             prefs.GetInt("varnet_init_install_time")};
}

}  // namespace cakeants
