/*
 * Connects the publisher services to the running game. Build settings, device facts and pointers
 * to the helper objects are gathered into one environment, which is moved into a manager that the
 * Varnet facade then owns. After that the application's events drive everything: each frame steps
 * the consent popup, the test ads, the manager and the event outbox, while a routine draws the ads
 * and popup. The helpers belong to this object and the manager holds raw pointers to them, so the
 * facade must drop the manager before they are freed.
 */
#include "PublisherServices.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "core/Clock.h"
#include "core/DrawBackend.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/SceneManager.h"
#include "core/SystemInfo.h"
#include "platform/SdlUrlOpener.h"
#include "services/Varnet.h"
#include "services/ads/VarnetAds.h"
#include "services/config/VarnetLocalization.h"
#include "services/consent/GdprManager.h"

namespace cakeants {
namespace {

// The language part of LANG ("de_DE.UTF-8" gives "de"); "" when unset.
std::string LanguageCode() {
  const char* lang = std::getenv("LANG");
  std::string code = lang ? lang : "";
  // Without a separator find_first_of returns npos, and substr then keeps the whole text.
  code = code.substr(0, code.find_first_of("_.@"));
  // Tested after the cut, so "C.UTF-8" also counts as the C locale and gives "en".
  if (code == "C" || code == "POSIX") return "en";
  return code;
}

}  // namespace

PublisherServices::PublisherServices(AppContext& context, std::string gameId, std::string appVersion,
                                     AdsMode ads, bool drawAds, HttpClient& httpClient, bool threads)
    : ctx(context), http(httpClient), random(context.seed ^ 0x5A17C0DEull) {
  VarnetBuildSettings build;
  build.gameId = std::move(gameId);
  build.appToken = CAKEANTS_APP_TOKEN;
  build.mediationKey = CAKEANTS_MEDIATION_KEY;
  build.configEndpoint = CAKEANTS_CONFIG_ENDPOINT;
  build.serverTimeEndpoint = CAKEANTS_SERVER_TIME_ENDPOINT;
  build.eventsEndpoint = CAKEANTS_EVENTS_ENDPOINT;
  // The overrides follow the compiled-in values so that they can replace them, and come before the
  // endpoints and token are read below.
  build.Override(ctx.dataDir, [](const char* name) { return std::getenv(name); });

  const std::string language = LanguageCode();
  VarnetEventOutbox::Settings outboxSettings;
  outboxSettings.dir = ctx.persistentDir;
  outboxSettings.endpoint = build.eventsEndpoint;
  outboxSettings.token = build.appToken;
  outboxSettings.http = &http;
  outboxSettings.threads = threads;
  native = std::make_unique<DesktopVarnetNative>(build, ctx.seed, language);
  native->UseOutbox(std::move(outboxSettings));

  VarnetEnvironment env;
  env.prefs = ctx.prefs;
  env.native = native.get();
  env.http = &http;
  env.workerThreads = threads;
  env.routines = ctx.appRoutines;
  env.clock = ctx.clock;
  env.random = &random;
  env.persistentDir = ctx.persistentDir;
  env.ownsPersistentDir = ctx.ownsPersistentDir;
  env.dataDir = ctx.dataDir;
  env.applicationVersion = std::move(appVersion);
  if (ctx.system) {
    env.deviceModel = ctx.system->DeviceModel();
    env.deviceOS = ctx.system->OperatingSystem();
  }
  env.systemLanguage = SystemLanguageFromCode(language);
  DesktopAttributionSettings attributionSettings;
  attributionSettings.Override(ctx.dataDir, [](const char* name) { return std::getenv(name); });
  attribution = std::make_unique<DesktopAttributionSdk>(std::move(attributionSettings));
  env.attribution = attribution.get();
  consentFlow = std::make_unique<TestConsentFlow>();
  consentFlow->Override(ctx.dataDir, [](const char* name) { return std::getenv(name); });
  // A headless run leaves browser null, so the consent popup is given a null urlOpener.
  if (!ctx.headless) browser = std::make_unique<SdlUrlOpener>();
  GdprEnvironment consent;
  consent.prefs = ctx.prefs;
  consent.consentFlow = consentFlow.get();
  consent.urlOpener = browser.get();
  consent.termOfUseLink = build.gdprTermOfUseLink;
  consent.privacyPolicyLink = build.gdprPrivacyPolicyLink;
  // Moved only now, because the outbox, the native layer and the consent links above still read
  // build.
  env.build = std::move(build);
  // Asked at call time, so the name follows scene changes; it is empty while the context has no
  // scene manager.
  env.activeSceneName = [&context] {
    return context.scenes ? std::string(context.scenes->ActiveSceneName()) : std::string();
  };

  // Without a clock there is nothing to time the test ads by.
  if (ads != AdsMode::None && ctx.clock) {
    TestAdNetworkSettings adSettings;
    adSettings.Override(ctx.dataDir, [](const char* name) { return std::getenv(name); });
    // The constant differs from the one mixed into `random`, so the two get different seeds, both
    // repeatable for the same run seed.
    adNetwork = std::make_unique<TestAdNetwork>(std::move(adSettings), *ctx.clock, ctx.seed ^ 0xAD5EEDull);
    adNetwork->SetPlayer(ads == AdsMode::Watch   ? TestAdPlayer::Watch
                         : ads == AdsMode::Close ? TestAdPlayer::Close
                                                 : TestAdPlayer::Person);
    adQuality = std::make_unique<TestAdQuality>();
    adView = std::make_unique<TestAdNetworkView>(*adNetwork);
    env.mediation = adNetwork.get();
    env.adQuality = adQuality.get();
    env.fallbackAdUnits = TestAdNetwork::DefaultUnits();
  }

  auto owned = std::make_unique<VarnetManager>(std::move(env));
  // Ownership passes to the facade below; this raw pointer stays usable until the destructor takes
  // the backend away.
  manager = owned.get();
  // The popup's texts come from the manager, so its setup has to wait until the manager exists.
  consent.localization = &manager->Localization();
  GdprManager::Setup(std::move(consent));
  Varnet::SetBackend(std::move(owned));
  if (ctx.frameUpdate) {
    frameToken = ctx.frameUpdate->Subscribe([this] { FrameUpdate(); });
  }
  if (ctx.focusChanged) {
    focusToken = ctx.focusChanged->Subscribe([this](bool focused) {
      if (manager) manager->OnApplicationFocus(focused);
    });
  }
  if (ctx.pauseChanged) {
    pauseToken = ctx.pauseChanged->Subscribe([this](bool paused) {
      if (manager) manager->OnApplicationPause(paused);
      // Sends on pausing only, not on resuming, and after the manager has heard of the pause.
      if (VarnetEventOutbox* outbox = native ? native->Outbox() : nullptr; paused && outbox)
        outbox->SendBeforeHidden();
    });
  }
  // The ads and the consent popup are drawn over the scene.
  if (drawAds && ctx.appRoutines && ctx.draw) drawRoutine = ctx.appRoutines->Start(DrawAdsRoutine());
}

void PublisherServices::FrameUpdate() {
  // The consent popup lies over everything, so it sees the presses first.
  if (ctx.input && ctx.draw)
    GdprManager::Update(*ctx.input, ctx.draw->ScreenWidth(), ctx.draw->ScreenHeight());
  // The request waits across frames until the manager is initialized, and is cleared first so that
  // it opens the popup once.
  if (consentPopupAsked && manager && manager->initialized) {
    consentPopupAsked = false;
    Varnet::ShowGDPRPopup();
  }
  if (adNetwork) {
    // A shown ad covers the scene: it takes this frame's presses before the scene sees them.
    if (adView && ctx.input && ctx.draw)
      adView->HandleInput(*ctx.input, ctx.draw->ScreenWidth(), ctx.draw->ScreenHeight());
    // adQuality is made together with adNetwork, so the one null check covers both.
    adQuality->Update();
    adNetwork->Update();
    // Tried again each frame until the ads are attached, then latched so the banner is requested
    // once.
    if (!bannerAsked && adNetwork->Settings().showBanner && VarnetAds::Attached()) {
      bannerAsked = true;
      Varnet::ShowBanner();
    }
  }
  if (manager) manager->Update();
  if (VarnetEventOutbox* outbox = native ? native->Outbox() : nullptr) outbox->Poll();
}

// Loops until the destructor stops it. Waiting for the end of the frame puts the drawing after the
// scene's, and the popup is drawn after the ad so that it lies on top, matching the order in which
// FrameUpdate hands out presses.
Routine PublisherServices::DrawAdsRoutine() {
  while (true) {
    co_await EndOfFrame{};
    if (adView && ctx.draw) adView->Draw(*ctx.draw);
    if (ctx.draw) GdprManager::Draw(*ctx.draw);
  }
}

// The event handlers capture this object, so they are unsubscribed before anything they use goes
// away.
PublisherServices::~PublisherServices() {
  if (ctx.frameUpdate) ctx.frameUpdate->Unsubscribe(frameToken);
  if (ctx.focusChanged) ctx.focusChanged->Unsubscribe(focusToken);
  if (ctx.pauseChanged) ctx.pauseChanged->Unsubscribe(pauseToken);
  // The routine draws through adView, so it is stopped while adView still exists.
  if (ctx.appRoutines) ctx.appRoutines->Stop(drawRoutine);
  // The popup reads the manager's texts: it goes first.
  GdprManager::Setup({});
  // The manager's routines live on the application's runner; end them first.
  Varnet::SetBackend(nullptr);
  // The native layer is freed after the facade has let go of the manager, which was given a
  // pointer to it.
  manager = nullptr;
  native.reset();  // and its outbox
}

}  // namespace cakeants
