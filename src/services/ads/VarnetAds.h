// The ads manager: interstitial, rewarded and banner ads through the
// ad-mediation SDK, the interstitial timing rules, the growing retry waits,
// the ad-quality watch, every ad event and the revenue reports. Its state is
// process-wide; the services' manager attaches it to itself when it starts and
// the facade and the game (ShowRewarded) call it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Routine.h"
#include "services/ads/AdMediationSdk.h"

namespace cakeants {

class VarnetManager;

class VarnetAds {
 public:
  VarnetAds() = delete;

  static constexpr double TIME_BETWEEN_FETCH = 35.0;
  static constexpr double RETRY_STEP_SECONDS = 5.0;
  static constexpr double BANNER_START_DELAY = 5.0;  // real seconds after the services started
  static constexpr std::string_view FIRST_INSTALLATION = "firstInstallation";
  static constexpr std::string_view WATCHED_REWARDED_AD_COUNTER = "WATCHED_REWARDED_AD_COUNTER";
  static constexpr std::string_view WATCHED_INTERSTITIAL_AD_COUNTER = "WATCHED_INTERSTITIAL_AD_COUNTER";
  static constexpr std::string_view REVENUE_SUM = "varnet_revenue10x_sum";
  static constexpr std::string_view REVENUE_COUNT = "varnet_revenue10x_count";
  static constexpr int AGGREGATE_ADS = 10;

  // The process-wide state, in the order the ads manager keeps it (times in seconds).
  struct State {
    bool gdprDone = false;  // kept for the saved layout; not used
    bool adsSdkInitialized = false;
    bool interstitialInit = false, bannerInit = false;
    bool interstitialFetching = false, interstitialFetched = false;
    bool _skipStartInterstitialAds = false;  // false: the start delay rules; true: the gap rules
    bool showAlwaysIntersitial = false;
    double fetchRewardDelay = 0.0, fetchInterstitialDelay = 0.0;
    double gameStartTime = 0.0;
    double timeSinceLastInterstitial = 0.0, timeSinceLastRewarded = 0.0;  // game-clock stamps
    double timeBetweenFetch = TIME_BETWEEN_FETCH;
    std::optional<std::vector<int>> betweenInterstitialArray;
    int interstitalCounter = 0;
    int interstitialFetchCount = 0, rewardedFetchCount = 0;
    std::function<void()> CloseInterstitialCallback;
    std::function<void(bool)> ShowRewardedCallback;
    bool rewarded = false;
    bool rewardedFetching = false, rewardedFetched = false, rewardedShowing = false;
    std::string interstitial_placement, rewarded_placement;
    std::string _bannerAdUnits, _interstitialAdUnits, _rewardedVideoAdUnits;
    double _interstitialAdStartTime = 0.0, _rewardedAdStartTime = 0.0, _adDuration = 0.0;  // real time
    bool showBannerWhenReady = false, bannerInitialized = false, bannerShowing = false;
    bool adQualityEnabled = false, adQualityInitialized = false;
    std::string MediationSdkKey;
    // Revenue reports.
    int watchedAdsCounter = 0;
    int _counterForAdsRevenue = 0;
    double _sumAdsRewarded = 0.0;
    // Set once the start routine has begun the formats.
    bool started = false;
  };

  // Binds the ads to the manager (its preferences, clock, routines, SDKs and
  // events) with a fresh state; Detach ends its routines. The manager does both.
  static void Attach(VarnetManager& manager);
  static void Detach(const VarnetManager& manager);
  static bool Attached();
  static const State& state();

  // Start: the routine waits for the remote configuration and then starts the SDKs and formats.
  static void Init();
  static void InitInterstitial();
  static void InitializeBanner();
  static bool IsBannerEnabled();

  static bool InterstitialReady();
  static bool InterstitialAvailable(std::string_view placement);
  // True when an interstitial is being shown; otherwise onClosed runs at once.
  static bool ShowInterstitial(std::string_view placement, std::function<void()> onClosed, bool showAlways);
  static bool RewardedAvailable(std::string_view placement);
  // onResult runs exactly once on the main thread: true only when the reward
  // was earned; false at once (before this returns) when no ad can be shown.
  static void ShowRewarded(std::string_view placement, std::function<void(bool)> onResult);

  static void ShowBanner();
  static void HideBanner();
  static void StopBannerAutoRefresh();
  static void StartBannerAutoRefresh();

  // The interstitial decision.
  static double TimeAfterStart();
  static int BetweenInterstitials(int count, int betweenInterstitial);
  static bool PlacementAllowed(std::string_view placement);
  static bool IntervalPassed();
  static bool ShouldShowInterstitial(std::string_view placement);

  // Revenue reports and the watched-ads count.
  static void SendAdRevenueToAttribution(const AdInfo& ad);
  static void LogAggregatedAdRevenue(const AdInfo& ad);
  static bool CountWatchedAds(std::string_view placement);
  static int IncreaseWatchedAdsCounter(std::string_view counterName);
  static void SaveRevenueData();
  static void LoadRevenueData();
  static std::string SerializeErrorData(const AdErrorInfo& error);
  static void SendWaterfallInfo(std::string_view eventName, const AdInfo& ad);
  static void SendWaterfallErrorInfo(std::string_view eventName, const AdErrorInfo& error);
};

}  // namespace cakeants
