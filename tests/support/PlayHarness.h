// The play controller on test doubles: one input state, a clock whose wall
// time is `now`, the scene's routine runner, a seeded generator, and level
// "files" in memory (or any loader). Presses are in canvas units. Fixtures
// inherit it beside their ::testing::Test base and call Make in each test.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CanvasRect.h"
#include "core/Clock.h"
#include "core/Input.h"
#include "core/PreferenceStore.h"
#include "core/Random.h"
#include "core/Routine.h"
#include "game/GameManager.h"
#include "game/RemoteGameConfig.h"
#include "wiring/ProcessPlay.h"

namespace cakeants::test {

class PlayHarness {
 public:
  explicit PlayHarness(std::uint64_t seed = 11) : random(seed) {
    clock.SetUnixTimeSource([this] { return now; });
    input.screenHeight = 844;
  }
  PlayHarness(const PlayHarness&) = delete;
  PlayHarness& operator=(const PlayHarness&) = delete;

  // A new controller, started (at `start` when given).
  GameManager& Make(std::optional<int> start = std::nullopt) {
    GameManager::Services services;
    services.input = &input;
    services.clock = &clock;
    services.prefs = prefs;
    services.config = configSource ? configSource : &config;
    services.random = &random;
    services.routines = &routines;
    // Sounds, ads, reports and the hand-off go through the process-wide
    // objects, which the fixtures reset.
    services.effects = effects ? effects : ProcessPlayContext().effects;
    services.handOff = handOff ? handOff : ProcessPlayContext().handOff;
    services.loadLevel = loadLevel ? loadLevel : [this](const std::string& id) -> std::optional<LevelDef> {
      auto it = files.find(id);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    GameManager::Hooks hooks;
    hooks.ScreenToGame = [](Vec2 p) { return p; };
    hooks.LoadScene = [this](std::string_view name) { loadedScenes.emplace_back(name); };
    hooks.IsSettingsOpen = [this] { return settingsOpen; };
    hooks.ShowSettings = [this] { settingsOpen = true; };
    manager = std::make_unique<GameManager>(std::move(services), std::move(hooks));
    manager->Start(start);
    return *manager;
  }

  // One frame of `seconds`, with an optional press at a canvas point.
  void Frame(double seconds = 1.0 / 60.0, std::optional<Vec2> press = std::nullopt) {
    input.BeginFrame();
    if (press) {
      input.mouse.pressed = true;
      input.mouse.position = *press;
    }
    clock.Advance(seconds);
    routines.StepFrame();
    manager->Update();
    routines.StepEndOfFrame();
  }
  void RunSeconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) Frame();
  }
  Vec2 TopBoxCentre(int col) const {
    const Vec2 p = manager->Boxes().GetBoxPosition(col, 0);
    return {p.x + AntBoxSystem::BOX_WIDTH / 2, p.y + AntBoxSystem::BOX_HEIGHT / 2};
  }
  static Vec2 Centre(const CanvasRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

  InputState input;
  Clock clock;
  RoutineRunner routines;
  Random random;
  double now = 1'700'000'000.0;
  RemoteGameConfig config;
  const RemoteGameConfig* configSource = nullptr;  // `config` when null
  PreferenceStore* prefs = nullptr;
  std::map<std::string, LevelDef> files;
  std::function<std::optional<LevelDef>(const std::string& id)> loadLevel;  // `files` when empty
  bool settingsOpen = false;
  std::vector<std::string> loadedScenes;
  // The process-wide ones when null.
  PlayEffects* effects = nullptr;
  ComposerBridgeState* handOff = nullptr;
  std::unique_ptr<GameManager> manager;
};

}  // namespace cakeants::test
