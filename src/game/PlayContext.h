// What play needs from outside the game, in one context handed to the play
// scene and its controller: the effects port (sounds, haptics, ads and rewarded
// offers, the rate popup, level reports, the stored current level), the
// scenes' hand-off record, the configuration in force and the random
// generator. apps/ builds it once over the process-wide objects
// (wiring/ProcessPlay.h); a test builds the one it wants.
#pragma once

#include <functional>
#include <string_view>

namespace cakeants {

class Random;
struct ComposerBridgeState;
class RemoteGameConfig;

class PlayEffects {
 public:
  virtual ~PlayEffects() = default;

  // Sounds: pitch 1 plays the clip as it is; a variation draws the pitch in
  // 1 +- pitchRange.
  virtual void PlaySound(std::string_view name, float volume, float pitch) = 0;
  virtual void PlaySoundWithVariation(std::string_view name, float volume, float pitchRange) = 0;
  virtual void LightImpact() = 0;

  // Ads: an interstitial at a placement, a rewarded ad whose callback says
  // whether it was watched to the end, the rate popup.
  virtual void ShowInterstitial(std::string_view placement) = 0;
  virtual void ShowRewarded(std::string_view placement, std::function<void(bool)> onResult) = 0;
  virtual void ShowRatePopup() = 0;

  // Level reports, by level number (from 1).
  virtual void LevelStart(int levelNumber) = 0;
  virtual void LevelComplete(int levelNumber) = 0;
  virtual void LevelFail(int levelNumber) = 0;

  // The player's current level (an index of the level sequence), stored.
  virtual int CurrentLevel() = 0;
  virtual void SetCurrentLevel(int index) = 0;
};

// Null members are collaborators a test leaves out: play then does without
// (no sound, no ad, level 0, a default configuration, its own generator).
struct PlayContext {
  PlayEffects* effects = nullptr;
  ComposerBridgeState* handOff = nullptr;
  const RemoteGameConfig* config = nullptr;
  Random* random = nullptr;
};

}  // namespace cakeants
