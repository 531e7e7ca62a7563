/*
 * Drives the whole game controller frame by frame with simulated presses and a clock the tests
 * move, then checks its state, the stored preferences and the service calls it made. A test first
 * sets up level files, config, store or the composer bridge, then calls Make, which builds a
 * manager from them; Frame and RunSeconds advance it, and presses go to the centre of a button or
 * of a column's top box. The service backend is replaced by a recorder that writes into the
 * fixture's lists and holds back the answers to rewarded ads until a test gives them. Levels are
 * stored by index from 0 but reported by number from 1.
 */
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
#include "game/DebugOverlay.h"
#include "model/ComposerBridge.h"
#include "services/Varnet.h"
#include "services/VarnetBackend.h"
#include "support/GameTestFixture.h"
#include "support/LevelText.h"
#include "support/PlayHarness.h"

namespace cakeants {
namespace {

// Records the facade calls the controller makes; rewarded ads answer as told.
class RecordingBackend : public VarnetBackend {
 public:
  // The lists are held by reference because the backend itself is handed over to Varnet; the test
  // reads the calls from its own fixture instead.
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
    // Reports that no ad was shown, so the game goes on at once with nothing to close.
    return false;
  }
  void ShowRewarded(std::string_view placement, RewardedCallback onResult) override {
    calls.push_back("rewarded " + std::string(placement));
    // The callback is kept, not called, so a test chooses when the ad ends and whether it grants
    // the reward.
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

// Fixes the last argument, so the tests below give just cake rows and box stacks.
LevelDef MakeLevel(const std::vector<std::string>& rows, std::vector<AntStack> stacks) {
  return test::MakeLevel(rows, std::move(stacks), "RBGY");
}

using test::Box;

// Joins the fixture's store and settings with the harness that makes the manager and feeds it
// frames, and adds the recorded service calls.
class GameManagerTest : public GameTestFixture, public test::PlayHarness {
 protected:
  // Sets up five small levels, a to e, at indexes 0 to 4. Each has two red and two blue cubes and
  // one box of two ants for each colour, so a tap on both columns wins it. Tests overwrite or
  // erase entries of files before Make to get other levels.
  void SetUp() override {
    GameTestFixture::SetUp();
    Varnet::SetBackend(std::make_unique<RecordingBackend>(calls, pendingRewarded));
    config.levelSequence = "a,b,c,d,e";
    for (const char* id : {"a", "b", "c", "d", "e"})
      files[id] = MakeLevel({"RR", "BB"}, {{Box("R", 2)}, {Box("B", 2)}});
    prefs = &store;
  }
  // The manager goes before the base fixture takes down what the manager still uses.
  void TearDown() override {
    manager.reset();
    GameTestFixture::TearDown();
  }

  // Opens the debug overlay when it is closed, then presses the button.
  void PressDebug(const CanvasRect& button) {
    // Opening the overlay takes a frame of its own, because the button can be pressed only once
    // the overlay is open. The test must have set config.debugEnabled.
    if (!manager->Debug().DebugOverlayOpen) Frame(1.0 / 60.0, Centre(GameManager::debugBtn));
    Frame(1.0 / 60.0, Centre(button));
  }
  // Compares whole entries, so "start 1" does not count a "start 10".
  int Count(std::string_view call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }

  // Entries pile up over several Make calls in one test; a test that counts for each level clears
  // the list in between.
  std::vector<std::string> calls;
  std::vector<VarnetBackend::RewardedCallback> pendingRewarded;
};

TEST_F(GameManagerTest, TimeStepIsClampedAndScaled) {
  struct Case {
    double frame;
    int simSpeed;
    bool debugOpen;
    double expected;
  };
  // A frame of 0.1 s is cut to 1/30 s, while 0.01 s at triple speed gives 0.03 s and stays under
  // that limit. With the overlay open, speed 4 must have no effect, or the last case would exceed
  // 1/30.
  const Case cases[] = {
      {0.1, 1, false, 1.0 / 30.0},
      {0.01, 1, false, 0.01},
      {0.01, 3, false, 0.03},
      {0.1, 4, true, 1.0 / 30.0},  // the debug overlay leaves only the time scale
  };
  for (const Case& c : cases) {
    GameManager& gm = Make();
    gm.Debug().SimSpeed = c.simSpeed;
    gm.Debug().DebugOverlayOpen = c.debugOpen;
    const double before = gm.SimSeconds();
    Frame(c.frame);
    EXPECT_NEAR(gm.SimSeconds() - before, c.expected, 1e-6) << c.frame << " x" << c.simSpeed;
  }
}

TEST_F(GameManagerTest, StoredLevelOutOfRangeStartsTheFirstLevel) {
  // There are five levels, so 57 is past the end and falls back to index 0, while 3 is valid and
  // kept.
  store.SetInt("CurrentLevel", 57);
  GameManager& gm = Make();
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), 0);
  store.SetInt("CurrentLevel", 3);
  Make();
  EXPECT_EQ(manager->LevelManagerSystem().CurrentLevelIndex(), 3);
}

TEST_F(GameManagerTest, CustomLevelFromTheBridgeIsPlayedOnceAndClearsTheRecord) {
  // The bridge has to be filled before Make: the manager takes the level, the composer flag and
  // the tap path from it while it is made, and leaves the bridge empty so the next start is an
  // ordinary one.
  ComposerBridge().CustomLevel = MakeLevel({"G"}, {{Box("G", 1)}});
  ComposerBridge().CameFromComposer = true;
  ComposerBridge().AutoPlayPath = {0};
  GameManager& gm = Make();
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), -1);
  EXPECT_TRUE(gm.FromComposer());
  EXPECT_TRUE(gm.AutoSimulating());
  EXPECT_FALSE(ComposerBridge().CustomLevel.has_value());
  EXPECT_FALSE(ComposerBridge().CameFromComposer);
  EXPECT_TRUE(ComposerBridge().AutoPlayPath.empty());
  // A custom level has index -1, and levels are reported as index + 1, so a wrong report would
  // read "start 0".
  EXPECT_EQ(Count("start 0"), 0) << "a custom level reports no level start";
}

TEST_F(GameManagerTest, BackKeyAndBackButtonLeaveForTheReturnScene) {
  GameManager& gm = Make();
  // The frame is built by hand because Frame takes presses, not keys. BeginFrame comes first so
  // that the key belongs to the new frame.
  input.BeginFrame();
  input.escapePressed = true;
  clock.Advance(1.0 / 60.0);
  gm.Update();
  // Without a return scene the first Escape led to LevelComposer; a scene named here takes its
  // place for the second.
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
    // One tap on each column sends out both boxes, which is enough to clear this level.
    Frame(1.0 / 60.0, TopBoxCentre(0));
    Frame(1.0 / 60.0, TopBoxCentre(1));
    // The limit of 1800 frames makes a level that does not end fail the next assertion instead of
    // looping forever.
    for (int i = 0; i < 60 * 30 && gm.State() == GameState::Playing; ++i) Frame();
    ASSERT_EQ(gm.State(), GameState::Won);
    EXPECT_FALSE(gm.OverlayReady);
    // One second falls short of the 1.2 s delay and 1.3 s goes past it, so the two checks enclose
    // it.
    RunSeconds(1.0);
    EXPECT_FALSE(gm.OverlayReady) << "the win overlay waits 1.2 s";
    RunSeconds(0.3);
    EXPECT_TRUE(gm.OverlayReady);
    EXPECT_EQ(Count("rate"), index == 2 ? 1 : 0);
    EXPECT_EQ(Count("interstitial LevelEnd"), index == 3 ? 1 : 0);
    EXPECT_EQ(Count("complete " + std::to_string(index + 1)), 1);

    Frame(1.0 / 60.0, Centre(GameManager::OverlayContinueBtn));
    EXPECT_EQ(gm.State(), GameState::Playing);
    // Continue moves on to the next index and stores it: from index 2 to 3, and from 3 to 4.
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
  // Taps each column that still has boxes until no slot is empty, then waits for the loss and for
  // its overlay. A failed ASSERT in here leaves just this lambda, not the test.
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
  // The five columns hold eleven boxes in all, so there are still boxes to fill the slot that each
  // offer adds.
  fillSlotsAndLose();
  Frame(1.0 / 60.0, Centre(GameManager::OverlaySlotBtn));
  EXPECT_EQ(gm.Boxes().BonusSlots, 2);
  fillSlotsAndLose();
  EXPECT_EQ(Count("interstitial LevelEnd"), 1) << "with both bonus slots taken the loss shows an ad";

  // Third offer: a shuffle for a rewarded ad; a failed ad grants nothing.
  Frame(1.0 / 60.0, Centre(GameManager::OverlaySlotBtn));
  ASSERT_EQ(pendingRewarded.size(), 1u);
  // The failed ad must leave the offer open, since the next press asks for a second ad. Its
  // callback is entry 1, because the used one stays in the list.
  pendingRewarded[0](false);
  EXPECT_FALSE(gm.Offers().ShuffleUsed);
  EXPECT_EQ(gm.State(), GameState::Lost);
  Frame(1.0 / 60.0, Centre(GameManager::OverlaySlotBtn));
  ASSERT_EQ(pendingRewarded.size(), 2u);
  pendingRewarded[1](true);
  EXPECT_TRUE(gm.Offers().ShuffleUsed);
  EXPECT_EQ(gm.State(), GameState::Playing);
  EXPECT_EQ(Count("rewarded Shuffle"), 2);

  // After the shuffle only Restart is left.
  for (int i = 0; i < 120 && gm.State() == GameState::Playing; ++i) Frame();
  // No tap is needed for this loss: the shuffle leaves the slots full of blue boxes that cannot
  // release.
  ASSERT_EQ(gm.State(), GameState::Lost);
  RunSeconds(1.0);
  Frame(1.0 / 60.0, Centre(GameManager::OverlaySlotBtn));
  // The count stays at 2, which shows that the press on the old offer's place asked for no further
  // ad.
  EXPECT_EQ(Count("rewarded Shuffle"), 2);
  EXPECT_EQ(gm.State(), GameState::Lost);
  Frame(1.0 / 60.0, Centre(GameManager::OverlayRestartBtn));
  EXPECT_EQ(gm.State(), GameState::Playing);
  // Restart gives back the offers: no bonus slots and an unused shuffle. Level 4 is then reported
  // as started twice, once by Make and once by Restart; going on after an offer reports no start.
  EXPECT_EQ(gm.Boxes().BonusSlots, 0);
  EXPECT_FALSE(gm.Offers().ShuffleUsed);
  EXPECT_EQ(Count("start 4"), 2);
}

TEST_F(GameManagerTest, SpecialAntsAreNumberedFromTheLevelsAntCount) {
  // 100 ants in all, so the special ones fall between a tenth and nine tenths of them, numbers 10
  // to 89. YOU takes the last number of that range.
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

TEST_F(GameManagerTest, LevelsOfBillionsOfAntsPlayAndNumberTheirSpecialAnts) {
  // 2^32 ants in all: an int total was 0 and the level was lost at once.
  files["a"] = MakeLevel({"RRRRRRRRRR"}, {{Box("R", 2147483647)}, {Box("R", 2147483646)}, {Box("R", 3)}});
  store.SetString("UnlockedAnts", "YOU,Max");
  GameManager& gm = Make();
  const auto& special = gm.SpecialAtIndex();
  ASSERT_EQ(special.size(), 2u);
  // From a tenth of the ants to nine tenths, which lie beyond an int and so
  // end at the largest release number an int holds.
  EXPECT_EQ(special.at(2147483645), "YOU");
  for (const auto& [number, name] : special) {
    // A tenth of 4294967296 is 429496729.6, so the lowest number is 429496730. Nine tenths would
    // be about 3.87 billion, more than the 2147483647 an int holds, so the upper end is cut there
    // and YOU again sits on the last number allowed.
    EXPECT_GE(number, 429496730) << name;
    EXPECT_LT(number, 2147483646) << name;
  }
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(gm.State(), GameState::Playing);
}

TEST_F(GameManagerTest, SpeedBoostFirstFreeThenToggledThenRestoredSwitchedOff) {
  // Lets the button work from level 1, the level that Make starts here.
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
  // What is stored is the moment the boost ends, not the seconds left, so the time runs on while
  // the game is closed: 180 s less the 60 s below leaves 120 s.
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
  // The press alone changes nothing; the speed would rise only with a granted ad.
  EXPECT_EQ(again.TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, ExpiredStoredBoostIsDeleted) {
  store.SetString("SpeedBoostEndTime", "1699999000.5");
  Make();
  EXPECT_FALSE(store.HasKey("SpeedBoostEndTime"));
  // Text that does not parse as a time is removed just like an end time that has passed, so it
  // cannot stay behind in the store.
  store.SetString("SpeedBoostEndTime", "not a number");
  Make();
  EXPECT_FALSE(store.HasKey("SpeedBoostEndTime"));
}

TEST_F(GameManagerTest, SpeedButtonIsIgnoredBelowItsLevel) {
  GameManager& gm = Make(0);
  Frame(1.0 / 60.0, Centre(GameManager::speedBtn));
  EXPECT_EQ(gm.TimeScale(), 1.0f);
  // The ignored press must not use up the free first boost either.
  EXPECT_EQ(store.GetInt("SpeedBoostUsed"), 0);
}

TEST_F(GameManagerTest, ShuffleOnlyPermutesTheTopThreeRows) {
  // The five counts differ, so a box can be told by its count after the shuffle.
  files["a"] = MakeLevel({"RGBY"}, {{Box("R", 1), Box("G", 2), Box("B", 3), Box("Y", 4), Box("R", 5)}});
  GameManager& gm = Make();
  // The order is random, so one round could leave a wrong swap unseen; twenty rounds in a row make
  // that unlikely. The rounds build on each other, and the top three must remain the same set
  // throughout.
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

  // One box beside an empty column: there is nothing to swap, and the empty stack must not be
  // read.
  files["b"] = MakeLevel({"R"}, {{Box("R", 1)}, {}});
  store.SetInt("CurrentLevel", 1);
  GameManager& single = Make();
  const AntStack before = single.Boxes().Stacks[0];
  single.ShuffleTopBoxes();
  EXPECT_EQ(single.Boxes().Stacks[0], before);
}

TEST_F(GameManagerTest, DebugOverlayLevelButtonsWrapAndClearDataStoresLevelZero) {
  config.debugEnabled = 1;
  // The stored index differs from the level being played, so a debug button that wrote its level
  // to the store would show.
  store.SetInt("CurrentLevel", 2);
  GameManager& gm = Make(0);
  Frame(1.0 / 60.0, Centre(GameManager::debugBtn));
  ASSERT_TRUE(gm.Debug().DebugOverlayOpen);
  // Going left from index 0 wraps to the last of the five levels, 4, and going right from there
  // wraps back to 0.
  Frame(1.0 / 60.0, Centre(DebugOverlay::debugLvlLeft));
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), 4);
  Frame(1.0 / 60.0, Centre(DebugOverlay::debugLvlRight));
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), 0);
  EXPECT_EQ(store.GetInt("CurrentLevel"), 2) << "debug level switching keeps stored progress";

  Frame(1.0 / 60.0, Vec2{DebugOverlay::SimSpeedButtonX(2) + 36.0f, 655.0f});  // edges included
  // The buttons count from 0 and the speeds from 1, so button 2 sets speed 3.
  EXPECT_EQ(gm.Debug().SimSpeed, 3);

  Frame(1.0 / 60.0, Centre(DebugOverlay::debugClearData));
  EXPECT_TRUE(gm.Debug().ClearDataConfirm);
  Frame(1.0 / 60.0, Centre(DebugOverlay::debugClearYes));
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store.GetInt("CurrentLevel", -1), 0);
  EXPECT_FALSE(gm.Debug().DebugOverlayOpen);
  EXPECT_FALSE(gm.Debug().ClearDataConfirm);
}

TEST_F(GameManagerTest, SettingsPopupSwallowsPlayFieldPresses) {
  GameManager& gm = Make();
  Frame(1.0 / 60.0, Centre(GameManager::gearBtn));
  EXPECT_TRUE(settingsOpen);
  Frame(1.0 / 60.0, TopBoxCentre(0));
  // With the popup open, a press on a box must reach neither the box nor the tap count.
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
  // The refused tap stays at the front of the path and is tried again; dropping it would put the
  // rest of the path out of step with the boxes.
  EXPECT_EQ(gm.AutoSimPath().front(), 0);
  EXPECT_TRUE(gm.AutoSimulating());
  // Move the blocking box out of the way by hand; the group follows.
  gm.StartAutoPlay({1, 0});
  for (int i = 0; i < 60 * 30 && gm.State() == GameState::Playing; ++i) Frame();
  EXPECT_EQ(gm.State(), GameState::Won);
  EXPECT_FALSE(gm.AutoSimulating());
}

TEST_F(GameManagerTest, AutoPlayStopsWhenTheQueuedColumnWasEmptiedByThePlayer) {
  GameManager& gm = Make();
  gm.StartAutoPlay({0, 1});
  Frame(1.0 / 60.0, TopBoxCentre(0));  // the player takes column 0 first
  // Auto-play waits for the player's ants, then finds column 0 empty.
  for (int i = 0; i < 60 * 30 && gm.AutoSimulating(); ++i) Frame();
  EXPECT_FALSE(gm.AutoSimulating());
  // Column 1's box is still there, so auto-play gave up the whole path instead of skipping the
  // empty column and tapping on.
  EXPECT_EQ(gm.Boxes().Stacks[1].size(), 1u);
}

TEST_F(GameManagerTest, DebugAutoPlayCompletesALevelOrLogsWhyNot) {
  GameManager& gm = Make();
  gm.StartDebugAutoPlay();
  EXPECT_TRUE(gm.AutoSimulating());
  for (int i = 0; i < 60 * 60 && gm.State() == GameState::Playing; ++i) Frame();
  EXPECT_EQ(gm.State(), GameState::Won);

  // Three red cubes and a single ant: no order of taps can clear this cake, so auto-play must not
  // start and the log gives the reason.
  files["b"] = MakeLevel({"RRR"}, {{Box("R", 1)}});
  Make(1);
  manager->StartDebugAutoPlay();
  EXPECT_FALSE(manager->AutoSimulating());
  EXPECT_EQ(CountLogged(LogLevel::Info, "Auto Play: not solvable \u2014 "), 1);
}

// The level has six cubes of each of three colours and boxes with six ants for each, so it can be
// won with none left over. The run at speed 1 is the measure that the faster ones must match.
TEST_F(GameManagerTest, AutoPlayFastForwardEndsTheLevelAsAtNormalSpeed) {
  // Several boxes per colour over three stacks, so the taps wait on ants and
  // on sliding columns between them.
  for (const char* id : {"a", "b", "c", "d", "e"})
    files[id] = MakeLevel({"RRGGBB", "RRGGBB", "GGBBRR"}, {{Box("R", 2), Box("G", 3), Box("B", 1)},
                                                           {Box("G", 3), Box("B", 2), Box("R", 2)},
                                                           {Box("B", 3), Box("R", 2)}});
  struct Outcome {
    GameState state;
    double simSeconds;
    int taps;
    int cubesLeft;
    int frames;
  };
  // Plays the level once in a new manager and returns how it ended. The limit of 7200 frames stops
  // a run that gets stuck, which then shows as a state other than Won.
  const auto play = [&](int speed) {
    random.Seed(11);  // every run from the same random state
    GameManager& gm = Make();
    gm.SetAutoPlaySpeed(speed);
    gm.StartDebugAutoPlay();
    EXPECT_TRUE(gm.AutoSimulating());
    int frames = 0;
    while (gm.State() == GameState::Playing && frames < 60 * 120) {
      Frame();
      ++frames;
    }
    return Outcome{gm.State(), gm.SimSeconds(), gm.TapsPassed(), gm.Cake().RemainingCubes(), frames};
  };
  const Outcome normal = play(1);
  ASSERT_EQ(normal.state, GameState::Won);
  for (const int speed : {2, 4, 8}) {
    SCOPED_TRACE("x" + std::to_string(speed));
    const Outcome fast = play(speed);
    EXPECT_EQ(fast.state, normal.state);
    EXPECT_EQ(fast.taps, normal.taps);
    EXPECT_EQ(fast.cubesLeft, normal.cubesLeft);
    // The same steps of the same length, `speed` of them per frame while the
    // taps last, one per frame after the last tap.
    EXPECT_DOUBLE_EQ(fast.simSeconds, normal.simSeconds);
    // Without this check the test would also pass if the speed had no effect at all.
    EXPECT_LT(fast.frames, normal.frames);
  }
}

TEST_F(GameManagerTest, TheAutoPlaySpeedControlCyclesOnlyWhileAutoPlaying) {
  GameManager& gm = Make();
  const float boost = gm.View().TimeScale;
  Frame(1.0 / 60.0, Centre(GameManager::autoSpeedBtn));
  EXPECT_EQ(gm.AutoPlaySpeed(), 1) << "no control without auto-play";
  gm.StartAutoPlay({0, 1});
  // Each press moves one step through 1, 2, 4, 8 and back to 1; the fifth shows that the cycle
  // goes on after the wrap. The taps are still queued during these frames, which keeps the control
  // active.
  for (const int expected : {2, 4, 8, 1, 2}) {
    Frame(1.0 / 60.0, Centre(GameManager::autoSpeedBtn));
    EXPECT_EQ(gm.AutoPlaySpeed(), expected);
    EXPECT_EQ(gm.View().AutoPlaySpeed, expected);
  }
  EXPECT_EQ(gm.View().TimeScale, boost) << "the player's speed boost is another thing";
  gm.SetAutoPlaySpeed(3);
  // The refused 3 leaves the speed at 2, where the cycle ended.
  EXPECT_EQ(gm.AutoPlaySpeed(), 2) << "only 1, 2, 4 and 8";
}

TEST_F(GameManagerTest, ALevelThatDoesNotLoadIsNeverWonAndTheNextOneIsPlayed) {
  files.erase("b");
  store.SetInt("CurrentLevel", 1);
  GameManager& gm = Make();
  // Index 1 has no file, so the game moves on to index 2 and reports just that level, as "start
  // 3".
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"start 3"}));
  RunSeconds(2.0);
  EXPECT_EQ(gm.State(), GameState::Playing);

  // With no level left to load: no verdict, no ads, nothing reported.
  files.clear();
  calls.clear();
  // An empty cake must not count as a win here, nor missing ants as a loss: the state stays
  // Playing for three seconds and no overlay comes up.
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
  // The actions look up manager when they run, not when the table is built, so each one works on
  // the manager made in its own round.
  const Case cases[] = {
      {"debug <", [this] { PressDebug(DebugOverlay::debugLvlLeft); }},
      {"debug >", [this] { PressDebug(DebugOverlay::debugLvlRight); }},
      {"debug RESTART", [this] { PressDebug(DebugOverlay::debugRestart); }},
      {"settings RESTART", [this] { manager->LevelManagerSystem().Restart(); }},
  };
  for (const Case& c : cases) {
    GameManager& gm = Make(0);
    gm.StartAutoPlay({0, 1});
    c.change();
    // The < and > buttons leave the overlay open. Closing it lets the game run again, so that a
    // tap left over from the old path would be played in the second that follows.
    if (gm.Debug().DebugOverlayOpen) Frame(1.0 / 60.0, Centre(DebugOverlay::debugClose));
    EXPECT_FALSE(gm.AutoSimulating()) << c.name;
    EXPECT_TRUE(gm.AutoSimPath().empty()) << c.name;
    RunSeconds(1.0);
    EXPECT_EQ(gm.TapsPassed(), 0) << c.name;
  }
}

TEST_F(GameManagerTest, TheClearDataQuestionEndsWheneverTheOverlayCloses) {
  config.debugEnabled = 1;
  // Besides its own close button, the overlay is closed by restart, screenshot and auto-play. If
  // one of them left the question standing, it would already be there the next time the overlay
  // opens, one press away from clearing the data.
  const CanvasRect closers[] = {DebugOverlay::debugClose, DebugOverlay::debugRestart,
                                DebugOverlay::debugScreenshot, DebugOverlay::debugAutoPlay};
  for (const CanvasRect& closer : closers) {
    GameManager& gm = Make(0);
    PressDebug(DebugOverlay::debugClearData);
    ASSERT_TRUE(gm.Debug().ClearDataConfirm);
    Frame(1.0 / 60.0, Centre(closer));
    EXPECT_FALSE(gm.Debug().DebugOverlayOpen) << closer.y;
    EXPECT_FALSE(gm.Debug().ClearDataConfirm) << closer.y;
  }
}

}  // namespace
}  // namespace cakeants
