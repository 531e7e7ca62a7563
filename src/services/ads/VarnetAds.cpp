/*
 * Brings the ad SDKs up in a fixed order and keeps the one instance that the static calls reach.
 * Init stamps the clocks and starts a routine that waits for the remote configuration, the
 * ad-quality SDK when it is enabled, the mediation SDK and the services, and only then starts the
 * formats. The parts work on the shared state s and reach the SDKs and the owner through this
 * class. Shutdown stops the routines and detaches the SDK callbacks, and it leaves the object with
 * a null host.
 */
#include "services/ads/VarnetAds.h"

#include <exception>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Clock.h"
#include "core/Log.h"
#include "core/PreferenceStore.h"
#include "core/Routine.h"
#include "services/ads/AdQualitySdk.h"
#include "services/config/VarnetRemoteConfig.h"

namespace cakeants {
namespace {

// The instance the static calls reach.
VarnetAds*& CurrentAds() {
  static VarnetAds* current = nullptr;
  return current;
}

std::optional<AdQualityIncident> WatchedIncident(const std::optional<AdQualityIncident>& incident,
                                                 bool enabled) {
  // A missing incident and a switched-off watch give the same empty result, so the callbacks need
  // a single test.
  if (!incident || !enabled) return std::nullopt;
  return incident;
}

}  // namespace

// ---- Life ----

VarnetAds::VarnetAds(VarnetAdsHost& owner, const VarnetRemoteConfig& config, VarnetAdsEnvironment environment)
    : host(&owner),
      remote(config),
      env(std::move(environment)),
      timing(*this),
      revenue(*this),
      interstitials(*this),
      rewardedAds(*this),
      banner(*this) {
  // The older instance is shut down before the slot is overwritten, because the slot is the only
  // way to reach it here. Its object stays with its owner, but Running() is false from now on.
  if (VarnetAds* previous = CurrentAds()) previous->Shutdown();
  CurrentAds() = this;
  s.MediationSdkKey = env.mediationKey;
}

VarnetAds::~VarnetAds() {
  Shutdown();
}

void VarnetAds::Shutdown() {
  // A replaced instance that is destroyed later must leave its successor in the slot.
  if (CurrentAds() == this) CurrentAds() = nullptr;
  // A second call ends here. The destructor of a replaced instance makes one, and going on would
  // wipe the SDK callbacks that the newer instance may have registered.
  if (!host) return;
  // The routines go first, since they use H(), which dereferences the host that is set to null
  // below.
  if (RoutineRunner* runner = Env().routines) {
    for (const RoutineHandle handle : routines) runner->Stop(handle);
  }
  if (AdMediationSdk* sdk = Env().mediation) {
    sdk->SetInterstitialCallbacks({});
    sdk->SetRewardedCallbacks({});
    sdk->SetBannerCallbacks({});
  }
  routines.clear();
  host = nullptr;
  s = State{};
}

// ---- What the parts share ----

double VarnetAds::GameClock() {
  // Without a clock the time stays at 0, so no interval ever elapses and only delays of zero or
  // less count as passed.
  return Env().clock ? Env().clock->Time() : 0.0;
}

double VarnetAds::RealClock() {
  return Env().clock ? Env().clock->RealTime() : 0.0;
}

void VarnetAds::Start(Routine routine) {
  RoutineRunner* runner = Env().routines;
  if (!runner) return;
  // Finished handles are dropped on each start, which keeps the list from growing over a long
  // session.
  std::erase_if(routines, [runner](RoutineHandle h) { return !runner->IsRunning(h); });
  const RoutineHandle handle = runner->Start(std::move(routine));
  // A routine that is already over when the runner returns is not kept.
  if (runner->IsRunning(handle)) routines.push_back(handle);
}

bool VarnetAds::MediationReady() {
  AdMediationSdk* sdk = Env().mediation;
  // The flag is set by the initialization callback of this instance. A new instance therefore
  // waits for its own callback even if the SDK already reports itself initialized.
  return sdk && s.adsSdkInitialized && sdk->IsInitialized();
}

bool VarnetAds::NoAds() {
  return H().NoAds();
}

void VarnetAds::AdEvent(std::string_view name, std::string_view placement, std::string_view context,
                        bool batch) {
  H().SendAdEvent(name, placement, context, batch);
}

void VarnetAds::AdEvent(std::string_view name, std::string_view placement, const AdInfo& ad,
                        std::string_view context, bool batch) {
  H().SendAdEvent(name, placement, ad.networkName, ad.networkPlacement, ad.revenue, context, batch);
}

void VarnetAds::ServiceEvent(std::string_view name, std::string_view context) {
  H().SendEvent(name, context);
}

void VarnetAds::StoreFirstInstallation() {
  // Switches the timing from the start delay to the gap rules for this run. The saved 1 makes
  // later runs use after_start instead of after_first_start.
  s._skipStartInterstitialAds = true;
  if (PreferenceStore* prefs = Env().prefs) {
    prefs->SetInt(FIRST_INSTALLATION, 1);
    prefs->Save();
  }
}

void VarnetAds::Guard(std::string_view what, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error("[Varnet Ads] " + std::string(what) + " failed: " + e.what());
  } catch (...) {
    // Catches thrown values that do not derive from std::exception, so that these do not reach the
    // caller either.
    Log::Error("[Varnet Ads] " + std::string(what) + " failed");
  }
}

// ---- Ad quality ----

void VarnetAds::InitializeAdQuality() {
  const VarnetGameInternals& internals = Remote().gameInternalSettings;
  const VarnetAdsInternals& ad = Remote().adsInternalSettings;
  // The switch comes from one of two settings groups, chosen by use_appharbr_version_settings.
  s.adQualityEnabled =
      internals.use_appharbr_version_settings ? ad.appharbr_enabled : internals.appharbr_enabled;
  if (!s.adQualityEnabled) {
    H().SendEventAfterInit("appharbr_disabled", "");
    return;
  }
  const std::string key =
      !ad.appharbr_api_key.empty() ? ad.appharbr_api_key : Remote().gameSettings.appharbr_api_key;
  if (key.empty()) {
    H().SendEventAfterInit("appharbr_missing_id", "");
    // The flag must be cleared on each early exit: StartRoutine waits for adQualityInitialized
    // while the flag is set, and without an Initialize call nothing would ever set that.
    s.adQualityEnabled = false;
    return;
  }
  if (!Env().adQuality) {
    Log::Warning("[Varnet Ads] Ad quality is switched on but this build has no ad-quality SDK");
    s.adQualityEnabled = false;
    return;
  }
  H().SendEventAfterInit("appharbr_id", key);

  AdQualityCallbacks c;
  // The SDK may answer after these ads are gone: the callbacks then do nothing.
  const std::weak_ptr<bool> alive = lifetime;
  c.initializationComplete = [this, alive](std::optional<std::string> error) {
    // The token is tested first, because host cannot be read once the object is gone. The null
    // host covers an instance that was shut down but still exists.
    if (alive.expired() || !host) return;
    if (error) {
      H().SendEventAfterInit("appharbr_init_error", *error);
    } else {
      H().SendEventAfterInit("appharbr_init", "");
      const VarnetAdsInternals& internalsNow = Remote().adsInternalSettings;
      AdQualitySdk* quality = Env().adQuality;
      if (quality && s.adQualityEnabled) {
        if (internalsNow.appharbr_rewarded_watch) quality->WatchRewarded(s._rewardedVideoAdUnits);
        // Rewarded ads are watched even for players without ads, since StartRoutine starts that
        // format for them too.
        if (!NoAds()) {
          if (internalsNow.appharbr_interstitial_watch) quality->WatchInterstitial(s._interstitialAdUnits);
          if (internalsNow.appharbr_banner_watch) quality->WatchBanner(s._bannerAdUnits, "BottomCenter");
        }
      }
    }
    // Set after an error as well, so a failing ad-quality SDK does not hold up the start of the
    // ads.
    s.adQualityInitialized = true;
  };
  c.adBlocked = [this, alive](std::optional<AdQualityIncident> reported) {
    if (alive.expired() || !host) return;
    const std::optional<AdQualityIncident> incident = WatchedIncident(reported, s.adQualityEnabled);
    if (!incident) return;
    const std::string context = incident->ToJsonText();
    switch (incident->adFormat) {
      case AdQualityAdFormat::Banner:
        ServiceEvent("appharbr_banner_blocked", context);
        // The banner is loaded again directly through the SDK, while the other two formats go
        // through their own retry.
        if (incident->shouldLoadNewAd && Env().mediation) Env().mediation->LoadBanner(s._bannerAdUnits);
        break;
      case AdQualityAdFormat::Rewarded:
        ServiceEvent("appharbr_rew_blocked", context);
        // The blocked ad stops counting as fetched or showing whether or not a new one is to be
        // loaded.
        s.rewardedFetched = false;
        s.rewardedShowing = false;
        if (incident->shouldLoadNewAd) rewardedAds.StartRetry();
        break;
      case AdQualityAdFormat::Interstitial:
        ServiceEvent("appharbr_int_blocked", context);
        s.interstitialFetching = false;
        s.interstitialFetched = false;
        if (incident->shouldLoadNewAd) interstitials.StartRetry();
        break;
      case AdQualityAdFormat::Native: break;
    }
  };
  c.adAnalyzed = [this, alive](std::optional<AdQualityIncident> reported) {
    if (alive.expired() || !host) return;
    const std::optional<AdQualityIncident> incident = WatchedIncident(reported, s.adQualityEnabled);
    if (!incident) return;
    switch (incident->adFormat) {
      case AdQualityAdFormat::Banner: ServiceEvent("appharbr_banner_analyzed", ""); break;
      case AdQualityAdFormat::Interstitial: ServiceEvent("appharbr_int_analyzed", ""); break;
      case AdQualityAdFormat::Rewarded: ServiceEvent("appharbr_rew_analyzed", ""); break;
      case AdQualityAdFormat::Native: break;
    }
  };
  Env().adQuality->Initialize(key, std::move(c));
}

// ---- Start ----

std::string VarnetAds::NetworksInfo() {
  nlohmann::ordered_json networks = nlohmann::ordered_json::object();
  for (const MediatedNetwork& network : Env().mediation->AvailableMediatedNetworks()) {
    // Networks are keyed by name, so a repeated name keeps only its last versions.
    networks[network.name] = {{"AdapterVersion", network.adapterVersion}, {"SdkVersion", network.sdkVersion}};
  }
  nlohmann::ordered_json info;
  info["network_info"] = networks;
  // An indent of -1 writes the text on one line. With the replace handler, invalid UTF-8 in a
  // network's name or version becomes a replacement character; the default handler would throw
  // inside the routine.
  return info.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Routine VarnetAds::StartRoutine() {
  // Must come first: the ad units, the ad-quality switches and the format switches below are all
  // read from the remote configuration.
  co_await WaitUntil([this] { return Remote().initialized; });
  const VarnetAdsInternals& units = Remote().adsInternalSettings;
  const AdUnitIds& fallback = Env().fallbackAdUnits;
  // Each format falls back on its own, so a remote banner unit can be used beside a fallback
  // rewarded unit.
  s._bannerAdUnits = !units.banner_id.empty() ? units.banner_id : fallback.banner;
  s._interstitialAdUnits = !units.interstitial_id.empty() ? units.interstitial_id : fallback.interstitial;
  s._rewardedVideoAdUnits = !units.rewarded_id.empty() ? units.rewarded_id : fallback.rewarded;

  InitializeAdQuality();
  // Read after InitializeAdQuality, which may have switched the flag off.
  if (s.adQualityEnabled) co_await WaitUntil([this] { return s.adQualityInitialized; });

  AdMediationSdk& sdk = *Env().mediation;
  sdk.SetSdkKey(s.MediationSdkKey);
  sdk.Initialize([this, alive = std::weak_ptr<bool>(lifetime)] {
    if (alive.expired() || !host) return;
    if (AdMediationSdk* mediation = Env().mediation) mediation->SetInvokeCallbacksOnMainThread(true);
    // Set after the main-thread switch, because this flag is what releases the wait on
    // MediationReady below.
    s.adsSdkInitialized = true;
  });
  sdk.SetVerboseLogging(false);

  co_await WaitUntil([this] { return MediationReady(); });
  H().CrashCustomKey("applovin_init", "");
  co_await WaitUntil([this] { return H().Started(); });
  if (Remote().mediation_debugger) Env().mediation->ShowMediationDebugger();
  ServiceEvent("networks_info", NetworksInfo());

  const VarnetGameInternals& internals = Remote().gameInternalSettings;
  if (internals.interstitial_enabled && !NoAds()) interstitials.Init();
  if (internals.rewarded_enabled) rewardedAds.Start();
  // SendDisabled checks the switch again, so a player without ads whose banner is enabled causes
  // no event.
  if (!banner.IsEnabled() || NoAds())
    banner.SendDisabled();
  else
    banner.Initialize();
  // Until this assignment the timing rules use the single between_interstitial gap.
  s.betweenInterstitialArray = Remote().adsConfig.between_interstitial_array;
  s.started = true;
}

void VarnetAds::Init() {
  if (!host) return;
  // StartRoutine dereferences the mediation pointer without a test of its own, so it must not be
  // started without one.
  if (!Env().mediation) {
    Log::Info("[Varnet Ads] No ad-mediation SDK in this run; no ads are shown");
    return;
  }
  // The three stamps start at the current clock, not at 0. If the clock already reads 100 and the
  // start delay is 60, the first interstitial is due at 160; with a stamp of 0 the delay would
  // count as passed at once.
  s.gameStartTime = GameClock();
  s.timeSinceLastInterstitial = s.gameStartTime;
  s.timeSinceLastRewarded = s.gameStartTime;
  Start(StartRoutine());
}

// ---- The static calls ----

VarnetAds* VarnetAds::Current() {
  return CurrentAds();
}

bool VarnetAds::Attached() {
  return Current() != nullptr;
}

bool VarnetAds::InterstitialAvailable(std::string_view placement) {
  VarnetAds* ads = Current();
  return ads && ads->interstitials.Available(placement);
}

bool VarnetAds::ShowInterstitial(std::string_view placement, std::function<void()> onClosed,
                                 bool showAlways) {
  if (VarnetAds* ads = Current()) return ads->interstitials.Show(placement, std::move(onClosed), showAlways);
  // The callback still runs when no ads exist, so a caller that continues its flow from onClosed
  // is not left waiting.
  if (onClosed) onClosed();
  return false;
}

bool VarnetAds::RewardedAvailable(std::string_view placement) {
  VarnetAds* ads = Current();
  return ads && ads->rewardedAds.Available(placement);
}

void VarnetAds::ShowBanner() {
  if (VarnetAds* ads = Current()) ads->banner.Show();
}

void VarnetAds::HideBanner() {
  if (VarnetAds* ads = Current()) ads->banner.Hide();
}

void VarnetAds::StopBannerAutoRefresh() {
  if (VarnetAds* ads = Current()) ads->banner.StopAutoRefresh();
}

void VarnetAds::StartBannerAutoRefresh() {
  if (VarnetAds* ads = Current()) ads->banner.StartAutoRefresh();
}

}  // namespace cakeants
