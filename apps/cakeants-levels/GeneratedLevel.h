// The level a generated picture becomes when the composer takes it on a new
// document and the stacks are auto-filled: used by `cakeants-levels generate`.
#pragma once

#include <cstdint>

#include "generators/GeneratePanelState.h"
#include "model/LevelDef.h"

namespace cakeants {

// Id "<prefix>_s<seed>" for a seed of 0 or more, else the composer's
// time-stamped id for the prefix.
LevelDef GeneratedLevel(const GeneratedPicture& generated, std::int64_t seed);

}  // namespace cakeants
