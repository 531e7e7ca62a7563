/*
 * Runs whole composer sessions: a document is handed over through ComposerBridge or started fresh,
 * edited, saved to a folder under root, played or left. The bridge is the state shared between
 * scenes, so it has to be filled before StartComposer, which takes the document from it. Scene
 * changes are recorded in loadedScenes instead of happening. Several tests loop over a table and
 * call SetUp and TearDown around each round, so that no file, history or notification leaks into
 * the next case.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>  // Required for: chmod() (a folder the save cannot write)

#include <fstream>
#include <sstream>

#include "ComposerTestSupport.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// Reads the raw bytes, so that an untouched file can be proved by comparing text. A file that
// cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Two rows of three cells with two colours, water, one empty cell at (0, 2) and two stacks. The
// tests paint that empty cell when they need an edit that shows.
LevelDef SmallLevel(const std::string& id) {
  LevelDef level;
  level.Id = id;
  level.OffsetY = 110;
  level.CubeSize = 12;
  level.Gap = 1;
  level.Grid = {{"pink", "pink", ""}, {"WATER", "mint", "pink"}};
  level.Palette.Set("pink", ColorData{{1, 0.4f, 0.6f, 1}, {0.6f, 0.2f, 0.3f, 1}, {1, 0.8f, 0.9f, 1}});
  level.Palette.Set("mint", ColorData{{0.4f, 1, 0.7f, 1}, {0.2f, 0.6f, 0.4f, 1}, {0.8f, 1, 0.9f, 1}});
  level.AntStacks = {{{"pink", 3, false, 0}}, {{"mint", 1, true, 0}}};
  return level;
}

using ComposerManagerTest = ComposerFixture;

TEST_F(ComposerManagerTest, AFreshDocumentIsTwentyOneSquareWithTheDefaultPalette) {
  StartComposer();
  EXPECT_EQ(composer->GetGridRows(), 21);
  EXPECT_EQ(composer->GetGridCols(), 21);
  EXPECT_EQ(composer->rowsField, "21");
  EXPECT_EQ(composer->Document().CubeSize, 14);
  EXPECT_EQ(composer->Document().OffsetY, 100);
  // rfind with position 0 looks at the start alone, so a result of 0 means the id begins with the
  // prefix.
  EXPECT_EQ(composer->LevelId().rfind("custom_", 0), 0u);
  // The rest of the id depends on the clock, so its length is compared and not its text.
  EXPECT_EQ(composer->LevelId().size(), std::string("custom_1218_030512").size());
  EXPECT_EQ(composer->GetPaletteColors(), DefaultPalette());
  EXPECT_EQ(composer->GetStacks().size(), 3u);
  EXPECT_EQ(composer->PaletteTabLabel(), "Colors (3)");
  EXPECT_EQ(composer->GetSelectedColorKey(), "red");
  EXPECT_FALSE(composer->IsDirty());
}

TEST_F(ComposerManagerTest, UndoRestoresPaletteAndStacksSelectsTheFirstEntryAndKeepsTheId) {
  StartComposer();
  const ComposerDocument before = composer->Document();
  composer->GetPalettePanel().AddColor();  // snapshot, then a fourth colour, selected
  // Changed directly after AddColor's snapshot. The undo takes this back as well, because a
  // snapshot holds the whole document, stacks included.
  composer->GetStacks()[0].push_back({"red", 4, false, 0});
  EXPECT_EQ(composer->GetPalettePanel().SelectedIndex(), 3);
  composer->idField = "renamed";
  // Renaming pushes no step, so the single undo below goes straight back past the added colour.
  ASSERT_TRUE(composer->CommitIdField());

  composer->Undo();
  EXPECT_EQ(composer->Document(), before);
  // Entry 3 is gone after the undo, so the selection has to move to one that exists.
  EXPECT_EQ(composer->GetPalettePanel().SelectedIndex(), 0);
  EXPECT_EQ(composer->PaletteTabLabel(), "Colors (3)");
  // The id lives outside the document that snapshots restore.
  EXPECT_EQ(composer->LevelId(), "renamed");
  composer->Undo();  // empty history: nothing
  EXPECT_EQ(composer->Document(), before);
}

TEST_F(ComposerManagerTest, RedoAfterUndoAndANewEditClearsRedo) {
  StartComposer();
  composer->ApplyGridSize(25, 25);
  composer->ApplyGridSize(30, 30);
  // The sizes went from 21 to 25 to 30, so two undos lead back to 21 and two redos forward again.
  composer->Undo();
  composer->Undo();
  EXPECT_EQ(composer->GetGridRows(), 21);
  composer->Redo();
  EXPECT_EQ(composer->GetGridRows(), 25);
  // The text field follows the grid on undo and redo; otherwise Apply could bring back an outdated
  // size.
  EXPECT_EQ(composer->rowsField, "25");
  composer->Redo();
  EXPECT_EQ(composer->GetGridRows(), 30);
  composer->Redo();  // nothing left
  EXPECT_EQ(composer->GetGridRows(), 30);

  composer->Undo();
  EXPECT_EQ(composer->RedoCount(), 1);
  composer->GetGridEditor().PaintCell(0, 0);  // a new snapshot
  composer->EndStroke();
  // The paint came after an undo, so the way forward to 30 is dropped and the Redo below changes
  // nothing.
  EXPECT_EQ(composer->RedoCount(), 0);
  composer->Redo();
  EXPECT_EQ(composer->GetGridRows(), 25);
  EXPECT_EQ(Cell(0, 0), "red");
}

TEST_F(ComposerManagerTest, ShortcutsNeedControlOrCommand) {
  struct Case {
    const char* name;
    ComposerKeys keys;
    int rowsAfter;  // after 21 -> 25 -> 30 and one undo (25)
  };
  // Each starting point has one step on either side, 21 by undo and 30 by redo, so the row count
  // tells which command ran. Shift turns Ctrl+Z or Cmd+Z from undo into redo.
  const Case cases[] = {
      {"Ctrl+Z undoes", {.zPressed = true, .controlHeld = true}, 21},
      {"Cmd+Z undoes", {.zPressed = true, .commandHeld = true}, 21},
      {"Z alone does nothing", {.zPressed = true}, 25},
      {"Ctrl+Y redoes", {.yPressed = true, .controlHeld = true}, 30},
      {"Cmd+Y redoes", {.yPressed = true, .commandHeld = true}, 30},
      {"Ctrl+Shift+Z redoes", {.zPressed = true, .controlHeld = true, .shiftHeld = true}, 30},
      {"Cmd+Shift+Z redoes", {.zPressed = true, .commandHeld = true, .shiftHeld = true}, 30},
      {"Y alone does nothing", {.yPressed = true}, 25},
  };
  for (const Case& c : cases) {
    SetUp();
    StartComposer();
    composer->ApplyGridSize(25, 25);
    composer->ApplyGridSize(30, 30);
    composer->Undo();
    composer->Update(1.0f / 60.0f, c.keys);
    EXPECT_EQ(composer->GetGridRows(), c.rowsAfter) << c.name;
    TearDown();
  }
}

TEST_F(ComposerManagerTest, ApplyFromTheFieldsResizesAndRefusesBadSizes) {
  StartComposer();
  // Column 9 is the last that a width of 10 keeps, and column 10 the first that is cut.
  for (int r = 0; r < 21; ++r) composer->GetGrid()[r][9] = "blue";
  composer->GetGrid()[0][10] = "red";
  composer->rowsField = "30";
  composer->colsField = "10";
  composer->OnApplyClicked();
  EXPECT_EQ(composer->GetGridRows(), 30);
  EXPECT_EQ(composer->GetGridCols(), 10);
  EXPECT_EQ(composer->Document().CubeSize, 11);
  for (int r = 0; r < 30; ++r) EXPECT_EQ(Cell(r, 9), r < 21 ? "blue" : "") << r;
  EXPECT_EQ(composer->GetGridEditor().Rows(), 30);
  // The direct writes above are no steps; the resize is the one that counts.
  EXPECT_EQ(composer->UndoCount(), 1);

  struct Case {
    const char* rows;
    const char* cols;
    bool notifies;
  };
  // Text that is not a whole number is refused in silence, as with a half-typed field. A whole
  // number outside 1 to 200 is refused with a message, and the fields go back to the real size.
  for (const Case& c : {Case{"abc", "10", false}, Case{"12", "", false}, Case{"1.5", "3", false},
                        Case{"0", "10", true}, Case{"201", "10", true}, Case{"-4", "-4", true}}) {
    composer->rowsField = c.rows;
    composer->colsField = c.cols;
    composer->OnApplyClicked();
    EXPECT_EQ(composer->GetGridRows(), 30) << c.rows << " x " << c.cols;
    EXPECT_EQ(composer->UndoCount(), 1) << c.rows << " x " << c.cols;
    EXPECT_EQ(composer->NotificationVisible(), c.notifies) << c.rows << " x " << c.cols;
    if (c.notifies) {
      EXPECT_EQ(composer->NotificationText(), "Grid size must be 1 to 200");
      EXPECT_EQ(composer->rowsField, "30");
    }
    // Lets the message of this round run out, so that the next round's visibility check sees its
    // own message and not an old one.
    composer->Update(3.0f, {});
  }
  // Called directly and not through the fields, yet the fields have to show the new size
  // afterwards.
  composer->ApplyGridSize(60, 60);
  EXPECT_EQ(composer->Document().CubeSize, 6);
  composer->ApplyGridSize(10, 10);
  EXPECT_EQ(composer->Document().CubeSize, 14);
  EXPECT_EQ(composer->colsField, "10");
}

TEST_F(ComposerManagerTest, SavingALevelOpenedFromLevelsOverwritesItAndTheMessageNamesThatFile) {
  const fs::path file = root / "Resources" / "Levels" / "heart.json";
  ASSERT_TRUE(LevelFileStore::SaveToPath(SmallLevel("heart"), file.string()));
  // The document travels as JSON text and its file as a path. The path is what makes a later save
  // overwrite that file.
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(SmallLevel("heart"));
  ComposerBridge().SourceFilePath = file.string();
  StartComposer();
  EXPECT_EQ(composer->LevelId(), "heart");
  EXPECT_EQ(composer->PaletteTabLabel(), "Colors (2)");
  EXPECT_FALSE(composer->IsDirty());

  composer->GetGridEditor().PaintCell(0, 2);
  // Typed but not yet committed, so the title still shows the old id, with a star for the unsaved
  // change.
  composer->idField = "heart2";
  EXPECT_TRUE(composer->IsDirty());
  EXPECT_EQ(composer->TitleId(), "heart *");
  // Saving commits the typed id first. The id inside the file becomes heart2 while the file keeps
  // its name, because the target is the path the level was opened from.
  ASSERT_TRUE(composer->OnSave());
  EXPECT_EQ(composer->NotificationText(), "Saved: Levels/heart.json");  // the file written
  EXPECT_FALSE(composer->IsDirty());
  EXPECT_EQ(composer->TitleId(), "heart2");
  EXPECT_FALSE(fs::exists(file.parent_path() / "heart2.json"));
  std::string error;
  const std::optional<LevelDef> saved = LevelFileStore::LoadFromPath(file, &error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->Id, "heart2");
  // Pink is the first palette entry and therefore what a newly opened level paints with.
  EXPECT_EQ(saved->Grid[0][2], "pink");
  EXPECT_EQ(saved->AntStacks, SmallLevel("heart").AntStacks);
}

TEST_F(ComposerManagerTest, ANewLevelIsSavedToGeneratedOnceAndOverThatFileAfterwards) {
  StartComposer();
  composer->idField = "first";
  // Without a source path the file name is made from the id, in the Generated folder.
  ASSERT_TRUE(composer->OnSave());
  EXPECT_EQ(composer->NotificationText(), "Saved: Generated/first.json");
  const fs::path file = root / "Resources" / "Generated" / "first.json";
  EXPECT_TRUE(fs::exists(file));
  // The first save records its path, which turns the second into an overwrite even though the id
  // has changed by then.
  EXPECT_EQ(ComposerBridge().SourceFilePath, file.string());
  composer->idField = "second";
  ASSERT_TRUE(composer->OnSave());
  EXPECT_EQ(composer->NotificationText(), "Saved: Generated/first.json");
  EXPECT_FALSE(fs::exists(file.parent_path() / "second.json"));
  EXPECT_NE(ReadText(file).find("\"second\""), std::string::npos);
}

TEST_F(ComposerManagerTest, ANewLevelDoesNotReplaceAnotherLevelsFileOfTheSameId) {
  const fs::path other = root / "Resources" / "Generated" / "mandala_s42.json";
  ASSERT_TRUE(LevelFileStore::SaveToPath(SmallLevel("mandala_s42"), other.string()));
  const std::string before = ReadText(other);
  StartComposer();
  composer->GetGridEditor().PaintCell(1, 1);
  composer->idField = "mandala_s42";
  // The id is valid, but a file of that name exists and this document was not opened from it, so
  // writing would destroy another level.
  EXPECT_FALSE(composer->OnSave());
  EXPECT_EQ(composer->NotificationText(),
            "Save failed: Generated/mandala_s42.json already holds another level; change the ID");
  EXPECT_EQ(ReadText(other), before);
  EXPECT_TRUE(composer->IsDirty());
  // A refused save must not record the path. If it did, the next attempt would count as an
  // overwrite and go through.
  EXPECT_TRUE(ComposerBridge().SourceFilePath.empty());

  composer->idField = "mandala_s42_b";
  ASSERT_TRUE(composer->OnSave());
  EXPECT_TRUE(fs::exists(other.parent_path() / "mandala_s42_b.json"));
  EXPECT_EQ(ReadText(other), before);
}

TEST_F(ComposerManagerTest, UnsafeIdsAreRefusedAndNothingIsWritten) {
  StartComposer();
  const std::string before = composer->LevelId();
  // The explicit length of 5 keeps the zero byte and the x behind it inside the string.
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../escape", "a\\b",
                                                         std::string("nul\0x", 5), "b.json.tmp-3-4"}) {
    composer->idField = bad;
    EXPECT_FALSE(composer->OnSave());
    EXPECT_EQ(composer->LevelId(), before);
    // The field is put back to the last good id along with the refusal.
    EXPECT_EQ(composer->idField, before);
    EXPECT_EQ(composer->NotificationText().rfind("Invalid level id", 0), 0u);
  }
  // The ids are checked before the disk is touched, so not even the folder is created.
  EXPECT_FALSE(fs::exists(root / "Resources" / "Generated"));
  // This is where "../escape" would have ended up from inside Generated.
  EXPECT_FALSE(fs::exists(root / "Resources" / "escape.json"));
  EXPECT_TRUE(ComposerBridge().SourceFilePath.empty());
}

TEST_F(ComposerManagerTest, AFailedSaveKeepsTheOldFileAndNamesTheReason) {
  // Permission bits do not stop root, so the save would succeed and the test would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const fs::path dir = root / "Resources" / "Levels";
  const fs::path file = dir / "castle.json";
  ASSERT_TRUE(LevelFileStore::SaveToPath(SmallLevel("castle"), file.string()));
  const std::string original = ReadText(file);
  ComposerBridge().SavedComposerJson = original;
  ComposerBridge().SourceFilePath = file.string();
  StartComposer();
  composer->GetGridEditor().PaintCell(1, 0);
  ::chmod(dir.c_str(), 0555);
  // The result is kept in a variable so that the folder is writable again before anything is
  // checked. A read-only folder still allows an existing file to be rewritten in place, so the
  // failure shows that saving has to create a new entry beside the old file.
  const bool saved = composer->OnSave();
  ::chmod(dir.c_str(), 0755);
  EXPECT_FALSE(saved);
  EXPECT_EQ(composer->NotificationText().rfind("Save failed: ", 0), 0u) << composer->NotificationText();
  EXPECT_NE(composer->NotificationText().find(file.string()), std::string::npos);
  EXPECT_EQ(ReadText(file), original);
  // The edit is still unsaved after a failure, so leaving must go on asking about it.
  EXPECT_TRUE(composer->IsDirty());
}

TEST_F(ComposerManagerTest, ASaveOverAFolderFailsWithTheReasonAndLeavesItAlone) {
  const fs::path target = root / "Resources" / "Levels" / "busy.json";
  // A folder that is not empty sits where the file should go, and a file cannot take its place.
  fs::create_directories(target / "inside");
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(SmallLevel("busy"));
  ComposerBridge().SourceFilePath = target.string();
  StartComposer();
  EXPECT_FALSE(composer->OnSave());
  EXPECT_EQ(composer->NotificationText().rfind("Save failed: Could not save level to " + target.string(), 0),
            0u)
      << composer->NotificationText();
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  int leftovers = 0;
  // Adds one for each entry that is not the target. The target was the sole entry to begin with,
  // so a leftover can come from the save alone.
  for (const auto& entry : fs::directory_iterator(target.parent_path())) leftovers += entry.path() != target;
  EXPECT_EQ(leftovers, 0) << "no temporary file stays behind";
}

TEST_F(ComposerManagerTest, PlayAndBackRestoreTheSameDocument) {
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(SmallLevel("lvl"));
  StartComposer();
  // Entry 1 is mint. It differs from the entry selected by default, so the check further down
  // shows that the selection was carried over and not merely reset.
  composer->GetPalettePanel().Select(1);
  composer->GetGridEditor().PaintCell(0, 2);
  composer->EndStroke();
  const ComposerDocument before = composer->Document();
  composer->OnPlay();
  EXPECT_EQ(loadedScenes, std::vector<std::string>{"Gameplay"});
  // The played level comes from the document as it stands, with the unsaved cell in it.
  ASSERT_TRUE(ComposerBridge().CustomLevel);
  EXPECT_EQ(ComposerBridge().CustomLevel->Grid[0][2], "mint");
  EXPECT_TRUE(ComposerBridge().CameFromComposer);
  EXPECT_EQ(ComposerBridge().ReturnScene, "LevelComposer");

  // The play scene clears what it reads; coming back starts a new composer.
  ComposerBridge().CustomLevel.reset();
  ComposerBridge().CameFromComposer = false;
  // A second composer beside the first stands in for the scene being loaded again; what it knows
  // has to come through the bridge.
  ComposerManager back;
  back.GetGridEditor().SetContainerSize(600, 600);
  back.Start();
  back.DelayedBuildGrid();
  EXPECT_EQ(back.LevelId(), "lvl");
  EXPECT_EQ(back.Document(), before);
  // The comparison is with the level as it was opened, not with the JSON handed back by Play,
  // which already contains the edit.
  EXPECT_TRUE(back.IsDirty()) << "the unsaved edit is still unsaved";
  // What Start has read is cleared, so that a later composer does not pick it up again.
  EXPECT_TRUE(ComposerBridge().SavedComposerJson.empty());
  EXPECT_TRUE(ComposerBridge().ReturnScene.empty());
  EXPECT_EQ(back.GetGridEditor().CellColor(0, 2), back.GetPaletteFillColor("mint"));
  // The history came back with the document, and the selection too.
  EXPECT_EQ(back.GetSelectedColorKey(), "mint");
  ASSERT_EQ(back.UndoCount(), 1);
  back.Undo();
  EXPECT_EQ(back.GetGrid()[0][2], "");
  // Dirty is judged by content, so undoing the one edit makes the document count as unchanged.
  EXPECT_FALSE(back.IsDirty()) << "undone back to the opened level";
}

TEST_F(ComposerManagerTest, AnotherDocumentAfterPlayStartsAHistoryOfItsOwn) {
  StartComposer();
  composer->ApplyGridSize(25, 25);
  // Play leaves the session with its one undo step in the bridge.
  composer->OnPlay();
  // The browser's Edit hands over another level before the composer comes back.
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(SmallLevel("other"));
  ComposerManager next;
  next.Start();
  next.DelayedBuildGrid();
  EXPECT_EQ(next.LevelId(), "other");
  // The step kept from before belongs to another document, and undoing it here would replace the
  // level with that one. The session is therefore thrown away and not merely ignored.
  EXPECT_EQ(next.UndoCount(), 0);
  EXPECT_FALSE(ComposerBridge().ComposerSession.has_value());
}

TEST_F(ComposerManagerTest, CtrlOrCmdSSaves) {
  const struct {
    const char* name;
    ComposerKeys keys;
    bool saved;
  } cases[] = {
      {"Ctrl+S", {.controlHeld = true, .sPressed = true}, true},
      {"Cmd+S", {.commandHeld = true, .sPressed = true}, true},
      {"S alone", {.sPressed = true}, false},
  };
  for (const auto& c : cases) {
    SetUp();
    // Removes files written by an earlier round, which would make the check for a saved file pass
    // wrongly.
    fs::remove_all(root / "Resources");
    StartComposer();
    // Makes the document dirty, so that IsDirty turning false can come from the save alone.
    composer->ApplyGridSize(25, 25);
    composer->Update(1.0f / 60.0f, c.keys);
    EXPECT_EQ(!composer->IsDirty(), c.saved) << c.name;
    EXPECT_EQ(fs::exists(root / "Resources" / "Generated" / (composer->LevelId() + ".json")), c.saved)
        << c.name;
    TearDown();
  }
}

// Back and the window's close button with unsaved changes: the question, and
// what each answer does.
TEST_F(ComposerManagerTest, UnsavedChangesAreNeverDroppedWithoutAnAnswer) {
  const struct {
    const char* name;
    bool close;  // the window's close button, else Back
    UnsavedAnswer answer;
    bool left;   // the browser loaded, or the application asked to end
    bool saved;  // the level file written
  } cases[] = {
      {"Back, Save", false, UnsavedAnswer::Save, true, true},
      {"Back, Discard", false, UnsavedAnswer::Discard, true, false},
      {"Back, Cancel", false, UnsavedAnswer::Cancel, false, false},
      {"close, Save", true, UnsavedAnswer::Save, true, true},
      {"close, Discard", true, UnsavedAnswer::Discard, true, false},
      {"close, Cancel", true, UnsavedAnswer::Cancel, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    fs::remove_all(root / "Resources");
    loadedScenes.clear();
    // Counted anew in each round and raised by the Quit hook, which the composer calls when it
    // wants the application to end.
    int quits = 0;
    ComposerHooks hooks;
    hooks.LoadScene = [this](std::string_view name) { loadedScenes.emplace_back(name); };
    hooks.Quit = [&] { ++quits; };
    // Takes the place of the fixture's composer because Quit has to be observed too. It must be in
    // place before StartComposer, which works on the current one.
    composer = std::make_unique<ComposerManager>(hooks);
    StartComposer();
    composer->GetGridEditor().PaintCell(1, 1);
    composer->EndStroke();
    // OnCloseRequested answers whether the window may close now. False means that the question was
    // opened instead, and the end then comes later through Quit. Back has no result to look at.
    if (c.close)
      EXPECT_FALSE(composer->OnCloseRequested()) << c.name;
    else
      composer->OnBack();
    ASSERT_TRUE(composer->Question()) << c.name;
    EXPECT_TRUE(loadedScenes.empty() && quits == 0) << c.name << ": nothing happens before the answer";
    composer->AnswerQuestion(c.answer);
    EXPECT_FALSE(composer->Question()) << c.name;
    // The two ways out leave different traces: a single Quit for the window, the level browser's
    // scene for Back.
    const bool left = c.close ? quits == 1 : loadedScenes == std::vector<std::string>{"LevelComposerLevels"};
    EXPECT_EQ(left, c.left) << c.name;
    EXPECT_EQ(fs::exists(root / "Resources" / "Generated" / (composer->LevelId() + ".json")), c.saved)
        << c.name;
    // Discard gives up saving; it does not roll the document back.
    EXPECT_EQ(composer->GetGrid()[1][1], "red") << c.name << ": the document stays as it was";
    TearDown();
  }
}

TEST_F(ComposerManagerTest, AFailedSaveInTheQuestionStays) {
  StartComposer();
  composer->GetGridEditor().PaintCell(1, 1);
  composer->EndStroke();
  composer->idField = "a/b";  // not a file name: the save is refused
  composer->OnBack();
  composer->AnswerQuestion(UnsavedAnswer::Save);
  // A save that fails counts as no answer to leave by: the composer stays, so the edit can still
  // be saved under another id.
  EXPECT_TRUE(loadedScenes.empty());
  EXPECT_TRUE(composer->IsDirty());
  EXPECT_NE(composer->NotificationText().find("Invalid level id"), std::string::npos);
}

TEST_F(ComposerManagerTest, WhileTheQuestionIsOpenEscapeCancelsAndShortcutsWait) {
  StartComposer();
  composer->GetGridEditor().PaintCell(1, 1);
  composer->EndStroke();
  composer->OnBack();
  // A running shortcut would change the very document that the question is about.
  composer->Update(0.016f, {.zPressed = true, .controlHeld = true});
  EXPECT_EQ(Cell(1, 1), "red") << "no undo behind the question";
  ASSERT_TRUE(composer->Question());
  // Escape is the one key that gets through, and it works like the Cancel answer.
  composer->Update(0.016f, {.escapePressed = true});
  EXPECT_FALSE(composer->Question());
  EXPECT_TRUE(loadedScenes.empty());
  EXPECT_EQ(Cell(1, 1), "red");
}

TEST_F(ComposerManagerTest, WithNothingUnsavedBackAndCloseDoNotAsk) {
  StartComposer();
  // True lets the window close at once, with no question and no later Quit.
  EXPECT_TRUE(composer->OnCloseRequested());
  composer->OnBack();
  EXPECT_FALSE(composer->Question());
  EXPECT_EQ(loadedScenes, std::vector<std::string>{"LevelComposerLevels"});
}

TEST_F(ComposerManagerTest, BackLeadsToTheLevelBrowser) {
  // A leftover return scene from an earlier play must not steer Back, so a different one is set
  // here on purpose.
  ComposerBridge().ReturnScene = "Gameplay";
  StartComposer();  // clears it
  composer->OnBack();
  EXPECT_EQ(loadedScenes, std::vector<std::string>{"LevelComposerLevels"});
}

TEST_F(ComposerManagerTest, AGeneratedPictureReplacesGridAndPaletteAndIdOfANewDocument) {
  StartComposer();
  const std::vector<PaletteColor> palette = {{"g1", "#101010", "#000000", "#202020"}};
  // The picture brings its own size, cells and palette, and the three are replaced in one undo
  // step. The stacks are not part of it and stay at three.
  composer->ApplyMandalaResult(2, {{"g1", ""}, {"", "g1"}}, palette);
  EXPECT_EQ(composer->GetGridRows(), 2);
  EXPECT_EQ(composer->colsField, "2");
  // A side of 2 is far below what the upper limit of 14 is meant for, so the cube size stops
  // there.
  EXPECT_EQ(composer->Document().CubeSize, 14);
  EXPECT_EQ(composer->GetPaletteColors(), palette);
  EXPECT_EQ(composer->LevelId().rfind("mandala_", 0), 0u);
  EXPECT_EQ(composer->idField, composer->LevelId());
  EXPECT_EQ(composer->GetStacks().size(), 3u);
  composer->Undo();
  EXPECT_EQ(composer->GetGridRows(), 21);

  // With a source file the document belongs to an existing level. A generated picture then
  // replaces its contents and leaves the id alone.
  ComposerBridge().SourceFilePath = (root / "kept.json").string();
  const std::string id = composer->LevelId();
  composer->ApplyGeneratedResult(40, {}, palette, "quilt");
  EXPECT_EQ(composer->LevelId(), id);
  EXPECT_EQ(composer->Document().CubeSize, 8);
}

TEST_F(ComposerManagerTest, NotificationsFadeOutOverTheirLastHalfSecond) {
  StartComposer();
  composer->ShowNotification("hello");
  EXPECT_EQ(composer->NotificationOpacity(), 1.0f);
  composer->Update(2.25f, {});
  // A message lasts 2.5 seconds in all. After 2.25 there are 0.25 left of the fading half second,
  // which gives an opacity of 0.5.
  EXPECT_NEAR(composer->NotificationOpacity(), 0.5f, 1e-5);
  composer->ShowNotification("again");  // replaces it, full time
  // Together with the 2.25 seconds before, this is longer than one message lasts, so the text is
  // still there because the second call restarted the time.
  composer->Update(2.0f, {});
  EXPECT_EQ(composer->NotificationText(), "again");
  // 2.0 and 0.6 seconds make 2.6, just past the end.
  composer->Update(0.6f, {});
  EXPECT_FALSE(composer->NotificationVisible());
}

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

// The screen's Auto Test runs on a worker: its popup is the one the command
// line gets, handed over by a later frame; a newer start or a close drops an
// answer still on its way.
TEST_F(ComposerFixture, AutoTestOnTheWorkerGivesTheSamePopup) {
  StartComposer();
  composer->OpenLevel(SmallLevel("worker"));
  // The direct call answers before it returns, so its popup serves as the yardstick for the one
  // from the worker.
  composer->OnAutoTest();
  const std::optional<AutoTestResult> expected = composer->Popup();
  ASSERT_TRUE(expected);
  // Closed so that the check for no popup after the start is not answered by the old one.
  composer->ClosePopup();

  composer->StartAutoTest();
  EXPECT_FALSE(composer->Popup()) << "nothing shown before the answer is in";
  // Waits for the worker and hands its answer over, so the test does not depend on timing.
  composer->WaitAutoTest();
  ASSERT_TRUE(composer->Popup());
  EXPECT_EQ(composer->Popup()->Message, expected->Message);
  EXPECT_EQ(composer->Popup()->AutoPlayPath, expected->AutoPlayPath);
  EXPECT_FALSE(composer->AutoTestRunning());

  // Started, then closed before a frame took the answer: nothing comes later.
  composer->StartAutoTest();
  composer->ClosePopup();
  EXPECT_FALSE(composer->AutoTestRunning());
  // Gives a dropped answer every chance to turn up: first the wait, then a frame.
  composer->WaitAutoTest();
  composer->Update(1.0f / 60, {});
  EXPECT_FALSE(composer->Popup());

  // Two starts: the popup is the second document's.
  composer->StartAutoTest();
  // Cell (0, 0) was pink, so the second run tests a different picture and its message differs from
  // the first. Seeing the old message would mean that the first run's answer got through.
  composer->Document().Grid[0][0] = "mint";
  composer->StartAutoTest();
  composer->WaitAutoTest();
  ASSERT_TRUE(composer->Popup());
  EXPECT_NE(composer->Popup()->Message, expected->Message);
}

}  // namespace
}  // namespace cakeants
