/*
 * Registers the player's scenes as factories under the names that the game's process starts them
 * by. The options are copied into those factories at registration, so changing them afterwards has
 * no effect, while the report stays a pointer and must outlive the scenes.
 */
#include "GameScenes.h"

#include <memory>

#include "core/DrawBackend.h"
#include "frontend/GameplayScene.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MainMenuScreen.h"

namespace cakeants {

void ShapeWindow(AppContext& c, bool toolScene) {
  if (!c.resizeWindow || !c.draw) return;
  // A square window counts as portrait: 800 by 800 is resized for a tool scene and kept for play.
  const bool landscape = c.draw->ScreenWidth() > c.draw->ScreenHeight();
  if (toolScene && !landscape) c.resizeWindow(TOOL_WINDOW_WIDTH, TOOL_WINDOW_HEIGHT);
  if (!toolScene && landscape) c.resizeWindow(DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT);
}

void RegisterGameScenes(SceneManager& scenes, const AppOptions& options, GameplayReport* report) {
  GameplayOptions play;
  play.startLevelId = options.level;
  play.autoplay = options.autoplay;
  play.autoplaySpeed = options.autoplaySpeed;
  play.noRender = options.noRender;
  // GameProcess::Run judges these same runs by whether the level was won, so the two conditions
  // must stay alike.
  play.quitWhenOverlayShown = options.headless && (options.autoplay || !options.taps.empty());
  play.maxSimSeconds = options.maxSeconds;
  play.debugScreenshotAt = options.debugScreenshotAt;
  play.debugOverlay = options.debugOverlay;
  scenes.Register("Loading", [noRender = options.noRender](AppContext& c) {
    auto screen = std::make_unique<LoadingScreen>(c);
    screen->SetDrawing(!noRender);
    return screen;
  });
  scenes.Register("MainMenu", [](AppContext& c) { return std::make_unique<MainMenuScreen>(c); });
  // The main menu with its settings popup open, for screenshots of the popup.
  scenes.Register("MainMenuSettings",
                  [](AppContext& c) { return std::make_unique<MainMenuScreen>(c, true); });
  scenes.Register("Gameplay", [play, report](AppContext& c) {
    // The resize is requested before the scene is constructed.
    ShapeWindow(c, false);
    return std::make_unique<GameplayScene>(c, play, report);
  });
}

}  // namespace cakeants
