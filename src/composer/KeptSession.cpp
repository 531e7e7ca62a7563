/*
 * Fills the bridge record on the way to play and finds the session again by its level text.
 */
#include "composer/KeptSession.h"

#include <any>
#include <utility>

#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"

namespace cakeants {

void SendToPlay(ComposerBridgeState& bridge, LevelDef level, bool unsaved, KeptSession session,
                const std::vector<int>* autoPlayPath) {
  // Must precede the move of level below, which leaves nothing dependable to serialize.
  bridge.SavedComposerJson = LevelJsonSerializer::Serialize(level);
  bridge.SavedComposerUnsaved = unsaved;
  bridge.CustomLevel = std::move(level);
  bridge.CameFromComposer = true;
  bridge.ReturnScene = "LevelComposer";
  if (autoPlayPath) bridge.AutoPlayPath = *autoPlayPath;
  session.handedJson = bridge.SavedComposerJson;
  bridge.ComposerSession = std::move(session);
}

KeptSession* FindKeptSession(ComposerBridgeState& bridge, const std::string& handedJson) {
  // The pointer form of any_cast yields null for an empty or differently typed record instead of
  // throwing.
  KeptSession* kept = std::any_cast<KeptSession>(&bridge.ComposerSession);
  if (!kept || kept->handedJson != handedJson) return nullptr;
  return kept;
}

}  // namespace cakeants
