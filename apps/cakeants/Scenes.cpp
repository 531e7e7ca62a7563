/*
 * Registers named factories with the scene manager: the game's scenes first, then the two tool
 * scenes, whose factories shape the window before building the scene.
 */
#include "Scenes.h"

#include <memory>

#include "GameScenes.h"
#include "browser/LevelBrowserManager.h"
#include "composer/screen/ComposerScene.h"

namespace cakeants {

bool IsToolScene(std::string_view name) {
  return name == "LevelComposer" || name == "LevelComposerLevels";
}

void RegisterScenes(SceneManager& scenes, AppContext& /*ctx*/, const AppOptions& options,
                    GameplayReport* report) {
  RegisterGameScenes(scenes, options, report);

  // --autotest presses Auto Test in the first composer scene only.
  auto autotest = std::make_shared<bool>(options.autotest);
  // The factory holds the flag through a shared pointer, so clearing it carries over to later
  // calls, even from a copy of the lambda.
  scenes.Register("LevelComposer", [autotest](AppContext& c) {
    ShapeWindow(c, true);
    auto scene = std::make_unique<ComposerScene>(c, *autotest);
    *autotest = false;
    return scene;
  });
  LevelBrowserManager::Options browser;
  browser.autoTestAll = options.autoTestAll;
  // Captures the options by copy, because the local ends with this function.
  scenes.Register(LevelBrowserManager::SCENE_NAME, [browser](AppContext& c) {
    ShapeWindow(c, true);
    return std::make_unique<LevelBrowserManager>(c, browser);
  });
}

}  // namespace cakeants
