// The outcome of the level being played.
#pragma once

namespace cakeants {

enum class GameState { Playing = 0, Won = 1, Lost = 2 };

const char* GameStateName(GameState state);

}  // namespace cakeants
