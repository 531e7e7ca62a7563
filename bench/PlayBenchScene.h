// The play scene the frame benchmarks draw: one generated level (colour
// bands, a few empty cells, a pond of water, five columns of boxes with a
// group and secrets), boxes moved into the slots and the simulation run
// until ants are walking and carrying cubes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Input.h"
#include "core/PreferenceStore.h"
#include "core/Random.h"
#include "game/GameManager.h"
#include "game/RemoteGameConfig.h"
#include "model/LevelDef.h"

namespace cakeants::bench {

inline const char* const KEYS[] = {"R", "O", "Y", "G", "B", "P"};

inline LevelDef MakeLevel(int size) {
  LevelDef level;
  level.Id = "bench";
  const int pond = size / 5;
  for (int r = 0; r < size; ++r) {
    std::vector<std::string>& row = level.Grid.emplace_back();
    for (int c = 0; c < size; ++c) {
      if ((r * 7 + c * 3) % 53 == 0) {
        row.emplace_back();
      } else if (r >= size / 2 && r < size / 2 + pond && c >= size / 2 && c < size / 2 + pond) {
        row.emplace_back(WATER_KEY);
      } else {
        row.emplace_back(KEYS[(r / 3 + c / 5) % 6]);
      }
    }
  }
  const Color fills[] = {{0.9f, 0.25f, 0.3f, 1},  {1.0f, 0.55f, 0.1f, 1},  {1.0f, 0.85f, 0.2f, 1},
                         {0.3f, 0.75f, 0.35f, 1}, {0.25f, 0.5f, 0.95f, 1}, {0.6f, 0.35f, 0.85f, 1}};
  for (int i = 0; i < 6; ++i) {
    const Color f = fills[i];
    level.Palette.Set(KEYS[i], ColorData{f, {f.r * 0.7f, f.g * 0.7f, f.b * 0.7f, 1}, {1, 1, 1, 1}});
  }
  for (int c = 0; c < 5; ++c) {
    AntStack& stack = level.AntStacks.emplace_back();
    for (int j = 0; j < 8; ++j)
      stack.push_back(AntBox{KEYS[(c + j) % 6], 20, j == 2, j == 1 && c < 2 ? 1 : 0});
  }
  return level;
}

// A play scene on one generated level, with boxes moved into the slots and
// the simulation run until ants are walking and carrying cubes.
struct PlayScene {
  explicit PlayScene(int size) : level(MakeLevel(size)) {
    config.levelSequence = "bench";
    GameManager::Services services;
    services.input = &input;
    services.clock = &clock;
    services.prefs = &prefs;
    services.config = &config;
    services.random = &random;
    services.loadLevel = [this](const std::string&) -> std::optional<LevelDef> { return level; };
    manager = std::make_unique<GameManager>(std::move(services), GameManager::Hooks{});
    manager->Start();
    for (int c = 2; c < 5; ++c) manager->Boxes().MoveBoxToSlot(c);
    for (int i = 0; i < 150; ++i) {
      input.BeginFrame();
      clock.Advance(1.0 / 60.0);
      manager->Update();
    }
  }

  LevelDef level;
  MemoryPreferenceStore prefs;
  RemoteGameConfig config;
  InputState input;
  Clock clock;
  Random random{5};
  std::unique_ptr<GameManager> manager;
};

}  // namespace cakeants::bench
