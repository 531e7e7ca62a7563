/*
 * Plays the box columns and slots by taps and time steps and checks the state they leave. A tap
 * moves a column's top box, or its whole group, into free slots; Update then runs the timers and
 * lets ants out of each slot towards cubes they can reach in the cake. Releases and sounds leave
 * through events, which the fixture records. Start sets up both the cake and the boxes, and has to
 * come before any direct change to slots, bonus slots or offsets, because Init resets them. The
 * recorded events are not reset by Start, so tests that loop over cases clear them where it
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Random.h"
#include "model/LevelDef.h"
#include "sim/AntBoxSystem.h"
#include "sim/CakeSystem.h"

namespace cakeants {
namespace {

// Group 0 means the box moves alone; boxes that share a positive number move together.
AntBox Box(const std::string& color, int count = 1, int group = 0) {
  AntBox box;
  box.Color = color;
  box.Count = count;
  box.Group = group;
  return box;
}

// What one OnRelease event carried, kept as plain values. The cube is stored by id, with -1 for a
// null cube, and its reserved flag is copied while the event fires, so later changes to the cake
// cannot alter the record.
struct Release {
  std::string color;
  int count = 0;
  float x = 0.0f;
  float y = 0.0f;
  int cubeId = -1;
  bool cubeReservedWhenFired = false;
  std::size_t pathPoints = 0;
};

struct PlayedSound {
  std::string name;
  float volume = 0.0f;
  float pitchRange = 0.0f;
};

// Three free red cubes in one row: every red ant can leave at once.
const Grid OPEN_RED = {{"R", "R", "R"}};
// A red cube walled in by blue cubes: no red ant can leave until a blue cube goes.
const Grid WALLED_RED = {{"B", "B", "B"}, {"B", "R", "B"}, {"B", "B", "B"}};

class AntBoxSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.OnRelease.Subscribe([this](const std::string& color, int count, float x, float y, Cube* cube,
                                     const std::vector<Vec2>& path) {
      releases.push_back({color, count, x, y, cube ? cube->Id : -1, cube && cube->Reserved, path.size()});
    });
    boxes.OnPlaySound.Subscribe([this](const BoxSound& sound) {
      sounds.push_back({std::string(sound.Name), sound.Volume, sound.PitchRange});
    });
  }

  // The palette entries hold default colours, as only the keys matter here. Recorded releases and
  // sounds carry over from one Start to the next.
  void Start(const std::vector<AntStack>& stacks, const Grid& grid = OPEN_RED) {
    auto palette = std::make_shared<Palette>();
    for (const char* key : {"R", "B", "G", "Y"}) palette->Set(key, ColorData{});
    cake.Init(grid, palette);
    boxes.Init(stacks, palette);
  }

  // Boxes and slots are 64 wide and 52 high, so adding 32 and 26 hits the middle. GetBoxPosition
  // includes the slide offset, so this aims at the box where it is drawn, even in a moving column.
  void TapBox(int col, int row) {
    const Vec2 p = boxes.GetBoxPosition(col, row);
    boxes.HandleTap(p.x + 32.0f, p.y + 26.0f);
  }
  void TapSlot(int i) {
    const Vec2 p = boxes.GetSlotPosition(i);
    boxes.HandleTap(p.x + 32.0f, p.y + 26.0f);
  }
  // Fills a slot without a tap, so there is no jump, sound or slide. The default Y has no cube in
  // any grid used here, so such a slot never releases and stays taken through Update.
  void Occupy(int slot, const std::string& color = "Y", int count = 1) {
    boxes.Slots[slot].Active = true;
    boxes.Slots[slot].Color = color;
    boxes.Slots[slot].Count = count;
  }
  std::vector<std::string> SoundNames() const {
    std::vector<std::string> names;
    for (const PlayedSound& s : sounds) names.push_back(s.name);
    return names;
  }
  // A shake key is column * 100 + row: 3 is the fourth box of column 0, and 200 is the top box of
  // column 2.
  std::vector<int> ShakeKeys() const {
    std::vector<int> keys;
    for (const auto& [key, seconds] : boxes.ShakeTimers) keys.push_back(key);
    return keys;
  }

  // Each of these three is built from the one before it, so their order matters.
  Random random{7};
  CakeSystem cake{random};
  AntBoxSystem boxes{cake};
  std::vector<Release> releases;
  std::vector<PlayedSound> sounds;
};

// ---- Geometry ----

TEST_F(AntBoxSystemTest, ColumnsAreCentredOnTheCanvas) {
  struct Case {
    int cols;
    float startX;
  };
  // n columns are n * 72 - 8 wide, as the last has no gap after it, and are centred on 390. Three
  // columns give 208 and (390 - 208) / 2 = 91; six give 424, wider than the canvas, and so start
  // at -17.
  const Case cases[] = {{1, 163.0f}, {3, 91.0f}, {4, 55.0f}, {5, 19.0f}, {6, -17.0f}};
  for (const Case& c : cases) {
    Start(std::vector<AntStack>(c.cols, AntStack{Box("R")}));
    EXPECT_EQ(boxes.NumCols, c.cols);
    EXPECT_FLOAT_EQ(boxes.StartX, c.startX) << c.cols << " columns";
    EXPECT_FLOAT_EQ(boxes.SlotStartX, 19.0f);
  }
  // Box r of column c rests 72 apart across and 56 apart down.
  Start(std::vector<AntStack>(5, AntStack{Box("R"), Box("R"), Box("R")}));
  EXPECT_EQ(boxes.GetBoxPosition(0, 0), (Vec2{19.0f, 660.0f}));
  EXPECT_EQ(boxes.GetBoxPosition(3, 2), (Vec2{235.0f, 772.0f}));
}

TEST_F(AntBoxSystemTest, SlotPositionsWithBonusSlotsAboveTheEnds) {
  Start({{Box("R")}});
  // Slots 0 to 4 form the row at y 586. Bonus slot 5 lies 60 above slot 4 at the right end, and
  // slot 6 lies 60 above slot 0 at the left.
  const Vec2 expected[] = {{19, 586}, {91, 586}, {163, 586}, {235, 586}, {307, 586}, {307, 526}, {19, 526}};
  for (int i = 0; i < AntBoxSystem::MAX_SLOTS; ++i) EXPECT_EQ(boxes.GetSlotPosition(i), expected[i]) << i;
}

TEST_F(AntBoxSystemTest, BoxHitTestIncludesAllFourEdges) {
  // Column 0 of five: its top box spans x 19..83 and y 660..712.
  struct Case {
    float x;
    float y;
    bool moves;
  };
  // The first four points are the corners and must all hit; the other four miss one edge each by
  // 0.1.
  const Case cases[] = {
      {19.0f, 660.0f, true},  {83.0f, 660.0f, true},  {19.0f, 712.0f, true},  {83.0f, 712.0f, true},
      {18.9f, 680.0f, false}, {83.1f, 680.0f, false}, {50.0f, 659.9f, false}, {50.0f, 712.1f, false},
  };
  for (const Case& c : cases) {
    Start(std::vector<AntStack>(5, AntStack{Box("R"), Box("B")}));
    boxes.HandleTap(c.x, c.y);
    EXPECT_EQ(boxes.Slots[0].Active, c.moves) << c.x << "," << c.y;
    EXPECT_EQ(boxes.Stacks[0].size(), c.moves ? 1u : 2u) << c.x << "," << c.y;
  }
}

TEST_F(AntBoxSystemTest, SlotTapWavesOnlyOnOccupiedSlotsItsEdgesIncluded) {
  // Slot 1 spans x 91..155, y 586..638; slot 6 lies above slot 0 only with two bonus slots.
  struct Case {
    int occupied;
    int bonus;
    float x;
    float y;
    bool waves;
  };
  const Case cases[] = {
      {1, 0, 91.0f, 586.0f, true},   {1, 0, 155.0f, 638.0f, true},  {1, 0, 155.1f, 600.0f, false},
      {1, 0, 120.0f, 585.9f, false}, {2, 0, 120.0f, 600.0f, false},  // empty slot under the point
      {6, 2, 19.0f, 526.0f, true},   {6, 1, 19.0f, 526.0f, false},   // slot 6 not in use
  };
  for (const Case& c : cases) {
    Start({{Box("R")}});
    // Set after Start, because Init puts the number of bonus slots back to 0.
    boxes.BonusSlots = c.bonus;
    Occupy(c.occupied);
    boxes.WaveTimer = -1.0f;
    boxes.HandleTap(c.x, c.y);
    EXPECT_FLOAT_EQ(boxes.WaveTimer, c.waves ? AntBoxSystem::WAVE_DURATION : -1.0f) << c.x << "," << c.y;
    EXPECT_EQ(boxes.Stacks[0].size(), 1u);
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(boxes.ShakeTimers.empty());
  }
}

// ---- Taps on boxes ----

TEST_F(AntBoxSystemTest, TopBoxJumpsIntoTheFirstFreeSlotAndTheColumnSlidesUp) {
  Start({{Box("R")}, {Box("B", 4), Box("G", 2)}, {Box("Y")}});
  Occupy(0);
  TapBox(1, 0);
  const Slot& slot = boxes.Slots[1];
  EXPECT_TRUE(slot.Active);
  EXPECT_EQ(slot.Color, "B");
  EXPECT_EQ(slot.Count, 4);
  EXPECT_FLOAT_EQ(slot.JumpTimer, 0.25f);
  // The jump starts where the box was drawn when tapped: column 1 lies 72 right of StartX, in the
  // top row at 660.
  EXPECT_FLOAT_EQ(slot.JumpFromX, boxes.StartX + 72.0f);
  EXPECT_FLOAT_EQ(slot.JumpFromY, 660.0f);
  EXPECT_EQ(boxes.Stacks[1], (AntStack{Box("G", 2)}));
  // Removing the top box moves the next one up a row in the list, so the offset starts at a full
  // row, 56, and 660 + 56 = 716 keeps it in place on the screen.
  EXPECT_FLOAT_EQ(boxes.ScrollOffsets[1], 56.0f);
  // The box below is drawn where it was until the column has slid up.
  EXPECT_EQ(boxes.GetBoxPosition(1, 0).y, 716.0f);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].name, "sfx_box_tap");
  EXPECT_FLOAT_EQ(sounds[0].volume, 0.6f);
  EXPECT_FLOAT_EQ(sounds[0].pitchRange, 0.0f);
}

TEST_F(AntBoxSystemTest, RefusedTapsShakeTheBoxAndPlayTheErrorSound) {
  struct Case {
    const char* name;
    int occupiedSlots;
    bool slideFirst;  // take the top box first so that column 0 is still sliding
    int tapRow;
    int shakeKey;
  };
  const Case cases[] = {
      {"second box", 0, false, 1, 1},
      {"fourth box", 0, false, 3, 3},
      {"top box of a sliding column", 0, true, 0, 0},
      {"top box with every slot taken", 5, false, 0, 0},
  };
  for (const Case& c : cases) {
    Start({{Box("R"), Box("B"), Box("G"), Box("Y"), Box("R")}, {Box("G")}});
    for (int i = 0; i < c.occupiedSlots; ++i) Occupy(i);
    // This tap succeeds and leaves column 0 offset by 56. The tap under test then hits the new top
    // box at its drawn place and is refused only because the column is still moving.
    if (c.slideFirst) TapBox(0, 0);
    // Taken after the setup taps, so that the comparison covers only the refused tap.
    const AntStack before = boxes.Stacks[0];
    const int freeBefore = boxes.CountEmptySlots();
    sounds.clear();

    TapBox(0, c.tapRow);

    EXPECT_EQ(boxes.Stacks[0], before) << c.name;
    EXPECT_EQ(boxes.CountEmptySlots(), freeBefore) << c.name;
    EXPECT_EQ(ShakeKeys(), std::vector<int>{c.shakeKey}) << c.name;
    EXPECT_FLOAT_EQ(boxes.ShakeTimers[c.shakeKey], 0.3f) << c.name;
    ASSERT_EQ(sounds.size(), 1u) << c.name;
    EXPECT_EQ(sounds[0].name, "sfx_error");
    EXPECT_FLOAT_EQ(sounds[0].volume, 0.4f);
  }
}

TEST_F(AntBoxSystemTest, BoxesBelowTheFourthRowAreNotHit) {
  Start({{Box("R"), Box("B"), Box("G"), Box("Y"), Box("R")}});
  // Row 4 would start at 660 + 4 * 56 = 884. Only four rows can be hit, so this counts as a tap on
  // nothing, without the shake and error sound that a visible lower box gives.
  TapBox(0, 4);  // where a fifth box would be drawn
  EXPECT_TRUE(boxes.ShakeTimers.empty());
  EXPECT_TRUE(sounds.empty());
}

TEST_F(AntBoxSystemTest, SlidingColumnIsHitWhereItIsDrawn) {
  Start({{Box("R"), Box("B"), Box("G")}});
  TapBox(0, 0);
  boxes.ShakeTimers.clear();
  sounds.clear();
  // A single column spans x 163..227. Its top box is drawn at y 716..768 during the slide, so 690
  // misses it and 740 hits it.
  boxes.HandleTap(190.0f, 690.0f);  // the resting place of the top box: empty while sliding
  EXPECT_TRUE(boxes.ShakeTimers.empty());
  boxes.HandleTap(190.0f, 740.0f);  // the top box, drawn 56 lower
  EXPECT_EQ(ShakeKeys(), std::vector<int>{0});

  boxes.Update(0.3f);  // 200 units/s: at rest after 0.28 s
  EXPECT_FLOAT_EQ(boxes.ScrollOffsets[0], 0.0f);
  TapBox(0, 0);
  EXPECT_EQ(boxes.Stacks[0], (AntStack{Box("G")}));
}

// ---- Groups ----

TEST_F(AntBoxSystemTest, GroupMovesInOneTapInColumnOrder) {
  Start({{Box("R", 1, 3)}, {Box("Y")}, {Box("B", 2, 3), Box("G")}});
  Occupy(0);
  TapBox(2, 0);  // any member may be tapped
  // Slots are given out by column, not by which member was tapped: column 0's R takes slot 1, the
  // first free one, and the tapped B from column 2 takes slot 2.
  EXPECT_EQ(boxes.Slots[1].Color, "R");
  EXPECT_EQ(boxes.Slots[2].Color, "B");
  EXPECT_EQ(boxes.Slots[2].Count, 2);
  EXPECT_FLOAT_EQ(boxes.Slots[2].JumpFromX, boxes.StartX + 144.0f);
  EXPECT_TRUE(boxes.Stacks[0].empty());
  EXPECT_EQ(boxes.Stacks[1].size(), 1u);
  EXPECT_EQ(boxes.Stacks[2], (AntStack{Box("G")}));
  // One sound for the whole group, not one for each box moved.
  EXPECT_EQ(SoundNames(), std::vector<std::string>{"sfx_box_tap"});
}

TEST_F(AntBoxSystemTest, GroupThatCannotMoveShakesItsMembersOnTop) {
  struct Case {
    const char* name;
    std::vector<AntStack> stacks;
    int occupiedSlots;
    int tapCol;
    std::vector<int> shaken;
    bool otherBoxTappable;
  };
  // A group needs all its members on top and a free slot for each. The shaken keys name only the
  // members on top, so the buried B of the first case is missing from its list. In the third case
  // R lies on its own partner B, so the two can never be on top together.
  const Case cases[] = {
      {"second member under another box", {{Box("R", 1, 1)}, {Box("Y"), Box("B", 1, 1)}}, 0, 0, {0}, true},
      {"three members, two free slots",
       {{Box("R", 1, 2)}, {Box("B", 1, 2)}, {Box("G", 1, 2)}},
       3,
       1,
       {0, 100, 200},
       false},
      {"member further down its own column",
       {{Box("R", 1, 1), Box("B", 1, 1)}, {Box("G", 1, 1)}},
       0,
       1,
       {0, 100},
       false},
  };
  for (const Case& c : cases) {
    Start(c.stacks);
    for (int i = 0; i < c.occupiedSlots; ++i) Occupy(i);
    TapBox(c.tapCol, 0);
    EXPECT_EQ(boxes.Stacks, c.stacks) << c.name;
    EXPECT_EQ(boxes.CountEmptySlots(), 5 - c.occupiedSlots) << c.name;
    EXPECT_EQ(ShakeKeys(), c.shaken) << c.name;
    EXPECT_EQ(SoundNames(), std::vector<std::string>{"sfx_error"}) << c.name;
    // Only the first case has a box outside the group, the plain Y on top of column 1, and that
    // one can still be tapped.
    EXPECT_EQ(boxes.AnyBoxTappable(), c.otherBoxTappable) << c.name;
    sounds.clear();
  }
}

TEST_F(AntBoxSystemTest, GroupWaitsForASlidingMember) {
  Start({{Box("Y"), Box("R", 1, 1)}, {Box("B", 1, 1)}});
  // Y goes to slot 0 and stays there, since the grid has no yellow cube. The later group move
  // therefore fills slots 1 and 2.
  TapBox(0, 0);  // column 0 slides up with its group member on top
  boxes.ShakeTimers.clear();
  TapBox(1, 0);
  EXPECT_EQ(ShakeKeys(), std::vector<int>{100});  // only the member at rest
  EXPECT_EQ(boxes.Stacks[1].size(), 1u);

  boxes.Update(0.3f);
  TapBox(1, 0);
  EXPECT_TRUE(boxes.Stacks[0].empty());
  EXPECT_TRUE(boxes.Stacks[1].empty());
}

TEST_F(AntBoxSystemTest, ZeroAndNegativeGroupsMoveAlone) {
  for (int group : {0, -3}) {
    // The buried B carries the same number as R. Were 0 or -3 a real group, B would hold R back;
    // instead R moves and column 1 keeps both boxes.
    Start({{Box("R", 1, group)}, {Box("Y"), Box("B", 1, group)}});
    TapBox(0, 0);
    EXPECT_EQ(boxes.Slots[0].Color, "R") << group;
    EXPECT_EQ(boxes.Stacks[1].size(), 2u) << group;
  }
}

TEST_F(AntBoxSystemTest, AnyBoxTappable) {
  struct Case {
    const char* name;
    std::vector<AntStack> stacks;
    int occupiedSlots;
    int slidingCol;  // -1: none
    bool expected;
  };
  // Occupied slots count against the five normal ones: 3 taken leave two, just enough for a pair,
  // while 4 taken leave one and block it. A blocked group does not hide a plain box that can still
  // move.
  const Case cases[] = {
      {"plain top box", {{Box("R")}}, 0, -1, true},
      {"every slot taken", {{Box("R")}}, 5, -1, false},
      {"only column sliding", {{Box("R"), Box("B")}}, 0, 0, false},
      {"no boxes", {{}, {}}, 0, -1, false},
      {"group of two on top", {{Box("R", 1, 1)}, {Box("B", 1, 1)}}, 3, -1, true},
      {"group of two, one slot", {{Box("R", 1, 1)}, {Box("B", 1, 1)}}, 4, -1, false},
      {"blocked group beside a plain box", {{Box("R", 1, 1)}, {Box("Y"), Box("B", 1, 1)}}, 0, -1, true},
  };
  for (const Case& c : cases) {
    Start(c.stacks);
    for (int i = 0; i < c.occupiedSlots; ++i) Occupy(i);
    // Any offset above 0 makes the column count as sliding; 10 is less than the 56 a real tap
    // leaves.
    if (c.slidingCol >= 0) boxes.ScrollOffsets[c.slidingCol] = 10.0f;
    EXPECT_EQ(boxes.AnyBoxTappable(), c.expected) << c.name;
  }
}

// ---- Column moves ----

TEST_F(AntBoxSystemTest, ColumnAtNamesTheBoxUnderAPoint) {
  // Five columns of five boxes; column 1 slides 20 units low.
  struct Case {
    float x;
    float y;
    std::optional<AntBoxSystem::ColumnHit> hit;
  };
  // Rows start at 660 + 56 * row and are 52 high, so row 2 covers 772..824 and row 3 covers
  // 828..880. Column 1 covers x 91..155 and, 20 lower, its top box covers 680..732: y 670 misses
  // it and 700 hits.
  const Case cases[] = {
      {19.0f, 660.0f, AntBoxSystem::ColumnHit{0, 0}},
      {83.0f, 712.0f, AntBoxSystem::ColumnHit{0, 0}},
      {50.0f, 790.0f, AntBoxSystem::ColumnHit{0, 2}},
      {50.0f, 840.0f, AntBoxSystem::ColumnHit{0, 3}},
      {87.0f, 680.0f, std::nullopt},   // the gap between two columns
      {50.0f, 714.0f, std::nullopt},   // the gap between two rows
      {120.0f, 670.0f, std::nullopt},  // above the sliding column's top box
      {120.0f, 700.0f, AntBoxSystem::ColumnHit{1, 0}},
      {320.0f, 600.0f, std::nullopt},  // a slot
  };
  Start(std::vector<AntStack>(5, AntStack(5, Box("R"))));
  boxes.ScrollOffsets[1] = 20.0f;
  for (const Case& c : cases) {
    const std::optional<AntBoxSystem::ColumnHit> hit = boxes.ColumnAt(c.x, c.y);
    ASSERT_EQ(hit.has_value(), c.hit.has_value()) << c.x << "," << c.y;
    if (!hit) continue;
    EXPECT_EQ(hit->Column, c.hit->Column) << c.x << "," << c.y;
    EXPECT_EQ(hit->Row, c.hit->Row) << c.x << "," << c.y;
  }
}

TEST_F(AntBoxSystemTest, ColumnTapsDoWhatAPressOnTheDrawnBoxDoes) {
  struct Case {
    const char* name;
    std::vector<AntStack> stacks;
    int occupiedSlots;
    int slidingCol;  // -1: none
    int col;
    int row;
    bool moves;
  };
  const Case cases[] = {
      {"plain top box", {{Box("R"), Box("B")}, {Box("G")}}, 2, -1, 0, 0, true},
      {"lower box", {{Box("R"), Box("B")}, {Box("G")}}, 0, -1, 0, 1, false},
      {"every slot taken", {{Box("R")}}, 5, -1, 0, 0, false},
      {"sliding column", {{Box("R"), Box("B")}}, 0, 0, 0, 0, false},
      {"group on top", {{Box("R", 1, 1)}, {Box("Y")}, {Box("B", 2, 1)}}, 1, -1, 2, 0, true},
      {"group member buried", {{Box("R", 1, 1)}, {Box("Y"), Box("B", 1, 1)}}, 0, -1, 0, 0, false},
      {"group short of slots", {{Box("R", 1, 1)}, {Box("B", 1, 1)}}, 4, -1, 1, 0, false},
  };
  // What a tap leaves behind, copied out so that two runs on the same fixture can be compared
  // after the second Start has reset it.
  struct Outcome {
    std::vector<AntStack> stacks;
    int freeSlots = 0;
    std::vector<int> shaken;
    std::vector<std::string> sounds;
  };
  // Plays one case from a fresh start, either through TapColumn or by a press on the middle of the
  // drawn box. Both runs have to end in the same stacks, free slots, shakes and sounds.
  const auto play = [&](const Case& c, bool byColumn) {
    Start(c.stacks);
    for (int i = 0; i < c.occupiedSlots; ++i) Occupy(i);
    if (c.slidingCol >= 0) boxes.ScrollOffsets[c.slidingCol] = 10.0f;
    // Arms the hint so that the check for 0 below proves something: refused taps must end it as
    // well as successful ones.
    boxes.SetIdleHintDelay(5.0f);
    sounds.clear();
    // CanTapColumn takes no row and speaks for the top box alone, so it can be compared with the
    // result only for row 0.
    if (c.row == 0) {
      EXPECT_EQ(boxes.CanTapColumn(c.col), c.moves) << c.name;
    }
    if (byColumn) {
      EXPECT_EQ(boxes.TapColumn(c.col, c.row), c.moves) << c.name;
    } else {
      const Vec2 p = boxes.GetBoxPosition(c.col, c.row);
      boxes.HandleTap(p.x + 32.0f, p.y + 26.0f);
    }
    EXPECT_FLOAT_EQ(boxes.IdleHintDelay(), 0.0f) << c.name;  // any tap ends the hint
    return Outcome{boxes.Stacks, boxes.CountEmptySlots(), ShakeKeys(), SoundNames()};
  };
  for (const Case& c : cases) {
    const Outcome pressed = play(c, false);
    const Outcome tapped = play(c, true);
    EXPECT_EQ(tapped.stacks, pressed.stacks) << c.name;
    EXPECT_EQ(tapped.freeSlots, pressed.freeSlots) << c.name;
    EXPECT_EQ(tapped.shaken, pressed.shaken) << c.name;
    EXPECT_EQ(tapped.sounds, pressed.sounds) << c.name;
    // Guards against both ways agreeing on a wrong result: the stacks must differ from the start
    // exactly when the case says the tap moves something.
    EXPECT_EQ(tapped.stacks != c.stacks, c.moves) << c.name;
  }
}

TEST_F(AntBoxSystemTest, ColumnTapsOutsideTheColumnsChangeNothing) {
  Start({{Box("R")}, {}});
  // Column -1 and column 2 do not exist, and column 1 is empty. With no box to refuse, there is no
  // shake or error sound, unlike a tap on a blocked box.
  for (int col : {-1, 1, 2}) {
    EXPECT_FALSE(boxes.CanTapColumn(col)) << col;
    EXPECT_FALSE(boxes.TapColumn(col)) << col;
  }
  EXPECT_FALSE(boxes.TapColumn(0, 1));  // no second box
  EXPECT_EQ(boxes.Stacks[0].size(), 1u);
  EXPECT_TRUE(boxes.ShakeTimers.empty());
  EXPECT_TRUE(sounds.empty());
}

// ---- Releases ----

TEST_F(AntBoxSystemTest, ReleasesOneAntEveryIntervalWithAReservedCube) {
  Start({{Box("R", 3)}});
  TapBox(0, 0);
  sounds.clear();

  boxes.Update(0.1f);
  EXPECT_TRUE(releases.empty());
  boxes.Update(0.1f);  // 0.2 s gathered; the jump (0.25 s) is still running
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_TRUE(boxes.AnySlotJumping());
  const Release first = releases[0];  // a copy: later releases grow the vector
  EXPECT_EQ(first.color, "R");
  EXPECT_EQ(first.count, 1);
  EXPECT_FLOAT_EQ(first.x, 51.0f);  // middle of slot 0's top edge
  EXPECT_FLOAT_EQ(first.y, 586.0f);
  // The cube is reserved before the event fires, so whoever handles the event already finds it
  // taken, and the next release has to pick another.
  EXPECT_TRUE(first.cubeReservedWhenFired);
  EXPECT_GT(first.pathPoints, 0u);
  const Cube* cube = cake.FindCube(first.cubeId);
  ASSERT_NE(cube, nullptr);
  EXPECT_TRUE(cube->Reserved);
  // Reserved, but with no ant named as its holder: the release event only announces the ant, and
  // nothing in this fixture creates one.
  EXPECT_EQ(cube->ReservedBy, -1);
  EXPECT_EQ(boxes.Slots[0].Count, 2);
  EXPECT_FLOAT_EQ(boxes.Slots[0].Timer, 0.0f);
  EXPECT_NEAR(boxes.Slots[0].Pulse, 0.05f, 1e-6f);  // 0.15 from the release, less this step
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].name, "sfx_ant_pop");
  EXPECT_FLOAT_EQ(sounds[0].volume, 0.075f);
  EXPECT_FLOAT_EQ(sounds[0].pitchRange, 0.3f);

  // A long step still lets only one ant out.
  boxes.Update(0.5f);
  // The 0.5 s step would cover two intervals of 0.2 s, yet one ant leaves and the remaining 0.3 s
  // stays on the timer.
  ASSERT_EQ(releases.size(), 2u);
  EXPECT_NE(releases[1].cubeId, first.cubeId);
  EXPECT_EQ(boxes.Slots[0].Count, 1);
  EXPECT_FLOAT_EQ(boxes.Slots[0].Timer, 0.3f);  // the overshoot counts towards the next attempt
  EXPECT_FALSE(boxes.AnySlotJumping());
}

TEST_F(AntBoxSystemTest, SlotWithCountOneIsFreeInTheSameStep) {
  Start({{Box("R", 1), Box("B", 1)}});
  TapBox(0, 0);
  boxes.Update(0.2f);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_FALSE(boxes.Slots[0].Active);
  EXPECT_EQ(boxes.FindEmptySlot(), 0);
  EXPECT_EQ(boxes.CountEmptySlots(), 5);
  // The one ant left is the B box still in the column; the released red ant no longer counts.
  EXPECT_EQ(boxes.TotalAntsRemaining(), 1);
}

TEST_F(AntBoxSystemTest, UnreachableColourKeepsItsAntsAndRetriesEveryInterval) {
  Start({{Box("R", 2)}}, WALLED_RED);
  TapBox(0, 0);
  // Each step is exactly one interval, so there are five failed attempts. Each takes its 0.2 s off
  // the timer, which is why it ends at 0 with both ants still in the slot.
  for (int i = 0; i < 5; ++i) boxes.Update(0.2f);
  EXPECT_TRUE(releases.empty());
  EXPECT_TRUE(boxes.Slots[0].Active);
  EXPECT_EQ(boxes.Slots[0].Count, 2);
  // Each failed attempt spent its 0.2 s.
  EXPECT_FLOAT_EQ(boxes.Slots[0].Timer, 0.0f);

  boxes.Update(0.1f);
  // GetAt takes the row first: (2, 1) is the blue cube in the middle of the bottom row. Opening
  // the way releases nothing by itself; the timer goes from 0.1 to 0.15 and only at 0.25 passes
  // the interval and tries again.
  cake.RemoveCube(cake.GetAt(2, 1)->Id);  // opens the way in from below
  boxes.Update(0.05f);
  EXPECT_TRUE(releases.empty());
  boxes.Update(0.1f);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].cubeId, cake.GetAt(1, 1)->Id);
}

TEST_F(AntBoxSystemTest, SlotsReleaseInIndexOrderFromTheirOwnSpawnPoints) {
  Start({{Box("R", 1)}, {Box("B", 1)}, {Box("R", 1)}}, {{"R", "B", "R"}});
  boxes.BonusSlots = 1;
  // Slots 1 to 4 are filled so that the second tap has to take the bonus slot. With BonusSlots at
  // 1, slot 6 is not in use, so no slot is free afterwards.
  for (int i = 1; i < 5; ++i) Occupy(i, "G");  // no green cubes: these never release
  TapBox(0, 0);                                // slot 0
  TapBox(2, 0);                                // bonus slot 5, above slot 4
  EXPECT_EQ(boxes.FindEmptySlot(), -1);
  boxes.Update(0.2f);
  ASSERT_EQ(releases.size(), 2u);
  EXPECT_FLOAT_EQ(releases[0].x, 51.0f);
  EXPECT_FLOAT_EQ(releases[0].y, 586.0f);
  EXPECT_EQ(releases[0].cubeId, cake.GetAt(0, 0)->Id);
  // The middle of slot 5's top edge: 307 + 32 = 339, at y 526.
  EXPECT_FLOAT_EQ(releases[1].x, 339.0f);
  EXPECT_FLOAT_EQ(releases[1].y, 526.0f);
  EXPECT_EQ(releases[1].cubeId, cake.GetAt(0, 2)->Id);
}

// ---- Timers and the idle hint ----

TEST_F(AntBoxSystemTest, TimersRunDownAndStop) {
  // The walled grid keeps the red ant in its slot, so no release disturbs the timers.
  Start({{Box("R"), Box("B"), Box("G")}}, WALLED_RED);
  TapBox(0, 0);  // slides: 56 units
  TapBox(0, 1);  // shakes key 1 for 0.3 s
  TapSlot(0);    // wave for 0.6 s
  boxes.BonusSlotFlashTimer = 3.0f;

  boxes.Update(0.25f);
  // 0.25 s at 200 units/s takes 50 off the 56.
  EXPECT_FLOAT_EQ(boxes.ScrollOffsets[0], 6.0f);
  EXPECT_EQ(ShakeKeys(), std::vector<int>{1});
  EXPECT_FLOAT_EQ(boxes.WaveTimer, 0.35f);
  EXPECT_FLOAT_EQ(boxes.Slots[0].JumpTimer, 0.0f);

  boxes.Update(0.1f);
  EXPECT_FLOAT_EQ(boxes.ScrollOffsets[0], 0.0f);
  // The 0.3 s shake is over after 0.35 s. Its entry is erased, not left at zero, so the keys in
  // ShakeTimers name just the boxes that are shaking.
  EXPECT_TRUE(boxes.ShakeTimers.empty());

  boxes.Update(1.0f);
  EXPECT_FLOAT_EQ(boxes.WaveTimer, 0.0f);
  // The three steps so far add up to 1.35 s, and 3 - 1.35 = 1.65.
  EXPECT_FLOAT_EQ(boxes.BonusSlotFlashTimer, 1.65f);
  boxes.Update(2.0f);
  EXPECT_FLOAT_EQ(boxes.BonusSlotFlashTimer, 0.0f);
}

TEST_F(AntBoxSystemTest, IdleHintPulsesAfterTheDelayAndRepeats) {
  Start({{Box("R")}});
  boxes.SetIdleHintDelay(0.5f);
  boxes.Update(0.25f);
  EXPECT_FALSE(boxes.IdleHintActive);
  boxes.Update(0.25f);  // delay reached: the pulse starts in the same step
  EXPECT_TRUE(boxes.IdleHintActive);
  EXPECT_FLOAT_EQ(boxes.IdleBlinkTimer(), 0.25f);
  // The pulse is half a sine wave over 0.4 s, so 0.25 s in it is just past its peak, at about
  // 0.92.
  EXPECT_NEAR(boxes.IdleHintPulse, std::sin(3.14159265f * 0.25f / 0.4f), 1e-5f);

  boxes.Update(0.25f);  // past the pulse: dark until the cycle restarts
  EXPECT_FLOAT_EQ(boxes.IdleHintPulse, 0.0f);
  // Seven steps of 0.25 s bring the blink timer from 0.5 to 2.25, just short of the 2.4 s cycle.
  // The next step passes it and resets the timer to 0, without carrying over the extra 0.1.
  for (int i = 0; i < 7; ++i) boxes.Update(0.25f);
  EXPECT_FLOAT_EQ(boxes.IdleBlinkTimer(), 2.25f);
  boxes.Update(0.25f);  // 2.5 > 2.4
  EXPECT_FLOAT_EQ(boxes.IdleBlinkTimer(), 0.0f);
  boxes.Update(0.25f);
  EXPECT_GT(boxes.IdleHintPulse, 0.9f);
}

TEST_F(AntBoxSystemTest, FirstTapEndsTheIdleHintForTheLevel) {
  Start({{Box("R"), Box("B")}});
  boxes.SetIdleHintDelay(1.0f);
  boxes.Update(1.2f);
  ASSERT_TRUE(boxes.IdleHintActive);

  boxes.HandleTap(5.0f, 5.0f);  // hits nothing
  EXPECT_FALSE(boxes.IdleHintActive);
  EXPECT_FLOAT_EQ(boxes.IdleHintPulse, 0.0f);
  // Ten seconds is far beyond the 1 s delay, and IdleTimer still stays at 0: the tap turned the
  // hint off, it did not just restart the wait.
  for (int i = 0; i < 50; ++i) boxes.Update(0.2f);
  EXPECT_FALSE(boxes.IdleHintActive);
  EXPECT_FLOAT_EQ(boxes.IdleTimer, 0.0f);

  // The next level arms it again only when the controller sets a delay.
  Start({{Box("R")}});
  // A delay of 0 means no hint, however long the wait; Init does not bring back the delay of the
  // level before.
  boxes.Update(5.0f);
  EXPECT_FALSE(boxes.IdleHintActive);
  boxes.SetIdleHintDelay(1.0f);
  boxes.Update(1.0f);
  EXPECT_TRUE(boxes.IdleHintActive);
}

TEST_F(AntBoxSystemTest, NoIdleHintOnceTheColumnsAreEmpty) {
  Start({{}, {}});
  boxes.SetIdleHintDelay(0.5f);
  boxes.Update(2.0f);
  // With no box left to point at, the wait does not even count up, though a delay is set.
  EXPECT_FALSE(boxes.IdleHintActive);
  EXPECT_FLOAT_EQ(boxes.IdleTimer, 0.0f);
}

// ---- Level start and counts ----

TEST_F(AntBoxSystemTest, InitCopiesTheStacksAndClearsThePreviousLevel) {
  LevelDef level;
  level.AntStacks = {{Box("R", 2), Box("B", 3)}, {Box("G", 4)}};
  Start(level.AntStacks);
  boxes.BonusSlots = 2;
  TapBox(0, 0);
  TapBox(1, 0);
  boxes.BonusSlotFlashTimer = 3.0f;
  boxes.WaveTimer = AntBoxSystem::WAVE_DURATION;
  EXPECT_EQ(level.AntStacks[0].size(), 2u);  // play never changes the level's own lists

  Start(level.AntStacks);
  EXPECT_EQ(boxes.Stacks, level.AntStacks);
  EXPECT_EQ(boxes.BonusSlots, 0);
  EXPECT_EQ(boxes.ActiveSlotCount(), 5);
  EXPECT_EQ(boxes.CountEmptySlots(), 5);
  EXPECT_TRUE(boxes.ShakeTimers.empty());
  EXPECT_EQ(boxes.ScrollOffsets, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(boxes.TotalAntsRemaining(), 9);
  // The +1 slot flash and the slot wave of the last level do not carry over.
  EXPECT_EQ(boxes.BonusSlotFlashTimer, 0.0f);
  // The idle value after Init is -1, while a wave that runs out in Update stops at 0.
  EXPECT_EQ(boxes.WaveTimer, -1.0f);
}

TEST_F(AntBoxSystemTest, TotalAntsCountsColumnsAndEveryOccupiedSlot) {
  Start({{Box("R", 2), Box("B", 3)}, {}});
  Occupy(1, "Y", 4);
  Occupy(6, "Y", 5);         // a bonus slot no longer in use still holds its ants
  boxes.Slots[3].Count = 7;  // free: its count means nothing
  // 2 + 3 in the column, 4 in slot 1 and 5 in slot 6. The 7 in slot 3 is left out because that
  // slot is not active.
  EXPECT_EQ(boxes.TotalAntsRemaining(), 14);
  EXPECT_TRUE(boxes.HasBoxesInStacks());
  EXPECT_EQ(boxes.FindEmptySlot(), 0);
  // Five slots are in use and slot 1 is taken, which leaves 4. Two bonus slots make it seven in
  // use, with 1 and 6 taken, which leaves 5.
  EXPECT_EQ(boxes.CountEmptySlots(), 4);

  boxes.BonusSlots = 2;
  EXPECT_EQ(boxes.CountEmptySlots(), 5);
  Start({{}, {}});
  EXPECT_FALSE(boxes.HasBoxesInStacks());
}

}  // namespace
}  // namespace cakeants
