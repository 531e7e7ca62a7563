#include "Scenes.h"

#include <memory>

#include "PlaceholderScene.h"
#include "browser/LevelBrowserManager.h"
#include "frontend/GameplayScene.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MainMenuScreen.h"

namespace cakeants {

void RegisterScenes(SceneManager& scenes, AppContext& /*ctx*/, const AppOptions& options,
                    GameplayReport* report) {
  GameplayOptions play;
  play.startLevelId = options.level;
  play.autoplay = options.autoplay;
  play.noRender = options.noRender;
  play.quitWhenOverlayShown = options.headless && (options.autoplay || !options.taps.empty());
  play.maxSimSeconds = options.maxSeconds;
  play.debugScreenshotAt = options.debugScreenshotAt;
  play.debugOverlay = options.debugOverlay;
  scenes.Register("Loading", [](AppContext& c) { return std::make_unique<LoadingScreen>(c); });
  scenes.Register("MainMenu", [](AppContext& c) { return std::make_unique<MainMenuScreen>(c); });
  // The main menu with its settings popup open, for screenshots of the popup.
  scenes.Register("MainMenuSettings",
                  [](AppContext& c) { return std::make_unique<MainMenuScreen>(c, true); });
  scenes.Register("Gameplay",
                  [play, report](AppContext& c) { return std::make_unique<GameplayScene>(c, play, report); });

  // The level tools are not part of this build yet: their scenes say so and
  // lead back to play.
  scenes.Register("LevelComposer", [](AppContext& c) {
    return std::make_unique<PlaceholderScene>(c, "Level Composer", "not in this build yet - tap to play",
                                              "Gameplay");
  });
  LevelBrowserManager::Options browser;
  browser.autoTestAll = options.autoTestAll;
  scenes.Register(LevelBrowserManager::SCENE_NAME,
                  [browser](AppContext& c) { return std::make_unique<LevelBrowserManager>(c, browser); });
}

}  // namespace cakeants
