// The backend of the Varnet facade while no publisher services run: it starts at
// once, writes level reports to the log, shows no ads and never fails. Owned by
// the facade; the application installs it with its version text.
#pragma once

#include <chrono>
#include <string>

#include "services/VarnetBackend.h"

namespace cakeants {

class VarnetStandIn : public VarnetBackend {
 public:
  explicit VarnetStandIn(std::string appVersion = {});

  void Init(std::string_view gameId, IRemoteGameConfig* remoteGameConfig) override;
  void LevelStart(int level, std::string_view context) override;
  void LevelComplete(int level, std::string_view context) override;
  void LevelFail(int level, std::string_view context) override;
  bool ShowInterstitial(std::string_view placement, bool showAlways) override;
  void ShowRewarded(std::string_view placement, RewardedCallback onResult) override;
  void ShowRatePopup() override;
  void LogGameLoadTime() override;

  bool Initialized() const override { return initialized; }
  std::string AppVersion() const override { return appVersion; }
  IRemoteGameConfig* RemoteConfig() const override { return remoteConfig; }
  const std::string& GameId() const { return gameId; }

 private:
  // Reports made before Init are dropped, as the services drop events before they start.
  void ReportLevel(std::string_view eventName, int level, std::string_view context) const;

  std::string appVersion;
  std::string gameId;
  IRemoteGameConfig* remoteConfig = nullptr;
  bool initStarted = false;
  bool initialized = false;
  bool isLoadTimeAlreadySent = false;
  std::chrono::steady_clock::time_point createdAt = std::chrono::steady_clock::now();
};

}  // namespace cakeants
