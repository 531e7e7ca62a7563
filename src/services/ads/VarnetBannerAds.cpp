/*
 * Creates the banner after a delay and passes show, hide and refresh calls on to the mediation
 * SDK. Initialize starts a routine that waits for the services and the SDK, registers the
 * callbacks and calls Create. The shared flags bannerInitialized and bannerShowing decide which
 * calls reach the SDK; a Show that comes before creation is only remembered, and Create carries it
 * out.
 */
#include "services/ads/VarnetBannerAds.h"

#include <string>

#include "services/ads/VarnetAdContexts.h"
#include "services/ads/VarnetAds.h"
#include "services/config/VarnetRemoteConfig.h"

namespace cakeants {

namespace Contexts = VarnetAdContexts;

AdCallbacks VarnetBannerAds::Callbacks() {
  // The callbacks hold the ads by plain reference, without a lifetime token. They rely on
  // VarnetAds::Shutdown replacing them with empty ones before the object goes.
  VarnetAds& a = ads;
  AdCallbacks c;
  c.loaded = [](const std::string&, const AdInfo&) {};
  c.loadFailed = [&a](const std::string&, const AdErrorInfo& error) {
    a.AdEvent("banner_not_loaded", "", VarnetAdRevenue::SerializeErrorData(error), true);
    a.revenue.SendWaterfallErrorInfo("waterfall_info_banner_not_loaded", error);
  };
  c.clicked = [&a](const std::string&, const AdInfo& ad) {
    a.AdEvent("banner_clicked", "", Contexts::BannerClicked(ad), true);
  };
  c.revenuePaid = [&a](const std::string&, const AdInfo& ad) {
    // A banner counts as shown when its revenue is paid, not when it loads. The first event
    // carries the network and revenue, the second the context text.
    a.AdEvent("banner_shown", "banner", ad, "", true);
    a.AdEvent("banner_paid", "banner", Contexts::BannerPaid(ad));
    a.revenue.Report(ad, true);
  };
  return c;
}

void VarnetBannerAds::Create() {
  VarnetAds::State& s = ads.s;
  AdMediationSdk& sdk = *ads.Env().mediation;
  const VarnetAdsConfig& config = ads.Remote().adsConfig;
  s.bannerInitialized = true;
  const BannerPosition position =
      config.banner_position == "top" ? BannerPosition::TopCenter : BannerPosition::BottomCenter;
  sdk.CreateBanner(s._bannerAdUnits, position);
  if (config.banner_background_on) sdk.SetBannerBackgroundColor(s._bannerAdUnits, {1, 1, 1, 0.75f});
  // Carries out a Show that came before the banner existed, and clears the request so that it is
  // used once.
  if (s.showBannerWhenReady) {
    sdk.ShowBanner(s._bannerAdUnits);
    s.showBannerWhenReady = false;
    s.bannerShowing = true;
  }
}

Routine VarnetBannerAds::StartRoutine() {
  co_await WaitUntil([this] { return ads.H().Started() && ads.MediationReady(); });
  co_await WaitRealSeconds(VarnetAds::BANNER_START_DELAY);
  const VarnetAds::State& s = ads.s;
  // Tested after the waits, because ads may have been removed in the meantime. Leaving here keeps
  // bannerInit set, so a later Initialize does not start the routine again.
  if (s._bannerAdUnits.empty() || s.bannerShowing || ads.NoAds()) co_return;
  ads.Env().mediation->SetBannerCallbacks(Callbacks());
  Create();
  ads.AdEvent("banner_init", "", "", true);
}

void VarnetBannerAds::Initialize() {
  if (!ads.Running() || !ads.Env().mediation || ads.s.bannerInit) return;
  // Set before the routine starts, so a second call during its waits does not create another
  // banner.
  ads.s.bannerInit = true;
  ads.Start(StartRoutine());
}

bool VarnetBannerAds::IsEnabled() {
  if (!ads.Running()) return false;
  const VarnetRemoteConfig& remote = ads.Remote();
  const VarnetGameInternals& internals = remote.gameInternalSettings;
  return internals.use_banner_version_settings ? remote.adsInternalSettings.banner_enabled
                                               : internals.banner_enabled;
}

void VarnetBannerAds::SendDisabled() {
  if (!IsEnabled()) ads.ServiceEvent("banner_disabled", "Banner disabled in remote config.");
}

void VarnetBannerAds::Show() {
  if (!ads.Running()) return;
  VarnetAds::State& s = ads.s;
  if (!s.bannerInitialized) {
    s.showBannerWhenReady = true;
    return;
  }
  // A banner that is already showing causes neither a second event nor a second SDK call.
  if (ads.NoAds() || ads.Remote().adsConfig.disable_banner || s.bannerShowing) return;
  ads.AdEvent("banner_show", "", "", true);
  ads.Env().mediation->ShowBanner(s._bannerAdUnits);
  s.bannerShowing = true;
}

void VarnetBannerAds::Hide() {
  if (!ads.Running()) return;
  VarnetAds::State& s = ads.s;
  if (s.bannerInitialized && s.bannerShowing) {
    ads.AdEvent("banner_hide", "", "", true);
    ads.Env().mediation->HideBanner(s._bannerAdUnits);
  }
  s.bannerShowing = false;
}

void VarnetBannerAds::StopAutoRefresh() {
  const VarnetAds::State& s = ads.s;
  // Refresh calls apply only to a showing banner; unlike an early Show, a call at another time is
  // dropped, not remembered.
  if (ads.Running() && s.bannerInitialized && s.bannerShowing)
    ads.Env().mediation->StopBannerAutoRefresh(s._bannerAdUnits);
}

void VarnetBannerAds::StartAutoRefresh() {
  const VarnetAds::State& s = ads.s;
  if (ads.Running() && s.bannerInitialized && s.bannerShowing)
    ads.Env().mediation->StartBannerAutoRefresh(s._bannerAdUnits);
}

}  // namespace cakeants
