// The game's settings block: values with built-in defaults that the remote
// configuration's "game_config" object overwrites in place. One instance lives
// for the whole run (VarnetConfig::remoteConfig); read its fields at the moment of use.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/config/IRemoteGameConfig.h"

namespace cakeants {

class RemoteGameConfig : public IRemoteGameConfig {
 public:
  static constexpr std::string_view DEFAULT_LEVEL_SEQUENCE =
      "heart,apple,icecream,castle,pizza,cactus3,plant 1,retro_tv 1,kaleid_0310_111427,kw_lollipop,"
      "butterfly,mandala_0310_140222,kw5_balloon_dog,kw8_car,kw_cherries,kw_rainbow,kw6_volcano,kw5_dragon,"
      "kw_bunny,kw5_sailboat,mandala_0310_104903,kw7_jellyfish,kw_rocket,kw5_castle,kw8_fish,"
      "star_0310_204839,snowman,kw8_owl,kw7_balloon,mandala_0311_170242,kw6_windmill,kw5_pineapple,"
      "kw8_house,mandala_0311_180519,kw8_cloud,kw7_paw,mandala_0311_183435,kw6_space_planet";

  // Field names are the member names of "game_config"; keep the declaration order.
  int simulationBoostTimeSec = 180;                                 // length of a speed boost in seconds
  std::string levelSequence = std::string(DEFAULT_LEVEL_SEQUENCE);  // level ids separated by ","
  int debugEnabled = 0;                                             // 1: the play scene's debug button works
  int interstitialMinLevel = 4;   // lowest level number with an end-of-level interstitial
  int speedBoostMinLevel = 4;     // lowest level number on which the speed button works
  int tutorialFingerEnabled = 1;  // 1: tutorial finger on the first level
  int idleHintEnabled = 1;        // 1: the idle hint is armed
  float idleHintDelaySec = 3.0f;  // seconds without a tap before the idle hint
  int ratePopupAfterLevel = 3;    // rate request after this level's win; 0 or less: never
  int defaultMusicEnabled = 0;    // default of the "MusicOn" preference
  int defaultSoundsEnabled = 1;   // default of the "SoundsOn" preference
  int defaultHapticEnabled = 1;   // default of the "HapticOn" preference

  // Ints take whole numbers in range, idleHintDelaySec any number, levelSequence
  // a string. Anything else (null included) is logged as an error naming the
  // field, and that field keeps its value; a block that is not an object changes nothing.
  void ApplyJson(const nlohmann::json& gameConfig) override;

  // All twelve fields, in declaration order.
  nlohmann::ordered_json ToJson() const;
};

}  // namespace cakeants
