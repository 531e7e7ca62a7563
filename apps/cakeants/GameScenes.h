// The player's scenes (loading screen, main menu, play), registered by name;
// the desktop executable adds the level makers' scenes to them (Scenes.h),
// the web build has these alone.
#pragma once

#include "core/AppContext.h"
#include "core/AppOptions.h"
#include "core/SceneManager.h"

namespace cakeants {

struct GameplayReport;

// Turns the desktop window landscape for a tool scene and portrait for play,
// keeping a size the user chose when its orientation already fits.
void ShapeWindow(AppContext& c, bool toolScene);

// `report`, when given, receives the play scene's state every frame (--summary).
void RegisterGameScenes(SceneManager& scenes, const AppOptions& options, GameplayReport* report = nullptr);

}  // namespace cakeants
