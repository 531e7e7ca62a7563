// What play and the front-end screens need from outside the game, in one
// context handed to the scenes (AppContext::play) and the play controller: the
// effects port (sounds, haptics, ads and rewarded offers, the rate popup, level
// reports, the stored current level), the menu port (version, services
// started, the player's counters and switches), the slot of the open settings
// popup, the scenes' hand-off record, the configuration in force, the random
// generator and the level store. apps/ builds it once over the
// process-wide objects (wiring/ProcessPlay.h); a test builds the one it wants.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/LevelDef.h"

namespace cakeants {

class Random;
struct ComposerBridgeState;
struct PopupSlot;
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

// What the loading screen, the main menu and the settings popup read and
// change outside themselves.
class MenuServices {
 public:
  virtual ~MenuServices() = default;

  virtual std::string AppVersion() = 0;
  // The publisher services have started (the loading screen waits for it).
  virtual bool ServicesStarted() = 0;
  // The menu is up: the game's load time is reported once.
  virtual void ReportGameLoaded() = 0;

  virtual int Lives() = 0;
  virtual int Gems() = 0;
  virtual int Coins() = 0;
  virtual int CurrentLevel() = 0;

  virtual bool MusicEnabled() = 0;
  virtual void SetMusicEnabled(bool enabled) = 0;
  virtual bool SoundsEnabled() = 0;
  virtual void SetSoundsEnabled(bool enabled) = 0;
  virtual bool HapticEnabled() = 0;
  virtual void SetHapticEnabled(bool enabled) = 0;
};

// Null members are collaborators a test leaves out: play then does without
// (no sound, no ad, level 0, a default configuration, its own generator;
// menus show zeros and switches that are off; each settings popup its own
// slot, so popups of different scenes no longer exclude each other).
struct PlayContext {
  PlayEffects* effects = nullptr;
  MenuServices* menu = nullptr;
  // The one settings popup open among the scenes of this context.
  PopupSlot* popupSlot = nullptr;
  ComposerBridgeState* handOff = nullptr;
  const RemoteGameConfig* config = nullptr;
  Random* random = nullptr;
  // Reads the level of an id from the level store; empty: no level loads.
  std::function<std::optional<LevelDef>(const std::string& id)> loadLevel;
};

}  // namespace cakeants
