/*
 * Loads a rewarded ad, shows it and reports to the caller whether the reward was earned. Start
 * installs the callbacks and begins RetryLoop, which calls Fetch until an ad is loaded. Show wraps
 * the caller's callback so that it answers once, and stores it in the shared VarnetAds state;
 * rewardReceived only notes the reward, and hidden or displayFailed delivers the answer and starts
 * loading the next ad.
 */
#include "services/ads/VarnetRewardedAds.h"

#include <memory>
#include <string>
#include <utility>

#include "services/ads/AdQualitySdk.h"
#include "services/ads/VarnetAdContexts.h"
#include "services/ads/VarnetAds.h"
#include "services/config/VarnetRemoteConfig.h"

namespace cakeants {

namespace Contexts = VarnetAdContexts;

void VarnetRewardedAds::Fetch() {
  VarnetAds::State& s = ads.s;
  // rewardedShowing is a further bar here: Show clears rewardedFetched, and without this bar a
  // retry still running could load during the ad.
  if (s._rewardedVideoAdUnits.empty() || s.rewardedFetched || s.rewardedFetching || s.rewardedShowing) return;
  if (!ads.Env().mediation) return;
  ads.AdEvent("rew_fetch", "", "", true);
  s.rewardedFetching = true;
  s.rewardedFetched = false;
  s.rewardedFetchCount += 1;
  ads.Env().mediation->LoadRewarded(s._rewardedVideoAdUnits);
}

// The same growing wait as the interstitial's.
Routine VarnetRewardedAds::RetryLoop() {
  while (true) {
    VarnetAds::State& s = ads.s;
    if (s.rewardedFetched) co_return;
    // A load resets the count to 0, so the next retry starts without a wait unless the stored wait
    // has already reached the cap.
    if (s.fetchRewardDelay < s.timeBetweenFetch)
      s.fetchRewardDelay = s.rewardedFetchCount * VarnetAds::RETRY_STEP_SECONDS;
    co_await WaitRealSeconds(s.fetchRewardDelay);
    Fetch();
  }
}

void VarnetRewardedAds::StartRetry() {
  ads.Start(RetryLoop());
}

AdCallbacks VarnetRewardedAds::Callbacks() {
  VarnetAds& a = ads;
  VarnetAds::State& s = ads.s;
  AdCallbacks c;
  c.loaded = [&a, &s](const std::string&, const AdInfo& ad) {
    s.rewardedFetching = false;
    s.rewardedFetched = true;
    s.rewardedFetchCount = 0;
    a.AdEvent("rew_loaded", "", Contexts::Loaded(ad));
    a.revenue.SendWaterfallInfo("waterfall_info_rew_loaded", ad);
  };
  c.loadFailed = [&a, &s](const std::string&, const AdErrorInfo& error) {
    s.rewardedFetching = false;
    s.rewardedFetched = false;
    a.AdEvent("rew_not_loaded", "", Contexts::RewardedError(error));
    a.revenue.SendWaterfallErrorInfo("waterfall_info_rew_not_loaded", error);
    s.rewarded_placement.clear();
  };
  // rewardedFetching needs no reset here: Available refuses while a load is pending, and
  // rewardedShowing keeps Fetch from starting one during the show.
  c.displayFailed = [this, &a, &s](const std::string&, const AdErrorInfo& error, const AdInfo&) {
    if (auto onResult = std::exchange(s.ShowRewardedCallback, nullptr)) onResult(false);
    s.rewardedFetched = false;
    s.rewardedShowing = false;
    a.AdEvent("rew_show_failed", "", VarnetAdRevenue::SerializeErrorData(error));
    StartRetry();
  };
  // Only notes the reward; the caller hears of it from hidden, so this must arrive first for the
  // answer to be true. The rew_shown event therefore marks an earned reward, not the ad's
  // appearance.
  c.rewardReceived = [&a, &s](const std::string&, const AdInfo& ad) {
    s.rewarded = true;
    const std::string placement = s.rewarded_placement;
    a.AdEvent("rew_shown", placement, ad, placement);
  };
  c.hidden = [this, &a, &s](const std::string&, const AdInfo& ad) {
    // Show reset rewarded to false, so an ad closed before its reward answers false.
    if (auto onResult = std::exchange(s.ShowRewardedCallback, nullptr)) onResult(s.rewarded);
    s._adDuration = a.RealClock() - s._rewardedAdStartTime;
    a.AdEvent("rew_closed", "", Contexts::Closed(s.rewarded_placement, ad, s._adDuration));
    const double now = a.GameClock();
    // With now at 100 and after_rewarded at 30, StoreFirstInstallation runs when TimeAfterStart()
    // is below 130.
    if (now + a.Remote().adsConfig.after_rewarded > a.timing.TimeAfterStart()) a.StoreFirstInstallation();
    s.timeSinceLastRewarded = now;
    s.rewardedFetching = false;
    s.rewardedFetched = false;
    s.rewardedShowing = false;
    StartRetry();
  };
  c.revenuePaid = [&a, &s](const std::string&, const AdInfo& ad) {
    const std::string placement = s.rewarded_placement;
    a.AdEvent("rew_paid", placement, Contexts::Paid(placement, ad));
    a.revenue.Report(ad, false);
  };
  c.clicked = [&a, &s](const std::string&, const AdInfo& ad) {
    a.AdEvent("rew_clicked", "", Contexts::Paid(s.rewarded_placement, ad));
  };
  c.reviewCreativeIdGenerated = [&a](const std::string&, const std::string& reviewId, const AdInfo& ad) {
    a.AdEvent("rew_review", "", Contexts::Review(ad, reviewId));
  };
  return c;
}

// Has no once-flag, unlike the interstitial's Init: a second call installs the callbacks again and
// starts another loop.
void VarnetRewardedAds::Start() {
  if (!ads.Env().mediation) return;
  ads.Env().mediation->SetRewardedCallbacks(Callbacks());
  StartRetry();
}

bool VarnetRewardedAds::Available(std::string_view placementText) {
  if (!ads.Running() || !ads.MediationReady()) return false;
  VarnetAds::State& s = ads.s;
  const VarnetAdsEnvironment& env = ads.Env();
  const std::string placement = placementText.empty() ? "rew_placement_empty" : std::string(placementText);
  if (s.rewardedFetching || !ads.timing.PlacementAllowed(placement)) return false;
  if (!env.mediation->IsRewardedReady(s._rewardedVideoAdUnits)) return false;
  const bool watched = s.adQualityEnabled && ads.Remote().adsInternalSettings.appharbr_rewarded_watch;
  if (watched && env.adQuality &&
      env.adQuality->RewardedState(s._rewardedVideoAdUnits) == AdQualityAdState::Blocked) {
    // Cleared before the retry, since RetryLoop would otherwise end at once and the blocked ad
    // would not be replaced. Asking for availability can thus start a load.
    s.rewardedFetched = false;
    s.rewardedShowing = false;
    StartRetry();
    return false;
  }
  return true;
}

void VarnetRewardedAds::Show(std::string_view placementText, std::function<void(bool)> onResult) {
  // The flag is shared because once is copied into the state below: whichever copy answers first
  // silences the other.
  auto answered = std::make_shared<bool>(false);
  auto once = [answered, callback = std::move(onResult)](bool earned) {
    if (*answered) return;
    *answered = true;
    if (callback) callback(earned);
  };
  bool showing = false;
  if (ads.Running()) {
    VarnetAds::Guard("ShowRewarded", [&] {
      if (!ads.MediationReady() || !Available(placementText)) return;
      VarnetAds::State& s = ads.s;
      const std::string placement =
          placementText.empty() ? "rew_placement_empty" : std::string(placementText);
      s.rewarded_placement = placement;
      s.rewardedShowing = true;
      s._rewardedAdStartTime = ads.RealClock();
      ads.AdEvent("rew_start", placement, placement);
      s.ShowRewardedCallback = once;
      // Reset for each show, or the reward of the previous ad would count for this one. The state
      // is filled in before ShowRewarded, so callbacks that arrive during that call already find
      // it.
      s.rewarded = false;
      s.rewardedFetched = false;
      showing = true;
      ads.Env().mediation->ShowRewarded(s._rewardedVideoAdUnits, placement);
      s.timeSinceLastRewarded = ads.GameClock();
    });
  }
  if (!showing) once(false);
}

}  // namespace cakeants
