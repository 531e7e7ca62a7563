// The scenes of the game executable, registered by name. Add a scene by one
// Register call in Scenes.cpp.
#pragma once

#include "core/AppContext.h"
#include "core/SceneManager.h"

namespace cakeants {

// The scene loaded when --scene is not given.
inline constexpr const char* DEFAULT_FIRST_SCENE = "Placeholder";

void RegisterScenes(SceneManager& scenes, AppContext& ctx);

}  // namespace cakeants
