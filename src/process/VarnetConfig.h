// The game's publisher configuration: its identifier (a build setting handed in
// by the application) and the one settings block of the run. init() starts the
// publisher services once, when the application loads, before the first scene.
#pragma once

#include <string>
#include <string_view>

#include "game/RemoteGameConfig.h"

namespace cakeants {

class VarnetConfig {
 public:
  VarnetConfig() = delete;

  static constexpr std::string_view AD_INTERSTITIAL_PLACEMENT = "int_placememt";
  static constexpr std::string_view AD_INT_LEVEL_COMPLETE = "int_level_complete";

  // The game's identifier at the publisher: 26 characters of upper-case Crockford base-32.
  inline static std::string gameId;
  // The settings block everything in the game reads, filled in place by the
  // remote configuration. Do not read it from another file's static initialiser.
  inline static RemoteGameConfig remoteConfig;

  // Stores the id and runs Varnet::Init(gameId, &remoteConfig). Once per process;
  // later calls do nothing. An id not in ULID form is logged but still used.
  static void init(std::string gameIdFromBuild);

  static bool IsUlid(std::string_view text);

 private:
  inline static bool initDone = false;
};

}  // namespace cakeants
