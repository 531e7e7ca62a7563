// The composer's side of the hand-off record when it sends its document to
// play: the level written for the play scene (with the unsaved flag and, for
// Auto Play, the taps to replay), and the editing session kept in the record
// until the same document comes back, so its undo history and unsaved marker
// survive a test play. Used by ComposerManager.
#pragma once

#include <string>
#include <vector>

#include "composer/ComposerDocument.h"
#include "composer/SavedMark.h"
#include "composer/UndoHistory.h"
#include "model/LevelDef.h"

namespace cakeants {

struct ComposerBridgeState;

struct KeptSession {
  std::string handedJson;  // the level text handed to play: the session belongs to it
  ComposerDocument doc;
  std::string levelId;
  UndoHistory history;
  SavedMark saved;
  int selectedIndex = -1;  // the palette's selection, -1 the eraser
};

// Hands the level to play, which comes back to the composer afterwards, and
// keeps the session with it. Without a path play is the player's; with one,
// Auto Play taps it.
void SendToPlay(ComposerBridgeState& bridge, LevelDef level, bool unsaved, KeptSession session,
                const std::vector<int>* autoPlayPath = nullptr);
// The session kept with the level text handed back, or null when the record
// holds none or another document's (a card's Edit, a new level).
KeptSession* FindKeptSession(ComposerBridgeState& bridge, const std::string& handedJson);

}  // namespace cakeants
