// Level progression of the play scene: the ordered level ids, loading a level
// by position (or a custom level from the tools), applying it to the cake
// grid, boxes, ants and hole, and the win/lose verdict after every simulation
// step. Owned by the play scene controller. File reading, stored progress and
// the publisher's level reports come in through LevelManagerHooks, so this
// class stays free of I/O.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Event.h"
#include "model/GameState.h"
#include "model/LevelDef.h"
#include "sim/AntBoxSystem.h"
#include "sim/AntManager.h"
#include "sim/CakeSystem.h"
#include "sim/HoleSystem.h"

namespace cakeants {

struct LevelManagerHooks {
  // Reads the packaged level with this id; none when there is no such level.
  std::function<std::optional<LevelDef>(const std::string& id)> LoadLevelFile;
  // Stores the player's current level (index in the sequence).
  std::function<void(int index)> StoreCurrentLevel;
  // Level reports; the number is the index + 1, 0 for a custom level.
  std::function<void(int levelNumber)> ReportLevelStart;
  std::function<void(int levelNumber)> ReportLevelComplete;
  std::function<void(int levelNumber)> ReportLevelFail;
};

class LevelManager {
 public:
  // Splits `levelSequence` at every "," with nothing trimmed and empty entries
  // kept, so there is always at least one id. All references must outlive it.
  LevelManager(CakeSystem& cake, AntBoxSystem& boxes, AntManager& ants, HoleSystem& hole,
               std::string_view levelSequence, LevelManagerHooks hooks);

  // Loads the level at `index` (0 <= index < TotalLevels()). A level that
  // cannot be read or has no grid is warned about ("Could not load level:
  // <id>"), kept in SkippedLevels(), and the
  // next ones in the direction of `step` (+1 or -1, wrapping) are tried in
  // turn. When none loads, the play field is emptied, LevelLoaded() is false
  // and no verdict is ever given. Returns whether a level loaded.
  bool LoadLevel(int index, int step = 1);
  // Plays a level that is not part of the sequence; no level start is
  // reported. A level without a grid is refused like an unreadable file.
  bool LoadCustomLevel(const LevelDef& level);
  void Restart();
  // The next loadable level of the sequence, the last one wrapping to the
  // first. Progress is stored only once that level has loaded.
  void NextLevel();
  // Whether the level on the play field loaded; false after every level of
  // a load failed.
  bool LevelLoaded() const { return levelLoaded; }
  // A level that can be played: at least one row and one column.
  static bool HasGrid(const LevelDef& level);
  int TotalLevels() const { return static_cast<int>(levelIds.size()); }
  // The ids of a sequence setting: split at every ",", nothing trimmed, empty
  // entries kept, so there is always at least one.
  static std::vector<std::string> SplitSequence(std::string_view levelSequence);
  // Decides the outcome after a simulation step; does nothing unless Playing.
  void CheckWinLose();

  int CurrentLevelIndex() const { return currentLevelIndex; }
  // "custom" for a custom level (or an index outside the sequence).
  std::string CurrentLevelId() const;
  // Index + 1; 0 for a custom level.
  int LevelNumber() const { return currentLevelIndex + 1; }
  const std::vector<std::string>& LevelIds() const { return levelIds; }
  // Ids of the sequence that could not be loaded so far, each once, in the
  // order they were met.
  const std::vector<std::string>& SkippedLevels() const { return skippedLevels; }

  // Playing, Won or Lost. The controller sets Playing again when the player
  // takes a loss-screen offer.
  GameState State = GameState::Playing;
  Event<> OnLevelLoaded;

 private:
  void ApplyLevel(const LevelDef& level);
  // Empties the play field after every load failed.
  void ClearLevel();
  bool AnyAliveAntCanStillEat() const;
  void DeclareLost();

  CakeSystem& cake;
  AntBoxSystem& boxes;
  AntManager& ants;
  HoleSystem& hole;
  LevelManagerHooks hooks;
  std::vector<std::string> levelIds;
  int currentLevelIndex = 0;
  std::optional<LevelDef> customLevel;
  std::vector<std::string> skippedLevels;
  bool levelLoaded = false;
};

// The hole's x, the middle of the play field.
inline constexpr float HOLE_X = 195.0f;
// The hole's y for a picture whose bottom edge is at `bottomY`: midway to the
// slot row, halves going to the even neighbour (401 gives 494, 403 gives 494).
float HoleYForPicture(float bottomY);

}  // namespace cakeants
