/*
 * Drives a started composer through its stack buttons, auto test, auto play and grid operations,
 * then reads the outcome from the document, the undo count, the split fields and the bridge
 * record. Tests seed cells and stacks by writing through the references the composer hands out;
 * such writes take no undo step, so the counts reflect the calls under test. The fixture's scene
 * hook merely records names, which lets a test go on using the same composer after a hand-off to
 * play.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ComposerTestSupport.h"

namespace cakeants {
namespace {

using ComposerStacksTest = ComposerFixture;

TEST_F(ComposerStacksTest, EveryStackActionIsOneUndoStep) {
  StartComposer();
  for (int c = 0; c < 6; ++c) composer->GetGrid()[0][c] = "red";
  composer->GetGrid()[1][0] = "blue";
  const ComposerDocument start = composer->Document();
  StackActions& buttons = composer->GetStackActions();
  // The box counts have to add up to the cells of each colour: six red cells become three boxes of
  // 2, the one blue cell a box of 1.
  buttons.AutoFill();
  EXPECT_EQ(composer->GetStacks(), (std::vector<AntStackEdit>{{{"red", 2, false, 0}},
                                                              {{"red", 2, false, 0}, {"blue", 1, false, 0}},
                                                              {{"red", 2, false, 0}}}));
  // Auto-fill also drops the palette colours no cell uses.
  ASSERT_EQ(composer->GetPaletteColors().size(), 2u);
  EXPECT_EQ(composer->PaletteTabLabel(), "Colors (2)");

  // The actions run as one chain, each on the document the one before it left, so their order
  // matters: BoxAdd puts a box into stack 1 before BoxDown and BoxUp move boxes there. An action
  // that found nothing to do would take no snapshot and leave the total short.
  const std::vector<std::function<void()>> actions = {
      [&] { buttons.AutoFillCapped(); }, [&] { buttons.Split(); },        [&] { buttons.Merge(); },
      [&] { buttons.Secret(); },         [&] { buttons.Groups(); },       [&] { buttons.ClearGroups(); },
      [&] { buttons.Reorder(); },        [&] { buttons.AddStack(); },     [&] { buttons.RemoveStack(); },
      [&] { buttons.BoxSecret(0, 0); },  [&] { buttons.BoxGroup(0, 0); }, [&] { buttons.BoxAdd(1); },
      [&] { buttons.BoxDown(1, 0); },    [&] { buttons.BoxUp(1, 1); },    [&] { buttons.BoxDelete(0, 0); }};
  for (const auto& action : actions) action();
  EXPECT_EQ(composer->UndoCount(), 1 + static_cast<int>(actions.size()));
  // The <= gives 16 rounds for 15 actions; the extra one takes back the auto-fill, which came
  // after the start copy was made.
  for (std::size_t i = 0; i <= actions.size(); ++i) composer->Undo();
  EXPECT_EQ(composer->Document(), start);

  // Buttons that cannot act take no snapshot.
  buttons.RemoveStack();
  buttons.RemoveStack();  // 3 -> 2, then nothing
  EXPECT_EQ(composer->GetStacks().size(), 2u);
  const int before = composer->UndoCount();
  // None of these three can act: the stacks are down to their floor of two, stack 0 has no box 7,
  // and box 0 has no place above it to move to.
  buttons.RemoveStack();
  buttons.BoxDelete(0, 7);
  buttons.BoxUp(1, 0);
  EXPECT_EQ(composer->UndoCount(), before);
}

TEST_F(ComposerStacksTest, EditorValuesAndTheSplitReset) {
  StartComposer();
  AntStackEditor& editor = composer->GetStackEditor();
  editor.splitMergeColorFilter = "red";
  editor.SetSplitPercent(30);
  composer->GetStackActions().Merge();
  EXPECT_EQ(editor.splitMergeColorFilter, "");
  EXPECT_EQ(editor.splitPercent, 50);
  // An empty list is filled up to the same floor of two at which RemoveStack stops.
  composer->SetStacks({});
  EXPECT_EQ(composer->GetStacks().size(), 2u) << "never fewer than two";
}

TEST_F(ComposerStacksTest, AutoPlayHandsTheLevelAndTheTapsToPlay) {
  StartComposer();
  composer->OnAutoPlay();  // no popup: nothing
  EXPECT_TRUE(loadedScenes.empty());
  composer->GetGrid()[0][0] = "red";
  composer->GetGrid()[0][1] = "red";
  // One box of two ants covers the two red cells, so a single tap on stack 1 wins and the path
  // found is {1}.
  composer->GetStacks()[1] = {{"red", 2, false, 0}};
  composer->OnAutoTest();
  ASSERT_TRUE(composer->Popup());
  EXPECT_TRUE(composer->Popup()->Success);
  EXPECT_EQ(composer->Popup()->AutoPlayPath, std::vector<int>{1});
  composer->OnAutoPlay();
  EXPECT_FALSE(composer->Popup());
  EXPECT_EQ(loadedScenes, std::vector<std::string>{"Gameplay"});
  const ComposerBridgeState& bridge = ComposerBridge();
  EXPECT_EQ(bridge.AutoPlayPath, std::vector<int>{1});
  ASSERT_TRUE(bridge.CustomLevel);
  // The path holds stack indices, so the level handed over must keep this stack at index 1; a
  // shift on the way would make the replayed tap hit another stack.
  EXPECT_EQ(bridge.CustomLevel->AntStacks[1], (AntStack{{"red", 2, false, 0}}));
  EXPECT_TRUE(bridge.CameFromComposer);
  EXPECT_EQ(bridge.ReturnScene, "LevelComposer");
  EXPECT_FALSE(bridge.SavedComposerJson.empty());

  // With the box gone no ants are left for the two red cells. The auto test still opens a popup,
  // but an unsuccessful one, and the scene count has to stay at 1.
  composer->GetStacks()[1].clear();
  composer->OnAutoTest();
  EXPECT_FALSE(composer->Popup()->Success);
  composer->OnAutoPlay();  // not completable: no Auto Play
  EXPECT_EQ(loadedScenes.size(), 1u);
}

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

using ComposerSplitFieldsTest = ComposerFixture;

// Whatever rebuilds the stack widgets shows the split fields at their start:
// no colour filter, 50 %.
TEST_F(ComposerSplitFieldsTest, EveryRebuildOfTheStackWidgetsResetsTheSplitFields) {
  StartComposer();
  composer->GetGrid()[10][10] = "red";
  composer->GetGrid()[10][12] = "blue";
  composer->GetGrid()[11][11] = "#E74C3D";
  composer->GetPaletteColors().push_back({"#E74C3D", "#E74C3D", "#C0392B", "#FF6B6B"});  // merges with red
  const ComposerDocument start = composer->Document();
  const Grid generated(4, std::vector<std::string>(4, "g"));
  const struct {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"Center", [&] { composer->CenterObject(); }},
      {"Fill BG", [&] { composer->FillBackground(); }},
      {"Outline", [&] { composer->AddOutlineToObject(); }},
      {"Frame", [&] { composer->AddFrame(); }},
      {"merge similar", [&] { composer->MergeSimilarColors(); }},
      {"Sym", [&] { composer->FillEmptyCells(4); }},
      {"Geo", [&] { composer->FillEmptyCellsGeo(GeoPattern::Stripes, 3); }},
      {"Tribal", [&] { composer->FillEmptyCellsTribal(3); }},
      {"Maze", [&] { composer->FillEmptyCellsPattern("maze", 3); }},
      {"generated picture",
       [&] {
         composer->ApplyGeneratedResult(4, generated, {{"g", "#101010", "#000000", "#202020"}}, "quilt");
       }},
      {"undo", [&] { composer->Undo(); }},
  };
  for (const auto& c : cases) {
    // Assigning the document leaves the undo history alone. The snapshot pushed next is therefore
    // the newest, and the undo case takes back just the blue corner cell written after it.
    composer->Document() = start;
    composer->PushUndo();
    composer->GetGrid()[0][0] = "blue";
    AntStackEditor& editor = composer->GetStackEditor();
    // Set again in each round because the round before has put both fields back to their start;
    // without this, an operation that skips the reset would still pass.
    editor.splitMergeColorFilter = "red";
    editor.SetSplitPercent(30);
    const ComposerDocument before = composer->Document();
    c.run();
    EXPECT_NE(composer->Document(), before) << c.name << " changed nothing: the case shows nothing";
    EXPECT_EQ(editor.splitMergeColorFilter, "") << c.name;
    EXPECT_EQ(editor.splitPercent, 50) << c.name;
  }
}

}  // namespace
}  // namespace cakeants
