#include "sim/LevelManager.h"

#include <memory>

#include "core/Log.h"
#include "core/Rounding.h"
#include "core/Strings.h"

namespace cakeants {

float HoleYForPicture(float bottomY) {
  return static_cast<float>(RoundHalfEven((static_cast<double>(bottomY) + AntBoxSystem::SLOT_ROW_Y) / 2.0));
}

LevelManager::LevelManager(CakeSystem& cakeSystem, AntBoxSystem& boxSystem, AntManager& antManager,
                           HoleSystem& holeSystem, std::string_view levelSequence,
                           LevelManagerHooks levelHooks)
    : cake(cakeSystem),
      boxes(boxSystem),
      ants(antManager),
      hole(holeSystem),
      hooks(std::move(levelHooks)),
      levelIds(SplitSequence(levelSequence)) {}

std::vector<std::string> LevelManager::SplitSequence(std::string_view levelSequence) {
  return Split(levelSequence, ',');
}

std::string LevelManager::CurrentLevelId() const {
  if (currentLevelIndex < 0 || currentLevelIndex >= TotalLevels()) return "custom";
  return levelIds[static_cast<std::size_t>(currentLevelIndex)];
}

void LevelManager::LoadLevel(int index) {
  if (index < 0 || index >= TotalLevels()) {
    Log::Error("Could not load level: index " + std::to_string(index));
    return;
  }
  currentLevelIndex = index;
  const std::string& id = levelIds[static_cast<std::size_t>(index)];
  std::optional<LevelDef> level = hooks.LoadLevelFile ? hooks.LoadLevelFile(id) : std::nullopt;
  if (!level) {
    Log::Error("Could not load level: " + id);
    return;
  }
  customLevel.reset();
  if (hooks.ReportLevelStart) hooks.ReportLevelStart(index + 1);
  ApplyLevel(*level);
}

void LevelManager::LoadCustomLevel(const LevelDef& level) {
  customLevel = level;
  currentLevelIndex = -1;
  ApplyLevel(*customLevel);
}

void LevelManager::Restart() {
  if (customLevel) {
    currentLevelIndex = -1;
    ApplyLevel(*customLevel);
  } else {
    LoadLevel(currentLevelIndex);
  }
}

void LevelManager::NextLevel() {
  const int total = TotalLevels();
  const int next = ((currentLevelIndex + 1) % total + total) % total;
  if (!customLevel && hooks.StoreCurrentLevel) hooks.StoreCurrentLevel(next);
  LoadLevel(next);
}

void LevelManager::ApplyLevel(const LevelDef& level) {
  State = GameState::Playing;
  // One immutable palette shared by the cake grid, the boxes and the drawing.
  auto palette = std::make_shared<const Palette>(level.Palette);
  cake.Init(level.Grid, palette);
  boxes.Init(level.AntStacks, palette);
  ants.Reset();
  hole.Init(195.0f, HoleYForPicture(cake.GetBottomY()));
  OnLevelLoaded.Invoke();
}

bool LevelManager::AnyAliveAntCanStillEat() const {
  for (const auto& ant : ants.Ants()) {
    if (ant->State != AntState::Waiting) return true;
    if (cake.HasUneatenColor(ant->Color)) return true;
  }
  return false;
}

void LevelManager::CheckWinLose() {
  if (State != GameState::Playing) return;
  const int levelNumber = currentLevelIndex + 1;
  const bool antsAlive = ants.ActiveAnts() > 0;

  if (cake.RemainingCubes() == 0 && !antsAlive) {
    State = GameState::Won;
    if (hooks.ReportLevelComplete) hooks.ReportLevelComplete(levelNumber);
    return;
  }
  if (boxes.AnySlotJumping()) return;

  // Every alive ant waiting with nothing of its colour left counts as stuck.
  const bool antsStuck = antsAlive && !AnyAliveAntCanStillEat();

  if (boxes.TotalAntsRemaining() == 0) {
    if (!antsAlive || antsStuck) State = GameState::Lost;
  }

  const int inUse = boxes.ActiveSlotCount();
  bool allOccupied = true;
  bool anyOccupied = false;
  bool anyOccupiedAvailable = false;
  for (int i = 0; i < inUse; ++i) {
    const Slot& slot = boxes.Slots[static_cast<std::size_t>(i)];
    if (!slot.Active) {
      allOccupied = false;
      continue;
    }
    anyOccupied = true;
    if (!anyOccupiedAvailable && cake.FindNearestAvailable(slot.Color, 0.0f, 0.0f) != nullptr)
      anyOccupiedAvailable = true;
  }

  if (allOccupied && !anyOccupiedAvailable && !antsAlive) {
    State = GameState::Lost;
    if (hooks.ReportLevelFail) hooks.ReportLevelFail(levelNumber);
    return;
  }

  if (!anyOccupied && boxes.HasBoxesInStacks() && !boxes.AnyBoxTappable()) {
    if (!antsAlive || antsStuck) {
      State = GameState::Lost;
      if (hooks.ReportLevelFail) hooks.ReportLevelFail(levelNumber);
      return;
    }
  }

  if (State == GameState::Lost && hooks.ReportLevelFail) hooks.ReportLevelFail(levelNumber);
}

}  // namespace cakeants
