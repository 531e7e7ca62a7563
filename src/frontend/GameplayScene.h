// The play scene "Gameplay": owns the play controller and its renderer for the
// life of the scene and wires them to the application (input, clocks, scene
// loading, screenshots, the settings popup). Level makers' run options
// (start level, auto-play, time limits) come in through GameplayOptions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Scene.h"
#include "frontend/SettingsPopup.h"
#include "game/GameManager.h"

namespace cakeants {

class PlayRenderer;

struct GameplayOptions {
  std::string startLevelId;  // "": the stored current level
  bool autoplay = false;     // start the debug auto-play once the level is loaded
  int autoplaySpeed = 1;     // steps per drawn frame while auto-playing (also the composer's Auto Play)
  bool noRender = false;     // advance without drawing (headless checks of many levels)
  // End the run once the outcome overlay is shown, or once auto-play has
  // stopped and nothing is left to happen (headless auto-play and taps).
  bool quitWhenOverlayShown = false;
  std::optional<double> maxSimSeconds;      // end the run after this much simulation time
  std::optional<double> debugScreenshotAt;  // game seconds after start: take the debug screenshots
  bool debugOverlay = false;                // open the debug overlay once the level is loaded
};

// What a run of the play scene ended with, for the --summary line.
struct GameplayReport {
  bool valid = false;
  std::string level;  // the level id, or "custom"
  GameState state = GameState::Playing;
  double simSeconds = 0.0;
  long long frames = 0;
  int taps = 0;
  int cubesLeft = 0;
  int antsReleased = 0;
  int boxesLeft = 0;  // boxes still in the stacks (a tap that places one lowers it)
  // Ids of the level sequence that could not be loaded during the run.
  std::vector<std::string> skippedLevels;

  // One JSON object on one line.
  std::string ToJson() const;
};

class GameplayScene : public Scene {
 public:
  GameplayScene(AppContext& context, GameplayOptions options, GameplayReport* report = nullptr);
  ~GameplayScene() override;

  void Start() override;
  void Update() override;
  void AfterRender() override;

  GameManager& Manager() { return *manager; }

 private:
  void FillReport();
  // No ant under way and no slot that can still release one: without further
  // taps the position stays as it is.
  bool NothingLeftToHappen();

  GameplayOptions options;
  GameplayReport* report = nullptr;
  Random particleRandom;
  std::unique_ptr<PlayRenderer> renderer;
  SettingsPopup settings;
  std::string uiFont = "OpenSans";
  std::unique_ptr<GameManager> manager;
  long long frames = 0;
  double startTime = 0.0;
  bool screenshotRequested = false;
};

}  // namespace cakeants
