// The game's settings block as the publisher services see it. The services keep
// a pointer to the one block the game hands to Varnet::Init and fill it in place
// from the remote configuration's "game_config" object; the game owns the block.
#pragma once

#include <nlohmann/json.hpp>

namespace cakeants {

class IRemoteGameConfig {
 public:
  virtual ~IRemoteGameConfig() = default;

  // Overwrites the fields named in gameConfig (a "game_config" object); fields
  // absent from it keep their current values. A member of the wrong type is
  // logged and leaves its field as it was. Never throws.
  virtual void ApplyJson(const nlohmann::json& gameConfig) = 0;
};

}  // namespace cakeants
