// Everything process-wide a test may touch, put back to the state of a fresh
// run: the settings block unbound, the configuration block at its defaults,
// no services backend, an empty hand-off record, no haptics device, no audio
// manager, the engine's generator at its first seed, and the level store's
// folders as they were. The fixtures that touch any of these call Reset before
// and after each test instead of each resetting a part of them.
#pragma once

#include "core/Random.h"
#include "levels/LevelFileStore.h"
#include "model/ComposerBridge.h"
#include "process/AudioManager.h"
#include "process/GameSettings.h"
#include "process/Haptics.h"
#include "process/VarnetConfig.h"
#include "services/Varnet.h"

namespace cakeants::test {

class ProcessState {
 public:
  ProcessState() : savedPaths(LevelFileStore::Paths()) { Reset(); }
  ~ProcessState() {
    Reset();
    LevelFileStore::Configure(savedPaths);
  }
  ProcessState(const ProcessState&) = delete;
  ProcessState& operator=(const ProcessState&) = delete;

  static void Reset() {
    GameSettings::Bind(nullptr);
    VarnetConfig::remoteConfig = RemoteGameConfig();
    Varnet::SetBackend(nullptr);
    ComposerBridge() = ComposerBridgeState{};
    Haptics::Bind(nullptr);
    AudioManager::DestroyInstance();
    EngineRandom() = Random();
  }

 private:
  LevelStorePaths savedPaths;
};

}  // namespace cakeants::test
