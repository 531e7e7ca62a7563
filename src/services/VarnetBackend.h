// What stands behind the static Varnet facade: the publisher services' manager,
// or the local stand-in until those services run. The facade forwards every
// game-facing call to the one installed backend.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace cakeants {

class IRemoteGameConfig;

class VarnetBackend {
 public:
  using RewardedCallback = std::function<void(bool rewarded)>;

  virtual ~VarnetBackend() = default;

  // Runs once; a second call does nothing. remoteGameConfig stays referenced
  // (not owned) and may be filled in place later.
  virtual void Init(std::string_view gameId, IRemoteGameConfig* remoteGameConfig) = 0;

  virtual void LevelStart(int level, std::string_view context) = 0;
  virtual void LevelComplete(int level, std::string_view context) = 0;
  virtual void LevelFail(int level, std::string_view context) = 0;

  // True when a full-screen ad is being shown now.
  virtual bool ShowInterstitial(std::string_view placement, bool showAlways) = 0;
  // onResult is called exactly once; with false before returning when no ad can be shown.
  virtual void ShowRewarded(std::string_view placement, RewardedCallback onResult) = 0;
  virtual void ShowRatePopup() = 0;
  // Reports the load time once per process; later calls do nothing.
  virtual void LogGameLoadTime() = 0;

  virtual bool Initialized() const = 0;
  virtual std::string AppVersion() const = 0;
  virtual IRemoteGameConfig* RemoteConfig() const = 0;
};

}  // namespace cakeants
