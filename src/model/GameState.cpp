/*
 * Maps each outcome to fixed text; a value outside the enum gives "Playing".
 */
#include "model/GameState.h"

namespace cakeants {

const char* GameStateName(GameState state) {
  switch (state) {
    case GameState::Playing: return "Playing";
    case GameState::Won: return "Won";
    case GameState::Lost: return "Lost";
  }
  return "Playing";
}

}  // namespace cakeants
