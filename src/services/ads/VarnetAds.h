// The ads manager: interstitial, rewarded and banner ads through the
// ad-mediation SDK, the ad-quality watch and every ad event. One instance owns
// the ads' state and routines; the services' manager creates it when it starts
// and destroys it with itself. Its formats, timing rules and revenue reports
// are parts of their own (VarnetInterstitialAds, VarnetRewardedAds,
// VarnetBannerAds, VarnetAdTiming, VarnetAdRevenue). The static calls the
// facade, the game (ShowRewarded) and the application use forward to the
// instance in use.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Routine.h"
#include "services/ads/AdMediationSdk.h"
#include "services/ads/VarnetAdRevenue.h"
#include "services/ads/VarnetAdTiming.h"
#include "services/ads/VarnetAdsHost.h"
#include "services/ads/VarnetBannerAds.h"
#include "services/ads/VarnetInterstitialAds.h"
#include "services/ads/VarnetRewardedAds.h"

namespace cakeants {

class VarnetRemoteConfig;

class VarnetAds {
 public:
  static constexpr double TIME_BETWEEN_FETCH = 35.0;
  static constexpr double RETRY_STEP_SECONDS = 5.0;
  static constexpr double BANNER_START_DELAY = 5.0;  // real seconds after the services started
  static constexpr std::string_view FIRST_INSTALLATION = "firstInstallation";
  static constexpr std::string_view WATCHED_REWARDED_AD_COUNTER = "WATCHED_REWARDED_AD_COUNTER";
  static constexpr std::string_view WATCHED_INTERSTITIAL_AD_COUNTER = "WATCHED_INTERSTITIAL_AD_COUNTER";
  static constexpr std::string_view REVENUE_SUM = "varnet_revenue10x_sum";
  static constexpr std::string_view REVENUE_COUNT = "varnet_revenue10x_count";
  static constexpr int AGGREGATE_ADS = 10;

  // The ads' state, in the order the ads manager keeps it (times in seconds).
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

  // Ads over the services that own them (host), their remote configuration
  // and the SDKs, with a fresh state; they become the ones the static calls
  // reach, and an instance made before is shut down first. The destructor ends
  // the routines. host and remote outlive the ads.
  VarnetAds(VarnetAdsHost& host, const VarnetRemoteConfig& remote, VarnetAdsEnvironment environment);
  ~VarnetAds();
  VarnetAds(const VarnetAds&) = delete;
  VarnetAds& operator=(const VarnetAds&) = delete;

  // Start: the routine waits for the remote configuration and then starts the SDKs and formats.
  void Init();
  const State& state() const { return s; }
  // False once a newer instance took over or the ads were shut down.
  bool Running() const { return host != nullptr; }

  VarnetInterstitialAds& Interstitials() { return interstitials; }
  VarnetRewardedAds& Rewarded() { return rewardedAds; }
  VarnetBannerAds& Banner() { return banner; }
  VarnetAdRevenue& Revenue() { return revenue; }

  // ---- The calls of the facade, the game and the application ----
  // The instance in use, or nullptr while the services have not started.
  static VarnetAds* Current();
  static bool Attached();
  static bool InterstitialAvailable(std::string_view placement);
  // True when an interstitial is being shown; otherwise onClosed runs at once.
  static bool ShowInterstitial(std::string_view placement, std::function<void()> onClosed, bool showAlways);
  static bool RewardedAvailable(std::string_view placement);
  // onResult runs exactly once on the main thread: true only when the reward
  // was earned; false at once (before this returns) when no ad can be shown.
  // While no ads run the facade's installed backend answers: defined with the
  // facade (services/Varnet.cpp).
  static void ShowRewarded(std::string_view placement, std::function<void(bool)> onResult);
  static void ShowBanner();
  static void HideBanner();
  static void StopBannerAutoRefresh();
  static void StartBannerAutoRefresh();

 private:
  friend class VarnetInterstitialAds;
  friend class VarnetRewardedAds;
  friend class VarnetBannerAds;
  friend class VarnetAdTiming;
  friend class VarnetAdRevenue;

  // What the parts share: the SDKs, the configuration and the owner's events.
  VarnetAdsHost& H() { return *host; }
  const VarnetAdsEnvironment& Env() const { return env; }
  const VarnetRemoteConfig& Remote() const { return remote; }
  double GameClock();
  double RealClock();
  void Start(Routine routine);
  bool MediationReady();
  bool NoAds();
  void AdEvent(std::string_view name, std::string_view placement, std::string_view context,
               bool batch = false);
  void AdEvent(std::string_view name, std::string_view placement, const AdInfo& ad, std::string_view context,
               bool batch = false);
  void ServiceEvent(std::string_view name, std::string_view context);
  void StoreFirstInstallation();
  // Runs a call of the ads; an exception is logged, never passed to the caller.
  static void Guard(std::string_view what, const std::function<void()>& call);

  void Shutdown();
  Routine StartRoutine();
  void InitializeAdQuality();
  std::string NetworksInfo();

  VarnetAdsHost* host;  // null once shut down
  const VarnetRemoteConfig& remote;
  VarnetAdsEnvironment env;
  // Expires with these ads, for the SDK calls that may come after.
  std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
  State s;
  std::vector<RoutineHandle> routines;
  VarnetAdTiming timing;
  VarnetAdRevenue revenue;
  VarnetInterstitialAds interstitials;
  VarnetRewardedAds rewardedAds;
  VarnetBannerAds banner;
};

}  // namespace cakeants
