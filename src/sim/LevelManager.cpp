#include "sim/LevelManager.h"

#include <algorithm>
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

bool LevelManager::HasGrid(const LevelDef& level) {
  return level.Rows() >= 1 && level.Cols() >= 1;
}

bool LevelManager::LoadLevel(int index, int step) {
  const int total = TotalLevels();
  if (index < 0 || index >= total) {
    Log::Error("Could not load level: index " + std::to_string(index));
    return false;
  }
  // A level that does not load is never played (it would be won at once with
  // nothing on the field): the next loadable one of the sequence is.
  const int direction = step < 0 ? -1 : 1;
  for (int tried = 0; tried < total; ++tried) {
    const int candidate = ((index + direction * tried) % total + total) % total;
    const std::string& id = levelIds[static_cast<std::size_t>(candidate)];
    std::optional<LevelDef> level = hooks.LoadLevelFile ? hooks.LoadLevelFile(id) : std::nullopt;
    if (!level || !HasGrid(*level)) {
      Log::Warning("Could not load level: " + id);
      if (std::find(skippedLevels.begin(), skippedLevels.end(), id) == skippedLevels.end())
        skippedLevels.push_back(id);
      continue;
    }
    if (tried > 0)
      Log::Warning("Skipped to level " + id + " because level " + levelIds[static_cast<std::size_t>(index)] +
                   " could not be loaded");
    currentLevelIndex = candidate;
    customLevel.reset();
    if (hooks.ReportLevelStart) hooks.ReportLevelStart(candidate + 1);
    ApplyLevel(*level);
    return true;
  }
  Log::Error("No level of the level sequence could be loaded");
  currentLevelIndex = index;
  customLevel.reset();
  ClearLevel();
  return false;
}

bool LevelManager::LoadCustomLevel(const LevelDef& level) {
  customLevel = level;
  currentLevelIndex = -1;
  if (!HasGrid(*customLevel)) {
    Log::Error(
        "Could not load level: " + (customLevel->Id.empty() ? std::string("custom") : customLevel->Id) +
        " (the level has no grid)");
    ClearLevel();
    return false;
  }
  ApplyLevel(*customLevel);
  return true;
}

void LevelManager::Restart() {
  if (customLevel) {
    const LevelDef level = *customLevel;
    LoadCustomLevel(level);
  } else {
    LoadLevel(currentLevelIndex);
  }
}

void LevelManager::NextLevel() {
  const int total = TotalLevels();
  const int next = ((currentLevelIndex + 1) % total + total) % total;
  const bool fromSequence = !customLevel;
  // Stored only once a level has loaded, and then the one that did.
  if (LoadLevel(next) && fromSequence && hooks.StoreCurrentLevel) hooks.StoreCurrentLevel(currentLevelIndex);
}

void LevelManager::ClearLevel() {
  State = GameState::Playing;
  levelLoaded = false;
  auto palette = std::make_shared<const Palette>();
  cake.Init({}, palette);
  boxes.Init({}, palette);
  ants.Reset();
}

void LevelManager::ApplyLevel(const LevelDef& level) {
  State = GameState::Playing;
  levelLoaded = true;
  // One immutable palette shared by the cake grid, the boxes and the drawing.
  auto palette = std::make_shared<const Palette>(level.Palette);
  cake.Init(level.Grid, palette);
  boxes.Init(level.AntStacks, palette);
  ants.Reset();
  hole.Init(HOLE_X, HoleYForPicture(cake.GetBottomY()));
  OnLevelLoaded.Invoke();
}

bool LevelManager::AnyAliveAntCanStillEat() const {
  for (const auto& ant : ants.Ants()) {
    if (ant->State != AntState::Waiting) return true;
    if (cake.HasUneatenColor(ant->Color)) return true;
  }
  return false;
}

void LevelManager::DeclareLost() {
  State = GameState::Lost;
  if (hooks.ReportLevelFail) hooks.ReportLevelFail(currentLevelIndex + 1);
}

void LevelManager::CheckWinLose() {
  if (State != GameState::Playing || !levelLoaded) return;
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
    DeclareLost();
    return;
  }

  if (!anyOccupied && boxes.HasBoxesInStacks() && !boxes.AnyBoxTappable()) {
    if (!antsAlive || antsStuck) {
      DeclareLost();
      return;
    }
  }

  // Stalled with slots to spare: nothing walks, no occupied slot can release
  // an ant and no box can be moved (a column still sliding up may bring a
  // movable box, so it waits). Without this the player would be stuck with
  // only a restart from the settings.
  if (!antsAlive && !anyOccupiedAvailable && !boxes.AnyColumnSliding() && !boxes.AnyBoxTappable()) {
    DeclareLost();
    return;
  }

  if (State == GameState::Lost && hooks.ReportLevelFail) hooks.ReportLevelFail(levelNumber);
}

}  // namespace cakeants
