/*
 * Runs small levels through the play code with its collaborators replaced by recorders or left
 * out. The recorder turns outside calls into text lines and also serves the stored level, so a
 * test sets the ports, calls `Make`, taps a box, steps frames until the level is decided and then
 * counts lines. Ports must be set before `Make`, because play takes the hand-off and the stored
 * level while it starts.
 */
#include "game/PlayContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "model/ComposerBridge.h"
#include "support/GameTestFixture.h"
#include "support/LevelText.h"
#include "support/PlayHarness.h"

namespace cakeants {
namespace {

using test::Box;

// Every call play makes outside itself, as one line each.
class RecordingEffects final : public PlayEffects {
 public:
  void PlaySound(std::string_view name, float, float) override {
    calls.push_back("sound " + std::string(name));
  }
  void PlaySoundWithVariation(std::string_view name, float, float) override {
    calls.push_back("varied " + std::string(name));
  }
  void LightImpact() override { calls.push_back("haptic"); }
  void ShowInterstitial(std::string_view placement) override {
    calls.push_back("interstitial " + std::string(placement));
  }
  void ShowRewarded(std::string_view placement, std::function<void(bool)> onResult) override {
    calls.push_back("rewarded " + std::string(placement));
    // Answers at once, inside the call, so the caller's callback runs before `ShowRewarded`
    // returns.
    onResult(true);
  }
  void ShowRatePopup() override { calls.push_back("rate"); }
  void LevelStart(int n) override { calls.push_back("start " + std::to_string(n)); }
  void LevelComplete(int n) override { calls.push_back("complete " + std::to_string(n)); }
  void LevelFail(int n) override { calls.push_back("fail " + std::to_string(n)); }
  int CurrentLevel() override { return storedLevel; }
  void SetCurrentLevel(int index) override {
    // Updates the value as well as the log, so a later `CurrentLevel` call returns what was just
    // stored.
    storedLevel = index;
    calls.push_back("store " + std::to_string(index));
  }

  int storedLevel = 1;
  std::vector<std::string> calls;
  // Compares whole lines: "store 1" does not count "store 10".
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }
};

class PlayContextTest : public GameTestFixture, public test::PlayHarness {
 protected:
  void SetUp() override {
    GameTestFixture::SetUp();
    // Two one-cube levels of different colours, so the colour of the first box tells which level
    // was loaded: index 0 is red, index 1 green.
    config.levelSequence = "a,b";
    files["a"] = test::MakeLevel({"R"}, {{Box("R", 1)}}, "RBGY");
    files["b"] = test::MakeLevel({"G"}, {{Box("G", 1)}}, "RBGY");
    prefs = &store;
  }
  void TearDown() override {
    manager.reset();
    GameTestFixture::TearDown();
  }
};

// Play started, won and continued with its own ports: everything it does
// outside itself reaches them, and nothing reaches the process-wide objects.
TEST_F(PlayContextTest, PlayReachesTheOutsideOnlyThroughItsContext) {
  RecordingEffects recorded;
  ComposerBridgeState ownHandOff;
  ownHandOff.CustomLevel = test::MakeLevel({"B"}, {{Box("B", 1)}}, "RBGY");
  ownHandOff.CameFromComposer = true;
  // A marker in the process-wide hand-off; it would change if play reset or used that object
  // instead of the injected one.
  ComposerBridge().ReturnScene = "untouched";
  effects = &recorded;
  handOff = &ownHandOff;

  GameManager& gm = Make();
  EXPECT_FALSE(ownHandOff.CustomLevel.has_value()) << "the injected hand-off was read and cleared";
  EXPECT_TRUE(gm.FromComposer());
  EXPECT_EQ(ComposerBridge().ReturnScene, "untouched");
  // Blue can come only from the injected custom level, as the two levels in the sequence are red
  // and green.
  EXPECT_EQ(gm.Boxes().Stacks[0][0].Color, "B");

  Frame(1.0 / 60.0, TopBoxCentre(0));
  // At most 1200 frames, 20 seconds at 60 frames per second, so a level that never ends fails the
  // next assertion instead of hanging.
  for (int i = 0; i < 60 * 20 && gm.State() == GameState::Playing; ++i) Frame();
  ASSERT_EQ(gm.State(), GameState::Won);
  // One box with one ant eats one cube, so each of these effects is due exactly once.
  EXPECT_EQ(recorded.Count("sound sfx_box_tap"), 1);
  EXPECT_EQ(recorded.Count("varied sfx_ant_pop"), 1);
  EXPECT_EQ(recorded.Count("haptic"), 1);
  EXPECT_EQ(recorded.Count("varied sfx_cube_eat"), 1);
  EXPECT_EQ(recorded.Count("sound sfx_win"), 1);
  // The fallback -1 comes back when the key was never written to the fixture's store.
  EXPECT_TRUE(store.GetInt("CurrentLevel", -1) == -1) << "the settings block is not written behind the port";
}

// The stored level comes from the port, and the next level after a win is
// stored there; the level reports go there too.
TEST_F(PlayContextTest, TheCurrentLevelIsReadAndStoredThroughThePort) {
  RecordingEffects recorded;
  effects = &recorded;
  GameManager& gm = Make();
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), 1);
  recorded.storedLevel = 0;
  // A second play is made because the level is read at the start; changing `storedLevel` alone
  // would not move the running one.
  GameManager& fresh = Make();
  ASSERT_EQ(fresh.LevelManagerSystem().CurrentLevelIndex(), 0);
  Frame(1.0 / 60.0, TopBoxCentre(0));
  for (int i = 0; i < 60 * 20 && fresh.State() == GameState::Playing; ++i) Frame();
  ASSERT_EQ(fresh.State(), GameState::Won);
  RunSeconds(1.5);
  Frame(1.0 / 60.0, Centre(GameManager::OverlayContinueBtn));
  // Reports count from 1 and stored indices from 0. Index 1 starts as "start 2" in the first play
  // and again after Continue; index 0 gives "start 1" and "complete 1", and then index 1 is stored
  // as "store 1".
  EXPECT_EQ(recorded.Count("start 2"), 2);
  EXPECT_EQ(recorded.Count("start 1"), 1);
  EXPECT_EQ(recorded.Count("complete 1"), 1);
  EXPECT_EQ(recorded.Count("store 1"), 1);
  EXPECT_EQ(recorded.storedLevel, 1);
}

// Without effects, hand-off or generator play still runs: silent, level 0.
TEST_F(PlayContextTest, PlayWithoutAContextRunsSilently) {
  // Filled by hand rather than through the harness, so that what is not assigned here stays at its
  // default.
  GameManager::Services services;
  services.input = &input;
  services.clock = &clock;
  services.config = &config;
  services.loadLevel = [this](const std::string& id) { return std::optional<LevelDef>(files.at(id)); };
  GameManager gm(std::move(services), GameManager::Hooks{});
  gm.Start();
  EXPECT_EQ(gm.LevelManagerSystem().CurrentLevelIndex(), 0);
  // The harness is bypassed, so the test drives the frame itself: begin the input frame, press,
  // advance the clock, then update.
  input.BeginFrame();
  input.mouse.pressed = true;
  const Vec2 top = gm.Boxes().GetBoxPosition(0, 0);
  // Aims inside the box, 32 across and 26 down from its corner, and flips y because the mouse
  // counts from the opposite edge: a box at y 700 is tapped at 844 - 726 = 118.
  input.mouse.position = {top.x + 32.0f, 844.0f - (top.y + 26.0f)};
  clock.Advance(1.0 / 60.0);
  gm.Update();
  EXPECT_EQ(gm.TapsPassed(), 1);
  EXPECT_EQ(gm.Boxes().CountEmptySlots(), 4);
}

}  // namespace
}  // namespace cakeants
