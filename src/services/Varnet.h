// The static facade through which the game reaches the publisher services. Each
// call forwards to the one installed backend (the stand-in until the services
// run), returns at once and never hands a failure back to the game. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "services/VarnetBackend.h"

namespace cakeants {

class IRemoteGameConfig;

class Varnet {
 public:
  Varnet() = delete;

  // Once per process, before the first scene; a second call does nothing. The
  // settings block stays referenced and may later be filled in place.
  static void Init(std::string_view gameId, IRemoteGameConfig* remoteGameConfig);

  // level: position in the level sequence + 1, 0 for a custom level.
  static void LevelStart(int level, std::string_view context);
  static void LevelComplete(int level, std::string_view context);
  static void LevelFail(int level, std::string_view context);

  // May show a full-screen ad now; false when it declines.
  static bool ShowInterstitial(std::string_view placement, bool showAlways);
  // Same as VarnetAds::ShowRewarded.
  static void ShowRewarded(std::string_view placement, std::function<void(bool)> onResult);
  static void ShowRatePopup();
  static void LogGameLoadTime();

  static bool initialized();
  static std::string appVersion();
  static IRemoteGameConfig* remoteConfig();

  // Replaces the object behind the calls (the application installs the stand-in
  // with its version; the services install their manager). nullptr restores a
  // fresh stand-in with no version text.
  static void SetBackend(std::unique_ptr<VarnetBackend> backend);
  static VarnetBackend& Backend();
};

}  // namespace cakeants
