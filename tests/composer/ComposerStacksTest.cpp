/*
 * Runs the stack and box commands through the composer and checks their results, their undo steps
 * and the hand-off to automatic play. Commands that change something add one snapshot each, and
 * those with nothing to act on add none. OnAutoTest leaves its result in a popup, and OnAutoPlay
 * uses that popup, so it does nothing before a test or after a failed one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ComposerTestSupport.h"

namespace cakeants {
namespace {

using ComposerStacksTest = ComposerFixture;

TEST_F(ComposerStacksTest, EveryStackActionIsOneUndoStep) {
  StartComposer();
  // Six red cubes over three stacks give two ants each, and the single blue one goes to the second
  // stack. These direct writes take no snapshot, so they belong to the state that the undos return
  // to.
  for (int c = 0; c < 6; ++c) composer->GetGrid()[0][c] = "red";
  composer->GetGrid()[1][0] = "blue";
  const ComposerDocument start = composer->Document();
  composer->StackAutoFill();
  EXPECT_EQ(composer->GetStacks(), (std::vector<AntStackEdit>{{{"red", 2, false, 0}},
                                                              {{"red", 2, false, 0}, {"blue", 1, false, 0}},
                                                              {{"red", 2, false, 0}}}));
  // Auto-fill also drops the palette colours no cell uses.
  ASSERT_EQ(composer->GetPaletteColors().size(), 2u);
  EXPECT_EQ(composer->PaletteTabLabel(), "Colors (2)");

  const std::vector<std::function<void()>> actions = {
      [&] { composer->StackAutoFillCapped(); }, [&] { composer->StackSplit(); },
      [&] { composer->StackMerge(); },          [&] { composer->StackSecret(); },
      [&] { composer->StackGroups(); },         [&] { composer->StackClearGroups(); },
      [&] { composer->StackReorder(); },        [&] { composer->StackAdd(); },
      [&] { composer->StackRemove(); },         [&] { composer->BoxSecret(0, 0); },
      [&] { composer->BoxGroup(0, 0); },        [&] { composer->BoxAdd(1); },
      [&] { composer->BoxDown(1, 0); },         [&] { composer->BoxUp(1, 1); },
      [&] { composer->BoxDelete(0, 0); }};
  // The order matters, since the actions share one document: BoxUp(1, 1) moves back what
  // BoxDown(1, 0) has just moved, and both need the box from BoxAdd(1).
  for (const auto& action : actions) action();
  EXPECT_EQ(composer->UndoCount(), 1 + static_cast<int>(actions.size()));
  // The bound is inclusive because the first StackAutoFill also took a snapshot: 15 actions and
  // that one make 16 undos.
  for (std::size_t i = 0; i <= actions.size(); ++i) composer->Undo();
  EXPECT_EQ(composer->Document(), start);

  // Buttons that cannot act take no snapshot.
  composer->StackRemove();
  composer->StackRemove();  // 3 -> 2, then nothing
  EXPECT_EQ(composer->GetStacks().size(), 2u);
  const int before = composer->UndoCount();
  composer->StackRemove();
  // Neither call has a target: stack 0 has no box at index 7, and a box at index 0 has nothing
  // above it.
  composer->BoxDelete(0, 7);
  composer->BoxUp(1, 0);
  EXPECT_EQ(composer->UndoCount(), before);
}

TEST_F(ComposerStacksTest, EditorValuesAndTheSplitReset) {
  StartComposer();
  AntStackEditor& editor = composer->GetStackEditor();
  editor.splitMergeColorFilter = "red";
  editor.SetSplitPercent(30);
  // A merge puts the colour filter back to empty and the split percentage back to 50.
  composer->StackMerge();
  EXPECT_EQ(editor.splitMergeColorFilter, "");
  EXPECT_EQ(editor.splitPercent, 50);
  composer->SetStacks({});
  EXPECT_EQ(composer->GetStacks().size(), 2u) << "never fewer than two";
}

TEST_F(ComposerStacksTest, AutoPlayHandsTheLevelAndTheTapsToPlay) {
  StartComposer();
  composer->OnAutoPlay();  // no popup: nothing
  EXPECT_TRUE(loadedScenes.empty());
  composer->GetGrid()[0][0] = "red";
  composer->GetGrid()[0][1] = "red";
  // One box of two red ants matches the two red cubes, so a single tap on stack 1 solves the
  // level.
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
  EXPECT_EQ(bridge.CustomLevel->AntStacks[1], (AntStack{{"red", 2, false, 0}}));
  EXPECT_TRUE(bridge.CameFromComposer);
  EXPECT_EQ(bridge.ReturnScene, "LevelComposer");
  EXPECT_FALSE(bridge.SavedComposerJson.empty());

  // Without that box the red cubes have no ants, so the test fails. The scene count below stays at
  // 1 from the earlier play.
  composer->GetStacks()[1].clear();
  composer->OnAutoTest();
  EXPECT_FALSE(composer->Popup()->Success);
  composer->OnAutoPlay();  // not completable: no Auto Play
  EXPECT_EQ(loadedScenes.size(), 1u);
}

}  // namespace
}  // namespace cakeants
