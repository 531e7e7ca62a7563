// The hand-off record between the scenes "Gameplay", "LevelComposer" and
// "LevelComposerLevels": a scene writes it just before loading the next one,
// which reads (and clears) what it needs when it starts. Process-wide.
#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "model/LevelDef.h"

namespace cakeants {

struct ComposerBridgeState {
  std::optional<LevelDef> CustomLevel;
  bool CameFromComposer = false;
  std::string SavedComposerJson;
  // Whether the document in SavedComposerJson had changes that were not
  // saved, so the composer keeps showing its unsaved marker after play.
  bool SavedComposerUnsaved = false;
  // The composer's own editing session (its undo history and what was last
  // saved) while play runs the document; opaque to every other scene.
  std::any ComposerSession;
  // The composer's clipboard of cells, kept for the run (a block copied in
  // one level pastes into another); opaque to every other scene.
  std::any ComposerClipboard;
  // The level browser's sequence edits not yet saved, while a card is
  // played or edited; the browser takes them back when it starts again.
  std::optional<std::vector<std::string>> UnsavedSequence;
  std::string BrowseFolder;
  std::string ReturnScene;
  std::string SourceFilePath;
  std::vector<int> AutoPlayPath;
};

// The one record of the run.
ComposerBridgeState& ComposerBridge();

}  // namespace cakeants
