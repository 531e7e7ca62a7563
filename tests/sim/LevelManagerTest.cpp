/*
 * Plays whole levels without a screen to check how the level manager loads, skips, restarts and
 * judges them. A harness joins the cake, boxes, ants and hole to the manager and replaces file
 * loading, progress storage and reports with in-memory records. A test fills the file map, loads a
 * level, taps columns and steps the simulation; the manager gives its verdict at the end of a
 * step. Many of the pictures are drawn so that one rule alone decides whether the level is won,
 * lost or still open.
 */
#include "sim/LevelManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Random.h"
#include "support/LevelText.h"

namespace cakeants {
namespace {

// The palette is fixed to R, B and G, so pictures and boxes use these colours.
LevelDef MakeLevel(const std::string& id, const std::vector<std::string>& rows,
                   std::vector<AntStack> stacks) {
  LevelDef level = test::MakeLevel(rows, std::move(stacks), "RBG");
  level.Id = id;
  return level;
}

using test::Box;

// The play scene's simulation objects wired as the controller wires them, with
// recorded level reports and a level "file" store in memory.
struct Harness {
  // The systems are built from members declared above them, and the manager's hooks write to
  // files, reports and storedLevel, so manager stays last. The hooks capture this, so a Harness
  // must not be copied or moved.
  Random random{7};
  CakeSystem cake{random};
  HoleSystem hole;
  AntManager ants{cake, hole, random};
  AntBoxSystem boxes{cake};
  std::map<std::string, LevelDef> files;
  std::vector<std::string> reports;
  // -1 means that no progress has been stored; tests set it back to detect an unwanted store.
  int storedLevel = -1;
  LevelManager manager;

  explicit Harness(std::string_view sequence)
      : manager(cake, boxes, ants, hole, sequence,
                LevelManagerHooks{
                    [this](const std::string& id) -> std::optional<LevelDef> {
                      auto it = files.find(id);
                      if (it == files.end()) return std::nullopt;
                      return it->second;
                    },
                    [this](int index) { storedLevel = index; },
                    [this](int n) { reports.push_back("start " + std::to_string(n)); },
                    [this](int n) { reports.push_back("complete " + std::to_string(n)); },
                    [this](int n) { reports.push_back("fail " + std::to_string(n)); },
                }) {
    // A box only announces a release; this subscription turns it into an ant, with no extra start
    // delay and with the cube and path the box chose.
    boxes.OnRelease.Subscribe(
        [this](const std::string& color, int, float x, float y, Cube* cube, const std::vector<Vec2>& path) {
          ants.SpawnAnt(color, x, y, 0, cube, path);
        });
  }

  // Ants are updated after the boxes, so an ant released during the boxes' update takes part in
  // the same step. The verdict comes last and sees the finished state of all three systems.
  void Step(float dt = 1.0f / 60.0f) {
    cake.Update(dt);
    boxes.Update(dt);
    ants.Update(dt);
    manager.CheckWinLose();
  }
  // Runs until the verdict or the time limit; returns the simulated seconds.
  float RunUntilDecided(float maxSeconds) {
    // Running into the time limit leaves State at Playing, so callers check State to learn how it
    // ended.
    float t = 0.0f;
    while (manager.State == GameState::Playing && t < maxSeconds) {
      Step();
      t += 1.0f / 60.0f;
    }
    return t;
  }
  void TapColumn(int col) {
    const Vec2 p = boxes.GetBoxPosition(col, 0);
    boxes.HandleTap(p.x + AntBoxSystem::BOX_WIDTH / 2, p.y + AntBoxSystem::BOX_HEIGHT / 2);
  }
};

TEST(LevelManagerTest, SequenceIsSplitAtEveryCommaWithNothingTrimmed) {
  struct Case {
    const char* sequence;
    std::vector<std::string> ids;
  };
  // The number of ids is the number of commas plus one: "a,,b," has three commas and gives four
  // ids, two of them empty. An empty sequence still counts as one level.
  const Case cases[] = {
      {"heart,castle", {"heart", "castle"}},
      {"a,,b,", {"a", "", "b", ""}},
      {" a , b", {" a ", " b"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    Harness h(c.sequence);
    EXPECT_EQ(h.manager.LevelIds(), c.ids) << c.sequence;
    EXPECT_GE(h.manager.TotalLevels(), 1);
  }
}

TEST(LevelManagerTest, HoleLiesMidwayToTheSlotRowWithHalvesToEven) {
  // (401 + 586) / 2 = 493.5 goes up to the even 494, while (403 + 586) / 2 = 494.5 goes down to
  // 494. Ordinary rounding would give 495 for the second.
  const std::pair<float, float> cases[] = {{400, 493}, {401, 494}, {402, 494}, {403, 494}};
  for (auto [bottom, y] : cases) EXPECT_EQ(HoleYForPicture(bottom), y) << bottom;

  Harness h("one");
  h.files["one"] = MakeLevel("one", {"RR", "RR"}, {{Box("R", 4)}});
  h.manager.LoadLevel(0);
  EXPECT_EQ(h.hole.X, 195.0f);
  EXPECT_EQ(h.hole.Y, HoleYForPicture(h.cake.GetBottomY()));
}

TEST(LevelManagerTest, NextLevelWrapsAndStoresProgressOnlyForSequenceLevels) {
  Harness h("a,b,c");
  for (const char* id : {"a", "b", "c"}) h.files[id] = MakeLevel(id, {"R"}, {{Box("R", 1)}});
  h.manager.LoadLevel(2);
  h.manager.NextLevel();
  EXPECT_EQ(h.manager.CurrentLevelIndex(), 0);
  EXPECT_EQ(h.storedLevel, 0);

  // A custom level has index -1 and number 0, and an empty id becomes "custom". NextLevel leads
  // from it to the first sequence level without storing anything.
  h.storedLevel = -1;
  h.manager.LoadCustomLevel(MakeLevel("", {"R"}, {{Box("R", 1)}}));
  EXPECT_EQ(h.manager.CurrentLevelId(), "custom");
  EXPECT_EQ(h.manager.LevelNumber(), 0);
  h.manager.NextLevel();
  EXPECT_EQ(h.manager.CurrentLevelIndex(), 0);
  EXPECT_EQ(h.storedLevel, -1) << "leaving a custom level must not change stored progress";
}

TEST(LevelManagerTest, RestartReportsAStartOnlyForSequenceLevels) {
  Harness h("a,b");
  h.files["b"] = MakeLevel("b", {"R"}, {{Box("R", 1)}});
  h.manager.LoadLevel(1);
  h.manager.Restart();
  // One start comes from the load and one from the restart; the reported number is the index plus
  // one.
  EXPECT_EQ(h.reports, (std::vector<std::string>{"start 2", "start 2"}));

  h.reports.clear();
  h.manager.LoadCustomLevel(MakeLevel("", {"R"}, {{Box("R", 1)}}));
  h.manager.Restart();
  EXPECT_TRUE(h.reports.empty());
  EXPECT_EQ(h.manager.CurrentLevelIndex(), -1);
}

TEST(LevelManagerTest, ALevelThatDoesNotLoadIsSkippedToTheNextLoadableOne) {
  // "missing" has no file, "flat" has a 0 x 0 grid, " b" is an id with a stray space.
  struct Case {
    const char* sequence;
    int index;
    int step;
    int loaded;
    std::vector<std::string> errors;
  };
  // The search goes on from index in the direction of step and wraps at the ends. In "a,flat,,c"
  // it starts at 1, refuses "flat" and the empty id at 2, and loads index 3. With step -1 the same
  // kind of gap leads back to 0.
  const Case cases[] = {
      {"a,missing,c", 1, 1, 2, {"Could not load level: missing"}},
      {"a,flat,,c", 1, 1, 3, {"Could not load level: flat", "Could not load level: "}},
      {"a, b,c", 1, 1, 2, {"Could not load level:  b"}},
      {"a,b,missing", 2, 1, 0, {"Could not load level: missing"}},   // wraps to the first
      {"a,missing,c", 1, -1, 0, {"Could not load level: missing"}},  // backwards
  };
  // This only quiets the console; the listener below still has to receive the warnings.
  Log::SetStderrEnabled(false);
  for (const Case& c : cases) {
    Harness h(c.sequence);
    for (const char* id : {"a", "b", "c"}) h.files[id] = MakeLevel(id, {"RR"}, {{Box("R", 2)}});
    h.files["flat"] = MakeLevel("flat", {}, {{Box("R", 2)}});
    std::vector<std::string> errors;
    const auto id = Log::AddListener([&](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning && line.rfind("Could not load level", 0) == 0) errors.emplace_back(line);
    });
    // The result is true because some level loaded, even though the requested one did not.
    EXPECT_TRUE(h.manager.LoadLevel(c.index, c.step)) << c.sequence;
    Log::RemoveListener(id);
    EXPECT_EQ(errors, c.errors) << c.sequence;
    std::vector<std::string> skipped;
    for (const std::string& line : c.errors)
      skipped.push_back(line.substr(std::string("Could not load level: ").size()));
    EXPECT_EQ(h.manager.SkippedLevels(), skipped) << c.sequence;
    EXPECT_EQ(h.manager.CurrentLevelIndex(), c.loaded) << c.sequence;
    EXPECT_TRUE(h.manager.LevelLoaded());
    EXPECT_EQ(h.reports, (std::vector<std::string>{"start " + std::to_string(c.loaded + 1)})) << c.sequence;
    EXPECT_EQ(h.cake.RemainingCubes(), 2);
    h.Step();
    EXPECT_EQ(h.manager.State, GameState::Playing) << c.sequence;
  }
  Log::SetStderrEnabled(true);
}

TEST(LevelManagerTest, WhenNoLevelLoadsTheFieldIsEmptyAndNeverWonOrLost) {
  Harness h("a,missing,flat");
  h.files["a"] = MakeLevel("a", {"RR"}, {{Box("R", 2)}});
  h.files["flat"] = MakeLevel("flat", {}, {});
  Log::SetStderrEnabled(false);
  h.manager.LoadLevel(0);
  h.files.erase("a");  // the level that was on screen is damaged too now
  h.reports.clear();
  // All three ids now fail, so the search has to stop after one round. An empty picture has no
  // cubes left, which must not count as a win, and no boxes, which must not count as a loss.
  EXPECT_FALSE(h.manager.LoadLevel(1));
  EXPECT_FALSE(h.manager.LevelLoaded());
  EXPECT_EQ(h.cake.RemainingCubes(), 0);
  EXPECT_FALSE(h.boxes.HasBoxesInStacks());
  for (int i = 0; i < 120; ++i) h.Step();
  EXPECT_EQ(h.manager.State, GameState::Playing);
  EXPECT_TRUE(h.reports.empty());

  // A custom level without a grid is refused the same way, also on restart.
  h.manager.LoadCustomLevel(MakeLevel("", {}, {{Box("R", 1)}}));
  h.manager.Restart();
  Log::SetStderrEnabled(true);
  EXPECT_FALSE(h.manager.LevelLoaded());
  for (int i = 0; i < 10; ++i) h.Step();
  EXPECT_EQ(h.manager.State, GameState::Playing);
  EXPECT_TRUE(h.reports.empty());
}

TEST(LevelManagerTest, NextLevelStoresTheLevelThatLoadedAndNothingWhenNoneDid) {
  Harness h("a,missing,c");
  for (const char* id : {"a", "c"}) h.files[id] = MakeLevel(id, {"R"}, {{Box("R", 1)}});
  Log::SetStderrEnabled(false);
  h.manager.LoadLevel(0);
  h.manager.NextLevel();
  EXPECT_EQ(h.manager.CurrentLevelIndex(), 2);
  // The skipped index 1 is not stored; progress points at the level actually on screen.
  EXPECT_EQ(h.storedLevel, 2);

  h.storedLevel = -1;
  h.files.clear();
  h.manager.NextLevel();
  Log::SetStderrEnabled(true);
  EXPECT_EQ(h.storedLevel, -1) << "progress must not point at a level that did not load";
}

TEST(LevelManagerTest, WinComesOnlyAfterTheLastAntHasGone) {
  Harness h("a");
  h.files["a"] = MakeLevel("a", {"R"}, {{Box("R", 1)}});
  h.manager.LoadLevel(0);
  h.TapColumn(0);
  // Proves that the state under test occurred; without it the test could pass with the cake and
  // the ants finishing in the same step.
  bool sawCarrying = false;
  for (int i = 0; i < 60 * 30 && h.manager.State == GameState::Playing; ++i) {
    h.Step();
    if (h.cake.RemainingCubes() == 0 && h.ants.ActiveAnts() > 0) {
      sawCarrying = true;
      EXPECT_EQ(h.manager.State, GameState::Playing) << "no verdict while the last ant walks to the hole";
    }
  }
  EXPECT_TRUE(sawCarrying);
  EXPECT_EQ(h.manager.State, GameState::Won);
  EXPECT_EQ(h.reports, (std::vector<std::string>{"start 1", "complete 1"}));
}

TEST(LevelManagerTest, AntCountsBeyondAnIntAreSummedWithoutWrapping) {
  // 2147483647 + 2147483646 + 3 is 2^32: summed in an int it is 0 ants left,
  // which lost the level on its first step.
  Harness h("a");
  h.files["a"] = MakeLevel("a", {"R"}, {{Box("R", 2147483647)}, {Box("R", 2147483646)}, {Box("R", 3)}});
  h.manager.LoadLevel(0);
  EXPECT_EQ(h.boxes.TotalAntsRemaining(), std::int64_t{4294967296});
  for (int i = 0; i < 30; ++i) h.Step();
  EXPECT_EQ(h.manager.State, GameState::Playing);
  h.TapColumn(0);
  // One ant clears the only cube, so the win does not depend on emptying the boxes.
  h.RunUntilDecided(30.0f);
  EXPECT_EQ(h.manager.State, GameState::Won);
}

TEST(LevelManagerTest, AllSlotsHoldingWalledInColoursLoseOnceButNotWhileABoxJumps) {
  // The blue cube sits inside a water ring, so no blue ant can ever reach it.
  Harness h("a");
  h.files["a"] = MakeLevel("a", {"~~~", "~B~", "~~~"},
                           {{Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}});
  h.manager.LoadLevel(0);
  // Five taps fill all five slots with blue, which leaves no room for another colour.
  for (int c = 0; c < 5; ++c) h.TapColumn(c);
  ASSERT_EQ(h.boxes.CountEmptySlots(), 0);
  ASSERT_TRUE(h.boxes.AnySlotJumping());
  h.Step();
  EXPECT_EQ(h.manager.State, GameState::Playing) << "no verdict while a box is still jumping";
  h.RunUntilDecided(2.0f);
  EXPECT_EQ(h.manager.State, GameState::Lost);
  for (int i = 0; i < 10; ++i) h.Step();
  EXPECT_EQ(h.reports, (std::vector<std::string>{"start 1", "fail 1"}));
}

TEST(LevelManagerTest, ColumnsBlockedByAGroupThatCannotMoveLose) {
  // Each group's second member lies under the other group's box: deadlock.
  Harness h("a");
  // The third argument is the group. Group 1 has R on top of column 0 and under G in column 1;
  // group 2 is the reverse, so neither has both members on top. The level is lost on the first
  // step although the slots are free.
  h.files["a"] = MakeLevel("a", {"RG"}, {{Box("R", 1, 1), Box("G", 1, 2)}, {Box("G", 1, 2), Box("R", 1, 1)}});
  h.manager.LoadLevel(0);
  ASSERT_FALSE(h.boxes.AnyBoxTappable());
  h.Step();
  EXPECT_EQ(h.manager.State, GameState::Lost);
  EXPECT_EQ(h.reports, (std::vector<std::string>{"start 1", "fail 1"}));
}

TEST(LevelManagerTest, SomeSlotsStuckWithMovableBoxesLeftIsNotLost) {
  // The second case has the movable box under the one tapped: it comes up
  // only once the column has slid, after the jump into the slot has ended.
  const std::vector<AntStack> cases[] = {
      {{Box("B", 1)}, {Box("B", 1)}},
      {{Box("B", 1), Box("B", 1)}},
  };
  for (const std::vector<AntStack>& stacks : cases) {
    Harness h("a");
    h.files["a"] = MakeLevel("a", {"~~~", "~B~", "~~~"}, stacks);
    h.manager.LoadLevel(0);
    h.TapColumn(0);
    // Two seconds are enough for the jump to end and the column to slide, so the verdict is tested
    // on a settled field.
    for (int i = 0; i < 120; ++i) h.Step();
    EXPECT_EQ(h.manager.State, GameState::Playing) << stacks.size();
  }
}

TEST(LevelManagerTest, StalledWithFreeSlotsAndAGroupThatCannotMoveLoses) {
  // Blue is walled in by red; red comes only as a group of two. Four blue
  // boxes fill four slots, the group needs two: nothing can happen any more.
  Harness h("a");
  h.files["a"] = MakeLevel("a", {"RRR", "RBR", "RRR"},
                           {{Box("B", 1), Box("B", 1), Box("B", 1), Box("B", 1)},
                            {Box("R", 4, 1), Box("R", 1)},
                            {Box("R", 3, 1)}});
  h.manager.LoadLevel(0);
  // The half second between taps lets the column slide, so the next blue box is on top when column
  // 0 is tapped again.
  for (int tap = 0; tap < 4; ++tap) {
    h.TapColumn(0);
    for (int i = 0; i < 30; ++i) h.Step();
  }
  h.RunUntilDecided(2.0f);
  // One slot is still free, so this loss comes from the lack of any possible move, not from full
  // slots.
  EXPECT_EQ(h.boxes.CountEmptySlots(), 1);
  EXPECT_EQ(h.cake.RemainingCubes(), 9);
  EXPECT_EQ(h.manager.State, GameState::Lost);
  for (int i = 0; i < 10; ++i) h.Step();
  EXPECT_EQ(h.reports, (std::vector<std::string>{"start 1", "fail 1"}));
}

TEST(LevelManagerTest, BoxesWithoutAntsAreLeftOut) {
  // A negative count used to cancel the real ants (lost at once) and a count
  // of 0 used to take a slot and still release an ant.
  struct Case {
    std::vector<AntStack> stacks;
    std::size_t column0Boxes;
  };
  // Each case leaves two real ants for the two cubes. Dropped boxes do not remove their column: in
  // the first case column 1 ends up empty but still counts in Stacks.
  const Case cases[] = {
      {{{Box("R", 2)}, {Box("R", -2)}}, 1},
      {{{Box("R", 0), Box("R", 2)}}, 1},
      {{{Box("R", 1), Box("R", -1), Box("R", 1)}}, 2},
  };
  for (const Case& c : cases) {
    Harness h("a");
    h.files["a"] = MakeLevel("a", {"RR"}, c.stacks);
    h.manager.LoadLevel(0);
    ASSERT_EQ(h.boxes.Stacks.size(), c.stacks.size());
    EXPECT_EQ(h.boxes.Stacks[0].size(), c.column0Boxes);
    EXPECT_EQ(h.boxes.TotalAntsRemaining(), 2);
    h.Step();
    EXPECT_EQ(h.manager.State, GameState::Playing);
    h.TapColumn(0);
    h.RunUntilDecided(10.0f);
    // The last case needs this second tap, because its first box holds one ant and clears only one
    // of the two cubes.
    if (h.manager.State == GameState::Playing) {
      h.TapColumn(0);
      h.RunUntilDecided(10.0f);
    }
    EXPECT_EQ(h.manager.State, GameState::Won);
  }
}

}  // namespace
}  // namespace cakeants
