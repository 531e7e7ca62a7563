/*
 * Builds the shared record on first call; later calls return the same object.
 */
#include "model/ComposerBridge.h"

namespace cakeants {

ComposerBridgeState& ComposerBridge() {
  static ComposerBridgeState state;
  return state;
}

}  // namespace cakeants
