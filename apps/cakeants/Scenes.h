// The scenes of the game executable, registered by name. Add a scene by one
// Register call in Scenes.cpp.
#pragma once

#include <string_view>

#include "core/AppContext.h"
#include "core/AppOptions.h"
#include "core/SceneManager.h"

namespace cakeants {

struct GameplayReport;

// The scene loaded when --scene is not given.
inline constexpr const char* DEFAULT_FIRST_SCENE = "Loading";

// The level makers' scenes, which get a landscape window.
bool IsToolScene(std::string_view name);

// `report`, when given, receives the play scene's state every frame (--summary).
void RegisterScenes(SceneManager& scenes, AppContext& ctx, const AppOptions& options,
                    GameplayReport* report = nullptr);

}  // namespace cakeants
