// Where the composer's Save writes a level and what it then says: the file
// the level was opened from, or Generated/<id>.json for a new level, which
// never replaces another level's file there (that may be a different picture
// that merely got the same id, a generator's seed). Used by ComposerManager.
#pragma once

#include <string>

#include "model/LevelDef.h"

namespace cakeants {

struct LevelFileSave {
  bool saved = false;
  std::string path;     // the file written, which a new level keeps from now on
  std::string message;  // the notification: "Saved: ..." or "Save failed: ..."
};

// Writes the level durably; openedPath is the file it came from, empty for a
// new level.
LevelFileSave SaveLevelFile(const LevelDef& level, const std::string& openedPath);

}  // namespace cakeants
