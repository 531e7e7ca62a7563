/*
 * Adapts play's ports to static calls that serve the whole process, and assembles them into one
 * context. A call made through the context's effects or menu pointer lands in an adapter that
 * forwards it straight on, so the adapters hold no fields and the state stays behind the calls.
 * The context is built on the first call of ProcessPlayContext() and later calls return that same
 * object, so a change made through the reference is seen by all its holders.
 */
#include "wiring/ProcessPlay.h"

#include <utility>

#include "core/Random.h"
#include "game/PopupSlot.h"
#include "levels/LevelFileStore.h"
#include "model/ComposerBridge.h"
#include "process/AudioManager.h"
#include "process/GameSettings.h"
#include "process/Haptics.h"
#include "process/VarnetConfig.h"
#include "services/Varnet.h"
#include "services/ads/VarnetAds.h"

namespace cakeants {

namespace {

class ProcessPlayEffects final : public PlayEffects {
 public:
  void PlaySound(std::string_view name, float volume, float pitch) override {
    AudioManager::Play(name, volume, pitch);
  }
  void PlaySoundWithVariation(std::string_view name, float volume, float pitchRange) override {
    AudioManager::PlayWithVariation(name, volume, pitchRange);
  }
  void LightImpact() override { Haptics::LightImpact(); }
  // The port has no counterpart for the second argument, so it is fixed to false for each
  // placement.
  void ShowInterstitial(std::string_view placement) override { Varnet::ShowInterstitial(placement, false); }
  void ShowRewarded(std::string_view placement, std::function<void(bool)> onResult) override {
    // onResult arrives by value, so moving it on avoids copying the callable; it must not be used
    // here afterwards.
    VarnetAds::ShowRewarded(placement, std::move(onResult));
  }
  void ShowRatePopup() override { Varnet::ShowRatePopup(); }
  void LevelStart(int levelNumber) override { Varnet::LevelStart(levelNumber, ""); }
  void LevelComplete(int levelNumber) override { Varnet::LevelComplete(levelNumber, ""); }
  void LevelFail(int levelNumber) override { Varnet::LevelFail(levelNumber, ""); }
  int CurrentLevel() override { return GameSettings::CurrentLevel(); }
  void SetCurrentLevel(int index) override { GameSettings::SetCurrentLevel(index); }
};

class ProcessMenuServices final : public MenuServices {
 public:
  std::string AppVersion() override { return Varnet::appVersion(); }
  bool ServicesStarted() override { return Varnet::initialized(); }
  void ReportGameLoaded() override { Varnet::LogGameLoadTime(); }
  int Lives() override { return GameSettings::Lives(); }
  int Gems() override { return GameSettings::Gems(); }
  int Coins() override { return GameSettings::Coins(); }
  int CurrentLevel() override { return GameSettings::CurrentLevel(); }
  bool MusicEnabled() override { return GameSettings::MusicEnabled(); }
  void SetMusicEnabled(bool enabled) override { GameSettings::SetMusicEnabled(enabled); }
  bool SoundsEnabled() override { return GameSettings::SoundsEnabled(); }
  void SetSoundsEnabled(bool enabled) override { GameSettings::SetSoundsEnabled(enabled); }
  bool HapticEnabled() override { return GameSettings::HapticEnabled(); }
  void SetHapticEnabled(bool enabled) override { GameSettings::SetHapticEnabled(enabled); }
};

}  // namespace

PlayContext& ProcessPlayContext() {
  static ProcessPlayEffects effects;
  static ProcessMenuServices menu;
  // One slot for the run: the main menu's and the play scene's popups exclude each other.
  static PopupSlot popupSlot;
  // Stores the addresses of the three statics above, which are declared first so that they are
  // constructed before it and destroyed after it. Designated initializers must follow the order of
  // PlayContext's members.
  static PlayContext context{
      .effects = &effects,
      .menu = &menu,
      .popupSlot = &popupSlot,
      .handOff = &ComposerBridge(),
      .config = &VarnetConfig::remoteConfig,
      .random = &EngineRandom(),
      .loadLevel = [](const std::string& id) { return LevelFileStore::LoadFromFile(id); }};
  return context;
}

}  // namespace cakeants
