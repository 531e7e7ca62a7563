// The editable level-sequence asset. Play does not read it (its order comes
// from the remote-configurable sequence of the game settings).
#pragma once

#include <string>

namespace cakeants {

struct LevelSequence {
  std::string LevelIds =
      "heart,castle,mandala,pizza,butterfly,dollar,fruits,mandala_secret,fortress,liberty,mandala_diamond,"
      "alien";
};

}  // namespace cakeants
