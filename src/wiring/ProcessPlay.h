// Play's context over the process-wide objects of the run: sounds through
// AudioManager, haptics through Haptics, ads, level reports and the menus'
// version and start-up state through the Varnet facade, the player's level,
// counters and switches through GameSettings, the run's one open-popup slot,
// the hand-off record ComposerBridge(), the configuration
// VarnetConfig::remoteConfig, the engine's generator and the level files of
// LevelFileStore. The one place that turns those names into the ports play is
// handed; apps/ (and tests that play through the real objects) use it.
#pragma once

#include "game/PlayContext.h"

namespace cakeants {

// The context of the run; its objects live as long as the process.
PlayContext& ProcessPlayContext();

}  // namespace cakeants
