#include "game/GameManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Image.h"
#include "core/Input.h"
#include "game/GameTestFixture.h"
#include "model/ComposerBridge.h"
#include "services/Varnet.h"
#include "services/VarnetBackend.h"

namespace cakeants {
namespace {

// Records the facade calls the controller makes; rewarded ads answer as told.
class RecordingBackend : public VarnetBackend {
 public:
  explicit RecordingBackend(std::vector<std::string>& log, std::vector<RewardedCallback>& pending)
      : calls(log), pendingRewarded(pending) {}
  void Init(std::string_view, IRemoteGameConfig*) override {}
  void LevelStart(int level, std::string_view) override { calls.push_back("start " + std::to_string(level)); }
  void LevelComplete(int level, std::string_view) override {
    calls.push_back("complete " + std::to_string(level));
  }
  void LevelFail(int level, std::string_view) override { calls.push_back("fail " + std::to_string(level)); }
  bool ShowInterstitial(std::string_view placement, bool) override {
    calls.push_back("interstitial " + std::string(placement));
    return false;
  }
  void ShowRewarded(std::string_view placement, RewardedCallback onResult) override {
    calls.push_back("rewarded " + std::string(placement));
    pendingRewarded.push_back(std::move(onResult));
  }
  void ShowRatePopup() override { calls.push_back("rate"); }
  void LogGameLoadTime() override {}
  bool Initialized() const override { return true; }
  std::string AppVersion() const override { return "test"; }
  IRemoteGameConfig* RemoteConfig() const override { return nullptr; }

  std::vector<std::string>& calls;
  std::vector<RewardedCallback>& pendingRewarded;
};

LevelDef MakeLevel(std::vector<std::string> rows, std::vector<AntStack> stacks) {
  LevelDef level;
  for (const std::string& row : rows) {
    std::vector<std::string> cells;
    for (char ch : row)
      cells.push_back(ch == '.' ? std::string() : ch == '~' ? std::string(WATER_KEY) : std::string(1, ch));
    level.Grid.push_back(cells);
  }
  level.AntStacks = std::move(stacks);
  for (const char* key : {"R", "B", "G", "Y"}) level.Palette.Set(key, ColorData{});
  return level;
}

AntBox Box(const char* color, int count, int group = 0) {
  return AntBox{color, count, false, group};
}

class GameManagerTest : public GameTestFixture {
 protected:
  void SetUp() override {
    GameTestFixture::SetUp();
    Varnet::SetBackend(std::make_unique<RecordingBackend>(calls, pendingRewarded));
    ComposerBridge() = ComposerBridgeState{};
    config.levelSequence = "a,b,c,d,e";
    for (const char* id : {"a", "b", "c", "d", "e"})
      files[id] = MakeLevel({"RR", "BB"}, {{Box("R", 2)}, {Box("B", 2)}});
    clock.SetUnixTimeSource([this] { return now; });
    input.screenHeight = 844;
  }
  void TearDown() override {
    manager.reset();
    Varnet::SetBackend(nullptr);
    ComposerBridge() = ComposerBridgeState{};
    GameTestFixture::TearDown();
  }

  GameManager& Make(std::optional<int> start = std::nullopt) {
    GameManager::Services services;
    services.input = &input;
    services.clock = &clock;
    services.prefs = &store;
    services.config = &config;
    services.random = &random;
    services.routines = &routines;
    services.loadLevel = [this](const std::string& id) -> std::optional<LevelDef> {
      auto it = files.find(id);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    GameManager::Hooks hooks;
    // Tests press in logical units directly.
    hooks.ScreenToGame = [](Vec2 p) { return p; };
    hooks.LoadScene = [this](std::string_view name) { loadedScenes.emplace_back(name); };
    hooks.IsSettingsOpen = [this] { return settingsOpen; };
    hooks.ShowSettings = [this] { settingsOpen = true; };
    manager = std::make_unique<GameManager>(std::move(services), std::move(hooks));
    manager->Start(start);
    return *manager;
  }

  // One frame of `seconds`, with an optional press at a logical point.
  void Frame(double seconds = 1.0 / 60.0, std::optional<Vec2> press = std::nullopt) {
    input.BeginFrame();
    if (press) {
      input.mouse.pressed = true;
      input.mouse.position = *press;
    }
    clock.Advance(seconds);
    routines.StepFrame();
    manager->Update();
    routines.StepEndOfFrame();
  }
  void RunSeconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) Frame();
  }
  Vec2 TopBoxCentre(int col) {
    const Vec2 p = manager->Boxes().GetBoxPosition(col, 0);
    return {p.x + AntBoxSystem::BOX_WIDTH / 2, p.y + AntBoxSystem::BOX_HEIGHT / 2};
  }
  static Vec2 Centre(const CanvasRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
  // Opens the debug overlay when it is closed, then presses the button.
  void PressDebug(const CanvasRect& button) {
    if (!manager->DebugOverlayOpen) Frame(1.0 / 60.0, Centre(GameManager::debugBtn));
    Frame(1.0 / 60.0, Centre(button));
  }
  int Count(std::string_view call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }

  std::vector<std::string> calls;
  std::vector<VarnetBackend::RewardedCallback> pendingRewarded;
  RemoteGameConfig config;
  std::map<std::string, LevelDef> files;
  InputState input;
  Clock clock;
  RoutineRunner routines;
  Random random{11};
  double now = 1'700'000'000.0;
  bool settingsOpen = false;
  std::vector<std::string> loadedScenes;
  std::unique_ptr<GameManager> manager;
};

TEST_F(GameManagerTest, TimeStepIsClampedAndScaled) {
  struct Case {
    double frame;
    int simSpeed;
    bool debugOpen;
    double expected;
  };
  const Case cases[] = {
      {0.1, 1, false, 1.0 / 30.0},
      {0.01, 1, false, 0.01},
      {0.01, 3, false, 0.03},
      {0.1, 4, true, 1.0 / 30.0},  // the debug overlay leaves only the time scale
  };
  for (const Case& c : cases) {
    GameManager& gm = Make();
    gm.SimSpeed = c.simSpeed;
    gm.DebugOverlayOpen = c.debugOpen;
    const double before = gm.SimSeconds();
    Frame(c.frame);
    EXPECT_NEAR(gm.SimSeconds() - before, c.expected, 1e-6) << c.frame << " x" << c.simSpeed;
  }
}

TEST_F(GameManagerTest, StoredLevelOutOfRangeStartsTheFirstLevel) {
  store.SetInt("CurrentLevel", 57);
  GameManager& gm = Make();
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), 0);
  store.SetInt("CurrentLevel", 3);
  Make();
  EXPECT_EQ(manager->LevelManagerSystem().CurrentLevelIndex(), 3);
}

TEST_F(GameManagerTest, CustomLevelFromTheBridgeIsPlayedOnceAndClearsTheRecord) {
  ComposerBridge().CustomLevel = MakeLevel({"G"}, {{Box("G", 1)}});
  ComposerBridge().CameFromComposer = true;
  ComposerBridge().AutoPlayPath = {0};
  GameManager& gm = Make();
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), -1);
  EXPECT_TRUE(gm.FromComposer());
  EXPECT_TRUE(gm.AutoSimulating);
  EXPECT_FALSE(ComposerBridge().CustomLevel.has_value());
  EXPECT_FALSE(ComposerBridge().CameFromComposer);
  EXPECT_TRUE(ComposerBridge().AutoPlayPath.empty());
  EXPECT_EQ(Count("start 0"), 0) << "a custom level reports no level start";
}

TEST_F(GameManagerTest, BackKeyAndBackButtonLeaveForTheReturnScene) {
  GameManager& gm = Make();
  input.BeginFrame();
  input.escapePressed = true;
  clock.Advance(1.0 / 60.0);
  gm.Update();
  ComposerBridge().ReturnScene = "LevelComposerLevels";
  input.BeginFrame();
  input.escapePressed = true;
  gm.Update();
  EXPECT_EQ(loadedScenes, (std::vector<std::string>{"LevelComposer", "LevelComposerLevels"}));

  // Not from the composer: the back button area is an ordinary press.
  loadedScenes.clear();
  Frame(1.0 / 60.0, Centre(GameManager::backBtn));
  EXPECT_TRUE(loadedScenes.empty());
  EXPECT_EQ(gm.TapsPassed(), 1);
}

TEST_F(GameManagerTest, WinShowsTheOverlayAfterTheDelayAndAsksForAdsByLevelNumber) {
  // Levels 3 and 4 of the sequence: the rate request after level 3, the
  // interstitial from level 4 on (default settings).
  for (int index : {2, 3}) {
    calls.clear();
    GameManager& gm = Make(index);
    Frame(1.0 / 60.0, TopBoxCentre(0));
    Frame(1.0 / 60.0, TopBoxCentre(1));
    for (int i = 0; i < 60 * 30 && gm.State() == GameState::Playing; ++i) Frame();
    ASSERT_EQ(gm.State(), GameState::Won);
    EXPECT_FALSE(gm.OverlayReady);
    RunSeconds(1.0);
    EXPECT_FALSE(gm.OverlayReady) << "the win overlay waits 1.2 s";
    RunSeconds(0.3);
    EXPECT_TRUE(gm.OverlayReady);
    EXPECT_EQ(Count("rate"), index == 2 ? 1 : 0);
    EXPECT_EQ(Count("interstitial LevelEnd"), index == 3 ? 1 : 0);
    EXPECT_EQ(Count("complete " + std::to_string(index + 1)), 1);

    Frame(1.0 / 60.0, Centre(GameManager::OverlayContinueBtn));
    EXPECT_EQ(gm.State(), GameState::Playing);
    EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), index + 1);
    EXPECT_EQ(store.GetInt("CurrentLevel"), index + 1);
  }
}

TEST_F(GameManagerTest, LossOffersSlotSlotShuffleThenNothingAndShowsAdsOnlyWithTwoBonusSlots) {
  // The blue cube is walled in by water: blue boxes can never release.
  files["d"] = MakeLevel({"~~~", "~B~", "~~~"}, {{Box("B", 1), Box("B", 1)},
                                                 {Box("B", 1), Box("B", 1)},
                                                 {Box("B", 1), Box("B", 1)},
                                                 {Box("B", 1), Box("B", 1)},
                                                 {Box("B", 1), Box("B", 1), Box("B", 1)}});
  store.SetInt("debug_ads_off", 0);
  GameManager& gm = Make(3);
  auto fillSlotsAndLose = [&] {
    for (int col = 0; col < 5 && gm.Boxes().CountEmptySlots() > 0; ++col) {
      if (gm.Boxes().Stacks[static_cast<std::size_t>(col)].empty()) continue;
      Frame(1.0 / 60.0, TopBoxCentre(col));
      RunSeconds(0.5);
    }
    for (int i = 0; i < 120 && gm.State() == GameState::Playing; ++i) Frame();
    ASSERT_EQ(gm.State(), GameState::Lost);
    RunSeconds(1.0);
    ASSERT_TRUE(gm.OverlayReady);
  };

  fillSlotsAndLose();
  EXPECT_EQ(Count("interstitial LevelEnd"), 0) << "no ad while a bonus slot can be offered";
  Frame(1.0 / 60.0, Centre(GameManager::OverlaySlotBtn));
  EXPECT_EQ(gm.Boxes().BonusSlots, 1);
  EXPECT_EQ(gm.State(), GameState::Playing);
  fillSlotsAndLose();
  Frame(1.0 / 60.0, Centre(GameManager::OverlaySlotBtn));
  EXPECT_EQ(gm.Boxes().BonusSlots, 2);
  fillSlotsAndLose();
  EXPECT_EQ(Count("interstitial LevelEnd"), 1) << "with both bonus slots taken the loss shows an ad";

  // Third offer: a shuffle for a rewarded ad; a failed ad grants nothing.
  Frame(1.0 / 60.0, Centre(GameManager::OverlaySlotBtn));
  ASSERT_EQ(pendingRewarded.size(), 1u);
  pendingRewarded[0](false);
  EXPECT_FALSE(gm.ShuffleUsed);
  EXPECT_EQ(gm.State(), GameState::Lost);
  Frame(1.0 / 60.0, Centre(GameManager::OverlaySlotBtn));
  ASSERT_EQ(pendingRewarded.size(), 2u);
  pendingRewarded[1](true);
  EXPECT_TRUE(gm.ShuffleUsed);
  EXPECT_EQ(gm.State(), GameState::Playing);
  EXPECT_EQ(Count("rewarded Shuffle"), 2);

  // After the shuffle only Restart is left.
  for (int i = 0; i < 120 && gm.State() == GameState::Playing; ++i) Frame();
  ASSERT_EQ(gm.State(), GameState::Lost);
  RunSeconds(1.0);
  Frame(1.0 / 60.0, Centre(GameManager::OverlaySlotBtn));
  EXPECT_EQ(Count("rewarded Shuffle"), 2);
  EXPECT_EQ(gm.State(), GameState::Lost);
  Frame(1.0 / 60.0, Centre(GameManager::OverlayRestartBtn));
  EXPECT_EQ(gm.State(), GameState::Playing);
  EXPECT_EQ(gm.Boxes().BonusSlots, 0);
  EXPECT_FALSE(gm.ShuffleUsed);
  EXPECT_EQ(Count("start 4"), 2);
}

TEST_F(GameManagerTest, SpecialAntsAreNumberedFromTheLevelsAntCount) {
  files["a"] = MakeLevel({"RRRRRRRRRR"}, {{Box("R", 50)}, {Box("R", 50)}});
  store.SetString("UnlockedAnts", "YOU,Max");
  GameManager& gm = Make();
  const auto& special = gm.SpecialAtIndex();
  ASSERT_EQ(special.size(), 2u);
  EXPECT_EQ(special.at(89), "YOU");
  for (const auto& [number, name] : special) {
    EXPECT_GE(number, 10);
    EXPECT_LT(number, 90);
  }
}

TEST_F(GameManagerTest, SpeedBoostFirstFreeThenToggledThenRestoredSwitchedOff) {
  config.speedBoostMinLevel = 1;
  GameManager& gm = Make();
  Frame(1.0 / 60.0, Centre(GameManager::speedBtn));
  EXPECT_EQ(gm.TimeScale(), 2.0f);
  EXPECT_EQ(store.GetInt("SpeedBoostUsed"), 1);
  EXPECT_TRUE(pendingRewarded.empty()) << "the first boost needs no ad";
  Frame(1.0 / 60.0, Centre(GameManager::speedBtn));
  EXPECT_EQ(gm.TimeScale(), 1.0f);
  Frame(1.0 / 60.0, Centre(GameManager::speedBtn));
  EXPECT_EQ(gm.TimeScale(), 2.0f);
  EXPECT_TRUE(pendingRewarded.empty()) << "time is left: on again without an ad";
  EXPECT_DOUBLE_EQ(std::stod(store.GetString("SpeedBoostEndTime")), now + 180.0);

  // Reopened 60 s later: 120 s left, switched off until pressed.
  now += 60.0;
  GameManager& again = Make();
  Frame();
  EXPECT_EQ(again.TimeScale(), 1.0f);
  EXPECT_NEAR(again.SpeedBoostSecondsLeft(), 120.0f, 0.01f);
  EXPECT_FALSE(again.SpeedBoostNeedsAd());

  // Once it has run out the next boost needs a rewarded ad; failure grants nothing.
  now += 200.0;
  Frame();
  EXPECT_EQ(again.SpeedBoostSecondsLeft(), 0.0f);
  EXPECT_TRUE(again.SpeedBoostNeedsAd());
  Frame(1.0 / 60.0, Centre(GameManager::speedBtn));
  ASSERT_EQ(pendingRewarded.size(), 1u);
  EXPECT_EQ(calls.back(), "rewarded SimulationBoost");
  pendingRewarded[0](false);
  EXPECT_EQ(again.TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, ExpiredStoredBoostIsDeleted) {
  store.SetString("SpeedBoostEndTime", "1699999000.5");
  Make();
  EXPECT_FALSE(store.HasKey("SpeedBoostEndTime"));
  store.SetString("SpeedBoostEndTime", "not a number");
  Make();
  EXPECT_FALSE(store.HasKey("SpeedBoostEndTime"));
}

TEST_F(GameManagerTest, SpeedButtonIsIgnoredBelowItsLevel) {
  GameManager& gm = Make(0);
  Frame(1.0 / 60.0, Centre(GameManager::speedBtn));
  EXPECT_EQ(gm.TimeScale(), 1.0f);
  EXPECT_EQ(store.GetInt("SpeedBoostUsed"), 0);
}

TEST_F(GameManagerTest, ShuffleOnlyPermutesTheTopThreeRows) {
  files["a"] = MakeLevel({"RGBY"}, {{Box("R", 1), Box("G", 2), Box("B", 3), Box("Y", 4), Box("R", 5)}});
  GameManager& gm = Make();
  for (int round = 0; round < 20; ++round) {
    gm.ShuffleTopBoxes();
    const AntStack& stack = gm.Boxes().Stacks[0];
    ASSERT_EQ(stack.size(), 5u);
    EXPECT_EQ(stack[3].Count, 4);
    EXPECT_EQ(stack[4].Count, 5);
    std::vector<int> top = {stack[0].Count, stack[1].Count, stack[2].Count};
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<int>{1, 2, 3}));
  }

  files["b"] = MakeLevel({"R"}, {{Box("R", 1)}, {}});
  store.SetInt("CurrentLevel", 1);
  GameManager& single = Make();
  const AntStack before = single.Boxes().Stacks[0];
  single.ShuffleTopBoxes();
  EXPECT_EQ(single.Boxes().Stacks[0], before);
}

TEST_F(GameManagerTest, DebugOverlayLevelButtonsWrapAndClearDataStoresLevelZero) {
  config.debugEnabled = 1;
  store.SetInt("CurrentLevel", 2);
  GameManager& gm = Make(0);
  Frame(1.0 / 60.0, Centre(GameManager::debugBtn));
  ASSERT_TRUE(gm.DebugOverlayOpen);
  Frame(1.0 / 60.0, Centre(GameManager::debugLvlLeft));
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), 4);
  Frame(1.0 / 60.0, Centre(GameManager::debugLvlRight));
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), 0);
  EXPECT_EQ(store.GetInt("CurrentLevel"), 2) << "debug level switching keeps stored progress";

  Frame(1.0 / 60.0, Vec2{GameManager::SimSpeedButtonX(2) + 36.0f, 655.0f});  // edges included
  EXPECT_EQ(gm.SimSpeed, 3);

  Frame(1.0 / 60.0, Centre(GameManager::debugClearData));
  EXPECT_TRUE(gm.ClearDataConfirm);
  Frame(1.0 / 60.0, Centre(GameManager::debugClearYes));
  EXPECT_EQ(store.GetInt("CurrentLevel", -1), 0);
  EXPECT_FALSE(gm.DebugOverlayOpen);
  EXPECT_FALSE(gm.ClearDataConfirm);
}

TEST_F(GameManagerTest, SettingsPopupSwallowsPlayFieldPresses) {
  GameManager& gm = Make();
  Frame(1.0 / 60.0, Centre(GameManager::gearBtn));
  EXPECT_TRUE(settingsOpen);
  Frame(1.0 / 60.0, TopBoxCentre(0));
  EXPECT_EQ(gm.TapsPassed(), 0);
}

TEST_F(GameManagerTest, AutoPlayWaitsForAntsAndForAGroupMemberToComeUp) {
  // Column 1's grouped box sits under a plain box: the queued tap on column 0
  // is refused until column 1's top box has gone.
  files["a"] = MakeLevel({"RRGG"}, {{Box("R", 2, 1)}, {Box("G", 2), Box("R", 1, 1)}});
  GameManager& gm = Make();
  gm.StartAutoPlay({0, 1, 0});
  RunSeconds(1.0);
  EXPECT_EQ(gm.Boxes().Stacks[0].size(), 1u) << "the group cannot move while a member is buried";
  EXPECT_EQ(gm.AutoSimPath().front(), 0);
  EXPECT_TRUE(gm.AutoSimulating);
  // Move the blocking box out of the way by hand; the group follows.
  gm.StartAutoPlay({1, 0});
  for (int i = 0; i < 60 * 30 && gm.State() == GameState::Playing; ++i) Frame();
  EXPECT_EQ(gm.State(), GameState::Won);
  EXPECT_FALSE(gm.AutoSimulating);
}

TEST_F(GameManagerTest, AutoPlayStopsWhenTheQueuedColumnWasEmptiedByThePlayer) {
  GameManager& gm = Make();
  gm.StartAutoPlay({0, 1});
  Frame(1.0 / 60.0, TopBoxCentre(0));  // the player takes column 0 first
  // Auto-play waits for the player's ants, then finds column 0 empty.
  for (int i = 0; i < 60 * 30 && gm.AutoSimulating; ++i) Frame();
  EXPECT_FALSE(gm.AutoSimulating);
  EXPECT_EQ(gm.Boxes().Stacks[1].size(), 1u);
}

TEST_F(GameManagerTest, DebugAutoPlayCompletesALevelOrLogsWhyNot) {
  GameManager& gm = Make();
  gm.StartDebugAutoPlay();
  EXPECT_TRUE(gm.AutoSimulating);
  for (int i = 0; i < 60 * 60 && gm.State() == GameState::Playing; ++i) Frame();
  EXPECT_EQ(gm.State(), GameState::Won);

  files["b"] = MakeLevel({"RRR"}, {{Box("R", 1)}});
  Make(1);
  manager->StartDebugAutoPlay();
  EXPECT_FALSE(manager->AutoSimulating);
  EXPECT_EQ(CountLogged(LogLevel::Info, "Auto Play: not solvable \u2014 "), 1);
}

TEST_F(GameManagerTest, ALevelThatDoesNotLoadIsNeverWonAndTheNextOneIsPlayed) {
  files.erase("b");
  store.SetInt("CurrentLevel", 1);
  GameManager& gm = Make();
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"start 3"}));
  RunSeconds(2.0);
  EXPECT_EQ(gm.State(), GameState::Playing);

  // With no level left to load: no verdict, no ads, nothing reported.
  files.clear();
  calls.clear();
  Make(0);
  RunSeconds(3.0);
  EXPECT_FALSE(manager->LevelManagerSystem().LevelLoaded());
  EXPECT_EQ(manager->State(), GameState::Playing);
  EXPECT_FALSE(manager->OverlayReady);
  EXPECT_TRUE(calls.empty());
}

TEST_F(GameManagerTest, EveryLevelLoadOrRestartDropsTheAutoPlayTaps) {
  config.debugEnabled = 1;
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"debug <", [this] { PressDebug(GameManager::debugLvlLeft); }},
      {"debug >", [this] { PressDebug(GameManager::debugLvlRight); }},
      {"debug RESTART", [this] { PressDebug(GameManager::debugRestart); }},
      {"settings RESTART", [this] { manager->LevelManagerSystem().Restart(); }},
  };
  for (const Case& c : cases) {
    GameManager& gm = Make(0);
    gm.StartAutoPlay({0, 1});
    c.change();
    if (gm.DebugOverlayOpen) Frame(1.0 / 60.0, Centre(GameManager::debugClose));
    EXPECT_FALSE(gm.AutoSimulating) << c.name;
    EXPECT_TRUE(gm.AutoSimPath().empty()) << c.name;
    RunSeconds(1.0);
    EXPECT_EQ(gm.TapsPassed(), 0) << c.name;
  }
}

TEST_F(GameManagerTest, TheClearDataQuestionEndsWheneverTheOverlayCloses) {
  config.debugEnabled = 1;
  const CanvasRect closers[] = {GameManager::debugClose, GameManager::debugRestart,
                                GameManager::debugScreenshot, GameManager::debugAutoPlay};
  for (const CanvasRect& closer : closers) {
    GameManager& gm = Make(0);
    PressDebug(GameManager::debugClearData);
    ASSERT_TRUE(gm.ClearDataConfirm);
    Frame(1.0 / 60.0, Centre(closer));
    EXPECT_FALSE(gm.DebugOverlayOpen) << closer.y;
    EXPECT_FALSE(gm.ClearDataConfirm) << closer.y;
  }
}

TEST(ScreenshotTest, CaptureFitsIntoTargetsCentredWithHalvesToEven) {
  struct Case {
    int srcW, srcH, targetW, targetH;
    GameManager::Fit fit;
  };
  const Case cases[] = {
      {1080, 2400, 1242, 2208, {994, 2208, 124, 0}},
      {1080, 2340, 2048, 2732, {1261, 2732, 393, 0}},
      {2000, 1000, 1242, 2208, {1242, 621, 0, 793}},
  };
  for (const Case& c : cases) {
    const GameManager::Fit fit = GameManager::FitCapture(c.srcW, c.srcH, c.targetW, c.targetH);
    EXPECT_EQ(fit.w, c.fit.w);
    EXPECT_EQ(fit.h, c.fit.h);
    EXPECT_EQ(fit.x, c.fit.x);
    EXPECT_EQ(fit.y, c.fit.y);
  }
  Image capture;
  capture.Resize(2, 4);
  for (std::size_t i = 0; i < capture.pixels.size(); ++i) capture.pixels[i] = 255;
  Image out;
  GameManager::ComposeScreenshot(capture, 8, 8, out);
  EXPECT_EQ(out.Pixel(0, 0)[0], 217) << "outside the fit: the background fill";
  EXPECT_EQ(out.Pixel(4, 4)[0], 255);
  EXPECT_EQ(GameManager::ScreenshotFileName("heart", 1242, 2208, "20261223_101500"),
            "heart_1242x2208_20261223_101500.png");
  EXPECT_EQ(GameManager::ScreenshotFileName("../x", 1, 2, "t"), ".._x_1x2_t.png");
}

}  // namespace
}  // namespace cakeants
