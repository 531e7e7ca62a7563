#include "Scenes.h"

#include <memory>

#include "PlaceholderScene.h"

namespace cakeants {

void RegisterScenes(SceneManager& scenes, AppContext& /*ctx*/) {
  scenes.Register("Placeholder", [](AppContext& c) { return std::make_unique<PlaceholderScene>(c); });
}

}  // namespace cakeants
