// The publisher services of the game executable: the build settings (with the
// data folder's file and the environment over them), the desktop native layer,
// the events outbox over the platform's HTTP client, the test ad network with its ad-quality stand-in and
// its view over the scene, the attribution stand-in, the consent popup over
// the scene, and the services' manager installed on Varnet.
#pragma once

#include <memory>
#include <string>

#include "core/AppContext.h"
#include "core/AppOptions.h"
#include "core/HttpClient.h"
#include "core/Random.h"
#include "core/Routine.h"
#include "core/UrlOpener.h"
#include "services/VarnetManager.h"
#include "services/analytics/VarnetEventOutbox.h"
#include "services/common/VarnetBuildSettings.h"
#include "services/desktop/DesktopAttributionSdk.h"
#include "services/desktop/DesktopVarnetNative.h"
#include "services/desktop/TestAdNetwork.h"
#include "services/desktop/TestAdNetworkView.h"
#include "services/desktop/TestAdQuality.h"
#include "services/desktop/TestConsentFlow.h"

namespace cakeants {

class PublisherServices {
 public:
  // Reads the settings and installs the manager as the facade's backend;
  // Varnet::Init then starts it. AdsMode::None runs without an ad network;
  // drawAds false (--no-render) runs the ads and the consent popup without drawing them.
  // workerThreads false (a platform without threads): the outbox and the
  // offline tracker are stepped every frame instead, and a pause starts a
  // keep-alive delivery of the waiting events. `http` outlives this object.
  PublisherServices(AppContext& ctx, std::string gameId, std::string appVersion, AdsMode ads, bool drawAds,
                    HttpClient& http, bool workerThreads = true);
  ~PublisherServices();
  PublisherServices(const PublisherServices&) = delete;
  PublisherServices& operator=(const PublisherServices&) = delete;

  // Shows the consent popup once the services have started (the game itself never does).
  void ShowConsentPopupWhenStarted() { consentPopupAsked = true; }

 private:
  Routine DrawAdsRoutine();
  void FrameUpdate();

  AppContext& ctx;
  HttpClient& http;
  // The services' own generator: the engine's shared one drives play, and a
  // request id or a first device id must not shift it.
  Random random;
  std::unique_ptr<DesktopVarnetNative> native;
  std::unique_ptr<TestAdNetwork> adNetwork;
  std::unique_ptr<TestAdQuality> adQuality;
  std::unique_ptr<TestAdNetworkView> adView;
  std::unique_ptr<DesktopAttributionSdk> attribution;
  std::unique_ptr<TestConsentFlow> consentFlow;
  std::unique_ptr<UrlOpener> browser;  // none headless: nothing is opened there
  bool consentPopupAsked = false;
  VarnetManager* manager = nullptr;  // owned by the facade
  int frameToken = 0;
  RoutineHandle drawRoutine;
  bool bannerAsked = false;
  int focusToken = 0;
  int pauseToken = 0;
};

}  // namespace cakeants
