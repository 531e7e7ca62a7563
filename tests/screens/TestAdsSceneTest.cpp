// The speed boost bought with the test network's rewarded ad, end to end in
// the play scene (a real window under Xvfb, and headless): an ad closed early
// grants nothing, one watched to the end doubles the speed. With
// CAKEANTS_DOCS_DIR set the shown rewarded ad, an interstitial and the banner
// are written there as screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/DrawBackend.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "core/PreferenceStore.h"
#include "core/Random.h"
#include "core/ScreenCapture.h"
#include "frontend/GameplayScene.h"
#include "levels/LevelFileStore.h"
#include "model/ComposerBridge.h"
#include "process/VarnetConfig.h"
#include "services/Varnet.h"
#include "services/VarnetManager.h"
#include "services/ads/VarnetAds.h"
#include "services/config/IRemoteGameConfig.h"
#include "services/desktop/DesktopVarnetNative.h"
#include "services/desktop/TestAdNetwork.h"
#include "services/desktop/TestAdNetworkView.h"
#include "services/desktop/TestAdQuality.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "support/ToolApp.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// A game config that ignores the JSON it is given, for Varnet::Init to have something to call.
class NoGameConfig : public IRemoteGameConfig {
 public:
  void ApplyJson(const nlohmann::json&) override {}
};

// Paints the ads at the end of each frame, over the scene drawn before, until its handle is
// stopped. The view and the backend must outlive it.
Routine DrawAds(TestAdNetworkView& view, DrawBackend& draw) {
  while (true) {
    co_await EndOfFrame{};
    view.Draw(draw);
  }
}

class TestAdsSceneTest : public test::WindowOrHeadless {
 protected:
  // A skipped mode returns before anything global is changed. Otherwise the sequence is cut to one
  // level and the boost is allowed from level 1, so that the first level played can offer it.
  void SetUp() override {
    WindowOrHeadless::SetUp();
    if (IsSkipped()) return;
    LevelFileStore::Configure(
        {.PackagedRoot = fs::path(CAKEANTS_ASSETS_DIR) / "Resources", .DataDir = dir.Path()});
    VarnetConfig::remoteConfig.levelSequence = "heart";
    VarnetConfig::remoteConfig.speedBoostMinLevel = 1;
  }
  // Restores the whole config, since the fields changed in SetUp are global to the process.
  void TearDown() override {
    Varnet::SetBackend(nullptr);
    VarnetConfig::remoteConfig = savedConfig;
  }

  test::ToolScreenState globals;
  test::ScratchDir dir{"test_ads_screen"};
  // Copied while the fixture is constructed, before SetUp changes the values.
  RemoteGameConfig savedConfig = VarnetConfig::remoteConfig;
};

TEST_P(TestAdsSceneTest, ABoostBoughtWithTheRewardedAdNeedsTheAdWatchedToTheEnd) {
  test::ToolApp app({.persistentDir = dir / "persistent",
                     .frames = 3000,
                     .seed = 9,
                     .window = windowed,
                     .width = 390,
                     .height = 844});
  ASSERT_TRUE(app.Start());
  AppContext& ctx = app.Context();
  app.BindSettings();
  ctx.prefs->SetInt(GameManager::PREFS_SPEED_BOOST_USED, 1);  // the free boost is gone: it takes an ad

  // The services as the game executable wires them, with a quick test network.
  TestAdNetworkSettings settings;
  // The close button is due at 0.4 s and the reward at 1.0 s. The 0.6 s between them is what lets
  // the script close the first ad before it has earned anything.
  settings.loadLatencySeconds = 0.1;
  settings.closeButtonSeconds = 0.4;
  settings.rewardedSeconds = 1.0;
  settings.showBanner = true;
  TestAdNetwork network(settings, *ctx.clock, 3);
  TestAdQuality quality;
  TestAdNetworkView view(network);
  VarnetBuildSettings build;
  build.gameId = "01JGCAKEANTS5QRZ8X4M2N7WVB";
  build.mediationKey = std::string(86, 'k');
  DesktopVarnetNative native(build, 1);
  ScriptedHttpClient http;
  Random random(1);
  // The environment carries plain pointers to the locals above and to the application's services,
  // so these must stay alive as long as the manager does.
  VarnetEnvironment env;
  env.prefs = ctx.prefs;
  env.native = &native;
  env.http = &http;
  env.routines = ctx.appRoutines;
  env.clock = ctx.clock;
  env.random = &random;
  env.persistentDir = (dir / "persistent").string();
  env.applicationVersion = "test";
  env.build = build;
  env.mediation = &network;
  env.adQuality = &quality;
  env.fallbackAdUnits = TestAdNetwork::DefaultUnits();
  auto owned = std::make_unique<VarnetManager>(std::move(env));
  // Taken before ownership moves to Varnet; it is valid until the backend is replaced.
  VarnetManager* manager = owned.get();
  Varnet::SetBackend(std::move(owned));
  NoGameConfig gameConfig;
  Varnet::Init(build.gameId, &gameConfig);
  bool bannerAsked = false;
  // Once a frame the view gets the input first, then the network advances, then the manager. The
  // banner is requested a single time, as soon as the ads exist and report that they have started,
  // since Ads() can still be null in early frames.
  const int frameToken = ctx.frameUpdate->Subscribe([&] {
    view.HandleInput(*ctx.input, ctx.draw->ScreenWidth(), ctx.draw->ScreenHeight());
    quality.Update();
    network.Update();
    if (!bannerAsked && manager->Ads() && manager->Ads()->state().started) {
      bannerAsked = true;
      Varnet::ShowBanner();
    }
    manager->Update();
  });
  const RoutineHandle drawing = ctx.appRoutines->Start(DrawAds(view, *ctx.draw));

  GameplayOptions play;
  play.startLevelId = "heart";
  app.RegisterPlay(play);
  // Null until the play scene exists; the injector does nothing but finish a pending release in
  // those frames.
  auto game = [&]() -> GameManager* { return app.Play() ? &app.Play()->Manager() : nullptr; };

  const bool docs = std::getenv("CAKEANTS_DOCS_DIR") != nullptr;
  const fs::path shots = test::ShotFolder(dir.Path());
  test::SdlEventPointer sdl;
  test::InputStatePointer state;
  // With a window the presses are real SDL events, headless they are written to the input state.
  // The cast gives both branches the common base type.
  test::Pointer& pointer = windowed ? static_cast<test::Pointer&>(sdl) : state;
  // The centre comes out at (336, 42), which holds only for the 390 x 844 size the application was
  // started with.
  const float speedX = 296 + 40, speedY = 24 + 18;  // the speed button's centre (canvas = window here)
  const UiBox close = TestAdNetworkView::CloseButtonBox(390, 844);
  const float closeX = close.left + close.w * 0.5f, closeY = close.top + close.h * 0.5f;

  // The script's states, passed through in this order, at most one step per frame. The two waits
  // and the two presses share their code below and differ in where they lead.
  enum class Step {
    WaitReady,
    PressBoost,
    WaitCloseEarly,
    CheckNoBoost,
    WaitReadyAgain,
    PressBoostAgain,
    WaitEnd,
    CheckBoost,
    Interstitial,
    Done
  };
  Step step = Step::WaitReady;
  int boostPresses = 0;
  int wait = 0;
  bool up = false;
  float earlyScale = 0.0f, watchedScale = 0.0f;
  std::vector<bool> shownRewarded;
  app.SetInputInjector([&](InputState& in, std::int64_t) {
    // The release comes one frame after the press, and before the check for the game, so a press
    // is let go even if the scene is gone.
    if (up) {
      pointer.Up(in, speedX, speedY);
      up = false;
    }
    GameManager* g = game();
    if (!g) return;
    const bool ready = network.IsRewardedReady(TestAdNetwork::DefaultUnits().rewarded) &&
                       (!docs || network.Banner().loaded);  // the banner comes 5 s after the start
    switch (step) {
      case Step::WaitReady:
      case Step::WaitReadyAgain:
        // Only frames with an ad ready are counted, so the press follows on the eleventh of them.
        // The counter is zeroed for the next step that uses it.
        if (ready && ++wait > 10) {
          wait = 0;
          step = step == Step::WaitReady ? Step::PressBoost : Step::PressBoostAgain;
        }
        break;
      case Step::PressBoost:
      case Step::PressBoostAgain:
        pointer.Down(in, speedX, speedY);
        up = true;
        ++boostPresses;
        step = step == Step::PressBoost ? Step::WaitCloseEarly : Step::WaitEnd;
        break;
      case Step::WaitCloseEarly:
        // Closes the ad in the first frame that shows the button, while the reward is still to
        // come.
        if (network.CloseButtonVisible()) {
          shownRewarded.push_back(true);
          pointer.Down(in, closeX, closeY);
          up = true;
          step = Step::CheckNoBoost;
        }
        break;
      case Step::CheckNoBoost:
        // Ten frames pass before the speed is read, so a boost granted late by mistake would show
        // up too.
        if (++wait > 10) {
          wait = 0;
          earlyScale = g->TimeScale();
          step = Step::WaitReadyAgain;
        }
        break;
      case Step::WaitEnd:
        // Showing() is null when no ad is up, so it is tested first. The picture is requested on
        // the second frame after the reward and the ad closed on the fifth, which leaves time for
        // the capture.
        if (network.Showing() && network.Showing()->rewardGranted && network.CloseButtonVisible()) {
          if (++wait == 2) ctx.capture->RequestCapture((shots / "ads_rewarded.png").string());
          if (wait > 4) {
            wait = 0;
            pointer.Down(in, closeX, closeY);
            up = true;
            step = Step::CheckBoost;
          }
        }
        break;
      case Step::CheckBoost:
        if (++wait > 10) {
          wait = 0;
          watchedScale = g->TimeScale();
          if (docs) ctx.capture->RequestCapture((shots / "ads_banner.png").string());
          step = Step::Interstitial;
        }
        break;
      // Without the documentation folder this step passes straight on. With it, the ad is asked
      // for once one is loaded, and captured on the third frame with its close button visible.
      case Step::Interstitial:
        // An interstitial for the pictures only (showAlways skips the timing rules).
        if (!docs) {
          step = Step::Done;
        } else if (!network.Showing()) {
          if (network.IsInterstitialReady(TestAdNetwork::DefaultUnits().interstitial))
            Varnet::ShowInterstitial("LevelEnd", true);
        } else if (network.CloseButtonVisible() && ++wait > 2) {
          ctx.capture->RequestCapture((shots / "ads_interstitial.png").string());
          step = Step::Done;
        }
        break;
      case Step::Done:
        // The counter carries over: it starts at 0 without the pictures and quits on the fourth
        // frame, but at 3 after the interstitial, so it quits on the first.
        if (++wait > 3) ctx.RequestQuit();
        break;
    }
    if (windowed) sdl.NextFrame();
  });
  EXPECT_EQ(app.Run("Gameplay"), 0);
  // The application was declared first and is destroyed last, so the callbacks that refer to the
  // view and the network are removed while those still exist.
  ctx.frameUpdate->Unsubscribe(frameToken);
  ctx.appRoutines->Stop(drawing);

  EXPECT_EQ(step, Step::Done) << "the script ran to its end";
  EXPECT_EQ(boostPresses, 2);
  EXPECT_EQ(earlyScale, 1.0f) << "an ad closed early grants nothing";
  EXPECT_EQ(watchedScale, 2.0f) << "an ad watched to the end grants the boost";
  EXPECT_TRUE(fs::exists(shots / "ads_rewarded.png"));
  // Drops the manager here, while the network, the HTTP client and the other locals it points to
  // are alive; TearDown runs after they are gone.
  Varnet::SetBackend(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, TestAdsSceneTest, ::testing::Bool(), test::WindowOrHeadlessName);

}  // namespace
}  // namespace cakeants
