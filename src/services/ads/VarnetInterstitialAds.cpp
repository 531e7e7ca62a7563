/*
 * Loads an interstitial, shows it when timing and settings allow, then loads the next. Init
 * installs the callbacks and starts RetryLoop, which calls Fetch until the loaded callback sets
 * interstitialFetched. Show puts the caller's onClosed and the placement into the shared VarnetAds
 * state before it asks the SDK to show; the hidden or displayFailed callback then runs onClosed,
 * clears the flags and starts the retry again. Ready also restarts loading when the ad-quality
 * check blocks the loaded ad.
 */
#include "services/ads/VarnetInterstitialAds.h"

#include <string>
#include <utility>

#include "core/Log.h"
#include "services/ads/AdQualitySdk.h"
#include "services/ads/VarnetAdContexts.h"
#include "services/ads/VarnetAds.h"
#include "services/config/VarnetRemoteConfig.h"

namespace cakeants {

namespace Contexts = VarnetAdContexts;

void VarnetInterstitialAds::Fetch() {
  VarnetAds::State& s = ads.s;
  if (s._interstitialAdUnits.empty() || s.interstitialFetched || s.interstitialFetching) return;
  if (!ads.Env().mediation) return;
  s.interstitialFetching = true;
  s.interstitialFetchCount += 1;
  ads.Env().mediation->LoadInterstitial(s._interstitialAdUnits);
  ads.AdEvent("int_fetch", "", "", true);
}

// Waits 0, 5, 10 ... seconds of real time between attempts; once the wait has
// reached the cap it stays there for the rest of the process.
Routine VarnetInterstitialAds::RetryLoop() {
  while (true) {
    VarnetAds::State& s = ads.s;
    if (s.interstitialFetched) co_return;
    // The cap is tested before the wait is recomputed, so the last wait can exceed it: with a step
    // of 5, a cap of 12 and loads that keep failing, the waits are 0, 5, 10, 15 and then 15 each
    // time. While a load is still pending, Fetch returns early and the count does not grow.
    if (s.fetchInterstitialDelay < s.timeBetweenFetch)
      s.fetchInterstitialDelay = s.interstitialFetchCount * VarnetAds::RETRY_STEP_SECONDS;
    co_await WaitRealSeconds(s.fetchInterstitialDelay);
    Fetch();
  }
}

void VarnetInterstitialAds::StartRetry() {
  ads.Start(RetryLoop());
}

// The lambdas hold references to the manager and its state, and two hold this, so all of them must
// outlive the SDK's use of the callbacks.
AdCallbacks VarnetInterstitialAds::Callbacks() {
  VarnetAds& a = ads;
  VarnetAds::State& s = ads.s;
  AdCallbacks c;
  c.loaded = [&a, &s](const std::string&, const AdInfo& ad) {
    s.interstitialFetching = false;
    s.interstitialFetched = true;
    s.interstitialFetchCount = 0;
    a.AdEvent("int_loaded", "", ad, Contexts::Loaded(ad));
    a.revenue.SendWaterfallInfo("waterfall_info_int_loaded", ad);
  };
  // No retry is started here: RetryLoop goes on while interstitialFetched is false, and clearing
  // the fetching flag lets its next Fetch ask again.
  c.loadFailed = [&a, &s](const std::string&, const AdErrorInfo& error) {
    s.interstitialFetching = false;
    s.interstitialFetched = false;
    a.AdEvent("int_not_loaded", "", VarnetAdRevenue::SerializeErrorData(error));
    a.revenue.SendWaterfallErrorInfo("waterfall_info_int_not_loaded", error);
    s.interstitial_placement.clear();
  };
  c.displayFailed = [this, &a, &s](const std::string&, const AdErrorInfo& error, const AdInfo&) {
    // Taken out of the state before it runs, so a later close or failure of the same show finds
    // nothing to call.
    if (auto onClosed = std::exchange(s.CloseInterstitialCallback, nullptr)) onClosed();
    s.interstitialFetching = false;
    s.interstitialFetched = false;
    a.AdEvent("int_show_failed", "", VarnetAdRevenue::SerializeErrorData(error));
    StartRetry();
  };
  c.displayed = [&a, &s](const std::string&, const AdInfo& ad) {
    // Holds a game-clock moment, not a duration; a forced show (showAlways) leaves it as it was.
    if (!s.showAlwaysIntersitial) s.timeSinceLastInterstitial = a.GameClock();
    const std::string placement = s.interstitial_placement;
    a.AdEvent("int_shown", placement, ad, placement);
  };
  c.hidden = [this, &a, &s](const std::string&, const AdInfo& ad) {
    if (auto onClosed = std::exchange(s.CloseInterstitialCallback, nullptr)) onClosed();
    s._adDuration = a.RealClock() - s._interstitialAdStartTime;
    a.AdEvent("int_closed", "", ad, Contexts::Closed(s.interstitial_placement, ad, s._adDuration));
    if (!s.showAlwaysIntersitial) s.timeSinceLastInterstitial = a.GameClock();
    // Both flags are cleared before the retry: RetryLoop ends at once while interstitialFetched is
    // set, and Fetch does nothing while either is.
    s.interstitialFetching = false;
    s.interstitialFetched = false;
    StartRetry();
  };
  c.revenuePaid = [&a, &s](const std::string&, const AdInfo& ad) {
    const std::string placement = s.interstitial_placement;
    a.AdEvent("int_paid", placement, ad, Contexts::Paid(placement, ad));
    a.revenue.Report(ad, false);
  };
  c.clicked = [&a, &s](const std::string&, const AdInfo& ad) {
    a.AdEvent("int_clicked", "", ad, Contexts::Paid(s.interstitial_placement, ad));
  };
  c.reviewCreativeIdGenerated = [&a](const std::string&, const std::string& reviewId, const AdInfo& ad) {
    a.AdEvent("int_review", "", ad, Contexts::Review(ad, reviewId));
  };
  return c;
}

void VarnetInterstitialAds::Init() {
  VarnetAds::State& s = ads.s;
  // Without mediation the once-flag stays unset, so a later call can still initialize.
  if (!ads.Running() || !ads.Env().mediation || s.interstitialInit) return;
  s.interstitialInit = true;
  ads.Env().mediation->SetInterstitialCallbacks(Callbacks());
  StartRetry();
}

bool VarnetInterstitialAds::Ready() {
  if (!ads.Running() || !ads.MediationReady()) return false;
  VarnetAds::State& s = ads.s;
  const VarnetAdsEnvironment& env = ads.Env();
  if (!env.mediation->IsInterstitialReady(s._interstitialAdUnits)) return false;
  const bool watched = s.adQualityEnabled && ads.Remote().adsInternalSettings.appharbr_interstitial_watch;
  if (watched && env.adQuality) {
    // A blocked ad counts as not loaded, so a mere readiness query can start a new load.
    if (env.adQuality->InterstitialState(s._interstitialAdUnits) == AdQualityAdState::Blocked) {
      s.interstitialFetching = false;
      s.interstitialFetched = false;
      StartRetry();
      return false;
    }
    Log::Warning("appharbr Intertital Should be shown");
  }
  return true;
}

bool VarnetInterstitialAds::Available(std::string_view placement) {
  if (!ads.Running() || !ads.MediationReady()) return false;
  const std::string name = placement.empty() ? "int_placement_empty" : std::string(placement);
  return ads.timing.ShouldShowInterstitial(name) && Ready();
}

bool VarnetInterstitialAds::Show(std::string_view placementText, std::function<void()> onClosed,
                                 bool showAlways) {
  bool shown = false;
  if (ads.Running()) {
    VarnetAds::Guard("ShowInterstitial", [&] {
      if (!ads.MediationReady() || ads.NoAds() || ads.Remote().adsConfig.disable_interstitial) return;
      VarnetAds::State& s = ads.s;
      s.showAlwaysIntersitial = showAlways;
      const std::string placement =
          placementText.empty() ? "int_placement_empty" : std::string(placementText);
      // showAlways lifts this timing check only; the no-ads, remote-config and readiness checks
      // still apply.
      if (!ads.timing.ShouldShowInterstitial(placement) && !showAlways) return;
      if (!Ready()) {
        ads.AdEvent("int_nofill", placement, placement, true);
        return;
      }
      // Moved only after the checks have passed, so a refused show still has onClosed to run
      // below; stored before ShowInterstitial, so the callbacks find it.
      s.CloseInterstitialCallback = std::move(onClosed);
      s.interstitial_placement = placement;
      ads.AdEvent("int_start", placement, placement);
      ads.StoreFirstInstallation();
      s.interstitialFetched = false;
      s._interstitialAdStartTime = ads.RealClock();
      ads.Env().mediation->ShowInterstitial(s._interstitialAdUnits, placement);
      if (!showAlways) s.timeSinceLastInterstitial = ads.GameClock();
      s.interstitalCounter += 1;
      shown = true;
    });
  }
  if (!shown && onClosed) onClosed();
  return shown;
}

}  // namespace cakeants
