/*
 * Drives the level browser without a window, on a scratch data folder, and checks what it leaves
 * in its cards, in the files and in the state shared with other scenes. Open picks the folder
 * through the composer bridge, starts a browser and waits for its first cards; actions then go
 * through the same browser, and a later Open stands for coming back to it. Level paths, the
 * configured sequence and the bridge are shared by the whole process, so the fixture saves or
 * clears them around each test. Card files are read in the background, so tests wait after showing
 * other cards before they look at the data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "browser/LevelBrowserManager.h"
#include "core/Clock.h"
#include "core/SceneManager.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "levels/LevelSequenceFile.h"
#include "model/ComposerBridge.h"
#include "process/VarnetConfig.h"
#include "support/LevelText.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::WriteText;

using test::OneCubeLevel;

// A data folder with Resources/Levels/{a,b,c}.json, a sequence file "b,a" and
// an unreadable "broken.json".
class LevelBrowserManagerTest : public ::testing::Test {
 protected:
  // The sequence is set to "b,a" both in the file and in the configuration, so that the browser
  // starts with the two in agreement. c is left out of it to have a level without a number.
  void SetUp() override {
    for (const char* name : {"a", "b", "c"})
      WriteText(dir / "Resources" / "Levels" / (std::string(name) + ".json"),
                LevelJsonSerializer::Serialize(OneCubeLevel(name)));
    WriteText(dir / "Resources" / "Levels" / "broken.json", "{");
    WriteText(LevelSequenceFile::PathIn(dir.Path().string()), "levelSequence = \"b,a\"\n");
    LevelStorePaths paths;
    paths.DataDir = dir.Path();
    // Kept before Configure replaces them, for TearDown to put back.
    savedPaths = LevelFileStore::Paths();
    LevelFileStore::Configure(paths);
    savedSequence = VarnetConfig::remoteConfig.levelSequence;
    VarnetConfig::remoteConfig.levelSequence = "b,a";
    // Clears what an earlier test may have handed over, such as a level or unsaved edits.
    ComposerBridge() = {};
    ctx.clock = &clock;
    ctx.scenes = &scenes;
    ctx.dataDir = dir.Path().string();
  }
  void TearDown() override {
    LevelFileStore::Configure(savedPaths);
    VarnetConfig::remoteConfig.levelSequence = savedSequence;
    ComposerBridge() = {};
  }
  // The folder must be in the bridge before the browser is made and started. Each call replaces
  // the fixture's browser, so a reference from an earlier Open must not be used afterwards.
  LevelBrowserManager& Open(const std::string& folder = "", LevelBrowserManager::Options options = {}) {
    ComposerBridge().BrowseFolder = folder;
    browser = std::make_unique<LevelBrowserManager>(ctx, options);
    browser->Start();
    browser->WaitForCards();
    return *browser;
  }
  // Looks the card up by file name, as its place changes with the sequence; -1 when no card has
  // that name.
  int CardOf(const std::string& name) {
    const auto& cards = browser->Cards();
    for (std::size_t i = 0; i < cards.size(); ++i)
      if (cards[i].name == name) return static_cast<int>(i);
    return -1;
  }

  test::ScratchDir dir{"browser"};
  LevelStorePaths savedPaths;
  std::string savedSequence;
  Clock clock;
  AppContext ctx;
  // Holds a reference to ctx, which SetUp in turn points back at it; ctx must be declared first.
  SceneManager scenes{ctx};
  // Declared last and so destroyed first, while the context, clock and scenes it works with still
  // exist.
  std::unique_ptr<LevelBrowserManager> browser;
};

TEST_F(LevelBrowserManagerTest, CardsFollowTheSequenceAndUnreadableFilesHaveNoLevel) {
  LevelBrowserManager& b = Open();
  std::vector<std::string> titles;
  for (const BrowserCard& card : b.Cards()) titles.push_back(card.title);
  // Levels in the sequence come first, with their numbers; the others follow by name, without one.
  EXPECT_EQ(titles, (std::vector<std::string>{"1. b", "2. a", "broken", "c"}));
  const BrowserCard& broken = b.Cards()[2];
  // The card was read, so it has data, but neither a level nor a preview in it.
  EXPECT_FALSE(broken.data->level);
  EXPECT_FALSE(broken.data->preview);
  ASSERT_TRUE(b.Cards()[0].data->preview);
  EXPECT_EQ(b.Cards()[0].data->info, "1x1 | 1 col");

  b.PlayCard(2);  // no level: nothing happens
  EXPECT_FALSE(scenes.LoadPending());
}

// One browser does all three in turn, so each step also shows that it replaces what the one before
// left in the bridge.
TEST_F(LevelBrowserManagerTest, PlayEditAndNewHandTheLevelOver) {
  LevelBrowserManager& b = Open();
  b.EditCard(CardOf("a"));
  EXPECT_EQ(ComposerBridge().CustomLevel->Id, "a");
  EXPECT_FALSE(ComposerBridge().CameFromComposer);
  EXPECT_EQ(ComposerBridge().SourceFilePath, (dir / "Resources" / "Levels" / "a.json").string());
  // Edit hands over the level as JSON text as well, equal to what the serializer makes of it.
  EXPECT_EQ(ComposerBridge().SavedComposerJson, LevelJsonSerializer::Serialize(OneCubeLevel("a")));

  b.PlayCard(CardOf("c"));
  EXPECT_EQ(ComposerBridge().CustomLevel->Id, "c");
  EXPECT_TRUE(ComposerBridge().CameFromComposer);
  // Tells the game where to go back to once the play ends.
  EXPECT_EQ(ComposerBridge().ReturnScene, "LevelComposerLevels");

  b.NewLevel();
  // A new level must not inherit the level, path or text of the one edited before, or a save could
  // land in that one's file.
  EXPECT_FALSE(ComposerBridge().CustomLevel);
  EXPECT_TRUE(ComposerBridge().SourceFilePath.empty());
  EXPECT_TRUE(ComposerBridge().SavedComposerJson.empty());
}

TEST_F(LevelBrowserManagerTest, DeleteInLevelsAlsoLeavesTheSequenceAndCopyGoesToGenerated) {
  LevelBrowserManager& b = Open();
  b.RunCardAction(CardOf("a"), CardAction::Delete);
  // Deleting moves the file to the Deleted folder, where it can still be found.
  EXPECT_TRUE(fs::exists(dir / "Resources" / "Deleted" / "a.json"));
  // Without this the sequence would name a level that is no longer in Levels.
  EXPECT_EQ(b.Model().sequence, (std::vector<std::string>{"b"}));
  EXPECT_EQ(CardOf("a"), -1);

  b.RunCardAction(CardOf("b"), CardAction::Copy);
  EXPECT_TRUE(fs::exists(dir / "Resources" / "Generated" / "b_copy.json"));
  // The copy is listed, but read from the shown folder it has no level here.
  ASSERT_GE(CardOf("b_copy"), 0);
  b.WaitForCards();
  EXPECT_FALSE(b.Cards()[static_cast<std::size_t>(CardOf("b_copy"))].data->level);
}

TEST_F(LevelBrowserManagerTest, SaveWritesTheSequenceFileOnlyWhenItChangedAndAlwaysFlashes) {
  LevelBrowserManager& b = Open();
  const fs::path file = LevelSequenceFile::PathIn(dir.Path().string());
  // An unchanged write time proves that nothing was written, which equal contents would not.
  const auto before = fs::last_write_time(file);
  b.SaveSequence();
  EXPECT_EQ(fs::last_write_time(file), before);
  EXPECT_EQ(b.SaveLabel(), "Saved!");
  EXPECT_EQ(b.LastClipboardText(), "b,a");

  // Moving b down one slot turns "b,a" into "a,b"; adding c then gives the "a,b,c" expected below.
  b.DropSequenceRow("b", -40);  // into the second slot
  b.AddToSequence("c");
  b.SaveSequence();
  EXPECT_EQ(ReadText(file), "levelSequence = \"a,b,c\"\n");
  // Saving also updates the running configuration, so the new order holds without a restart.
  EXPECT_EQ(VarnetConfig::remoteConfig.levelSequence, "a,b,c");
  EXPECT_EQ(b.Cards()[0].title, "1. a");

  // Moves the clock on by 1.25 s, enough for the "Saved!" label to go back.
  for (int i = 0; i < 5; ++i) clock.Advance(0.25);
  EXPECT_EQ(b.SaveLabel(), "Save Sequence");
}

TEST_F(LevelBrowserManagerTest, BatchTestRunsInCardOrderAndGeneratedHasNoNumbers) {
  LevelBrowserManager& b = Open();
  b.StartBatchTest();
  ASSERT_TRUE(b.Batch());
  // Rows carry the card's title, number included, where the level is in the sequence.
  EXPECT_EQ(b.Batch()->Rows()[0].name, "1. b");
  EXPECT_EQ(b.Batch()->Rows()[2].name, "broken");

  WriteText(dir / "Resources" / "Generated" / "g.json", LevelJsonSerializer::Serialize(OneCubeLevel("g")));
  // Closes the first browser, so b is not used below this line.
  LevelBrowserManager& generated = Open("Generated");
  generated.StartBatchTest();
  ASSERT_TRUE(generated.Batch());
  EXPECT_EQ(generated.Batch()->Rows()[0].name, "g");
}

TEST_F(LevelBrowserManagerTest, CardsKeepTheColourMatchersBandAfterTheBatchTestCloses) {
  LevelBrowserManager& b = Open();
  EXPECT_EQ(b.BandOf("b"), "");
  b.StartBatchTest();
  while (b.Batch()->Running()) b.StepBatchTest();
  // Closing drops bands that are still being worked out, so the wait has to come before it.
  b.WaitForBatchBands();
  b.CloseBatchTest();
  // The band is found by level name and outlives the batch test that produced it.
  EXPECT_EQ(b.BandOf("b"), "trivial 100 %");
  EXPECT_EQ(b.BandOf("c"), "trivial 100 %");
  EXPECT_EQ(b.BandOf("broken"), "");
}

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

// A folder tab or the window's close button with sequence edits that are not
// saved: the question first, then what the answer says.
TEST_F(LevelBrowserManagerTest, UnsavedSequenceEditsAreAskedForBeforeTheyAreDropped) {
  const fs::path file = LevelSequenceFile::PathIn(dir.Path().string());
  // A plain scene under the browser's name lets ApplyPendingLoad carry out the folder switch
  // without building a second browser.
  scenes.Register(LevelBrowserManager::SCENE_NAME, [](AppContext& c) { return std::make_unique<Scene>(c); });
  // The way of leaving, the answer given, whether the browser is then left, and what the sequence
  // file holds afterwards.
  const struct {
    const char* name;
    bool close;
    UnsavedAnswer answer;
    bool left;
    const char* fileAfter;
  } cases[] = {
      {"tab, Save", false, UnsavedAnswer::Save, true, "levelSequence = \"b,a,c\"\n"},
      {"tab, Discard", false, UnsavedAnswer::Discard, true, "levelSequence = \"b,a\"\n"},
      {"tab, Cancel", false, UnsavedAnswer::Cancel, false, "levelSequence = \"b,a\"\n"},
      {"close, Save", true, UnsavedAnswer::Save, true, "levelSequence = \"b,a,c\"\n"},
      {"close, Cancel", true, UnsavedAnswer::Cancel, false, "levelSequence = \"b,a\"\n"},
  };
  for (const auto& c : cases) {
    // Each case starts from the saved "b,a" again, as a Save in the case before has changed both
    // the file and the configuration.
    WriteText(file, "levelSequence = \"b,a\"\n");
    VarnetConfig::remoteConfig.levelSequence = "b,a";
    ctx.quitRequested = false;
    LevelBrowserManager& b = Open();
    b.AddToSequence("c");
    if (c.close)
      EXPECT_FALSE(b.OnCloseRequested()) << c.name;
    else
      b.ShowFolder(GENERATED_FOLDER);
    ASSERT_TRUE(b.Question()) << c.name;
    // Until the question is answered, neither a scene load nor a quit may be under way.
    EXPECT_FALSE(scenes.LoadPending() || ctx.quitRequested) << c.name;
    b.AnswerQuestion(c.answer);
    EXPECT_FALSE(b.Question()) << c.name;
    // Closing shows in quitRequested, a folder tab in a pending scene load; only the one that
    // belongs to the case is looked at.
    EXPECT_EQ(c.close ? ctx.quitRequested : scenes.LoadPending(), c.left) << c.name;
    if (!c.close && c.left) {
      EXPECT_EQ(ComposerBridge().BrowseFolder, GENERATED_FOLDER) << c.name;
    }
    EXPECT_EQ(ReadText(file), c.fileAfter) << c.name;
    // The open browser keeps its edited list after each answer, Discard included; what differs is
    // the file.
    EXPECT_EQ(b.Model().sequence, (std::vector<std::string>{"b", "a", "c"})) << c.name;
    // Carries out the load a tab case left pending, or the next case would start with LoadPending
    // already true.
    scenes.ApplyPendingLoad();
  }
  // Saved edits, or none, switch at once.
  ctx.quitRequested = false;
  LevelBrowserManager& b = Open();
  b.AddToSequence("c");
  b.SaveSequence();
  b.ShowFolder(DELETED_FOLDER);
  EXPECT_FALSE(b.Question());
  EXPECT_TRUE(scenes.LoadPending());
  // True lets the window close at once; in the cases above false held it back for the question.
  EXPECT_TRUE(b.OnCloseRequested());
}

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

// Play, Edit and New leave the browser with the sequence edited but not
// saved: the edits are there again when it comes back, still unsaved.
TEST_F(LevelBrowserManagerTest, UnsavedSequenceEditsComeBackAfterPlayEditAndNew) {
  // The three ways out that lead to another scene and back. CardOf is asked when the lambda runs,
  // so it searches the browser open at that time.
  const std::function<void(LevelBrowserManager&)> leaves[] = {
      [&](LevelBrowserManager& b) { b.PlayCard(CardOf("a")); },
      [&](LevelBrowserManager& b) { b.EditCard(CardOf("a")); },
      [](LevelBrowserManager& b) { b.NewLevel(); },
  };
  for (const auto& leave : leaves) {
    LevelBrowserManager& b = Open();
    b.AddToSequence("c");
    leave(b);
    // Destroys the browser behind b and makes a new one, which can have the edits only from what
    // the old one left behind.
    LevelBrowserManager& back = Open();
    EXPECT_EQ(back.Model().sequence, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(back.SequenceUnsaved());
    // The titles follow the restored edits, not the file, so c has number 3 although the file
    // still says "b,a".
    EXPECT_EQ(back.Cards()[2].title, "3. c");
    EXPECT_EQ(ReadText(LevelSequenceFile::PathIn(dir.Path().string())), "levelSequence = \"b,a\"\n");
    // Once taken back they are the browser's alone again.
    EXPECT_EQ(Open().Model().sequence, (std::vector<std::string>{"b", "a"}));
  }
}

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

// Generated/g00.json ... g59.json, one-cube levels; the path of each.
std::vector<fs::path> WriteSixtyLevels(const fs::path& data) {
  std::vector<fs::path> files;
  for (int i = 0; i < 60; ++i) {
    // Padded to two digits, so that order by name is also order by number and card 59 is g59.
    const std::string name = (i < 10 ? "g0" : "g") + std::to_string(i);
    files.push_back(data / "Resources" / "Generated" / (name + ".json"));
    WriteText(files.back(), LevelJsonSerializer::Serialize(OneCubeLevel(name)));
  }
  return files;
}

// Counts the cards that have data; one whose file turned out unreadable would count too, having
// data without a level.
int CardsRead(const LevelBrowserManager& b) {
  int n = 0;
  for (const BrowserCard& card : b.Cards()) n += card.data != nullptr;
  return n;
}

TEST_F(LevelBrowserManagerTest, OnlyCardsNearTheScreenAreReadAndFarOnesLeaveTheCache) {
  WriteSixtyLevels(dir.Path());
  // A limit of 40 is below the 60 cards, so scrolling to the end has to push some out.
  LevelBrowserManager& b = Open("Generated", {.cardCacheLimit = 40});
  // At the top of the list the margin reaches only downwards, so it is added once.
  const int firstWindow = LevelBrowserManager::FIRST_SCREEN_CARDS + LevelBrowserManager::CARD_MARGIN;
  EXPECT_EQ(CardsRead(b), firstWindow);
  ASSERT_TRUE(b.Cards()[0].data && b.Cards()[0].data->preview);
  EXPECT_EQ(b.Cards()[0].data->info, "1x1 | 1 col");
  EXPECT_FALSE(b.Cards()[59].data);

  // Play on a card not read yet reads its file there and then.
  b.PlayCard(59);
  ASSERT_TRUE(ComposerBridge().CustomLevel);
  EXPECT_EQ(ComposerBridge().CustomLevel->Id, "g59");

  // Shows the last 15 cards, as scrolling to the end would.
  b.ShowCards(45, 59);
  b.WaitForCards();
  ASSERT_TRUE(b.Cards()[59].data);
  EXPECT_EQ(b.Cards()[59].data->info, "1x1 | 1 col");
  EXPECT_LE(CardsRead(b), 40);
  EXPECT_FALSE(b.Cards()[0].data);  // farthest from the screen
  // Ten cards above the first one shown, which is card 45.
  EXPECT_TRUE(b.Cards()[35].data);  // within the margin
}

TEST_F(LevelBrowserManagerTest, ACardComingBackIsReadAgainOnlyWhenItsFileChanged) {
  const std::vector<fs::path> files = WriteSixtyLevels(dir.Path());
  LevelBrowserManager& b = Open("Generated");
  // Holding the pointer keeps the data alive, so an equal pointer at the end means the same object
  // and not a new one at a reused address.
  const auto unchanged = b.Cards()[1].data;
  ASSERT_TRUE(unchanged);

  LevelDef bigger = OneCubeLevel("g00");
  // Two by two cubes with four ants to match, so the info text differs visibly from the old "1x1".
  bigger.Grid = {{"a", "a"}, {"a", "a"}};
  bigger.AntStacks = {{AntBox{"a", 4, false, 0}}};
  const auto before = fs::last_write_time(files[0]);
  WriteText(files[0], LevelJsonSerializer::Serialize(bigger));
  // Moved on by five seconds, since a rewrite this soon might leave the time the same where file
  // times are coarse.
  fs::last_write_time(files[0], before + std::chrono::seconds(5));

  // Scrolls to the far end and back, so that both cards leave the screen and return.
  b.ShowCards(45, 59);
  b.WaitForCards();
  b.ShowCards(0, 14);
  b.WaitForCards();
  ASSERT_TRUE(b.Cards()[0].data);
  EXPECT_EQ(b.Cards()[0].data->info, "2x2 | 1 col");
  // The untouched file gives back the very same data, while its neighbour was read anew.
  EXPECT_EQ(b.Cards()[1].data, unchanged);
}

}  // namespace
}  // namespace cakeants
