#include "wiring/ProcessPlay.h"

#include <utility>

#include "core/Random.h"
#include "game/AudioManager.h"
#include "game/GameSettings.h"
#include "game/Haptics.h"
#include "game/VarnetConfig.h"
#include "model/ComposerBridge.h"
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
  void ShowInterstitial(std::string_view placement) override { Varnet::ShowInterstitial(placement, false); }
  void ShowRewarded(std::string_view placement, std::function<void(bool)> onResult) override {
    VarnetAds::ShowRewarded(placement, std::move(onResult));
  }
  void ShowRatePopup() override { Varnet::ShowRatePopup(); }
  void LevelStart(int levelNumber) override { Varnet::LevelStart(levelNumber, ""); }
  void LevelComplete(int levelNumber) override { Varnet::LevelComplete(levelNumber, ""); }
  void LevelFail(int levelNumber) override { Varnet::LevelFail(levelNumber, ""); }
  int CurrentLevel() override { return GameSettings::CurrentLevel(); }
  void SetCurrentLevel(int index) override { GameSettings::SetCurrentLevel(index); }
};

}  // namespace

PlayContext& ProcessPlayContext() {
  static ProcessPlayEffects effects;
  static PlayContext context{&effects, &ComposerBridge(), &VarnetConfig::remoteConfig, &EngineRandom()};
  return context;
}

}  // namespace cakeants
