// The publisher services' manager: the process-wide state of the services, the
// start-up (Init and its resumable routine), the saved state with its JSON
// backup, focus and pause, attribution fields and the event operations the
// facade forwards. The application creates one and installs it on Varnet.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Routine.h"
#include "services/VarnetBackend.h"
#include "services/VarnetEnvironment.h"
#include "services/VarnetSavedSettings.h"
#include "services/analytics/VarnetExceptionReports.h"
#include "services/analytics/VarnetFpsPing.h"
#include "services/analytics/VarnetOfflineManager.h"
#include "services/analytics/VarnetOfflineTime.h"
#include "services/analytics/VarnetServerTime.h"
#include "services/common/VarnetBuildSettings.h"
#include "services/config/RemoteConfigHost.h"
#include "services/config/VarnetLocalization.h"
#include "services/config/VarnetRemoteConfig.h"

namespace cakeants {

class AdRevenueReports;
class AttributionHost;
class VarnetAttribution;
class VarnetAds;
class VarnetAdsHost;

class VarnetManager : public VarnetBackend {
 public:
  static constexpr std::string_view VARNET_GAME_START_COUNT = "varnet_game_start_count";
  static constexpr int NEW_SESSION_AFTER_SECONDS = 120;
  static constexpr std::size_t MAX_CONTEXT_LENGTH = 10000;
  static constexpr int PING_SECONDS = VarnetFpsPingInputs::PING_SECONDS;
  static constexpr std::size_t EXCEPTION_BUDGET = VarnetExceptionReports::EXCEPTION_BUDGET;

  explicit VarnetManager(VarnetEnvironment environment);
  ~VarnetManager() override;
  VarnetManager(const VarnetManager&) = delete;
  VarnetManager& operator=(const VarnetManager&) = delete;

  // The SDK version: "02-03-2026" without its dashes.
  static std::string VarnetVersion();

  // VarnetBackend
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

  // Once per frame, before the scene (the application subscribes it).
  void Update();
  void OnApplicationFocus(bool hasFocus);
  void OnApplicationPause(bool paused);

  // Called by the native layer and by attribution sources.
  void TrackingPopupCallback(std::string_view status) { trackingPopupStatus = std::string(status); }
  void GooleCMPCallback(std::string_view status) { consentPopupStatus = std::string(status); }
  void GetFcmTokenFromIos(std::string_view token) { FCMTokenFromIos = std::string(token); }
  void SendAttribution(std::string source, std::string campaign, std::string creative,
                       std::string trackerToken, std::string externalDeviceId, std::string adGroup);
  void SendConversionData(std::map<std::string, std::string> dictionary, std::string rawText);
  bool CheckSource() const;
  std::string GetLocalizedText(std::string_view key, const VarnetLocalization::Value& val1 = {},
                               const VarnetLocalization::Value& val2 = {},
                               const VarnetLocalization::Value& val3 = {},
                               const VarnetLocalization::Value& val4 = {},
                               const VarnetLocalization::Value& val5 = {});
  void OverrideLanguage(VarnetLanguages language) { localization.OverrideLanguage(language); }

  // Event operations (level and stage default to the saved ones).
  void SendEvent(std::string_view eventName, std::string_view context, bool batchMode = true);
  void SendEvent(std::string_view eventName, int level, int stage, std::string_view context);
  // Waits until the services have started, then sends.
  void SendEventAfterInit(std::string eventName, std::string context);
  void StageStart(int level, int stage, std::string_view context);
  void StageComplete(int level, int stage, std::string_view context);
  void StageFail(int level, int stage, std::string_view context);
  void CrashCustomKey(std::string_view key, std::string_view value);
  void SendEventPromoShow(std::string_view target, std::string_view placement);
  void SendEventPromoClick(std::string_view target, std::string_view placement);
  // "soft_income", "soft_outcome", "hard_income" or "hard_outcome".
  void SendCurrencyEvent(std::string_view eventName, int amount, int total, std::string_view place);
  void ProgressionStart(std::string_view world, std::string_view stage, int seq);
  void ProgressionCompleted(std::string_view world, std::string_view stage, int seq, int duration);
  void ProgressionFailed(std::string_view world, std::string_view stage, int seq);
  void SendAdEvent(std::string_view eventName, std::string_view placement, std::string_view context,
                   bool batchMode);
  void SendAdEvent(std::string_view eventName, std::string_view placement, std::string_view networkName,
                   std::string_view networkPlacementID, double revenue, std::string_view context,
                   bool batchMode);
  void SendFPSEvent(std::string_view eventName, int level, int stage, std::string_view fps);
  // Reports a logged exception as "unity_exception" (length budget, duplicates within 5 s once).
  void LogException(std::string_view condition, std::string_view stackTrace);
  // Server time now, never waiting for the network (see VarnetServerTime): -1
  // before the services started, until a first answer arrived, and while offline.
  int ServerTimeNow();

  void NoAds();
  void DisableNoAds();

  void LoadSettings();
  void SaveSettings();

  // The environment the manager was made with (tests read and adjust it).
  VarnetEnvironment& Environment() { return env; }
  VarnetRemoteConfig& Remote() { return remote; }
  VarnetLocalization& Localization() { return localization; }
  // The attribution forwarding once the game settings named an attribution app id, else nullptr.
  VarnetAttribution* Attribution() { return attribution.get(); }
  // The ads once Init began, else nullptr.
  VarnetAds* Ads() { return ads.get(); }

  // Process-wide state, in the order the services keep it.
  VarnetSavedSettings varnetSavedSettings;
  bool initialized = false;
  bool initStarted = false;
  std::string trackingPopupStatus;
  std::string consentPopupStatus;
  std::string FCMTokenFromIos;
  IRemoteGameConfig* remoteConfig = nullptr;
  int framesCountFPS = 0;
  int timePause = 0;
  std::string appVersion;
  std::string buildVersionCode;
  std::string sessionId;
  std::string device;
  std::string deviceId;
  std::string deviceIDFA;
  std::string deviceOS;
  std::string country, countryCode;
  std::string liveVersion;
  std::string varnetSavePath;
  bool _level_started = false;
  std::string source, campaign, creative, tracker, externalDeviceId, sourceAppId;
  std::string installStore;
  std::string NimbaraSchema, NimbaraHost, NimbaraPort, NimbaraKey;
  float offlineWaitForSeconds = 10.0f;
  int firstGameInstallTime = 0;
  std::string firstGameInstallAppVersion;
  bool noAds = false;
  bool blockFraudEvents = false;
  std::string gameId;
  std::string appToken;
  int gameStartCount = 0;
  bool isLoadTimeAlreadySent = false;
  std::int64_t startupMilliseconds = 0;  // how long Init to initialized took

 private:
  friend class ManagerTestAccess;

  Routine StartupRoutine();
  Routine SendAfterInitRoutine(std::string eventName, std::string context);
  Routine AttributionRoutine(std::function<void()> apply);
  void Start(Routine routine);
  int NowUnix() const;
  // The funnel every event goes through.
  struct EventExtras {
    std::string_view placement;
    std::string_view adNetwork;
    std::string_view networkPlacementId;
    double revenue = -1.0;  // -1: none, sent as 0
    bool batchMode = true;
    std::string_view fps;  // ping only
  };
  void SendEventFull(std::string_view eventName, int level, int stage, std::string_view context,
                     const EventExtras& extras);
  void OfflineStep(double now, bool offline);
  std::string NewDeviceId();

  VarnetEnvironment env;
  std::unique_ptr<AdRevenueReports> ownAdReports;  // installed when the application passed none
  // What the remote configuration sees of this manager; made before it.
  std::unique_ptr<RemoteConfigHost> remoteHost;
  VarnetRemoteConfig remote;
  VarnetLocalization localization;
  // What the attribution forwarding sees of this manager; outlives it.
  std::unique_ptr<AttributionHost> attributionHost;
  std::unique_ptr<VarnetAttribution> attribution;
  // What the ads see of this manager; outlives them.
  std::unique_ptr<VarnetAdsHost> adsHost;
  std::unique_ptr<VarnetAds> ads;
  std::vector<RoutineHandle> routines;
  std::int64_t startedAtMs = 0;
  std::unique_ptr<VarnetOfflineManager> offlineTracker;
  std::unique_ptr<VarnetServerTime> serverTime;
  VarnetOfflineTime offlineTime;
  VarnetExceptionReports exceptionReports;
  int logListener = 0;
};

}  // namespace cakeants
