// The static facade through which the game reaches the publisher services. Each
// call forwards to the one installed backend (the stand-in until the services
// run), returns at once and never hands a failure back to the game. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "services/VarnetBackend.h"
#include "services/VarnetInfo.h"

namespace cakeants {

class IRemoteGameConfig;
class VarnetManager;
struct VarnetCrossPromoConfig;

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

  // The rest of the services' table. They do nothing (or give the safe answer)
  // while the stand-in is installed.
  // Dropped when the remote configuration disables custom events.
  static void SendEvent(std::string_view eventName, std::string_view context);
  static void SendEvent(std::string_view eventName, int level, int stage, std::string_view context);
  static void StageStart(int level, int stage, std::string_view context);
  static void StageComplete(int level, int stage, std::string_view context);
  static void StageFail(int level, int stage, std::string_view context);
  static void SendEventPromoShow(std::string_view target, std::string_view placement);
  static void SendEventPromoClick(std::string_view target, std::string_view placement);
  static void SoftIncome(int amount, int total, std::string_view place);
  static void SoftOutcome(int amount, int total, std::string_view place);
  static void HardIncome(int amount, int total, std::string_view place);
  static void HardOutcome(int amount, int total, std::string_view place);
  static void ProgressionStart(std::string_view world, std::string_view stage, int seq);
  static void ProgressionCompleted(std::string_view world, std::string_view stage, int seq, int duration);
  static void ProgressionFailed(std::string_view world, std::string_view stage, int seq);
  // Ad event "rew_pre" when a rewarded ad is available for the placement, else "rew_nofill".
  static void RewardedButtonActive(std::string_view placement);
  static void ShowGDPRPopup();
  static void LogException(std::string_view exception, std::string_view stackTrace);
  static void NoAds();
  static void DisableNoAds();
  static bool noAds();
  static bool InterstitialAvailable(std::string_view placement);
  static bool RewardedAvailable(std::string_view placement);
  // When noAds: onClosed at once and false.
  static bool ShowInterstitial(std::string_view placement, std::function<void()> onClosed, bool showAlways);
  // "banner_start" after init, then the ads manager's ShowBanner.
  static void ShowBanner();
  static void HideBanner();
  static void StopBannerAutoRefresh();
  static void StartBannerAutoRefresh();
  // Unix seconds from the publisher's server, or -1 (no answer yet, or the
  // latest ask failed). Never waits: the latest answer, at most 30 s old,
  // carried forward by the steady clock; a staler one is asked again in the
  // background (once a second while offline-time tracking runs).
  static int GetServerTime();
  static void CrashCustomKey(std::string_view key, std::string_view value);
  static bool debug();
  static const VarnetCrossPromoConfig* crossPromoConfig();
  static std::string NimbaraSchema();
  static std::string NimbaraHost();
  static std::string NimbaraPort();
  static std::string NimbaraKey();
  static VarnetInfo info();
  // The services' manager when it is the installed backend, else nullptr.
  static VarnetManager* Manager();

  // Replaces the object behind the calls (the application installs the stand-in
  // with its version; the services install their manager). nullptr restores a
  // fresh stand-in with no version text.
  static void SetBackend(std::unique_ptr<VarnetBackend> backend);
  static VarnetBackend& Backend();
};

}  // namespace cakeants
