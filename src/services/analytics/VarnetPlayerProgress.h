// The player's place as the services keep it between starts: the last level
// passed to LevelStart and the last stage passed to StageStart (events that
// name neither carry these), and the foreground seconds the ping adds up. The
// services' manager and the ping (VarnetFpsPing) read and write them; the
// JSON backup (VarnetSavedSettings) mirrors level and stage.
#pragma once

#include <string_view>

namespace cakeants {

class PreferenceStore;

struct VarnetPlayerProgress {
  static constexpr std::string_view LEVEL_KEY = "varnet_level";
  static constexpr std::string_view STAGE_KEY = "varnet_stage";
  static constexpr std::string_view PLAY_TIME_KEY = "varnet_play_time";

  // Each reads 0 when nothing is saved.
  static int Level(const PreferenceStore& prefs);
  static void SetLevel(PreferenceStore& prefs, int level);
  static int Stage(const PreferenceStore& prefs);
  static void SetStage(PreferenceStore& prefs, int stage);
  static int PlaySeconds(const PreferenceStore& prefs);
  static void SetPlaySeconds(PreferenceStore& prefs, int seconds);
};

}  // namespace cakeants
