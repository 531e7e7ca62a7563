#include "services/ads/VarnetAds.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Clock.h"
#include "core/Log.h"
#include "core/PreferenceStore.h"
#include "services/Varnet.h"
#include "services/VarnetManager.h"
#include "services/ads/AdQualitySdk.h"
#include "services/ads/AdRevenueReports.h"
#include "services/ads/VarnetAdContexts.h"

namespace cakeants {
namespace {

namespace Contexts = VarnetAdContexts;

struct Binding {
  VarnetManager* manager = nullptr;
  VarnetAds::State state;
  std::vector<RoutineHandle> routines;
};

Binding& Bound() {
  static Binding binding;
  return binding;
}

VarnetAds::State& S() {
  return Bound().state;
}

VarnetManager& M() {
  return *Bound().manager;
}

VarnetEnvironment& Env() {
  return M().Environment();
}

VarnetRemoteConfig& Remote() {
  return M().Remote();
}

double GameClock() {
  return Env().clock ? Env().clock->Time() : 0.0;
}

double RealClock() {
  return Env().clock ? Env().clock->RealTime() : 0.0;
}

void Start(Routine routine) {
  RoutineRunner* runner = Env().routines;
  if (!runner) return;
  std::vector<RoutineHandle>& handles = Bound().routines;
  std::erase_if(handles, [runner](RoutineHandle h) { return !runner->IsRunning(h); });
  const RoutineHandle handle = runner->Start(std::move(routine));
  if (runner->IsRunning(handle)) handles.push_back(handle);
}

bool MediationReady() {
  AdMediationSdk* sdk = Env().mediation;
  return sdk && S().adsSdkInitialized && sdk->IsInitialized();
}

void AdEvent(std::string_view name, std::string_view placement, std::string_view context,
             bool batch = false) {
  M().SendAdEvent(name, placement, context, batch);
}

void AdEvent(std::string_view name, std::string_view placement, const AdInfo& ad, std::string_view context,
             bool batch = false) {
  M().SendAdEvent(name, placement, ad.networkName, ad.networkPlacement, ad.revenue, context, batch);
}

void ServiceEvent(std::string_view name, std::string_view context) {
  M().SendEvent(name, context, true);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find(part) != std::string::npos;
}

void StoreFirstInstallation() {
  S()._skipStartInterstitialAds = true;
  if (PreferenceStore* prefs = Env().prefs) {
    prefs->SetInt(VarnetAds::FIRST_INSTALLATION, 1);
    prefs->Save();
  }
}

// Paid interstitial and rewarded ads (banner false) and banners (true).
void RevenueReports(const AdInfo& ad, bool banner) {
  VarnetAds::SendAdRevenueToAttribution(ad);
  if (!Remote().gameInternalSettings.firebase_ads_events_enabled) return;
  if (AdRevenueReports* reports = Env().adReports) {
    reports->AnalyticsAdRevenue(ad.adFormat, ad.revenue, ad.networkName, ad.adUnitIdentifier, banner);
  }
  if (!banner) VarnetAds::LogAggregatedAdRevenue(ad);
}

// ---- Loading ----

void FetchInterstitial() {
  VarnetAds::State& s = S();
  if (s._interstitialAdUnits.empty() || s.interstitialFetched || s.interstitialFetching) return;
  if (!Env().mediation) return;
  s.interstitialFetching = true;
  s.interstitialFetchCount += 1;
  Env().mediation->LoadInterstitial(s._interstitialAdUnits);
  AdEvent("int_fetch", "", "", true);
}

void FetchRewarded() {
  VarnetAds::State& s = S();
  if (s._rewardedVideoAdUnits.empty() || s.rewardedFetched || s.rewardedFetching || s.rewardedShowing) return;
  if (!Env().mediation) return;
  AdEvent("rew_fetch", "", "", true);
  s.rewardedFetching = true;
  s.rewardedFetched = false;
  s.rewardedFetchCount += 1;
  Env().mediation->LoadRewarded(s._rewardedVideoAdUnits);
}

// Waits 0, 5, 10 ... seconds of real time between attempts; once the wait has
// reached the cap it stays there for the rest of the process.
Routine InterstitialRetryLoop() {
  while (true) {
    VarnetAds::State& s = S();
    if (s.interstitialFetched) co_return;
    if (s.fetchInterstitialDelay < s.timeBetweenFetch)
      s.fetchInterstitialDelay = s.interstitialFetchCount * VarnetAds::RETRY_STEP_SECONDS;
    co_await WaitRealSeconds(s.fetchInterstitialDelay);
    FetchInterstitial();
  }
}

Routine RewardedRetryLoop() {
  while (true) {
    VarnetAds::State& s = S();
    if (s.rewardedFetched) co_return;
    if (s.fetchRewardDelay < s.timeBetweenFetch)
      s.fetchRewardDelay = s.rewardedFetchCount * VarnetAds::RETRY_STEP_SECONDS;
    co_await WaitRealSeconds(s.fetchRewardDelay);
    FetchRewarded();
  }
}

void StartInterstitialRetry() {
  Start(InterstitialRetryLoop());
}

void StartRewardedRetry() {
  Start(RewardedRetryLoop());
}

// ---- Interstitial callbacks ----

AdCallbacks InterstitialCallbacks() {
  AdCallbacks c;
  c.loaded = [](const std::string&, const AdInfo& ad) {
    S().interstitialFetching = false;
    S().interstitialFetched = true;
    S().interstitialFetchCount = 0;
    AdEvent("int_loaded", "", ad, Contexts::Loaded(ad));
    VarnetAds::SendWaterfallInfo("waterfall_info_int_loaded", ad);
  };
  c.loadFailed = [](const std::string&, const AdErrorInfo& error) {
    S().interstitialFetching = false;
    S().interstitialFetched = false;
    AdEvent("int_not_loaded", "", VarnetAds::SerializeErrorData(error));
    VarnetAds::SendWaterfallErrorInfo("waterfall_info_int_not_loaded", error);
    S().interstitial_placement.clear();
  };
  c.displayFailed = [](const std::string&, const AdErrorInfo& error, const AdInfo&) {
    if (auto onClosed = std::exchange(S().CloseInterstitialCallback, nullptr)) onClosed();
    S().interstitialFetching = false;
    S().interstitialFetched = false;
    AdEvent("int_show_failed", "", VarnetAds::SerializeErrorData(error));
    StartInterstitialRetry();
  };
  c.displayed = [](const std::string&, const AdInfo& ad) {
    if (!S().showAlwaysIntersitial) S().timeSinceLastInterstitial = GameClock();
    const std::string placement = S().interstitial_placement;
    AdEvent("int_shown", placement, ad, placement);
  };
  c.hidden = [](const std::string&, const AdInfo& ad) {
    if (auto onClosed = std::exchange(S().CloseInterstitialCallback, nullptr)) onClosed();
    S()._adDuration = RealClock() - S()._interstitialAdStartTime;
    AdEvent("int_closed", "", ad, Contexts::Closed(S().interstitial_placement, ad, S()._adDuration));
    if (!S().showAlwaysIntersitial) S().timeSinceLastInterstitial = GameClock();
    S().interstitialFetching = false;
    S().interstitialFetched = false;
    StartInterstitialRetry();
  };
  c.revenuePaid = [](const std::string&, const AdInfo& ad) {
    const std::string placement = S().interstitial_placement;
    AdEvent("int_paid", placement, ad, Contexts::Paid(placement, ad));
    RevenueReports(ad, false);
  };
  c.clicked = [](const std::string&, const AdInfo& ad) {
    AdEvent("int_clicked", "", ad, Contexts::Paid(S().interstitial_placement, ad));
  };
  c.reviewCreativeIdGenerated = [](const std::string&, const std::string& reviewId, const AdInfo& ad) {
    AdEvent("int_review", "", ad, Contexts::Review(ad, reviewId));
  };
  return c;
}

// ---- Rewarded callbacks ----

AdCallbacks RewardedCallbacks() {
  AdCallbacks c;
  c.loaded = [](const std::string&, const AdInfo& ad) {
    S().rewardedFetching = false;
    S().rewardedFetched = true;
    S().rewardedFetchCount = 0;
    AdEvent("rew_loaded", "", Contexts::Loaded(ad));
    VarnetAds::SendWaterfallInfo("waterfall_info_rew_loaded", ad);
  };
  c.loadFailed = [](const std::string&, const AdErrorInfo& error) {
    S().rewardedFetching = false;
    S().rewardedFetched = false;
    AdEvent("rew_not_loaded", "", Contexts::RewardedError(error));
    VarnetAds::SendWaterfallErrorInfo("waterfall_info_rew_not_loaded", error);
    S().rewarded_placement.clear();
  };
  c.displayFailed = [](const std::string&, const AdErrorInfo& error, const AdInfo&) {
    if (auto onResult = std::exchange(S().ShowRewardedCallback, nullptr)) onResult(false);
    S().rewardedFetched = false;
    S().rewardedShowing = false;
    AdEvent("rew_show_failed", "", VarnetAds::SerializeErrorData(error));
    StartRewardedRetry();
  };
  c.rewardReceived = [](const std::string&, const AdInfo& ad) {
    S().rewarded = true;
    const std::string placement = S().rewarded_placement;
    AdEvent("rew_shown", placement, ad, placement);
  };
  c.hidden = [](const std::string&, const AdInfo& ad) {
    if (auto onResult = std::exchange(S().ShowRewardedCallback, nullptr)) onResult(S().rewarded);
    S()._adDuration = RealClock() - S()._rewardedAdStartTime;
    AdEvent("rew_closed", "", Contexts::Closed(S().rewarded_placement, ad, S()._adDuration));
    const double now = GameClock();
    if (now + Remote().adsConfig.after_rewarded > VarnetAds::TimeAfterStart()) StoreFirstInstallation();
    S().timeSinceLastRewarded = now;
    S().rewardedFetching = false;
    S().rewardedFetched = false;
    S().rewardedShowing = false;
    StartRewardedRetry();
  };
  c.revenuePaid = [](const std::string&, const AdInfo& ad) {
    const std::string placement = S().rewarded_placement;
    AdEvent("rew_paid", placement, Contexts::Paid(placement, ad));
    RevenueReports(ad, false);
  };
  c.clicked = [](const std::string&, const AdInfo& ad) {
    AdEvent("rew_clicked", "", Contexts::Paid(S().rewarded_placement, ad));
  };
  c.reviewCreativeIdGenerated = [](const std::string&, const std::string& reviewId, const AdInfo& ad) {
    AdEvent("rew_review", "", Contexts::Review(ad, reviewId));
  };
  return c;
}

void StartRewarded() {
  if (!Env().mediation) return;
  Env().mediation->SetRewardedCallbacks(RewardedCallbacks());
  StartRewardedRetry();
}

// ---- Banner ----

AdCallbacks BannerCallbacks() {
  AdCallbacks c;
  c.loaded = [](const std::string&, const AdInfo&) {};
  c.loadFailed = [](const std::string&, const AdErrorInfo& error) {
    AdEvent("banner_not_loaded", "", VarnetAds::SerializeErrorData(error), true);
    VarnetAds::SendWaterfallErrorInfo("waterfall_info_banner_not_loaded", error);
  };
  c.clicked = [](const std::string&, const AdInfo& ad) {
    AdEvent("banner_clicked", "", Contexts::BannerClicked(ad), true);
  };
  c.revenuePaid = [](const std::string&, const AdInfo& ad) {
    AdEvent("banner_shown", "banner", ad, "", true);
    AdEvent("banner_paid", "banner", Contexts::BannerPaid(ad));
    RevenueReports(ad, true);
  };
  return c;
}

void CreateBanner() {
  VarnetAds::State& s = S();
  AdMediationSdk& sdk = *Env().mediation;
  s.bannerInitialized = true;
  const BannerPosition position =
      Remote().adsConfig.banner_position == "top" ? BannerPosition::TopCenter : BannerPosition::BottomCenter;
  sdk.CreateBanner(s._bannerAdUnits, position);
  if (Remote().adsConfig.banner_background_on)
    sdk.SetBannerBackgroundColor(s._bannerAdUnits, {1, 1, 1, 0.75f});
  if (s.showBannerWhenReady) {
    sdk.ShowBanner(s._bannerAdUnits);
    s.showBannerWhenReady = false;
    s.bannerShowing = true;
  }
}

Routine BannerRoutine() {
  co_await WaitUntil([] { return M().initialized && MediationReady(); });
  co_await WaitRealSeconds(VarnetAds::BANNER_START_DELAY);
  const VarnetAds::State& s = S();
  if (s._bannerAdUnits.empty() || s.bannerShowing || M().noAds) co_return;
  Env().mediation->SetBannerCallbacks(BannerCallbacks());
  CreateBanner();
  AdEvent("banner_init", "", "", true);
}

void SendBannerDisabled() {
  if (!VarnetAds::IsBannerEnabled()) ServiceEvent("banner_disabled", "Banner disabled in remote config.");
}

// ---- Ad quality ----

std::optional<AdQualityIncident> WatchedIncident(const std::optional<AdQualityIncident>& incident) {
  if (!incident || !S().adQualityEnabled) return std::nullopt;
  return incident;
}

AdQualityCallbacks QualityCallbacks() {
  AdQualityCallbacks c;
  c.initializationComplete = [](std::optional<std::string> error) {
    if (error) {
      M().SendEventAfterInit("appharbr_init_error", *error);
    } else {
      M().SendEventAfterInit("appharbr_init", "");
      const VarnetAdsInternals& ad = Remote().adsInternalSettings;
      AdQualitySdk* quality = Env().adQuality;
      VarnetAds::State& s = S();
      if (quality && s.adQualityEnabled) {
        if (ad.appharbr_rewarded_watch) quality->WatchRewarded(s._rewardedVideoAdUnits);
        if (!M().noAds) {
          if (ad.appharbr_interstitial_watch) quality->WatchInterstitial(s._interstitialAdUnits);
          if (ad.appharbr_banner_watch) quality->WatchBanner(s._bannerAdUnits, "BottomCenter");
        }
      }
    }
    S().adQualityInitialized = true;
  };
  c.adBlocked = [](std::optional<AdQualityIncident> reported) {
    const std::optional<AdQualityIncident> incident = WatchedIncident(reported);
    if (!incident) return;
    const std::string context = incident->ToJsonText();
    VarnetAds::State& s = S();
    switch (incident->adFormat) {
      case AdQualityAdFormat::Banner:
        ServiceEvent("appharbr_banner_blocked", context);
        if (incident->shouldLoadNewAd && Env().mediation) Env().mediation->LoadBanner(s._bannerAdUnits);
        break;
      case AdQualityAdFormat::Rewarded:
        ServiceEvent("appharbr_rew_blocked", context);
        s.rewardedFetched = false;
        s.rewardedShowing = false;
        if (incident->shouldLoadNewAd) StartRewardedRetry();
        break;
      case AdQualityAdFormat::Interstitial:
        ServiceEvent("appharbr_int_blocked", context);
        s.interstitialFetching = false;
        s.interstitialFetched = false;
        if (incident->shouldLoadNewAd) StartInterstitialRetry();
        break;
      case AdQualityAdFormat::Native: break;
    }
  };
  c.adAnalyzed = [](std::optional<AdQualityIncident> reported) {
    const std::optional<AdQualityIncident> incident = WatchedIncident(reported);
    if (!incident) return;
    switch (incident->adFormat) {
      case AdQualityAdFormat::Banner: ServiceEvent("appharbr_banner_analyzed", ""); break;
      case AdQualityAdFormat::Interstitial: ServiceEvent("appharbr_int_analyzed", ""); break;
      case AdQualityAdFormat::Rewarded: ServiceEvent("appharbr_rew_analyzed", ""); break;
      case AdQualityAdFormat::Native: break;
    }
  };
  return c;
}

void InitializeAdQuality() {
  VarnetAds::State& s = S();
  const VarnetGameInternals& internals = Remote().gameInternalSettings;
  const VarnetAdsInternals& ad = Remote().adsInternalSettings;
  s.adQualityEnabled =
      internals.use_appharbr_version_settings ? ad.appharbr_enabled : internals.appharbr_enabled;
  if (!s.adQualityEnabled) {
    M().SendEventAfterInit("appharbr_disabled", "");
    return;
  }
  const std::string key =
      !ad.appharbr_api_key.empty() ? ad.appharbr_api_key : Remote().gameSettings.appharbr_api_key;
  if (key.empty()) {
    M().SendEventAfterInit("appharbr_missing_id", "");
    s.adQualityEnabled = false;
    return;
  }
  if (!Env().adQuality) {
    Log::Warning("[Varnet Ads] Ad quality is switched on but this build has no ad-quality SDK");
    s.adQualityEnabled = false;
    return;
  }
  M().SendEventAfterInit("appharbr_id", key);
  Env().adQuality->Initialize(key, QualityCallbacks());
}

std::string NetworksInfo() {
  nlohmann::ordered_json networks = nlohmann::ordered_json::object();
  for (const MediatedNetwork& network : Env().mediation->AvailableMediatedNetworks()) {
    networks[network.name] = {{"AdapterVersion", network.adapterVersion}, {"SdkVersion", network.sdkVersion}};
  }
  nlohmann::ordered_json info;
  info["network_info"] = networks;
  return info.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Routine StartRoutine() {
  co_await WaitUntil([] { return Remote().initialized; });
  VarnetAds::State& s = S();
  const VarnetAdsInternals& units = Remote().adsInternalSettings;
  const AdUnitIds& fallback = Env().fallbackAdUnits;
  s._bannerAdUnits = !units.banner_id.empty() ? units.banner_id : fallback.banner;
  s._interstitialAdUnits = !units.interstitial_id.empty() ? units.interstitial_id : fallback.interstitial;
  s._rewardedVideoAdUnits = !units.rewarded_id.empty() ? units.rewarded_id : fallback.rewarded;

  InitializeAdQuality();
  if (s.adQualityEnabled) co_await WaitUntil([] { return S().adQualityInitialized; });

  AdMediationSdk& sdk = *Env().mediation;
  sdk.SetSdkKey(s.MediationSdkKey);
  sdk.Initialize([] {
    if (AdMediationSdk* mediation = Env().mediation) mediation->SetInvokeCallbacksOnMainThread(true);
    S().adsSdkInitialized = true;
  });
  sdk.SetVerboseLogging(false);

  co_await WaitUntil([] { return MediationReady(); });
  M().CrashCustomKey("applovin_init", "");
  co_await WaitUntil([] { return M().initialized; });
  if (Remote().mediation_debugger) Env().mediation->ShowMediationDebugger();
  ServiceEvent("networks_info", NetworksInfo());

  const VarnetGameInternals& internals = Remote().gameInternalSettings;
  if (internals.interstitial_enabled && !M().noAds) VarnetAds::InitInterstitial();
  if (internals.rewarded_enabled) StartRewarded();
  if (!VarnetAds::IsBannerEnabled() || M().noAds)
    SendBannerDisabled();
  else
    VarnetAds::InitializeBanner();
  S().betweenInterstitialArray = Remote().adsConfig.between_interstitial_array;
  S().started = true;
}

// Runs a call of the ads; an exception is logged, never passed to the caller.
template <typename Call>
void Guard(std::string_view what, Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error("[Varnet Ads] " + std::string(what) + " failed: " + e.what());
  } catch (...) {
    Log::Error("[Varnet Ads] " + std::string(what) + " failed");
  }
}

}  // namespace

// ---- Binding ----

void VarnetAds::Attach(VarnetManager& manager) {
  if (Bound().manager) Detach(*Bound().manager);
  Bound().manager = &manager;
  Bound().state = State{};
  S().MediationSdkKey = manager.Environment().build.mediationKey;
}

void VarnetAds::Detach(const VarnetManager& manager) {
  Binding& binding = Bound();
  if (binding.manager != &manager) return;
  if (RoutineRunner* runner = Env().routines) {
    for (const RoutineHandle handle : binding.routines) runner->Stop(handle);
  }
  if (AdMediationSdk* sdk = Env().mediation) {
    sdk->SetInterstitialCallbacks({});
    sdk->SetRewardedCallbacks({});
    sdk->SetBannerCallbacks({});
  }
  binding.routines.clear();
  binding.manager = nullptr;
  binding.state = State{};
}

bool VarnetAds::Attached() {
  return Bound().manager != nullptr;
}

const VarnetAds::State& VarnetAds::state() {
  return S();
}

// ---- Start ----

void VarnetAds::Init() {
  if (!Attached()) return;
  if (!Env().mediation) {
    Log::Info("[Varnet Ads] No ad-mediation SDK in this run; no ads are shown");
    return;
  }
  S().gameStartTime = GameClock();
  S().timeSinceLastInterstitial = S().gameStartTime;
  S().timeSinceLastRewarded = S().gameStartTime;
  Start(StartRoutine());
}

void VarnetAds::InitInterstitial() {
  if (!Attached() || !Env().mediation || S().interstitialInit) return;
  S().interstitialInit = true;
  Env().mediation->SetInterstitialCallbacks(InterstitialCallbacks());
  StartInterstitialRetry();
}

void VarnetAds::InitializeBanner() {
  if (!Attached() || !Env().mediation || S().bannerInit) return;
  S().bannerInit = true;
  Start(BannerRoutine());
}

bool VarnetAds::IsBannerEnabled() {
  if (!Attached()) return false;
  const VarnetGameInternals& internals = Remote().gameInternalSettings;
  return internals.use_banner_version_settings ? Remote().adsInternalSettings.banner_enabled
                                               : internals.banner_enabled;
}

// ---- Interstitial decision ----

double VarnetAds::TimeAfterStart() {
  const VarnetAdsConfig& config = Remote().adsConfig;
  const int first = Env().prefs ? Env().prefs->GetInt(FIRST_INSTALLATION, 0) : 0;
  if (first == 0 && config.after_first_start > 0) return config.after_first_start;
  return config.after_start;
}

int VarnetAds::BetweenInterstitials(int count, int betweenInterstitial) {
  const std::optional<std::vector<int>>& gaps = S().betweenInterstitialArray;
  if (gaps && count >= 1 && count <= static_cast<int>(gaps->size()))
    return (*gaps)[static_cast<std::size_t>(count - 1)];
  return betweenInterstitial;
}

bool VarnetAds::PlacementAllowed(std::string_view placement) {
  const auto& list = Remote().adsPlacmentSettings;
  if (!list) return true;
  for (const VarnetAdsPlacments& entry : *list) {
    if (entry.placement == placement) return entry.status == "on";
  }
  return true;
}

bool VarnetAds::IntervalPassed() {
  const State& s = S();
  const double now = GameClock();
  if (!s._skipStartInterstitialAds) return now - s.gameStartTime >= TimeAfterStart();
  const VarnetAdsConfig& config = Remote().adsConfig;
  return now - s.timeSinceLastInterstitial >=
             BetweenInterstitials(s.interstitalCounter, config.between_interstitial) &&
         now - s.timeSinceLastRewarded >= config.after_rewarded;
}

bool VarnetAds::ShouldShowInterstitial(std::string_view placement) {
  return MediationReady() && !S().interstitialFetching && PlacementAllowed(placement) && IntervalPassed();
}

bool VarnetAds::InterstitialReady() {
  if (!Attached() || !MediationReady()) return false;
  State& s = S();
  if (!Env().mediation->IsInterstitialReady(s._interstitialAdUnits)) return false;
  const bool watched = s.adQualityEnabled && Remote().adsInternalSettings.appharbr_interstitial_watch;
  if (watched && Env().adQuality) {
    if (Env().adQuality->InterstitialState(s._interstitialAdUnits) == AdQualityAdState::Blocked) {
      s.interstitialFetching = false;
      s.interstitialFetched = false;
      StartInterstitialRetry();
      return false;
    }
    Log::Warning("appharbr Intertital Should be shown");
  }
  return true;
}

bool VarnetAds::InterstitialAvailable(std::string_view placement) {
  if (!Attached() || !MediationReady()) return false;
  const std::string name = placement.empty() ? "int_placement_empty" : std::string(placement);
  return ShouldShowInterstitial(name) && InterstitialReady();
}

bool VarnetAds::ShowInterstitial(std::string_view placementText, std::function<void()> onClosed,
                                 bool showAlways) {
  bool shown = false;
  if (Attached()) {
    Guard("ShowInterstitial", [&] {
      if (!MediationReady() || M().noAds || Remote().adsConfig.disable_interstitial) return;
      State& s = S();
      s.showAlwaysIntersitial = showAlways;
      const std::string placement =
          placementText.empty() ? "int_placement_empty" : std::string(placementText);
      if (!ShouldShowInterstitial(placement) && !showAlways) return;
      if (!InterstitialReady()) {
        AdEvent("int_nofill", placement, placement, true);
        return;
      }
      s.CloseInterstitialCallback = std::move(onClosed);
      s.interstitial_placement = placement;
      AdEvent("int_start", placement, placement);
      StoreFirstInstallation();
      s.interstitialFetched = false;
      s._interstitialAdStartTime = RealClock();
      Env().mediation->ShowInterstitial(s._interstitialAdUnits, placement);
      if (!showAlways) s.timeSinceLastInterstitial = GameClock();
      s.interstitalCounter += 1;
      shown = true;
    });
  }
  if (!shown && onClosed) onClosed();
  return shown;
}

// ---- Rewarded ----

bool VarnetAds::RewardedAvailable(std::string_view placementText) {
  if (!Attached() || !MediationReady()) return false;
  State& s = S();
  const std::string placement = placementText.empty() ? "rew_placement_empty" : std::string(placementText);
  if (s.rewardedFetching || !PlacementAllowed(placement)) return false;
  if (!Env().mediation->IsRewardedReady(s._rewardedVideoAdUnits)) return false;
  const bool watched = s.adQualityEnabled && Remote().adsInternalSettings.appharbr_rewarded_watch;
  if (watched && Env().adQuality &&
      Env().adQuality->RewardedState(s._rewardedVideoAdUnits) == AdQualityAdState::Blocked) {
    s.rewardedFetched = false;
    s.rewardedShowing = false;
    StartRewardedRetry();
    return false;
  }
  return true;
}

void VarnetAds::ShowRewarded(std::string_view placementText, std::function<void(bool)> onResult) {
  auto answered = std::make_shared<bool>(false);
  auto once = [answered, callback = std::move(onResult)](bool earned) {
    if (*answered) return;
    *answered = true;
    if (callback) callback(earned);
  };
  if (!Attached()) {
    // Without running ads the installed backend answers (the stand-in: false at once).
    try {
      Varnet::Backend().ShowRewarded(placementText, once);
    } catch (const std::exception& e) {
      Log::Error(std::string("[Varnet] ShowRewarded failed: ") + e.what());
      once(false);
    } catch (...) {
      Log::Error("[Varnet] ShowRewarded failed");
      once(false);
    }
    return;
  }
  bool showing = false;
  Guard("ShowRewarded", [&] {
    if (!MediationReady() || !RewardedAvailable(placementText)) return;
    State& s = S();
    const std::string placement = placementText.empty() ? "rew_placement_empty" : std::string(placementText);
    s.rewarded_placement = placement;
    s.rewardedShowing = true;
    s._rewardedAdStartTime = RealClock();
    AdEvent("rew_start", placement, placement);
    s.ShowRewardedCallback = once;
    s.rewarded = false;
    s.rewardedFetched = false;
    showing = true;
    Env().mediation->ShowRewarded(s._rewardedVideoAdUnits, placement);
    s.timeSinceLastRewarded = GameClock();
  });
  if (!showing) once(false);
}

// ---- Banner ----

void VarnetAds::ShowBanner() {
  if (!Attached()) return;
  State& s = S();
  if (!s.bannerInitialized) {
    s.showBannerWhenReady = true;
    return;
  }
  if (M().noAds || Remote().adsConfig.disable_banner || s.bannerShowing) return;
  AdEvent("banner_show", "", "", true);
  Env().mediation->ShowBanner(s._bannerAdUnits);
  s.bannerShowing = true;
}

void VarnetAds::HideBanner() {
  if (!Attached()) return;
  State& s = S();
  if (s.bannerInitialized && s.bannerShowing) {
    AdEvent("banner_hide", "", "", true);
    Env().mediation->HideBanner(s._bannerAdUnits);
  }
  s.bannerShowing = false;
}

void VarnetAds::StopBannerAutoRefresh() {
  if (Attached() && S().bannerInitialized && S().bannerShowing)
    Env().mediation->StopBannerAutoRefresh(S()._bannerAdUnits);
}

void VarnetAds::StartBannerAutoRefresh() {
  if (Attached() && S().bannerInitialized && S().bannerShowing)
    Env().mediation->StartBannerAutoRefresh(S()._bannerAdUnits);
}

// ---- Revenue reports ----

void VarnetAds::SendAdRevenueToAttribution(const AdInfo& ad) {
  AttributionAdRevenue report;
  report.source = "applovin_max_sdk";
  report.revenue = ad.revenue;
  report.currency = "USD";
  report.networkName = ad.networkName;
  report.placement = ad.placement;
  if (CountWatchedAds(ad.placement)) report.impressions = S().watchedAdsCounter;
  if (AdRevenueReports* reports = Env().adReports) {
    reports->TrackAdRevenue(report);
  } else {
    Log::Info("[Varnet Ads] ad revenue " + Contexts::RevenueCpm(ad.revenue / 100000.0) + " USD from " +
              ad.networkName);
  }
}

void VarnetAds::LogAggregatedAdRevenue(const AdInfo& ad) {
  State& s = S();
  s._counterForAdsRevenue += 1;
  s._sumAdsRewarded += ad.revenue;
  SaveRevenueData();
  if (s._counterForAdsRevenue < AGGREGATE_ADS) return;
  if (AdRevenueReports* reports = Env().adReports)
    reports->AnalyticsCustomLogEvent("AdsShown10", {{"RevenueAdsShown10", s._sumAdsRewarded}});
  s._counterForAdsRevenue = 0;
  s._sumAdsRewarded = 0.0;
  SaveRevenueData();
}

bool VarnetAds::CountWatchedAds(std::string_view placement) {
  if (placement.empty()) return false;
  if (ContainsNoCase(placement, "rewarded")) {
    IncreaseWatchedAdsCounter(WATCHED_REWARDED_AD_COUNTER);
    return true;
  }
  if (ContainsNoCase(placement, "interstitial")) {
    IncreaseWatchedAdsCounter(WATCHED_INTERSTITIAL_AD_COUNTER);
    return true;
  }
  return false;
}

int VarnetAds::IncreaseWatchedAdsCounter(std::string_view counterName) {
  PreferenceStore* prefs = Env().prefs;
  if (!prefs) return S().watchedAdsCounter;
  const int value = prefs->GetInt(counterName, 0) + 1;
  prefs->SetInt(counterName, value);
  prefs->Save();
  S().watchedAdsCounter = value;
  return value;
}

void VarnetAds::SaveRevenueData() {
  PreferenceStore* prefs = Env().prefs;
  if (!prefs) return;
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), S()._sumAdsRewarded);
  prefs->SetString(REVENUE_SUM, ec == std::errc() ? std::string(buffer, end) : std::string("0"));
  prefs->SetInt(REVENUE_COUNT, S()._counterForAdsRevenue);
  prefs->Save();
}

void VarnetAds::LoadRevenueData() {
  if (!Attached()) return;
  PreferenceStore* prefs = Env().prefs;
  if (!prefs) return;
  const std::string text = prefs->GetString(REVENUE_SUM, "");
  double sum = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), sum);
  S()._sumAdsRewarded =
      (ec == std::errc() && end == text.data() + text.size() && std::isfinite(sum)) ? sum : 0.0;
  S()._counterForAdsRevenue = prefs->GetInt(REVENUE_COUNT, 0);
}

std::string VarnetAds::SerializeErrorData(const AdErrorInfo& error) {
  return Contexts::Error(error);
}

void VarnetAds::SendWaterfallInfo(std::string_view eventName, const AdInfo& ad) {
  ServiceEvent(eventName, Contexts::Waterfall(ad.waterfall));
}

void VarnetAds::SendWaterfallErrorInfo(std::string_view eventName, const AdErrorInfo& error) {
  ServiceEvent(eventName, Contexts::Waterfall(error.waterfall));
}

}  // namespace cakeants
